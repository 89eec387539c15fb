// Per-polygon cost of the geodetic area (geodesic edges, WGS 84) of 10^4
// star-shaped polygons of 10^3 vertices each, a few degrees across, spread
// over the globe: the engine's geodetic area operator side by side with
// GeographicLib's PolygonArea on the same vertices.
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

namespace {

using namespace Kaldo_pelltide;

constexpr int polygon_count = 10000;
constexpr int vertex_count = 1000;

struct Inputs {
  std::vector<Geometry::Polygon> polygons;
  std::vector<std::vector<double>> lat_lon;  // the same vertices, lat, lon pairs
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
      in.polygons.push_back(std::move(p));
      in.lat_lon.push_back(std::move(ll));
    }
    return in;
  }();
  return data;
}

void geodetic_area(benchmark::State& state) {
  const Inputs& in = inputs();
  const auto sr = Geometry::Spatial_reference::create(4326);
  const auto op = Geometry::Operator_geodetic_area::local();
  const GeographicLib::Geodesic& wgs84 = GeographicLib::Geodesic::WGS84();
  size_t engine_i = 0, peer_i = 0;
  Bench::side_by_side(
      state,
      [&] {
        benchmark::DoNotOptimize(op->execute(in.polygons[engine_i], sr, Geometry::Geodetic_curve::geodesic, nullptr));
        if (++engine_i == in.polygons.size()) engine_i = 0;
      },
      [&] {
        GeographicLib::PolygonArea area(wgs84);
        const std::vector<double>& ll = in.lat_lon[peer_i];
        for (size_t i = 0; i < ll.size(); i += 2) area.AddPoint(ll[i], ll[i + 1]);
        double perimeter, result;
        area.Compute(true, false, perimeter, result);
        benchmark::DoNotOptimize(result);
        if (++peer_i == in.lat_lon.size()) peer_i = 0;
      });
}
BENCHMARK(geodetic_area)->Unit(benchmark::kMicrosecond)->Iterations(polygon_count);

}  // namespace
