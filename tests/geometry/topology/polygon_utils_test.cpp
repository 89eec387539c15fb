/*
 * Pins down how points are sorted into inside, outside and boundary against polygons, single
 * rings, envelopes and lines, and how one ring is found to lie in another. Each test builds its
 * geometry from plain coordinate rings, calls the static functions and compares the answers with
 * ones worked out by hand. The batch functions write one result per point into an array owned by
 * the caller, which the tests reuse from call to call. Unsupported geometry types and bad ring
 * indexes are expected to throw, with the exception type depending on the call.
 */
#include "geometry/topology/polygon_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/core/envelope_2d.h"
#include "geometry/core/geometry_exception.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "tests/geometry/test_multi_path.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Test_support::expect_throw_with_message;
using Ring = std::vector<Point_2D>;
using U = Polygon_utils;

template <typename T>
T make(const Test_paths& paths) {
  return make_multi_path<T>(paths);
}

const double nan_value = std::numeric_limits<double>::quiet_NaN();
// Clockwise, like the outer ring below, which makes it an exterior ring. The hole ring runs
// counter-clockwise, and reversing any of these would change what the exterior-ring tests expect.
const Ring unit_square = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
const Ring outer = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
const Ring polygon_utils_hole = {{2, 2}, {8, 2}, {8, 8}, {2, 8}};

struct Point_case {
  const char* why;
  Test_paths rings;
  Point_2D point;
  double tolerance;
  U::Pi_p_result expected;
};

TEST(Polygon_utils, point_in_polygon_cases) {
  // With a zero tolerance, a vertex level with the point must keep the parity right. In the
  // diamond the ring passes through the height of (0.5, 1) at (1, 1), so that vertex counts as one
  // crossing and the point is inside. In the two triangles both edges at (1, 1) lie on the same
  // side of that height, so the vertex must not change the parity and (1.5, 1) stays outside.
  const Point_case cases[] = {
      {"centre", {unit_square}, {0.5, 0.5}, 0, U::pip_inside},
      {"far right", {unit_square}, {2, 0.5}, 0, U::pip_outside},
      {"at a vertex", {unit_square}, {0, 0}, 0, U::pip_boundary},
      {"on a horizontal edge", {unit_square}, {0.5, 0}, 0, U::pip_boundary},
      {"on the top edge", {unit_square}, {0.5, 1}, 0, U::pip_boundary},
      {"on the left edge: counts as a crossing", {unit_square}, {0, 0.5}, 0, U::pip_inside},
      {"on the right edge: no crossing to its left", {unit_square}, {1, 0.5}, 0, U::pip_outside},
      {"within the tolerance, right", {unit_square}, {1.005, 0.5}, 0.01, U::pip_boundary},
      {"within the tolerance, below", {unit_square}, {0.5, -0.009}, 0.01, U::pip_boundary},
      {"beyond the tolerance", {unit_square}, {1.02, 0.5}, 0.01, U::pip_outside},
      {"left edge with a tolerance", {unit_square}, {0, 0.5}, 0.01, U::pip_boundary},
      {"inside with a tolerance", {unit_square}, {0.5, 0.5}, 0.01, U::pip_inside},
      {"ray through a vertex where the ring passes", {{{0, 0}, {1, 1}, {0, 2}, {-1, 1}}}, {0.5, 1}, 0, U::pip_inside},
      {"local minimum at the point's height", {{{1, 1}, {0, 3}, {2, 3}}}, {1.5, 1}, 0, U::pip_outside},
      {"local maximum at the point's height", {{{1, 1}, {2, -1}, {0, -1}}}, {1.5, 1}, 0, U::pip_outside},
      {"in the hole", {outer, polygon_utils_hole}, {5, 5}, 0, U::pip_outside},
      {"between ring and hole", {outer, polygon_utils_hole}, {1, 5}, 0, U::pip_inside},
      {"on the hole's boundary", {outer, polygon_utils_hole}, {5, 8.001}, 0.01, U::pip_boundary},
      {"NaN x", {unit_square}, {nan_value, 0.5}, 0, U::pip_outside},
      {"NaN y", {unit_square}, {0.5, nan_value}, 0.01, U::pip_outside},
      {"empty polygon", {}, {0, 0}, 1, U::pip_outside},
  };
  for (const auto& c : cases) {
    const Polygon polygon = make<Polygon>(c.rings);
    EXPECT_EQ(c.expected, U::is_point_in_polygon_2D(polygon, c.point, c.tolerance)) << c.why;
    // The Point overload must give the same answer as the Point_2D one; it is compared only where
    // both coordinates are numbers.
    if (!c.point.is_NAN()) {
      EXPECT_EQ(c.expected, U::is_point_in_polygon_2D(polygon, Point(c.point.x, c.point.y), c.tolerance)) << c.why;
    }
  }
  // A default-constructed Point is outside even with a tolerance as wide as the square itself.
  EXPECT_EQ(U::pip_outside, U::is_point_in_polygon_2D(make<Polygon>({unit_square}), Point(), 1.0));
}

TEST(Polygon_utils, rings_and_exterior_rings) {
  const Polygon with_hole = make<Polygon>({outer, polygon_utils_hole});
  // The any-exterior-ring test never consults holes.
  EXPECT_TRUE(U::is_point_in_any_outer_ring(with_hole, {5, 5}, 0));
  // On the right side of the outer ring: a boundary hit counts as true here, since the answer has
  // only two values.
  EXPECT_TRUE(U::is_point_in_any_outer_ring(with_hole, {10, 5}, 0.001));
  EXPECT_FALSE(U::is_point_in_any_outer_ring(with_hole, {11, 5}, 0));
  EXPECT_FALSE(U::is_point_in_any_outer_ring(make<Polygon>({polygon_utils_hole}), {5, 5}, 0)) << "a lone hole is not exterior";
  EXPECT_FALSE(U::is_point_in_any_outer_ring(Polygon(), {5, 5}, 1));

  // Ring 1 is the hole, yet its centre is in it: the ring is tested alone, whatever its direction.
  EXPECT_TRUE(U::is_point_in_ring_2D(with_hole, 1, {5, 5}, 0));
  EXPECT_TRUE(U::is_point_in_ring_2D(with_hole, 1, {8, 5}, 0.01)) << "on the ring";
  EXPECT_FALSE(U::is_point_in_ring_2D(with_hole, 1, {1, 5}, 0));
  EXPECT_TRUE(U::is_point_in_ring_2D(with_hole, 0, {5, 5}, 0));
  // The polygon has two rings, so index 2 equals the ring count and gives false, while 3 and -1
  // throw.
  EXPECT_FALSE(U::is_point_in_ring_2D(with_hole, 2, {5, 5}, 0)) << "one past the last ring";
  EXPECT_THROW(U::is_point_in_ring_2D(with_hole, 3, {5, 5}, 0), std::out_of_range);
  EXPECT_THROW(U::is_point_in_ring_2D(with_hole, -1, {5, 5}, 0), std::out_of_range);
}

TEST(Polygon_utils, points_in_envelope_and_area) {
  // Against the 10 by 10 box with tolerance 1.0, the boundary band reaches 0.5 to either side of
  // an edge. So x = 0.5 is just inside, 0.2 is boundary and -0.6 is outside. The point (10.4,
  // 10.4) is boundary although it is about 0.57 from the corner, because each axis is judged on
  // its own.
  const Point_2D points[] = {{0.5, 5}, {0.2, 5}, {-0.6, 5}, {10.4, 10.4}, {5, nan_value}};
  U::Pi_p_result const expected[] = {U::pip_inside, U::pip_boundary, U::pip_outside, U::pip_boundary, U::pip_outside};
  U::Pi_p_result results[5];
  U::test_points_in_envelope_2D_(Envelope_2D(0, 0, 10, 10), points, 5, 1.0, results);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(expected[i], results[i]) << i;

  U::test_points_in_area_2D(Envelope(0, 0, 10, 10), points, 5, 1.0, results);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(expected[i], results[i]) << i;

  // A box narrower than the tolerance has no inside.
  U::test_points_in_envelope_2D_(Envelope_2D(0, 0, 0.5, 10), points, 1, 1.0, results);
  // Taking 0.5 off both sides of 0..0.5 leaves no x range for the inside, while the widened box
  // still holds the point.
  EXPECT_EQ(U::pip_boundary, results[0]);
  U::test_points_in_envelope_2D_(Envelope_2D(), points, 1, 1.0, results);
  EXPECT_EQ(U::pip_outside, results[0]);

  const Polygon square = make<Polygon>({outer, polygon_utils_hole});
  // For a polygon the whole tolerance applies, not half: (0.2, 5) is boundary at 0.3, though 0.2
  // is more than 0.15.
  U::test_points_in_area_2D(square, points, 5, 0.3, results);
  U::Pi_p_result const in_polygon[] = {U::pip_inside, U::pip_boundary, U::pip_outside, U::pip_outside, U::pip_outside};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(in_polygon[i], results[i]) << i;

  // The call before left inside here, which is also the right answer for the first point; a
  // different value makes an unwanted write show.
  results[0] = U::pip_boundary;
  U::test_points_in_area_2D(square, points, 0, 0.3, results);
  U::test_points_in_area_2D(square, points, -1, 0.3, results);
  EXPECT_EQ(U::pip_boundary, results[0]) << "no count, nothing written";

  expect_throw_with_message<std::runtime_error>([&] { U::test_points_in_area_2D(Point(1, 1), points, 1, 0, results); },
                                                "invalid call");
}

TEST(Polygon_utils, points_on_lines) {
  // Two separate paths: (15, 0) lies in the gap between them and must be outside, so no segment
  // may join the end of one to the start of the next.
  Polyline polyline = make<Polyline>({{{0, 0}, {10, 0}}, {{20, 0}, {20, 10}, {30, 10}}});
  const Point_2D points[] = {{5, 0.05}, {20, 5}, {5, 3}, {25, 10}, {15, 0}, {31, 10}, {nan_value, 0}};
  U::Pi_p_result const expected[] = {U::pip_boundary, U::pip_boundary, U::pip_outside, U::pip_boundary,
                                     U::pip_outside,  U::pip_outside,  U::pip_outside};
  U::Pi_p_result results[7];
  U::test_points_on_line_2D(polyline, points, 7, 0.1, results);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(expected[i], results[i]) << i;

  // With a raster the far points are decided without the segments; the answers stay.
  static_cast<Multi_path_impl&>(*polyline.get_impl_()).build_rasterized_geometry_accelerator_(0.1, acceleration_mild);
  U::test_points_on_line_2D(polyline, points, 7, 0.1, results);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(expected[i], results[i]) << "raster " << i;

  U::test_points_on_line_2D(Line(0, 0, 10, 0), points, 3, 0.1, results);
  EXPECT_EQ(U::pip_boundary, results[0]);
  EXPECT_EQ(U::pip_outside, results[1]);
  EXPECT_EQ(U::pip_outside, results[2]);

  // Neither a point nor a polygon is accepted as a line, even though a polygon has segments too.
  EXPECT_THROW(U::test_points_on_line_2D(Point(1, 1), points, 1, 0, results), std::runtime_error);
  EXPECT_THROW(U::test_points_on_line_2D(make<Polygon>({outer}), points, 1, 0, results), std::runtime_error);
}

TEST(Polygon_utils, ring_in_ring) {
  const Ring inner = {{2, 2}, {2, 8}, {8, 8}, {8, 2}};
  const Ring beside = {{12, 2}, {12, 8}, {18, 8}, {18, 2}};
  // Its first edge runs along the outer ring's left side.
  const Ring along_side = {{0, 2}, {0, 8}, {5, 8}, {5, 2}};
  // Shares the same stretch of the outer ring's left side but lies beyond it. Points on that
  // stretch are on both boundaries and decide nothing; only the vertices at x = 5 or x = -5 tell
  // the two rings apart.
  const Ring along_side_out = {{0, 8}, {0, 2}, {-5, 2}, {-5, 8}};
  const Polygon rings = make<Polygon>({outer, inner, beside, along_side, along_side_out, outer});
  // The ring to be tested comes first and the ring that may contain it second; the same pair
  // swapped, two lines below, gives false.
  EXPECT_TRUE(U::is_ring_in_ring_2D_(rings, 1, 0, 0.001));
  EXPECT_FALSE(U::is_ring_in_ring_2D_(rings, 2, 0, 0.001));
  EXPECT_FALSE(U::is_ring_in_ring_2D_(rings, 0, 1, 0.001));
  EXPECT_TRUE(U::is_ring_in_ring_2D_(rings, 3, 0, 0.001));
  EXPECT_FALSE(U::is_ring_in_ring_2D_(rings, 4, 0, 0.001));
  // Ring 5 repeats ring 0, so all its vertices lie on the other's boundary and none can settle the
  // question; this ends in an exception, not in a guess.
  expect_throw_with_message<std::logic_error>([&] { U::is_ring_in_ring_2D_(rings, 5, 0, 0.001); }, "internal error");
  try {
    // Six rings make 6 one past the last index, which here throws a Geometry_exception, unlike the
    // point-in-ring test that returns false. The reason field is checked too, hence the try block;
    // a negative index gives std::out_of_range instead.
    U::is_ring_in_ring_2D_(rings, 6, 0, 0.001);
    FAIL() << "no such inner ring";
  } catch (const Geometry_exception& e) {
    EXPECT_EQ(Geometry_exception::invalid_state, e.reason);
  }
  EXPECT_THROW(U::is_ring_in_ring_2D_(rings, -1, 0, 0.001), std::out_of_range);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
