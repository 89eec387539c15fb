// The overlay and buffer operators against GEOS, side by side on the same
// inputs through the operator factory: intersection and union of two toothed
// rings of 10^3 to 10^6 vertices, the union of 2,500 overlapping squares
// (GEOS's unary union of their collection), the buffers of wavy lines of
// 10^3 and 10^5 vertices and of stars of 10^3 and 10^4 vertices outward and
// inward (GEOS with 24 segments per quadrant, the engine's circle), and the
// simplify of a self-crossing 10^5-vertex ring (GEOS's Buffer(0)).
// Counters: engine_ns, peer_ns and ratio = engine / peer
// (bench/peers/side_by_side.h), the engine's result vertices and the
// relative difference of the two areas.
#include <geos_c.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/inputs/geometry_inputs.h"
#include "bench/peers/area_side_by_side.h"
#include "bench/peers/geos_peer.h"
#include "geometry/model/multi_vertex_geometry.h"
#include "geometry/model/polygon.h"
#include "geometry/operators/buffer/operator_buffer.h"
#include "geometry/operators/overlay/operator_intersection.h"
#include "geometry/operators/overlay/operator_union.h"
#include "geometry/operators/simplify/operator_simplify.h"

namespace {

using namespace Kaldo_pelltide::Geometry;
namespace Bench = Kaldo_pelltide::Bench;
using Bench::geos;
using Bench::Geos_geometry;

using Shared = std::shared_ptr<Geometry>;

void rings(benchmark::State& state, bool intersection) {
  const int n = int(state.range(0));
  const std::vector<Point_2D> ring_a = Bench::overlay_operand(n, 0), ring_b = Bench::overlay_operand(n, 1);
  const Shared a = Bench::make_polygon(ring_a), b = Bench::make_polygon(ring_b);
  const Geos_geometry ga = Bench::geos_polygon(ring_a), gb = Bench::geos_polygon(ring_b);
  Bench::compare_areas(
      state,
      [&] {
        return intersection ? Operator_intersection::local()->execute(a, b, nullptr, nullptr)
                            : Operator_union::local()->execute(a, b, nullptr, nullptr);
      },
      [&] {
        return intersection ? GEOSIntersection_r(geos(), ga.get(), gb.get()) : GEOSUnion_r(geos(), ga.get(), gb.get());
      });
}

void ring_intersection_vs_geos(benchmark::State& state) { rings(state, true); }
void ring_union_vs_geos(benchmark::State& state) { rings(state, false); }

void union_of_squares_vs_geos_unary_union(benchmark::State& state) {
  Bench::compare_unions(state, Bench::overlapping_squares(int(state.range(0))), GEOSUnaryUnion_r);
}


void line_buffer_vs_geos(benchmark::State& state) {
  const std::vector<Point_2D> line = Bench::wavy_line(int(state.range(0)));
  const Geos_geometry peer_line = Bench::geos_line_string(line);
  Bench::compare_buffers(state, Bench::make_polyline(line), peer_line.get(), 5);
}

// Second argument: the distance, negative inward.
void polygon_buffer_vs_geos(benchmark::State& state) {
  const std::vector<Point_2D> ring = Bench::star(int(state.range(0)));
  const Geos_geometry peer_ring = Bench::geos_polygon(ring);
  Bench::compare_buffers(state, Bench::make_polygon(ring), peer_ring.get(), double(state.range(1)));
}

// Simplify repairs a ring that crosses itself; GEOS's Buffer(0) is its usual
// repair.
void self_crossing_simplify_vs_geos_buffer_0(benchmark::State& state) {
  const std::vector<Point_2D> ring = Bench::self_crossing_ring(int(state.range(0)));
  const Shared g = Bench::make_polygon(ring);
  const Geos_geometry peer_ring = Bench::geos_polygon(ring);
  Bench::compare_areas(
      state, [&] { return Operator_simplify::local()->execute(g, nullptr, true, nullptr); },
      [&] { return GEOSBuffer_r(geos(), peer_ring.get(), 0, 24); });
}

// A million vertices take seconds a call: one call each.
BENCHMARK(ring_intersection_vs_geos)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ring_intersection_vs_geos)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ring_union_vs_geos)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ring_union_vs_geos)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(union_of_squares_vs_geos_unary_union)->Arg(2500)->Unit(benchmark::kMillisecond);
BENCHMARK(line_buffer_vs_geos)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(polygon_buffer_vs_geos)->ArgsProduct({{1000, 10000}, {10, -10}})->Unit(benchmark::kMillisecond);
BENCHMARK(self_crossing_simplify_vs_geos_buffer_0)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
