/*
 * Measures elapsed seconds as the difference of two readings of one process-wide clock, whose
 * function pointer is swapped atomically.
 */
#include "map_renderer/animation/timer.h"

#include <sys/time.h>

#include <atomic>

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

double time_of_day() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 0.000001;
}

std::atomic<Timer::Clock> clock_in_use{&time_of_day};

}  // namespace

Timer::Timer() : m_start(now()) {}

void Timer::reset() { m_start = now(); }

// Both readings should come from one clock: a set_clock between them, or a system clock set back,
// can make this negative.
double Timer::elapsed() const { return now() - m_start; }

double Timer::now() { return clock_in_use.load(std::memory_order_acquire)(); }

Timer::Clock Timer::set_clock(Clock clock) {
  return clock_in_use.exchange(clock != nullptr ? clock : &time_of_day, std::memory_order_acq_rel);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
