#include "common/json_arena.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace Kaldo_pelltide {
namespace Common {

namespace {

// The counts gathered by the open Release_batch objects of this thread, all
// for one arena (another arena's containers first give back the gathered ones).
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

void JSON_arena::release() {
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
  for (char* block : blocks_) ::operator delete(block);
}

void* JSON_arena::new_block_(std::size_t bytes) {
  // Memory from operator new is aligned for every fundamental type.
  blocks_.reserve(blocks_.size() + 1);  // so that a block is never lost
  // A large request gets a block of its own, so that the current block's rest
  // is not lost.
  if (bytes > next_block_bytes_ / 4) {
    char* const block = static_cast<char*>(::operator new(bytes));
    blocks_.push_back(block);
    return block;
  }
  const std::size_t size = next_block_bytes_;
  next_block_bytes_ = std::min(2 * size, block_bytes_);
  char* const block = static_cast<char*>(::operator new(size));
  blocks_.push_back(block);
  next_ = block + bytes;
  end_ = block + size;
  return block;
}

}  // namespace Common
}  // namespace Kaldo_pelltide
