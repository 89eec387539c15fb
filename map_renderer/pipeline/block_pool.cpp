#include "map_renderer/pipeline/block_pool.h"

#include "common/address_poison.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace Block_pool {

namespace {

constexpr std::size_t k_classes = largest_pooled_block / granule;

struct Free_block {
  Free_block* next;
};

// Trivially destructible and zero-initialised, so that a block freed by
// another thread-local object's destructor after the drain still finds it
// (closed: to the heap).
struct Lists {
  Free_block* head[k_classes];
  unsigned count[k_classes];
  bool drain_registered;
  bool closed;
};
thread_local Lists t_lists;

std::size_t class_bytes(std::size_t size_class) { return (size_class + 1) * granule; }

// Gives the thread's cached blocks back to the heap when the thread ends.
struct Drain {
  ~Drain() {
    Lists& lists = t_lists;
    lists.closed = true;
    for (std::size_t c = 0; c < k_classes; ++c) {
      while (Free_block* block = lists.head[c]) {
        Common::unpoison_memory(block, class_bytes(c));
        lists.head[c] = block->next;
        ::operator delete(block);
      }
      lists.count[c] = 0;
    }
  }
};

void register_drain() {
  thread_local Drain drain;
  (void)drain;
  t_lists.drain_registered = true;
}

}  // namespace

void* allocate(std::size_t bytes) {
  const std::size_t c = (bytes - 1) / granule;
  if (c >= k_classes) return ::operator new(bytes);  // 0 bytes too: c wraps
  Lists& lists = t_lists;
  if (Free_block* block = lists.head[c]) {
    Common::unpoison_memory(block, class_bytes(c));
    lists.head[c] = block->next;
    --lists.count[c];
    return block;
  }
  // The whole class: the block may come back for any size of it.
  return ::operator new(class_bytes(c));
}

void deallocate(void* p, std::size_t bytes) noexcept {
  const std::size_t c = (bytes - 1) / granule;
  if (c >= k_classes) {
    ::operator delete(p);
    return;
  }
  Lists& lists = t_lists;
  if (lists.closed || lists.count[c] >= kept_per_class) {
    ::operator delete(p);
    return;
  }
  if (!lists.drain_registered) register_drain();
  auto* block = static_cast<Free_block*>(p);
  block->next = lists.head[c];
  lists.head[c] = block;
  ++lists.count[c];
  Common::poison_memory(block, class_bytes(c));
}

}  // namespace Block_pool
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
