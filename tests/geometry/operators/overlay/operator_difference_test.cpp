/*
 * Checks difference and symmetric difference for pairs of geometry types, mostly through the
 * helpers minus and sym. Where an operand should come back as it is, the shared pointers are
 * compared, so an equal copy would fail; computed results are checked by count, length, area or
 * exact coordinate bits. Distances close to the tolerance are derived from tolerance_of instead of
 * being written as numbers, so they follow the library's own choice.
 */
#include "geometry/operators/overlay/operator_difference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "geometry/factory/operator_factory_local.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/topology/topological_operations.h"
#include "tests/geometry/polygon_paths.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

// Exact on purpose: these points should be carried over from an input without any arithmetic.
bool same_xy(const Point_2D& p, const Point_2D& q) { return p.x == q.x && p.y == q.y; }

using Testing::rect;
using Testing::reversed;
using Shared = std::shared_ptr<Geometry>;

Shared difference_polygon(const Testing::Paths& rings) { return std::make_shared<Polygon>(Testing::polygon_of(rings)); }
Shared difference_polyline(const Testing::Paths& paths) {
  return std::make_shared<Polyline>(Testing::polyline_of(paths));
}
Shared difference_points(std::initializer_list<Point_2D> list) {
  auto m = std::make_shared<Multi_point>();
  for (const Point_2D& p : list) m->add(p);
  return m;
}
Shared point(double x, double y) { return std::make_shared<Point>(x, y); }

Shared minus(const Shared& a, const Shared& b) { return Operator_difference::local()->execute(a, b, nullptr, nullptr); }
Shared sym(const Shared& a, const Shared& b) {
  return Operator_symmetric_difference::local()->execute(a, b, nullptr, nullptr);
}

// The working tolerance the dispatchers use for the pair.
double tolerance_of(const Geometry& a, const Geometry& b) {
  // The tolerance depends on the size of the coordinates, so it is taken from the envelope that
  // covers both operands, not from either one alone.
  Envelope_2D e, f;
  a.query_envelope(e);
  b.query_envelope(f);
  e.merge(f);
  return Internal_utils::calculate_tolerance_from_geometry(nullptr, e, false);
}

// The cast is unchecked and holds for multipoints, polylines and polygons; a Point, Line or
// Envelope must not be passed.
int count(const Shared& g) { return static_cast<const Multi_vertex_geometry&>(*g).get_point_count(); }

TEST(Operator_difference, registered_under_their_codes) {
  const auto factory = Operator_factory_local::get_instance();
  EXPECT_EQ(10002, int(factory->get_operator(Operator::type_difference)->get_operator_type()));
  EXPECT_EQ(10003, int(factory->get_operator(Operator::type_symmetric_difference)->get_operator_type()));
  // The typed null selects the cursor overload, which a bare nullptr would not do. The exception
  // comes from execute itself, before any call of next.
  EXPECT_THROW(Operator_difference::local()->execute(std::shared_ptr<Geometry_cursor>(), nullptr, nullptr, nullptr),
               std::invalid_argument);
}

TEST(Operator_difference, inputs_returned_unchanged) {
  const Shared square = difference_polygon({rect(0, 0, 10, 10)});
  const Shared line = difference_polyline({{{1, 1}, {5, 5}}});
  // Each row is an input and a subtractor that takes nothing away from it, and the first entry is
  // also the expected result.
  const Shared cases[][2] = {
      {std::make_shared<Polygon>(), square},                                          // empty input
      {square, std::make_shared<Polygon>()},                                          // empty subtractor
      {square, line},                                                                 // lower dimension
      {square, point(5, 5)},                                                          //
      {line, difference_points({{1, 1}})},                                            //
      {square, difference_polygon({rect(20, 20, 30, 30)})},                           // apart
      {difference_points({{1, 1}, {2, 2}}), difference_polygon({rect(5, 5, 6, 6)})},  // nothing removed
  };
  for (const auto& c : cases) EXPECT_EQ(c[0], minus(c[0], c[1]));
}

TEST(Operator_difference, points_by_distance) {
  const Shared p = point(3, 3);
  // The tolerance follows the coordinates' magnitude; these nearby
  // operands change it by a negligible amount.
  const double t = tolerance_of(*p, *p);
  // Two points count as equal up to sqrt(2) times the tolerance. The factors 0.9 and 1.1 stay
  // close to that limit on either side, yet far enough from it to absorb the small change in
  // tolerance between operands.
  const double d = t * std::sqrt(2.0);
  EXPECT_TRUE(minus(p, point(3 + 0.9 * d, 3))->is_empty());
  EXPECT_EQ(p, minus(p, point(3 + 1.1 * d, 3)));
  // The envelope test uses the tolerance itself.
  const double te = tolerance_of(*p, Envelope(3, 0, 5, 5));
  // The point is level with the envelope in y, so the gap in x alone decides: half a tolerance is
  // covered, two tolerances are not.
  EXPECT_TRUE(minus(p, std::make_shared<Envelope>(3 + 0.5 * te, 0, 5, 5))->is_empty());
  EXPECT_EQ(p, minus(p, std::make_shared<Envelope>(3 + 2 * te, 0, 5, 5)));
  // On a polygon's boundary, on a line, at a multipoint's point.
  EXPECT_TRUE(minus(p, difference_polygon({rect(3, 0, 6, 6)}))->is_empty());
  EXPECT_TRUE(minus(p, std::make_shared<Line>(0, 0, 6, 6))->is_empty());
  EXPECT_TRUE(minus(p, difference_polyline({{{0, 0}, {6, 6}}}))->is_empty());
  EXPECT_EQ(p, minus(p, difference_polyline({{{0, 1}, {6, 1}}})));
  EXPECT_TRUE(minus(p, difference_points({{9, 9}, {3, 3}}))->is_empty());
  // Removing the point gives a separate empty Point: the type is kept and the input object is not
  // the one returned.
  const Shared empty = minus(p, point(3, 3));
  EXPECT_EQ(Geometry::point, empty->get_geometry_type());
  EXPECT_NE(p, empty);
}

TEST(Operator_difference, multipoints_keep_their_other_points_in_order) {
  auto m = std::make_shared<Multi_point>();
  m->add_attribute(Vertex_description::z);
  // The points lie at x = 0, 2, 4, 6 and 8, and z holds the index, so the z values of a result
  // tell which points survived and in what order.
  for (int i = 0; i < 5; ++i) m->add(Point_3D(i * 2, 0, i));
  // One ring surrounds x = 2 and the other x = 6, which removes z = 1 and z = 3 and leaves 0, 2
  // and 4.
  const Shared covers_two = difference_polygon({rect(1.5, -1, 2.5, 1), rect(5.5, -1, 6.5, 1)});
  const Shared r = minus(m, covers_two);
  ASSERT_EQ(3, count(r));
  const auto& kept = static_cast<const Multi_point&>(*r);
  EXPECT_EQ(0.0, kept.get_xyz(0).z);
  EXPECT_EQ(2.0, kept.get_xyz(1).z);
  EXPECT_EQ(4.0, kept.get_xyz(2).z);
  EXPECT_TRUE(minus(m, difference_polygon({rect(-1, -1, 9, 1)}))->is_empty());
  EXPECT_EQ(4, count(minus(m, point(4, 0))));
  // The envelope holds x = 4 inside and x = 6 on its edge, and the edge counts as covered, so
  // three of the five points remain.
  EXPECT_EQ(3, count(minus(m, std::make_shared<Envelope>(3, -1, 6, 1))));
  // Against another multipoint the topology engine answers.
  EXPECT_EQ(3, count(minus(m, difference_points({{2, 0}, {6, 0}}))));
}

TEST(Operator_difference, lines_less_areas) {
  const Shared square = difference_polygon({rect(0, 0, 10, 10)});
  // The line is 20 long and crosses the square from x = 0 to x = 10, which leaves 5 on either
  // side.
  EXPECT_DOUBLE_EQ(10.0, minus(difference_polyline({{{-5, 5}, {15, 5}}}), square)->calculate_length_2D());
  EXPECT_DOUBLE_EQ(10.0, minus(std::make_shared<Line>(-5, 5, 15, 5), square)->calculate_length_2D());
  EXPECT_DOUBLE_EQ(10.0, minus(difference_polyline({{{-5, 5}, {15, 5}}}), std::make_shared<Envelope>(0, 0, 10, 10))
                             ->calculate_length_2D());
  EXPECT_TRUE(minus(difference_polyline({{{2, 5}, {8, 5}}}), square)->is_empty());
  // What runs along the area's boundary is covered by the area.
  EXPECT_TRUE(minus(difference_polyline({{{0, 2}, {0, 8}}}), square)->is_empty());
  EXPECT_DOUBLE_EQ(10.0, minus(difference_polyline({{{-5, 0}, {15, 0}}}), square)->calculate_length_2D());
  EXPECT_DOUBLE_EQ(10.0, minus(std::make_shared<Line>(-5, 0, 15, 0), square)->calculate_length_2D());
  // A hole gives back what runs through it.
  const Shared holed = difference_polygon({rect(0, 0, 10, 10), reversed(rect(4, 4, 6, 6))});
  // The hole from x = 4 to x = 6 adds its 2 units to the 10 that lie outside the square.
  EXPECT_DOUBLE_EQ(12.0, minus(difference_polyline({{{-5, 5}, {15, 5}}}), holed)->calculate_length_2D());
  // Polygons go to the topology engine.
  EXPECT_DOUBLE_EQ(75.0, minus(square, difference_polygon({rect(5, 5, 15, 15)}))->calculate_area_2D());
}

// A polygon less a far larger one overlays only the part of the larger one
// near it, and the answer is still the whole overlay's, path for path and
// bit for bit, also where a long segment of the subtractor runs from far
// away into the polygon and where the subtractor's boundary keeps away.
TEST(Operator_difference, area_less_a_larger_area_is_the_whole_overlays_bit_for_bit) {
  // The sign of the angle sets the direction: outer rings run clockwise and holes
  // counterclockwise. With 4000 vertices on a radius of 100 the segments are about 0.16 long, tiny
  // beside the square.
  const auto circle = [](double cx, double cy, double r, int n, bool hole) {
    Testing::Path ring;
    for (int i = 0; i < n; ++i) {
      const double a = (hole ? 2 : -2) * M_PI * i / n;
      ring.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return ring;
  };
  const Shared square = difference_polygon({rect(0, 0, 10, 10)});
  // The circle around (105, 5) with radius 100 reaches x = 5, so its edge passes through the
  // middle of the square. In the last two cases no boundary comes near: the square lies within a
  // hole of radius 30, or is covered completely.
  const struct {
    const char* what;
    Shared b;
  } cases[] = {
      {"a coast of short segments across it", difference_polygon({circle(105, 5, 100, 4000, false)})},
      {"holes near it and far from it", difference_polygon({circle(105, 5, 100, 4000, false),
                                                            reversed(rect(7, 2, 9, 4)), circle(150, 5, 10, 64, true)})},
      {"a long segment from far away into it", difference_polygon({{{5, 3}, {7, 12}, {100, 3.3}, {100, -50}}})},
      // Boundaries far from the square: it is left whole, or nothing is.
      {"in a hole of it", difference_polygon({circle(5, 5, 100, 4000, false), circle(5, 5, 30, 400, true)})},
      {"deep inside it", difference_polygon({circle(5, 5, 100, 4000, false), circle(90, 5, 5, 40, true)})},
  };
  // Comparing bits is stricter than EXPECT_DOUBLE_EQ, which accepts a difference of a few units in
  // the last place.
  const auto bits = [](const Geometry& g) { return Testing::path_and_coordinate_bits(g); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Shared r = minus(square, c.b);
    // The reference comes straight from the topology engine with the same two operands, so a
    // shortcut taken by the operator must not show in the result.
    EXPECT_EQ(bits(*r), bits(*Topological_operations::difference(square, c.b, nullptr, nullptr)));
  }
}

TEST(Operator_difference, cursor_forms) {
  const auto inputs =
      std::make_shared<Simple_geometry_cursor>(Simple_geometry_cursor::Geometry_vector{point(1, 1), point(20, 20)});
  // A single subtractor serves both inputs, as the second point is also tested against this
  // square.
  const auto subtractor = std::make_shared<Simple_geometry_cursor>(difference_polygon({rect(0, 0, 10, 10)}));
  const auto cursor = Operator_difference::local()->execute(inputs, subtractor, nullptr, nullptr);
  EXPECT_EQ(-1, cursor->get_geometry_ID());
  // The covered point still yields a geometry, an empty one, so results stay in step with the
  // inputs and the second keeps ID 1.
  EXPECT_TRUE(cursor->next()->is_empty());
  EXPECT_EQ(0, cursor->get_geometry_ID());
  EXPECT_FALSE(cursor->next()->is_empty());
  EXPECT_EQ(1, cursor->get_geometry_ID());
  EXPECT_EQ(nullptr, cursor->next());
  // A second cursor that yields nothing gives a cursor that yields nothing.
  const auto none = [] { return std::make_shared<Simple_geometry_cursor>(Simple_geometry_cursor::Geometry_vector{}); };
  // A fresh input is made for each call because reading a cursor uses it up.
  const auto in = [] { return std::make_shared<Simple_geometry_cursor>(point(1, 1)); };
  EXPECT_EQ(nullptr, Operator_difference::local()->execute(in(), none(), nullptr, nullptr)->next());
  EXPECT_EQ(nullptr, Operator_symmetric_difference::local()->execute(in(), none(), nullptr, nullptr)->next());
}

TEST(Operator_symmetric_difference, by_pair_of_types) {
  const Shared a = point(1, 1), b = point(5, 5);
  const Shared both = sym(a, b);
  ASSERT_EQ(Geometry::multi_point, both->get_geometry_type());
  ASSERT_EQ(2, count(both));
  // The points keep the order of the operands, so the first operand's point is at index 0.
  EXPECT_TRUE(same_xy(Point_2D(1, 1), static_cast<const Multi_point&>(*both).get_xy(0)));
  EXPECT_TRUE(sym(a, point(1, 1))->is_empty());

  const Shared m = difference_points({{1, 1}, {2, 2}, {3, 3}});
  // The result must not depend on which side the single point is on: a match drops out and leaves
  // 2 of 3, while a point without a match goes to the end, at index 3, even when it is the first
  // operand.
  for (const bool swapped : {false, true}) {
    const Shared matched = swapped ? sym(point(2, 2), m) : sym(m, point(2, 2));
    EXPECT_EQ(2, count(matched));
    const Shared far = swapped ? sym(point(9, 9), m) : sym(m, point(9, 9));
    ASSERT_EQ(4, count(far));
    EXPECT_TRUE(same_xy(Point_2D(9, 9), static_cast<const Multi_point&>(*far).get_xy(3)));
  }

  // Different types with a line or an area among them: one input itself.
  const Shared square = difference_polygon({rect(0, 0, 4, 4)});
  const Shared line = difference_polyline({{{-1, 2}, {5, 2}}});
  const Shared box = std::make_shared<Envelope>(2, 2, 6, 6);
  // With a line and an area, the area comes back in both orders. With a polygon and an envelope,
  // both areas, the second operand comes back, as the two swapped calls below show.
  EXPECT_EQ(square, sym(square, line));
  EXPECT_EQ(square, sym(line, square));
  EXPECT_EQ(box, sym(square, box));
  EXPECT_EQ(square, sym(box, square));
  // Empty operands.
  const Shared empty_polygon = std::make_shared<Polygon>(), empty_point = std::make_shared<Point>();
  EXPECT_EQ(empty_polygon, sym(empty_polygon, empty_point));
  EXPECT_EQ(empty_point, sym(std::make_shared<Multi_point>(), empty_point));
  // With one empty operand the other is returned as the same object, whichever side it is on.
  EXPECT_EQ(square, sym(empty_polygon, square));
  EXPECT_EQ(square, sym(square, empty_point));
  // The same type: the topology engine.
  EXPECT_DOUBLE_EQ(16 + 16 - 2 * 4, sym(square, difference_polygon({rect(2, 2, 6, 6)}))->calculate_area_2D());
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
