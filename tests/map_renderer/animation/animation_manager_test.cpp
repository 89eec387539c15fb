// Animations driven through their manager on a hand-moved clock: the delay and
// run phases, the steps' values, the four add modes, stopping and the queries.
#include "map_renderer/animation/animation_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "map_renderer/animation/animation.h"
#include "tests/map_renderer/map_renderer_test_clock.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

// Records every start, step (with the value) and end as one line.
class Recorder : public Animation::Animation_callback {
 public:
  void animation_will_start(Animation* a) override { events.push_back("start " + name_(a)); }
  void animation_step(Animation* a) override {
    std::string line = "step " + name_(a);
    if (auto* basic = dynamic_cast<Basic_animation*>(a)) line += " " + number_(basic->m_value);
    events.push_back(line);
  }
  void animation_did_end(Animation* a) override { events.push_back("end " + name_(a)); }

  // The events since the last call.
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(events);
    return out;
  }

  std::vector<std::string> events;

 private:
  static std::string name_(const Animation* a) { return std::to_string(a->m_type); }
  static std::string number_(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
  }
};

using Events = std::vector<std::string>;

class Animation_manager_test : public ::testing::Test {
 protected:
  // A scalar animation from 0 to 100 of the given type, linear, one second.
  std::shared_ptr<Basic_animation> make(int type, Animation::Add_mode mode = Animation::queue, float duration = 1) {
    auto a = std::make_shared<Basic_animation>();
    a->m_type = type;
    a->m_from = 0;
    a->m_to = 100;
    a->set_duration(duration).set_curve(Animation::linear).set_add_mode(mode);
    a->m_callback = recorder;
    return a;
  }

  Testing::Manual_clock clock;
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
  Animation_manager manager;
};

TEST_F(Animation_manager_test, runs_through_start_steps_and_end) {
  auto a = make(1);
  manager.add_animation(a);
  EXPECT_TRUE(manager.has_animations_of_type(1));
  EXPECT_FALSE(manager.animating());

  manager.pulse();  // starts and takes its first step at elapsed 0
  EXPECT_EQ(recorder->take(), (Events{"start 1", "step 1 0"}));
  EXPECT_EQ(a->m_last_value, 0);  // m_from after the first step
  EXPECT_TRUE(manager.animating());

  clock.advance(0.25);
  manager.pulse();
  EXPECT_EQ(recorder->take(), (Events{"step 1 25"}));
  EXPECT_EQ(a->m_last_value, 0);  // the previous value
  clock.advance(0.5);
  manager.pulse();
  EXPECT_EQ(a->m_last_value, 25);
  EXPECT_EQ(a->m_value, 75);

  clock.advance(0.25);  // exactly the duration: not yet past it
  manager.pulse();
  EXPECT_EQ(recorder->take(), (Events{"step 1 75", "step 1 100"}));
  clock.advance(0.01);
  manager.pulse();
  EXPECT_EQ(recorder->take(), (Events{"step 1 100", "end 1"}));
  EXPECT_FALSE(manager.has_animations_of_type(1));
  EXPECT_FALSE(manager.animating());
  manager.pulse();
  EXPECT_TRUE(recorder->take().empty());
}

TEST_F(Animation_manager_test, the_last_step_sets_the_end_whatever_the_curve) {
  for (int curve = -1; curve <= 22; ++curve) {
    SCOPED_TRACE(curve);
    auto a = make(1);
    a->m_from = 3;
    a->m_to = 7.125;
    a->set_curve(static_cast<Animation::Curve>(curve));
    auto p = std::make_shared<Point_animation>();
    p->m_type = 2;
    p->m_from = Geometry::Point_2D(1, 2);
    p->m_to = Geometry::Point_2D(-5.5, 9.25);
    p->set_curve(static_cast<Animation::Curve>(curve)).set_duration(1);
    manager.add_animation(a);
    manager.add_animation(p);
    manager.pulse();
    clock.advance(0.5);
    manager.pulse();
    if (curve < 0 || curve > 21) {
      EXPECT_TRUE(std::isnan(a->m_value));
    }
    clock.advance(0.6);
    manager.pulse();
    EXPECT_EQ(a->m_value, 7.125);
    EXPECT_EQ(p->m_value.x, -5.5);
    EXPECT_EQ(p->m_value.y, 9.25);
    EXPECT_FALSE(manager.has_animations_of_type(1));
    EXPECT_FALSE(manager.has_animations_of_type(2));
    recorder->take();
  }
}

TEST_F(Animation_manager_test, point_animation_eases_both_coordinates) {
  auto p = std::make_shared<Point_animation>();
  p->m_from = Geometry::Point_2D(0, 10);
  p->m_to = Geometry::Point_2D(100, -10);
  p->set_curve(Animation::linear).set_duration(2);
  manager.add_animation(p);
  manager.pulse();
  EXPECT_EQ(p->m_last_value.x, 0);
  EXPECT_EQ(p->m_last_value.y, 10);
  clock.advance(0.5);
  manager.pulse();
  EXPECT_EQ(p->m_value.x, 25);
  EXPECT_EQ(p->m_value.y, 5);
  EXPECT_EQ(p->m_last_value.x, 0);
}

TEST_F(Animation_manager_test, no_duration_starts_steps_and_ends_in_one_pulse) {
  auto a = make(1, Animation::queue, 0);
  manager.add_animation(a);
  // At elapsed 0 the value is already the end (never 0/0), but it has not ended.
  manager.pulse();
  EXPECT_EQ(recorder->take(), (Events{"start 1", "step 1 100"}));
  clock.advance(0.001);
  manager.pulse();
  EXPECT_EQ(recorder->take(), (Events{"step 1 100", "end 1"}));

  // With time already gone by in the pulse that starts it, all three come at once.
  auto b = make(1, Animation::queue, 0);
  b->m_delay = 0.5f;
  manager.add_animation(b);
  manager.pulse();  // starts the delay clock
  clock.advance(0.5);
  manager.pulse();
  EXPECT_EQ(recorder->take(), (Events{"start 1", "step 1 100"}));
}

TEST_F(Animation_manager_test, a_delay_runs_on_its_own_clock_before_the_run_phase) {
  auto a = make(1);
  a->set_delay(0.5f);
  manager.add_animation(a);
  clock.advance(3);  // time before the first pulse does not count
  manager.pulse();
  EXPECT_TRUE(recorder->take().empty());
  EXPECT_FALSE(manager.animating());
  EXPECT_TRUE(manager.has_animations_of_type(1));
  clock.advance(0.4);
  manager.pulse();
  EXPECT_TRUE(recorder->take().empty());
  clock.advance(0.1);
  manager.pulse();  // 0.5 s on the delay clock: the run clock starts now, at 0
  EXPECT_EQ(recorder->take(), (Events{"start 1", "step 1 0"}));
  clock.advance(0.5);
  manager.pulse();
  EXPECT_EQ(recorder->take(), (Events{"step 1 50"}));
}

TEST_F(Animation_manager_test, types_are_pulsed_in_ascending_order) {
  manager.add_animation(make(1040));
  manager.add_animation(make(1000));
  manager.pulse();
  EXPECT_EQ(recorder->take(), (Events{"start 1000", "step 1000 0", "start 1040", "step 1040 0"}));
}

TEST_F(Animation_manager_test, queue_mode_runs_after_the_running_one) {
  manager.add_animation(make(1));
  manager.pulse();
  auto second = make(1);
  second->m_to = 200;
  manager.add_animation(second);
  clock.advance(1.5);
  manager.pulse();
  EXPECT_EQ(recorder->take(), (Events{"start 1", "step 1 0", "step 1 100", "end 1"}));
  manager.pulse();  // the pulse after the first ended
  EXPECT_EQ(recorder->take(), (Events{"start 1", "step 1 0"}));
}

TEST_F(Animation_manager_test, replace_mode_ends_the_running_one_and_drops_its_queue) {
  auto running = make(1);
  manager.add_animation(running);
  manager.add_animation(make(1));  // waiting: dropped without a word
  manager.add_animation(make(2));  // another type: untouched
  manager.pulse();
  recorder->take();
  manager.add_animation(make(1, Animation::replace));
  EXPECT_EQ(recorder->take(), (Events{"end 1"}));
  EXPECT_TRUE(running->m_finished);
  clock.advance(0.1);
  manager.pulse();
  EXPECT_EQ(recorder->take(), (Events{"start 1", "step 1 0", "step 2 10"}));

  // A running one that has not started (still in its delay) ends silently.
  auto delayed = make(3);
  delayed->set_delay(1);
  manager.add_animation(delayed);
  manager.pulse();
  manager.add_animation(make(3, Animation::replace));
  EXPECT_EQ(recorder->take(), (Events{"step 1 0", "step 2 10"}));
}

TEST_F(Animation_manager_test, supersede_mode_ends_the_running_one_at_the_next_pulse) {
  auto running = make(1);
  manager.add_animation(running);
  manager.pulse();
  recorder->take();
  auto next = make(1, Animation::supersede);
  manager.add_animation(next);
  EXPECT_TRUE(recorder->take().empty());  // nothing happens before the pulse
  clock.advance(0.25);
  manager.pulse();  // the running one takes one more step, then ends
  EXPECT_EQ(recorder->take(), (Events{"step 1 25", "end 1"}));
  EXPECT_EQ(next->m_previous, running);
  clock.advance(0.25);
  manager.pulse();
  EXPECT_EQ(recorder->take(), (Events{"start 1", "step 1 0"}));

  // Behind a finished one nothing special happens: it runs after it.
  auto last = make(2, Animation::queue, 0.1f);
  manager.add_animation(last);
  manager.pulse();
  clock.advance(0.2);
  auto after = make(2, Animation::supersede);
  manager.add_animation(after);
  manager.pulse();  // last ends on its own
  EXPECT_EQ(after->m_previous, nullptr);
  manager.pulse();
  EXPECT_EQ(recorder->take(), (Events{"step 1 0", "start 2", "step 2 0", "step 1 20", "step 2 100", "end 2",
                                      "step 1 20", "start 2", "step 2 0"}));
}

TEST_F(Animation_manager_test, supersede_keeps_only_the_latest_predecessor) {
  // A pinch: each anchored zoom supersedes the one before; none keeps the chain.
  std::vector<std::shared_ptr<Basic_animation>> pinch;
  for (int i = 0; i < 4; ++i) {
    pinch.push_back(make(1, Animation::supersede));
    manager.add_animation(pinch.back());
    manager.pulse();
    manager.pulse();
  }
  EXPECT_EQ(pinch[3]->m_previous, pinch[2]);
  EXPECT_EQ(pinch[2]->m_previous, nullptr);
}

TEST_F(Animation_manager_test, replace_queued_mode_drops_the_waiting_ones) {
  auto running = make(1);
  auto waiting_a = make(1);
  auto waiting_b = make(1);
  manager.add_animation(running);
  manager.pulse();
  manager.add_animation(waiting_a);
  manager.add_animation(waiting_b);
  recorder->take();
  auto newest = make(1, Animation::replace_queued);
  newest->m_to = 7;
  manager.add_animation(newest);
  EXPECT_TRUE(recorder->take().empty());
  clock.advance(1.5);
  manager.pulse();  // the running one is kept and ends
  manager.pulse();  // then the newest follows directly
  clock.advance(2);
  manager.pulse();
  EXPECT_EQ(recorder->take(), (Events{"step 1 100", "end 1", "start 1", "step 1 0", "step 1 7", "end 1"}));
  EXPECT_FALSE(waiting_a->m_started);
  EXPECT_FALSE(waiting_b->m_started);
  EXPECT_FALSE(manager.has_animations_of_type(1));
}

TEST_F(Animation_manager_test, stopping_reports_only_started_animations) {
  auto delayed = make(1);
  delayed->set_delay(0.5f);
  manager.add_animation(delayed);
  manager.add_animation(make(1));
  manager.pulse();  // delay clock only
  manager.stop_animations_of_type(1);
  EXPECT_TRUE(recorder->take().empty());
  EXPECT_TRUE(delayed->m_finished);
  EXPECT_FALSE(manager.has_animations_of_type(1));
  manager.stop_animations_of_type(5);  // no queue: stays without one
  EXPECT_FALSE(manager.has_animations_of_type(5));

  manager.add_animation(make(2));
  manager.add_animation(make(3));
  manager.add_animation(make(3));
  manager.pulse();
  recorder->take();
  manager.stop_all_animations();
  EXPECT_EQ(recorder->take(), (Events{"end 2", "end 3"}));
  EXPECT_FALSE(manager.animating());
  EXPECT_FALSE(manager.has_animations_of_type(2));
  EXPECT_FALSE(manager.has_animations_of_type(3));
}

TEST_F(Animation_manager_test, a_throwing_callback_leaves_the_manager_usable) {
  struct Thrower : Animation::Animation_callback {
    void animation_will_start(Animation*) override { throw std::runtime_error("start"); }
    void animation_step(Animation*) override {}
    void animation_did_end(Animation*) override {}
  };
  auto a = make(1);
  a->m_callback = std::make_shared<Thrower>();
  manager.add_animation(a);
  EXPECT_THROW(manager.pulse(), std::runtime_error);
  EXPECT_TRUE(manager.has_animations_of_type(1));  // the mutex was released
  manager.stop_all_animations();
}

TEST_F(Animation_manager_test, queued_animations_keep_their_callback_alive) {
  std::weak_ptr<Recorder> weak = recorder;
  manager.add_animation(make(1));
  recorder.reset();
  EXPECT_FALSE(weak.expired());
  manager.stop_all_animations();
  EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
