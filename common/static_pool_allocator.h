// Static_pool_allocator: a standard allocator over a pool reached through
// static functions (no state: every instance equals every other), so that
// containers and allocate_shared can draw from the engine's per-thread pools.
#pragma once

#include <cstddef>
#include <new>

namespace Kaldo_pelltide {
namespace Common {

// Pool gives `static void* allocate(std::size_t bytes)` (fundamental
// alignment; throws std::bad_alloc) and `static void deallocate(void* p,
// std::size_t bytes) noexcept` for a block of that many bytes.
template <class T, class Pool>
class Static_pool_allocator {
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "over-aligned types are not pooled");

 public:
  using value_type = T;
  Static_pool_allocator() noexcept = default;
  template <class U>
  Static_pool_allocator(const Static_pool_allocator<U, Pool>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(Pool::allocate(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { Pool::deallocate(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const Static_pool_allocator<U, Pool>&) const noexcept {
    return true;
  }
  template <class U>
  bool operator!=(const Static_pool_allocator<U, Pool>&) const noexcept {
    return false;
  }
};

}  // namespace Common
}  // namespace Kaldo_pelltide
