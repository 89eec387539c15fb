/*
 * Runs the convex hull operator on single geometries and on cursors. The tables separate input
 * that is handed back as the very same object from input that needs a new hull, and show when that
 * hull is a polyline and when a polygon. The cursor test covers the two modes, one hull per input
 * or one for all, with their IDs, empty input and errors. The last test holds the results for
 * random geometries against those of GEOS.
 */
#include "geometry/operators/convex_hull/operator_convex_hull.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "geometry/core/geometry_exception.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "tests/geometry/geos_oracle.h"
#include "tests/geometry/polygon_paths.h"
#include "tests/geometry/random_geometries.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Testing::rect;
using Testing::reversed;
using Shared = std::shared_ptr<Geometry>;
using V = std::vector<std::pair<double, double>>;

using Testing::points;
using Testing::polygon;
using Testing::polyline;

// The vertices of a multi-vertex geometry, rotated to start at the smallest
// when it is a polygon ring.
V vertices_of(const Geometry& g) {
  // The cast is unchecked, so the caller must pass a geometry with vertices, not a point or an
  // envelope.
  const auto& mv = static_cast<const Multi_vertex_geometry&>(g);
  V v;
  for (int i = 0; i < mv.get_point_count(); ++i) v.push_back({mv.get_xy(i).x, mv.get_xy(i).y});
  // A polyline keeps its order, so a two-point hull is compared in the order of the input: (5, 1)
  // stays before (2, 2).
  if (g.get_geometry_type() == Geometry::polygon && !v.empty())
    std::rotate(v.begin(), std::min_element(v.begin(), v.end()), v.end());
  return v;
}

Shared hull(const Shared& g) { return Operator_convex_hull::local()->execute(g, nullptr); }

TEST(Operator_convex_hull, convex_geometries_come_back_themselves) {
  const Shared cases[] = {
      std::make_shared<Point>(1, 2),
      std::make_shared<Envelope>(0, 0, 2, 3),
      std::make_shared<Polygon>(),
      std::make_shared<Multi_point>(),
      points({{4, 4}}),
      polyline({{{0, 0}, {3, 1}}}),
      polygon({rect(0, 0, 2, 2)}),
      polygon({{{0, 0}, {1, 1}}}),
      std::make_shared<Point>(),
  };
  for (const Shared& g : cases) {
    EXPECT_TRUE(Operator_convex_hull::local()->is_convex(*g, nullptr)) << g->get_geometry_type();
    // Compares the pointers: a convex input comes back as the same object, not as an equal copy.
    // This holds for empty geometries and for a polygon of two vertices too.
    EXPECT_EQ(g, hull(g)) << g->get_geometry_type();
  }
}

TEST(Operator_convex_hull, hulls) {
  struct Case {
    const char* name;
    Shared input;
    // Two input points give a polyline even when they are equal. From three points on the result
    // is a polygon, which may have two vertices: (0, 0), (1, 1), (3, 3) gives (0, 0), (3, 3).
    int type;
    V expected;  // polygons from the smallest vertex
  } const cases[] = {
      {"segment", std::make_shared<Line>(0, 0, 3, 4), Geometry::polyline, {{0, 0}, {3, 4}}},
      {"two points", points({{5, 1}, {2, 2}}), Geometry::polyline, {{5, 1}, {2, 2}}},
      {"two equal points", points({{5, 1}, {5, 1}}), Geometry::polyline, {{5, 1}, {5, 1}}},
      {"three equal points", points({{5, 1}, {5, 1}, {5, 1}}), Geometry::polygon, {{5, 1}, {5, 1}}},
      {"counter-clockwise triangle", polygon({{{0, 0}, {4, 0}, {0, 4}}}), Geometry::polygon, {{0, 0}, {0, 4}, {4, 0}}},
      {"polygon with a hole",
       polygon({rect(0, 0, 10, 10), reversed(rect(2, 2, 4, 4))}),
       Geometry::polygon,
       {{0, 0}, {0, 10}, {10, 10}, {10, 0}}},
      {"two rings", polygon({rect(0, 0, 1, 1), rect(3, 0, 4, 1)}), Geometry::polygon, {{0, 0}, {0, 1}, {4, 1}, {4, 0}}},
      {"polyline of three vertices", polyline({{{0, 0}, {2, 2}, {4, 0}}}), Geometry::polygon, {{0, 0}, {2, 2}, {4, 0}}},
      {"polyline of two paths",
       polyline({{{0, 0}, {1, 0}}, {{0, 2}, {1, 2}}}),
       Geometry::polygon,
       {{0, 0}, {0, 2}, {1, 2}, {1, 0}}},
      {"collinear points", points({{0, 0}, {1, 1}, {3, 3}}), Geometry::polygon, {{0, 0}, {3, 3}}},
  };
  for (const Case& c : cases) {
    // A segment counts as not convex here, in line with execute, which turns it into a polyline
    // instead of returning it.
    EXPECT_FALSE(Operator_convex_hull::local()->is_convex(*c.input, nullptr)) << c.name;
    const Shared h = hull(c.input);
    ASSERT_EQ(c.type, h->get_geometry_type()) << c.name;
    EXPECT_EQ(c.expected, vertices_of(*h)) << c.name;
    if (c.type == Geometry::polyline) {
      EXPECT_EQ(1, static_cast<const Polyline&>(*h).get_path_count()) << c.name;
    }
  }
}

TEST(Operator_convex_hull, cursor) {
  // Makes a new cursor on each call, because reading one to its end uses it up and both modes need
  // the full input.
  const auto input = [] {
    return std::make_shared<Simple_geometry_cursor>(Simple_geometry_cursor::Geometry_vector{
        std::make_shared<Point>(0, 0), std::make_shared<Line>(2, 0, 2, 2), std::make_shared<Envelope>(-1, -1, 1, 1)});
  };
  // One by one, with the input's IDs.
  const auto each = Operator_convex_hull::local()->execute(input(), false, nullptr);
  // Before the first next there is no current geometry, hence -1.
  EXPECT_EQ(-1, each->get_geometry_ID());
  // The segment changes to a polyline, while the point and the envelope keep their types.
  const int types[] = {Geometry::point, Geometry::polyline, Geometry::envelope};
  for (int i = 0; i < 3; ++i) {
    const Shared h = each->next();
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(types[i], h->get_geometry_type());
    EXPECT_EQ(i, each->get_geometry_ID());
  }
  EXPECT_EQ(nullptr, each->next());
  // Asking again after the end must give null again.
  EXPECT_EQ(nullptr, each->next());

  // Merged: one polygon, then null; the ID stays -1.
  const auto merged = Operator_convex_hull::local()->execute(input(), true, nullptr);
  const Shared h = merged->next();
  ASSERT_NE(nullptr, h);
  EXPECT_EQ((V{{-1, -1}, {-1, 1}, {2, 2}, {2, 0}, {1, -1}}), vertices_of(*h));
  EXPECT_EQ(-1, merged->get_geometry_ID());
  EXPECT_EQ(nullptr, merged->next());

  // Inputs without vertices merge to an empty polygon.
  for (const bool with_empties : {false, true}) {
    // Left empty in the first round, so the merge is tried both with no geometries at all and with
    // two that have no vertices.
    Simple_geometry_cursor::Geometry_vector geometries;
    if (with_empties) geometries = {std::make_shared<Polyline>(), std::make_shared<Multi_point>()};
    const Shared empty = Operator_convex_hull::local()
                             ->execute(std::make_shared<Simple_geometry_cursor>(std::move(geometries)), true, nullptr)
                             ->next();
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(Geometry::polygon, empty->get_geometry_type());
    EXPECT_TRUE(empty->is_empty());
  }

  // The null cursor is refused by execute itself; next is not reached.
  EXPECT_THROW(Operator_convex_hull::local()->execute(std::shared_ptr<Geometry_cursor>(), false, nullptr),
               std::invalid_argument);
  // Unlike the empty polyline and multipoint above, an empty point makes the merge fail. The try
  // block covers both execute and next, so the test does not depend on which of them throws.
  const auto with_empty_point = std::make_shared<Simple_geometry_cursor>(std::make_shared<Point>());
  try {
    Operator_convex_hull::local()->execute(with_empty_point, true, nullptr)->next();
    ADD_FAILURE() << "no exception";
  } catch (const Geometry_exception& e) {
    EXPECT_EQ(Geometry_exception::empty_geometry, e.reason);
  }
  EXPECT_EQ(Operator::type_convex_hull, Operator_convex_hull::local()->get_operator_type());
}

// GEOS's hull of seeded random polygons, polylines and multipoints: the same
// area, and every input vertex inside or on the engine's clockwise ring.
TEST(Operator_convex_hull, random_geometries_against_geos) {
  Testing::Geos_oracle geos;
  const GEOSContextHandle_t c = geos.context();
  for (unsigned seed = 1; seed <= 200; ++seed) {
    Testing::Random_geometries random(seed);
    // The grid alternates with the seed's parity and the type with its remainder by 3, so over six
    // seeds each type is drawn both on and off the grid.
    random.set_grid(seed % 2 == 0);
    Shared g;
    switch (seed % 3) {
      case 0:
        g = random.polygon();
        break;
      case 1:
        g = random.polyline();
        break;
      default: {
        auto mp = std::make_shared<Multi_point>();
        // Starts at three points, as one or two would not give a polygon to compare.
        for (int i = 0, n = random.count(3, 60); i < n; ++i)
          mp->add(random.coordinate(0, 20), random.coordinate(0, 20));
        g = mp;
      }
    }
    const Shared h = hull(g);
    // own_ takes charge of the raw geometry GEOS returns, which would otherwise have to be
    // destroyed by hand.
    const auto geos_hull = geos.own_(GEOSConvexHull_r(c, geos.convert(*g).get()));
    if (h->get_geometry_type() != Geometry::polygon) continue;  // a convex input or a two-vertex hull
    EXPECT_NEAR(geos.area(geos_hull.get()), h->calculate_area_2D(), 1e-9) << "seed " << seed;
    // Area is signed by direction and a clockwise ring counts as positive, so a hull wound the
    // other way fails here.
    EXPECT_GE(h->calculate_area_2D(), 0) << "seed " << seed;
    const auto geos_ring = geos.convert(*h);
    for (int i = 0; i < static_cast<const Multi_vertex_geometry&>(*g).get_point_count(); ++i) {
      const Point_2D p = static_cast<const Multi_vertex_geometry&>(*g).get_xy(i);
      const auto gp = geos.own_(GEOSGeom_createPointFromXY_r(c, p.x, p.y));
      // Starts away from zero, so that a distance call which fails without writing a result is not
      // taken for a match. For a vertex inside the hull or on its ring the distance is 0.
      double d = 1;
      GEOSDistance_r(c, gp.get(), geos_ring.get(), &d);
      EXPECT_NEAR(0, d, 1e-9) << "seed " << seed << " vertex " << i;
    }
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
