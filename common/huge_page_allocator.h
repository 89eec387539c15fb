// Huge_page_allocator: a standard allocator for large, long-lived arrays read
// at random, such as a network's decoded adjacencies and costs. Blocks of
// 2 MB or more are mapped on 2 MB boundaries and asked for in transparent
// huge pages: a search over a network of millions of edges otherwise misses
// the TLB on most of its reads, one 4 KB page an entry. Smaller blocks come
// from operator new. Stateless: every instance equals every other.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace Kaldo_pelltide {
namespace Common {

/// `bytes` of memory of fundamental alignment; throws std::bad_alloc.
void* allocate_huge_pages(std::size_t bytes);
/// Frees a block of allocate_huge_pages(bytes).
void deallocate_huge_pages(void* block, std::size_t bytes) noexcept;

template <class T>
class Huge_page_allocator {
 public:
  using value_type = T;
  Huge_page_allocator() noexcept = default;
  template <class U>
  Huge_page_allocator(const Huge_page_allocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "over-aligned types are not served");
    if (n > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(allocate_huge_pages(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { deallocate_huge_pages(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const Huge_page_allocator<U>&) const noexcept {
    return true;
  }
  template <class U>
  bool operator!=(const Huge_page_allocator<U>&) const noexcept {
    return false;
  }
};

template <class T>
using Huge_page_vector = std::vector<T, Huge_page_allocator<T>>;

}  // namespace Common
}  // namespace Kaldo_pelltide
