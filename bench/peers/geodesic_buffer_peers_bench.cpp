// The geodesic buffer of a 10^4-vertex polyline in WGS 84 (a wiggly line of
// steps of about 1 km across Europe, 5 km buffer), with GEOS's planar buffer
// of the same line in degrees (0.045 degree, 40 segments a quadrant, about
// the arc spacing the 1 m convergence offset of a 5 km buffer gives) beside
// it as a yardstick only: GEOS measures in the plane, not on the ellipsoid.
// Counters: engine_ns, peer_ns, ratio = engine / peer
// (bench/peers/side_by_side.h) and the output vertex counts of both.
// And the geodesic buffer of a point, 100 km, beside a circle of as many
// GeographicLib Geodesic::Direct calls at the azimuths of the engine's
// outline vertices.
#include <GeographicLib/Geodesic.hpp>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "bench/peers/geos_peer.h"
#include "bench/peers/side_by_side.h"
#include "geometry/core/point_2d.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/operators/geodetic/buffer/geodesic_bufferer.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "tests/support/wgs84.h"

namespace {

using namespace Kaldo_pelltide::Geometry;
namespace Bench = Kaldo_pelltide::Bench;

// From Lisbon eastwards: steps of about 0.01 degree in a slowly turning
// direction that keeps heading east.
std::vector<Point_2D> wiggly_line_(int n) {
  std::mt19937_64 rng(2026);
  std::normal_distribution<double> turn(0, 0.3);
  std::vector<Point_2D> v(static_cast<size_t>(n));
  double lon = -9.1, lat = 38.7, heading = 0.3;
  for (Point_2D& p : v) {
    p = {lon, lat};
    heading = 0.7 * heading + turn(rng);  // pulled back towards east
    lon += 0.01 * std::cos(heading) / std::cos(lat * 0.017453292519943295);
    lat += 0.01 * std::sin(heading);
  }
  return v;
}

void geodesic_buffer_vs_geos_planar_buffer(benchmark::State& state) {
  const std::vector<Point_2D> vertices = wiggly_line_(int(state.range(0)));
  auto line = std::make_shared<Polyline>();
  line->start_path(vertices[0]);
  for (size_t i = 1; i < vertices.size(); ++i) line->line_to(vertices[i]);
  const auto wgs = Spatial_reference::create(4326);
  const Bench::Geos_geometry peer_line = Bench::geos_line_string(vertices);
  int engine_vertices = 0, peer_vertices = 0;
  Bench::side_by_side(
      state,
      [&] {
        const auto result = Geodesic_bufferer::buffer(line, wgs, Geodetic_curve::geodesic, 5000, std::nan(""), nullptr);
        engine_vertices = static_cast<const Multi_vertex_geometry&>(*result).get_point_count();
      },
      [&] {
        const Bench::Geos_geometry result(GEOSBuffer_r(Bench::geos(), peer_line.get(), 0.045, 40));
        peer_vertices = GEOSGetNumCoordinates_r(Bench::geos(), result.get());
      });
  state.counters["engine_vertices"] = engine_vertices;
  state.counters["peer_vertices"] = peer_vertices;
}

void geodesic_point_buffer_vs_direct_circle(benchmark::State& state) {
  const double radius = double(state.range(0));
  const Point_2D centre{-9.1, 38.7};
  const auto point = std::make_shared<Point>(centre);
  const auto wgs = Spatial_reference::create(4326);
  const GeographicLib::Geodesic earth(Kaldo_pelltide::Test_support::wgs84_a, Kaldo_pelltide::Test_support::wgs84_f);
  // The engine's outline, to count its vertices (the ring repeats none).
  const int n = static_cast<const Polygon&>(
                    *Geodesic_bufferer::buffer(point, wgs, Geodetic_curve::geodesic, radius, std::nan(""), nullptr))
                    .get_point_count();
  std::vector<Point_2D> peer(static_cast<size_t>(n));
  Bench::side_by_side(
      state,
      [&] {
        benchmark::DoNotOptimize(
            Geodesic_bufferer::buffer(point, wgs, Geodetic_curve::geodesic, radius, std::nan(""), nullptr));
      },
      [&] {
        for (int i = 0; i < n; ++i)
          earth.Direct(centre.y, centre.x, 360.0 * i / n, radius, peer[size_t(i)].y, peer[size_t(i)].x);
        benchmark::DoNotOptimize(peer.data());
      });
  state.counters["vertices"] = n;
}

}  // namespace

BENCHMARK(geodesic_buffer_vs_geos_planar_buffer)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(geodesic_point_buffer_vs_direct_circle)->Arg(100000)->Unit(benchmark::kMicrosecond);
