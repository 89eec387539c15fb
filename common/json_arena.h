// The storage of a document built from text: its values and the buffers of
// its containers are carved from large blocks, so that building and dropping
// a document of millions of values costs a few allocations instead of one
// per value. Internal to the document model (json_value.cpp).
#pragma once

#include <atomic>
#include <cstddef>
#include <memory_resource>
#include <vector>

namespace Kaldo_pelltide {
namespace Common {

// Lives while any value made in it lives: each value's shared control block
// counts once (Node_allocator), each array showing compact elements kept in
// it counts once, and the builder holds one more count until it has finished. Building is single-threaded; once sealed the blocks are
// only read, and container growth after the build goes to the heap, so that
// edits on different values of one document need no lock.
class JSON_arena final : public std::pmr::memory_resource {
 public:
  // A new arena holding the builder's count.
  static JSON_arena* create() { return new JSON_arena(); }

  // Memory for one value and its control block; counted. Building only.
  void* allocate_node(std::size_t bytes, std::size_t alignment) {
    if (credits_ == 0) {
      // Counts are taken in batches: one atomic step per credit_batch_ values.
      references_.fetch_add(credit_batch_, std::memory_order_relaxed);
      credits_ = credit_batch_;
    }
    void* const node = carve_(values_, bytes, alignment);
    --credits_;  // only once carved: a failed allocation takes no count
    return node;
  }
  // Memory for the compact elements of an array, kept apart from the values
  // and container buffers, so that dropping a document walks those densely.
  // Building only.
  void* allocate_elements(std::size_t bytes, std::size_t alignment) { return carve_(elements_, bytes, alignment); }
  // One more count, for an array that shows compact elements kept here.
  void retain() { references_.fetch_add(1, std::memory_order_relaxed); }
  // Gives back a count (a value's or an array's); the last one frees the
  // arena. Inside a Release_batch the count is given back when the batch closes.
  void release_node();
  // The builder is done: later container growth goes to the heap, and the
  // builder's count (and its unused credits) are given back.
  void seal();

  // While one is open on a thread, the counts that values dying on it give
  // back are gathered and given back in one step when the outermost one
  // closes: a tree dropped whole costs one atomic step instead of one per value.
  class Release_batch {
   public:
    Release_batch();
    ~Release_batch();
    Release_batch(const Release_batch&) = delete;
    Release_batch& operator=(const Release_batch&) = delete;
  };

  // The allocator of the values' shared control blocks.
  template <typename T>
  struct Node_allocator {
    using value_type = T;
    explicit Node_allocator(JSON_arena* a) : arena(a) {}
    template <typename U>
    Node_allocator(const Node_allocator<U>& other) : arena(other.arena) {}  // NOLINT: rebinding converts
    T* allocate(std::size_t n) { return static_cast<T*>(arena->allocate_node(n * sizeof(T), alignof(T))); }
    void deallocate(T*, std::size_t) { arena->release_node(); }
    template <typename U>
    bool operator==(const Node_allocator<U>& other) const {
      return arena == other.arena;
    }
    template <typename U>
    bool operator!=(const Node_allocator<U>& other) const {
      return arena != other.arena;
    }
    JSON_arena* arena;
  };

 private:
  struct Block_ {
    char* begin;
    char* end;
  };
  // Where the next piece is carved, and how large the next block is.
  struct Cursor_ {
    char* next = nullptr;
    char* end = nullptr;
    std::size_t next_block_bytes = first_block_bytes_;
  };
  // Blocks double from the first size to the largest, so that a small
  // document held for long keeps little.
  static constexpr std::size_t first_block_bytes_ = 1024;
  static constexpr std::size_t block_bytes_ = 64 * 1024;
  static constexpr std::size_t credit_batch_ = 4096;

  JSON_arena() = default;
  ~JSON_arena() override;
  void* carve_(Cursor_& cursor, std::size_t bytes, std::size_t alignment);
  void* new_block_(Cursor_& cursor, std::size_t bytes, std::size_t alignment);
  bool owns_(const void* p) const;
  void release_(std::size_t count) {
    if (references_.fetch_sub(count, std::memory_order_acq_rel) == count) delete this;
  }

  void* do_allocate(std::size_t bytes, std::size_t alignment) override;
  void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override;
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

  // Counts: live values plus the builder's own and its unused credits.
  std::atomic<std::size_t> references_{1};
  // Set once growth after the build has taken heap memory; until then every
  // buffer given back was carved. A buffer is given back by the thread that
  // owns its container after taking it, so relaxed order sees the flag.
  std::atomic<bool> heap_used_{false};
  // Building state, used by the one building thread; read only once sealed.
  std::size_t credits_ = 0;
  bool sealed_ = false;
  Cursor_ values_;    // values, their containers' buffers and the handles of compact elements
  Cursor_ elements_;  // compact elements
  std::vector<Block_> blocks_;  // sorted by address once sealed
};

}  // namespace Common
}  // namespace Kaldo_pelltide
