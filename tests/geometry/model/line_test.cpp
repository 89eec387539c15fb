/*
 * Tests a straight segment: where it meets points, other segments, infinite lines and axes, and
 * how its attributes, envelope and measures follow from its two ends. Positions along a line are
 * given as a parameter t, 0 at the start and 1 at the end, and NaN stands for no intersection.
 * Several tests walk a table of cases, and make_line supplies lines that carry attributes beyond
 * the position. Many results are compared exactly, because an intersection at an end has to return
 * that end itself rather than a value near it.
 */
#include "geometry/model/line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "geometry/core/geometry_exception.h"
#include "geometry/core/transformation_3d.h"
#include "geometry/core/vertex_description_designer.h"
#include "geometry/model/envelope.h"
#include "geometry/model/point.h"
#include "geometry/model/segment_buffer.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Semantics = Vertex_description::Semantics;

// Serves both as a coordinate fed in and as the mark for no intersection. NaN is unequal to
// itself, so results are tested with std::isnan.
const double line_nan = std::numeric_limits<double>::quiet_NaN();

// A line with the attributes of `mask`, owning its description reference.
Line make_line(int mask, Point_2D a, Point_2D b) {
  Vertex_description* d = Vertex_description_designer::get_vertex_description(mask);
  Line line(d);
  // The line goes on using the description after this, so it must hold a reference of its own;
  // without this release the one taken above would stay outstanding.
  Vertex_description_designer::release_vertex_description(d);
  line.set_start_xy(a);
  line.set_end_xy(b);
  return line;
}

TEST(Line, intersection_of_point_with_tolerance) {
  const Line line(0, 0, 10, 0);
  struct Case {
    Point_2D p;
    double tolerance;
    bool exclude_exact_ends;
    double expected;  // NaN: no intersection
  };
  // A point within the tolerance of an end gets that end's parameter exactly: (9.9999999, 0) lies
  // 1e-7 from (10, 0), so the answer is 1.0 and not 0.99999999. With ends excluded, a point
  // exactly on an end gives NaN.
  const Case cases[] = {
      {{5, 1e-9}, 1e-6, false, 0.5},      {{1e-9, 0}, 1e-6, false, 0.0},    {{0, 0}, 0.0, true, line_nan},
      {{0, 0}, 0.0, false, 0.0},          {{11, 0}, 1e-6, false, line_nan}, {{10, 0}, 0.0, true, line_nan},
      {{9.9999999, 0}, 1e-6, false, 1.0}, {{5, 1}, 1e-6, false, line_nan},  {{line_nan, 0}, 1.0, false, line_nan},
  };
  for (const Case& c : cases) {
    const double t = line.intersection_(c.p, c.tolerance, c.exclude_exact_ends);
    if (std::isnan(c.expected))
      EXPECT_TRUE(std::isnan(t)) << c.p.x << "," << c.p.y;
    else
      EXPECT_EQ(c.expected, t) << c.p.x << "," << c.p.y;
  }
}

// A point at the tolerance of a line, within it measured from one end and
// beyond it from the other: the line answers alike whichever way it runs,
// with the parameter of the same place.
TEST(Line, a_point_at_the_tolerance_is_judged_alike_in_both_directions) {
  const Point_2D s(6.9999999999996971, 5.0000000000002967), e(5.000000000000079, 3.9999999999997775);
  // p lies about 3.97e-13 straight below s. The line has slope 1/2, so the distance to it is about
  // 3.97e-13 · 2/√5 ≈ 3.55e-13, the tolerance up to rounding, while the distance to s is beyond
  // it.
  const Point_2D p(6.9999999999996971, 4.9999999999998996);
  const double tolerance = 3.5527136788006398e-13;
  const double forward = Line(s.x, s.y, e.x, e.y).intersection_(p, tolerance, true);
  const double backward = Line(e.x, e.y, s.x, s.y).intersection_(p, tolerance, true);
  ASSERT_EQ(std::isnan(forward), std::isnan(backward)) << forward << " " << backward;
  if (!std::isnan(forward)) {
    EXPECT_NEAR(1.0, forward + backward, 1e-15);
  }
  std::vector<double> params_a(2), params_b(2);
  EXPECT_EQ(Line::intersect_line_line_(Line(s.x, s.y, e.x, e.y), Line(7.0000000000003482, 4.9999999999997371, p.x, p.y),
                                       nullptr, &params_a, &params_b, tolerance),
            Line::intersect_line_line_(Line(e.x, e.y, s.x, s.y), Line(7.0000000000003482, 4.9999999999997371, p.x, p.y),
                                       nullptr, &params_a, &params_b, tolerance));
}

TEST(Line, closest_coordinate_and_side) {
  const Line line(0, 0, 10, 0);
  EXPECT_EQ(0.0, line.get_closest_coordinate({-5, 3}, false));
  // (-5, 3) projects to x = -5, which is -5/10 = -0.5 along the line; without extrapolation it is
  // clamped to 0.
  EXPECT_EQ(-0.5, line.get_closest_coordinate({-5, 3}, true));
  EXPECT_EQ(1.0, line.get_closest_coordinate({15, 3}, false));
  // A segment of no length has no direction to project on, and the middle parameter 0.5 is
  // returned.
  EXPECT_EQ(0.5, Line(1, 1, 1, 1).get_closest_coordinate({7, 7}, false));
  // Seen along the direction of the line, left is -1, right is 1 and on the line is 0.
  EXPECT_EQ(-1, line.side_(5, 1));
  EXPECT_EQ(1, line.side_(5, -1));
  EXPECT_EQ(0, line.side_(5, 0));
}

TEST(Line, is_intersecting_line_line) {
  struct Case {
    Line a, b;
    bool exclude_touch;
    // In these cases 0 is no contact, 1 contact at ends only, 2 the same segment reversed, and 4
    // contact that involves an interior. Excluding touches turns 1 into 0 but leaves a T contact,
    // such as (2, 0) on (0, 0)-(4, 0), at 4.
    int expected;
  };
  const Case cases[] = {
      {Line(0, 0, 1, 0), Line(1, 0, 2, 1), false, 1},
      {Line(0, 0, 1, 0), Line(1, 0, 2, 1), true, 0},
      {Line(0, 0, 1, 0), Line(1, 0, 0, 0), true, 2},
      {Line(0, 0, 2, 2), Line(0, 2, 2, 0), false, 4},
      {Line(0, 0, 1, 0), Line(0, 1, 1, 1), false, 0},
      {Line(0, 0, 4, 0), Line(2, 0, 6, 0), false, 4},
      {Line(0, 0, 4, 0), Line(2, 0, 2, 3), true, 4},
      {Line(0, 0, 1, 0), Line(2, 0, 3, 0), false, 0},
      // Points (segments of no length, as a repeated vertex makes) meet only where they are.
      {Line(5, 7, 5, 7), Line(8, 3, 8, 3), false, 0},
      {Line(5, 7, 5, 7), Line(5, 7, 5, 7), false, 1},
      {Line(5, 7, 5, 7), Line(4, 7, 6, 7), false, 4},
      {Line(5, 7, 5, 7), Line(6, 7, 8, 7), false, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, Line::is_intersecting_line_line_(c.a, c.b, 0.0, c.exclude_touch));
}

TEST(Line, intersect_line_line) {
  struct Case {
    Line a, b;
    int count;
    std::vector<Point_2D> points;
    std::vector<double> params_a, params_b;
  };
  // Intersections come in ascending order along a. For (0, 0)-(4, 0) and (2, 0)-(6, 0) the overlap
  // runs from x = 2 to x = 4: on a that is 2/4 = 0.5 and 4/4 = 1, on b 0 and 2/4 = 0.5.
  const Case cases[] = {
      {Line(0, 0, 2, 2), Line(0, 2, 2, 0), 1, {{1, 1}}, {0.5}, {0.5}},
      {Line(0, 0, 4, 0), Line(2, 0, 6, 0), 2, {{2, 0}, {4, 0}}, {0.5, 1.0}, {0.0, 0.5}},
      {Line(2, 0, 6, 0), Line(0, 0, 4, 0), 2, {{2, 0}, {4, 0}}, {0.0, 0.5}, {0.5, 1.0}},
      {Line(0, 0, 1, 0), Line(1, -1, 1, 1), 1, {{1, 0}}, {1.0}, {0.5}},
      {Line(0, 0, 1, 0), Line(0, 1, 1, 1), 0, {}, {}, {}},
      {Line(0, 0, 1, 0), Line(1, 0, 0, 0), 2, {{0, 0}, {1, 0}}, {0.0, 1.0}, {1.0, 0.0}},
  };
  for (const Case& c : cases) {
    std::vector<Point_2D> points(2);
    std::vector<double> params_a(2), params_b(2);
    ASSERT_EQ(c.count, Line::intersect_line_line_(c.a, c.b, &points, &params_a, &params_b, 0.0));
    for (int i = 0; i < c.count; ++i) {
      EXPECT_EQ(c.points[i].x, points[i].x);
      EXPECT_EQ(c.points[i].y, points[i].y);
      EXPECT_EQ(c.params_a[i], params_a[i]);
      EXPECT_EQ(c.params_b[i], params_b[i]);
    }
  }
}

TEST(Line, intersect_line_line_snaps_ends_within_the_tolerance_only) {
  // b runs up across a at x = 5 and ends `reach` above it (below when
  // negative); tolerance 0.01. An end within the tolerance is the
  // intersection itself, one beyond it leaves the crossing (or nothing).
  struct Case {
    double reach;
    int count;
    Point_2D point;
    double param_b;  // NaN: the crossing's own parameter
  };
  const Case cases[] = {
      {0.005, 1, {5, 0.005}, 1.0}, {-0.005, 1, {5, -0.005}, 1.0}, {0.03, 1, {5, 0}, line_nan},
      {0.05, 1, {5, 0}, line_nan}, {-0.03, 0, {}, line_nan},      {-0.05, 0, {}, line_nan},
  };
  const Line a(0, 0, 10, 0);
  for (const Case& c : cases) {
    const Line b(5, -5, 5, c.reach);
    std::vector<Point_2D> points(2);
    std::vector<double> params_a(2), params_b(2);
    ASSERT_EQ(c.count, Line::intersect_line_line_(a, b, &points, &params_a, &params_b, 0.01)) << c.reach;
    if (c.count == 0) continue;
    EXPECT_EQ(c.point.x, points[0].x) << c.reach;
    EXPECT_EQ(c.point.y, points[0].y) << c.reach;
    EXPECT_EQ(0.5, params_a[0]) << c.reach;
    // b is 5 + reach long and crosses a after 5 units: for reach 0.03 the parameter is 5 / 5.03,
    // about 0.994, instead of the end's 1.
    EXPECT_NEAR(std::isnan(c.param_b) ? 5 / (5 + c.reach) : c.param_b, params_b[0], 1e-15) << c.reach;
  }
}

TEST(Line, intersect_writes_only_within_given_sizes) {
  // Room for one entry while two intersections exist: the count is still 2.
  std::vector<double> params_a(1, -1.0);
  std::vector<Point_2D> points;
  EXPECT_EQ(2, Line::intersect_line_line_(Line(0, 0, 4, 0), Line(2, 0, 6, 0), &points, &params_a, nullptr, 0.0));
  EXPECT_EQ(1u, params_a.size());
  EXPECT_EQ(0.5, params_a[0]);
  EXPECT_TRUE(points.empty());

  // All four ends equal: no more than two exact intersections are recorded.
  std::vector<double> pa(2), pb(2);
  EXPECT_EQ(2, Line::intersect_line_line_exact_(Line(1, 1, 1, 1), Line(1, 1, 1, 1), nullptr, &pa, &pb));
  EXPECT_EQ(1, Line::intersect_line_line_exact_(Line(0, 0, 1, 0), Line(1, 0, 2, 0), nullptr, &pa, &pb));
  EXPECT_EQ(1.0, pa[0]);
  EXPECT_EQ(0.0, pb[0]);
}

TEST(Line, infinite_lines_and_axes) {
  double ta = 0, tb = 0;
  EXPECT_FALSE(Line::intersect_infinite_lines(Line(0, 0, 1, 0), Line(0, 1, 1, 1), &ta, &tb));
  EXPECT_TRUE(Line::intersect_infinite_lines(Line(0, 0, 1, 0), Line(3, -1, 3, 1), &ta, &tb));
  // The parameter 3 lies beyond the end of the first segment, as the crossing at x = 3 is on its
  // extension.
  EXPECT_EQ(3.0, ta);
  EXPECT_EQ(0.5, tb);

  const Line horizontal(0, 3, 5, 3);
  // A line lying on the axis meets it everywhere, which is reported as -1; parallel and apart
  // gives 0.
  EXPECT_EQ(-1, horizontal.intersection_with_axis_2D_impl_(true, 3, nullptr, nullptr));
  EXPECT_EQ(0, horizontal.intersection_with_axis_2D_impl_(true, 4, nullptr, nullptr));
  std::vector<double> coords{7}, params;
  EXPECT_EQ(1, horizontal.intersection_with_axis_2D(false, 1, &coords, &params));
  // Both vectors come back with nine entries though one crossing was found. Entry 0 holds it: y =
  // 3, replacing the 7, at t = 1/5 = 0.2.
  EXPECT_EQ(9u, coords.size());
  EXPECT_EQ(9u, params.size());
  EXPECT_EQ(3.0, coords[0]);
  EXPECT_EQ(0.2, params[0]);
  // On the axis itself a horizontal line has no single crossing, so the second argument, 7, is
  // returned; off it the result is NaN.
  EXPECT_EQ(7.0, horizontal.intersection_of_y_monotonic_with_axis_x(3, 7));
  EXPECT_TRUE(std::isnan(horizontal.intersection_of_y_monotonic_with_axis_x(4, 7)));
}

TEST(Line, interpolation_reproduces_the_end_exactly) {
  const Line line(0.1, 0.7, 0.3, 1e17);
  EXPECT_EQ(0.3, line.get_coord_x(1.0));
  EXPECT_EQ(1e17, line.get_coord_y(1.0));
  EXPECT_EQ(0.1, line.get_coord_x(0.0));
  EXPECT_EQ(-0.1, Line(0, 0, 1, 0).get_coord_x(-0.1));  // extrapolates
}

TEST(Line, attribute_interpolation_by_kind) {
  Line line = make_line(0x1 | 0x4 | 0x8 | 0x10, {0, 0}, {4, 0});  // m, id, normal
  line.set_start_attribute(Semantics::m, 0, 0.0);
  line.set_end_attribute(Semantics::m, 0, 8.0);
  line.set_start_attribute(Semantics::id, 0, 3);
  line.set_end_attribute(Semantics::id, 0, 9);
  // m is interpolated linearly, 0 + 0.25 · 8 = 2, while id is taken from one end: the start below
  // t = 0.5, the end from 0.5 on and for NaN.
  EXPECT_EQ(2.0, line.get_attribute_as_dbl(0.25, Semantics::m, 0));
  EXPECT_EQ(9.0, line.get_attribute_as_dbl(0.5, Semantics::id, 0));
  EXPECT_EQ(3.0, line.get_attribute_as_dbl(0.4999, Semantics::id, 0));
  EXPECT_EQ(9.0, line.get_attribute_as_dbl(line_nan, Semantics::id, 0));
  EXPECT_EQ(1.0, line.get_attribute_as_dbl(0.25, Semantics::position, 0));
  try {
    line.get_attribute_as_dbl(0.5, Semantics::normal, 0);
    FAIL();
  } catch (const Geometry_exception& e) {
    EXPECT_EQ(Geometry_exception::not_implemented, e.reason);
  }
}

TEST(Line, cut_interpolates_attributes_and_reverses) {
  Line line = make_line(0x5, {0, 0}, {4, 0});  // m
  line.set_start_attribute(Semantics::m, 0, 0.0);
  line.set_end_attribute(Semantics::m, 0, 8.0);
  struct Case {
    double t0, t1, x0, x1, m0, m1;
  };
  // Swapped parameters give the same piece backwards: t = 0.75 is x = 3 with m = 6 and t = 0.25 is
  // x = 1 with m = 2.
  for (const Case& c : {Case{0.25, 0.75, 1, 3, 2, 6}, Case{0.75, 0.25, 3, 1, 6, 2}}) {
    std::shared_ptr<Segment> piece = line.cut(c.t0, c.t1);
    ASSERT_TRUE(piece);
    EXPECT_EQ(line.get_description(), piece->get_description());
    EXPECT_EQ(c.x0, piece->get_start_xy().x);
    EXPECT_EQ(c.x1, piece->get_end_xy().x);
    EXPECT_EQ(c.m0, piece->get_attribute_as_dbl_(0, Semantics::m, 0));
    EXPECT_EQ(c.m1, piece->get_attribute_as_dbl_(1, Semantics::m, 0));
  }
}

TEST(Line, envelopes_carry_attribute_intervals) {
  Line line = make_line(0x7, {3, 1}, {0, 2});  // z, m
  line.set_start_attribute(Semantics::z, 0, 5.0);
  line.set_end_attribute(Semantics::z, 0, -1.0);
  // The end's m is left unset and must not widen the interval, so its minimum below is 7.
  line.set_start_attribute(Semantics::m, 0, 7.0);
  Envelope env;
  line.query_envelope(env);
  Envelope_2D box;
  env.query_envelope(box);
  EXPECT_EQ(0.0, box.xmin);
  EXPECT_EQ(3.0, box.xmax);
  EXPECT_EQ(-1.0, env.query_interval(Semantics::z, 0).vmin);
  EXPECT_EQ(5.0, env.query_interval(Semantics::z, 0).vmax);
  EXPECT_EQ(7.0, env.query_interval(Semantics::m, 0).vmin);
  Envelope_3D box3;
  line.query_envelope(box3);
  EXPECT_EQ(-1.0, box3.zmin);
  EXPECT_EQ(5.0, box3.zmax);
}

TEST(Line, transformation_3d_adds_z) {
  Line line(1, 2, 3, 4);
  Transformation_3D t;
  t.set_translate(0, 0, 5);
  line.apply_transformation(t);
  EXPECT_TRUE(line.has_attribute(Semantics::z));
  EXPECT_EQ(5.0, line.get_start_xyz().z);
  EXPECT_EQ(3.0, line.get_xyz_(1).x);
}

TEST(Line, measures_and_clone) {
  const Line line(0, 0, 3, 4);
  EXPECT_EQ(5.0, line.calculate_length_2D());
  EXPECT_EQ(2.5, line.t_to_length(0.5));
  EXPECT_EQ(0.4, line.length_to_t(2.0));
  // The area between the segment and the x axis, the triangle 3 · 4 / 2 = 6.
  EXPECT_EQ(6.0, line.calculate_area_2D_helper_());
  EXPECT_TRUE(line.is_degenerate(5.0));
  EXPECT_FALSE(line.is_degenerate(4.9));
  std::unique_ptr<Geometry> copy = line.clone();
  EXPECT_TRUE(copy->equals(line));
  EXPECT_EQ(Geometry::line, copy->get_geometry_type());
  Line flipped(3, 4, 0, 0);
  flipped.orient_bottom_up_();
  EXPECT_TRUE(flipped.equals(line));
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
