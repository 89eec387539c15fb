/*
 * Checks how an intersector cuts segments where they meet, or where one passes close to a point.
 * Each test pushes its inputs, runs intersect, then reads the pieces back by input index and piece
 * index. Two pushed segments serve the plain form of intersect, and one serves the form that also
 * takes a point. Pieces keep the direction of their input, and a count of 0 means no pieces were
 * made for it.
 */
#include "geometry/topology/segment_intersector.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/core/geometry_exception.h"
#include "geometry/model/line.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

// Equality is exact and ordered, so a reversed piece or one that differs in the last bit fails.
void expect_piece(const Segment& s, Point_2D start, Point_2D end) {
  EXPECT_EQ(s.get_start_xy().x, start.x);
  EXPECT_EQ(s.get_start_xy().y, start.y);
  EXPECT_EQ(s.get_end_xy().x, end.x);
  EXPECT_EQ(s.get_end_xy().y, end.y);
}

TEST(Segment_intersector, crossing_interiors_meet_at_one_point) {
  const Line a(0, 0, 4, 4);
  const Line b(0, 4, 4, 0);
  Segment_intersector si;
  si.push_segment(a);
  si.push_segment(b);
  // The lines meet exactly at (2, 2), so nothing has to shift and the result is false although
  // both are cut.
  EXPECT_FALSE(si.intersect(0.001, false));
  ASSERT_EQ(si.get_result_segment_count(0), 2);
  ASSERT_EQ(si.get_result_segment_count(1), 2);
  expect_piece(si.get_result_segment(0, 0), {0, 0}, {2, 2});
  expect_piece(si.get_result_segment(0, 1), {2, 2}, {4, 4});
  expect_piece(si.get_result_segment(1, 0), {0, 4}, {2, 2});
  expect_piece(si.get_result_segment(1, 1), {2, 2}, {4, 0});
}

TEST(Segment_intersector, end_near_interior_snaps_to_midpoint_of_end_and_projection) {
  // b's start lies d above a's interior; the moved flag compares d^2/2 with
  // (tolerance / 100)^2.
  const double tolerance = 0.1;
  struct Case {
    double d;
    bool moved;
  };
  // The limit is 0.001^2 = 1e-6, and d^2/2 gives 0.00125, 5e-7 and 1.125e-6, so only the middle
  // case stays under it.
  const Case cases[] = {{0.05, true}, {0.001, false}, {0.0015, true}};
  for (const Case& c : cases) {
    const Line a(0, 0, 10, 0);
    const Line b(5, c.d, 5, 3);
    Segment_intersector si;
    si.push_segment(a);
    si.push_segment(b);
    EXPECT_EQ(si.intersect(tolerance, false), c.moved) << c.d;
    ASSERT_EQ(si.get_result_segment_count(0), 2);
    ASSERT_EQ(si.get_result_segment_count(1), 1);
    const Point_2D x(5, c.d / 2);
    expect_piece(si.get_result_segment(0, 0), {0, 0}, x);
    expect_piece(si.get_result_segment(0, 1), x, {10, 0});
    expect_piece(si.get_result_segment(1, 0), x, {5, 3});
  }
}

TEST(Segment_intersector, shared_end_points_alone_give_no_result) {
  struct Case {
    Line a, b;
  };
  const Case cases[] = {
      {Line(0, 0, 1, 1), Line(0, 0, 1, 1)},  // identical
      {Line(0, 0, 1, 1), Line(1, 1, 0, 0)},  // reversed
      {Line(0, 0, 1, 1), Line(1, 1, 2, 0)},  // one common end
      {Line(0, 0, 1, 0), Line(0, 5, 1, 5)},  // apart
  };
  // In the first three pairs, each place where a cut could fall is already an end of both lines,
  // so there is nothing to split.
  for (const Case& c : cases) {
    Segment_intersector si;
    si.push_segment(c.a);
    si.push_segment(c.b);
    EXPECT_FALSE(si.intersect(0.01, false));
    EXPECT_EQ(si.get_result_segment_count(0), 0);
    EXPECT_EQ(si.get_result_segment_count(1), 0);
  }
}

TEST(Segment_intersector, collinear_overlap_gives_the_shared_stretch_once_in_each_list) {
  const Line a(0, 0, 10, 0);
  const Line b(8, 0, 2, 0);  // runs against a
  Segment_intersector si;
  si.push_segment(a);
  si.push_segment(b);
  si.intersect(0.01, false);
  // b's ends cut a at x = 2 and x = 8, and the pieces follow a's direction although b names 8
  // first.
  ASSERT_EQ(si.get_result_segment_count(0), 3);
  expect_piece(si.get_result_segment(0, 0), {0, 0}, {2, 0});
  expect_piece(si.get_result_segment(0, 1), {2, 0}, {8, 0});
  expect_piece(si.get_result_segment(0, 2), {8, 0}, {10, 0});
  ASSERT_EQ(si.get_result_segment_count(1), 1);
  expect_piece(si.get_result_segment(1, 0), {8, 0}, {2, 0});
}

TEST(Segment_intersector, higher_rank_keeps_its_point) {
  const Line a(0, 0, 10, 0);
  const Line b(5, 0.05, 5, 3);
  Segment_intersector si;
  si.push_segment(a);
  si.push_segment(b);
  si.set_rank_and_weight(1, 1.0, 1, 1.0, 1, 1);  // b outranks a
  EXPECT_TRUE(si.intersect(0.1, false));
  // Without the rank the lines would meet at the midpoint (5, 0.025); here a bends all the way to
  // b's end, and b stays put.
  expect_piece(si.get_result_segment(0, 0), {0, 0}, {5, 0.05});
  expect_piece(si.get_result_segment(1, 0), {5, 0.05}, {5, 3});
}

TEST(Segment_intersector, point_mode_cuts_at_the_snapped_point) {
  const double tolerance = 0.1;
  struct Case {
    Point_2D p;
    int pieces;
    Point_2D x;
  };
  // X lies halfway between the point and its nearest place on the line: (10.02, 0.02) is clamped
  // to (10, 0), which gives (10.01, 0.01). The last point is 0.5 away, beyond the tolerance of
  // 0.1.
  const Case cases[] = {
      {{4, 0.06}, 2, {4, 0.03}},    // interior: two pieces meeting at X
      {{-0.04, 0}, 1, {-0.02, 0}},  // beyond the start: clamped to t = 0
      {{10.02, 0.02}, 1, {10.01, 0.01}},
      {{4, 0.5}, 0, {4, 0.5}},  // too far: no pieces, the point unchanged
  };
  for (const Case& c : cases) {
    const Line a(0, 0, 10, 0);
    Segment_intersector si;
    si.push_segment(a);
    si.intersect(tolerance, Point(c.p), 0, 1.0, false);
    ASSERT_EQ(si.get_result_segment_count(0), c.pieces);
    EXPECT_DOUBLE_EQ(si.get_result_point().get_xy().x, c.x.x);
    EXPECT_DOUBLE_EQ(si.get_result_point().get_xy().y, c.x.y);
    if (c.pieces == 2) {
      // X may differ from the literal by rounding, so the pieces are held to the result point
      // itself, which they must repeat exactly.
      expect_piece(si.get_result_segment(0, 0), {0, 0}, si.get_result_point().get_xy());
      expect_piece(si.get_result_segment(0, 1), si.get_result_point().get_xy(), {10, 0});
    } else if (c.pieces == 1) {
      const Segment& s = si.get_result_segment(0, 0);
      const Point_2D x = si.get_result_point().get_xy();
      // A negative x means the point lies before the start, so the start is the end that moved;
      // otherwise it is the far end.
      const Point_2D end = c.p.x < 0 ? s.get_start_xy() : s.get_end_xy();
      EXPECT_EQ(end.x, x.x);
      EXPECT_EQ(end.y, x.y);
    }
  }
}

TEST(Segment_intersector, wrong_use_throws_internal_error) {
  const Line a(0, 0, 1, 0);
  const Line b(0, 5, 1, 5);
  Segment_intersector si;
  si.push_segment(a);
  EXPECT_THROW(si.intersect(0.1, false), Geometry_exception);  // one input in segment mode
  // The same intersector is used on after the throw; b becomes its second input, which the point
  // form refuses.
  si.push_segment(b);
  EXPECT_THROW(si.intersect(0.1, Point(0, 0), 0, 1.0, false), Geometry_exception);
  try {
    si.intersect(0.1, true);  // declared intersecting, yet apart
    FAIL();
  } catch (const Geometry_exception& e) {
    EXPECT_EQ(e.reason, Geometry_exception::internal_error);
  }
}

TEST(Segment_intersector, reuse_after_clear_overwrites_the_results) {
  const Line a(0, 0, 4, 4), b(0, 4, 4, 0);
  const Line c(0, 0, 2, 0), d(1, -1, 1, 1);
  Segment_intersector si;
  si.push_segment(a);
  si.push_segment(b);
  si.intersect(0.001, false);
  // The address is only compared after the reuse, never read through.
  const Segment* first = &si.get_result_segment(0, 0);
  si.clear();
  EXPECT_EQ(si.get_result_segment_count(0), 0);
  si.push_segment(c);
  si.push_segment(d);
  si.intersect(0.001, false);
  EXPECT_EQ(&si.get_result_segment(0, 0), first);  // the same buffer
  expect_piece(si.get_result_segment(0, 0), {0, 0}, {1, 0});
  expect_piece(si.get_result_segment(1, 1), {1, 0}, {1, 1});
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
