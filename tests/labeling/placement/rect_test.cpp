/*
 * Checks the turned label box and the numeric helpers around it. A box is assigned from its bottom
 * edge and a height, and bounds, overlap, containment and expansion all work from the four
 * resulting corners. Contact without shared area does not count as overlap. The remaining tests
 * cover the squared distance to a segment, angle normalization and the shift that brings an x back
 * into a world of given width, including huge and non-finite input.
 */
#include "labeling/placement/rect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "common/numeric_constants.h"

namespace Kaldo_pelltide {
namespace Labeling {
namespace {

using Geometry::Point_2D;

// The height is laid off to the left of the direction from p0 to p1, so swapping the two points
// puts the box on the other side of the edge.
Rect make(Point_2D p0, Point_2D p1, double h) {
  Rect r;
  r.assign(p0, p1, h);
  return r;
}

void expect_point(const Point_2D& p, double x, double y, const char* what) {
  EXPECT_NEAR(p.x, x, 1e-12) << what;
  EXPECT_NEAR(p.y, y, 1e-12) << what;
}

TEST(Rect, assign_and_bounds_in_every_direction) {
  const Rect r = make({0, 0}, {10, 0}, 4);
  expect_point(r.c2, 10, 4, "c2");
  expect_point(r.c3, 0, 4, "c3");
  const Rect flat = make({0, 0}, {10, 0}, 0);
  // With no height the upper corners coincide exactly with the lower ones, so no tolerance is
  // needed.
  EXPECT_EQ(flat.c2.x, flat.c1.x);
  EXPECT_EQ(flat.c3.y, flat.c0.y);
  expect_point(make({3, 3}, {3, 3}, 2).c2, 3, 5, "degenerate bottom edge goes straight up");

  // A 2-by-1 box turned so its bottom edge points into each quadrant.
  const double s = std::sqrt(0.5);
  struct Case {
    Point_2D p0, p1;
    double xmin, ymin, xmax, ymax;
  };
  const Case cases[] = {
      {{0, 0}, {2, 0}, 0, 0, 2, 1},
      {{0, 0}, {2 * s, 2 * s}, -s, 0, 2 * s, 3 * s},
      {{0, 0}, {2 * s, -2 * s}, 0, -2 * s, 3 * s, s},
      {{0, 0}, {-2 * s, 2 * s}, -3 * s, -s, 0, 2 * s},
      {{0, 0}, {-2 * s, -2 * s}, -2 * s, -3 * s, s, 0},
  };
  for (const Case& c : cases) {
    // For p1 = (2s, 2s) the edge is 2 long and its left normal is (-s, s). That puts c3 at (-s, s)
    // and c2 at (s, 3s), so x runs from -s to 2s and y from 0 to 3s.
    const Geometry::Envelope_2D e = make(c.p0, c.p1, 1).bnds();
    EXPECT_NEAR(e.xmin, c.xmin, 1e-12) << c.p1.x << "," << c.p1.y;
    EXPECT_NEAR(e.ymin, c.ymin, 1e-12) << c.p1.x << "," << c.p1.y;
    EXPECT_NEAR(e.xmax, c.xmax, 1e-12) << c.p1.x << "," << c.p1.y;
    EXPECT_NEAR(e.ymax, c.ymax, 1e-12) << c.p1.x << "," << c.p1.y;
  }
}

TEST(Rect, overlap_contains_and_circle) {
  const Rect a = make({0, 0}, {10, 0}, 4);
  struct Case {
    Rect other;
    bool overlaps;
    const char* what;
  };
  const Case cases[] = {
      {make({10, 0}, {20, 0}, 4), false, "shared edge"},
      {make({9.999, 0}, {19.999, 0}, 4), true, "shifted left by 0.001"},
      {make({2, 2}, {3, 2}, 1), true, "inside"},
      {make({10, 4}, {15, 9}, 1), false, "turned, touching a corner"},
      {make({9, 3}, {14, 8}, 1), true, "turned, across a corner"},
      {make({13, -1}, {15, 1}, 3), false, "turned, beside"},
  };
  for (const Case& c : cases) {
    // Asked in both directions because the answer must not depend on which box is the turned one.
    EXPECT_EQ(a.overlaps(c.other), c.overlaps) << c.what;
    EXPECT_EQ(c.other.overlaps(a), c.overlaps) << c.what;
  }

  // The border is outside here, corners and edges alike, unlike is_pnt_on_polygon, which counts it
  // as inside.
  EXPECT_FALSE(a.contains({0, 0}));
  EXPECT_FALSE(a.contains({5, 0}));
  EXPECT_FALSE(a.contains({10, 2}));
  EXPECT_TRUE(a.contains({5, 2}));
  EXPECT_TRUE(a.contains({9, 3.9}));
  EXPECT_FALSE(a.contains({11, 2}));

  // A centre inside the box overlaps however small the radius is.
  EXPECT_TRUE(overlaps_circle(a, {5, 2}, 0.1));
  EXPECT_TRUE(overlaps_circle(a, {12, 2}, 2.5));
  EXPECT_FALSE(overlaps_circle(a, {12, 2}, 2));  // touching: strict
  // The gap is 3 in x and 3 in y, both below 4.2, yet the corner is about 4.243 away; testing each
  // axis on its own would wrongly report an overlap.
  EXPECT_FALSE(overlaps_circle(a, {13, 7}, 4.2));
  EXPECT_TRUE(overlaps_circle(a, {13, 7}, 4.3));  // nearest is the corner (10, 4), sqrt(18) away
}

TEST(Rect, expand_moves_corners_along_the_diagonals) {
  Rect r = make({0, 0}, {10, 0}, 4);
  r.expand(1);
  // The argument is the distance a corner travels along its diagonal, here sqrt(10 * 10 + 4 * 4)
  // long, and not a margin per side: the sides move out by about 0.93 in x and 0.37 in y.
  const double f = 1 / std::sqrt(116.0);
  expect_point(r.c0, -10 * f, -4 * f, "c0");
  expect_point(r.c2, 10 + 10 * f, 4 + 4 * f, "c2");
  expect_point(r.c1, 10 + 10 * f, -4 * f, "c1");
  expect_point(r.c3, -10 * f, 4 + 4 * f, "c3");
  EXPECT_NEAR(r.c0.x, -0.928476690885259, 1e-15);
  EXPECT_NEAR(r.c0.y, -0.371390676354104, 1e-15);

  Rect point = make({1, 1}, {1, 1}, 0);
  // A box of no size has no diagonal to follow, so its corners stay put instead of turning into
  // NaN.
  point.expand(5);
  EXPECT_EQ(point.c0.x, 1);
  Rect same = make({0, 0}, {10, 0}, 4);
  same.expand(0);
  EXPECT_EQ(same.c0.x, 0);
}

TEST(Rect, segment_distance) {
  struct Case {
    Point_2D p;
    double d2;
  };
  const Case cases[] = {{{-3, 4}, 25}, {{13, -4}, 25}, {{5, 3}, 9}, {{5, -2}, 4}, {{0, 0}, 0}};
  // Beyond an end the distance is taken to that end point: (-3, 4) gives 9 + 16 = 25, where the
  // endless line would give 16.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(line_closest_pnt_dist_sqr(0, 0, 10, 0, c.p.x, c.p.y), c.d2) << c.p.x;
  // The nearest point on the diagonal is (2, 2), so the square is 4 + 4.
  EXPECT_DOUBLE_EQ(line_closest_pnt_dist_sqr(0, 0, 4, 4, 0, 4), 8);
}

TEST(Rect, angles_and_wrap_shifts) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Angle {
    double a, normalized;
  };
  const Angle angles[] = {
      {-Common::half_pi, 4.71238898038469}, {Common::two_pi, 0},   {0, 0}, {-Common::two_pi * 3, 0},
      {7, 7 - Common::two_pi},              {1e20, normalize_large_angle(1e20)},
  };
  // Results start at 0 and stay below a full turn, so two_pi itself becomes 0. At 1e20
  // neighbouring doubles are thousands apart, and subtracting single turns would not change the
  // value at all.
  for (const Angle& a : angles) EXPECT_NEAR(normalize_angle(a.a), a.normalized, 1e-14) << a.a;
  EXPECT_TRUE(std::isnan(normalize_angle(inf)));  // no endless stepping
  EXPECT_TRUE(std::isnan(normalize_angle(std::nan(""))));

  const double large = normalize_large_angle(1e6);
  EXPECT_GE(large, 0);
  EXPECT_LT(large, Common::two_pi);
  // The comparison with fmod holds for positive input; fmod keeps the sign of its argument and
  // would leave -1 as it is.
  EXPECT_NEAR(large, std::fmod(1e6, Common::two_pi), 1e-9);
  EXPECT_NEAR(normalize_large_angle(-1), Common::two_pi - 1, 1e-15);
  EXPECT_EQ(normalize_large_angle(3), 3);

  struct Shift {
    double x, width, shift;
  };
  const Shift shifts[] = {
      {190, 360, -360},  {180, 360, -360}, {-180, 360, 0},    {179.5, 360, 0}, {-181, 360, 360},
      {540, 360, -720},  {-540, 360, 360}, {1e6 + 10, 360, -1000080}, {190, 0, 0}, {190, -1, 0},
      {inf, 360, 0},     {-inf, 360, 0},
  };
  // The shift is a multiple of the width that takes x into the range from -180 up to but not
  // including 180: 190 becomes -170, 180 becomes -180, and 1000010 - 1000080 is -70. A width of
  // zero or less and an infinite x give no shift.
  for (const Shift& s : shifts) EXPECT_EQ(wrap_shift(s.x, s.width), s.shift) << s.x << " in " << s.width;
  // Far outside the world the shift still lands in the principal range, at once.
  const double far = 1e300;
  const double moved = far + wrap_shift(far, 360);
  EXPECT_TRUE(std::isfinite(moved));

  std::ostringstream out;
  out << make({0, 0}, {2, 0}, 1);
  // Three corners are printed; the fourth, (0, 1), follows from them.
  EXPECT_EQ(out.str(), "[[0,0],[2,0],[2,1]]");
}

}  // namespace
}  // namespace Labeling
}  // namespace Kaldo_pelltide
