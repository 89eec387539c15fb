/*
 * Checks the proximity operator on hand-placed geometry whose distances can be worked out on
 * paper. Each query goes through the proximity() helper, and the tests read the returned
 * Proximity_2D_result for vertex index, distance and, where it matters, coordinate and side.
 * Refused input comes first, then the nearest coordinate on lines, polygons and a point, then the
 * nearest vertices under a radius and a count. The tests share no geometry, so they can run in any
 * order.
 */
#include "geometry/operators/proximity/operator_proximity_2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/core/geometry_exception.h"
#include "geometry/factory/operator_factory_local.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "tests/geometry/polygon_paths.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Testing::polygon_of;
using Testing::polyline_of;
using Testing::rect;

std::shared_ptr<Operator_proximity_2D> proximity() { return Operator_proximity_2D::local(); }

TEST(Operator_proximity_2D, registered_and_refusals) {
  // The lookup goes through the factory instead of local(), so it also shows that the operator is
  // registered under this type; the cast pins the numeric value of the enumerator.
  EXPECT_EQ(
      10500,
      int(Operator_factory_local::get_instance()->get_operator(Operator::type_proximity_2D)->get_operator_type()));
  const Polyline line = polyline_of({{{0, 0}, {1, 0}}});
  const Point_2D nan_point(std::nan(""), 0);
  // ADD_FAILURE is reached only when the call returns normally. An exception of another type is
  // not caught here and fails the test by escaping, so both the type and the message are pinned.
  const auto expect_nan_refused = [](auto&& call) {
    try {
      call();
      ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string("NAN xy coordinates are not allowed"), e.what());
    }
  };
  expect_nan_refused([&] { proximity()->get_nearest_coordinate(line, nan_point, false, false); });
  expect_nan_refused([&] { proximity()->get_nearest_vertex(line, nan_point); });
  expect_nan_refused([&] { proximity()->get_nearest_vertices(line, nan_point, 1, 1); });
  // A zero count is checked before the point.
  try {
    proximity()->get_nearest_vertices(line, nan_point, 1, 0);
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(std::string(""), e.what());
  }
  const Envelope envelope(0, 0, 1, 1);
  const Line segment(0, 0, 1, 1);
  // The casts give both list elements one pointer type; without them the loop could not deduce the
  // type of the braced list.
  for (const Geometry* g : {static_cast<const Geometry*>(&envelope), static_cast<const Geometry*>(&segment)}) {
    EXPECT_THROW(proximity()->get_nearest_coordinate(*g, Point_2D(0, 0), false, false), Geometry_exception);
    EXPECT_THROW(proximity()->get_nearest_vertex(*g, Point_2D(0, 0)), Geometry_exception);
    EXPECT_THROW(proximity()->get_nearest_vertices(*g, Point_2D(0, 0), 1, 1), Geometry_exception);
  }
  const Polygon empty;
  const Proximity_2D_result r = proximity()->get_nearest_coordinate(empty, Point_2D(0, 0), true, true);
  EXPECT_TRUE(r.is_empty());
  // NaN compares unequal even to itself, so an equality check could not express this.
  EXPECT_TRUE(std::isnan(r.get_distance()));
  EXPECT_TRUE(proximity()->get_nearest_vertex(empty, Point_2D(0, 0)).is_empty());
  EXPECT_TRUE(proximity()->get_nearest_vertices(empty, Point_2D(0, 0), 1, 1).empty());
}

TEST(Operator_proximity_2D, nearest_coordinate_and_side) {
  const Polyline straight = polyline_of({{{0, 0}, {10, 0}}});
  const Polyline left_turn = polyline_of({{{0, 0}, {10, 0}, {10, 10}}});
  const Polyline right_turn = polyline_of({{{0, 0}, {10, 0}, {10, -10}}});
  const Polygon square = polygon_of({rect(0, 0, 10, 10)});
  // One query and its expected answer. The geometry is held by reference, so the shapes above must
  // outlive the table. The vertex is the start of the nearest segment, not the nearest vertex:
  // from (13, 4) the nearest coordinate is (10, 0), the second vertex, yet the index is 0 and the
  // distance is 5 from legs 3 and 4. Where two segments are equally near, as from (9, 1) to (9, 0)
  // and (10, 1), the first is expected.
  struct Case {
    const char* name;
    const Geometry& geometry;
    Point_2D point;
    bool interior;
    Point_2D coordinate;
    int vertex;
    double distance;
    bool right;
  } const cases[] = {
      {"right of a line", straight, {5, -1}, false, {5, 0}, 0, 1, true},
      {"left of a line", straight, {5, 1}, false, {5, 0}, 0, 1, false},
      {"beyond its end", straight, {13, 4}, false, {10, 0}, 0, 5, false},
      {"outside a left turn: the sides differ", left_turn, {11, -1}, false, {10, 0}, 0, std::sqrt(2.0), true},
      {"inside a left turn", left_turn, {9, 1}, false, {9, 0}, 0, 1, false},
      {"outside a right turn", right_turn, {11, 1}, false, {10, 0}, 0, std::sqrt(2.0), false},
      {"inside a polygon", square, {3, 4}, true, {3, 4}, 0, 0, true},
      {"on its boundary", square, {0, 4}, true, {0, 4}, 0, 0, true},
      {"inside, interior not tested", square, {3, 4}, false, {0, 4}, 0, 3, true},
      {"outside a polygon", square, {12, 5}, true, {10, 5}, 2, 2, false},
      {"at a vertex, the closing segment", square, {-1, -1}, true, {0, 0}, 0, std::sqrt(2.0), false},
  };
  for (const Case& c : cases) {
    const Proximity_2D_result r = proximity()->get_nearest_coordinate(c.geometry, c.point, c.interior, true);
    EXPECT_EQ(c.coordinate.x, r.get_coordinate().x) << c.name;
    EXPECT_EQ(c.coordinate.y, r.get_coordinate().y) << c.name;
    EXPECT_EQ(c.vertex, r.get_vertex_index()) << c.name;
    EXPECT_DOUBLE_EQ(c.distance, r.get_distance()) << c.name;
    EXPECT_EQ(c.right, r.is_right_side()) << c.name;
  }
  const Point point(2, 3);
  const Proximity_2D_result p = proximity()->get_nearest_coordinate(point, Point_2D(5, 7), false, true);
  EXPECT_EQ(0, p.get_vertex_index());
  EXPECT_EQ(5, p.get_distance());
}

TEST(Operator_proximity_2D, nearest_vertices) {
  Multi_point points;
  points.add(4, 0);
  points.add(0, 4);
  points.add(1, 1);
  // The squared distances from the origin are 16, 16 and 2, so the last vertex wins. From (2, -2)
  // they are 8, 40 and 10, and from (4, 4) they are 16, 16 and 18, which leaves a tie between the
  // first two.
  const Proximity_2D_result tie = proximity()->get_nearest_vertex(points, Point_2D(0, 0));
  EXPECT_EQ(2, tie.get_vertex_index());
  EXPECT_EQ(0, proximity()->get_nearest_vertex(points, Point_2D(2, -2)).get_vertex_index());
  EXPECT_EQ(0, proximity()->get_nearest_vertex(points, Point_2D(4, 4)).get_vertex_index())
      << "the lower index of a tie";

  // A radius of zero still finds a vertex lying exactly on the query point, and the count of 5 is
  // an upper limit, not a demand.
  const std::vector<Proximity_2D_result> on_vertex = proximity()->get_nearest_vertices(points, Point_2D(1, 1), 0, 5);
  ASSERT_EQ(1u, on_vertex.size());
  EXPECT_EQ(2, on_vertex[0].get_vertex_index());
  EXPECT_EQ(0, on_vertex[0].get_distance());

  Multi_point many;
  // Vertex i lies at distance 1000 - i from the origin, so each vertex is nearer than all before
  // it. A search in index order must therefore keep replacing what it holds, and the expected 999,
  // 998, 997 show results ordered by distance, not by index.
  for (int i = 0; i < 1000; ++i) many.add(std::cos(i * 2.4) * (1000 - i), std::sin(i * 2.4) * (1000 - i));
  const std::vector<Proximity_2D_result> nearest = proximity()->get_nearest_vertices(many, Point_2D(0, 0), 5000, 3);
  ASSERT_EQ(3u, nearest.size());
  EXPECT_EQ(999, nearest[0].get_vertex_index());
  EXPECT_EQ(998, nearest[1].get_vertex_index());
  EXPECT_EQ(997, nearest[2].get_vertex_index());
  EXPECT_EQ(1000u, proximity()->get_nearest_vertices(many, Point_2D(0, 0), 5000, 2000).size());
  // The distances are 1 to 1000 up to rounding, so ten lie within 10.5; the half keeps rounding in
  // the sine and cosine from deciding the count.
  EXPECT_EQ(10u, proximity()->get_nearest_vertices(many, Point_2D(0, 0), 10.5, 2000).size());

  const Point point(3, 4);
  EXPECT_EQ(1u, proximity()->get_nearest_vertices(point, Point_2D(0, 0), 5, 1).size()) << "the radius is inclusive";
  EXPECT_EQ(0u, proximity()->get_nearest_vertices(point, Point_2D(0, 0), 4.9, 1).size());
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
