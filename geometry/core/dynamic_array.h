// Dynamic_array<T, N, Pool>: growable array that keeps up to N elements
// inside the object and moves to one block of its pool beyond that (the C
// heap unless told otherwise). The array owns its elements; it has no locking
// and no bounds checks on element access. Trivially copyable elements are
// moved as bytes and grown with the pool's reallocate.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace Kaldo_pelltide {
namespace Geometry {

/// The pool Dynamic_array takes its blocks from unless told otherwise.
/// A pool gives, for blocks of fundamental alignment:
///   static void* allocate(std::size_t bytes), throwing std::bad_alloc;
///   static void* reallocate(void* block, std::size_t bytes, std::size_t used,
///                           std::size_t new_bytes): the block resized to
///     new_bytes (maybe moved) keeping its first used bytes, or
///     std::bad_alloc with the block untouched;
///   static void deallocate(void* block, std::size_t bytes) noexcept;
/// bytes always being what the block was last asked for.
struct C_heap_pool {
  static void* allocate(std::size_t bytes) {
    void* block = std::malloc(bytes);
    if (!block) throw std::bad_alloc();
    return block;
  }
  static void* reallocate(void* block, std::size_t, std::size_t, std::size_t new_bytes) {
    void* moved = std::realloc(block, new_bytes);
    if (!moved) throw std::bad_alloc();
    return moved;
  }
  static void deallocate(void* block, std::size_t) noexcept { std::free(block); }
};

/// Growable array with N inline slots. Growth asks for floor(3m/2) + 1 slots,
/// m being the size needed. Misuse throws std::invalid_argument with an empty
/// message; running out of memory throws std::bad_alloc and leaves the array
/// as it was.
template <typename T, int N, class Pool = C_heap_pool>
class Dynamic_array {
  static_assert(N >= 0, "inline capacity must not be negative");

 public:
  Dynamic_array() noexcept : data_(inline_data_()), capacity_(N), size_(0) {}

  Dynamic_array(const Dynamic_array& other) : Dynamic_array() { add(other.data_, other.size_, true, 1); }

  /// Takes over a heap block, or moves inline elements into this object's own
  /// inline buffer; the source is left empty with its inline capacity.
  Dynamic_array(Dynamic_array&& other) noexcept : Dynamic_array() { take_(other); }

  Dynamic_array& operator=(const Dynamic_array& other) {
    if (this != &other) {
      clear();
      add(other.data_, other.size_, true, 1);
    }
    return *this;
  }

  Dynamic_array& operator=(Dynamic_array&& other) noexcept {
    if (this != &other) {
      release_();
      take_(other);
    }
    return *this;
  }

  ~Dynamic_array() { release_(); }

  int size() const noexcept { return size_; }
  int capacity() const noexcept { return capacity_; }
  bool empty() const noexcept { return size_ == 0; }
  /// True while the elements live in the inline buffer.
  bool is_inline() const noexcept { return data_ == inline_data_(); }

  T* data() noexcept { return data_; }
  const T* data() const noexcept { return data_; }
  T* begin() noexcept { return data_; }
  T* end() noexcept { return data_ + size_; }
  const T* begin() const noexcept { return data_; }
  const T* end() const noexcept { return data_ + size_; }

  // Unchecked element access.
  T& operator[](int i) noexcept { return data_[i]; }
  const T& operator[](int i) const noexcept { return data_[i]; }
  T& back() noexcept { return data_[size_ - 1]; }
  const T& back() const noexcept { return data_[size_ - 1]; }

  /// Sets the size to n; new elements are left uninitialised (class types are
  /// default-constructed). Shrinking keeps the capacity.
  /// Requires: n >= 0, else std::invalid_argument.
  void resize(int n) {
    if (n < 0) throw std::invalid_argument("");
    if (n > capacity_) reallocate_exact_(grown_capacity_(n));
    set_size_(n);
  }

  /// As resize(n), the new slots receiving value.
  void resize(int n, const T& value) {
    if (n < 0) throw std::invalid_argument("");
    T copy(value);  // value may live in this array
    if (n > capacity_) reallocate_exact_(grown_capacity_(n));
    fill_to_(n, copy);
  }

  /// As resize(n), but growth is capped at limit when n <= limit.
  void resize_limited(int n, int limit) {
    if (n < 0) throw std::invalid_argument("");
    grow_limited_(n, limit);
    set_size_(n);
  }

  void resize_limited(int n, const T& value, int limit) {
    if (n < 0) throw std::invalid_argument("");
    T copy(value);
    grow_limited_(n, limit);
    fill_to_(n, copy);
  }

  /// Raises the capacity to exactly c when it is lower.
  void reserve(int c) {
    if (c > capacity_) reallocate_exact_(c);
  }

  /// Appends count elements from source. With forward they keep their order;
  /// without it source is count / stride groups of stride elements appended
  /// last group first, each keeping its inner order.
  /// Requires: count >= 0; without forward stride >= 1 and count a multiple of
  /// stride; else std::invalid_argument.
  void add(const T* source, int count, bool forward, int stride) {
    if (count == 0) return;
    if (count < 0) throw std::invalid_argument("");
    if (!forward && (stride < 1 || count % stride != 0)) throw std::invalid_argument("");
    const std::int64_t needed = std::int64_t(size_) + count;
    if (needed > capacity_) {
      // The source may be a part of this array, which is about to move.
      // (Compared as addresses: pointers into different objects have no order.)
      const std::uintptr_t from = reinterpret_cast<std::uintptr_t>(source);
      const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(data_);
      const bool inside = from >= begin && from < begin + sizeof(T) * std::size_t(size_);
      const std::ptrdiff_t offset = source - data_;
      reallocate_exact_(grown_capacity_(needed));
      if (inside) source = data_ + offset;
    }
    T* out = data_ + size_;
    if (forward) {
      copy_construct_(out, source, count);
    } else {
      for (int g = count - stride; g >= 0; g -= stride, out += stride) copy_construct_(out, source + g, stride);
    }
    size_ = int(needed);
  }

  /// Appends all elements of other. Requires: other is not this array.
  void add_all(const Dynamic_array& other) {
    if (&other == this) throw std::invalid_argument("");
    add(other.data_, other.size_, true, 1);
  }

  /// Appends one element; safe for an element of this same array.
  void add(const T& value) {
    if (size_ == capacity_) {
      T copy(value);
      reallocate_exact_(grown_capacity_(std::int64_t(size_) + 1));
      new (data_ + size_) T(std::move(copy));
    } else {
      new (data_ + size_) T(value);
    }
    ++size_;
  }

  void add(T&& value) {
    if (size_ == capacity_) {
      T copy(std::move(value));
      reallocate_exact_(grown_capacity_(std::int64_t(size_) + 1));
      new (data_ + size_) T(std::move(copy));
    } else {
      new (data_ + size_) T(std::move(value));
    }
    ++size_;
  }

  /// Destroys the elements; the capacity and any heap block stay.
  void clear() noexcept { set_size_(0); }

  /// Gives back unused slots: a heap block shrinks to exactly size slots, or
  /// the elements return inline when they fit there.
  void trim_excess() {
    if (size_ < capacity_ && capacity_ > N) reallocate_exact_(size_);
  }

 private:
  static constexpr bool trivial_ = std::is_trivially_copyable<T>::value;

  T* inline_data_() noexcept { return reinterpret_cast<T*>(inline_); }
  const T* inline_data_() const noexcept { return reinterpret_cast<const T*>(inline_); }

  static int grown_capacity_(std::int64_t needed) {
    if (needed > INT_MAX) throw std::bad_alloc();
    const std::int64_t c = needed * 3 / 2 + 1;
    return c > INT_MAX ? INT_MAX : int(c);
  }

  void grow_limited_(int n, int limit) {
    if (capacity_ < n && n <= limit) {
      const int c = grown_capacity_(n);
      reallocate_exact_(c < limit ? c : limit);
    }
    if (capacity_ < n) reallocate_exact_(grown_capacity_(n));
  }

  static void copy_construct_(T* out, const T* source, int count) {
    if constexpr (trivial_) {
      if (count > 0) std::memcpy(static_cast<void*>(out), source, sizeof(T) * size_t(count));
    } else {
      for (int i = 0; i < count; ++i) new (out + i) T(source[i]);
    }
  }

  // Moves n elements to uninitialised storage and ends their lifetime at the source.
  static void relocate_(T* from, int n, T* to) noexcept {
    if constexpr (trivial_) {
      if (n > 0) std::memmove(static_cast<void*>(to), from, sizeof(T) * size_t(n));
    } else {
      for (int i = 0; i < n; ++i) {
        new (to + i) T(std::move(from[i]));
        from[i].~T();
      }
    }
  }

  static void destroy_(T* first, int n) noexcept {
    if constexpr (!std::is_trivially_destructible<T>::value) {
      for (int i = 0; i < n; ++i) first[i].~T();
    }
  }

  void set_size_(int n) {
    if (n < size_) {
      destroy_(data_ + n, size_ - n);
    } else if constexpr (!std::is_trivially_default_constructible<T>::value) {
      for (int i = size_; i < n; ++i) new (data_ + i) T;
    }
    size_ = n;
  }

  void fill_to_(int n, const T& value) {
    if (n < size_) {
      destroy_(data_ + n, size_ - n);
    } else {
      for (int i = size_; i < n; ++i) new (data_ + i) T(value);
    }
    size_ = n;
  }

  static std::size_t bytes_(int slots) noexcept { return sizeof(T) * std::size_t(slots); }

  // Moves the elements into storage of exactly c slots (inline when c <= N).
  void reallocate_exact_(int c) {
    if (c > N) {
      T* block;
      if (is_inline()) {
        block = static_cast<T*>(Pool::allocate(bytes_(c)));
        if constexpr (N > 0) relocate_(data_, size_, block);
      } else if constexpr (trivial_) {
        block = static_cast<T*>(Pool::reallocate(data_, bytes_(capacity_), bytes_(size_), bytes_(c)));
      } else {
        block = static_cast<T*>(Pool::allocate(bytes_(c)));
        relocate_(data_, size_, block);
        Pool::deallocate(data_, bytes_(capacity_));
      }
      data_ = block;
      capacity_ = c;
    } else if (!is_inline()) {
      if constexpr (N > 0) relocate_(data_, size_, inline_data_());
      Pool::deallocate(data_, bytes_(capacity_));
      data_ = inline_data_();
      capacity_ = N;
    }
  }

  void release_() noexcept {
    destroy_(data_, size_);
    size_ = 0;
    if (!is_inline()) Pool::deallocate(data_, bytes_(capacity_));
    data_ = inline_data_();
    capacity_ = N;
  }

  // Requires: this array is empty and inline.
  void take_(Dynamic_array& other) noexcept {
    if (other.is_inline()) {
      if constexpr (N > 0) relocate_(other.data_, other.size_, data_);  // N = 0: nothing inline
    } else {
      data_ = other.data_;
      capacity_ = other.capacity_;
      other.data_ = other.inline_data_();
      other.capacity_ = N;
    }
    size_ = other.size_;
    other.size_ = 0;
  }

  T* data_;       // the inline buffer or an owned block of the pool
  int capacity_;  // slots behind data_
  int size_;      // elements in use, 0 <= size_ <= capacity_
  alignas(T) unsigned char inline_[N > 0 ? sizeof(T) * N : 1];
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
