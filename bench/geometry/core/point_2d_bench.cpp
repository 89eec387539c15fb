// Point_2D::orientation_robust on random triples that lie near a line: r is
// p + t (q - p) computed in doubles and then moved by a relative jitter of
// 2^-range(0) of the coordinates' size (no jitter when range(0) is 0). The
// counter exact_fraction is the share of triples whose floating-point
// determinant lies within the filter's error bound, so that the exact
// rational fallback decides them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "geometry/core/point_2d.h"

namespace {

using Kaldo_pelltide::Geometry::Point_2D;

struct Triple {
  Point_2D p, q, r;
};

// The forward error bound of orientation_robust: true when the exact path runs.
bool needs_exact(const Triple& t) {
  constexpr double eps = std::numeric_limits<double>::epsilon();
  const double a = t.q.x - t.p.x, b = t.r.y - t.p.y, c = t.q.y - t.p.y, d = t.r.x - t.p.x;
  const double f = a * b, g = c * d, det = f - g;
  const double ea = std::fabs(a) * eps, eb = std::fabs(b) * eps, ec = std::fabs(c) * eps, ed = std::fabs(d) * eps;
  const double ef = ea * std::fabs(b) + std::fabs(a) * eb + ea * eb + std::fabs(f) * eps;
  const double eg = std::fabs(d) * ec + std::fabs(c) * ed + ec * ed + std::fabs(g) * eps;
  const double bound = ef + eg + std::fabs(det) * eps;
  return bound >= std::fabs(det) && bound != 0;
}

std::vector<Triple> near_collinear_triples(int count, int jitter_exponent) {
  std::mt19937_64 random(42);
  std::uniform_real_distribution<double> coordinate(-1000.0, 1000.0);
  std::uniform_real_distribution<double> along(-1.0, 2.0);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  const double jitter = jitter_exponent == 0 ? 0.0 : 1000.0 * std::ldexp(1.0, -jitter_exponent);
  std::vector<Triple> triples(static_cast<size_t>(count));
  for (Triple& t : triples) {
    t.p = Point_2D(coordinate(random), coordinate(random));
    t.q = Point_2D(coordinate(random), coordinate(random));
    const double s = along(random);
    t.r = Point_2D(t.p.x + s * (t.q.x - t.p.x) + jitter * unit(random),
                   t.p.y + s * (t.q.y - t.p.y) + jitter * unit(random));
  }
  return triples;
}

void orientation_robust_near_collinear(benchmark::State& state) {
  const std::vector<Triple> triples = near_collinear_triples(4096, int(state.range(0)));
  int exact = 0;
  for (const Triple& t : triples) exact += needs_exact(t);
  for (auto _ : state) {
    int sum = 0;
    for (const Triple& t : triples) sum += Point_2D::orientation_robust(t.p, t.q, t.r);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(triples.size()));
  state.counters["exact_fraction"] = double(exact) / double(triples.size());
}

// jitter 2^-0 means none; 2^-60 stays below the rounding of the coordinates,
// 2^-40 and 2^-20 move r off the line far enough for the filter.
BENCHMARK(orientation_robust_near_collinear)->Arg(0)->Arg(60)->Arg(48)->Arg(40)->Arg(20);

}  // namespace
