// Common::Mutex: the plain mutex of the engine's process-wide statics. It is
// usable from static initialisation on (constant-initialised) and needs no
// teardown, so a static Mutex may be locked by code running at load or exit.
#pragma once

#include <pthread.h>

namespace Kaldo_pelltide {
namespace Common {

// Non-recursive; meets the standard Lockable requirements (std::lock_guard,
// std::unique_lock). lock and unlock throw std::system_error when the system fails.
class Mutex {
 public:
  constexpr Mutex() noexcept = default;
  ~Mutex() {}  // deliberately empty: a static may still be used during exit
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void lock();
  bool try_lock();
  void unlock();

 private:
  pthread_mutex_t mutex_ = PTHREAD_MUTEX_INITIALIZER;
};

}  // namespace Common
}  // namespace Kaldo_pelltide
