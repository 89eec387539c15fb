// Manual_clock: a clock the test moves by hand, installed as the process-wide
// animation clock for the lifetime of a Manual_clock (never nested).
// Animations, faders and timers then see exactly the elapsed times a test sets.
// Any thread may read it while the test moves it.
#pragma once

#include <atomic>

#include "map_renderer/animation/timer.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace Testing {

class Manual_clock {
 public:
  Manual_clock() : previous_(Timer::set_clock(&read_)) { now_() = 1000.0; }
  ~Manual_clock() { Timer::set_clock(previous_); }
  Manual_clock(const Manual_clock&) = delete;
  Manual_clock& operator=(const Manual_clock&) = delete;

  void advance(double seconds) { now_().store(now_().load() + seconds); }

 private:
  static std::atomic<double>& now_() {
    static std::atomic<double> now{1000.0};
    return now;
  }
  static double read_() { return now_(); }

  Timer::Clock previous_;
};

}  // namespace Testing
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
