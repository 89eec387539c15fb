// Geometry-level intersection and dissolve of two overlapping polygons of n
// vertices each: toothed rings, circles of radius 100 whose radius waves
// n / 8 times around the centre, the teeth half as high as they are wide,
// with a little radial noise. The second ring is shifted by less than a tooth
// and its teeth are out of phase, so the boundaries cross about twice per
// tooth and the number of crossings grows like n. The run time should grow
// like n log n.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/inputs/geometry_inputs.h"
#include "geometry/model/geometry.h"
#include "geometry/model/multi_vertex_geometry.h"
#include "geometry/topology/topological_operations.h"

namespace {

using namespace Kaldo_pelltide::Geometry;
namespace Bench = Kaldo_pelltide::Bench;

template <class Operation>
void overlay(benchmark::State& state, Operation operation) {
  const int n = int(state.range(0));
  const std::shared_ptr<Geometry> a = Bench::make_polygon(Bench::overlay_operand(n, 0));
  const std::shared_ptr<Geometry> b = Bench::make_polygon(Bench::overlay_operand(n, 1));
  int points = 0;
  for (auto _ : state) {
    const std::shared_ptr<Geometry> r = operation(a, b);
    points = static_cast<const Multi_vertex_geometry&>(*r).get_point_count();
    benchmark::DoNotOptimize(points);
  }
  state.counters["result_points"] = points;
  state.SetComplexityN(n);
}

void intersection(benchmark::State& state) {
  overlay(state, [](const std::shared_ptr<Geometry>& a, const std::shared_ptr<Geometry>& b) {
    return Topological_operations::intersection(a, b, nullptr, nullptr);
  });
}

void dissolve(benchmark::State& state) {
  overlay(state, [](const std::shared_ptr<Geometry>& a, const std::shared_ptr<Geometry>& b) {
    return Topological_operations::dissolve(a, b, nullptr, nullptr);
  });
}

void vertex_counts(benchmark::internal::Benchmark* b) {
  for (int n = 100; n <= 1000000; n *= 10) {
    b->Arg(n);
    if (n < 1000000) b->Arg(3 * n);
  }
}

BENCHMARK(intersection)->Apply(vertex_counts)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);
BENCHMARK(dissolve)->Apply(vertex_counts)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

}  // namespace
