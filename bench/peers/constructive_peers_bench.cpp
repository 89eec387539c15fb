// The constructive operators against GEOS, side by side on the same inputs
// through the operator factory: generalize of a wavy line of 10^4 to 10^6
// vertices (GEOS's Douglas-Peucker simplify) and densify of a 10^4-vertex
// wavy line and a 10^4-vertex star into about ten times as many vertices
// (GEOS's densify), and the offset of a 10^4-vertex wavy line (GEOS's
// offset curve). Counters: engine_ns, peer_ns and ratio = engine / peer
// (bench/peers/side_by_side.h) and the two results' vertex counts.
#include <geos_c.h>

#include <memory>
#include <vector>

#include "bench/inputs/geometry_inputs.h"
#include "bench/peers/geos_peer.h"
#include "bench/peers/side_by_side.h"
#include "geometry/model/multi_vertex_geometry.h"
#include "geometry/operators/densify/operator_densify.h"
#include "geometry/operators/densify/operator_densify_by_length.h"
#include "geometry/operators/generalize/operator_generalize.h"
#include "geometry/operators/offset/operator_offset.h"

namespace {

using namespace Kaldo_pelltide::Geometry;
namespace Bench = Kaldo_pelltide::Bench;
using Bench::geos;
using Bench::Geos_geometry;

using Shared = std::shared_ptr<Geometry>;

template <class Engine, class Peer>
void compare(benchmark::State& state, Engine engine, Peer peer) {
  int points = 0, peer_points = 0;
  Bench::side_by_side(
      state,
      [&] {
        const Shared r = engine();
        points = static_cast<const Multi_vertex_geometry&>(*r).get_point_count();
      },
      [&] {
        const Geos_geometry r(peer());
        peer_points = GEOSGetNumCoordinates_r(geos(), r.get());
      });
  state.counters["result_points"] = points;
  state.counters["peer_points"] = peer_points;
}

void generalize_vs_geos_simplify(benchmark::State& state) {
  const std::vector<Point_2D> line = Bench::wavy_line(int(state.range(0)));
  const Shared g = Bench::make_polyline(line);
  const Geos_geometry peer_g = Bench::geos_line_string(line);
  compare(
      state, [&] { return Operator_generalize::local()->execute(g, 0.5, false, nullptr); },
      [&] { return GEOSSimplify_r(geos(), peer_g.get(), 0.5); });
}

void densify(benchmark::State& state, const Shared& g, const GEOSGeometry* peer_g, double max_length, bool by_length) {
  compare(
      state,
      [&] {
        return by_length ? Operator_densify_by_length::local()->execute(g, max_length, nullptr)
                         : Operator_densify::local()->execute(g, max_length, 0, 0, nullptr);
      },
      [&] { return GEOSDensify_r(geos(), peer_g, max_length); });
}

void line_densify_vs_geos(benchmark::State& state) {
  const std::vector<Point_2D> line = Bench::wavy_line(int(state.range(0)));
  const Geos_geometry peer_line = Bench::geos_line_string(line);
  densify(state, Bench::make_polyline(line), peer_line.get(), 0.03, state.range(1) != 0);
}

void polygon_densify_vs_geos(benchmark::State& state) {
  const std::vector<Point_2D> ring = Bench::star(int(state.range(0)));
  const Geos_geometry peer_ring = Bench::geos_polygon(ring);
  densify(state, Bench::make_polygon(ring), peer_ring.get(), 0.5, state.range(1) != 0);
}

// GEOS's offset curve takes a positive distance to the left, so -d; both
// with round joins, GEOS at 16 segments a quadrant.
void line_offset_vs_geos_offset_curve(benchmark::State& state) {
  const std::vector<Point_2D> line = Bench::wavy_line(int(state.range(0)));
  const Shared g = Bench::make_polyline(line);
  const Geos_geometry peer_g = Bench::geos_line_string(line);
  const double d = double(state.range(1)) / 10;
  compare(
      state,
      [&] { return Operator_offset::local()->execute(g, nullptr, d, Operator_offset::join_round, 2, 0.01, nullptr); },
      [&] { return GEOSOffsetCurve_r(geos(), peer_g.get(), -d, 16, GEOSBUF_JOIN_ROUND, 2); });
}

BENCHMARK(generalize_vs_geos_simplify)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
// Second argument: 0 densify, 1 densify by length.
BENCHMARK(line_densify_vs_geos)->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(polygon_densify_vs_geos)->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond);
// Second argument: the distance in tenths.
BENCHMARK(line_offset_vs_geos_offset_curve)->Args({10000, 2})->Args({10000, 20})->Unit(benchmark::kMillisecond);

}  // namespace
