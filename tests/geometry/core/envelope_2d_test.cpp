/*
 * Checks the interval, box and 3D box types on ordinary, empty and NaN input. Bounds are closed,
 * so touching shapes intersect in a degenerate but non-empty result. Emptiness runs through all
 * the tests, because merging, intersecting and measuring treat an empty envelope in their own
 * ways. Larger groups of inputs are tables of cases, with the input printed when a check fails.
 */
#include "geometry/core/envelope_2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "geometry/core/envelope_1d.h"
#include "geometry/core/envelope_3d.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

const double envelope_2d_nan_value = std::numeric_limits<double>::quiet_NaN();
const double eps = std::numeric_limits<double>::epsilon();

void expect_box(const Envelope_2D& e, double xmin, double ymin, double xmax, double ymax) {
  // The expected box goes through the constructor that sorts reversed bounds, so pass them in
  // order to keep the check meaningful. Results that should be empty are tested with is_empty
  // instead.
  EXPECT_TRUE(e.equals(Envelope_2D(xmin, ymin, xmax, ymax), 1e-12)) << e;
}

TEST(Envelope_1D, normalize_merge_intersect) {
  Envelope_1D reversed;
  // The bounds are set directly, so that normalize itself is what puts 3 and 1 in order.
  reversed.vmin = 3;
  reversed.vmax = 1;
  reversed.normalize();
  EXPECT_EQ(reversed.vmin, 1);
  EXPECT_EQ(reversed.vmax, 3);
  EXPECT_TRUE(Envelope_1D(1, envelope_2d_nan_value).is_empty());

  Envelope_1D e;
  e.merge(Envelope_1D());
  EXPECT_TRUE(e.is_empty());
  e.merge(5);
  // The single value 5 made the interval [5, 5]; merging [-1, 2] stretches it to [-1, 5] across
  // the gap between them.
  e.merge(Envelope_1D(-1, 2));
  EXPECT_EQ(e.vmin, -1);
  EXPECT_EQ(e.vmax, 5);
  EXPECT_TRUE(e.contains(5));
  EXPECT_FALSE(e.contains(envelope_2d_nan_value));

  Envelope_1D touching(5, 9);
  // [5, 9] and [-1, 5] share the one value 5, which remains as an interval of zero length.
  // Starting at 6 instead leaves nothing.
  touching.intersect(e);
  EXPECT_EQ(touching.vmin, 5);
  EXPECT_EQ(touching.vmax, 5);
  Envelope_1D apart(6, 9);
  apart.intersect(e);
  EXPECT_TRUE(apart.is_empty());
  Envelope_1D with_empty(1, 2);
  with_empty.intersect(Envelope_1D());
  EXPECT_TRUE(with_empty.is_empty());

  EXPECT_EQ(Envelope_1D().calculate_tolerance_from_envelope(), 2.220446049250313e-14);
  // The factor 4 is 1 + |-1| + |2|, times 100 * eps. The empty interval above gives the bare 100 *
  // eps.
  EXPECT_EQ(Envelope_1D(-1, 2).calculate_tolerance_from_envelope(), 4 * eps * 100);
}

TEST(Envelope_2D, empty_box) {
  Envelope_2D e;
  EXPECT_TRUE(e.is_empty());
  EXPECT_EQ(e.get_area(), 0);
  EXPECT_EQ(e.calculate_tolerance_from_envelope(), 2.220446049250313e-14);
  // As for the interval, 1 + 1 + 1 + 2 + 3 = 8, times 100 * eps.
  EXPECT_EQ(Envelope_2D(-1, -1, 2, 3).calculate_tolerance_from_envelope(), 800 * eps);
  EXPECT_FALSE(e.intersect(Envelope_2D(0, 0, 1, 1)));
  EXPECT_FALSE(e.is_intersecting(Envelope_2D(0, 0, 1, 1)));
  EXPECT_FALSE(Envelope_2D(0, 0, 1, 1).contains(e));
  EXPECT_FALSE(e.contains(Point_2D(0, 0)));
  EXPECT_TRUE(e.equals(Envelope_2D()));
  // An empty box has no boundary to measure along, so the distance is NaN and the side is -1,
  // outside the valid 0 to 3.
  EXPECT_TRUE(std::isnan(e.boundary_distance({0, 0})));
  EXPECT_EQ(e.envelope_side({0, 0}), -1);
}

TEST(Envelope_2D, normalize_swaps_reversed_and_empties_nan_bounds) {
  expect_box(Envelope_2D(2, 3, -1, -1), -1, -1, 2, 3);
  expect_box(Envelope_2D(-1, 3, 2, -1), -1, -1, 2, 3);
  EXPECT_TRUE(Envelope_2D(0, 0, 1, envelope_2d_nan_value).is_empty());
  EXPECT_TRUE(Envelope_2D(0, 0, envelope_2d_nan_value, 1).is_empty());
  Envelope_2D sized;
  // Takes a centre, a width and a height. Half of -2 and 4 around (1, 1) gives x from 2 to 0,
  // which is then sorted, and y from -1 to 3.
  sized.set_coords(Point_2D(1, 1), -2, 4);
  expect_box(sized, 0, -1, 2, 3);
}

TEST(Envelope_2D, merge_and_set_from_points) {
  Envelope_2D e;
  e.merge(Point_2D(3, 4));
  expect_box(e, 3, 4, 3, 4);
  e.merge(Envelope_2D());
  expect_box(e, 3, 4, 3, 4);
  e.merge(Envelope_2D(-1, 5, 0, 6));
  expect_box(e, -1, 4, 3, 6);
  e.merge(Point_2D(envelope_2d_nan_value, 10));  // a NaN coordinate changes nothing on its axis
  expect_box(e, -1, 4, 3, 10);

  // A NaN drops out on its own axis alone: x is taken from 2, 0 and 5, and y from 1, 2 and -1.
  const Point_2D points[] = {{envelope_2d_nan_value, 1}, {2, 2}, {0, envelope_2d_nan_value}, {5, -1}};
  Envelope_2D from_points;
  from_points.set_from_points(points, 4);
  expect_box(from_points, 0, -1, 5, 2);
  // A count of zero must discard the earlier box and not leave it as it was.
  from_points.set_from_points(points, 0);
  EXPECT_TRUE(from_points.is_empty());
}

TEST(Envelope_2D, contains_point_with_closed_bounds) {
  const Envelope_2D box(0, 0, 2, 1);
  EXPECT_TRUE(box.contains(Point_2D(0, 0)));
  EXPECT_TRUE(box.contains(Point_2D(2, 0.5)));
  EXPECT_FALSE(box.contains(Point_2D(2.0000001, 0.5)));
  // The comparison is exact: even a value this close to zero lies outside, as no tolerance is
  // applied.
  EXPECT_FALSE(box.contains(Point_2D(1, -1e-300)));
  EXPECT_FALSE(box.contains(Point_2D(envelope_2d_nan_value, 0.5)));
  EXPECT_FALSE(box.contains(Point_2D(1, envelope_2d_nan_value)));
}

TEST(Envelope_2D, intersect_inflate_scale) {
  Envelope_2D a(0, 0, 2, 2);
  // An empty argument returns false and leaves the box as it is, whereas a disjoint box, as for b
  // below, returns false and empties it.
  EXPECT_FALSE(a.intersect(Envelope_2D()));
  expect_box(a, 0, 0, 2, 2);
  EXPECT_TRUE(a.intersect(Envelope_2D(2, 1, 5, 5)));  // shares an edge
  expect_box(a, 2, 1, 2, 2);
  Envelope_2D b(0, 0, 1, 1);
  EXPECT_FALSE(b.intersect(Envelope_2D(2, 2, 3, 3)));
  EXPECT_TRUE(b.is_empty());
  EXPECT_TRUE(Envelope_2D(0, 0, 1, 1).is_intersecting(Envelope_2D(1, 1, 2, 2)));
  EXPECT_FALSE(Envelope_2D(0, 0, 1, 1).is_intersecting(Envelope_2D(1.5, 0, 2, 2)));

  Envelope_2D c(0, 0, 4, 4);
  // Taking 3 off both sides of a width of 4 would put xmin at 3 and xmax at 1, which makes the box
  // empty and not reversed.
  c.inflate(-3, 0);
  EXPECT_TRUE(c.is_empty());
  Envelope_2D d(1, 1, 2, 3);
  d.scale(-1);
  EXPECT_TRUE(d.is_empty());
  Envelope_2D f(1, 1, 2, 3);
  // Scaling multiplies the coordinates themselves, so a factor of 0 collapses the box onto the
  // origin and not onto its own centre. A negative factor empties it.
  f.scale(0);
  expect_box(f, 0, 0, 0, 0);
  Envelope_2D g(0, 0, 2, 2);
  // Unlike scale, zoom works about the centre (1, 1): the width 2 becomes 4 and the height 2
  // becomes 1.
  g.zoom(2, 0.5);
  expect_box(g, -1, 0.5, 3, 1.5);
}

TEST(Envelope_2D, reaspect_grows_about_the_centre) {
  Envelope_2D wide(0, 0, 4, 2);
  // Just the short side grows: the height goes from 2 to 4 around y = 1, giving -1 to 3, and the
  // width stays. The tall box widens in the same way.
  wide.reaspect(1, 1);
  expect_box(wide, 0, -1, 4, 3);
  Envelope_2D tall(0, 0, 2, 4);
  tall.reaspect(1, 1);
  expect_box(tall, -1, 0, 3, 4);
}

TEST(Envelope_2D, corners_and_distances) {
  const Envelope_2D e(0, 0, 10, 20);
  struct Case {
    int index;
    Point_2D corner;
  };
  // Corners run from (xmin, ymin) by way of (xmin, ymax), and the index wraps in both directions:
  // 5 is corner 1 and -1 is corner 3. A plain % in C++ would leave -1 negative.
  for (const Case& c :
       {Case{0, {0, 0}}, Case{1, {0, 20}}, Case{2, {10, 20}}, Case{3, {10, 0}}, Case{5, {0, 20}}, Case{-1, {10, 0}}}) {
    const Point_2D p = e.query_corner(c.index);
    EXPECT_EQ(p.x, c.corner.x) << c.index;
    EXPECT_EQ(p.y, c.corner.y) << c.index;
  }
  // The gaps are 3 in x and 4 in y, so the squared distance is 9 + 16.
  EXPECT_EQ(e.sqr_distance(Envelope_2D(13, 24, 15, 25)), 25);
  EXPECT_EQ(e.sqr_distance(Envelope_2D(5, 5, 15, 25)), 0);
  EXPECT_EQ(e.distance(Point_2D(-3, -4)), 5);
  EXPECT_EQ(e.calculate_min_distance(Point_2D(5, 5)), 0);
  // This distance is squared, 25, where distance() gives 5 for the same point.
  EXPECT_EQ(e.calculate_min_distance(Point_2D(-3, -4)), 25);
  // From (2, 10): the left side's far corner is sqrt(4 + 100) away, every other side's further.
  EXPECT_DOUBLE_EQ(e.calculate_max_min_distance(Point_2D(2, 10)), std::sqrt(104.0));
  EXPECT_TRUE(e.is_point_on_boundary(Point_2D(100, 20.05), 0.1));
  EXPECT_FALSE(e.is_point_on_boundary(Point_2D(5, 5), 0.1));

  std::ostringstream text;
  text << e << Envelope_1D(1, 2);
  EXPECT_EQ(text.str(), "[0,0,10,20][1,2]");
}

TEST(Envelope_2D, clip_line_cases) {
  const Envelope_2D box(0, 0, 10, 10);
  struct Case {
    Point_2D a, b;
    // 0 means nothing is left, 4 that both ends were inside already; otherwise 1 stands for a
    // moved start, 2 for a moved end and 3 for both. The line from (-5, 0) to (5, 20) meets the
    // box at the corner (0, 10) alone, so both ends land there.
    int result;
    Point_2D clipped_a, clipped_b;
  };
  for (const Case& c : {
           Case{{1, 1}, {2, 2}, 4, {1, 1}, {2, 2}}, Case{{-5, 1}, {-1, 9}, 0, {-5, 1}, {-1, 9}},
           Case{{-5, 5}, {15, 5}, 3, {0, 5}, {10, 5}}, Case{{5, 5}, {15, 5}, 2, {5, 5}, {10, 5}},
           Case{{5, -5}, {5, 5}, 1, {5, 0}, {5, 5}}, Case{{-5, 0}, {5, 20}, 3, {0, 10}, {0, 10}},
           Case{{-10, 5}, {5, 20}, 0, {-5, 10}, {0, 15}},  // misses the corner: moved, then rejected
       }) {
    Point_2D a = c.a, b = c.b;
    EXPECT_EQ(box.clip_line(a, b), c.result) << c.a << c.b;
    // After a result of 0 the end points may have been moved on the way to the rejection, so they
    // are not compared.
    if (c.result != 0) {
      EXPECT_NEAR(a.x, c.clipped_a.x, 1e-12) << c.a << c.b;
      EXPECT_NEAR(a.y, c.clipped_a.y, 1e-12) << c.a << c.b;
      EXPECT_NEAR(b.x, c.clipped_b.x, 1e-12) << c.a << c.b;
      EXPECT_NEAR(b.y, c.clipped_b.y, 1e-12) << c.a << c.b;
    }
  }
}

TEST(Envelope_2D, boundary_distance_and_side) {
  const Envelope_2D box(0, 0, 4, 2);
  struct Case {
    Point_2D p;
    double distance;
    int side;
  };
  // The distance runs from (0, 0) up the left side (2), along the top (4), down the right (2) and
  // back along the bottom (4). So (4, 1) is 2 + 4 + 1 = 7. A corner belongs to the side that
  // starts there, and a point off the boundary is measured at its nearest side: (2, 0.5) counts as
  // (2, 0), 8 + 2 = 10.
  for (const Case& c :
       {Case{{0, 1}, 1, 0}, Case{{2, 2}, 4, 1}, Case{{4, 1}, 7, 2}, Case{{2, 0}, 10, 3}, Case{{0, 0}, 0, 0},
        Case{{0, 2}, 2, 1}, Case{{4, 2}, 6, 2}, Case{{4, 0}, 8, 3}, Case{{-1, 1}, 1, 0}, Case{{2, 0.5}, 10, 3}}) {
    EXPECT_DOUBLE_EQ(box.boundary_distance(c.p), c.distance) << c.p;
    EXPECT_EQ(box.envelope_side(c.p), c.side) << c.p;
  }
}

TEST(Envelope_2D, snap_to_boundary_cases) {
  const Envelope_2D box(0, 0, 10, 10);
  struct Case {
    Point_2D p;
    bool result;
    Point_2D snapped;
  };
  for (const Case& c : {Case{{1, 5}, true, {1, 10}}, Case{{-5, 5}, false, {0, 5}}, Case{{-5, 20}, true, {0, 10}},
                        Case{{10, 3}, false, {10, 3}}, Case{{2, 9}, true, {0, 9}}}) {
    Point_2D p = c.p;
    EXPECT_EQ(box.snap_to_boundary(p), c.result) << c.p;
    EXPECT_EQ(p.x, c.snapped.x) << c.p;
    EXPECT_EQ(p.y, c.snapped.y) << c.p;
  }
  Point_2D p(1, 1);
  EXPECT_TRUE(Envelope_2D().snap_to_boundary(p));
  EXPECT_TRUE(p.is_NAN());
  // Relies on the call above having turned p into NaN: a NaN point is not snapped, even to a box
  // that has a boundary.
  EXPECT_FALSE(box.snap_to_boundary(p));
}

TEST(Envelope_3D, nan_rules_and_normalize) {
  Envelope_3D e;
  EXPECT_TRUE(e.is_empty());
  // One NaN coordinate discards the whole point, unlike the 2D merge, which goes axis by axis.
  e.merge(1, 2, envelope_2d_nan_value);
  EXPECT_TRUE(e.is_empty());
  e.merge(1, 2, 3);
  e.merge(Point_3D(-1, 5, 4));
  EXPECT_EQ(e.xmin, -1);
  EXPECT_EQ(e.ymax, 5);
  EXPECT_EQ(e.zmin, 3);
  EXPECT_EQ(e.zmax, 4);

  Envelope_3D without_z;
  without_z.set_coords(Envelope_1D(0, 1), Envelope_1D(0, 1), Envelope_1D());
  // Emptiness is judged without z, so a box with no z range is still valid and non-empty.
  EXPECT_FALSE(without_z.is_empty());
  EXPECT_TRUE(without_z.is_empty_z());
  EXPECT_TRUE(without_z.is_valid());
  Envelope_3D merged;
  merged.merge(without_z);  // both corners have a NaN z: nothing is merged
  EXPECT_TRUE(merged.is_empty());

  Envelope_3D reversed;
  reversed.set_coords(2, 2, 2, 1, 1, 1);
  EXPECT_EQ(reversed.xmin, 1);
  EXPECT_EQ(reversed.zmax, 2);
  Envelope_3D nan_y;
  nan_y.set_coords(0, envelope_2d_nan_value, 0, 1, 1, 1);
  EXPECT_TRUE(nan_y.is_empty());

  Point_3D corners[8];
  // After normalizing, this box runs from 1 to 2 on each axis, so a 2 marks a maximum bound and a
  // 1 a minimum. The call needs room for all eight corners.
  reversed.query_corners(corners);
  EXPECT_EQ(corners[1].y, 2);
  EXPECT_EQ(corners[1].z, 1);
  EXPECT_EQ(corners[6].x, 2);
  EXPECT_EQ(corners[6].z, 2);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
