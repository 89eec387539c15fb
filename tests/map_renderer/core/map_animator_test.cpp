// The map animator on a shown map and a hand-moved clock: each request's steps
// reach the view through the map's navigation, the short way of rotate_to,
// compounding pinches, clamps, the add modes of its families and the map's
// animating count.
#include "map_renderer/core/map_animator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "map_renderer/animation/animation_manager.h"
#include "map_renderer/view/display_properties.h"
#include "tests/map_renderer/core/map_test_support.h"
#include "tests/map_renderer/map_renderer_test_clock.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Point_2D;

class Map_animator_test : public ::testing::Test {
 protected:
  // Pulses every 1/64 s until the animator has nothing queued (at most 10 s).
  int run_out() {
    int pulses = 0;
    do {
      animator->pulse();
      clock.advance(1.0 / 64);
      ++pulses;
    } while (any_queued() && pulses < 640);
    return pulses;
  }

  bool any_queued() const {
    for (int type = Map_animator::zoom_type; type <= Map_animator::rotate_to_type; type += 10) {
      if (animator->m_animation_manager->has_animations_of_type(type)) return true;
    }
    return false;
  }

  Point_2D center() const {
    Point_2D c;
    map->query_map_anchor(c.x, c.y);
    return c;
  }

  Testing::Manual_clock clock;
  std::shared_ptr<Map> map = Testing::make_shown_map();  // 1.25 units per pixel, centre (500, 250)
  std::shared_ptr<Map_animator> animator = map->map_animator();
};

TEST_F(Map_animator_test, zoom_animates_the_resolution_to_its_target) {
  ASSERT_NE(animator, nullptr);
  map->set_units_per_pixel(10);
  animator->zoom(2);
  EXPECT_TRUE(animator->is_zooming());
  animator->pulse();  // starts: the map counts it as animating
  EXPECT_TRUE(map->animating());
  EXPECT_TRUE(animator->has_pending_animations());
  clock.advance(0.125);
  animator->pulse();
  // Half the time along ease_out_quad covers three quarters of the way.
  EXPECT_NEAR(map->units_per_pixel(), 10 - 0.75 * 5, 1e-4);
  run_out();
  EXPECT_NEAR(map->units_per_pixel(), 5, 1e-4);
  EXPECT_FALSE(map->animating());
  EXPECT_FALSE(animator->is_zooming());
}

TEST_F(Map_animator_test, anchored_zooms_compound_like_a_pinch) {
  map->set_units_per_pixel(8);
  const Point_2D under_before = [&] {
    Point_2D p;
    map->display_to_map(p.x, p.y, 100, 100);
    return p;
  }();
  animator->zoom(2, 100, 100);
  animator->pulse();
  clock.advance(0.05);
  animator->zoom(2, 100, 100);  // supersedes the first at the next pulse
  run_out();
  EXPECT_NEAR(map->units_per_pixel(), 2, 1e-4);
  Point_2D under_after;
  map->display_to_map(under_after.x, under_after.y, 100, 100);
  EXPECT_NEAR(under_after.x, under_before.x, 1e-3);
  EXPECT_NEAR(under_after.y, under_before.y, 1e-3);
  EXPECT_FALSE(map->animating());
}

TEST_F(Map_animator_test, zoom_targets_are_clamped_to_the_resolution_limits) {
  struct Case {
    double minimum, maximum, target, expected;
  };
  const Case cases[] = {{2, 0, 1, 2}, {0, 0, 1, 1}, {0, 3, 5, 3}};
  for (const Case& k : cases) {
    auto shown = Testing::make_shown_map();
    if (k.maximum > 0) shown->set_maximum_units_per_pixel(k.maximum);
    if (k.minimum > 0) shown->set_minimum_units_per_pixel(k.minimum);
    shown->map_animator()->zoom_to(k.target);
    for (int i = 0; i < 30; ++i) {
      shown->map_animator()->pulse();
      clock.advance(1.0 / 64);
    }
    EXPECT_DOUBLE_EQ(shown->units_per_pixel(), k.expected) << k.target;
  }
}

TEST_F(Map_animator_test, pan_steps_add_up_to_the_offset) {
  auto twin = Testing::make_shown_map();
  ASSERT_TRUE(twin->pan(100, -50));
  animator->pan(100, -50);
  EXPECT_TRUE(animator->is_panning());
  EXPECT_GT(run_out(), 10);  // 0.5 s of pulses
  const Point_2D c = center();
  Point_2D expected;
  twin->query_map_anchor(expected.x, expected.y);
  EXPECT_NEAR(c.x, expected.x, 1e-3);
  EXPECT_NEAR(c.y, expected.y, 1e-3);
  EXPECT_FALSE(animator->is_panning());
}

TEST_F(Map_animator_test, pan_to_replaces_a_running_pan_to_from_where_it_stands) {
  animator->pan_to(Point_2D(1500, 250));
  animator->pulse();
  clock.advance(0.25);
  animator->pulse();
  const double midway = center().x;
  EXPECT_GT(midway, 500);
  EXPECT_LT(midway, 1500);
  animator->pan_to(Point_2D(500, 1250));  // the first ends where it stands
  EXPECT_EQ(center().x, midway);
  run_out();
  EXPECT_NEAR(center().x, 500, 1e-9);
  EXPECT_NEAR(center().y, 1250, 1e-9);
}

TEST_F(Map_animator_test, rotations) {
  struct Case {
    const char* name;
    double start;
    void (*request)(Map_animator&);
    double target;  // m_to: the end value on the short way
    double folded;  // what the map stores at the end
  };
  const Case cases[] = {
      {"rotate_to 350 from 10 turns by -20", 10, [](Map_animator& a) { a.rotate_to(350); }, -10, -10},
      {"rotate_to -190 folds to 170 first", 0, [](Map_animator& a) { a.rotate_to(-190); }, 170, 170},
      {"rotate_to 170 from -170 goes through 180", -170, [](Map_animator& a) { a.rotate_to(170); }, 170, 170},
      {"rotate 90 from -45 starts at 315", -45, [](Map_animator& a) { a.rotate(90); }, 405, 45},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto shown = Testing::make_shown_map();
    shown->set_orientation(k.start);
    auto& a = *shown->map_animator();
    k.request(a);
    EXPECT_TRUE(a.is_rotating());
    a.pulse();
    // The first step is the start angle, in [0, 360).
    const double start = k.start < 0 ? k.start + 360 : k.start;
    EXPECT_NEAR(shown->rotation(), fold_angle_deg(start), 1e-9);
    clock.advance(0.125);
    a.pulse();
    // Half the time along ease_out_quad: three quarters of the way.
    const double turn = k.target - start;
    EXPECT_NEAR(std::fabs(fold_angle_deg(shown->rotation() - fold_angle_deg(start + 0.75 * turn))), 0, 1e-6);
    clock.advance(0.25);
    a.pulse();
    EXPECT_NEAR(shown->rotation(), k.folded, 1e-9);
    EXPECT_FALSE(a.is_rotating());
  }
}

TEST_F(Map_animator_test, anchored_rotation_keeps_its_point) {
  Point_2D before;
  map->display_to_map(before.x, before.y, 700, 50);
  animator->rotate(60, 700, 50);
  run_out();
  EXPECT_NEAR(map->rotation(), 60, 1e-9);
  Point_2D after;
  map->display_to_map(after.x, after.y, 700, 50);
  EXPECT_NEAR(after.x, before.x, 1e-6);
  EXPECT_NEAR(after.y, before.y, 1e-6);
}

TEST_F(Map_animator_test, zoom_to_with_a_centre_pans_and_zooms_in_the_same_pulses) {
  animator->zoom_to(0.5, Point_2D(2000, 1000));
  EXPECT_TRUE(animator->is_zooming());
  EXPECT_TRUE(animator->is_panning());
  const int pulses = run_out();
  EXPECT_LE(pulses, 18);  // both over the same 0.25 s
  EXPECT_DOUBLE_EQ(map->units_per_pixel(), 0.5);
  EXPECT_NEAR(center().x, 2000, 1e-9);
  EXPECT_NEAR(center().y, 1000, 1e-9);
}

TEST_F(Map_animator_test, zoom_to_scale_is_neither_zooming_nor_stopped_with_the_zooms) {
  animator->zoom_to_scale(10000);
  EXPECT_FALSE(animator->is_zooming());
  animator->pulse();
  animator->stop_zoom_animations();
  EXPECT_TRUE(animator->m_animation_manager->has_animations_of_type(Map_animator::zoom_to_scale_type));
  run_out();
  EXPECT_DOUBLE_EQ(map->get_scale(), 10000);
}

TEST_F(Map_animator_test, the_map_animates_while_any_animation_runs) {
  animator->zoom(2);
  animator->pan(10, 10, 1.0f, Animation::linear);
  animator->pulse();
  EXPECT_TRUE(map->animating());
  clock.advance(0.5);
  animator->pulse();  // the zoom ends; the pan still runs
  EXPECT_FALSE(animator->is_zooming());
  EXPECT_TRUE(map->animating());
  animator->stop_all_animations();  // a stopped animation that had started ends too
  EXPECT_FALSE(map->animating());
  EXPECT_FALSE(animator->has_pending_animations());
}

TEST_F(Map_animator_test, stops_end_their_families) {
  animator->zoom(2);
  animator->pan(5, 5);
  animator->rotate(10);
  animator->pulse();
  animator->stop_pan_animations();
  EXPECT_FALSE(animator->is_panning());
  EXPECT_TRUE(animator->is_zooming());
  animator->stop_rotation_animations();
  EXPECT_FALSE(animator->is_rotating());
  animator->stop_zoom_animations();
  EXPECT_FALSE(animator->is_zooming());
  EXPECT_FALSE(map->animating());
}

TEST_F(Map_animator_test, an_animator_outliving_its_map_does_nothing) {
  std::shared_ptr<Map_animator> kept = animator;
  kept->zoom(2);
  animator.reset();
  map.reset();
  kept->pulse();
  clock.advance(1);
  kept->pulse();
  kept->rotate_to(30);  // needs the map's angle: nothing is queued
  EXPECT_FALSE(kept->is_rotating());
}

TEST_F(Map_animator_test, the_pulse_applies_the_steps_and_publishes_them) {
  map->on_pulse_();  // publishes the first view
  animator->pan(40, 0, 0.25f, Animation::linear);
  EXPECT_TRUE(map->on_pulse_());  // starts at offset 0; the animating count goes up
  EXPECT_TRUE(map->animating());
  clock.advance(0.125);
  EXPECT_TRUE(map->on_pulse_());
  EXPECT_NEAR(center().x, 500 - 20 * 1.25, 1e-9);
  clock.advance(0.25);
  EXPECT_TRUE(map->on_pulse_());
  EXPECT_NEAR(center().x, 500 - 40 * 1.25, 1e-9);
  EXPECT_FALSE(map->animating());
  EXPECT_FALSE(map->on_pulse_());  // nothing moves any more
}

TEST_F(Map_animator_test, a_map_gone_with_animations_queued_frees_its_animator) {
  std::weak_ptr<Map_animator> weak = animator;
  animator->zoom(2);
  animator->pan(10, 10);
  animator->pulse();
  animator.reset();
  map.reset();
  EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
