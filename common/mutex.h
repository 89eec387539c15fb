// Common::Mutex: the plain mutex of the engine's process-wide statics. It is
// usable from static initialisation on (constant-initialised) and needs no
// teardown, so a static Mutex may be locked by code running at load or exit.
#pragma once

#include <pthread.h>

#include "common/thread_annotations.h"

namespace Kaldo_pelltide {
namespace Common {

// Non-recursive; meets the standard Lockable requirements (std::lock_guard,
// std::unique_lock). lock and unlock throw std::system_error when the system fails.
// Members guarded by one say so with PELLTIDE_GUARDED_BY; take it with
// Mutex_lock, which the thread-safety analysis understands.
class PELLTIDE_CAPABILITY("mutex") Mutex {
 public:
  constexpr Mutex() noexcept = default;
  ~Mutex() {}  // deliberately empty: a static may still be used during exit
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void lock() PELLTIDE_ACQUIRE();
  bool try_lock() PELLTIDE_TRY_ACQUIRE(true);
  void unlock() PELLTIDE_RELEASE();

 private:
  pthread_mutex_t mutex_ = PTHREAD_MUTEX_INITIALIZER;
};

// Holds a Mutex from construction to destruction.
class PELLTIDE_SCOPED_CAPABILITY Mutex_lock {
 public:
  explicit Mutex_lock(Mutex& mutex) PELLTIDE_ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
  ~Mutex_lock() PELLTIDE_RELEASE() { mutex_.unlock(); }
  Mutex_lock(const Mutex_lock&) = delete;
  Mutex_lock& operator=(const Mutex_lock&) = delete;

 private:
  Mutex& mutex_;
};

}  // namespace Common
}  // namespace Kaldo_pelltide
