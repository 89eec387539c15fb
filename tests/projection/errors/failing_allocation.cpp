#include "tests/projection/errors/failing_allocation.h"

#include <cstdlib>
#include <new>

// The replaced operators keep new and delete on malloc and free, so that
// blocks made before, during and after a failing stretch all match.

namespace {

// The allocations still allowed on this thread; -1: no limit.
thread_local long allowed_ = -1;

void* allocate_(std::size_t size) {
  if (allowed_ == 0) throw std::bad_alloc();
  if (allowed_ > 0) --allowed_;
  if (void* block = std::malloc(size != 0 ? size : 1)) return block;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocate_(size); }
void* operator new[](std::size_t size) { return allocate_(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate_(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

namespace Kaldo_pelltide {
namespace Projection {

Failing_allocation::Failing_allocation(long allowed) : before_(allowed_) { allowed_ = allowed; }
Failing_allocation::~Failing_allocation() { allowed_ = before_; }

}  // namespace Projection
}  // namespace Kaldo_pelltide
