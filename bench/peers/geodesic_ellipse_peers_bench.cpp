// Geodesic ellipses against GeographicLib's direct problem, side by side: a
// 3600-vertex polygon ellipse of semi-axes 500 km and 200 km around
// (10°, 45°) in WGS 84. The engine builds the whole polygon from the spatial
// reference; the peer solves the direct problem for the same radii and
// azimuths into an array. Counters: engine_ns, peer_ns and ratio = engine /
// peer (bench/peers/side_by_side.h).
#include <GeographicLib/Geodesic.hpp>
#include <cmath>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "geometry/core/point_2d.h"
#include "geometry/model/multi_vertex_geometry.h"
#include "geometry/spatial_reference/geodetic_utils.h"
#include "geometry/spatial_reference/spatial_reference.h"

namespace {

using namespace Kaldo_pelltide::Geometry;
namespace Bench = Kaldo_pelltide::Bench;

void geodesic_ellipse_vs_direct(benchmark::State& state) {
  const unsigned n = unsigned(state.range(0));
  const double A = 500e3, B = 200e3, direction = 0.3, deg = M_PI / 180;
  const Point_2D center{10, 45};
  const auto wgs = Spatial_reference::create(4326);
  const GeographicLib::Geodesic earth(6378137.0, 1 / 298.257223563);
  std::vector<Point_2D> peer(n);
  int engine_count = 0;
  Bench::side_by_side(
      state,
      [&] {
        engine_count = static_cast<const Multi_vertex_geometry&>(
                           *Geodetic_utils::construct_geodesic_ellipse(Geometry::polygon, wgs, center, A, B,
                                                                       direction, n, nullptr))
                           .get_point_count();
      },
      [&] {
        for (unsigned i = 0; i < n; ++i) {
          const double t = i * 2 * M_PI / n, x = A * std::cos(t), y = B * std::sin(t);
          earth.Direct(center.y, center.x, (std::atan2(y, x) + M_PI / 2 - direction) / deg, std::hypot(x, y),
                       peer[i].y, peer[i].x);
        }
      });
  state.counters["vertices"] = engine_count;
}

BENCHMARK(geodesic_ellipse_vs_direct)->Arg(3600)->Unit(benchmark::kMicrosecond);

}  // namespace
