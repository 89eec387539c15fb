#include "common/read_write_lock.h"

#include <sched.h>

#include <mutex>
#include <system_error>

#include "common/exception.h"

namespace Kaldo_pelltide {
namespace Common {
namespace {

constexpr const char* unlock_where = "void Kaldo_pelltide::Common::Read_write_lock::unlock()";

}  // namespace

Read_write_lock::Mutex_::Mutex_() {
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
#ifdef __GLIBC__
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_ADAPTIVE_NP);  // elsewhere a normal mutex
#endif
  const int error = pthread_mutex_init(&mutex_, &attributes);
  pthread_mutexattr_destroy(&attributes);
  if (error != 0) throw std::system_error(error, std::generic_category());
}

Read_write_lock::Mutex_::~Mutex_() { pthread_mutex_destroy(&mutex_); }

void Read_write_lock::Mutex_::lock() {
  const int error = pthread_mutex_lock(&mutex_);
  if (error != 0) throw std::system_error(error, std::generic_category());
}

void Read_write_lock::Mutex_::unlock() noexcept { pthread_mutex_unlock(&mutex_); }

Read_write_lock::Read_write_lock() = default;

Read_write_lock::~Read_write_lock() noexcept(false) {
  bool held;
  {
    std::lock_guard<Mutex_> guard(mutex_);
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
      std::lock_guard<Mutex_> guard(mutex_);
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
    std::unique_lock<Mutex_> lock(mutex_);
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
  std::lock_guard<Mutex_> guard(mutex_);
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
