#include "map_renderer/core/pulse_thread.h"

#include <sys/time.h>
#include <unistd.h>

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

double now_seconds_() {
  timeval time{};
  gettimeofday(&time, nullptr);
  return double(time.tv_sec) + double(time.tv_usec) * 1e-6;
}

}  // namespace

Map::Pulse_thread::Pulse_thread(Map* map, int period_milliseconds)
    : Common::Thread("Pulse"), map_(map), period_(period_milliseconds) {}

Map::Pulse_thread::~Pulse_thread() {
  request_stop();
  join_();
}

int Map::Pulse_thread::next_wait_milliseconds(int period_milliseconds, double elapsed_milliseconds) {
  // A clock stepped backwards counts as an instant pulse.
  const unsigned elapsed_ms = elapsed_milliseconds > 0 ? static_cast<unsigned>(elapsed_milliseconds) : 0u;
  return elapsed_ms < static_cast<unsigned>(period_milliseconds) ? period_milliseconds - static_cast<int>(elapsed_ms)
                                                                 : 0;
}

void Map::Pulse_thread::execute_() {
  int wait = period_;
  for (;;) {
    if (wait > 0) usleep(static_cast<useconds_t>(wait) * 1000);
    if (stop_.exchange(false)) break;
    const double start = now_seconds_();
    map_->on_pulse_();
    wait = next_wait_milliseconds(period_, (now_seconds_() - start) * 1000);
  }
  signal_idle_();
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
