// Common::Read_write_lock: a lock for state that many threads read and few write.
// Read locks nest per thread, a claimed write lock holds back new readers, and
// waiting is by yielding, which suits the short sections it guards.
// Any thread may call any operation.
#pragma once

#include <pthread.h>

#include <unordered_set>

#include "common/thread_id.h"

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
  // A plain mutex that spins a little before it sleeps: it is held for a few
  // instructions at a time, never while yielding, so a waiter rarely needs to
  // sleep and be woken.
  class Mutex_ {
   public:
    Mutex_();
    ~Mutex_();
    Mutex_(const Mutex_&) = delete;
    Mutex_& operator=(const Mutex_&) = delete;
    void lock();
    void unlock() noexcept;

   private:
    pthread_mutex_t mutex_;
  };

  Mutex_ mutex_;
  // Guarded by mutex_: one entry per read lock held, and whether a writer has
  // claimed the lock (even while it still waits for readers to leave).
  std::unordered_multiset<Thread_id> readers_;
  bool writer_ = false;
};

}  // namespace Common
}  // namespace Kaldo_pelltide
