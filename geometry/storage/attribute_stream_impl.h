// Implementation objects behind the typed vertex attribute streams: each owns
// the block array that stores one stream's elements. Streams own exactly one;
// nothing else refers to them. No locking.
#pragma once

#include <cmath>

#include "geometry/storage/block_array.h"

namespace Kaldo_pelltide {
namespace Geometry {

// Root of the implementation objects.
class Attribute_stream_internal_ {
 public:
  virtual ~Attribute_stream_internal_() = default;
};

// Elements in blocks of 256 KiB; carries the copy within one stream.
template <typename T>
class Attribute_stream_base_impl : public Attribute_stream_internal_ {
 public:
  static constexpr int block_size_hint = (1 << 18) / static_cast<int>(sizeof(T));

  explicit Attribute_stream_base_impl(int size, const T& value = T()) : array_(block_size_hint, size, value) {}
  explicit Attribute_stream_base_impl(const Block_array<T>& array) : array_(array) {}

  Block_array<T>& array() { return array_; }
  const Block_array<T>& array() const { return array_; }

  // Copies count elements from source_start to destination_start within this
  // stream, as if the source range were first copied out; without forward the
  // written range is then reversed in groups of stride. Requires: both ranges
  // inside the array, count a multiple of stride when not forward.
  void self_write_range_impl_(int destination_start, int count, int source_start, bool forward, int stride);

  // Calls f(T*, n) for the runs of [start, start + count) that lie in one block.
  template <typename F>
  void for_each_run_(int start, int count, F&& f) {
    const int shift = array_.block_shift();
    const int mask = array_.block_size() - 1;
    while (count > 0) {
      const int offset = start & mask;
      const int n = count < mask + 1 - offset ? count : mask + 1 - offset;
      f(array_.block(start >> shift).data() + offset, n);
      start += n;
      count -= n;
    }
  }
  template <typename F>
  void for_each_run_(int start, int count, F&& f) const {
    const_cast<Attribute_stream_base_impl*>(this)->for_each_run_(start, count,
                                                                 [&f](T* p, int n) { f(static_cast<const T*>(p), n); });
  }

  // Moves count elements from source to destination < source, front first.
  void move_down_(int destination, int source, int count);

 private:
  Block_array<T> array_;
};

// The object the streams create.
template <typename T>
class Attribute_stream_impl : public Attribute_stream_base_impl<T> {
 public:
  using Attribute_stream_base_impl<T>::Attribute_stream_base_impl;
};

// Element comparison of float and double streams: equal values, or both NaN.
struct Attribute_stream_base_impl_helper {
  static bool equal_values_(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }
  static bool equal_values_(double a, double b, double tolerance) {
    return std::fabs(a - b) <= tolerance || (std::isnan(a) && std::isnan(b));
  }
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
