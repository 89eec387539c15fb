#pragma once
// The projection engine's one replaceable allocator. Every engine record, list
// and work buffer is allocated and released through these routines; blocks
// belong to whoever allocated them and go back through pe_deallocate_rtn or
// pe_memdealloc. The hook record is process-wide and unguarded: install the
// hooks before any thread uses the engine.

#include <cstddef>

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

typedef void* (*pe_allocate_hook)(void* context, size_t size);
typedef void* (*pe_reallocate_hook)(void* context, void* block, size_t size);
typedef void (*pe_release_hook)(void* context, void* block);

// Installs the three hooks and their context, only while no block has been
// allocated through the engine yet and only when all three hooks are given;
// otherwise nothing changes.
void pe_memsetfunc(void* context, pe_allocate_hook allocate, pe_reallocate_hook reallocate, pe_release_hook release);

// A block of size bytes (not cleared) from the allocate hook, else malloc;
// null when none is available. The two trailing arguments are always 0.
void* pe_allocate_rtn(size_t size, int, int);
// Resizes a block through the reallocate hook, else realloc.
void* pe_reallocate_rtn(void* block, size_t size, int, int);
// Releases a block through the release hook, else free; null is accepted.
void pe_deallocate_rtn(void* block, int, int);

void* pe_memalloc(size_t size);
void* pe_memrealloc(void* block, size_t size);
void pe_memdealloc(void* block);

// The C library's allocator, bypassing the hooks.
void* pe_sysmem_malloc(size_t size);
void* pe_sysmem_calloc(size_t count, size_t size);
void* pe_sysmem_realloc(void* block, size_t size);
void pe_sysmem_free(void* block);
char* pe_sysmem_strdup(const char* text);

// Accepts an exit routine and does nothing; the factory's start-up calls it.
void pe_mem_set_exitrtn(void (*routine)(void));

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
