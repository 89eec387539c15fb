/*
 * Keeps one flag under a mutex and lets waiters sleep until it is true; sets are not counted, so
 * two before an auto-reset waiter passes release just one.
 */
#include "common/event.h"

namespace Kaldo_pelltide {
namespace Common {

Event::Event(bool auto_reset, bool signaled) : auto_reset_(auto_reset), signaled_(signaled) {}

void Event::set() {
  std::lock_guard<std::mutex> guard(mutex_);
  signaled_ = true;
  if (auto_reset_)
    changed_.notify_one();
  else
    changed_.notify_all();
}

void Event::reset() {
  std::lock_guard<std::mutex> guard(mutex_);
  if (!auto_reset_) signaled_ = false;
}

void Event::wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  // The flag is tested before sleeping and after each wakeup, so an earlier set is not lost.
  changed_.wait(lock, [this] { return signaled_; });
  if (auto_reset_) signaled_ = false;
}

bool Event::is_set() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return signaled_;
}

}  // namespace Common
}  // namespace Kaldo_pelltide
