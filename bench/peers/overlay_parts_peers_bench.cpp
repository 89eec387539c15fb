// The overlays of pairs where only a small part of one operand meets the
// other, against GEOS on the same vertex lists: a ring of n vertices against
// 1,000 small stars (a multipolygon of them, and a square with them as
// holes), a grid cell across a fractal coast of n vertices, and two toothed
// rings with their teeth in step crossing in 2, 8 or 64 stretches. Each pair
// through intersection, union, a - b, b - a and the symmetric difference, at
// 10^3 to 10^5 vertices (2·10^5 for the rings in step).
// Counters: engine_ns, peer_ns and ratio = engine / peer
// (bench/peers/side_by_side.h), the engine's result vertices and the
// relative difference of the two areas.
#include <geos_c.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/inputs/planar_layouts.h"
#include "bench/peers/area_side_by_side.h"
#include "bench/peers/geos_peer.h"
#include "geometry/model/multi_vertex_geometry.h"
#include "geometry/model/polygon.h"
#include "geometry/operators/overlay/operator_difference.h"
#include "geometry/operators/overlay/operator_intersection.h"
#include "geometry/operators/overlay/operator_union.h"

namespace {

using namespace Kaldo_pelltide::Geometry;
namespace Bench = Kaldo_pelltide::Bench;
using Bench::geos;
using Bench::Geos_geometry;
using Bench::Rings;

using Shared = std::shared_ptr<Geometry>;

GEOSGeometry* geos_ring(const std::vector<Point_2D>& ring) {
  return GEOSGeom_createLinearRing_r(geos(), Bench::geos_sequence(ring, true));
}

// The first ring with the others as its holes.
Geos_geometry geos_polygon_with_holes(const Rings& rings) {
  std::vector<GEOSGeometry*> holes;
  for (size_t i = 1; i < rings.size(); ++i) holes.push_back(geos_ring(rings[i]));
  return Geos_geometry(GEOSGeom_createPolygon_r(geos(), geos_ring(rings[0]), holes.data(), unsigned(holes.size())));
}

// Every ring a polygon of its own.
Geos_geometry geos_multipolygon(const Rings& rings) {
  std::vector<GEOSGeometry*> parts;
  for (const auto& ring : rings) parts.push_back(Bench::geos_polygon(ring).release());
  return Geos_geometry(GEOSGeom_createCollection_r(geos(), GEOS_MULTIPOLYGON, parts.data(), unsigned(parts.size())));
}

// The pair of a layout, as the engine's and GEOS's geometries.
struct Pair {
  Shared a, b;
  Geos_geometry ga, gb;
};

enum Layout { ring_vs_stars, star_holes_vs_ring, cell_vs_coast, teeth_in_step };

Pair make_pair_of(Layout layout, int n, int stretches) {
  Pair p;
  switch (layout) {
    case ring_vs_stars: {
      const std::vector<Point_2D> ring = Bench::ring_across_the_grid(n);
      const Rings stars = Bench::stars_on_a_grid(1000, false);
      p.a = Bench::make_polygon(ring);
      p.ga = Bench::geos_polygon(ring);
      p.b = Bench::make_polygon_of(stars);
      p.gb = geos_multipolygon(stars);
      break;
    }
    case star_holes_vs_ring: {
      const Rings square = Bench::stars_on_a_grid(1000, true);
      const std::vector<Point_2D> ring = Bench::ring_across_the_grid(n);
      p.a = Bench::make_polygon_of(square);
      p.ga = geos_polygon_with_holes(square);
      p.b = Bench::make_polygon(ring);
      p.gb = Bench::geos_polygon(ring);
      break;
    }
    case cell_vs_coast: {
      const std::vector<Point_2D> coast = Bench::fractal_coast(n), cell = Bench::cell_across_the_coast(coast);
      p.a = Bench::make_polygon(cell);
      p.ga = Bench::geos_polygon(cell);
      p.b = Bench::make_polygon(coast);
      p.gb = Bench::geos_polygon(coast);
      break;
    }
    case teeth_in_step: {
      const std::vector<Point_2D> ra = Bench::teeth_in_step_operand(n, 0, stretches),
                                  rb = Bench::teeth_in_step_operand(n, 1, stretches);
      p.a = Bench::make_polygon(ra);
      p.ga = Bench::geos_polygon(ra);
      p.b = Bench::make_polygon(rb);
      p.gb = Bench::geos_polygon(rb);
      break;
    }
  }
  return p;
}

enum Operation { intersection, union_of, a_minus_b, b_minus_a, symmetric_difference };

Shared engine_overlay(int operation, const Shared& a, const Shared& b) {
  switch (operation) {
    case intersection:
      return Operator_intersection::local()->execute(a, b, nullptr, nullptr);
    case union_of:
      return Operator_union::local()->execute(a, b, nullptr, nullptr);
    case a_minus_b:
      return Operator_difference::local()->execute(a, b, nullptr, nullptr);
    case b_minus_a:
      return Operator_difference::local()->execute(b, a, nullptr, nullptr);
    default:
      return Operator_symmetric_difference::local()->execute(a, b, nullptr, nullptr);
  }
}

GEOSGeometry* geos_overlay(int operation, const GEOSGeometry* a, const GEOSGeometry* b) {
  switch (operation) {
    case intersection:
      return GEOSIntersection_r(geos(), a, b);
    case union_of:
      return GEOSUnion_r(geos(), a, b);
    case a_minus_b:
      return GEOSDifference_r(geos(), a, b);
    case b_minus_a:
      return GEOSDifference_r(geos(), b, a);
    default:
      return GEOSSymDifference_r(geos(), a, b);
  }
}

// Arguments: the operation (above), n, and for the rings in step the
// number of stretches.
void overlay_parts_vs_geos(benchmark::State& state, Layout layout) {
  const int operation = int(state.range(0)), n = int(state.range(1));
  const int stretches = layout == teeth_in_step ? int(state.range(2)) : 0;
  const Pair p = make_pair_of(layout, n, stretches);
  Bench::compare_areas(
      state, [&] { return engine_overlay(operation, p.a, p.b); },
      [&] { return geos_overlay(operation, p.ga.get(), p.gb.get()); });
}

BENCHMARK_CAPTURE(overlay_parts_vs_geos, ring_vs_stars, ring_vs_stars)
    ->ArgNames({"op", "n"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {1000, 10000, 100000}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(overlay_parts_vs_geos, star_holes_vs_ring, star_holes_vs_ring)
    ->ArgNames({"op", "n"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {1000, 10000, 100000}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(overlay_parts_vs_geos, cell_vs_coast, cell_vs_coast)
    ->ArgNames({"op", "n"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {1000, 10000, 100000}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(overlay_parts_vs_geos, teeth_in_step, teeth_in_step)
    ->ArgNames({"op", "n", "stretches"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {1000, 10000, 100000, 200000}, {2, 8, 64}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
