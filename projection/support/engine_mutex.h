#pragma once
// The locks of the projection engine's process-wide state (the database
// list, the error and log settings, the data homes): constant-initialised,
// so usable from static initialisation to exit, never destroyed, and
// annotated for clang's thread-safety analysis. Locking never throws; a lock
// the system refuses (only possible for a corrupted mutex) ends the process.

#include <pthread.h>

#include "common/thread_annotations.h"

namespace Kaldo_pelltide {
namespace Projection {

class PELLTIDE_CAPABILITY("mutex") Engine_mutex {
 public:
  constexpr Engine_mutex() noexcept = default;
  ~Engine_mutex() {}  // deliberately empty: a static may still be used during exit
  Engine_mutex(const Engine_mutex&) = delete;
  Engine_mutex& operator=(const Engine_mutex&) = delete;

  void lock() noexcept PELLTIDE_ACQUIRE();
  void unlock() noexcept PELLTIDE_RELEASE();

 protected:
  struct Recursive_ {};
  // The initializer is a braced list, which only a member's own brace
  // initialisation takes.
  explicit constexpr Engine_mutex(Recursive_) noexcept : mutex_ PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP {}

 private:
  pthread_mutex_t mutex_ = PTHREAD_MUTEX_INITIALIZER;
};

// The same, entered again by the thread holding it (as many unlocks as
// locks): for state whose functions reach each other through back ends.
class PELLTIDE_CAPABILITY("mutex") Recursive_engine_mutex : public Engine_mutex {
 public:
  constexpr Recursive_engine_mutex() noexcept : Engine_mutex(Recursive_{}) {}
};

// Holds a mutex from construction to destruction.
class PELLTIDE_SCOPED_CAPABILITY Engine_lock {
 public:
  explicit Engine_lock(Engine_mutex& mutex) noexcept PELLTIDE_ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
  ~Engine_lock() PELLTIDE_RELEASE() { mutex_.unlock(); }
  Engine_lock(const Engine_lock&) = delete;
  Engine_lock& operator=(const Engine_lock&) = delete;

 private:
  Engine_mutex& mutex_;
};

}  // namespace Projection
}  // namespace Kaldo_pelltide
