// The easing curves at their start, middle and end, against the closed forms
// of each curve (b = 10, c = 20, d = 2), through tweened_value.
#include "map_renderer/animation/easing.h"

#include <gtest/gtest.h>

#include <cmath>

#include "map_renderer/animation/animation.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

struct Curve_case {
  Animation::Curve curve;
  // Shares of the change reached at t = 0, d/2 and d.
  double at_start, at_middle, at_end;
};

const Curve_case curve_cases[] = {
    {Animation::linear, 0, 0.5, 1},
    {Animation::ease_in_quad, 0, 0.25, 1},
    {Animation::ease_out_quad, 0, 0.75, 1},
    {Animation::ease_in_out_quad, 0, 0.5, 1},
    {Animation::ease_in_cubic, 0, 0.125, 1},
    {Animation::ease_out_cubic, 0, 0.875, 1},
    {Animation::ease_in_out_cubic, 0, 0.5, 1},
    {Animation::ease_in_quart, 0, 0.0625, 1},
    {Animation::ease_out_quart, 0, 0.9375, 1},
    {Animation::ease_in_out_quart, 0, 0.5, 1},
    {Animation::ease_in_quint, 0, 0.03125, 1},
    {Animation::ease_out_quint, 0, 0.96875, 1},
    {Animation::ease_in_out_quint, 0, 0.5, 1},
    {Animation::ease_in_sine, 0, 1 - std::sqrt(0.5), 1},
    {Animation::ease_out_sine, 0, std::sqrt(0.5), 1},
    {Animation::ease_in_out_sine, 0, 0.5, 1},
    // The exponential curves never quite reach their ends.
    {Animation::ease_in_expo, 1.0 / 1024, 1.0 / 32, 1},
    {Animation::ease_out_expo, 0, 1 - 1.0 / 32, 1 - 1.0 / 1024},
    {Animation::ease_in_out_expo, 1.0 / 2048, 0.5, 1 - 1.0 / 2048},
    {Animation::ease_in_circ, 0, 1 - std::sqrt(0.75), 1},
    {Animation::ease_out_circ, 0, std::sqrt(0.75), 1},
    {Animation::ease_in_out_circ, 0, 0.5, 1},
};

TEST(Easing, each_curve_at_start_middle_and_end) {
  const double b = 10, c = 20, d = 2;
  for (const Curve_case& k : curve_cases) {
    SCOPED_TRACE(static_cast<int>(k.curve));
    EXPECT_NEAR(tweened_value(k.curve, 0, b, c, d), b + c * k.at_start, 1e-12);
    EXPECT_NEAR(tweened_value(k.curve, d / 2, b, c, d), b + c * k.at_middle, 1e-12);
    EXPECT_NEAR(tweened_value(k.curve, d, b, c, d), b + c * k.at_end, 1e-12);
  }
}

TEST(Easing, curves_outside_the_table_give_NaN) {
  for (int value : {22, -1, 1000}) {
    EXPECT_TRUE(std::isnan(tweened_value(static_cast<Animation::Curve>(value), 1, 0, 1, 2))) << value;
  }
}

TEST(Easing, in_out_curves_join_their_halves) {
  // Just below and at the middle the two branches meet (the circle's slope is
  // infinite there, hence the wider tolerance).
  for (auto f : {ease_in_out_quad, ease_in_out_cubic, ease_in_out_quart, ease_in_out_quint, ease_in_out_expo,
                 ease_in_out_circ}) {
    EXPECT_NEAR(f(1 - 1e-9, 0, 1, 2), f(1, 0, 1, 2), 1e-4);
  }
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
