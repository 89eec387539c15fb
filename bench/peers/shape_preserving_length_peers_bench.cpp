// The shape-preserving length operator against GeographicLib, side by side on
// one 10^5-vertex polyline in UTM zone 32N (EPSG 32632): a random walk of
// steps of about 1 km kept inside a 400 km square of the zone. The engine runs
// the whole operator (type 10315) from the spatial reference: horizon cut,
// adaptive subdivision of every straight segment, the engine's inverse
// projection of every subdivision point. The peer measures the same drawn
// shape: every straight segment cut into 4 equal pieces in UTM (the pieces
// the engine ends with on such segments), every point unprojected by
// GeographicLib's TransverseMercator (UTM scale, central meridian 9 E) and
// every piece measured as a geodesic. Counters: engine_ns, peer_ns and
// ratio = engine / peer (bench/peers/side_by_side.h) and the two lengths in
// metres.
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/TransverseMercator.hpp>
#include <cmath>
#include <random>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "geometry/core/point_2d.h"
#include "geometry/model/polyline.h"
#include "geometry/operators/geodetic/measure/operator_shape_preserving_length.h"
#include "geometry/spatial_reference/spatial_reference.h"

namespace {

using namespace Kaldo_pelltide::Geometry;
namespace Bench = Kaldo_pelltide::Bench;

constexpr double false_easting_ = 500000;
constexpr double central_meridian_ = 9;
constexpr int pieces_ = 4;

// Easting/northing in metres; steps of 1 km in a slowly turning direction,
// turned back at the walls of the square.
std::vector<Point_2D> walk_(int n) {
  std::mt19937_64 rng(2026);
  std::normal_distribution<double> turn(0, 0.2);
  std::vector<Point_2D> v(static_cast<size_t>(n));
  double x = 500000, y = 5200000, heading = 0.5;
  for (Point_2D& p : v) {
    p = {x, y};
    heading += turn(rng);
    x += 1000 * std::cos(heading);
    y += 1000 * std::sin(heading);
    if (std::fabs(x - 500000) > 200000 || std::fabs(y - 5200000) > 200000) {
      heading += M_PI;
      x += 2000 * std::cos(heading);
      y += 2000 * std::sin(heading);
    }
  }
  return v;
}

void shape_preserving_length_vs_densified_geodesics(benchmark::State& state) {
  const std::vector<Point_2D> vertices = walk_(int(state.range(0)));
  Polyline line;
  line.start_path(vertices[0]);
  for (size_t i = 1; i < vertices.size(); ++i) line.line_to(vertices[i]);
  const auto utm = Spatial_reference::create(32632);
  const auto op = Operator_shape_preserving_length::local();
  const GeographicLib::Geodesic earth(6378137.0, 1 / 298.257223563);
  const GeographicLib::TransverseMercator& tm = GeographicLib::TransverseMercator::UTM();
  double engine_length = 0, peer_length = 0;
  Bench::side_by_side(
      state, [&] { engine_length = op->execute(line, utm, nullptr); },
      [&] {
        double total = 0, lat0, lon0;
        tm.Reverse(central_meridian_, vertices[0].x - false_easting_, vertices[0].y, lat0, lon0);
        for (size_t i = 1; i < vertices.size(); ++i) {
          const Point_2D s = vertices[i - 1], e = vertices[i];
          for (int j = 1; j <= pieces_; ++j) {
            const double t = double(j) / pieces_;
            double lat1, lon1, d;
            tm.Reverse(central_meridian_, s.x + t * (e.x - s.x) - false_easting_, s.y + t * (e.y - s.y), lat1, lon1);
            earth.Inverse(lat0, lon0, lat1, lon1, d);
            total += d;
            lat0 = lat1;
            lon0 = lon1;
          }
        }
        peer_length = total;
      });
  state.counters["engine_m"] = engine_length;
  state.counters["peer_m"] = peer_length;
}

BENCHMARK(shape_preserving_length_vs_densified_geodesics)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
