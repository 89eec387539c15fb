// The storage of a document built from text: its compact values (json_value.cpp)
// are carved from large blocks, so that building and dropping a document of
// millions of values costs a few allocations instead of one per value.
// Internal to the document model.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kaldo_pelltide {
namespace Common {

// Lives while any container showing compact values kept in it lives (each
// counts once) and while its builder holds its own count. Building is
// single-threaded; once sealed the blocks are only read.
class JSON_arena final {
 public:
  // A new arena holding the builder's count.
  static JSON_arena* create() { return new JSON_arena(); }
  JSON_arena(const JSON_arena&) = delete;
  JSON_arena& operator=(const JSON_arena&) = delete;

  // Memory for compact values; building only. Requires: alignment is a
  // power of two at most that of std::max_align_t. Inline: the builder
  // calls it for every container and string.
  void* allocate(std::size_t bytes, std::size_t alignment) {
    const auto at = reinterpret_cast<std::uintptr_t>(next_);
    const std::uintptr_t aligned = (at + (alignment - 1)) & ~std::uintptr_t(alignment - 1);
    if (next_ == nullptr || aligned + bytes > reinterpret_cast<std::uintptr_t>(end_)) return new_block_(bytes);
    next_ = reinterpret_cast<char*>(aligned + bytes);
    return reinterpret_cast<void*>(aligned);
  }
  // One more count, for a container showing compact values kept here.
  void retain() { references_.fetch_add(1, std::memory_order_relaxed); }
  // Gives back a count; the last one frees the arena. Inside a Release_batch
  // the count is given back when the batch closes.
  void release();
  // The builder is done: its count is given back.
  void seal() { release_(1); }

  // While one is open on a thread, the counts that containers dying on it
  // give back are gathered and given back in one step when the outermost one
  // closes: a tree dropped whole costs one atomic step instead of one per container.
  class Release_batch {
   public:
    Release_batch();
    ~Release_batch();
    Release_batch(const Release_batch&) = delete;
    Release_batch& operator=(const Release_batch&) = delete;
  };

 private:
  // Blocks double from the first size to the largest, so that a small
  // document held for long keeps little.
  static constexpr std::size_t first_block_bytes_ = 1024;
  static constexpr std::size_t block_bytes_ = 64 * 1024;

  JSON_arena() = default;
  ~JSON_arena();
  void* new_block_(std::size_t bytes);
  void release_(std::size_t count) {
    if (references_.fetch_sub(count, std::memory_order_acq_rel) == count) delete this;
  }

  std::atomic<std::size_t> references_{1};  // the containers' and the builder's counts
  // Building state, used by the one building thread.
  char* next_ = nullptr;
  char* end_ = nullptr;
  std::size_t next_block_bytes_ = first_block_bytes_;
  std::vector<char*> blocks_;
};

}  // namespace Common
}  // namespace Kaldo_pelltide
