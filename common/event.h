// Common::Event: a signal that threads wait on, either auto-reset (each set
// lets one waiter through) or manual (set until reset, releasing every waiter).
// All operations may be called from any thread.
#pragma once

#include <condition_variable>
#include <mutex>

namespace Kaldo_pelltide {
namespace Common {

class Event {
 public:
  explicit Event(bool auto_reset, bool signaled = false);
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // Signals: an auto-reset event wakes one waiter, a manual one all of them.
  void set();
  // Clears a manual event; does nothing to an auto-reset one.
  void reset();
  // Waits until signaled; an auto-reset event is cleared by the waiter that passes.
  void wait();
  bool is_set() const;

 private:
  const bool auto_reset_;
  // Innermost lock of the thread classes: never held while taking another.
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool signaled_;  // guarded by mutex_
};

}  // namespace Common
}  // namespace Kaldo_pelltide
