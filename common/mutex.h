// Common::Mutex: the engine's plain mutex, annotated for clang's
// thread-safety analysis, with its scoped holders. It is usable from static
// initialisation on (constant-initialised) and needs no teardown, so a static
// Mutex may be locked by code running at load or exit. A condition waits on
// one through std::condition_variable_any and a Mutex_unique_lock.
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

  // Inline, as std::mutex's are: a lock is taken on hot paths.
  void lock() PELLTIDE_ACQUIRE() {
    if (const int error = pthread_mutex_lock(&mutex_)) fail_(error, "Mutex::lock");
  }
  bool try_lock() PELLTIDE_TRY_ACQUIRE(true);
  void unlock() PELLTIDE_RELEASE() {
    if (const int error = pthread_mutex_unlock(&mutex_)) fail_(error, "Mutex::unlock");
  }

 private:
  [[noreturn]] static void fail_(int error, const char* where);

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

// Holds a Mutex from construction to destruction like Mutex_lock, and may
// let it go and take it again in between (unlock, lock), as a wait on a
// std::condition_variable_any does. Requires: unlock only while held, lock
// only while not.
class PELLTIDE_SCOPED_CAPABILITY Mutex_unique_lock {
 public:
  explicit Mutex_unique_lock(Mutex& mutex) PELLTIDE_ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
  ~Mutex_unique_lock() PELLTIDE_RELEASE() {
    if (held_) mutex_.unlock();
  }
  Mutex_unique_lock(const Mutex_unique_lock&) = delete;
  Mutex_unique_lock& operator=(const Mutex_unique_lock&) = delete;

  void lock() PELLTIDE_ACQUIRE() {
    mutex_.lock();
    held_ = true;
  }
  void unlock() PELLTIDE_RELEASE() {
    held_ = false;
    mutex_.unlock();
  }

 private:
  Mutex& mutex_;
  bool held_ = true;
};

}  // namespace Common
}  // namespace Kaldo_pelltide
