// Cracking and clustering n random segments. Segments are about 1/sqrt(n)
// of the square's side long, so the number of crossings k grows like n and
// the run time should grow like (n + k) log n.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "geometry/model/polyline.h"
#include "geometry/topology/crack_and_cluster.h"
#include "geometry/topology/edit_shape.h"

namespace {

using namespace Kaldo_pelltide::Geometry;

Polyline random_segments(int n) {
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> position(0, 1000);
  std::uniform_real_distribution<double> angle(0, 6.283185307179586);
  const double length = 2000 / std::sqrt(double(n));
  Polyline p;
  for (int i = 0; i < n; ++i) {
    const double x = position(random), y = position(random), a = angle(random);
    p.start_path(x, y);
    p.line_to(x + length * std::cos(a), y + length * std::sin(a));
  }
  return p;
}

void crack_and_cluster(benchmark::State& state) {
  const int n = int(state.range(0));
  const Polyline segments = random_segments(n);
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
