#include "common/json_arena.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <new>

namespace Kaldo_pelltide {
namespace Common {

namespace {

// The counts gathered by the open Release_batch objects of this thread, all
// for one arena (another arena's values first give back the gathered ones).
struct Pending_release {
  int depth;
  JSON_arena* arena;
  std::size_t count;
};
thread_local Pending_release pending_release{0, nullptr, 0};

}  // namespace

JSON_arena::Release_batch::Release_batch() { ++pending_release.depth; }

JSON_arena::Release_batch::~Release_batch() {
  Pending_release& pending = pending_release;
  if (--pending.depth != 0 || pending.arena == nullptr) return;
  JSON_arena* const arena = pending.arena;
  const std::size_t count = pending.count;
  pending.arena = nullptr;
  pending.count = 0;
  arena->release_(count);
}

void JSON_arena::release_node() {
  Pending_release& pending = pending_release;
  if (pending.depth == 0) {
    release_(1);
    return;
  }
  if (pending.arena != this) {
    if (pending.arena != nullptr) pending.arena->release_(pending.count);
    pending.arena = this;
    pending.count = 0;
  }
  ++pending.count;
}

JSON_arena::~JSON_arena() {
  for (const Block_& block : blocks_) ::operator delete(block.begin);
}

void JSON_arena::seal() {
  sealed_ = true;
  std::sort(blocks_.begin(), blocks_.end(), [](const Block_& a, const Block_& b) { return a.begin < b.begin; });
  const std::size_t given_back = credits_ + 1;
  credits_ = 0;
  if (references_.fetch_sub(given_back, std::memory_order_acq_rel) == given_back) delete this;
}

void* JSON_arena::carve_(Cursor_& cursor, std::size_t bytes, std::size_t alignment) {
  const auto at = reinterpret_cast<std::uintptr_t>(cursor.next);
  const std::uintptr_t aligned = (at + (alignment - 1)) & ~std::uintptr_t(alignment - 1);
  if (cursor.next != nullptr && aligned + bytes <= reinterpret_cast<std::uintptr_t>(cursor.end)) {
    cursor.next = reinterpret_cast<char*>(aligned + bytes);
    return reinterpret_cast<void*>(aligned);
  }
  return new_block_(cursor, bytes, alignment);
}

void* JSON_arena::new_block_(Cursor_& cursor, std::size_t bytes, std::size_t alignment) {
  // Memory from operator new is aligned for every fundamental type; larger
  // alignments are not asked for by the document's containers.
  if (alignment > alignof(std::max_align_t)) throw std::bad_alloc();
  // A large request gets a block of its own, so that the current block's rest
  // is not lost.
  if (bytes > cursor.next_block_bytes / 4) {
    char* const block = static_cast<char*>(::operator new(bytes));
    blocks_.push_back({block, block + bytes});
    return block;
  }
  const std::size_t size = cursor.next_block_bytes;
  cursor.next_block_bytes = std::min(2 * size, block_bytes_);
  char* const block = static_cast<char*>(::operator new(size));
  blocks_.push_back({block, block + size});
  cursor.next = block + bytes;
  cursor.end = block + size;
  return block;
}

bool JSON_arena::owns_(const void* p) const {
  const char* const c = static_cast<const char*>(p);
  // The last block starting at or before p.
  auto after = std::upper_bound(blocks_.begin(), blocks_.end(), c, [](const char* x, const Block_& block) {
    return std::less<const char*>()(x, block.begin);
  });
  if (after == blocks_.begin()) return false;
  --after;
  return !std::less<const char*>()(c, after->begin) && std::less<const char*>()(c, after->end);
}

void* JSON_arena::do_allocate(std::size_t bytes, std::size_t alignment) {
  if (sealed_) {
    heap_used_.store(true, std::memory_order_relaxed);
    return ::operator new(bytes, std::align_val_t(alignment));
  }
  return carve_(values_, bytes, alignment);
}

void JSON_arena::do_deallocate(void* p, std::size_t, std::size_t alignment) {
  // Carved memory goes back with the arena; only growth after the build was
  // taken from the heap.
  if (!sealed_ || !heap_used_.load(std::memory_order_relaxed) || owns_(p)) return;
  ::operator delete(p, std::align_val_t(alignment));
}

}  // namespace Common
}  // namespace Kaldo_pelltide
