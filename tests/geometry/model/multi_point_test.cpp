/*
 * Checks point collections: inserting, removing, bulk adding, comparing and transforming.
 * Attributes such as z and m are stored for all points or none, so adding a point with a new
 * attribute gives the existing points its default. Bulk adds check their range before they change
 * anything, and the tests confirm that a rejected call leaves the collection as it was.
 */
#include "geometry/model/multi_point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "geometry/core/transformation_2d.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Semantics = Vertex_description::Semantics;

const Point_2D pts[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}};

TEST(Multi_point, insert_and_remove_points) {
  Multi_point mp(pts, 3);
  mp.insert_point(-1, Point_2D(9, 9));
  EXPECT_EQ(4, mp.get_point_count());
  EXPECT_EQ(9.0, mp.get_xy(3).x);
  // With four points, 4 is the last valid insert position and appends, while 5 would leave a gap
  // and is refused.
  EXPECT_THROW(mp.insert_point(5, Point_2D(0, 0)), std::out_of_range);
  mp.insert_point(4, Point_2D(8, 8));
  EXPECT_EQ(8.0, mp.get_xy(4).x);

  Multi_point with_m(pts, 3);
  with_m.add_attribute(Semantics::m);
  with_m.set_attribute(Semantics::m, 0, 0, 5.0);
  with_m.insert_point(0, Point_2D(7, 7));
  // The plain point has no m, so it gets the default NaN, and the 5 moves with its own point to
  // index 1.
  EXPECT_TRUE(std::isnan(with_m.get_attribute_as_dbl(Semantics::m, 0, 0)));
  EXPECT_EQ(5.0, with_m.get_attribute_as_dbl(Semantics::m, 1, 0));
  EXPECT_EQ(0.0, with_m.get_xy(1).x);

  Point p(6, 6);
  p.set_z(3.0);
  // This point adds z to the whole collection. The point now at index 2 had none and reads 0.
  with_m.insert_point(1, p);
  EXPECT_TRUE(with_m.has_attribute(Semantics::z));
  EXPECT_EQ(3.0, with_m.get_xyz(1).z);
  EXPECT_EQ(0.0, with_m.get_xyz(2).z);

  with_m.remove_point(0);
  EXPECT_EQ(6.0, with_m.get_xy(0).x);
  EXPECT_THROW(with_m.remove_point(with_m.get_point_count()), std::out_of_range);
  EXPECT_THROW(mp.get_xy(mp.get_point_count()), std::out_of_range);
}

TEST(Multi_point, add_points_checks_its_range_first) {
  struct Case {
    int size, begin, end;
    int added;  // -1: std::invalid_argument
  };
  // An end of -1 means up to size, so {5, 0, -1} adds five points. {2, 3, -1} fails because begin
  // lies beyond size, and {3, 0, 4} because end does, although the array itself is longer.
  const Case cases[] = {{5, 1, 3, 2},  {5, 3, 1, -1}, {2, 3, -1, -1}, {5, 2, 2, 0},
                        {5, 0, -1, 5}, {3, 0, 4, -1}, {-1, 0, 0, -1}};
  for (const Case& c : cases) {
    Multi_point mp;
    if (c.added < 0) {
      EXPECT_THROW(mp.add_points(pts, c.size, c.begin, c.end), std::invalid_argument);
      EXPECT_TRUE(mp.is_empty());
    } else {
      mp.add_points(pts, c.size, c.begin, c.end);
      ASSERT_EQ(c.added, mp.get_point_count());
      // An empty range is valid but leaves no point 0 to read.
      if (c.added > 0) {
        EXPECT_EQ(pts[c.begin].x, mp.get_xy(0).x);
      }
    }
  }
  const Point_3D p3[] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  Multi_point flat;
  // Points with z are not flattened silently: the target must have z beforehand, or nothing is
  // added.
  EXPECT_THROW(flat.add_points(p3, 3, 0, -1), std::logic_error);
  EXPECT_TRUE(flat.is_empty());
  Multi_point with_z;
  with_z.add_attribute(Semantics::z);
  with_z.add_points(p3, 3, 0, -1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(p3[i].x, with_z.get_xyz(i).x);
    EXPECT_EQ(p3[i].z, with_z.get_xyz(i).z);
  }
}

TEST(Multi_point, add_vertices_of_other_geometries) {
  Polyline line;
  line.start_path(Point_3D(0, 0, 1));
  line.line_to(Point_3D(1, 0, 2));
  line.line_to(Point_3D(2, 0, 3));
  Multi_point mp(pts, 1);
  // The range covers all three line vertices and brings z along, so the point already present gets
  // z = 0.
  mp.add(line, 0, -1);
  EXPECT_EQ(4, mp.get_point_count());
  EXPECT_TRUE(mp.has_attribute(Semantics::z));
  EXPECT_EQ(3.0, mp.get_xyz(3).z);
  EXPECT_EQ(0.0, mp.get_xyz(0).z);
  EXPECT_THROW(mp.add(line, 2, 1), std::invalid_argument);
  // The line has three vertices, so neither begin nor end may be 4.
  EXPECT_THROW(mp.add(line, 4, -1), std::invalid_argument);
  EXPECT_THROW(mp.add(line, 0, 4), std::invalid_argument);
  EXPECT_THROW(mp.add(Point()), std::invalid_argument);
  EXPECT_EQ(4, mp.get_point_count());
}

TEST(Multi_point, equality_hash_and_boundary) {
  const Point_2D reversed[] = {{1, 1}, {0, 0}};
  EXPECT_TRUE(Multi_point(pts, 2).equals(Multi_point(pts, 2)));
  // Order counts: the same two points in reverse are not equal.
  EXPECT_FALSE(Multi_point(pts, 2).equals(Multi_point(reversed, 2)));
  Polyline line;
  line.add_path(pts, 2, true);
  EXPECT_FALSE(Multi_point(pts, 2).equals(line));
  // Pins the exact hash of an empty collection, so a change to how hashes are seeded shows up
  // here.
  EXPECT_EQ(534327, Multi_point().get_hash_code());
  EXPECT_EQ(nullptr, Multi_point(pts, 2).get_boundary());
  EXPECT_EQ(0.0, Multi_point(pts, 3).calculate_area_2D());
}

TEST(Multi_point, copies_swaps_and_transformations) {
  Multi_point a(pts, 3);
  Multi_point copy(a);
  copy.set_xy(0, 5, 5);
  EXPECT_EQ(0.0, a.get_xy(0).x);
  std::unique_ptr<Geometry> clone = a.clone();
  EXPECT_TRUE(clone->equals(a));

  Multi_point b(pts, 1);
  a.swap(b);
  EXPECT_EQ(1, a.get_point_count());
  EXPECT_EQ(3, b.get_point_count());
  Polyline line;
  EXPECT_THROW(a.swap(line), std::invalid_argument);
  // The storage behind a handle is refused as a swap partner, even when it is of the same kind.
  EXPECT_THROW(a.swap(*b.get_impl_()), std::invalid_argument);

  // The transformation adds 1 to x and 2 to y, so (0, 0) goes to (1, 2) and (1, 1) to (2, 3).
  const Transformation_2D shift(1, 0, 1, 0, 1, 2);
  b.apply_transformation(shift);
  EXPECT_EQ(1.0, b.get_xy(0).x);
  EXPECT_EQ(3.0, b.get_xy(1).y);
  Multi_point moved(std::move(b));
  EXPECT_EQ(3, moved.get_point_count());
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
