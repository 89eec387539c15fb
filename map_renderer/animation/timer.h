// Map_renderer::Timer: the wall clock of animations and faders, in seconds with
// microsecond resolution. A plain value; each owner reads its own timer. The
// clock it reads is process-wide and may be replaced (set_clock) by a host or a
// test that drives time itself; any thread may read it.
#pragma once

namespace Kaldo_pelltide {
namespace Map_renderer {

class Timer {
 public:
  // A source of clock readings in seconds.
  using Clock = double (*)();

  // Reads the clock into m_start.
  Timer();

  // Reads the clock again: elapsed time starts from 0.
  void reset();
  // Seconds since construction or the last reset.
  double elapsed() const;

  // The current reading of the process-wide clock: by default the time of day
  // (seconds since the Unix epoch, microseconds times m_resolution).
  static double now();
  // Makes every timer read clock from now on (null: the time of day again);
  // returns the clock in use before.
  static Clock set_clock(Clock clock);

  // Seconds per tick of the sub-second part of the time of day.
  double m_resolution = 0.000001;
  // Clock reading at the last reset.
  double m_start;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
