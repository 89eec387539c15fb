#include "common/huge_page_allocator.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace Kaldo_pelltide {
namespace Common {
namespace {

constexpr std::size_t huge_page = std::size_t{2} << 20;

// A block's mapped bytes: whole pages, not whole huge pages, so that the
// tail past the last 2 MB boundary costs no more than small pages would.
std::size_t mapped_length_(std::size_t bytes) {
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return (bytes + page - 1) / page * page;
}

}  // namespace

void* allocate_huge_pages(std::size_t bytes) {
  if (bytes < huge_page) return ::operator new(bytes);
  const std::size_t length = mapped_length_(bytes);
  if (length < bytes || length + huge_page < length) throw std::bad_alloc();
  // A huge page more than needed, so that the block can start on a boundary;
  // the rest is given back.
  void* mapping = mmap(nullptr, length + huge_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) throw std::bad_alloc();
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(mapping);
  const std::uintptr_t start = (at + huge_page - 1) & ~std::uintptr_t(huge_page - 1);
  if (start != at) munmap(mapping, start - at);
  const std::size_t tail = huge_page - (start - at);
  if (tail != 0) munmap(reinterpret_cast<void*>(start + length), tail);
  void* block = reinterpret_cast<void*>(start);
  // Only a hint: where the kernel has no huge pages to give, small ones serve.
  madvise(block, length, MADV_HUGEPAGE);
  return block;
}

void deallocate_huge_pages(void* block, std::size_t bytes) noexcept {
  if (block == nullptr) return;
  if (bytes < huge_page) {
    ::operator delete(block);
    return;
  }
  munmap(block, mapped_length_(bytes));
}

}  // namespace Common
}  // namespace Kaldo_pelltide
