// Common::Read_write_lock: a lock for state that many threads read and few write.
// Read locks nest per thread, a claimed write lock holds back new readers, and
// waiting is by yielding, which suits the short sections it guards.
// Any thread may call any operation.
#pragma once

#include <atomic>
#include <cstdint>

namespace Kaldo_pelltide {
namespace Common {

// Limits callers respect: a thread that holds the write lock takes no further
// lock on the same object, and a thread that holds a read lock never asks for
// the write lock (there is no upgrade or downgrade); such calls never return.
// The write lock records no owner: lock_write and unlock are paired on one thread.
class Read_write_lock {
 public:
  Read_write_lock();
  // Throws std::shared_ptr<Exception> "Lock is in-place during destruction!"
  // when the lock is still held.
  ~Read_write_lock() noexcept(false);
  Read_write_lock(const Read_write_lock&) = delete;
  Read_write_lock& operator=(const Read_write_lock&) = delete;

  // Shared lock. Waits while a writer has claimed the lock, unless the calling
  // thread already reads (so it can always reach the unlocks it owes).
  void lock_read();
  // Exclusive lock. Claims the lock at once against new readers, then waits for
  // the current readers to leave. Does not nest.
  void lock_write();
  // Releases one read lock of the calling thread, else the write lock.
  // Throws std::shared_ptr<Exception> "Unlocked called by thread that does not
  // own lock!" when others read but the caller does not, and "Unlock called with
  // no current locks!" when nothing is held; the state is then unchanged.
  void unlock();

 private:
  static constexpr std::uint64_t writer_bit_ = std::uint64_t(1) << 63;

  // The number of read locks held (all threads, nested ones counted each
  // time) in the low bits, and writer_bit_ from the moment a writer claims the
  // lock (even while it still waits for readers to leave) until it unlocks.
  // Invariant: once lock_write has returned, the count is 0 until unlock.
  // Which thread holds how many read locks is kept by each thread itself,
  // under serial_, so that a read lock and its unlock touch only this word.
  std::atomic<std::uint64_t> state_{0};
  // Set once in the constructor: unique in the process and never reused, so
  // a thread's count under a destroyed lock cannot be taken for another's.
  const std::uint64_t serial_;
};

}  // namespace Common
}  // namespace Kaldo_pelltide
