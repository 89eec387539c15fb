/*
 * Walks the generators that propose alternative label positions and pins the order in which
 * candidates appear, then checks the defaults and angle conversion of a render position. A
 * generator stands on its first candidate from the start; next moves on and returns false once the
 * candidates run out. Some vary the position, while the one along a line keeps the position and
 * varies the offset.
 */
#include "labeling/placement/position_generators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "labeling/placement/render_position.h"

namespace Kaldo_pelltide {
namespace Labeling {
namespace {

std::vector<int> positions_of(Alternative_positions_generator& g) {
  // The first candidate is read before any call to next, which would otherwise skip it.
  std::vector<int> out = {g.current()};
  while (g.next()) out.push_back(g.current());
  return out;
}

TEST(Position_generators, sequences) {
  Offset_point_positions_generator above_right(Point_above_right);
  // Counting wraps from 7 to 0 and ends after seven candidates, just short of the start.
  EXPECT_EQ(positions_of(above_right), (std::vector<int>{2, 3, 4, 5, 6, 7, 0}));
  Offset_point_positions_generator below_right(Point_below_right);
  EXPECT_EQ(positions_of(below_right), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(below_right.get_offset(), 0.0);

  const std::vector<Label_position> two = {Line_center_after, Line_below_after};
  Positions_array_based_generator array(two);
  EXPECT_EQ(positions_of(array), (std::vector<int>{Line_center_after, Line_below_after}));
  EXPECT_FALSE(array.next());

  Positions_along_line_generator along(Line_center_along, 0.0625);
  std::vector<double> offsets = {along.get_offset()};
  while (along.next()) {
    EXPECT_EQ(along.current(), Line_center_along);
    offsets.push_back(along.get_offset());
  }
  // Offsets alternate around the middle, one step further out each time, and stop before 0 and 1.
  // The step is a power of two, so the sums are exact and can be compared with ==.
  EXPECT_EQ(offsets, (std::vector<double>{0.5, 0.5625, 0.4375, 0.625, 0.375, 0.6875, 0.3125, 0.75, 0.25, 0.8125,
                                          0.1875, 0.875, 0.125, 0.9375, 0.0625}));
  EXPECT_FALSE(along.next());
}

TEST(Render_position, defaults_and_clockwise_degrees) {
  Render_position_ rp;
  EXPECT_EQ(rp.angle().x, 1);
  EXPECT_EQ(rp.angle().y, 0);
  EXPECT_EQ(rp.feature_anchor().x, 0);
  EXPECT_FALSE(rp.align_to_map());
  EXPECT_EQ(rp.angle_deg(), 0);
  struct Case {
    Geometry::Point_2D angle;
    double degrees;
  };
  const double s = std::sqrt(0.5);
  const Case cases[] = {{{0, 1}, -90}, {{0, -1}, 90}, {{-1, 0}, -180}, {{s, s}, -45}};
  // Degrees grow clockwise while the vector has y pointing up, so straight up, (0, 1), gives -90.
  for (const Case& c : cases) {
    rp.set_angle(c.angle);
    EXPECT_DOUBLE_EQ(rp.angle_deg(), c.degrees) << c.angle.x << "," << c.angle.y;
  }
}

}  // namespace
}  // namespace Labeling
}  // namespace Kaldo_pelltide
