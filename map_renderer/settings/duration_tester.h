// Duration_tester: answers true at most once per duration while a condition
// holds without a break; layers use it to throttle requests while the view
// moves. Owned by one layer, used on one thread (its prepare on the Pulse thread).
#pragma once

namespace Kaldo_pelltide {
namespace Map_renderer {

class Duration_tester {
 public:
  // Disabled (duration 0) until set_duration.
  Duration_tester();

  // Seconds; 0 or less disables the tester.
  void set_duration(double seconds) { duration_ = seconds; }
  double duration() const { return duration_; }

  // False while condition is false (and restarts the wait); the first true
  // call arms the tester; later true calls answer true once the duration has
  // passed since the arming or the previous true answer.
  bool test(bool condition);

  // The wall clock in seconds (gettimeofday), microsecond resolution.
  double now_() const;

 private:
  double seconds_per_microsecond_ = 1e-6;
  double start_;
  double duration_ = 0;
  bool running_ = false;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
