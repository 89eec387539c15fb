#include "common/read_write_lock.h"

#include <sched.h>

#include "common/exception.h"

namespace Kaldo_pelltide {
namespace Common {
namespace {

constexpr const char* unlock_where = "void Kaldo_pelltide::Common::Read_write_lock::unlock()";

}  // namespace

Read_write_lock::Read_write_lock() = default;

Read_write_lock::~Read_write_lock() noexcept(false) {
  bool held;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    held = !readers_.empty() || writer_;
  }
  if (held)
    throw_exception("Lock is in-place during destruction!",
                    "Kaldo_pelltide::Common::Read_write_lock::~Read_write_lock()");
}

void Read_write_lock::lock_read() {
  const Thread_id self = Thread_id::current();
  for (;;) {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      if (!writer_ || readers_.count(self) != 0) {
        readers_.insert(self);
        return;
      }
    }
    sched_yield();
  }
}

void Read_write_lock::lock_write() {
  for (;;) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!writer_) {
      writer_ = true;
      while (!readers_.empty()) {
        lock.unlock();
        sched_yield();
        lock.lock();
      }
      return;
    }
    lock.unlock();
    sched_yield();
  }
}

void Read_write_lock::unlock() {
  std::lock_guard<std::mutex> guard(mutex_);
  if (!readers_.empty()) {
    const auto entry = readers_.find(Thread_id::current());
    if (entry == readers_.end()) throw_exception("Unlocked called by thread that does not own lock!", unlock_where);
    readers_.erase(entry);
    return;
  }
  if (!writer_) throw_exception("Unlock called with no current locks!", unlock_where);
  writer_ = false;
}

}  // namespace Common
}  // namespace Kaldo_pelltide
