/*
 * Checks which point the label operator picks for each supported geometry type, and that polygon
 * labels fall inside their polygon. Tests with known answers compare coordinates directly, and
 * random polygons are judged by GEOS. The helpers label and label_xy run the single-geometry form
 * of the operator; the cursor form has its own test, where results must be pulled in order.
 */
#include "geometry/operators/label_point/operator_label_point.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/factory/operator_factory_local.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/topology/polygon_utils.h"
#include "tests/geometry/geos_oracle.h"
#include "tests/geometry/polygon_paths.h"
#include "tests/geometry/random_geometries.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Test_support::expect_throw_with_message;
using Shared = std::shared_ptr<Geometry>;
using Testing::Paths;

Shared label(const Shared& g) { return Operator_label_point::local()->execute(g, nullptr); }
// The cast is unchecked, so the result must be a Point. The temporary returned by label lives
// until the end of the full expression, long enough for the coordinates to be copied out.
Point_2D label_xy(const Shared& g) { return static_cast<const Point&>(*label(g)).get_xy(); }

TEST(Operator_label_point, every_geometry_type) {
  EXPECT_EQ(10203,
            int(Operator_factory_local::get_instance()->get_operator(Operator::type_label_point)->get_operator_type()));
  // The envelope spans (0, 0) to (10, 1) with its centre at (5, 0.5), so (4, 1) is nearest. It was
  // added last, so taking the first vertex would fail.
  auto points = std::make_shared<Multi_point>();
  points->add(0, 0);
  points->add(10, 0);
  points->add(4, 1);
  struct Case {
    const char* name;
    Shared geometry;
    // In the polyline row the first path is longest, 10 against 1, and of its four vertices index
    // 2 is chosen, giving (2, 0). For two-point paths there is no middle vertex, so the midpoint
    // of the longer one is expected: y = 5 to 9 gives 7.
    Point_2D expected;
  } const cases[] = {
      {"an envelope: its centre", std::make_shared<Envelope>(0, 0, 10, 4), {5, 2}},
      {"a multipoint: the vertex nearest its envelope's centre", points, {4, 1}},
      {"a square: its centroid", Testing::polygon({Testing::rect(0, 0, 10, 10)}), {5, 5}},
      {"a triangle: its centroid", Testing::polygon({{{0, 0}, {0, 3}, {3, 0}}}), {1, 1}},
      {"a first ring without area: its envelope's centre",
       Testing::polygon({{{0, 0}, {2, 2}, {4, 4}, {1, 1}}}),
       {2, 2}},
      {"a polyline: the middle vertex of the longest path",
       Testing::polyline({{{0, 0}, {1, 0}, {2, 0}, {10, 0}}, {{0, 5}, {1, 5}}}),
       {2, 0}},
      {"two-point paths: the middle of the longest", Testing::polyline({{{0, 0}, {2, 0}}, {{0, 5}, {0, 9}}}), {0, 7}},
  };
  for (const Case& c : cases) {
    const Shared result = label(c.geometry);
    // Must stop the test on failure, because label_xy casts the result to Point without a check.
    ASSERT_EQ(Geometry::point, result->get_geometry_type()) << c.name;
    EXPECT_EQ(c.expected.x, label_xy(c.geometry).x) << c.name;
    EXPECT_EQ(c.expected.y, label_xy(c.geometry).y) << c.name;
  }

  const Shared point = std::make_shared<Point>(1, 2);
  // Compares pointers: a point comes back as the same object, not as an equal copy.
  EXPECT_EQ(point, label(point));
  Polygon with_z;
  with_z.add_attribute(Vertex_description::Semantics::z);
  // An empty polygon yields an empty geometry instead of an error, and it keeps the attributes of
  // its input.
  const Shared empty = label(std::make_shared<Polygon>(with_z));
  EXPECT_TRUE(empty->is_empty());
  EXPECT_TRUE(empty->has_attribute(Vertex_description::Semantics::z));

  const auto expect_refused = [](const Shared& g, const char* message) {
    expect_throw_with_message<std::invalid_argument>([&] { label(g); }, message);
  };
  expect_refused(nullptr, "null pointer is not allowed");
  expect_refused(std::make_shared<Line>(0, 0, 1, 1), "geometry is not supported");
}

TEST(Operator_label_point, a_centroid_outside_gives_a_scan_line_point) {
  // A U whose centroid lies in the notch.
  const Shared u = Testing::polygon({{{0, 0}, {0, 10}, {2, 10}, {2, 2}, {8, 2}, {8, 10}, {10, 10}, {10, 0}}});
  // The U is a 10 by 10 square less a 6 by 8 notch, so its centroid is at x = 5, y = (500 - 288) /
  // 52, about 4.08, which is above the bottom bar.
  const Point_2D centroid = OperatorLabelPointCursor::CalculateCentroidOfRing(static_cast<const Polygon&>(*u), 0, 0);
  // Guards the premise: if the centroid lay inside, the checks below would not exercise the
  // fallback.
  ASSERT_EQ(Polygon_utils::pip_outside,
            Polygon_utils::is_point_in_polygon_2D(static_cast<const Polygon&>(*u), centroid, 0));
  const Point_2D p = label_xy(u);
  EXPECT_EQ(Polygon_utils::pip_inside, Polygon_utils::is_point_in_polygon_2D(static_cast<const Polygon&>(*u), p, 0));
  // At x = 5 the U covers y from 0 to 2, and the middle of that stretch is 1.
  EXPECT_DOUBLE_EQ(1, p.y) << "the middle of the bottom bar";
}

TEST(Operator_label_point, cursor) {
  const auto cursor = Operator_label_point::local()->execute(
      std::make_shared<Simple_geometry_cursor>(Simple_geometry_cursor::Geometry_vector{
          std::make_shared<Envelope>(0, 0, 2, 2), std::make_shared<Envelope>(0, 0, 4, 4)}),
      nullptr);
  // The ID belongs to the geometry last returned, so it is -1 until next has been called and then
  // follows the input positions. The envelope centres, x = 1 and x = 2, show that results keep the
  // input order.
  EXPECT_EQ(-1, cursor->get_geometry_ID());
  EXPECT_EQ(1, static_cast<const Point&>(*cursor->next()).get_xy().x);
  EXPECT_EQ(0, cursor->get_geometry_ID());
  EXPECT_EQ(2, static_cast<const Point&>(*cursor->next()).get_xy().x);
  EXPECT_EQ(1, cursor->get_geometry_ID());
  EXPECT_EQ(nullptr, cursor->next());
}

// GEOS finds every label point of a random polygon (holes and dents
// included) inside it.
TEST(Operator_label_point, GEOS_finds_the_labels_inside_their_polygons) {
  Testing::Geos_oracle geos;
  Testing::Random_geometries random(105);
  for (int round = 0; round < 200; ++round) {
    // Alternates between the two grid settings, starting with the grid on.
    random.set_grid(round % 2 == 0);
    const Shared g = random.polygon();
    const Shared p = label(g);
    // GEOS returns 1 for true, 0 for false and 2 on an exception, so comparing with 1 also catches
    // errors. Contains is false for a point on the boundary, so the label must lie strictly
    // inside.
    EXPECT_EQ(1, GEOSContains_r(geos.context(), geos.convert(*g).get(), geos.convert(*p).get()))
        << "round " << round << " " << geos.wkt(geos.convert(*g).get()) << " " << geos.wkt(geos.convert(*p).get());
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
