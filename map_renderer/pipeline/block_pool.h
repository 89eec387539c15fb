// Block_pool: thread-local caches of freed small blocks for what the vector
// pipeline makes by the thousand (sequences, sequence sets, their vertex
// storage). A freed block goes on the freeing thread's list of its size class
// and the next allocation of that class on that thread takes it back without
// the heap. Lists are capped and emptied when their thread ends; a block may
// be freed on another thread than the one that allocated it. Any thread.
#pragma once

#include <cstddef>
#include <new>

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace Block_pool {

// Size classes of this many bytes; blocks above the largest class come from
// the heap directly.
constexpr std::size_t granule = 16;
constexpr std::size_t largest_pooled_block = 256;
// Blocks kept per size class and thread.
constexpr unsigned kept_per_class = 512;

// At least bytes (> 0), aligned for any type of fundamental alignment.
// Throws std::bad_alloc as operator new does.
void* allocate(std::size_t bytes);
// Requires: p came from allocate(bytes) with the same bytes, on any thread.
void deallocate(void* p, std::size_t bytes) noexcept;

// A stateless allocator over the pool, for allocate_shared and containers;
// all instances are equal.
template <class T>
class Allocator {
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "over-aligned types are not pooled");

 public:
  using value_type = T;
  Allocator() noexcept = default;
  template <class U>
  Allocator(const Allocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(Block_pool::allocate(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { Block_pool::deallocate(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const Allocator<U>&) const noexcept {
    return true;
  }
  template <class U>
  bool operator!=(const Allocator<U>&) const noexcept {
    return false;
  }
};

}  // namespace Block_pool
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
