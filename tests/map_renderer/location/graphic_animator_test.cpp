// Graphic_animator on a real GPU graphics layer drawn on headless Mesa GL, with
// a hand-moved animation clock: each kind eases from the value the graphic has
// when it starts to its target, rotate_to takes the short way, the add modes
// of the short forms, whole alphas, one transform_graphic per pulse (counted
// by the layer's announcements), stops, and a graphic gone from its layer.
// The map shows one map unit per pixel; a 12-point marker is 16 pixels wide.
#include "map_renderer/location/graphic_animator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/exception.h"
#include "geometry/model/point.h"
#include "map_renderer/animation/animation_manager.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/symbols/simple_marker_symbol.h"
#include "map_renderer/view/angle_deg.h"
#include "tests/map_renderer/graphics/graphics_test_support.h"
#include "tests/map_renderer/map_renderer_test_clock.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Point_2D;
using Graphics_test::Color;
using Test_support::Pixel_box;
using Test_support::Rgba;
using Properties = Animation::Animation_properties;

bool solid(const Rgba& c) { return c.g < 128; }

// The share of the way covered at half the duration.
const double quad_half = 0.75;                // ease_out_quad
const double sine_half = std::sin(M_PI / 4);  // ease_out_sine

// Public: the case tables read it.
class Graphic_animator_GL : public Graphics_test::Layer_GL {
 public:
  Graphic_animator_GL() { add_marker(); }

  // A red square marker at (32, 24), drawn, with its animator; announcements
  // are recorded from here on.
  void add_marker() {
    if (graphic_) layer_->remove_graphic(graphic_->id());
    auto marker = Simple_marker_symbol::create(Simple_marker_symbol_style::square, 12, Color(255, 0, 0, 255));
    graphic_ = Graphics_test::graphic(marker, std::make_shared<Geometry::Point>(32, 24));
    id_ = layer_->add_graphic(graphic_);
    start_ = Test_support::bounding_box(settle_and_draw(), solid);
    if (callback_) layer_->remove_content_changed_callback(callback_);
    callback_ = std::make_shared<Graphics_test::Recording_callback>();
    layer_->add_content_changed_callback(callback_);
    animator_ = Graphic_animator::create(graphic_, layer_);
  }
  // Moves the clock on, then pulses the animator once.
  void pulse_after(double seconds) {
    clock_.advance(seconds);
    animator_->pulse();
  }
  // Pulses every 1/64 s until nothing is queued (at most 10 s); the pulses.
  int run_out() {
    int pulses = 0;
    do {
      pulse_after(1.0 / 64);
      ++pulses;
    } while (queued() && pulses < 640);
    return pulses;
  }
  bool queued() const {
    return animator_->is_moving() || animator_->is_rotating() || animator_->is_scaling() ||
           animator_->is_changing_alpha();
  }
  // How often the layer announced the graphic as updated: once per transform_graphic.
  std::size_t updates() const { return callback_->calls.size(); }
  Point_2D location() const { return static_cast<const Geometry::Point&>(*graphic_->geometry()).get_xy(); }

  Testing::Manual_clock clock_;
  std::shared_ptr<Graphics_layer> layer_ = show(Graphics_test::make_layer());
  std::shared_ptr<Graphic_2D> graphic_;
  int id_ = -1;
  Pixel_box start_;
  std::shared_ptr<Graphics_test::Recording_callback> callback_;
  std::shared_ptr<Graphic_animator> animator_;
};

TEST_F(Graphic_animator_GL, each_kind_eases_from_the_graphic_to_its_target) {
  using Read = std::function<Point_2D(const Graphic_animator_GL&)>;
  const Read scale = [](const Graphic_animator_GL& t) { return Point_2D(t.graphic_->scale_factor(), 0); };
  const Read angle = [](const Graphic_animator_GL& t) { return Point_2D(t.graphic_->orientation_angle(), 0); };
  const Read alpha = [](const Graphic_animator_GL& t) { return Point_2D(t.graphic_->alpha(), 0); };
  const Read where = [](const Graphic_animator_GL& t) { return t.location(); };
  struct Case {
    const char* name;
    std::function<void(Graphic_animator&)> request;
    bool (Graphic_animator::*query)() const;
    Read read;
    Point_2D from, to;
    double duration, half;  // the short form's duration, the share covered at half of it
    double tolerance;       // at half the duration (alphas are truncated to whole values)
  };
  const Case cases[] = {
      {"scale",
       [](Graphic_animator& a) { a.scale(2); },
       &Graphic_animator::is_scaling,
       scale,
       {1, 0},
       {2, 0},
       0.25,
       quad_half,
       1e-4},
      {"scale_to",
       [](Graphic_animator& a) { a.scale_to(0.5f); },
       &Graphic_animator::is_scaling,
       scale,
       {1, 0},
       {0.5, 0},
       0.25,
       quad_half,
       1e-4},
      {"rotate",
       [](Graphic_animator& a) { a.rotate(30); },
       &Graphic_animator::is_rotating,
       angle,
       {0, 0},
       {30, 0},
       0.25,
       quad_half,
       1e-4},
      {"rotate_to",
       [](Graphic_animator& a) { a.rotate_to(-90); },
       &Graphic_animator::is_rotating,
       angle,
       {0, 0},
       {-90, 0},
       0.25,
       quad_half,
       1e-4},
      {"alpha_to",
       [](Graphic_animator& a) { a.alpha_to(55); },
       &Graphic_animator::is_changing_alpha,
       alpha,
       {255, 0},
       {55, 0},
       0.25,
       quad_half,
       1},
      {"move_to",
       [](Graphic_animator& a) { a.move_to(Point_2D(40, 30)); },
       &Graphic_animator::is_moving,
       where,
       {32, 24},
       {40, 30},
       0.5,
       sine_half,
       1e-9},
      {"move",
       [](Graphic_animator& a) { a.move(Point_2D(5, -4)); },
       &Graphic_animator::is_moving,
       where,
       {32, 24},
       {37, 20},
       0.5,
       sine_half,
       1e-9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    add_marker();
    c.request(*animator_);
    EXPECT_TRUE((*animator_.*c.query)());
    animator_->pulse();  // starts at the graphic's value
    const Point_2D first = c.read(*this);
    EXPECT_NEAR(first.x, c.from.x, 1e-4);
    EXPECT_NEAR(first.y, c.from.y, 1e-4);
    pulse_after(c.duration / 2);
    const Point_2D half = c.read(*this);
    EXPECT_NEAR(half.x, c.from.x + c.half * (c.to.x - c.from.x), c.tolerance);
    EXPECT_NEAR(half.y, c.from.y + c.half * (c.to.y - c.from.y), c.tolerance);
    EXPECT_TRUE((*animator_.*c.query)());
    // Past the duration the target comes exactly, and the animation is gone.
    pulse_after(c.duration / 2 + 0.001);
    const Point_2D last = c.read(*this);
    EXPECT_NEAR(last.x, c.to.x, 1e-9);
    EXPECT_NEAR(last.y, c.to.y, 1e-9);
    EXPECT_FALSE((*animator_.*c.query)());
    EXPECT_EQ(updates(), 3u);
    // With nothing running the layer hears nothing.
    pulse_after(0.1);
    EXPECT_EQ(updates(), 3u);
  }
}

TEST(Short_way_angle, the_target_lies_within_half_a_turn_of_the_current_angle) {
  struct Case {
    double target, current, want;
  };
  const Case cases[] = {
      {10, 350, 370}, {-90, 0, -90},  {350, 10, -10}, {-170, 170, 190},
      {540, 0, 180},  {-180, 0, 180}, {720, -10, 0},  {190, -170, -170},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(short_way_angle_deg(c.target, c.current), c.want) << c.target << " from " << c.current;
  }
}

// From 170 to −170 the graphic turns through 180, not back through 0.
TEST_F(Graphic_animator_GL, rotate_to_turns_the_short_way) {
  layer_->rotate_graphic(id_, 170);
  animator_->rotate_to(-170);
  animator_->pulse();
  pulse_after(0.125);
  EXPECT_NEAR(graphic_->orientation_angle(), fold_angle_deg(170 + quad_half * 20), 1e-4);
  run_out();
  EXPECT_FLOAT_EQ(graphic_->orientation_angle(), -170);
}

// The short forms of scale replace a running scale, those of scale_to queue;
// each starts from the scale the graphic has then.
TEST_F(Graphic_animator_GL, scale_replaces_and_scale_to_queues) {
  animator_->scale(2);
  animator_->pulse();
  pulse_after(0.125);
  ASSERT_NEAR(graphic_->scale_factor(), 1.75, 1e-4);
  animator_->scale(2);
  animator_->pulse();
  EXPECT_NEAR(graphic_->scale_factor(), 1.75, 1e-4);
  run_out();
  EXPECT_NEAR(graphic_->scale_factor(), 3.5, 1e-4);

  animator_->scale_to(0.5f);
  animator_->scale_to(2);
  animator_->pulse();
  pulse_after(0.125);
  EXPECT_NEAR(graphic_->scale_factor(), 3.5 + quad_half * (0.5 - 3.5), 1e-4);
  pulse_after(0.126);  // the first ends at 0.5; the second waits for the next pulse
  EXPECT_FLOAT_EQ(graphic_->scale_factor(), 0.5);
  EXPECT_TRUE(animator_->is_scaling());
  animator_->pulse();
  pulse_after(0.125);
  EXPECT_NEAR(graphic_->scale_factor(), 0.5 + quad_half * 1.5, 1e-4);
  run_out();
  EXPECT_FLOAT_EQ(graphic_->scale_factor(), 2);
}

// A start value is read when the delay has passed, not at the request.
TEST_F(Graphic_animator_GL, a_delayed_animation_starts_from_the_graphic_as_it_is_then) {
  Properties properties;
  properties.delay = 0.5f;
  animator_->scale_to(2, properties);
  animator_->pulse();  // starts the delay clock
  layer_->scale_graphic(id_, 3);
  pulse_after(0.25);
  EXPECT_EQ(updates(), 1u);  // the scale_graphic above
  pulse_after(0.26);         // starts
  EXPECT_FLOAT_EQ(graphic_->scale_factor(), 3);
  pulse_after(0.125);
  EXPECT_NEAR(graphic_->scale_factor(), 3 + quad_half * (2 - 3), 1e-4);
}

// A fade over 2.1 s passes through whole alphas only and ends at exactly 0:
// the marker is gone from the frame.
TEST_F(Graphic_animator_GL, alpha_to_steps_through_whole_alphas_to_zero) {
  EXPECT_TRUE(Test_support::pixel_is(draw(), 32, 24, Graphics_test::k_red));
  animator_->alpha_to(0, 2.1f, Animation::linear);
  animator_->pulse();
  const double duration = 2.1f;
  for (int k = 1; k <= 21; ++k) {
    pulse_after(0.1);
    const double t = 0.1 * k;
    const int want = t > duration ? 0 : static_cast<int>(255 - 255 * t / duration);
    EXPECT_EQ(graphic_->alpha(), want) << t;
  }
  EXPECT_EQ(graphic_->alpha(), 0);
  EXPECT_FALSE(animator_->is_changing_alpha());
  EXPECT_TRUE(Test_support::pixel_is(settle_and_draw(), 32, 24, Graphics_test::k_white));
}

// A move and a rotation running together reach the layer in one call per
// pulse, both applied; the drawn marker ends at the new place.
TEST_F(Graphic_animator_GL, move_to_and_rotate_to_reach_the_layer_in_one_call_per_pulse) {
  animator_->move_to(Point_2D(40, 30));
  animator_->rotate_to(90);
  animator_->pulse();
  for (int pulse = 1; pulse <= 3; ++pulse) {
    const Point_2D before = location();
    const float angle = graphic_->orientation_angle();
    pulse_after(0.05);
    EXPECT_EQ(updates(), static_cast<std::size_t>(pulse + 1));
    EXPECT_GT(location().x, before.x);
    EXPECT_GT(location().y, before.y);
    EXPECT_GT(graphic_->orientation_angle(), angle);
  }
  const std::size_t calls = updates() + run_out();
  EXPECT_EQ(updates(), calls);
  EXPECT_NEAR(location().x, 40, 1e-9);
  EXPECT_NEAR(location().y, 30, 1e-9);
  EXPECT_FLOAT_EQ(graphic_->orientation_angle(), 90);
  EXPECT_EQ(callback_->calls.back(), (std::pair<std::string, std::vector<int>>("updated", {id_})));
  // 8 pixels right and 6 up; a square turned by 90 degrees covers itself.
  EXPECT_EQ(Test_support::bounding_box(settle_and_draw(), solid),
            (Pixel_box{start_.left + 8, start_.top - 6, start_.right + 8, start_.bottom - 6}));
}

// A stop leaves the graphic where the last pulse put it and ends the calls.
TEST_F(Graphic_animator_GL, a_stop_keeps_what_the_last_pulse_applied) {
  struct Case {
    const char* name;
    std::function<void(Graphic_animator&)> request, stop;
    std::function<double(const Graphic_animator_GL&)> read;
    bool fade_runs_on;  // the stop leaves the fade that runs beside
  };
  const Case cases[] = {
      {"move", [](Graphic_animator& a) { a.move_to(Point_2D(40, 30)); },
       [](Graphic_animator& a) { a.stop_move_animations(); },
       [](const Graphic_animator_GL& t) { return t.location().x; }, true},
      {"rotation", [](Graphic_animator& a) { a.rotate(40); }, [](Graphic_animator& a) { a.stop_rotation_animations(); },
       [](const Graphic_animator_GL& t) { return double(t.graphic_->orientation_angle()); }, true},
      {"scale", [](Graphic_animator& a) { a.scale_to(3); }, [](Graphic_animator& a) { a.stop_scale_animations(); },
       [](const Graphic_animator_GL& t) { return double(t.graphic_->scale_factor()); }, true},
      {"alpha", [](Graphic_animator& a) { a.alpha_to(0); }, [](Graphic_animator& a) { a.stop_alpha_animations(); },
       [](const Graphic_animator_GL& t) { return double(t.graphic_->alpha()); }, false},
      {"all", [](Graphic_animator& a) { a.rotate_to(90); }, [](Graphic_animator& a) { a.stop_all_animations(); },
       [](const Graphic_animator_GL& t) { return double(t.graphic_->orientation_angle()); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    add_marker();
    c.request(*animator_);
    // Queued behind a fade of the case, else running beside.
    animator_->alpha_to(100, 10, Animation::linear);
    animator_->pulse();
    pulse_after(0.1);
    const double reached = c.read(*this);
    c.stop(*animator_);
    const std::size_t calls = updates();
    pulse_after(0.5);
    EXPECT_EQ(c.read(*this), reached);
    EXPECT_EQ(updates(), calls + (c.fade_runs_on ? 1 : 0));
    EXPECT_EQ(queued(), c.fade_runs_on);
  }
}

// An animator dropped by its owner in the middle of its animations lets go of
// its graphic and layer (its animations hold it and it holds them).
TEST_F(Graphic_animator_GL, an_animator_dropped_while_animating_lets_go) {
  animator_->move(Point_2D(4, 4));
  animator_->rotate(10, 5, Animation::linear);
  animator_->pulse();
  const long graphic_holders = graphic_.use_count();
  const long layer_holders = layer_.use_count();
  animator_.reset();
  EXPECT_EQ(graphic_.use_count(), graphic_holders - 1);
  EXPECT_EQ(layer_.use_count(), layer_holders - 1);
}

TEST_F(Graphic_animator_GL, a_graphic_gone_from_its_layer_makes_the_pulse_throw) {
  animator_->rotate(10);
  animator_->pulse();
  layer_->remove_graphic(id_);
  Test_support::expect_throw_with_message<std::shared_ptr<Common::Exception>>([&] { pulse_after(0.1); },
                                                                              "Invalid graphic ID!");
  // Nothing is asked of the layer without an animation.
  animator_->stop_all_animations();
  EXPECT_NO_THROW(pulse_after(0.1));
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
