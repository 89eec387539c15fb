/*
 * Checks the integer codes that the quick relation tests return for small hand-made geometries. A
 * call takes two operands, a tolerance and, in many cases, the code of the relation asked about,
 * and the expected answer may be another relation that settles the question, or 0. The dispatcher
 * test goes through QuickTest2D, which accepts mixed geometry types, while later tests call the
 * functions for particular type pairs directly. The raster test depends on its order: the same
 * polygon is queried before and after an accelerator is built on it.
 */
#include "geometry/operators/predicates/operator_internal_relation_utils.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <stdexcept>

#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/multi_vertex_geometry_impl.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "tests/geometry/polygon_paths.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Utils = OperatorInternalRelationUtils;
using Testing::polygon_of;
using Testing::polyline_of;
using Testing::rect;

// Written as plain numbers, so renumbering the codes in the class fails here. Equal is the
// contains and within bits together (1 + 2 = 3); the others are separate bits.
constexpr int contains = 1, within = 2, equal = 3, disjoint = 4, touches = 8, overlaps = 32, none = 64,
              intersects = 0x40000000;

// Adds the points in list order without dropping repeats, which the multipoint cases with
// duplicated points rely on.
Multi_point points_of(std::initializer_list<Point_2D> list) {
  Multi_point m;
  for (const Point_2D& p : list) m.add(p);
  return m;
}

TEST(OperatorInternalRelationUtils, reverse_result) {
  // Each row holds a code and its value once the operands swap. Only 1 and 2 trade places; 3
  // carries both bits and so maps to itself, like 0 and the symmetric relations.
  const int codes[][2] = {{1, 2}, {2, 1}, {3, 3}, {0, 0}, {4, 4}, {8, 8}, {32, 32}, {64, 64}, {intersects, intersects}};
  for (const auto& c : codes) EXPECT_EQ(c[1], Utils::ReverseResult(c[0])) << c[0];
}

TEST(OperatorInternalRelationUtils, dispatcher) {
  const Polygon square = polygon_of({rect(0, 0, 10, 10)});
  // An empty operand answers disjoint although contains was asked.
  EXPECT_EQ(disjoint, Utils::QuickTest2D(square, Polygon(), 0.1, contains));
  EXPECT_EQ(disjoint, Utils::QuickTest2D(Envelope(0, 0, 1, 1), Envelope(1.2, 0, 2, 1), 0.1, contains));
  EXPECT_EQ(equal, Utils::QuickTest2D(Point(3, 3), Point(3, 3), 0.0, equal));
  // A line answers as the one-segment polyline it is.
  EXPECT_EQ(touches, Utils::QuickTest2D(Line(0, 0, 10, 0), Point(0, 0), 0.1, touches));
  EXPECT_EQ(touches, Utils::QuickTest2D(Point(0, 0), Line(0, 0, 10, 0), 0.1, touches));
  // The point comes first, so the answer is within, seen from the first operand.
  EXPECT_EQ(within, Utils::QuickTest2D(Point(5, 5), square, 0.1, within));
}

TEST(OperatorInternalRelationUtils, points_and_envelopes) {
  // The distance is sqrt(0.09 + 0.16) = 0.5, exactly the tolerance, and still counts as equal; the
  // slightly larger offset on the next line does not.
  EXPECT_EQ(equal, Utils::QuickTest2DPointPoint(Point_2D(0, 0), Point_2D(0.3, 0.4), 0.5));
  EXPECT_EQ(disjoint, Utils::QuickTest2DPointPoint(Point_2D(0, 0), Point_2D(0.3, 0.4000001), 0.5));
  struct Case {
    Envelope_2D a, b;
    int expected;
  };
  // All rows run with tolerance 0.1 and are read from a's side. A gap of 0.1 (1 to 1.1) still
  // touches, while 0.3 is disjoint; the inner boxes are inset by 0.2, clear of the tolerance.
  const Case cases[] = {
      {{0, 0, 1, 1}, {0, 0, 1, 1}, equal},
      {{0.2, 0.2, 0.8, 0.8}, {0, 0, 1, 1}, within},
      {{0, 0, 1, 1}, {0.2, 0.2, 0.8, 0.8}, contains},
      {{0, 0, 1, 1}, {1, 0, 2, 1}, touches},
      {{0, 0, 1, 1}, {1.1, 0, 2, 1}, touches},
      {{0, 0, 1, 1}, {1.3, 0, 2, 1}, disjoint},
      {{0, 0, 1, 1}, {0.5, 0.5, 1.5, 1.5}, overlaps},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, Utils::QuickTest2DEnvelopeEnvelope(c.a, c.b, 0.1)) << c.a;
  const Envelope_2D box(0, 0, 10, 10);
  EXPECT_EQ(contains, Utils::QuickTest2DEnvelopePoint(box, Point_2D(5, 5), 0.1));
  // 0.05 outside the right edge is within the tolerance and counts as boundary; 0.2 outside, on
  // the next line, does not.
  EXPECT_EQ(touches, Utils::QuickTest2DEnvelopePoint(box, Point_2D(10.05, 5), 0.1));
  EXPECT_EQ(disjoint, Utils::QuickTest2DEnvelopePoint(box, Point_2D(10.2, 5), 0.1));
}

TEST(OperatorInternalRelationUtils, multipoints) {
  EXPECT_EQ(equal, Utils::QuickTest2DMultiPointPoint(points_of({{1, 1}}), Point_2D(1, 1), 0.0));
  EXPECT_EQ(contains, Utils::QuickTest2DMultiPointPoint(points_of({{0, 0}, {1, 1}}), Point_2D(1, 1), 0.0));
  EXPECT_EQ(disjoint, Utils::QuickTest2DMultiPointPoint(points_of({{0, 0}}), Point_2D(1, 1), 0.0));
  const Multi_point a = points_of({{0, 0}, {1, 1}}), b = points_of({{1, 1}, {5, 5}});
  // One shared point, (1, 1), is enough to refute disjoint, so the answer is the general
  // intersects.
  EXPECT_EQ(intersects, Utils::QuickTest2DMultiPointMultiPoint(a, b, 0.0, disjoint));
  EXPECT_EQ(intersects, Utils::QuickTest2DMultiPointMultiPoint(a, b, 0.0, intersects));
  EXPECT_EQ(disjoint, Utils::QuickTest2DMultiPointMultiPoint(a, points_of({{7, 7}}), 0.0, disjoint));
  EXPECT_EQ(overlaps, Utils::QuickTest2DMultiPointMultiPoint(a, b, 0.0, overlaps));
  // The second operand is one point repeated three times, and the first operand has it too.
  // Overlaps needs a point of each that the other lacks, so repeats must not pass for extra
  // points.
  EXPECT_EQ(0, Utils::QuickTest2DMultiPointMultiPoint(points_of({{20, 0}, {6, 14}}),
                                                      points_of({{20, 0}, {20, 0}, {20, 0}}), 0.0, overlaps));
  EXPECT_EQ(contains, Utils::QuickTest2DMultiPointMultiPoint(a, points_of({{1, 1}}), 0.0, contains));
  // Equality ignores both order and repeats.
  EXPECT_EQ(equal, Utils::QuickTest2DMultiPointMultiPoint(a, points_of({{1, 1}, {0, 0}, {0, 0}}), 0.0, equal));
  EXPECT_EQ(within, Utils::QuickTest2DMultiPointEnvelope(a, Envelope_2D(-1, -1, 2, 2), 0.1, contains));
  // Points inside and on the boundary; a point outside leaves it open.
  EXPECT_EQ(overlaps, Utils::QuickTest2DMultiPointEnvelope(points_of({{1, 1}, {2, 2}}), Envelope_2D(-1, -1, 2, 2), 0.1,
                                                           contains));
  // (1, 1) is inside and (5, 5) outside, so contains gets 0. For the same pair, asking about
  // disjoint below gets intersects, because the inside point alone decides that.
  EXPECT_EQ(0, Utils::QuickTest2DMultiPointEnvelope(b, Envelope_2D(-1, -1, 2, 2), 0.1, contains));
  EXPECT_EQ(disjoint, Utils::QuickTest2DMultiPointEnvelope(b, Envelope_2D(10, 10, 12, 12), 0.1, contains));
  EXPECT_EQ(intersects, Utils::QuickTest2DMultiPointEnvelope(b, Envelope_2D(-1, -1, 2, 2), 0.1, disjoint));
}

TEST(OperatorInternalRelationUtils, polyline_and_point) {
  const Polyline open = polyline_of({{{0, 0}, {10, 0}}});
  // The end of an open path is its boundary, so the point touches even though contains was asked.
  EXPECT_EQ(touches, Utils::QuickTest2DPolylinePoint(open, Point_2D(0, 0), 0.1, contains));
  // A point on the line's interior is a definite no to touches, reported as none and not as 0.
  EXPECT_EQ(none, Utils::QuickTest2DPolylinePoint(open, Point_2D(5, 0), 0.1, touches));
  EXPECT_EQ(contains, Utils::QuickTest2DPolylinePoint(open, Point_2D(5, 0), 0.1, contains));
  EXPECT_EQ(intersects, Utils::QuickTest2DPolylinePoint(open, Point_2D(5, 0), 0.1, disjoint));
  EXPECT_EQ(disjoint, Utils::QuickTest2DPolylinePoint(open, Point_2D(5, 5), 0.1, disjoint));
  // The point is 5 away from the line, yet the code is none here and disjoint only when disjoint
  // is the question, as on the line above.
  EXPECT_EQ(none, Utils::QuickTest2DPolylinePoint(open, Point_2D(5, 5), 0.1, contains));
  EXPECT_EQ(none, Utils::QuickTest2DPolylinePoint(open, Point_2D(5, 0), 0.1, within));
  // A closed path has no ends: its start is an interior point.
  Polyline closed = polyline_of({{{0, 0}, {10, 0}, {10, 10}}});
  closed.close_all_paths();
  EXPECT_EQ(contains, Utils::QuickTest2DPolylinePoint(closed, Point_2D(0, 0), 0.1, contains));
}

TEST(OperatorInternalRelationUtils, against_envelopes) {
  const Polygon square = polygon_of({rect(0, 0, 10, 10)});
  EXPECT_EQ(within, Utils::QuickTest2DPolygonEnvelope(square, Envelope_2D(-1, -1, 11, 11), 0.1, contains));
  // The same pair is asked twice: the small box inside the square refutes disjoint, but asking
  // contains yields 0.
  EXPECT_EQ(intersects, Utils::QuickTest2DPolygonEnvelope(square, Envelope_2D(2, 2, 3, 3), 0.1, disjoint));
  EXPECT_EQ(0, Utils::QuickTest2DPolygonEnvelope(square, Envelope_2D(2, 2, 3, 3), 0.1, contains));
  EXPECT_EQ(disjoint, Utils::QuickTest2DPolygonEnvelope(square, Envelope_2D(12, 2, 13, 3), 0.1, contains));
  const Polyline line = polyline_of({{{-5, 5}, {15, 5}}});
  EXPECT_EQ(intersects, Utils::QuickTest2DPolylineEnvelope(line, Envelope_2D(2, 2, 3, 8), 0.1, disjoint));
  EXPECT_EQ(0, Utils::QuickTest2DPolylineEnvelope(line, Envelope_2D(2, 2, 3, 8), 0.1, touches));
  // The box starts at y = 6, one unit above the line at y = 5, so it is disjoint although the line
  // spans its whole x range.
  EXPECT_EQ(disjoint, Utils::QuickTest2DPolylineEnvelope(line, Envelope_2D(2, 6, 3, 8), 0.1, touches));
}

TEST(OperatorInternalRelationUtils, rasters) {
  Polygon square = polygon_of({rect(0, 0, 100, 100)});
  const Point deep(50, 50);
  // Without a raster the two functions signal no answer differently: 0 here, -1 on the next line.
  EXPECT_EQ(0, Utils::QuickTest2D_Accelerated_DisjointOrContains(square, deep, 0));
  EXPECT_EQ(-1, Utils::QuickTest2DMVPointRasterOnly(square, Point_2D(50, 50), 0));
  auto& impl = static_cast<Multi_vertex_geometry_impl&>(*square.get_impl_());
  // Asserted because the expectations below need the raster. It is built on the square's own
  // implementation object, so later calls that take the square find it.
  ASSERT_TRUE(impl.build_rasterized_geometry_accelerator_(1e-12, acceleration_high));
  EXPECT_EQ(contains, Utils::QuickTest2D_Accelerated_DisjointOrContains(square, deep, 0));
  EXPECT_EQ(within, Utils::QuickTest2D_Accelerated_DisjointOrContains(deep, square, 0));
  EXPECT_EQ(disjoint, Utils::QuickTest2D_Accelerated_DisjointOrContains(square, Point(200, 50), 0));
  EXPECT_EQ(contains, Utils::QuickTest2DMVPointRasterOnly(square, Point_2D(50, 50), 0));
  // The point lies on the left edge, where the raster cannot decide; the result is 0, not the -1
  // given when no raster exists.
  EXPECT_EQ(0, Utils::QuickTest2DMVPointRasterOnly(square, Point_2D(0, 50), 0));
  EXPECT_EQ(within, Utils::QuickTest2DMVMVRasterOnly(points_of({{40, 40}, {45, 45}}), square, 0));
  EXPECT_EQ(contains, Utils::QuickTest2DPolygonMultiPoint(square, points_of({{40, 40}, {45, 45}}), 0));
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
