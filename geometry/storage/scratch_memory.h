// Scratch memory: working arrays of the topology engine (the noder's boxes,
// the clusterer's grid) and the blocks of the block arrays (the storage of
// attribute streams and handle pools, so of every edit shape) taken from a
// small cache of blocks kept per thread,
// so that a call after the first writes into pages already mapped instead
// of faulting in fresh ones (the C heap hands large blocks back to the
// system when they are freed). Each thread has its own cache; no locking.
#pragma once

#include <cstddef>
#include <vector>

#include "common/static_pool_allocator.h"
#include "geometry/core/dynamic_array.h"

namespace Kaldo_pelltide {
namespace Geometry {

/// The thread's cache of scratch blocks. Blocks come from the global
/// operator new and go back to the global operator delete.
class Scratch_memory {
 public:
  /// Requests below this go straight to operator new.
  static constexpr std::size_t smallest_kept = 4096;
  /// The most bytes the cache of one thread keeps, and the most blocks;
  /// a block larger than the bytes is never kept. The count lets the bytes
  /// be filled with the block arrays' blocks of 256 KiB (a call on 10^5
  /// vertices keeps well over a hundred).
  static constexpr std::size_t most_kept_bytes = std::size_t(48) << 20;
  static constexpr int most_kept_blocks = 256;

  /// A block of at least bytes bytes, aligned for any standard type: a kept
  /// block of the thread with room for them but not twice as much, else a
  /// new one. Throws std::bad_alloc when none can be had.
  static void* acquire(std::size_t bytes);
  /// Gives back a block from acquire(bytes) (any thread may): the cache
  /// keeps it while the bounds allow, dropping smaller blocks to make room,
  /// else it is freed. Null is ignored.
  static void release(void* block, std::size_t bytes) noexcept;
  /// A block from acquire(bytes) made one for new_bytes, its first used
  /// bytes kept (copied as bytes): the same block while it has room for them
  /// but not twice as much, else a block from acquire(new_bytes), the old
  /// one released. Throws std::bad_alloc with the block untouched.
  static void* resize(void* block, std::size_t bytes, std::size_t used, std::size_t new_bytes);
  /// The bytes the calling thread's cache holds now.
  static std::size_t kept_bytes() noexcept;
  /// Frees every block the calling thread's cache holds.
  static void release_kept() noexcept;
};

/// The pool interface Static_pool_allocator and Dynamic_array ask for.
struct Scratch_pool {
  static void* allocate(std::size_t bytes) { return Scratch_memory::acquire(bytes); }
  static void* reallocate(void* block, std::size_t bytes, std::size_t used, std::size_t new_bytes) {
    return Scratch_memory::resize(block, bytes, used, new_bytes);
  }
  static void deallocate(void* p, std::size_t bytes) noexcept { Scratch_memory::release(p, bytes); }
};

/// A standard allocator over Scratch_memory (stateless: every instance
/// equals every other).
template <class T>
using Scratch_allocator = Common::Static_pool_allocator<T, Scratch_pool>;

template <class T>
using Scratch_vector = std::vector<T, Scratch_allocator<T>>;

/// A working array of scratch memory that is written whole before it is
/// read: sized, not filled.
template <class T>
using Unfilled_scratch = Dynamic_array<T, 0, Scratch_pool>;
template <class T>
Unfilled_scratch<T> unfilled_scratch(std::size_t n) {
  Unfilled_scratch<T> a;
  a.reserve(int(n));  // exactly n: resize alone would grow by a factor
  a.resize(int(n));
  return a;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
