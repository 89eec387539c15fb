// Magnifier across threads: setters on several threads while the drawing
// thread draws (a hidden lens: no GL work) and another reads the shown and
// changed flags without a lock. Run under ThreadSanitizer by the threads
// suite; no GL context is needed.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "hal/renderers/magnifier.h"

namespace Kaldo_pelltide {
namespace HAL {
namespace {

TEST(Magnifier_threads, setters_draws_and_flag_readers_run_at_once) {
  auto magnifier = Magnifier::create();
  std::atomic<bool> done{false};
  std::vector<std::thread> threads;
  threads.emplace_back([&] {
    while (!done.load()) magnifier->draw(nullptr, 64, 64);
  });
  threads.emplace_back([&] {
    int seen = 0;
    while (!done.load()) seen += magnifier->changed() + magnifier->is_visible() + int(magnifier->vertices()[0]);
    EXPECT_GE(seen, 0);
  });
  std::vector<std::thread> setters;
  for (int t = 0; t < 3; ++t) {
    setters.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        const float value = float(i % 50);
        if (t == 0) magnifier->set_position(value, value + 1);
        if (t == 1) magnifier->set_offset_x(value), magnifier->set_offset_y(-value);
        if (t == 2) magnifier->set_factor(value + 1);
      }
    });
  }
  for (std::thread& setter : setters) setter.join();
  done.store(true);
  for (std::thread& thread : threads) thread.join();
  magnifier->set_position(-1, -1);
  EXPECT_TRUE(magnifier->changed());
  EXPECT_FALSE(magnifier->is_visible());
}

}  // namespace
}  // namespace HAL
}  // namespace Kaldo_pelltide
