// The distance and convex hull operators against GEOS, side by side on the
// same inputs through the operator factory: the distance between two wavy
// polylines of 10^4 and 10^5 vertices each (ten waves of amplitude 50 along
// 1000 units), one 1000 units above the other, and
// the convex hull of 10^5 and 10^6 random points in a square. Counters:
// engine_ns, peer_ns and ratio = engine / peer (bench/peers/side_by_side.h),
// and the relative difference of the two answers.
#include <geos_c.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/inputs/geometry_inputs.h"
#include "bench/inputs/planar_layouts.h"
#include "bench/peers/geos_peer.h"
#include "bench/peers/side_by_side.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/operators/convex_hull/operator_convex_hull.h"
#include "geometry/operators/distance/operator_distance.h"

namespace {

using namespace Kaldo_pelltide::Geometry;
namespace Bench = Kaldo_pelltide::Bench;
using Bench::geos;
using Bench::Geos_geometry;

void polyline_distance_vs_geos(benchmark::State& state) {
  const int n = int(state.range(0));
  const std::vector<Point_2D> line_a = Bench::wavy_line(n);
  std::vector<Point_2D> line_b = Bench::wavy_line(n);
  for (Point_2D& p : line_b) p.y += 1000;
  const std::shared_ptr<Geometry> a = Bench::make_polyline(line_a), b = Bench::make_polyline(line_b);
  const Geos_geometry ga = Bench::geos_line_string(line_a), gb = Bench::geos_line_string(line_b);
  const std::shared_ptr<Operator_distance> distance = Operator_distance::local();
  double engine_d = 0, peer_d = 0;
  Bench::side_by_side(
      state, [&] { engine_d = distance->execute(*a, *b, nullptr); },
      [&] { GEOSDistance_r(geos(), ga.get(), gb.get(), &peer_d); });
  state.counters["distance"] = engine_d;
  state.counters["difference"] = std::fabs(engine_d - peer_d) / peer_d;
}

// The rings as a polygon (the first ring exterior, the others its holes) or
// as closed paths, for the engine and for GEOS.
struct Shape {
  std::shared_ptr<Geometry> engine;
  Geos_geometry peer;
};

Shape polygon_of(const Bench::Rings& rings) {
  std::vector<GEOSGeometry*> holes;
  for (size_t i = 1; i < rings.size(); ++i)
    holes.push_back(GEOSGeom_createLinearRing_r(geos(), Bench::geos_sequence(rings[i], true)));
  GEOSGeometry* shell = GEOSGeom_createLinearRing_r(geos(), Bench::geos_sequence(rings[0], true));
  return {Bench::make_polygon_of(rings),
          Geos_geometry(GEOSGeom_createPolygon_r(geos(), shell, holes.data(), unsigned(holes.size())))};
}

Shape closed_paths_of(const Bench::Rings& rings) {
  auto polyline = std::make_shared<Polyline>();
  std::vector<GEOSGeometry*> lines;
  for (const std::vector<Point_2D>& ring : rings) {
    polyline->start_path(ring[0]);
    for (size_t i = 1; i < ring.size(); ++i) polyline->line_to(ring[i]);
    polyline->line_to(ring[0]);
    lines.push_back(GEOSGeom_createLineString_r(geos(), Bench::geos_sequence(ring, true)));
  }
  return {polyline, Geos_geometry(GEOSGeom_createCollection_r(geos(), GEOS_MULTILINESTRING, lines.data(),
                                                              unsigned(lines.size())))};
}

void distance_vs_geos_indexed(benchmark::State& state, const Shape& a, const Shape& b) {
  const std::shared_ptr<Operator_distance> distance = Operator_distance::local();
  double engine_d = 0, peer_d = 0;
  Bench::side_by_side(
      state, [&] { engine_d = distance->execute(*a.engine, *b.engine, nullptr); },
      [&] { GEOSDistanceIndexed_r(geos(), a.peer.get(), b.peer.get(), &peer_d); });
  state.counters["distance"] = engine_d;
  state.counters["difference"] = peer_d == 0 ? std::fabs(engine_d) : std::fabs(engine_d - peer_d) / peer_d;
}

// Second argument: 0 both polygons, 1 both closed polylines, 2 the annulus a
// polygon and the ring a polyline.
void ring_in_annulus_distance_vs_geos(benchmark::State& state) {
  const int n = int(state.range(0)), kind = int(state.range(1));
  const Bench::Rings ring = {Bench::inner_ring(n)}, annulus = Bench::annulus_around(n);
  const Shape a = kind == 1 ? closed_paths_of(annulus) : polygon_of(annulus);
  const Shape b = kind == 0 ? polygon_of(ring) : closed_paths_of(ring);
  distance_vs_geos_indexed(state, a, b);
}

// Two toothed rings whose boundaries cross near one point, neither's
// second vertex inside the other: the distance is 0, found by the segments.
void crossing_rings_distance_vs_geos(benchmark::State& state) {
  const int n = int(state.range(0));
  distance_vs_geos_indexed(state, polygon_of({Bench::toothed_ring(n, 0, 0, 0, 1)}),
                           polygon_of({Bench::toothed_ring(n, 0, 195, 0, 2)}));
}

// The upper half of a toothed ring of 2n vertices against the whole ring.
void touching_distance_vs_geos(benchmark::State& state) {
  const auto pair = Bench::half_shared_pair(int(state.range(0)));
  distance_vs_geos_indexed(state, polygon_of({pair.first}), polygon_of({pair.second}));
}

void convex_hull_vs_geos(benchmark::State& state) {
  const std::vector<Point_2D> points = Bench::random_points(int(state.range(0)));
  const auto multipoint = std::make_shared<Multi_point>(points.data(), int(points.size()));
  std::vector<GEOSGeometry*> parts;
  parts.reserve(points.size());
  for (const Point_2D& p : points) parts.push_back(GEOSGeom_createPointFromXY_r(geos(), p.x, p.y));
  const Geos_geometry peer_points(
      GEOSGeom_createCollection_r(geos(), GEOS_MULTIPOINT, parts.data(), unsigned(parts.size())));
  const std::shared_ptr<Operator_convex_hull> hull = Operator_convex_hull::local();
  double engine_area = 0, peer_area = 0;
  Bench::side_by_side(
      state, [&] { engine_area = hull->execute(multipoint, nullptr)->calculate_area_2D(); },
      [&] {
        const Geos_geometry r(GEOSConvexHull_r(geos(), peer_points.get()));
        peer_area = Bench::geos_area(r.get());
      });
  state.counters["area_difference"] = std::fabs(engine_area - peer_area) / peer_area;
}

BENCHMARK(polyline_distance_vs_geos)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ring_in_annulus_distance_vs_geos)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(crossing_rings_distance_vs_geos)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(touching_distance_vs_geos)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(convex_hull_vs_geos)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
