// Block_pool: thread-local caches of freed small blocks for what the vector
// pipeline makes by the thousand (sequences, sequence sets, their vertex
// storage). A freed block goes on the freeing thread's list of its size class
// and the next allocation of that class on that thread takes it back without
// the heap. Lists are capped and emptied when their thread ends; a block may
// be freed on another thread than the one that allocated it. Any thread.
#pragma once

#include <cstddef>

#include "common/static_pool_allocator.h"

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

// The allocator interface Static_pool_allocator asks of a pool.
struct Pool {
  static void* allocate(std::size_t bytes) { return Block_pool::allocate(bytes); }
  static void deallocate(void* p, std::size_t bytes) noexcept { Block_pool::deallocate(p, bytes); }
};

// A stateless allocator over the pool, for allocate_shared and containers;
// all instances are equal.
template <class T>
using Allocator = Common::Static_pool_allocator<T, Pool>;

}  // namespace Block_pool
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
