// Grid_util's screen side: label points on lines, screen axes in map
// coordinates (turned maps swap them, wrapping maps split them at the edge of
// the world) and their crossings.
#include "map_renderer/grids/grid_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "map_renderer/view/display_properties.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Point_2D;

// A 200 x 100 window over (0, 0) at one map unit per pixel.
std::shared_ptr<Display_properties> display(double rotation) {
  return Display_properties::create(1.0 / 96, Point_2D(0, 0), 1, rotation, 200, 100, 96);
}

Point_2D to_map(const Display_properties& d, Point_2D p) {
  Point_2D out;
  d.display_to_map(&p, &out, 1);
  return out;
}

TEST(Grid_util, position_cylindrical_label_table) {
  const auto d = display(0);
  const Geometry::Envelope_2D view(-100, -50, 100, 50);
  const Point_2D p = Grid_util::position_cylindrical_label(d, {{-200, 10}, {200, 10}}, view, 0.25);
  EXPECT_DOUBLE_EQ(p.x, -50);  // a quarter of the clipped line
  EXPECT_DOUBLE_EQ(p.y, 10);
  EXPECT_TRUE(Grid_util::position_cylindrical_label(d, {{-200, 80}, {200, 80}}, view, 0.25).is_NAN());
  EXPECT_TRUE(Grid_util::position_cylindrical_label(d, {{-200, 10}}, view, 0.25).is_NAN());
  // At 45 degrees the label moves to the middle whatever the fraction.
  const Point_2D turned = Grid_util::position_cylindrical_label(display(45), {{-200, 10}, {200, 10}}, view, 0.1);
  EXPECT_NEAR(turned.x, 0, 1e-9);
  // Wrapping: the screen point at the fraction gives the coordinate.
  const auto w = display(0);
  w->set_wrap_around(true);
  w->set_world_width(1000);
  const Point_2D wrapped = Grid_util::position_cylindrical_label(w, {{-200, 10}, {200, 10}}, view, 0.25);
  EXPECT_DOUBLE_EQ(wrapped.x, to_map(*w, Point_2D(50, 25)).x);
  EXPECT_DOUBLE_EQ(wrapped.y, 10);
}

TEST(Grid_util, screen_axes_by_style_and_rotation) {
  struct Case {
    double rotation;
    bool swapped;
  };
  for (const Case& c : {Case{0, false}, Case{90, true}, Case{-90, true}, Case{180, false}, Case{45, false}}) {
    const auto d = display(c.rotation);
    std::vector<Grid_util::Label_axis> horizontal;
    std::vector<Grid_util::Label_axis> vertical;
    bool swapped = !c.swapped;
    Grid_util::construct_screen_axis_lines(grid_axes_top | grid_axes_left, d, 5, horizontal, vertical, swapped);
    EXPECT_EQ(swapped, c.swapped) << c.rotation;
    ASSERT_EQ(horizontal.size(), 1u);
    ASSERT_EQ(vertical.size(), 1u);
    // The left axis (screen x = 5) lands in the horizontal list when swapped;
    // it starts at the top edge, the display's y = height.
    const Grid_util::Label_axis& left = c.swapped ? horizontal[0] : vertical[0];
    const Point_2D top = to_map(*d, Point_2D(5, d->window_height()));
    EXPECT_NEAR(left.p0.x, top.x, 1e-9) << c.rotation;
    EXPECT_NEAR(left.p0.y, top.y, 1e-9) << c.rotation;
    EXPECT_TRUE(left.p2.is_NAN());
  }
  std::vector<Grid_util::Label_axis> horizontal;
  std::vector<Grid_util::Label_axis> vertical;
  bool swapped = false;
  Grid_util::construct_screen_axis_lines(0x7e, display(0), 5, horizontal, vertical, swapped);
  EXPECT_EQ(horizontal.size(), 3u);
  EXPECT_EQ(vertical.size(), 3u);
}

TEST(Grid_util, label_axis_crossings_and_the_world_edge) {
  const auto d = display(0);
  const auto axis = Grid_util::Label_axis::construct(Point_2D(0, 0), Point_2D(200, 0), 0, 50, d);
  // The screen's middle row is map y 0.
  EXPECT_NEAR(axis.p0.y, 0, 1e-9);
  Point_2D out;
  ASSERT_TRUE(axis.intersect(Point_2D(30, -10), Point_2D(30, 10), out, false));
  EXPECT_NEAR(out.x, 30, 1e-9);
  EXPECT_FALSE(axis.intersect(Point_2D(30, 5), Point_2D(30, 10), out, false));
  EXPECT_TRUE(axis.intersect(Point_2D(30, 5), Point_2D(30, 10), out, true));
  const auto column = Grid_util::Label_axis::construct(Point_2D(0, 0), Point_2D(0, 100), 100, 0, d);
  ASSERT_TRUE(axis.intersect(column, out));
  EXPECT_NEAR(out.x, 0, 1e-9);
  EXPECT_NEAR(out.y, 0, 1e-9);

  // A wrapping world 300 wide: the 200-pixel axis over x = 100 crosses x = 150.
  const auto w = Display_properties::create(1.0 / 96, Point_2D(100, 0), 1, 0, 200, 100, 96);
  w->set_wrap_around(true);
  w->set_world_width(300);
  const auto split = Grid_util::Label_axis::construct(Point_2D(0, 0), Point_2D(200, 0), 0, 50, w);
  ASSERT_FALSE(split.p2.is_NAN());
  EXPECT_NEAR(split.p0.x, 0, 1e-9);
  EXPECT_NEAR(split.p1.x, 150, 1e-7);
  EXPECT_NEAR(split.p2.x, -100, 1e-9);
  EXPECT_NEAR(split.p3.x, -150, 1e-7);
  ASSERT_TRUE(split.intersect(Point_2D(-120, -10), Point_2D(-120, 10), out, false));
  EXPECT_NEAR(out.x, -120, 1e-9);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
