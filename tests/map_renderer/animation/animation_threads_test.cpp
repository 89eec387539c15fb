// The animation manager and the fader across threads on the real clock: a
// pulsing thread against threads that add, stop and ask. Every animation that
// starts ends exactly once, and nothing is left queued after a final stop.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "map_renderer/animation/animation.h"
#include "map_renderer/animation/animation_manager.h"
#include "map_renderer/animation/fader.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

// Counted under the manager's mutex (callbacks run with it held), read after the joins.
class Counter : public Animation::Animation_callback {
 public:
  void animation_will_start(Animation*) override { ++starts; }
  void animation_step(Animation*) override { ++steps; }
  void animation_did_end(Animation*) override { ++ends; }
  int starts = 0, steps = 0, ends = 0;
};

TEST(Animation_manager_threads, every_started_animation_ends_once) {
  Animation_manager manager;
  auto counter = std::make_shared<Counter>();
  std::atomic<bool> done{false};
  std::thread pulsing([&] {
    while (!done.load()) manager.pulse();
  });
  std::vector<std::thread> posters;
  for (int t = 0; t < 3; ++t) {
    posters.emplace_back([&, t] {
      for (int i = 0; i < 300; ++i) {
        auto a = std::make_shared<Basic_animation>();
        a->m_type = 1000 + 10 * ((i + t) % 4);
        a->m_from = 0;
        a->m_to = 1;
        a->set_duration(i % 3 == 0 ? 0.0f : 0.001f).set_add_mode(static_cast<Animation::Add_mode>(i % 4));
        a->m_callback = counter;
        manager.add_animation(a);
        if (i % 17 == 0) manager.stop_animations_of_type(a->m_type);
        (void)manager.animating();
        (void)manager.has_animations_of_type(1000);
      }
    });
  }
  for (std::thread& p : posters) p.join();
  done.store(true);
  pulsing.join();
  manager.stop_all_animations();
  EXPECT_EQ(counter->starts, counter->ends);
  EXPECT_GE(counter->steps, counter->starts);
  EXPECT_FALSE(manager.animating());
  for (int type = 1000; type <= 1030; type += 10) EXPECT_FALSE(manager.has_animations_of_type(type));
}

TEST(Fader_threads, started_on_one_thread_and_stepped_on_another) {
  Fader fader;
  fader.reset(Fader::fade_in, 0, 0.001);
  std::atomic<bool> started{false};
  std::thread starter([&] {
    fader.start();
    started.store(true);
  });
  std::thread stepper([&] {
    while (!started.load()) std::this_thread::yield();
    for (int i = 0; i < 100000 && fader.alpha() < 1; ++i) fader.step();
  });
  starter.join();
  stepper.join();
  EXPECT_GE(fader.alpha(), 0.0f);
  EXPECT_LE(fader.alpha(), 1.0f);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
