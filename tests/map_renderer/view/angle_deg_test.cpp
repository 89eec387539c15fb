#include "map_renderer/view/angle_deg.h"

#include <gtest/gtest.h>

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

TEST(Angle_deg, set_angle_folds_into_the_half_open_turn) {
  struct Case {
    double angle, stored;
  };
  const Case cases[] = {{180, 180}, {-180, 180}, {190, -170}, {-190, 170}, {0, 0}, {-540, 180}, {725, 5}};
  for (const Case& k : cases) {
    Angle_deg a;
    a.set_angle(k.angle);
    EXPECT_EQ(a.degrees(), k.stored) << k.angle;
    EXPECT_EQ(Angle_deg(k.angle).degrees(), k.stored) << k.angle;
  }
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
