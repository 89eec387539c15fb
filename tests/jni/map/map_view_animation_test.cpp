// The animated view changes' properties: a zoom's duration from the ratio of
// the current and requested values, and the fixed delay and add mode.
#include "jni/map/map_view_animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace Kaldo_pelltide;
using Map_renderer::Animation;

TEST(Map_zoom_animation, duration_from_the_ratio_of_the_values) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double current, requested;
    float seconds;
  } const cases[] = {
      {10000, 20000, 1.5f},    // twice the scale: half way
      {20000, 10000, 1.5f},    // either direction
      {10000, 1000000, 1.01f}, // a large change: close to 1 s
      {10000, 10000, 2.0f},    // the current value again: 2 s
      {0, 10000, 1.0f},        // no view yet
      {0, 0, 1.0f},            // 0 ÷ 0 is not a ratio
      {nan, 5, 1.0f},
      {-10, 10, 1.0f},
  };
  for (const Case& c : cases) {
    const Animation::Animation_properties p = Pelltide_java::map_zoom_animation(c.current, c.requested);
    EXPECT_NEAR(c.seconds, p.duration, 1e-6) << c.current << " to " << c.requested;
    EXPECT_EQ(0.0f, p.delay);
    EXPECT_EQ(Animation::ease_in_out_quad, p.curve);
    EXPECT_EQ(Animation::replace, p.add_mode);
  }
}

}  // namespace
