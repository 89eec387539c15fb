// Map::Pulse_thread: the map's "Pulse" thread, which prepares one frame per
// period (Map::on_pulse_) until its stop flag is set, then reports idle and
// waits to be run again. Made idle by the map; run, stopped and joined from
// the map's GL and host threads.
#pragma once

#include <atomic>

#include "common/thread.h"
#include "map_renderer/core/map.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Map::Pulse_thread : public Common::Thread {
 public:
  static constexpr int default_period_milliseconds = 16;

  // Idle until run; map is not owned (the map owns the thread).
  Pulse_thread(Map* map, int period_milliseconds);
  // Sets stop, then joins the thread.
  ~Pulse_thread() override;

  // The wait before the next pulse, in milliseconds: the period less the
  // whole milliseconds the last pulse took (truncated), never below 0.
  static int next_wait_milliseconds(int period_milliseconds, double elapsed_milliseconds);

  // Asks the loop to end after its current pulse (an atomic store with a full fence).
  void request_stop() { stop_.store(true, std::memory_order_seq_cst); }
  // Waits until the loop has ended (the thread reports idle).
  void wait_until_idle() { wait_idle_(); }
  // Runs the loop when the thread is idle; a running loop is left alone. A
  // stop request the loop never saw (made while it was idle) is dropped
  // first: it would end the new run after one sleep, and the map would never
  // pulse again.
  void run_if_idle() {
    stop_.store(false, std::memory_order_seq_cst);
    run_if_idle_();
  }
  int period() const { return period_; }

 protected:
  // The pulse loop.
  void execute_() override;

 private:
  Map* const map_;
  const int period_;
  std::atomic<bool> stop_{false};
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
