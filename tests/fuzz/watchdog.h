// What the fuzz targets that run operators share: a hang is a finding. A
// guard marks the time one input starts; a watcher thread aborts the
// process (libFuzzer then keeps the input as a crash) when an input runs
// past the limit. Header-only; one watcher per process, started by the first
// guard.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace Kaldo_pelltide {
namespace Fuzz {

class Watchdog_guard {
 public:
  explicit Watchdog_guard(int seconds) {
    static const bool started = start_watcher_(seconds);
    (void)started;
    start_ms_().store(now_ms_());
  }
  ~Watchdog_guard() { start_ms_().store(0); }
  Watchdog_guard(const Watchdog_guard&) = delete;
  Watchdog_guard& operator=(const Watchdog_guard&) = delete;

 private:
  static long long now_ms_() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  // 0 while no input runs.
  static std::atomic<long long>& start_ms_() {
    static std::atomic<long long> start{0};
    return start;
  }
  static bool start_watcher_(int seconds) {
    std::thread([seconds] {
      for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const long long start = start_ms_().load();
        if (start != 0 && now_ms_() - start > seconds * 1000LL) {
          std::fprintf(stderr, "fuzz input ran past %d s: a hang\n", seconds);
          std::abort();
        }
      }
    }).detach();
    return true;
  }
};

}  // namespace Fuzz
}  // namespace Kaldo_pelltide
