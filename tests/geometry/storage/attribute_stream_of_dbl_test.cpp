/*
 * Checks how a stream of doubles handles 2D points stored as consecutive x, y pairs: reading,
 * writing, inserting and transforming them. Positions count doubles, while the counts given to the
 * point operations count points. Small streams are built and read back whole by the two helpers;
 * streams of 70000 elements make the same operations cross a storage block boundary.
 */
#include "geometry/storage/attribute_stream_of_dbl.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "geometry/core/transformation_2d.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Values = std::vector<double>;

// The stream is created at its full size first, and the values are then written over its elements
// in order.
Attribute_stream_of_dbl attribute_stream_of_dbl_make(const Values& values) {
  Attribute_stream_of_dbl s(static_cast<int>(values.size()));
  s.write_range(0, static_cast<int>(values.size()), values.data(), true, 1);
  return s;
}

Values attribute_stream_of_dbl_contents(const Attribute_stream_of_dbl& s) {
  Values result(s.size());
  s.read_range(0, s.size(), result.data(), true, 1);
  return result;
}

TEST(Attribute_stream_of_dbl, point_access) {
  Attribute_stream_of_dbl s = attribute_stream_of_dbl_make({1, 2, 3, 4});
  // Index 2 is an element position, not a point number: it yields elements 2 and 3, the second
  // point.
  EXPECT_EQ(3, s.read_point_2D(2).x);
  EXPECT_EQ(4, s.read_point_2D(2).y);
  s.write(0, Point_2D(7, 8));
  EXPECT_EQ((Values{7, 8, 3, 4}), attribute_stream_of_dbl_contents(s));
  EXPECT_EQ(s.get_element_address(0) + 3, s.get_element_address(3));
}

TEST(Attribute_stream_of_dbl, insert_points) {
  const Point_2D points[] = {{-1, -1}, {1, 2}, {3, 4}};
  Attribute_stream_of_dbl s = attribute_stream_of_dbl_make({0, 0, 9, 9});
  // Takes two points from array index 1 and inserts them last first: (3, 4), then (1, 2). Only the
  // order of the points is reversed; x stays ahead of y within a point.
  s.insert_range(2, points, 1, 2, false, -1);
  EXPECT_EQ((Values{0, 0, 3, 4, 1, 2, 9, 9}), attribute_stream_of_dbl_contents(s));
  // Position 8 equals the size, so this insertion appends.
  s.insert_range(8, points, 0, 1, true, -1);
  s.insert(0, Point_2D(5, 6), -1);
  EXPECT_EQ((Values{5, 6, 0, 0, 3, 4, 1, 2, 9, 9, -1, -1}), attribute_stream_of_dbl_contents(s));
  s.insert_range(0, points, 0, 0, true, -1);
  EXPECT_EQ(12, s.size());
  // An odd position would split an x, y pair and is an invalid argument; 14 is even but lies past
  // the end at 12, so it is out of range. Neither call may change the size.
  EXPECT_THROW(s.insert(1, Point_2D(), -1), std::invalid_argument);
  EXPECT_THROW(s.insert(14, Point_2D(), -1), std::out_of_range);
  EXPECT_EQ(12, s.size());
}

TEST(Attribute_stream_of_dbl, insert_points_across_a_block_boundary) {
  // Blocks of 32768 elements: the points land on both sides of the first
  // boundary, in array order or last first.
  std::vector<Point_2D> points;
  for (int k = 0; k < 12; ++k) points.emplace_back(10.0 + k, -10.0 - k);
  for (const bool forward : {true, false}) {
    Attribute_stream_of_dbl s(70000, 1.0);
    s.write(32760, 7.0);
    s.insert_range(32760, points.data(), 1, 10, forward, -1);
    ASSERT_EQ(70020, s.size());
    EXPECT_EQ(1.0, s.read(32759));
    for (int k = 0; k < 10; ++k) {
      // Points 1 to 10 are used, forwards or backwards. Points 0 and 11 are left out on purpose,
      // so that an offset wrong by one shows up as a mismatch.
      const Point_2D& p = points[size_t(forward ? 1 + k : 10 - k)];
      EXPECT_EQ(p.x, s.read(32760 + 2 * k)) << forward << " " << k;
      EXPECT_EQ(p.y, s.read(32761 + 2 * k)) << forward << " " << k;
    }
    EXPECT_EQ(7.0, s.read(32780));  // the element the points went in front of
    EXPECT_EQ(1.0, s.read(32781));
  }
}

TEST(Attribute_stream_of_dbl, apply_transformation) {
  const Transformation_2D shift(1, 0, 1, 0, 1, 2);  // x + 1, y + 2
  Attribute_stream_of_dbl s = attribute_stream_of_dbl_make({0, 0, 5, 5});
  s.apply_transformation(shift, 0, 2);
  EXPECT_EQ((Values{1, 2, 6, 7}), attribute_stream_of_dbl_contents(s));
  s.apply_transformation(shift, 2, 0);
  // The start must be even, so 1 is refused. Below, two points from element 2 would need elements
  // 2 to 5 of a stream that has four, and that is refused as well. The final comparison shows that
  // neither call, nor the one with a zero count, touched the data.
  EXPECT_THROW(s.apply_transformation(shift, 1, 1), std::invalid_argument);
  EXPECT_THROW(s.apply_transformation(shift, 2, 2), std::invalid_argument);
  EXPECT_EQ((Values{1, 2, 6, 7}), attribute_stream_of_dbl_contents(s));

  // Runs cross the block boundary at element 32768.
  Attribute_stream_of_dbl big(70000, 1.0);
  // Ten points cover elements 32760 to 32779, four of them before the boundary and six after. The
  // elements on either side must stay at 1.
  big.apply_transformation(shift, 32760, 10);
  EXPECT_EQ(1.0, big.read(32759));
  for (int i = 32760; i < 32780; i += 2) {
    EXPECT_EQ(2.0, big.read(i)) << i;
    EXPECT_EQ(3.0, big.read(i + 1)) << i;
  }
  EXPECT_EQ(1.0, big.read(32780));
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
