// Geometry-level intersection and dissolve of two overlapping polygons of n
// vertices each: toothed rings, circles of radius 100 whose radius waves
// n / 8 times around the centre, the teeth half as high as they are wide,
// with a little radial noise. The second ring is shifted by less than a tooth
// and its teeth are out of phase, so the boundaries cross about twice per
// tooth and the number of crossings grows like n. The run time should grow
// like n log n.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

#include "geometry/model/geometry.h"
#include "geometry/model/multi_vertex_geometry.h"
#include "geometry/model/polygon.h"
#include "geometry/topology/topological_operations.h"

namespace {

using namespace Kaldo_pelltide::Geometry;

constexpr double two_pi = 6.283185307179586;
constexpr double radius = 100;

double teeth(int n) { return std::fmax(3, n / 8); }
double tooth_height(int n) { return 0.5 * two_pi * radius / teeth(n); }

std::shared_ptr<Geometry> toothed_ring(int n, double cx, double cy, double phase, unsigned seed) {
  std::mt19937 rng(seed);
  const double height = tooth_height(n);
  std::uniform_real_distribution<double> noise(-0.05 * height, 0.05 * height);
  auto ring = std::make_shared<Polygon>();
  // Clockwise, so an exterior ring.
  for (int i = 0; i < n; ++i) {
    const double t = -two_pi * i / n;
    const double r = radius + 0.5 * height * std::sin(teeth(n) * t + phase) + noise(rng);
    if (i == 0)
      ring->start_path(cx + r * std::cos(t), cy + r * std::sin(t));
    else
      ring->line_to(cx + r * std::cos(t), cy + r * std::sin(t));
  }
  return ring;
}

template <class Operation>
void overlay(benchmark::State& state, Operation operation) {
  const int n = int(state.range(0));
  const double shift = 0.2 * tooth_height(n);
  const std::shared_ptr<Geometry> a = toothed_ring(n, 0, 0, 0, 1);
  const std::shared_ptr<Geometry> b = toothed_ring(n, 0.6 * shift, 0.4 * shift, 1.5, 2);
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
