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
#include "bench/peers/geos_peer.h"
#include "bench/peers/side_by_side.h"
#include "geometry/model/multi_point.h"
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
BENCHMARK(convex_hull_vs_geos)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
