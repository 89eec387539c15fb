#include "projection/support/memory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace Kaldo_pelltide {
namespace Projection {

namespace {

struct Hook_record {
  void* context = nullptr;
  pe_allocate_hook allocate = nullptr;
  pe_reallocate_hook reallocate = nullptr;
  pe_release_hook release = nullptr;
  // Set by the first allocation and never cleared: hooks cannot change once
  // a block exists that the old hooks would have to release. Atomic: every
  // thread's allocations mark it.
  std::atomic<bool> memory_in_use{false};
};

Hook_record hooks_;

// Written once; later allocations only read it.
void mark_in_use_() {
  if (!hooks_.memory_in_use.load(std::memory_order_relaxed))
    hooks_.memory_in_use.store(true, std::memory_order_relaxed);
}

}  // namespace

extern "C" {

void pe_memsetfunc(void* context, pe_allocate_hook allocate, pe_reallocate_hook reallocate, pe_release_hook release) {
  if (hooks_.memory_in_use.load(std::memory_order_relaxed) || !allocate || !reallocate || !release) return;
  hooks_.context = context;
  hooks_.allocate = allocate;
  hooks_.reallocate = reallocate;
  hooks_.release = release;
}

void* pe_allocate_rtn(size_t size, int, int) {
  mark_in_use_();
  return hooks_.allocate ? hooks_.allocate(hooks_.context, size) : std::malloc(size);
}

void* pe_reallocate_rtn(void* block, size_t size, int, int) {
  mark_in_use_();
  return hooks_.reallocate ? hooks_.reallocate(hooks_.context, block, size) : std::realloc(block, size);
}

void pe_deallocate_rtn(void* block, int, int) {
  if (hooks_.release)
    hooks_.release(hooks_.context, block);
  else
    std::free(block);
}

void* pe_memalloc(size_t size) { return pe_allocate_rtn(size, 0, 0); }
void* pe_memrealloc(void* block, size_t size) { return pe_reallocate_rtn(block, size, 0, 0); }
void pe_memdealloc(void* block) { pe_deallocate_rtn(block, 0, 0); }

void* pe_sysmem_malloc(size_t size) { return std::malloc(size); }
void* pe_sysmem_calloc(size_t count, size_t size) { return std::calloc(count, size); }
void* pe_sysmem_realloc(void* block, size_t size) { return std::realloc(block, size); }
void pe_sysmem_free(void* block) { std::free(block); }
char* pe_sysmem_strdup(const char* text) { return text ? strdup(text) : nullptr; }

void pe_mem_set_exitrtn(void (*)(void)) {}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
