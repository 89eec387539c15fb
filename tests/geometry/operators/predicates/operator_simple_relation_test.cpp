/*
 * Checks the predicate operators as callers reach them, through the factory or each class's
 * local(), which must give the same shared instances. Small pairs then confirm that execute keeps
 * operand order and that disjoint and intersects are opposites. The remaining tests cover which
 * geometries accept accelerators, what gets attached for a given size and degree, and how relate
 * treats its pattern string. Accelerators live on the geometry's implementation object, so the
 * tests look there after attaching and removing them.
 */
#include "geometry/operators/predicates/operator_simple_relation.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "geometry/core/geometry_exception.h"
#include "geometry/factory/operator_factory_local.h"
#include "geometry/index/geometry_accelerators.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/multi_vertex_geometry_impl.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/operators/predicates/operator_relate.h"
#include "tests/geometry/polygon_paths.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Testing::polygon_of;
using Testing::polyline_of;
using Testing::rect;

TEST(Operator_simple_relation, registered_under_their_codes) {
  Operator_factory_local& factory = *Operator_factory_local::get_instance();
  // Walks the enum by number, so every value from type_relate to type_overlaps must have a
  // registered operator; a new value placed inside that range has to be registered too.
  for (int code = Operator::type_relate; code <= Operator::type_overlaps; ++code) {
    const auto type = static_cast<Operator::Operator_type>(code);
    ASSERT_TRUE(factory.is_operator_supported(type)) << code;
    EXPECT_EQ(type, factory.get_operator(type)->get_operator_type());
  }
  // Compares raw pointers: the factory and local() must hand out one instance, not equal copies.
  EXPECT_EQ(factory.get_operator(Operator::type_relate).get(), Operator_relate::local().get());
  EXPECT_EQ(factory.get_operator(Operator::type_relate).get(), factory.get_operator(Operator::type_relate).get());
  EXPECT_EQ(factory.get_operator(Operator::type_contains).get(), Operator_contains::local().get());
  // The singleton is converted to the base pointer type so that it can be compared with the engine
  // the operator reports.
  EXPECT_EQ(std::shared_ptr<Operator_factory>(Operator_factory_local::get_instance()),
            Operator_touches::local()->get_engine());
}

TEST(Operator_simple_relation, operands_stay_in_order) {
  const Polygon big = polygon_of({rect(0, 0, 10, 10)});
  // Lies strictly inside the big square, so swapping the arguments must flip both contains and
  // within.
  const Polygon small = polygon_of({rect(2, 2, 4, 4)});
  EXPECT_TRUE(Operator_contains::local()->execute(big, small, nullptr, nullptr));
  EXPECT_FALSE(Operator_contains::local()->execute(small, big, nullptr, nullptr));
  EXPECT_TRUE(Operator_within::local()->execute(small, big, nullptr, nullptr));
  EXPECT_FALSE(Operator_within::local()->execute(big, small, nullptr, nullptr));
}

TEST(Operator_simple_relation, intersects_is_not_disjoint) {
  const Polygon square = polygon_of({rect(0, 0, 10, 10)});
  const std::vector<std::shared_ptr<Geometry>> others = {
      std::make_shared<Point>(5, 5), std::make_shared<Point>(50, 5), std::make_shared<Polygon>(),
      std::make_shared<Envelope>(10, 10, 12, 12), std::make_shared<Line>(20, 0, 20, 10)};
  for (const auto& other : others) {
    for (const bool reverse : {false, true}) {
      // The casts give both arms of the conditional the same base type, so the references bind to
      // the original objects.
      const Geometry& a = reverse ? *other : static_cast<const Geometry&>(square);
      const Geometry& b = reverse ? static_cast<const Geometry&>(square) : *other;
      // Two booleans that differ mean exactly one predicate holds, whichever operand comes first.
      EXPECT_NE(Operator_disjoint::local()->execute(a, b, nullptr, nullptr),
                Operator_intersects::local()->execute(a, b, nullptr, nullptr));
    }
  }
  EXPECT_FALSE(Operator_intersects::local()->execute(Polygon(), Polygon(), nullptr, nullptr));
}

TEST(Operator_simple_relation, what_can_be_accelerated) {
  const auto op = Operator_intersects::local();
  EXPECT_FALSE(op->can_accelerate_geometry(Point(1, 1)));
  Multi_point points;
  points.add(1, 1);
  EXPECT_FALSE(op->can_accelerate_geometry(points));
  EXPECT_FALSE(op->can_accelerate_geometry(Envelope(0, 0, 1, 1)));
  EXPECT_FALSE(op->can_accelerate_geometry(Line(0, 0, 1, 1)));
  // An empty polyline is refused, while the one with a segment on the next line is accepted.
  EXPECT_FALSE(op->can_accelerate_geometry(Polyline()));
  EXPECT_TRUE(op->can_accelerate_geometry(polyline_of({{{0, 0}, {1, 1}}})));
  EXPECT_TRUE(op->can_accelerate_geometry(polygon_of({rect(0, 0, 1, 1)})));
  Point point(1, 1);
  // An unsupported type is answered with false, not with an exception.
  EXPECT_FALSE(op->accelerate_geometry(point, nullptr, acceleration_high));
}

// A ring of n vertices around a circle.
Polygon ring_of(int n) {
  Polygon p;
  // Stops at n - 1, so the first vertex is not repeated. For n = 4 the vertices are about (1, 0),
  // (0, -1), (-1, 0) and (0, 1).
  for (int i = 0; i < n; ++i) {
    const double a = -2 * M_PI * i / n;  // clockwise
    const Point_2D v(std::cos(a), std::sin(a));
    if (i == 0)
      p.start_path(v);
    else
      p.line_to(v);
  }
  return p;
}

TEST(Operator_simple_relation, accelerators_by_degree_and_size) {
  struct Case {
    int vertices;
    Geometry_acceleration_degree degree;
    bool quad_tree;
  };
  // The quad tree needs both size and degree: 19 vertices get none even at high, and 20 get one at
  // medium or high but not at mild.
  const Case cases[] = {{19, acceleration_high, false},
                        {20, acceleration_high, true},
                        {20, acceleration_medium, true},
                        {20, acceleration_mild, false}};
  for (const Case& c : cases) {
    Polygon polygon = ring_of(c.vertices);
    ASSERT_TRUE(Operator_contains::local()->accelerate_geometry(polygon, nullptr, c.degree));
    const auto& impl = static_cast<const Multi_vertex_geometry_impl&>(*polygon.get_impl_());
    ASSERT_NE(nullptr, impl.get_accelerators_());
    // The raster is expected in every row, including those without a quad tree.
    EXPECT_NE(nullptr, impl.get_accelerators_()->get_rasterized_geometry());
    EXPECT_EQ(c.quad_tree, impl.get_accelerators_()->get_quad_tree() != nullptr) << c.vertices << " " << c.degree;
    Operator::deaccelerate_geometry(polygon);
    // Removal clears the raster and the tree but must leave the accelerators object itself in
    // place, since it is dereferenced here.
    EXPECT_EQ(nullptr, impl.get_accelerators_()->get_rasterized_geometry());
    EXPECT_EQ(nullptr, impl.get_accelerators_()->get_quad_tree());
  }
  // Has 20 vertices, the count at which a polygon gets a quad tree at high degree; a polyline is
  // accelerated but gets no tree.
  Polyline line = polyline_of({{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 2}, {1, 2}, {1, 3}, {0, 3}, {0, 4}, {1, 4},
                                {1, 5}, {0, 5}, {0, 6}, {1, 6}, {1, 7}, {0, 7}, {0, 8}, {1, 8}, {1, 9}, {0, 9}}});
  ASSERT_TRUE(Operator_contains::local()->accelerate_geometry(line, nullptr, acceleration_high));
  EXPECT_EQ(nullptr,
            static_cast<const Multi_vertex_geometry_impl&>(*line.get_impl_()).get_accelerators_()->get_quad_tree());
  Polygon square = ring_of(4);
  // A degree of 3, outside those in the table above, must throw even for a ring too small for a
  // quad tree.
  EXPECT_THROW(Operator_contains::local()->accelerate_geometry(square, nullptr, Geometry_acceleration_degree(3)),
               Geometry_exception);
}

TEST(Operator_relate, passes_the_pattern_on) {
  const Polygon square = polygon_of({rect(0, 0, 10, 10)});
  // The point lies in the interior: the first 0 is the interiors meeting in a point, and the 2 and
  // 1 say that the square's interior and boundary extend outside it. The next pattern has the
  // point on the boundary instead, so it must fail.
  EXPECT_TRUE(Operator_relate::local()->execute(square, Point(5, 5), nullptr, "0F2FF1FF2", nullptr));
  EXPECT_FALSE(Operator_relate::local()->execute(square, Point(5, 5), nullptr, "FF20F1FF2", nullptr));
  // Only eight characters, one short of the nine cells of the matrix, so it is rejected with an
  // exception.
  EXPECT_THROW(Operator_relate::local()->execute(square, Point(5, 5), nullptr, "0F2FF1FF", nullptr),
               Geometry_exception);
  // Relate declines even a polygon, which the intersects operator accepts.
  EXPECT_FALSE(Operator_relate::local()->can_accelerate_geometry(square));
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
