// Geom_util: segment crossings, even-odd ring tests and clipping to a convex
// ring.
#include "map_renderer/grids/geom_util.h"

#include <gtest/gtest.h>

#include <vector>

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Point_2D;

const std::vector<Point_2D> square = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};

TEST(Geom_util, intersect_table) {
  struct Case {
    Point_2D p1, p2, q1, q2;
    bool crosses;
    double t;
  };
  const Case cases[] = {
      {{0, 0}, {10, 0}, {5, -5}, {5, 5}, true, 0.5},     // a plain crossing
      {{0, 0}, {10, 0}, {0, -5}, {0, 5}, true, 0},       // meeting at the first end
      {{0, 0}, {10, 0}, {10, -5}, {10, 5}, true, 1},     // meeting at the last end
      {{0, 0}, {10, 0}, {0, 1}, {10, 1}, false, 0},      // parallel
      {{0, 0}, {10, 0}, {2, 0}, {12, 0}, false, 0},      // collinear
      {{0, 0}, {10, 0}, {11, -5}, {11, 5}, false, 0},    // the lines cross beyond the segment
  };
  for (const Case& c : cases) {
    double t = -1;
    EXPECT_EQ(Geom_util::intersect(c.p1, c.p2, c.q1, c.q2, t), c.crosses) << c.q1.x << "," << c.q1.y;
    EXPECT_DOUBLE_EQ(t, c.t);
  }
}

TEST(Geom_util, intersect_infinite_reports_where_the_crossing_lies) {
  double t = 0;
  bool on_first = true;
  bool on_second = true;
  ASSERT_TRUE(Geom_util::intersect_infinite({0, 0}, {10, 0}, {20, -5}, {20, -1}, t, on_first, on_second));
  EXPECT_DOUBLE_EQ(t, 2);
  EXPECT_FALSE(on_first);
  EXPECT_FALSE(on_second);
  EXPECT_FALSE(Geom_util::intersect_infinite({0, 0}, {10, 0}, {0, 1}, {10, 1}, t, on_first, on_second));
}

TEST(Geom_util, point_in_polygon_table) {
  EXPECT_TRUE(Geom_util::point_in_polygon(square, {5, 5}));
  EXPECT_FALSE(Geom_util::point_in_polygon(square, {15, 5}));
  EXPECT_FALSE(Geom_util::point_in_polygon(square, {5, -1}));
  EXPECT_FALSE(Geom_util::point_in_polygon({}, {0, 0}));
  // An open ring is closed implicitly.
  EXPECT_TRUE(Geom_util::point_in_polygon({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {1, 1}));
}

TEST(Geom_util, clip_table) {
  struct Case {
    Point_2D a, b;
    bool inside;
    Point_2D ca, cb;
  };
  const Case cases[] = {
      {{2, 2}, {8, 8}, true, {2, 2}, {8, 8}},       // wholly inside: unchanged
      {{-5, 5}, {15, 5}, true, {0, 5}, {10, 5}},    // crossing twice: cut at both
      {{5, 5}, {15, 5}, true, {5, 5}, {10, 5}},     // from inside out
      {{15, 5}, {5, 5}, true, {10, 5}, {5, 5}},     // from outside in
      {{15, 5}, {25, 5}, false, {15, 5}, {25, 5}},  // wholly outside
  };
  for (const Case& c : cases) {
    Point_2D a = c.a;
    Point_2D b = c.b;
    EXPECT_EQ(Geom_util::clip(square, a, b), c.inside) << c.a.x << "," << c.a.y;
    EXPECT_NEAR(a.x, c.ca.x, 1e-12);
    EXPECT_NEAR(a.y, c.ca.y, 1e-12);
    EXPECT_NEAR(b.x, c.cb.x, 1e-12);
    EXPECT_NEAR(b.y, c.cb.y, 1e-12);
  }
  Point_2D a(1, 1);
  Point_2D b(2, 2);
  EXPECT_FALSE(Geom_util::clip({}, a, b));
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
