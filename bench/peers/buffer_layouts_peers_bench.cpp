// The buffer against GEOS on layouts whose cost depends on more than the
// vertex count: a random walk of unit steps that crosses itself often,
// buffered by 0.5, and a fractal island buffered by 0.5 outwards and inwards,
// at 10^3, 10^4 and 10^5 vertices (one iteration at 10^5, where a call takes
// seconds). Both sides read the same vertex lists (bench/inputs/
// planar_layouts.h); GEOS with 24 segments per quadrant, the engine with its
// default 96-vertex circle. Counters: engine_ns, peer_ns and ratio = engine /
// peer (bench/peers/side_by_side.h), the engine's result vertices and the
// relative difference of the two areas.
#include <geos_c.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/inputs/planar_layouts.h"
#include "bench/peers/area_side_by_side.h"
#include "bench/peers/geos_peer.h"
#include "geometry/model/multi_vertex_geometry.h"
#include "geometry/operators/buffer/operator_buffer.h"

namespace {

using namespace Kaldo_pelltide::Geometry;
namespace Bench = Kaldo_pelltide::Bench;
using Bench::geos;
using Bench::Geos_geometry;

using Shared = std::shared_ptr<Geometry>;

void random_walk_buffer_vs_geos(benchmark::State& state) {
  const std::vector<Point_2D> walk = Bench::random_walk(int(state.range(0)));
  const Geos_geometry peer_walk = Bench::geos_line_string(walk);
  Bench::compare_buffers(state, Bench::make_polyline(walk), peer_walk.get(), 0.5);
}

// Second argument: the distance in tenths, negative inward.
void fractal_coast_buffer_vs_geos(benchmark::State& state) {
  const std::vector<Point_2D> coast = Bench::fractal_coast(int(state.range(0)));
  const Geos_geometry peer_coast = Bench::geos_polygon(coast);
  Bench::compare_buffers(state, Bench::make_polygon(coast), peer_coast.get(), 0.1 * double(state.range(1)));
}

BENCHMARK(random_walk_buffer_vs_geos)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(random_walk_buffer_vs_geos)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(fractal_coast_buffer_vs_geos)->ArgsProduct({{1000, 10000}, {5, -5}})->Unit(benchmark::kMillisecond);
BENCHMARK(fractal_coast_buffer_vs_geos)->ArgsProduct({{100000}, {5, -5}})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
