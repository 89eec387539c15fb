// Pick_area: which plain shapes reach the counted pixels of a test frame,
// the whole frame or the pixels of a mask; touching a pixel's edge is no hit.
#include "map_renderer/symbols/pick_area.h"

#include <gtest/gtest.h>

#include <vector>

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Points = std::vector<Geometry::Point_2D>;

// One shape and the answer expected for it. In begins each path has the index of its first point,
// and the total number of points closes the list: {0, 4} is one path of four points, {0, 4, 8} two
// paths of four. With area set the inside counts, otherwise the line itself; reach is how far to
// either side a hit may lie.
struct Pick_area_case {
  const char* what;
  Points points;
  std::vector<int> begins;
  bool area;
  double reach;
  bool expected;
};

void check_pick_area_cases(const Pick_area& counted, const std::vector<Pick_area_case>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(counted.reaches(c.points, c.begins, c.area, c.reach), c.expected);
  }
}

// The first corner is not repeated at the end, so a square takes exactly four entries in begins.
Points square(double x0, double y0, double x1, double y1) {
  return {Geometry::Point_2D(x0, y0), Geometry::Point_2D(x1, y0), Geometry::Point_2D(x1, y1),
          Geometry::Point_2D(x0, y1)};
}

TEST(Pick_area, shapes_against_the_whole_frame) {
  Pick_area counted;
  counted.set_frame(10, 10);
  // Both rings run in the same direction and the inner one must still cut a hole, so the test
  // cannot rest on winding.
  Points ring_with_hole = square(-5, -5, 15, 15);
  const Points hole = square(-1, -1, 11, 11);
  ring_with_hole.insert(ring_with_hole.end(), hole.begin(), hole.end());
  // The square at x 11 is 1 from the frame's edge at 10: a reach of 1.5 gets there, 0.9 does not.
  // The slanted line passes (11, 11), about 1.41 from the corner, hence 0.5 against 1.5. The end
  // at (10.5, 10.5) is about 0.71 from the corner; 0.6 misses, though it exceeds the 0.5 along
  // either axis.
  check_pick_area_cases(counted, {
      {"area inside", square(2, 2, 3, 3), {0, 4}, true, 0, true},
      {"frame inside the area", square(-5, -5, 15, 15), {0, 4}, true, 0, true},
      {"frame inside the hole", ring_with_hole, {0, 4, 8}, true, 0, false},
      {"area beside", square(11, 2, 12, 3), {0, 4}, true, 0, false},
      {"area touching an edge", square(10, 2, 12, 3), {0, 4}, true, 0, false},
      {"outline reaching over", square(11, 2, 12, 3), {0, 4}, true, 1.5, true},
      {"outline short of it", square(11, 2, 12, 3), {0, 4}, true, 0.9, false},
      {"line across", {Geometry::Point_2D(-3, 5), Geometry::Point_2D(13, 5)}, {0, 2}, false, 0.5, true},
      {"line past a corner", {Geometry::Point_2D(12, 10), Geometry::Point_2D(10, 12)}, {0, 2}, false, 0.5, false},
      {"wide line past a corner", {Geometry::Point_2D(12, 10), Geometry::Point_2D(10, 12)}, {0, 2}, false, 1.5,
       true},
      {"line round a corner, its end near", {Geometry::Point_2D(10.5, 20), Geometry::Point_2D(10.5, 10.5)}, {0, 2},
       false, 0.6, false},
      {"a path of no points", {}, {0, 0}, true, 0, false},
  });
}

// A mask of two blocks: rows 0–1 count columns 0–1, rows 2–3 count columns
// 2–3; rows alike merge into one rectangle.
TEST(Pick_area, shapes_against_the_pixels_of_a_mask) {
  const unsigned char mask[4 * 4] = {1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1};
  Pick_area counted;
  counted.set_mask(mask, 4, 4, 4);
  // An ASSERT, since the next lines index both rectangles.
  ASSERT_EQ(counted.rects().size(), 2u);
  // y1 is the row after the last one counted: rows 0 and 1 give 2.
  EXPECT_EQ(counted.rects()[0].y1, 2);
  EXPECT_EQ(counted.rects()[1].x0, 2);
  // The line at y 0.5 starts at x 2.2, so a reach of 0.1 stops at 2.1, short of the upper block's
  // edge at 2.
  check_pick_area_cases(counted, {
      {"in a counted block", square(0.5, 0.5, 1, 1), {0, 4}, true, 0, true},
      {"in an uncounted corner", square(2.5, 0.5, 3, 1), {0, 4}, true, 0, false},
      {"line through the uncounted corner only", {Geometry::Point_2D(2.2, 0.5), Geometry::Point_2D(3.8, 0.5)},
       {0, 2}, false, 0.1, false},
      {"line across both", {Geometry::Point_2D(0, 0), Geometry::Point_2D(4, 4)}, {0, 2}, false, 0.1, true},
  });
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
