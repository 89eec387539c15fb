// The overlays and relate on layouts that are hard for the noding, against
// GEOS side by side on the same vertex lists through the operator factory:
// two long thin strips (the second moved by a third of the width, or weaving
// across the first), two toothed rings whose teeth drift against each other,
// toothed rings with their teeth in step crossing in 2, 8 or 64 stretches,
// the union of 200 overlapping stars at once (GEOS's unary union of their
// collection) and the dissolve of 2,000 adjacent cells (GEOS's coverage
// union), at 10^3 to 10^5 vertices in all. Counters: engine_ns, peer_ns and
// ratio = engine / peer (bench/peers/side_by_side.h), the engine's result
// vertices and the relative difference of the two areas.
#include <geos_c.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/inputs/planar_layouts.h"
#include "bench/peers/area_side_by_side.h"
#include "bench/peers/geos_peer.h"
#include "geometry/model/multi_vertex_geometry.h"
#include "geometry/model/polygon.h"
#include "geometry/operators/overlay/operator_difference.h"
#include "geometry/operators/overlay/operator_intersection.h"
#include "geometry/operators/overlay/operator_union.h"
#include "geometry/operators/predicates/operator_relate.h"

namespace {

using namespace Kaldo_pelltide::Geometry;
namespace Bench = Kaldo_pelltide::Bench;
using Bench::geos;
using Bench::Geos_geometry;

using Shared = std::shared_ptr<Geometry>;

enum class Operation { relate, intersection, union_, a_minus_b, b_minus_a, symmetric_difference };

// Times the operation on the pair of rings, the engine's against GEOS's;
// relate matches the matrix GEOS computes.
void pair_of_rings(benchmark::State& state, const std::vector<Point_2D>& ring_a, const std::vector<Point_2D>& ring_b,
                   Operation operation) {
  const Shared a = Bench::make_polygon(ring_a), b = Bench::make_polygon(ring_b);
  const Geos_geometry ga = Bench::geos_polygon(ring_a), gb = Bench::geos_polygon(ring_b);
  if (operation == Operation::relate) {
    char* m = GEOSRelate_r(geos(), ga.get(), gb.get());
    const std::string matrix(m);
    GEOSFree_r(geos(), m);
    bool engine_answer = false;
    Bench::side_by_side(
        state, [&] { engine_answer = Operator_relate::local()->execute(*a, *b, nullptr, matrix, nullptr); },
        [&] { GEOSFree_r(geos(), GEOSRelate_r(geos(), ga.get(), gb.get())); });
    if (!engine_answer) state.SkipWithError("the engine does not match GEOS's matrix");
    state.SetLabel(matrix);
    return;
  }
  auto engine = [&]() -> Shared {
    switch (operation) {
      case Operation::intersection:
        return Operator_intersection::local()->execute(a, b, nullptr, nullptr);
      case Operation::union_:
        return Operator_union::local()->execute(a, b, nullptr, nullptr);
      case Operation::a_minus_b:
        return Operator_difference::local()->execute(a, b, nullptr, nullptr);
      case Operation::b_minus_a:
        return Operator_difference::local()->execute(b, a, nullptr, nullptr);
      default:
        return Operator_symmetric_difference::local()->execute(a, b, nullptr, nullptr);
    }
  };
  auto peer = [&]() -> GEOSGeometry* {
    switch (operation) {
      case Operation::intersection:
        return GEOSIntersection_r(geos(), ga.get(), gb.get());
      case Operation::union_:
        return GEOSUnion_r(geos(), ga.get(), gb.get());
      case Operation::a_minus_b:
        return GEOSDifference_r(geos(), ga.get(), gb.get());
      case Operation::b_minus_a:
        return GEOSDifference_r(geos(), gb.get(), ga.get());
      default:
        return GEOSSymDifference_r(geos(), ga.get(), gb.get());
    }
  };
  Bench::compare_areas(state, engine, peer);
}

Operation operation_of(const benchmark::State& state) { return Operation(state.range(1)); }

// Arguments: the vertex count of each operand, the operation.
void strips(benchmark::State& state) {
  const int n = int(state.range(0));
  pair_of_rings(state, Bench::strip_operand(n, 0, false), Bench::strip_operand(n, 1, false), operation_of(state));
}
void weaving_strips(benchmark::State& state) {
  const int n = int(state.range(0));
  pair_of_rings(state, Bench::strip_operand(n, 0, true), Bench::strip_operand(n, 1, true), operation_of(state));
}
void drifting_teeth(benchmark::State& state) {
  const int n = int(state.range(0));
  pair_of_rings(state, Bench::drifting_teeth_operand(n, 0), Bench::drifting_teeth_operand(n, 1), operation_of(state));
}
// Third argument: the stretches in which the rings cross.
void teeth_in_step(benchmark::State& state) {
  const int n = int(state.range(0)), stretches = int(state.range(2));
  pair_of_rings(state, Bench::teeth_in_step_operand(n, 0, stretches), Bench::teeth_in_step_operand(n, 1, stretches),
                operation_of(state));
}


// Argument: the vertices of all 200 stars together.
void overlapping_stars_vs_geos_unary_union(benchmark::State& state) {
  Bench::compare_unions(state, Bench::overlapping_stars(200, int(state.range(0)) / 200), GEOSUnaryUnion_r);
}
void adjacent_cells_vs_geos_coverage_union(benchmark::State& state) {
  Bench::compare_unions(state, Bench::adjacent_cells(int(state.range(0))), GEOSCoverageUnion_r);
}

// The operations: 0 relate, 1 intersection, 2 union, 3 a - b, 4 b - a,
// 5 symmetric difference.
const std::vector<int64_t> sizes = {1000, 10000, 100000};
const std::vector<int64_t> operations = {0, 1, 2, 3, 4, 5};
BENCHMARK(strips)->ArgsProduct({sizes, operations})->Unit(benchmark::kMillisecond);
BENCHMARK(weaving_strips)->ArgsProduct({sizes, operations})->Unit(benchmark::kMillisecond);
BENCHMARK(drifting_teeth)->ArgsProduct({sizes, operations})->Unit(benchmark::kMillisecond);
BENCHMARK(teeth_in_step)->ArgsProduct({sizes, operations, {2, 8, 64}})->Unit(benchmark::kMillisecond);
BENCHMARK(overlapping_stars_vs_geos_unary_union)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(adjacent_cells_vs_geos_coverage_union)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
