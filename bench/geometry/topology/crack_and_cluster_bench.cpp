// Cracking and clustering n random segments. Segments are about 1/sqrt(n)
// of the square's side long, so the number of crossings k grows like n and
// the run time should grow like (n + k) log n.
#include <benchmark/benchmark.h>

#include "bench/inputs/geometry_inputs.h"
#include "geometry/model/polyline.h"
#include "geometry/topology/crack_and_cluster.h"
#include "geometry/topology/edit_shape.h"

namespace {

using namespace Kaldo_pelltide::Geometry;
namespace Bench = Kaldo_pelltide::Bench;

void crack_and_cluster(benchmark::State& state) {
  const int n = int(state.range(0));
  const Polyline segments = Bench::make_segments(Bench::random_segments(n));
  long long added = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Edit_shape shape;
    shape.add_geometry(segments);
    state.ResumeTiming();
    Crack_and_cluster::execute(shape, 1e-7, nullptr);
    added = shape.get_total_point_count() - 2LL * n;
    benchmark::DoNotOptimize(added);
  }
  state.counters["vertices_added"] = double(added);
  state.SetComplexityN(n + added);
}

BENCHMARK(crack_and_cluster)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

}  // namespace
