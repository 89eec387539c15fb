// Common::Mutex: the engine's plain mutex, a std::mutex annotated for
// clang's thread-safety analysis, with its scoped holders. It is usable from
// static initialisation on (constant-initialised) and needs no teardown, so a
// static Mutex may be locked by code running at load or exit. A condition
// waits on one through std::condition_variable_any and a Mutex_unique_lock.
#pragma once

#include <mutex>
#include <type_traits>

#include "common/thread_annotations.h"

namespace Kaldo_pelltide {
namespace Common {

// Non-recursive; a std::mutex, so std::lock_guard<std::mutex> and
// std::unique_lock<std::mutex> take it too, unchecked. lock and unlock throw
// std::system_error when the system fails. Members guarded by one say so
// with PELLTIDE_GUARDED_BY; take it with Mutex_lock or Mutex_unique_lock,
// which the thread-safety analysis understands.
class PELLTIDE_CAPABILITY("mutex") Mutex : public std::mutex {
 public:
  constexpr Mutex() noexcept = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void lock() PELLTIDE_ACQUIRE() { std::mutex::lock(); }
  bool try_lock() PELLTIDE_TRY_ACQUIRE(true) { return std::mutex::try_lock(); }
  void unlock() PELLTIDE_RELEASE() { std::mutex::unlock(); }
};
// What makes a static one usable at exit: nothing runs to destroy it.
static_assert(std::is_trivially_destructible<Mutex>::value, "a static Mutex must need no teardown");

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
