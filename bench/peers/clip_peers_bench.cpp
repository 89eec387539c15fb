// Clipping to an envelope against GEOS's clip by rectangle, side by side on
// the same vertices: a random walk and a toothed line (polylines), a fractal
// coast and a toothed ring (polygons), of 10^3 to 10^5 vertices, each cut by
// a box over about half of it: from 0.3 of its envelope's width to beyond its
// right end, and the middle 0.8 of its height, so that three sides cut.
// Counters: engine_ns, peer_ns and ratio = engine / peer
// (bench/peers/side_by_side.h), and the result vertices of each side.
#include <geos_c.h>

#include <memory>
#include <vector>

#include "bench/inputs/geometry_inputs.h"
#include "bench/inputs/planar_layouts.h"
#include "bench/peers/geos_peer.h"
#include "bench/peers/side_by_side.h"
#include "geometry/model/multi_vertex_geometry.h"
#include "geometry/operators/clip/operator_clip.h"

namespace {

using namespace Kaldo_pelltide::Geometry;
namespace Bench = Kaldo_pelltide::Bench;
using Bench::geos;
using Bench::Geos_geometry;

using Shared = std::shared_ptr<Geometry>;

Envelope_2D box_over_half_of(const std::vector<Point_2D>& points) {
  Envelope_2D e;
  e.set_empty();
  for (const Point_2D& p : points) e.merge(p);
  const double w = e.xmax - e.xmin, h = e.ymax - e.ymin;
  return Envelope_2D(e.xmin + 0.3 * w, e.ymin + 0.1 * h, e.xmax + 0.1 * w, e.ymax - 0.1 * h);
}

void clip(benchmark::State& state, const std::vector<Point_2D>& points, bool polygon) {
  const Shared g = polygon ? Shared(Bench::make_polygon(points)) : Shared(Bench::make_polyline(points));
  const Geos_geometry peer_g = polygon ? Bench::geos_polygon(points) : Bench::geos_line_string(points);
  const Envelope_2D box = box_over_half_of(points);
  int points_kept = 0, peer_points_kept = 0;
  Bench::side_by_side(
      state,
      [&] {
        const Shared r = Operator_clip::local()->execute(g, box, nullptr, nullptr);
        points_kept = static_cast<const Multi_vertex_geometry&>(*r).get_point_count();
      },
      [&] {
        const Geos_geometry r(GEOSClipByRect_r(geos(), peer_g.get(), box.xmin, box.ymin, box.xmax, box.ymax));
        peer_points_kept = GEOSGetNumCoordinates_r(geos(), r.get());
      });
  state.counters["result_points"] = points_kept;
  state.counters["peer_result_points"] = peer_points_kept;
}

void random_walk_clip_vs_geos(benchmark::State& state) { clip(state, Bench::random_walk(int(state.range(0))), false); }
void toothed_line_clip_vs_geos(benchmark::State& state) {
  clip(state, Bench::toothed_line(int(state.range(0))), false);
}
void fractal_coast_clip_vs_geos(benchmark::State& state) {
  clip(state, Bench::fractal_coast(int(state.range(0))), true);
}
void toothed_ring_clip_vs_geos(benchmark::State& state) {
  clip(state, Bench::toothed_ring(int(state.range(0)), 0, 0, 0, 1), true);
}

BENCHMARK(random_walk_clip_vs_geos)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(toothed_line_clip_vs_geos)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(fractal_coast_clip_vs_geos)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(toothed_ring_clip_vs_geos)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);

}  // namespace
