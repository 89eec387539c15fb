// The offset-curve effect against GEOS's offset curve, side by side on the
// same line: the wavy line of bench/inputs/geometry_inputs.h at 10^4
// vertices, offset by 2 to the left with mitred joins (limit 4 on both
// sides) and round joins. Larger inputs are left out: on this line GEOS
// grows far faster than linearly (about 0.3 s at 10^4 vertices, 33 s at
// 4 x 10^4, where the engine takes 0.17 s and 0.53 s at 10^5), and on a
// smooth sine of 10^5 vertices the geometry offset itself does not finish.
// The engine side runs the effect as the traversal does:
// Geometric_effect::execute on the geometry, then one pull of its cursor
// (one copy, count 1). GEOS gets the same distance (positive to the left)
// and join, 8 segments a quadrant for round joins. Counters: engine_ns,
// peer_ns, ratio = engine / peer (bench/peers/side_by_side.h) and the two
// results' vertex counts.
#include <geos_c.h>

#include <memory>
#include <vector>

#include "bench/inputs/geometry_inputs.h"
#include "bench/peers/geos_peer.h"
#include "bench/peers/side_by_side.h"
#include "cim_rasterizer/effects/geometric_effect.h"
#include "geometry/model/geometry_cursor.h"
#include "geometry/model/multi_vertex_geometry.h"
#include "geometry/model/polyline.h"

namespace {

namespace Bench = Kaldo_pelltide::Bench;
namespace Geo = Kaldo_pelltide::Geometry;
using Kaldo_pelltide::Cim_rasterizer::Geometric_effect;
using Bench::geos;
using Bench::Geos_geometry;

// Arguments: join (0 mitred, 2 rounded: the effect's "method"), vertices,
// the effect's offset in tenths (positive: to the left).
void offset_curve_vs_geos_offset_curve(benchmark::State& state) {
  const std::vector<Geo::Point_2D> line = Bench::wavy_line(int(state.range(1)));
  const std::shared_ptr<Geo::Geometry> g = Bench::make_polyline(line);
  const Geos_geometry peer_g = Bench::geos_line_string(line);
  const int method = int(state.range(0));
  Geometric_effect effect;
  effect.set_type(20);
  const double distance = double(state.range(2)) / 10;
  effect.set_as_double(0, distance);
  effect.set_as_integer(1, method);
  effect.set_as_integer(4, 1);
  const int join = method == 0 ? GEOSBUF_JOIN_MITRE : GEOSBUF_JOIN_ROUND;
  int points = 0, peer_points = 0;
  Bench::side_by_side(
      state,
      [&] {
        const std::shared_ptr<Geo::Geometry> r = effect.execute(g, 1.0)->next();
        points = r ? static_cast<const Geo::Multi_vertex_geometry&>(*r).get_point_count() : 0;
      },
      [&] {
        const Geos_geometry r(GEOSOffsetCurve_r(geos(), peer_g.get(), distance, 8, join, 4.0));
        peer_points = GEOSGetNumCoordinates_r(geos(), r.get());
      });
  state.counters["result_points"] = points;
  state.counters["peer_points"] = peer_points;
}

BENCHMARK(offset_curve_vs_geos_offset_curve)
    ->Args({0, 10000, 20})
    ->Args({2, 10000, 20})
    ->Unit(benchmark::kMillisecond);

}  // namespace
