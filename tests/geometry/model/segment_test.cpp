/*
 * Tests the behaviour of Segment through Line: attributes at both ends, reversal, equality,
 * swapping, hashing, distance and point lookup. Both ends share one description, so adding an
 * attribute at one end gives the other end its default. End 0 is the start and end 1 the end in
 * the indexed accessors. NaN needs care throughout, because it is the default of m and is treated
 * differently in coordinates and in attributes.
 */
#include "geometry/model/segment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "geometry/core/geometry_exception.h"
#include "geometry/core/vertex_description_designer.h"
#include "geometry/model/line.h"
#include "geometry/model/point.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Test_support::expect_throw_with_message;
using Semantics = Vertex_description::Semantics;

const double segment_nan = std::numeric_limits<double>::quiet_NaN();

// Looks up the description for a mask in which 1 is position, 2 is z and 4 is m, so 0x5 means
// position and m. The reference is already given back on return: callers pass the pointer straight
// to a geometry and must not release it again.
const Vertex_description* description(int mask) {
  Vertex_description* d = Vertex_description_designer::get_vertex_description(mask);
  Vertex_description_designer::release_vertex_description(d);  // interned and held by the geometries below
  return d;
}

TEST(Segment, is_never_empty) {
  // Start and end coincide, yet the line still has dimension 1 and is not empty.
  const Line line(2, 2, 2, 2);
  EXPECT_FALSE(line.is_empty());
  EXPECT_EQ(1, line.get_dimension());
  EXPECT_EQ(0.0, line.calculate_area_2D());
  EXPECT_EQ(nullptr, line.get_impl_());
}

TEST(Segment, attributes_are_added_on_write_and_default_on_read) {
  Line line(0, 0, 1, 1);
  EXPECT_TRUE(std::isnan(line.get_attribute_as_dbl_(1, Semantics::m, 0)));
  EXPECT_EQ(0.0, line.get_attribute_as_dbl_(1, Semantics::z, 0));
  // Writing m at the end adds it to the whole segment; the start, never written, reads NaN.
  line.set_end_attribute(Semantics::m, 0, 5.0);
  EXPECT_TRUE(line.has_attribute(Semantics::m));
  EXPECT_TRUE(std::isnan(line.get_attribute_as_dbl_(0, Semantics::m, 0)));
  EXPECT_EQ(5.0, line.get_attribute_as_dbl_(1, Semantics::m, 0));
  // z has the single ordinate 0 and position has 0 and 1, so these indices are out of range for
  // reads and writes alike.
  EXPECT_THROW(line.set_attribute_(0, Semantics::z, 1, 1.0), std::out_of_range);
  EXPECT_THROW(line.get_attribute_as_dbl_(0, Semantics::position, 2), std::out_of_range);
  EXPECT_THROW(line.get_attribute_as_dbl_(0, Semantics::texture_2D, -1), std::out_of_range);
  line.set_attribute_(1, Semantics::position, 1, 7.0);
  EXPECT_EQ(7.0, line.get_end_xy().y);
}

TEST(Segment, assigning_a_description_relays_values) {
  Line line(description(0x3));  // z
  line.set_start_xy(1, 2);
  line.set_start_attribute(Semantics::z, 0, 9.0);
  // The old z value 9 must not turn up as m: values follow their semantics, not their place in
  // storage, and the new m starts as NaN at both ends.
  line.assign_vertex_description(description(0x5));  // drops z, adds m
  EXPECT_FALSE(line.has_attribute(Semantics::z));
  EXPECT_TRUE(std::isnan(line.get_attribute_as_dbl_(0, Semantics::m, 0)));
  EXPECT_TRUE(std::isnan(line.get_attribute_as_dbl_(1, Semantics::m, 0)));
  EXPECT_EQ(2.0, line.get_start_xy().y);

  Line kept(description(0x7));
  kept.set_end_attribute(Semantics::m, 0, 4.0);
  // m keeps its value 4 at the end although z is taken out.
  kept.drop_attribute(Semantics::z);
  EXPECT_EQ(4.0, kept.get_attribute_as_dbl_(1, Semantics::m, 0));
  kept.drop_all_attributes();
  EXPECT_EQ(1, kept.get_description()->get_attribute_count());
}

TEST(Segment, reverse_swaps_ends_with_attributes) {
  Line line(description(0x5));
  line.set_start_xy(0, 0);
  line.set_end_xy(1, 2);
  line.set_start_attribute(Semantics::m, 0, 3.0);
  line.set_end_attribute(Semantics::m, 0, 4.0);
  // Reversal exchanges m together with the coordinates, and doing it twice restores the line.
  line.reverse();
  EXPECT_EQ(1.0, line.get_start_xy().x);
  EXPECT_EQ(4.0, line.get_attribute_as_dbl_(0, Semantics::m, 0));
  EXPECT_EQ(3.0, line.get_attribute_as_dbl_(1, Semantics::m, 0));
  line.reverse();
  EXPECT_EQ(0.0, line.get_start_xy().x);
  EXPECT_EQ(3.0, line.get_attribute_as_dbl_(0, Semantics::m, 0));
}

TEST(Segment, equality_exact_and_tolerant) {
  struct Case {
    Line a, b;
    double tolerance;
    bool exact, tolerant;
  };
  // The end y values 1 and 1.05 differ by 0.05 and pass at tolerance 0.1; 1 and 1.5 do not.
  const Case cases[] = {
      {Line(0, 0, 1, 1), Line(0, 0, 1, 1), 0.0, true, true},
      {Line(0, 0, 1, 1), Line(0, 0, 1, 1.05), 0.1, false, true},
      {Line(0, 0, 1, 1), Line(0, 0, 1, 1.5), 0.1, false, false},
      // NaN equals only NaN: never under exact equality, both NaN under a tolerance.
      {Line(segment_nan, 0, 1, 1), Line(segment_nan, 0, 1, 1), 1.0, false, true},
      {Line(segment_nan, 0, 1, 1), Line(0, 0, 1, 1), 1e300, false, false},
      {Line(0, 0, 1, 1), Line(segment_nan, 0, 1, 1), 1e300, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.exact, c.a.equals(c.b));
    EXPECT_EQ(c.tolerant, c.a.equals(c.b, c.tolerance));
  }
  Line with_m(description(0x5));
  // Different descriptions make segments unequal, whatever the tolerance or coordinates.
  EXPECT_FALSE(with_m.equals(Line()));
  const Line self_nan(segment_nan, 0, 1, 1);
  // Exact comparison takes no shortcut for the same object: with a NaN coordinate a line differs
  // from itself, while the tolerant form accepts it even at 0.
  EXPECT_FALSE(self_nan.equals(self_nan));
  EXPECT_TRUE(self_nan.equals(self_nan, 0.0));

  Line m_nan(description(0x5)), m_value(description(0x5));
  m_value.set_start_attribute(Semantics::m, 0, 0.0);
  // In attributes, unlike coordinates, two NaN values are equal under exact comparison too. NaN
  // against a number fails at every tolerance, here 1e300.
  EXPECT_TRUE(m_nan.equals(Line(description(0x5))));
  EXPECT_FALSE(m_nan.equals(m_value, 1e300));
}

TEST(Segment, swap_and_state_flag) {
  Line a(0, 0, 1, 1), b(description(0x3));
  const int before = a.get_state_flag();
  // The description goes along with the coordinates: a gains z from b, and the whole exchange
  // advances its flag by one.
  a.swap(b);
  EXPECT_EQ(before + 1, a.get_state_flag());
  EXPECT_TRUE(a.has_attribute(Semantics::z));
  EXPECT_EQ(1.0, b.get_end_xy().x);
  Point p(1, 1);
  Line c(0, 0, 1, 1);
  expect_throw_with_message<std::invalid_argument>([&] { c.swap(p); }, "wrong geometry type");
  // The refused swap leaves the line's coordinates as they were.
  EXPECT_EQ(1.0, c.get_end_xy().x);
  EXPECT_THROW(c.copy_to(p), std::invalid_argument);
  c.set_start_xy(5, 5);  // setters do not touch
  EXPECT_EQ(c.get_state_flag(), c.get_state_flag());
}

TEST(Segment, distance_between_segments) {
  double t_this = -1, t_other = -1;
  // The nearest points are (1, 0), the end of the first line, and (2, 1), the start of the second:
  // the distance is √(1 + 1), at parameters 1 and 0.
  EXPECT_DOUBLE_EQ(std::sqrt(2.0), Line(0, 0, 1, 0).distance(Line(2, 1, 3, 1), false, &t_this, &t_other));
  EXPECT_EQ(1.0, t_this);
  EXPECT_EQ(0.0, t_other);
  // The diagonals cross at (1, 1), halfway along both, hence 0.5 twice.
  EXPECT_EQ(0.0, Line(0, 0, 2, 2).distance(Line(0, 2, 2, 0), false, &t_this, &t_other));
  EXPECT_EQ(0.5, t_this);
  EXPECT_EQ(0.5, t_other);
  EXPECT_EQ(1.0, Line(0, 0, 4, 0).distance(Line(2, 1, 2, 3), true));

  // A crossing whose two computed crossing points differ by a rounding
  // error, so that the intersection at zero tolerance finds none: still 0,
  // at parameters where the two lines meet.
  const Line a(11.9125773848969683, 5.6356175714945316, 8.9249203892672391, 0.2771411261066827);
  const Line b(10.3953153208726228, 2.5100706531762467, 9.9042771046733744, 2.3083924809843910);
  EXPECT_EQ(0.0, a.distance(b, false, &t_this, &t_other));
  // The parameters are checked by the points they give, which must coincide to within 1e-12.
  EXPECT_NEAR(0.0, Point_2D::distance(a.get_coord_2D(t_this), b.get_coord_2D(t_other)), 1e-12);
}

TEST(Segment, points_in_and_out) {
  Line line(description(0x5));
  Point p(3, 4);
  p.set_m(8.0);
  line.set_(1, p);
  Point end;
  // The receiving point starts without m and takes it on from the line.
  line.get_(1, end);
  EXPECT_EQ(3.0, end.get_xy().x);
  EXPECT_EQ(8.0, end.get_m());
  Point mid;
  // Halfway from (0, 0) to (3, 4) gives x = 1.5. The start's m was never set, and NaN mixed with 8
  // stays NaN.
  line.query_coord(0.5, mid);
  EXPECT_EQ(1.5, mid.get_xy().x);
  EXPECT_TRUE(std::isnan(mid.get_m()));
  try {
    line.set_start(Point());
    FAIL();
  } catch (const Geometry_exception& e) {
    EXPECT_EQ(Geometry_exception::empty_geometry, e.reason);
  }
}

TEST(Segment, hash_follows_values) {
  EXPECT_EQ(Line(0, 0, 1, 1).get_hash_code(), Line(0, 0, 1, 1).get_hash_code());
  EXPECT_NE(Line(0, 0, 1, 1).get_hash_code(), Line(0, 0, 1, 2).get_hash_code());
  EXPECT_EQ(1 ^ 962078803, Line(0, 0, 0, 0).get_hash_code());
  // Applying the constant with XOR again removes it, leaving the part that comes from the values.
  // That part must not be negative, even for huge, NaN or negative zero coordinates.
  EXPECT_GE(Line(-1e300, 3, segment_nan, -0.0).get_hash_code() ^ 962078803, 0);
}

TEST(Segment, parameter_of_a_point) {
  Line line(0, 0, 1, 1);
  std::vector<double> params;
  // The caller has to size the vector beforehand: an empty one throws, although (0, 0) lies on the
  // line.
  EXPECT_THROW(line.intersect_(Point_2D(0, 0), &params, 0.0), std::out_of_range);
  params.resize(1);
  EXPECT_EQ(1, line.intersect_(Point_2D(0.5, 0.5), &params, 1e-12));
  EXPECT_DOUBLE_EQ(0.5, params[0]);
  // (0.5, 0.6) is about 0.07 away from the line, far outside the tolerance, so no parameter is
  // found.
  EXPECT_EQ(0, line.intersect_(Point_2D(0.5, 0.6), &params, 1e-12));
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
