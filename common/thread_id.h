// Common::Thread_id: the identity of a system thread (its pthread_self handle),
// a plain copyable value usable as a key of ordered and hashed containers.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>

namespace Kaldo_pelltide {
namespace Common {

class Thread_id {
 public:
  explicit Thread_id(pthread_t handle) noexcept : handle_(handle) {}

  // The calling thread.
  static Thread_id current() noexcept { return Thread_id(pthread_self()); }

  pthread_t handle() const noexcept { return handle_; }

  // The system's thread-equality test.
  friend bool operator==(const Thread_id& a, const Thread_id& b) noexcept {
    return pthread_equal(a.handle_, b.handle_) != 0;
  }
  friend bool operator!=(const Thread_id& a, const Thread_id& b) noexcept { return !(a == b); }
  // Orders by the bytes of the handle, consistent with hash().
  friend bool operator<(const Thread_id& a, const Thread_id& b) noexcept;

  // The standard hash of the handle's bytes.
  std::size_t hash() const noexcept;

 private:
  pthread_t handle_;
};

}  // namespace Common
}  // namespace Kaldo_pelltide

template <>
struct std::hash<Kaldo_pelltide::Common::Thread_id> {
  std::size_t operator()(const Kaldo_pelltide::Common::Thread_id& id) const noexcept { return id.hash(); }
};
