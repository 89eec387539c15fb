// Operations of the typed vertex attribute streams, compiled once for each of
// the five element types. Ranges move in whole in-block runs (memmove, fill);
// every check comes before the first change.
#include "geometry/storage/typed_attribute_stream.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <type_traits>

#include "geometry/core/geometry_exception.h"
#include "geometry/model/point.h"
#include "geometry/storage/attribute_stream_of_dbl.h"
#include "geometry/storage/attribute_stream_of_float.h"
#include "geometry/storage/attribute_stream_of_int32.h"
#include "geometry/storage/attribute_stream_of_int64.h"
#include "geometry/storage/attribute_stream_of_int_8.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

// The branches name four types and the last return takes whatever is left, here signed char. A new
// element type would thus be reported as persist_int8 until it gets its own branch, and equals,
// insert_range and write_range rely on this value before they cast the other stream.
template <typename T>
constexpr Vertex_description::Persistence persistence_of_() {
  if (std::is_same<T, float>::value) return Vertex_description::persist_float;
  if (std::is_same<T, double>::value) return Vertex_description::persist_double;
  if (std::is_same<T, int>::value) return Vertex_description::persist_int32;
  if (std::is_same<T, long long>::value) return Vertex_description::persist_int64;
  return Vertex_description::persist_int8;
}

// Truncation toward zero, saturating at the limits of I; NaN gives 0.
template <typename I>
I truncate_(double value) {
  // For long long the maximum is not representable as a double and already rounds to 2^63, where
  // adding 1.0 changes nothing; for int the sum is exactly 2147483648. Both limits are therefore
  // exact powers of two, and -limit is exactly the minimum of I.
  constexpr double limit = static_cast<double>(std::numeric_limits<I>::max()) + 1.0;  // 2^(bits-1)
  // The tests come before the cast because converting NaN or an out-of-range double to an integer
  // is undefined behaviour. Examples for int: -2.9 gives -2, 3e9 gives 2147483647.
  if (std::isnan(value)) return 0;
  if (value >= limit) return std::numeric_limits<I>::max();
  if (value < -limit) return std::numeric_limits<I>::min();
  return static_cast<I>(value);
}

// Folds both halves of a 64-bit pattern into h by exclusive or: with h = 0 and bits
// 0x0000000100000002 the result is 2 ^ 1 = 3. The mask clears the top bit, so the hash stays
// non-negative once it is cast to int.
std::uint32_t fold_64_(std::uint32_t h, std::uint64_t bits) {
  return (h ^ static_cast<std::uint32_t>(bits) ^ static_cast<std::uint32_t>(bits >> 32)) & 0x7fffffffu;
}

// The value is sign-extended before it is added, so a negative element subtracts modulo 2^32: h =
// 1 and v = -1 give 33 - 1 = 32.
std::uint32_t fold_(std::uint32_t h, signed char v) {
  return (h * 33u + static_cast<std::uint32_t>(static_cast<int>(v))) & 0x7fffffffu;
}
// Takes the four bytes from the lowest up by shifting, so the result does not depend on the
// machine's byte order. With h = 0 and v = 258 the bytes are 2, 1, 0, 0 and h runs 2, 67, 2211,
// 72963. The mask is applied once at the end, as the steps between wrap harmlessly in unsigned
// arithmetic.
std::uint32_t fold_(std::uint32_t h, int v) {
  std::uint32_t const u = static_cast<std::uint32_t>(v);
  for (int byte = 0; byte < 4; ++byte) h = h * 33u + ((u >> (8 * byte)) & 0xffu);
  return h & 0x7fffffffu;
}
std::uint32_t fold_(std::uint32_t h, long long v) { return fold_64_(h, static_cast<std::uint64_t>(v)); }
std::uint32_t fold_(std::uint32_t h, double v) {
  std::uint64_t bits;
  // The bit pattern is hashed, not the number; memcpy reads it without breaking the aliasing
  // rules.
  std::memcpy(&bits, &v, sizeof bits);
  return fold_64_(h, bits);
}
// Widening to double is exact, so a float stream hashes like a double stream that holds the same
// numbers, given the same seed.
std::uint32_t fold_(std::uint32_t h, float v) { return fold_(h, static_cast<double>(v)); }

// |a - b| <= tolerance without overflow, for the integer element types.
template <typename T>
bool within_(T a, T b, T tolerance) {
  // A negative tolerance matches nothing. Without this test the cast below would turn it into a
  // huge unsigned bound that nearly every pair meets.
  if (tolerance < 0) return false;
  // The larger value comes first and the subtraction is done unsigned, so the true distance fits
  // even at the extremes: 127 and -128 give 255, and the two ends of long long give 2^64 - 1,
  // where signed subtraction would overflow.
  std::uint64_t const d = a >= b ? static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b)
                                 : static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a);
  return d <= static_cast<std::uint64_t>(tolerance);
}

template <typename T>
bool equal_(T a, T b) {
  if constexpr (std::is_floating_point<T>::value) {
    return Attribute_stream_base_impl_helper::equal_values_(a, b);
  } else {
    return a == b;
  }
}

// Takes the tolerance in both forms, since the floating-point branch compares with the double and
// the integer branch with the value in the element type. The caller converts it once for the whole
// range instead of once per element.
template <typename T>
bool equal_(T a, T b, double tolerance, T converted_tolerance) {
  if constexpr (std::is_floating_point<T>::value) {
    (void)converted_tolerance;
    return Attribute_stream_base_impl_helper::equal_values_(a, b, tolerance);
  } else {
    (void)tolerance;
    return within_(a, b, converted_tolerance);
  }
}

// Pairs stream element start + g * stride + j with array item
// (groups - 1 - g) * stride + j, run by run: op(element, item). Groups may
// straddle a block boundary. Requires: count a positive multiple of stride.
template <typename Impl, typename Item, typename Op>
void for_each_mirrored_(Impl& impl, int start, int count, int stride, Item* array, Op op) {
  // For count 6 and stride 2 the group starts at item 4, then 2, then 0: elements 0 and 1 pair
  // with items 4 and 5, elements 4 and 5 with items 0 and 1. Both group and j live outside the
  // lambda, because they must carry over from one run to the next.
  Item* group = array + count - stride;  // the group the next element pairs with
  int j = 0;                             // position in that group
  impl.for_each_run_(start, count, [&](auto* p, int n) {
    int i = 0;
    for (; j != 0 && i < n; ++i) {  // the rest of a group split by a block boundary
      op(p[i], group[j]);
      if (++j == stride) {
        j = 0;
        group -= stride;
      }
    }
    if (stride == 2) {  // x, y pairs: the common case
      for (; i + 2 <= n; i += 2, group -= 2) {
        op(p[i], group[0]);
        op(p[i + 1], group[1]);
      }
    } else {
      for (; i + stride <= n; i += stride, group -= stride)
        for (int k = 0; k < stride; ++k) op(p[i + k], group[k]);
    }
    // Fewer than stride elements are left here, so j ends below stride and the next run finishes
    // the group in its first loop. If stride is 3 and a run ends after one element of a group, j
    // is 1 and the next run starts with group[1].
    for (; i < n; ++i) op(p[i], group[j++]);  // the start of a split group
  });
}

// Throws std::invalid_argument for a negative start or count or, when not
// forward, a stride below 1 or a count that is not a multiple of it.
void check_range_shape_(int start, int count, bool forward, int stride) {
  if (start < 0 || count < 0) throw std::invalid_argument("");
  // The stride test must come first: it keeps a zero stride from reaching the remainder, which
  // would divide by zero. A forward copy ignores the stride, so any value passes there.
  if (!forward && (stride < 1 || count % stride != 0)) throw std::invalid_argument("");
}

}  // namespace

// --- implementation object ---

template <typename T>
void Attribute_stream_base_impl<T>::move_down_(int destination, int source, int count) {
  // The mask arithmetic below finds a position within its block, which holds only while the block
  // size is a power of two.
  const int mask = array_.block_size() - 1;
  while (count > 0) {
    // Each step is cut at the nearer block end of the two sides, so both pointers stay inside one
    // block. With blocks of 8, destination 6, source 9 and count 10 the steps are 2, 5 and 3
    // elements.
    int n = count;
    n = std::min(n, mask + 1 - (destination & mask));
    n = std::min(n, mask + 1 - (source & mask));
    // Steps run from the front, so the destination must not lie after the source; otherwise
    // elements would be overwritten before they are read. memmove, not memcpy, because the two
    // ranges can overlap within a block.
    std::memmove(&array_[destination], &array_[source], sizeof(T) * static_cast<size_t>(n));
    destination += n;
    source += n;
    count -= n;
  }
}

template <typename T>
void Attribute_stream_base_impl<T>::self_write_range_impl_(int destination_start, int count, int source_start,
                                                           bool forward, int stride) {
  // The direction of the copy depends on which side the destination lies, so that an overlapping
  // source is read before it is overwritten. With equal starts nothing needs copying and only the
  // reversal remains.
  if (destination_start > source_start) {
    array_.write(destination_start, array_, source_start, count, true, 1);  // from the back
  } else if (destination_start < source_start) {
    move_down_(destination_start, source_start, count);
  }
  // Reversal is a second pass over the finished copy. Reversing while copying would read source
  // elements that an overlapping destination had already replaced.
  if (!forward) array_.reverse(destination_start, count, stride);
}

// --- construction ---

template <typename T, typename Self>
Typed_attribute_stream<T, Self>::Typed_attribute_stream(int size) : Typed_attribute_stream(size, T()) {}

template <typename T, typename Self>
Typed_attribute_stream<T, Self>::Typed_attribute_stream(int size, T value)
    : impl_(size, value) {}

// The base is default-constructed on purpose, so none of the other stream's base state comes
// along; only the elements are copied.
template <typename T, typename Self>
Typed_attribute_stream<T, Self>::Typed_attribute_stream(const Typed_attribute_stream& other)
    : Attribute_stream_base(), impl_(other.array_()) {}

template <typename T, typename Self>
Typed_attribute_stream<T, Self>::Typed_attribute_stream(const Typed_attribute_stream& other, int)
    : Typed_attribute_stream(other) {}

template <typename T, typename Self>
Typed_attribute_stream<T, Self>::~Typed_attribute_stream() = default;

template <typename T, typename Self>
T Typed_attribute_stream<T, Self>::from_double(double value) {
  if constexpr (std::is_same<T, signed char>::value) {
    // Goes through int and keeps the low 8 bits, so values outside the range of a signed char wrap
    // instead of saturating as the wider integers do: 200 gives -56 and 300 gives 44.
    return static_cast<signed char>(static_cast<std::uint32_t>(truncate_<int>(value)) & 0xffu);
  } else if constexpr (std::is_integral<T>::value) {
    return truncate_<T>(value);
  } else {
    return static_cast<T>(value);
  }
}

template <typename T, typename Self>
Vertex_description::Persistence Typed_attribute_stream<T, Self>::get_persistence() const {
  return persistence_of_<T>();
}

// --- ranges ---

template <typename T, typename Self>
void Typed_attribute_stream<T, Self>::set_range(T value, int start, int count) {
  // The sum is formed in 64 bits, because start + count can pass the int range and wrap to a
  // negative number that would slip through the comparison. The other range checks in this class
  // do the same.
  if (start < 0 || count < 0 || static_cast<long long>(start) + count > size()) throw std::invalid_argument("");
  impl_.for_each_run_(start, count, [value](T* p, int n) { std::fill_n(p, n, value); });
}

template <typename T, typename Self>
void Typed_attribute_stream<T, Self>::read_range(int start, int count, T* destination, bool forward, int stride) const {
  check_range_shape_(start, count, forward, stride);
  if (static_cast<long long>(start) + count > size()) throw std::out_of_range("");
  // An empty range must leave here: for_each_mirrored_ needs a positive count, and its first group
  // would otherwise start before the array.
  if (count == 0) return;
  if (forward) {
    impl_.for_each_run_(start, count, [&destination](const T* p, int n) {
      std::memcpy(destination, p, sizeof(T) * static_cast<size_t>(n));
      destination += n;
    });
    return;
  }
  for_each_mirrored_(impl_, start, count, stride, destination, [](const T& element, T& item) { item = element; });
}

template <typename T, typename Self>
void Typed_attribute_stream<T, Self>::write_range(int start, int count, const T* source, bool forward, int stride) {
  check_range_shape_(start, count, forward, stride);
  if (static_cast<long long>(start) + count > size()) throw std::out_of_range("");
  if (count == 0) return;
  if (forward) {
    impl_.for_each_run_(start, count, [&source](T* p, int n) {
      std::memcpy(p, source, sizeof(T) * static_cast<size_t>(n));
      source += n;
    });
    return;
  }
  for_each_mirrored_(impl_, start, count, stride, source, [](T& element, const T& item) { element = item; });
}

template <typename T, typename Self>
void Typed_attribute_stream<T, Self>::add(T value) {
  Block_array<T>& a = array_();
  const int blocks = a.block_count();
  const int block_size = a.block_size();
  // While the last block has room, the plain append is enough; the sizing below is only for the
  // append that opens a block.
  if (blocks == 0 || a.block(blocks - 1).size() < block_size) {
    a.add(value);
    return;
  }
  // A new block starts at about a quarter of the stream's size, so that
  // small streams stay small.
  const long long start = 5LL * a.size() / 4 - static_cast<long long>(blocks) * block_size;
  a.add(value);
  // The index is the block count taken before the append, which is the index of the block just
  // created; the reserve therefore has to follow the add.
  a.block(blocks).reserve(static_cast<int>(std::min<long long>(start, block_size)));
}

template <typename T, typename Self>
void Typed_attribute_stream<T, Self>::add(const T* source, int count) {
  Block_array<T>& a = array_();
  const int block_size = a.block_size();
  while (count > 0) {
    const int blocks = a.block_count();
    // With no room in the last block, one element goes through the single add, which opens a block
    // and sizes it; the following elements are then copied in bulk. Adding 100 elements to 1000
    // with blocks of 1024 takes 24 in bulk, 1 singly and 75 in bulk.
    if (blocks == 0 || a.block(blocks - 1).size() == block_size) {
      add(*source++);
      --count;
      continue;
    }
    const int room = block_size - a.block(blocks - 1).size();
    const int n = std::min(room, count);
    const int old_size = a.size();
    a.resize(old_size + n);  // stays within the last block
    std::memcpy(&a[old_size], source, sizeof(T) * static_cast<size_t>(n));
    source += n;
    count -= n;
  }
}

// --- Attribute_stream_base ---

template <typename T, typename Self>
void Typed_attribute_stream<T, Self>::resize(int new_size, double default_value) {
  array_().resize(new_size, from_double(default_value));
}

template <typename T, typename Self>
void Typed_attribute_stream<T, Self>::resize(int new_size) {
  array_().resize(new_size);
}

namespace {
// size rounded up to a multiple of block_size; throws std::invalid_argument
// for a negative size or one that rounds past the int range.
int rounded_size_(int size, int block_size) {
  if (size < 0) throw std::invalid_argument("");
  // With blocks of 8, size 10 gives 16, 16 stays 16 and 0 stays 0. The work is done in 64 bits
  // because sizes near INT_MAX pass the int range when rounded up, which the next check refuses.
  const long long rounded = (static_cast<long long>(size) + block_size - 1) / block_size * block_size;
  if (rounded > INT_MAX) throw std::invalid_argument("");
  return static_cast<int>(rounded);
}
}  // namespace

template <typename T, typename Self>
void Typed_attribute_stream<T, Self>::resize_rounded(int size, double default_value) {
  const int rounded = rounded_size_(size, array_().block_size());
  // This shrinks as well as grows: any size other than the rounded one is changed to it.
  if (rounded != this->size()) resize(rounded, default_value);
}

template <typename T, typename Self>
void Typed_attribute_stream<T, Self>::resize_rounded(int size) {
  const int rounded = rounded_size_(size, array_().block_size());
  if (rounded != this->size()) resize(rounded);
}

template <typename T, typename Self>
int Typed_attribute_stream<T, Self>::calculate_hash_impl(int seed, int start, int end) const {
  // An end past the stream is cut to its size, so a caller may pass a large end to hash everything
  // from start. A range that is then empty, or a negative start, returns the seed unchanged.
  end = std::min(end, size());
  if (start < 0 || start >= end) return seed;
  std::uint32_t h = static_cast<std::uint32_t>(seed);
  impl_.for_each_run_(start, end - start, [&h](const T* p, int n) {
    for (int i = 0; i < n; ++i) h = fold_(h, p[i]);
  });
  return static_cast<int>(h);
}

template <typename T, typename Self>
std::shared_ptr<Attribute_stream_base> Typed_attribute_stream<T, Self>::clone() const {
  // Self must be the real class of this object, since the downcast is unchecked; it makes the copy
  // a full concrete stream, not just this base part.
  return std::make_shared<Self>(static_cast<const Self&>(*this));
}

template <typename T, typename Self>
std::shared_ptr<Attribute_stream_base> Typed_attribute_stream<T, Self>::restricted_clone(int) const {
  return clone();
}

template <typename T, typename Self>
bool Typed_attribute_stream<T, Self>::equals(const Attribute_stream_base& other, int start, int end) const {
  // Matching persistence means the same element type, which is what makes the unchecked cast below
  // valid.
  if (other.get_persistence() != get_persistence()) return false;
  const auto& o = static_cast<const Typed_attribute_stream&>(other);
  // Both streams must reach end, or the answer is false rather than an exception. Their total
  // sizes may differ, and a range empty after this test counts as equal.
  if (size() < end || o.size() < end) return false;
  for (int i = std::max(start, 0); i < end; ++i) {
    if (!equal_(read(i), o.read(i))) return false;
  }
  return true;
}

template <typename T, typename Self>
bool Typed_attribute_stream<T, Self>::equals(const Attribute_stream_base& other, int start, int end,
                                             double tolerance) const {
  if (other.get_persistence() != get_persistence()) return false;
  const auto& o = static_cast<const Typed_attribute_stream&>(other);
  if (size() < end || o.size() < end) return false;
  // Integer streams compare with the truncated tolerance, so 0.9 becomes 0 and demands exact
  // equality.
  T const converted = from_double(tolerance);
  for (int i = std::max(start, 0); i < end; ++i) {
    if (!equal_(read(i), o.read(i), tolerance, converted)) return false;
  }
  return true;
}

template <typename T, typename Self>
void Typed_attribute_stream<T, Self>::check_insert_(int index, int valid_size) const {
  // An index equal to the size is allowed and means appending.
  if (index < 0 || index > size()) throw std::out_of_range("");
  if (valid_size != -1 && (valid_size < index || valid_size > size())) throw std::invalid_argument("");
}

template <typename T, typename Self>
void Typed_attribute_stream<T, Self>::open_gap_(int index, int count, int valid_size) {
  // The third argument is the number of slack elements at the end: size 100 and valid_size 90 give
  // 10, while -1 means that all elements are in use and gives 0.
  array_().shift(index, count, valid_size == -1 ? 0 : size() - valid_size);
}

template <typename T, typename Self>
void Typed_attribute_stream<T, Self>::insert_range(int index, const Attribute_stream_base& source, int source_start,
                                                   int count, bool forward, int stride, int valid_size) {
  if (source.get_persistence() != get_persistence()) throw std::invalid_argument("");
  const auto& src = static_cast<const Typed_attribute_stream&>(source);
  check_insert_(index, valid_size);
  if (source_start < 0 || source_start >= src.size()) throw std::out_of_range("");
  if (count < 0) throw std::invalid_argument("");
  // The count is cut to what the source holds after source_start, and the stride is checked
  // against the cut count: asking for 10 where 7 remain fails with stride 2 when not forward.
  const int n = std::min(count, src.size() - source_start);
  if (!forward && (stride < 1 || n % stride != 0)) throw std::invalid_argument("");
  const bool self = &src == this;
  // Inserting a range of this stream into its own middle is not supported;
  // refuse before the gap is opened.
  if (self && index > source_start && index < source_start + n)
    throw_geometry_exception(Geometry_exception::not_implemented);
  open_gap_(index, n, valid_size);
  // For example, inserting elements 10 to 13 at index 4 moves them up by 4, so they are read from
  // 14.
  if (self && source_start >= index) source_start += n;  // the range moved with the gap
  array_().write(index, src.array_(), source_start, n, forward, stride);
}

template <typename T, typename Self>
void Typed_attribute_stream<T, Self>::insert_range(int index, double value, int count, int valid_size) {
  check_insert_(index, valid_size);
  if (count < 0) throw std::invalid_argument("");
  open_gap_(index, count, valid_size);
  T const v = from_double(value);
  impl_.for_each_run_(index, count, [v](T* p, int n) { std::fill_n(p, n, v); });
}

template <typename T, typename Self>
void Typed_attribute_stream<T, Self>::insert_attributes(int index, const Point& point,
                                                        Vertex_description::Semantics semantics, int valid_size) {
  check_insert_(index, valid_size);
  const int components = Vertex_description::get_component_count(semantics);
  // Read the point first: an empty point throws before the stream changes.
  T values[4];
  for (int j = 0; j < components; ++j) values[j] = from_double(point.get_attribute_as_dbl(semantics, j));
  open_gap_(index, components, valid_size);
  for (int j = 0; j < components; ++j) write(index + j, values[j]);
}

template <typename T, typename Self>
void Typed_attribute_stream<T, Self>::erase_range(int index, int count, int valid_size) {
  // A zero count returns before the checks, so index and valid_size are not looked at in that
  // case.
  if (count == 0) return;
  if (index < 0 || count < 0 || static_cast<long long>(index) + count > size()) throw std::out_of_range("");
  const int end = valid_size == -1 ? size() : valid_size;
  if (end < index + count || end > size()) throw std::invalid_argument("");
  // The tail must move down before the resize cuts the end off. With size 10, index 2 and count 3,
  // elements 5 to 9 go to 2 to 6 and the size becomes 7. With a valid_size only the elements
  // before it are moved.
  if (index + count < size()) impl_.move_down_(index, index + count, end - index - count);
  resize(size() - count);
}

template <typename T, typename Self>
void Typed_attribute_stream<T, Self>::reverse_range(int start, int count, int stride) {
  if (stride < 1 || count % stride != 0) throw std::invalid_argument("");
  array_().reverse(start, count, stride);
}

template <typename T, typename Self>
void Typed_attribute_stream<T, Self>::write_range(int start, int count, const Attribute_stream_base& source,
                                                  int source_start, bool forward, int stride) {
  if (source.get_persistence() != get_persistence()) throw std::invalid_argument("");
  const auto& src = static_cast<const Typed_attribute_stream&>(source);
  check_range_shape_(start, count, forward, stride);
  if (source_start < 0 || static_cast<long long>(source_start) + count > src.size()) throw std::invalid_argument("");
  if (count == 0) return;
  // Checked before the resize, whose argument is an int sum that could otherwise overflow. Unlike
  // the overload that takes a pointer, this one grows the stream to fit the range.
  if (static_cast<long long>(start) + count > INT_MAX) throw std::invalid_argument("");
  if (start + count > size()) resize(start + count);
  // A copy within one stream may overlap itself and needs the direction choice of
  // self_write_range_impl_; two different streams can be copied straight across.
  if (&src == this) {
    impl_.self_write_range_impl_(start, count, source_start, forward, stride);
  } else {
    array_().write(start, src.array_(), source_start, count, forward, stride);
  }
}

template <typename T, typename Self>
int Typed_attribute_stream<T, Self>::estimate_memory_size() const {
  using Block = typename Block_array<T>::Block;
  // Counts the elements in use, not the capacity reserved in the blocks. The sum is 64-bit and
  // capped, so a very large stream reports INT_MAX instead of a negative size.
  const long long bytes = static_cast<long long>(sizeof(Self)) +  // the implementation object included
                          static_cast<long long>(array_().block_count()) * sizeof(Block) +
                          static_cast<long long>(size()) * sizeof(T);
  return static_cast<int>(std::min<long long>(bytes, INT_MAX));
}

// The member templates are defined in this source file, so other translation units can link only
// against the instantiations listed here. A new element type needs a line in both groups.
template class Attribute_stream_base_impl<signed char>;
template class Attribute_stream_base_impl<int>;
template class Attribute_stream_base_impl<long long>;
template class Attribute_stream_base_impl<float>;
template class Attribute_stream_base_impl<double>;
// Each element type is paired with its own concrete class, which clone constructs and
// estimate_memory_size measures.
template class Typed_attribute_stream<signed char, Attribute_stream_of_int_8>;
template class Typed_attribute_stream<int, Attribute_stream_of_int32>;
template class Typed_attribute_stream<long long, Attribute_stream_of_int64>;
template class Typed_attribute_stream<float, Attribute_stream_of_float>;
template class Typed_attribute_stream<double, Attribute_stream_of_dbl>;

}  // namespace Geometry
}  // namespace Kaldo_pelltide
