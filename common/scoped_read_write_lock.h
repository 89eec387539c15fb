// Common::Read_lock_guard and Common::Write_lock_guard: hold a
// Read_write_lock for reading or writing for a scope, also when the scope is
// left by an exception. One thread: the guard's.
#pragma once

#include "common/read_write_lock.h"

namespace Kaldo_pelltide {
namespace Common {

// Holds a Read_write_lock for writing (Write_lock_guard) or reading
// (Read_lock_guard) for its scope, also when the scope is left by an exception.
template <bool write>
class Scoped_read_write_lock {
 public:
  explicit Scoped_read_write_lock(Read_write_lock& lock) : lock_(lock) {
    if (write) {
      lock_.lock_write();
    } else {
      lock_.lock_read();
    }
  }
  ~Scoped_read_write_lock() noexcept(false) { lock_.unlock(); }
  Scoped_read_write_lock(const Scoped_read_write_lock&) = delete;
  Scoped_read_write_lock& operator=(const Scoped_read_write_lock&) = delete;

 private:
  Read_write_lock& lock_;
};
using Write_lock_guard = Scoped_read_write_lock<true>;
using Read_lock_guard = Scoped_read_write_lock<false>;

}  // namespace Common
}  // namespace Kaldo_pelltide
