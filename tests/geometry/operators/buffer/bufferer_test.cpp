#include "geometry/operators/buffer/bufferer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/core/geometry_exception.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/operators/simplify/operator_simplify.h"
#include "geometry/topology/polygon_utils.h"
#include "tests/geometry/polygon_paths.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Test_support::expect_throw_with_message;
using Testing::rect;
using Testing::reversed;
using Shared = std::shared_ptr<Geometry>;

constexpr double nan_ = std::numeric_limits<double>::quiet_NaN();
constexpr double bufferer_pi = 3.141592653589793;

Shared buffer(const Shared& g, double distance, double deviation = nan_, int vertices = 96) {
  return Bufferer::Buffer(g, distance, nullptr, deviation, vertices, nullptr);
}
using Testing::polygon;
using Testing::polyline;
const Polygon& as_polygon(const Shared& g) { return static_cast<const Polygon&>(*g); }
int ring_count(const Shared& g) { return as_polygon(g).get_path_count(); }

// The area of a regular n-gon inscribed in a circle of radius r.
double n_gon_area(int n, double r) { return 0.5 * n * r * r * std::sin(2 * bufferer_pi / n); }

TEST(Bufferer, arguments_and_empty_inputs) {
  expect_throw_with_message<std::invalid_argument>([&] { buffer(std::make_shared<Point>(0, 0), 1, -0.1); },
                                                   "Geometry::Bufferer::Buffer");
  EXPECT_THROW(buffer(nullptr, 1), std::invalid_argument);
  // Empty inputs give an empty polygon with their vertex description.
  auto empty_with_z = std::make_shared<Polyline>();
  empty_with_z->add_attribute(Vertex_description::z);
  const Shared r = buffer(empty_with_z, 5);
  EXPECT_EQ(Geometry::polygon, r->get_geometry_type());
  EXPECT_TRUE(r->is_empty());
  EXPECT_TRUE(r->has_attribute(Vertex_description::z));
  for (const Shared& g : {Shared(std::make_shared<Point>()), Shared(std::make_shared<Multi_point>()),
                          Shared(std::make_shared<Polygon>()), Shared(std::make_shared<Envelope>())})
    EXPECT_TRUE(buffer(g, 5)->is_empty());
}

TEST(Bufferer, circle_approximation) {
  const Shared origin = std::make_shared<Point>(0, 0);
  struct Case {
    double deviation;
    int vertices, expected;
  } const cases[] = {
      {nan_, 96, 96},  // 10 (1 − cos(π/96)) ≈ 0.00535 is coarser than 1e-4: 96 stays
      {0, 96, 96},     //
      {1, 96, 12},     // π / acos(0.9) ≈ 6.97: raised to 12
      {nan_, 0, 96},   // 0 and below mean 96
      {nan_, -5, 96},  //
      {nan_, 5, 12},   // never fewer than 12
      {nan_, 13, 16},  // whole quadrants
      {0.001, 96, 96},
  };
  for (const Case& c : cases) {
    const Shared circle = buffer(origin, 10, c.deviation, c.vertices);
    EXPECT_EQ(c.expected, as_polygon(circle).get_point_count()) << c.deviation << " " << c.vertices;
    EXPECT_NEAR(n_gon_area(c.expected, 10), circle->calculate_area_2D(), 1e-9);
  }
  // The 12-gon of radius 1 starts east and runs clockwise.
  const Shared twelve_gon = buffer(origin, 1, nan_, 12);
  const Polygon& twelve = as_polygon(twelve_gon);
  const Point_2D expected[] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(expected[k].x, twelve.get_xy(3 * k).x, 1e-15) << k;
    EXPECT_NEAR(expected[k].y, twelve.get_xy(3 * k).y, 1e-15) << k;
  }
  EXPECT_NEAR(313.935020305, buffer(origin, 10)->calculate_area_2D(), 1e-8);
  EXPECT_TRUE(Operator_simplify::local()->is_simple_as_feature(*buffer(origin, 10), nullptr, nullptr));
}

TEST(Bufferer, distances_that_leave_nothing) {
  const Shared square = polygon({rect(0, 0, 4, 10)});
  const Shared box = std::make_shared<Envelope>(0, 0, 4, 10);
  const Shared cases[][2] = {
      {std::make_shared<Point>(1, 1), nullptr},
      {polyline({{{0, 0}, {5, 5}}}), nullptr},
      {std::make_shared<Multi_point>(), nullptr},
  };
  for (const auto& c : cases)
    for (const double d : {0.0, -1.0, 1e-20}) EXPECT_TRUE(buffer(c[0], d)->is_empty()) << d;
  // Areas shrunk by half their width or more vanish.
  EXPECT_TRUE(buffer(square, -2)->is_empty());
  EXPECT_TRUE(buffer(box, -2.5)->is_empty());
  EXPECT_FALSE(buffer(square, -1.9)->is_empty());
}

TEST(Bufferer, envelopes) {
  const Shared box = std::make_shared<Envelope>(0, 0, 4, 10);
  EXPECT_DOUBLE_EQ(40.0, buffer(box, 0)->calculate_area_2D());
  EXPECT_EQ(4, as_polygon(buffer(box, 0)).get_point_count());
  EXPECT_DOUBLE_EQ(2.0 * 8.0, buffer(box, -1)->calculate_area_2D());
  // Grown: the rectangle, four side strips and a full circle in the corners.
  EXPECT_NEAR(40 + 2 * (4 + 10) * 1 + n_gon_area(96, 1), buffer(box, 1)->calculate_area_2D(), 1e-9);
}

TEST(Bufferer, polygons) {
  const Shared square = polygon({rect(0, 0, 10, 10)});
  // Distance 0: the input itself; so is a distance too small to invert.
  EXPECT_EQ(square, buffer(square, 0));
  const Shared notched = polygon({{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {5, 5}}});
  for (const double tiny : {4.9e-324, 1.37e-312, -1e-310}) {
    EXPECT_EQ(square, buffer(square, tiny)) << tiny;
    EXPECT_EQ(notched, buffer(notched, tiny)) << tiny;
  }
  // A convex ring: offset sides and quarter arcs, no clean-up.
  EXPECT_NEAR(100 + 4 * 10 * 2 + n_gon_area(96, 2), buffer(square, 2)->calculate_area_2D(), 1e-9);
  EXPECT_DOUBLE_EQ(36.0, buffer(square, -2)->calculate_area_2D());
  // A hole narrower than 2R fills; a wider one shrinks by R.
  const Shared holed = polygon({rect(0, 0, 10, 10), reversed(rect(4, 4, 6, 6))});
  const Shared filled = buffer(holed, 1.5);
  EXPECT_EQ(1, ring_count(filled));
  const Shared wide_hole = polygon({rect(0, 0, 20, 20), reversed(rect(5, 5, 15, 15))});
  const Shared shrunk_hole = buffer(wide_hole, 1);
  ASSERT_EQ(2, ring_count(shrunk_hole));
  EXPECT_NEAR(-64.0, static_cast<const Multi_path_impl&>(*shrunk_hole->get_impl_()).calculate_ring_area_2D(1), 1e-9);
  // Negative: the exterior shrinks and the hole grows by R, with round corners.
  const Shared both = buffer(wide_hole, -1);
  ASSERT_EQ(2, ring_count(both));
  EXPECT_NEAR(18 * 18 - (12 * 12 - (4 - n_gon_area(96, 1))), both->calculate_area_2D(), 1e-9);
  // The notch's shrunk sides meet the grown hole at one point, (7, 5.5):
  // the exterior ring and a hole touching it there, not one ring through
  // the point twice.
  const Shared touching = buffer(
      polygon({{{0, 0}, {0, 20}, {20, 20}, {20, 0}, {7, 0}, {7, 4}, {6, 4}, {6, 0}}, reversed(rect(7, 7, 10, 10))}),
      -1.5);
  ASSERT_EQ(2, ring_count(touching));
  EXPECT_GT(0, static_cast<const Multi_path_impl&>(*touching->get_impl_()).calculate_ring_area_2D(1));
  // One ring whose notches, from below and from above, shrink to meet at
  // (7, 5.5): two exterior rings touching there, not one ring through it
  // twice.
  const Shared pinched = buffer(
      polygon({{{0, 0}, {0, 20}, {7, 20}, {7, 7}, {8, 7}, {8, 20}, {20, 20}, {20, 0}, {7, 0}, {7, 4}, {6, 4}, {6, 0}}}),
      -1.5);
  ASSERT_EQ(2, ring_count(pinched));
  for (int ring = 0; ring < 2; ++ring)
    EXPECT_LT(0, static_cast<const Multi_path_impl&>(*pinched->get_impl_()).calculate_ring_area_2D(ring)) << ring;
  // An exterior ring narrower than 2R vanishes with its holes.
  EXPECT_TRUE(buffer(polygon({rect(0, 0, 3, 30)}), -1.5)->is_empty());
  // Two parts merge when their buffers meet.
  EXPECT_EQ(1, ring_count(buffer(polygon({rect(0, 0, 4, 4), rect(5, 0, 9, 4)}), 1)));
}

TEST(Bufferer, polylines) {
  // A segment: a stadium, as the one-path polyline it is.
  const double stadium = 10 * 2 + n_gon_area(96, 1);
  EXPECT_NEAR(stadium, buffer(std::make_shared<Line>(0, 0, 10, 0), 1)->calculate_area_2D(), 1e-9);
  EXPECT_NEAR(stadium, buffer(polyline({{{0, 0}, {10, 0}}}), 1)->calculate_area_2D(), 1e-9);
  // Two paths where the second starts at the end of the first are one
  // chain, with no cap inside: an L of two arms.
  const Shared chain = buffer(polyline({{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}}), 1);
  EXPECT_EQ(1, ring_count(chain));
  EXPECT_NEAR(20 + 20 - 1 + 1.25 * n_gon_area(96, 1), chain->calculate_area_2D(), 1e-9);
  // A closed ring as a line: an outer ring with a hole.
  const Shared ring = buffer(polyline({{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}}), 1);
  EXPECT_EQ(2, ring_count(ring));
  EXPECT_NEAR((12 * 12 - (4 - bufferer_pi)) - 8 * 8, ring->calculate_area_2D(), 1e-2);
  // Far smaller than half the deviation: one circle at the envelope's
  // centre with vertex 0's attributes.
  auto tiny = std::make_shared<Polyline>();
  tiny->add_attribute(Vertex_description::z);
  tiny->start_path(Point_3D(1, 1, 7));
  tiny->line_to(Point_3D(1 + 1e-9, 1, 8));
  const Shared dot = buffer(tiny, 10, 0.01);
  ASSERT_EQ(72, as_polygon(dot).get_point_count()) << "70 vertices for the deviation, in whole quadrants";
  for (int i = 0; i < 72; ++i) EXPECT_EQ(7.0, as_polygon(dot).get_xyz(i).z) << i;
  Envelope_2D e;
  dot->query_envelope(e);
  EXPECT_NEAR(1 + 0.5e-9, 0.5 * (e.xmin + e.xmax), 1e-12);
}

TEST(Bufferer, multipoints) {
  auto m = std::make_shared<Multi_point>();
  m->add(0, 0);
  m->add(Point_2D(nan_, 5));
  m->add(100, 0);
  const Shared two = buffer(m, 1);
  EXPECT_EQ(2, ring_count(two));
  EXPECT_NEAR(2 * n_gon_area(96, 1), two->calculate_area_2D(), 1e-9);
  m->add(1, 0);
  EXPECT_EQ(2, ring_count(buffer(m, 1))) << "the overlapping circles merge";
}

// The rings of a buffer are told apart by their areas; where the result's
// extent had an area beyond the doubles, they came out empty, wrong or as an
// internal error. A buffer whose extent reaches beyond the coordinate limit
// is refused with the limit's text before anything is built, a point's and
// a multipoint's as a line's or an area's, while the largest extents within
// it buffer as before.
TEST(Bufferer, extent_beyond_the_coordinate_limit_is_refused) {
  auto one_point = [](double x, double y) {
    auto m = std::make_shared<Multi_point>();
    m->add(x, y);
    return Shared(m);
  };
  const struct {
    const char* what;
    Shared geometry;
    double distance;
  } refused[] = {
      {"a 1e308-wide rectangle, once empty", polygon({rect(0, 0, 1e308, 1)}), 1},
      {"a 1e160 by 1e155 rectangle, once an internal error", polygon({rect(0, 0, 1e160, 1e155)}), 1},
      {"the same shrunk", polygon({rect(0, 0, 1e160, 1e155)}), -1},
      {"a square whose area is finite", polygon({rect(0, 0, 1e154, 1e154)}), 1},
      {"an envelope, once not grown", std::make_shared<Envelope>(-5e307, 0, 5e307, 1), 1},
      {"a line grown past the range", polyline({{{0, 0}, {1e308, 0}}}), 1e300},
      {"a point by a distance whose circle's area overflows", std::make_shared<Point>(0, 0), 1e155},
      // Its single circle's ring once had a NaN area, a hole the WKT export
      // refused as corrupted.
      {"a point far beyond", std::make_shared<Point>(3, 4), 1e300},
      {"a multipoint of one point", one_point(3, 4), 1e155},
      {"a point by a distance just past the limit", std::make_shared<Point>(0, 0), 0x1.0000000000001p510},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    expect_throw_with_message<Geometry_exception>([&] { buffer(c.geometry, c.distance); },
                                                  Internal_utils::far_xy_message);
  }

  // The largest extents buffer as before (by 1, within their tolerance, a
  // square is itself).
  const Shared square = polygon({rect(0, 0, 3e153, 3e153)});
  EXPECT_EQ(square, buffer(square, 1));
  const Shared largest = buffer(square, 1e145);
  Envelope_2D e;
  largest->query_envelope(e);
  EXPECT_TRUE(e.equals(Envelope_2D(-1e145, -1e145, 3e153 + 1e145, 3e153 + 1e145)))
      << e.xmin << " " << e.ymin << " " << e.xmax << " " << e.ymax;
  EXPECT_NEAR(9e306 + 4 * 3e153 * 1e145, largest->calculate_area_2D(), 1e296);
  // Circles up to the limit, of a point and of a multipoint of one: one
  // exterior ring of radius 3.3e153.
  for (const Shared& centre : {Shared(std::make_shared<Point>(3, 4)), one_point(3, 4)}) {
    const Shared circle = buffer(centre, 3.3e153);
    ASSERT_EQ(1, ring_count(circle));
    circle->query_envelope(e);
    for (double bound : {-e.xmin, -e.ymin, e.xmax, e.ymax}) EXPECT_NEAR(3.3e153, bound, 1e140);
    EXPECT_NEAR(48 * std::sin(2 * bufferer_pi / 96) * 3.3e153 * 3.3e153, circle->calculate_area_2D(),
                1e296);  // a 96-gon
  }
  // A NaN or infinite distance is not taken for an extent that overflows:
  // it keeps its own refusal.
  EXPECT_THROW(buffer(polygon({rect(0, 0, 10, 10)}), std::numeric_limits<double>::infinity()), std::invalid_argument);
  EXPECT_THROW(buffer(polygon({rect(0, 0, 10, 10)}), nan_), std::invalid_argument);
}

// A NaN distance was never refused: areas failed deep inside with an empty
// message, the other types gave an empty polygon as if it were 0; +inf
// failed as "set_point_by_val: the point is empty", -inf gave an empty
// polygon. Every type refuses both alike, the empty polygon too.
TEST(Bufferer, distance_that_is_not_finite_is_refused_for_every_type) {
  auto points = std::make_shared<Multi_point>();
  points->add(1, 2);
  const Shared inputs[] = {std::make_shared<Point>(1, 2),
                           points,
                           std::make_shared<Polyline>(Testing::polyline_of({{{0, 0}, {10, 0}}})),
                           polygon({rect(0, 0, 10, 10)}),
                           std::make_shared<Envelope>(0, 0, 10, 10),
                           std::make_shared<Polygon>()};
  for (const Shared& input : inputs) {
    SCOPED_TRACE(static_cast<int>(input->get_geometry_type()));
    for (const double distance :
         {nan_, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()})
      expect_throw_with_message<std::invalid_argument>([&] { buffer(input, distance); },
                                                       Internal_utils::non_finite_distance_message);
  }
}

// A polygon vertex with a NaN coordinate failed as an internal error (an
// infinite one gave an empty polygon); it is the input's fault. A polyline's
// such vertices are passed over as before.
TEST(Bufferer, non_finite_polygon_vertex_is_bad_input) {
  const double inf = std::numeric_limits<double>::infinity();
  for (const Testing::Xy& bad : {Testing::Xy(nan_, 0), Testing::Xy(10, nan_), Testing::Xy(inf, 0)}) {
    Testing::Path path = {{0, 0}, bad};
    for (int i = 0; i < 22; ++i) path.push_back({10 + 0.01 * i, 0.5 * i});
    path.push_back({0, 10});
    SCOPED_TRACE(std::to_string(bad.first) + " " + std::to_string(bad.second));
    for (double distance : {1.0, -1.0})
      expect_throw_with_message<std::invalid_argument>([&] { buffer(polygon({path}), distance); },
                                                       "NAN xy coordinates are not allowed");
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
