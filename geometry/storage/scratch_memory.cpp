#include "geometry/storage/scratch_memory.h"

#include <cstddef>
#include <cstring>

#include "common/address_poison.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

// Each kept-size block starts with a header holding the bytes after it, so
// that a block handed out for fewer bytes than it has goes back whole.
constexpr std::size_t header_bytes = alignof(std::max_align_t) > sizeof(std::size_t) ? alignof(std::max_align_t)
                                                                                      : sizeof(std::size_t);

std::size_t& capacity_of(void* raw) { return *static_cast<std::size_t*>(raw); }
void* payload_of(void* raw) { return static_cast<char*>(raw) + header_bytes; }
void* raw_of(void* payload) { return static_cast<char*>(payload) - header_bytes; }

// Under the address sanitizer a kept block is poisoned, so that a use after
// it was given back is still reported.
void poison(void* raw) { Common::poison_memory(payload_of(raw), capacity_of(raw)); }
void unpoison(void* raw) { Common::unpoison_memory(payload_of(raw), capacity_of(raw)); }

// The blocks a thread keeps, oldest first (the first to go when room is
// needed), as raw blocks with their headers.
struct Cache {
  void* blocks[Scratch_memory::most_kept_blocks];
  int count = 0;
  std::size_t bytes = 0;

  void remove(int i) {
    bytes -= capacity_of(blocks[i]);
    for (int k = i + 1; k < count; ++k) blocks[k - 1] = blocks[k];
    --count;
  }
  void clear() noexcept {
    for (int i = 0; i < count; ++i) {
      unpoison(blocks[i]);
      ::operator delete(blocks[i]);
    }
    count = 0;
    bytes = 0;
  }
  ~Cache();
};

// Set once the thread's cache is destroyed at thread exit: blocks given
// back later (by other thread-local objects' destructors) are freed.
thread_local bool cache_gone = false;
thread_local Cache cache;

Cache::~Cache() {
  clear();
  cache_gone = true;
}

}  // namespace

void* Scratch_memory::acquire(std::size_t bytes) {
  if (bytes < smallest_kept) return ::operator new(bytes);
  if (!cache_gone) {
    int best = -1;
    for (int i = 0; i < cache.count; ++i) {
      const std::size_t c = capacity_of(cache.blocks[i]);
      if (c >= bytes && c / 2 <= bytes && (best == -1 || c < capacity_of(cache.blocks[best]))) {
        best = i;
        if (c == bytes) break;  // the block arrays ask for many blocks of one size
      }
    }
    if (best != -1) {
      void* raw = cache.blocks[best];
      cache.remove(best);
      unpoison(raw);
      return payload_of(raw);
    }
  }
  if (bytes > std::size_t(-1) - header_bytes) throw std::bad_alloc();
  void* raw = ::operator new(bytes + header_bytes);
  capacity_of(raw) = bytes;
  return payload_of(raw);
}

void Scratch_memory::release(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  if (bytes < smallest_kept) {
    ::operator delete(block);
    return;
  }
  void* raw = raw_of(block);
  const std::size_t capacity = capacity_of(raw);
  if (cache_gone || capacity > most_kept_bytes) {
    ::operator delete(raw);
    return;
  }
  while (cache.count == most_kept_blocks || cache.bytes + capacity > most_kept_bytes) {
    void* oldest = cache.blocks[0];
    cache.remove(0);
    unpoison(oldest);
    ::operator delete(oldest);
  }
  poison(raw);
  cache.blocks[cache.count++] = raw;
  cache.bytes += capacity;
}

void* Scratch_memory::resize(void* block, std::size_t bytes, std::size_t used, std::size_t new_bytes) {
  // Only a block with a header can stand for a kept-size request.
  if (block && bytes >= smallest_kept && new_bytes >= smallest_kept) {
    const std::size_t capacity = capacity_of(raw_of(block));
    if (capacity >= new_bytes && capacity / 2 <= new_bytes) return block;
  }
  void* moved = acquire(new_bytes);
  if (block) {
    std::memcpy(moved, block, used < new_bytes ? used : new_bytes);
    release(block, bytes);
  }
  return moved;
}

std::size_t Scratch_memory::kept_bytes() noexcept { return cache_gone ? 0 : cache.bytes; }

void Scratch_memory::release_kept() noexcept {
  if (!cache_gone) cache.clear();
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
