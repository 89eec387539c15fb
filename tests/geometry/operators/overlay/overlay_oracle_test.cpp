// The overlay operators against GEOS on fixed and seeded random pairs of
// polygons, envelopes, polylines and lines: the areas (or lengths) of
// intersection, union, difference and symmetric difference agree within the
// working tolerance, and every result passes the engine's own simplicity
// test. Where the engine answers otherwise on purpose (plain intersection
// keeps the lower dimension, union drops lower dimensions, the symmetric
// difference of two types returns one input) only the engine's dimension is
// compared, and those rules are checked on their own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/operators/overlay/operator_difference.h"
#include "geometry/operators/overlay/operator_intersection.h"
#include "geometry/operators/overlay/operator_union.h"
#include "geometry/operators/simplify/operator_simplify.h"
#include "tests/geometry/geos_oracle.h"
#include "tests/geometry/polygon_paths.h"
#include "tests/geometry/random_geometries.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Testing::Geos_oracle;
using Testing::rect;
using Testing::reversed;
using Shared = std::shared_ptr<Geometry>;

Shared overlay_oracle_polygon(const Testing::Paths& rings) {
  return std::make_shared<Polygon>(Testing::polygon_of(rings));
}
Shared overlay_oracle_polyline(const Testing::Paths& paths) {
  return std::make_shared<Polyline>(Testing::polyline_of(paths));
}

// The engine's measure of a result in its dimension: area, length or point count.
double measure(const Geometry& g) {
  switch (g.get_dimension()) {
    case 2:
      return g.calculate_area_2D();
    case 1:
      return g.calculate_length_2D();
    default:
      return g.get_geometry_type() == Geometry::point ? (g.is_empty() ? 0 : 1)
                                                      : static_cast<const Multi_point&>(g).get_point_count();
  }
}

class Overlay_oracle : public ::testing::Test {
 protected:
  using Geos_operation = GEOSGeometry* (*)(GEOSContextHandle_t, const GEOSGeometry*, const GEOSGeometry*);

  // GEOS's measure of the parts of `g` of one dimension.
  double geos_measure(const GEOSGeometry* g, int dimension) const {
    const GEOSContextHandle_t c = geos_.context();
    const int parts = GEOSGetNumGeometries_r(c, g);
    if (GEOSGeomTypeId_r(c, g) == GEOS_GEOMETRYCOLLECTION || parts > 1) {
      double sum = 0;
      for (int i = 0; i < parts; ++i) sum += geos_measure(GEOSGetGeometryN_r(c, g, i), dimension);
      return sum;
    }
    if (GEOSisEmpty_r(c, g) || GEOSGeom_getDimensions_r(c, g) != dimension) return 0;
    return dimension == 2 ? geos_.area(g) : dimension == 1 ? geos_.length(g) : 1;
  }

  // A line that runs along itself is merged by GEOS but kept twice by the
  // engine's fast line-in-area path; such inputs are left out.
  bool runs_along_itself(const Geometry& g) const {
    if (g.get_dimension() != 1) return false;
    const auto converted = geos_.convert(g);
    const auto noded = geos_.own_(GEOSUnaryUnion_r(geos_.context(), converted.get()));
    return std::fabs(geos_.length(noded.get()) - geos_.length(converted.get())) > 1e-9;
  }

  void expect_simple(const Geometry& r, const std::string& where) {
    if (r.is_empty() || !Geometry::is_multi_vertex(r.get_geometry_type())) return;
    EXPECT_TRUE(Operator_simplify::local()->is_simple_as_feature(r, nullptr, true, nullptr, nullptr))
        << "not simple" << where;
  }

  // The engine's result against GEOS's in the engine's result dimension.
  void expect_agreement(const Shared& r, Geos_operation op, const Geometry& a, const Geometry& b,
                        const std::string& where) {
    ASSERT_NE(nullptr, r) << where;
    const auto ga = geos_.convert(a), gb = geos_.convert(b);
    const auto expected = geos_.own_(op(geos_.context(), ga.get(), gb.get()));
    const double e = geos_measure(expected.get(), r->get_dimension());
    EXPECT_NEAR(e, measure(*r), 1e-7 * (1 + std::fabs(e)))
        << where << "\n  GEOS: " << geos_.wkt(expected.get()) << "\n  engine: " << geos_.wkt(geos_.convert(*r).get());
    expect_simple(*r, where);
  }

  void check_pair(const Shared& a, const Shared& b, const std::string& context) {
    const std::string where = " " + context + "\n  a = " + geos_.wkt(geos_.convert(*a).get()) +
                              "\n  b = " + geos_.wkt(geos_.convert(*b).get());
    const Shared i = Operator_intersection::local()->execute(a, b, nullptr, nullptr);
    EXPECT_EQ(std::min(a->get_dimension(), b->get_dimension()), i->get_dimension()) << where;
    expect_agreement(i, GEOSIntersection_r, *a, *b, "intersection" + where);
    // Every dimension at once, against GEOS's parts of each dimension.
    const auto parts = Operator_intersection::local()->execute(
        std::make_shared<Simple_geometry_cursor>(a), std::make_shared<Simple_geometry_cursor>(b), nullptr, nullptr, 6);
    for (Shared part = parts->next(); part; part = parts->next())
      if (part->get_dimension() <= std::min(a->get_dimension(), b->get_dimension()))
        expect_agreement(part, GEOSIntersection_r, *a, *b, "intersection by dimension" + where);

    const Shared u = Operator_union::local()->execute(a, b, nullptr, nullptr);
    EXPECT_EQ(std::max(a->get_dimension(), b->get_dimension()), u->get_dimension()) << where;
    expect_agreement(u, GEOSUnion_r, *a, *b, "union" + where);
    expect_agreement(Operator_difference::local()->execute(a, b, nullptr, nullptr), GEOSDifference_r, *a, *b,
                     "difference" + where);
    if (a->get_geometry_type() == b->get_geometry_type())
      expect_agreement(Operator_symmetric_difference::local()->execute(a, b, nullptr, nullptr), GEOSSymDifference_r, *a,
                       *b, "symmetric difference" + where);
  }

  Geos_oracle geos_;
};

TEST_F(Overlay_oracle, fixed_pairs_agree_with_GEOS) {
  const Shared square = overlay_oracle_polygon({rect(0, 0, 10, 10)});
  const Shared holed = overlay_oracle_polygon({rect(0, 0, 10, 10), reversed(rect(4, 4, 6, 6))});
  const std::pair<Shared, Shared> pairs[] = {
      {overlay_oracle_polygon({rect(0, 0, 1, 1)}), overlay_oracle_polygon({rect(1, 0, 2, 1)})},  // sharing an edge
      {overlay_oracle_polygon({rect(0, 0, 1, 1)}), overlay_oracle_polygon({rect(1, 1, 2, 2)})},  // sharing a vertex
      {overlay_oracle_polygon({rect(0, 0, 2, 2)}), overlay_oracle_polygon({rect(1, 1, 3, 3)})},  // overlapping
      {overlay_oracle_polygon({rect(0, 0, 4, 4)}),
       overlay_oracle_polygon({rect(0, 1, 2, 3)})},         // inside, sharing part of an edge
      {holed, overlay_oracle_polygon({rect(4, 4, 6, 6)})},  // filling the hole
      {holed, overlay_oracle_polygon({rect(3, 3, 7, 7)})},  // covering the hole
      {overlay_oracle_polygon({rect(0, 0, 10, 10), rect(20, 0, 30, 10)}),
       overlay_oracle_polygon({rect(5, 2, 25, 8)})},  // two parts
      {square, std::make_shared<Envelope>(5, -5, 15, 5)},
      {holed, overlay_oracle_polyline({{{1, 1}, {2, 1}}, {{4.5, 4.5}, {5.5, 4.5}}, {{-3, 5}, {13, 5}}})},
      {square, overlay_oracle_polyline({{{0, 2}, {0, 8}}})},            // along the boundary
      {square, overlay_oracle_polyline({{{-2, 5}, {5, 5}, {5, 12}}})},  // entering and leaving
      {std::make_shared<Line>(0, 0, 10, 10), overlay_oracle_polygon({rect(2, 2, 8, 8)})},
      {overlay_oracle_polyline({{{0, 0}, {6, 0}}}), overlay_oracle_polyline({{{4, 0}, {10, 0}}})},   // a shared stretch
      {overlay_oracle_polyline({{{0, 0}, {10, 0}}}), overlay_oracle_polyline({{{5, -5}, {5, 5}}})},  // crossing
  };
  for (const auto& pair : pairs) {
    check_pair(pair.first, pair.second, "fixed pair");
    check_pair(pair.second, pair.first, "fixed pair reversed");
  }
}

TEST_F(Overlay_oracle, random_pairs_agree_with_GEOS) {
  Testing::Random_geometries gen(20240916);
  const std::function<Shared()> makers[] = {
      [&] { return gen.polygon(); },
      [&] { return gen.envelope(); },
      [&] { return gen.polyline(); },
      [&] { return gen.line(); },
  };
  int checked = 0;
  for (int trial = 0; trial < 480; ++trial) {
    gen.set_grid(trial % 3 != 2);
    const Shared a = makers[trial % 4](), b = makers[(trial / 4) % 4]();
    if (runs_along_itself(*a) || runs_along_itself(*b)) continue;
    check_pair(a, b, "trial " + std::to_string(trial));
    ++checked;
    // The accelerated forms (raster containment, the fast line-in-area
    // path with its raster runs) give the same answers.
    if (Operator_intersection::local()->accelerate_geometry(*b, nullptr, acceleration_high))
      expect_agreement(Operator_intersection::local()->execute(a, b, nullptr, nullptr), GEOSIntersection_r, *a, *b,
                       "accelerated intersection, trial " + std::to_string(trial));
  }
  EXPECT_GT(checked, 400);
}

// Pairs of star-shaped grid polygons (a third with a square hole) whose
// vertices are moved apart as data from two sources are: by up to 1e-9 near
// 0 and near 1e6, by up to 1e-10 near 1e5, so that shared vertices and edges
// of the two lie a hair apart, closer than the working tolerance near 1e5
// and 1e6, farther near 0. Pairs GEOS finds invalid are left out. The
// union keeps GEOS's area and the sum of both areas less the intersection's.
// 6,000 pairs take some 11 CPU-seconds in the sanitized build; for a hunt,
// PELLTIDE_NEAR_COINCIDENT_PAIRS sets the count (10^6 pairs take some six
// minutes in a Release build). Before the cracking sweep's mends about 1
// pair in 10,000 lost area, here first pair 1,821.
TEST_F(Overlay_oracle, unions_of_pairs_with_near_coincident_vertices_keep_the_area_of_both) {
  const char* count = std::getenv("PELLTIDE_NEAR_COINCIDENT_PAIRS");
  const int pairs = count != nullptr && *count != 0 ? std::atoi(count) : 6000;
  struct Place {
    double base, shift;
  } const places[] = {{0, 1e-9}, {1e5, 1e-10}, {1e6, 1e-9}};
  std::mt19937 rng(151);
  const auto near_grid_polygon = [&rng](const Place& place) {
    std::uniform_int_distribution<int> centre(5, 15);
    std::uniform_real_distribution<double> shift(-place.shift, place.shift);
    const double cx = centre(rng) + 0.5, cy = centre(rng) + 0.5;
    Testing::Paths rings = Testing::random_star(rng, cx, cy);
    for (Testing::Path& ring : rings)
      for (auto& p : ring) p = {place.base + p.first + shift(rng), place.base + p.second + shift(rng)};
    return overlay_oracle_polygon(rings);
  };
  int checked = 0;
  for (int i = 0; i < pairs; ++i) {
    const Place& place = places[i % 3];
    const Shared a = near_grid_polygon(place), b = near_grid_polygon(place);
    const auto ga = geos_.convert(*a), gb = geos_.convert(*b);
    if (!geos_.is_valid(ga.get()) || !geos_.is_valid(gb.get())) continue;
    ++checked;
    const auto expected = geos_.own_(GEOSUnion_r(geos_.context(), ga.get(), gb.get()));
    const Shared u = Operator_union::local()->execute(a, b, nullptr, nullptr);
    const double both = a->calculate_area_2D() + b->calculate_area_2D() -
                        Operator_intersection::local()->execute(a, b, nullptr, nullptr)->calculate_area_2D();
    ASSERT_NE(nullptr, u);
    const std::string where = "pair " + std::to_string(i) + "\n  a = " + geos_.wkt(ga.get()) +
                              "\n  b = " + geos_.wkt(gb.get()) + "\n  union: " + geos_.wkt(geos_.convert(*u).get());
    EXPECT_NEAR(geos_.area(expected.get()), u->calculate_area_2D(), 1e-6) << where;
    EXPECT_NEAR(both, u->calculate_area_2D(), 1e-6) << where;
  }
  EXPECT_GT(checked, pairs * 9 / 10);
}

TEST_F(Overlay_oracle, intended_differences) {
  const Shared square = overlay_oracle_polygon({rect(0, 0, 1, 1)}),
               neighbour = overlay_oracle_polygon({rect(1, 0, 2, 1)});
  // GEOS gives the shared edge; the plain intersection keeps dimension 2.
  const Shared edge = Operator_intersection::local()->execute(square, neighbour, nullptr, nullptr);
  EXPECT_EQ(Geometry::polygon, edge->get_geometry_type());
  EXPECT_TRUE(edge->is_empty());
  // A polygon plus a point: the polygon, without the point.
  const Shared point = std::make_shared<Point>(5, 5);
  EXPECT_EQ(square, Operator_union::local()->execute(square, point, nullptr, nullptr));
  // Two types: one input.
  const Shared line = overlay_oracle_polyline({{{-1, 0.5}, {3, 0.5}}});
  EXPECT_EQ(square, Operator_symmetric_difference::local()->execute(square, line, nullptr, nullptr));
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
