/*
 * Measures wall-clock time between calls of test(), which alone changes start_ and running_ after
 * construction.
 */
#include "map_renderer/settings/duration_tester.h"

#include <sys/time.h>

namespace Kaldo_pelltide {
namespace Map_renderer {

Duration_tester::Duration_tester() : start_(now_()) {}

double Duration_tester::now_() const {
  timeval time{};
  gettimeofday(&time, nullptr);
  return double(time.tv_usec) * seconds_per_microsecond_ + double(time.tv_sec);
}

bool Duration_tester::test(bool condition) {
  if (!condition) {
    running_ = false;
    return false;
  }
  if (duration_ <= 0) return false;
  const double now = now_();
  if (!running_) {
    running_ = true;
    start_ = now;
    return false;
  }
  // With duration 2, true calls at 10.0, 11.5 and 12.1 answer false, false and true; the next wait
  // counts from 12.1.
  if (now - start_ >= duration_) {
    start_ = now;
    return true;
  }
  return false;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
