// Per-polygon cost of the geodetic area (geodesic edges, WGS 84) of 2000 of
// 10^4 star-shaped polygons of 10^3 vertices each, a few degrees across, spread
// over the globe: the engine's geodetic area operator side by side with
// GeographicLib's PolygonArea on the same vertices; and the projection
// engine's ring area (pe_geodetic_polygon_area) on them in radians.
#include <benchmark/benchmark.h>

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolygonArea.hpp>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "geometry/model/polygon.h"
#include "geometry/operators/geodetic/measure/operator_geodetic_area.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "projection/geodesy/polygon_area.h"
#include "tests/support/wgs84.h"

namespace {

using namespace Kaldo_pelltide;

constexpr int polygon_count = 10000;
constexpr int rounds = 2000;  // polygons measured per benchmark, each side
constexpr int vertex_count = 1000;

struct Inputs {
  std::vector<Geometry::Polygon> polygons;
  std::vector<std::vector<double>> lat_lon;  // the same vertices, lat, lon pairs
  std::vector<std::vector<double>> radians;  // and as lon, lat pairs in radians
};

const Inputs& inputs() {
  static const Inputs data = [] {
    Inputs in;
    std::mt19937_64 rng(30);
    std::uniform_real_distribution<double> u(0, 1);
    in.polygons.reserve(polygon_count);
    for (int k = 0; k < polygon_count; ++k) {
      const double lat0 = -70 + 140 * u(rng), lon0 = -170 + 340 * u(rng), radius = 0.5 + 4 * u(rng);
      Geometry::Polygon p;
      std::vector<double> ll;
      for (int i = 0; i < vertex_count; ++i) {
        // Clockwise around the centre, radius varying by up to a third.
        const double t = -2 * M_PI * i / vertex_count;
        const double r = radius * (1 - u(rng) / 3);
        const double lon = lon0 + r * std::cos(t) / std::cos(lat0 * M_PI / 180), lat = lat0 + r * std::sin(t);
        if (i == 0)
          p.start_path(lon, lat);
        else
          p.line_to(lon, lat);
        ll.push_back(lat);
        ll.push_back(lon);
      }
      std::vector<double> rad;
      for (size_t i = 0; i < ll.size(); i += 2) {
        rad.push_back(ll[i + 1] * M_PI / 180);
        rad.push_back(ll[i] * M_PI / 180);
      }
      in.polygons.push_back(std::move(p));
      in.radians.push_back(std::move(rad));
      in.lat_lon.push_back(std::move(ll));
    }
    return in;
  }();
  return data;
}

// GeographicLib's area of one polygon, as a user of it would ask.
double peer_area(const std::vector<double>& lat_lon) {
  GeographicLib::PolygonArea area(GeographicLib::Geodesic::WGS84());
  for (size_t i = 0; i < lat_lon.size(); i += 2) area.AddPoint(lat_lon[i], lat_lon[i + 1]);
  double perimeter, result;
  area.Compute(true, false, perimeter, result);
  return result;
}

void geodetic_area(benchmark::State& state) {
  const Inputs& in = inputs();
  const auto sr = Geometry::Spatial_reference::create(4326);
  const auto op = Geometry::Operator_geodetic_area::local();
  size_t engine_i = 0, peer_i = 0;
  Bench::side_by_side(
      state,
      [&] {
        benchmark::DoNotOptimize(op->execute(in.polygons[engine_i], sr, Geometry::Geodetic_curve::geodesic, nullptr));
        if (++engine_i == in.polygons.size()) engine_i = 0;
      },
      [&] {
        benchmark::DoNotOptimize(peer_area(in.lat_lon[peer_i]));
        if (++peer_i == in.lat_lon.size()) peer_i = 0;
      });
}
BENCHMARK(geodetic_area)->Unit(benchmark::kMicrosecond)->Iterations(rounds);

void pe_geodetic_polygon_area(benchmark::State& state) {
  const Inputs& in = inputs();
  using Kaldo_pelltide::Test_support::wgs84_a;
  using Kaldo_pelltide::Test_support::wgs84_e2;
  size_t engine_i = 0, peer_i = 0;
  Bench::side_by_side(
      state,
      [&] {
        const std::vector<double>& r = in.radians[engine_i];
        benchmark::DoNotOptimize(Projection::pe_geodetic_polygon_area(wgs84_a, wgs84_e2, int(r.size() / 2), r.data(),
                                                                      1, 0, 0));
        if (++engine_i == in.radians.size()) engine_i = 0;
      },
      [&] {
        benchmark::DoNotOptimize(peer_area(in.lat_lon[peer_i]));
        if (++peer_i == in.lat_lon.size()) peer_i = 0;
      });
}
BENCHMARK(pe_geodetic_polygon_area)->Unit(benchmark::kMicrosecond)->Iterations(rounds);

}  // namespace
