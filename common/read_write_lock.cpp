#include "common/read_write_lock.h"

#include <sched.h>

#include <vector>

#include "common/exception.h"

namespace Kaldo_pelltide {
namespace Common {
namespace {

constexpr const char* unlock_where = "void Kaldo_pelltide::Common::Read_write_lock::unlock()";

std::atomic<std::uint64_t> next_serial{1};

// The read locks the calling thread holds: one entry per lock, with its
// nesting depth; an entry leaves when its depth drops to 0. A thread rarely
// holds more than a few locks at once, so the first ones sit in a plain array
// (no guard on access) and only the rest in a vector.
struct Held_read {
  std::uint64_t lock;
  std::uint64_t depth;
};
constexpr int k_inline_reads = 8;
struct Inline_reads {
  Held_read entries[k_inline_reads];
  int count;
};
thread_local Inline_reads t_reads;  // trivial: zero at thread start
thread_local std::vector<Held_read> t_more_reads;

Held_read* held_read(std::uint64_t lock) {
  Inline_reads& reads = t_reads;
  for (int i = 0; i < reads.count; ++i) {
    if (reads.entries[i].lock == lock) return &reads.entries[i];
  }
  if (reads.count < k_inline_reads) return nullptr;
  for (auto& held : t_more_reads) {
    if (held.lock == lock) return &held;
  }
  return nullptr;
}

void add_held_read(std::uint64_t lock) {
  Inline_reads& reads = t_reads;
  if (reads.count < k_inline_reads) {
    reads.entries[reads.count++] = Held_read{lock, 1};
  } else {
    t_more_reads.push_back(Held_read{lock, 1});
  }
}

// Requires: held came from held_read and its depth is 0.
void drop_held_read(Held_read* held) {
  Inline_reads& reads = t_reads;
  if (held >= reads.entries && held < reads.entries + k_inline_reads) {
    *held = reads.entries[--reads.count];
    // Keep the array full while the vector has entries, so that a search of
    // the vector is needed only once the array is full.
    if (!t_more_reads.empty()) {
      reads.entries[reads.count++] = t_more_reads.back();
      t_more_reads.pop_back();
    }
  } else {
    *held = t_more_reads.back();
    t_more_reads.pop_back();
  }
}

}  // namespace

Read_write_lock::Read_write_lock() : serial_(next_serial.fetch_add(1, std::memory_order_relaxed)) {}

Read_write_lock::~Read_write_lock() noexcept(false) {
  if (state_.load(std::memory_order_acquire) != 0)
    throw_exception("Lock is in-place during destruction!",
                    "Kaldo_pelltide::Common::Read_write_lock::~Read_write_lock()");
}

void Read_write_lock::lock_read() {
  if (Held_read* held = held_read(serial_)) {
    // Nesting: allowed even while a writer waits.
    state_.fetch_add(1, std::memory_order_acquire);
    ++held->depth;
    return;
  }
  std::uint64_t state = state_.load(std::memory_order_relaxed);
  for (;;) {
    if ((state & writer_bit_) != 0) {
      sched_yield();
      state = state_.load(std::memory_order_relaxed);
    } else if (state_.compare_exchange_weak(state, state + 1, std::memory_order_acquire,
                                            std::memory_order_relaxed)) {
      break;
    }
  }
  add_held_read(serial_);
}

void Read_write_lock::lock_write() {
  std::uint64_t state = state_.load(std::memory_order_relaxed);
  for (;;) {
    if ((state & writer_bit_) != 0) {
      sched_yield();
      state = state_.load(std::memory_order_relaxed);
    } else if (state_.compare_exchange_weak(state, state | writer_bit_, std::memory_order_acquire,
                                            std::memory_order_relaxed)) {
      break;
    }
  }
  while ((state_.load(std::memory_order_acquire) & ~writer_bit_) != 0) sched_yield();
}

void Read_write_lock::unlock() {
  if (Held_read* held = held_read(serial_)) {
    if (--held->depth == 0) drop_held_read(held);
    state_.fetch_sub(1, std::memory_order_release);
    return;
  }
  std::uint64_t state = state_.load(std::memory_order_relaxed);
  for (;;) {
    if ((state & ~writer_bit_) != 0) throw_exception("Unlocked called by thread that does not own lock!", unlock_where);
    if (state == 0) throw_exception("Unlock called with no current locks!", unlock_where);
    if (state_.compare_exchange_weak(state, 0, std::memory_order_release, std::memory_order_relaxed)) return;
  }
}

}  // namespace Common
}  // namespace Kaldo_pelltide
