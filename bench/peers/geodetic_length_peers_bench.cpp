// The geodetic length operator against GeographicLib's PolygonArea perimeter
// (polyline mode), side by side on one 10^6-vertex polyline in WGS 84: a
// random walk of steps of about 1 km wandering over the globe. The engine
// runs the whole operator (type 10311) from the spatial reference; the peer
// adds every vertex to a PolygonArea and computes. Counters: engine_ns,
// peer_ns and ratio = engine / peer (bench/peers/side_by_side.h) and the two
// lengths in metres.
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolygonArea.hpp>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "geometry/core/point_2d.h"
#include "geometry/model/polyline.h"
#include "geometry/operators/geodetic/measure/operator_geodetic_length.h"
#include "geometry/spatial_reference/spatial_reference.h"

namespace {

using namespace Kaldo_pelltide::Geometry;
namespace Bench = Kaldo_pelltide::Bench;

// Longitude/latitude degrees; steps of about 0.01 degree in a slowly
// turning direction, latitudes kept within 80 degrees.
std::vector<Point_2D> walk_(int n) {
  std::mt19937_64 rng(2026);
  std::normal_distribution<double> turn(0, 0.2);
  std::vector<Point_2D> v(static_cast<size_t>(n));
  double lon = -100, lat = 40, heading = 0.5;
  for (Point_2D& p : v) {
    p = {lon, lat};
    heading += turn(rng);
    lon += 0.01 * std::cos(heading) / std::cos(lat * 0.017453292519943295);
    lat += 0.01 * std::sin(heading);
    if (lat > 80 || lat < -80) heading = -heading;
    lon = std::remainder(lon, 360.0);
  }
  return v;
}

void geodetic_length_vs_polygon_area_perimeter(benchmark::State& state) {
  const std::vector<Point_2D> vertices = walk_(int(state.range(0)));
  Polyline line;
  line.start_path(vertices[0]);
  for (size_t i = 1; i < vertices.size(); ++i) line.line_to(vertices[i]);
  const auto wgs = Spatial_reference::create(4326);
  const auto op = Operator_geodetic_length::local();
  const GeographicLib::Geodesic earth(6378137.0, 1 / 298.257223563);
  double engine_length = 0, peer_length = 0;
  Bench::side_by_side(
      state, [&] { engine_length = op->execute(line, wgs, Geodetic_curve::geodesic, nullptr); },
      [&] {
        GeographicLib::PolygonArea perimeter(earth, true);
        for (const Point_2D& p : vertices) perimeter.AddPoint(p.y, p.x);
        double area;
        perimeter.Compute(false, true, peer_length, area);
      });
  state.counters["engine_m"] = engine_length;
  state.counters["peer_m"] = peer_length;
}

BENCHMARK(geodetic_length_vs_polygon_area_perimeter)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
