// The relational operators against GEOS, side by side on the same inputs
// through the operator factory: point in a polygon of 10^5 vertices (the
// contains operator), polygon-polygon intersects and contains at 10^3 to
// 10^5 vertices, and relate against the pair's full matrix, for the stars and
// for two toothed rings crossing all along; contains also for a fractal star
// with a small one on its tip nearest the envelope's side, sticking out of it. The engine's first geometry is
// accelerated (raster and quad tree) where GEOS's is prepared; the plain
// forms run both without either. Counters: engine_ns,
// peer_ns and ratio = engine / peer (bench/peers/side_by_side.h).
#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/inputs/geometry_inputs.h"
#include "bench/peers/geos_peer.h"
#include "bench/peers/side_by_side.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/operators/predicates/operator_relate.h"
#include "geometry/operators/predicates/operator_simple_relation.h"

namespace {

using namespace Kaldo_pelltide::Geometry;
namespace Bench = Kaldo_pelltide::Bench;

using Bench::geos;
using Bench::Geos_geometry;
using Bench::geos_polygon;

struct Prepared_deleter {
  void operator()(const GEOSPreparedGeometry* g) const { GEOSPreparedGeom_destroy_r(geos(), g); }
};
using Geos_prepared = std::unique_ptr<const GEOSPreparedGeometry, Prepared_deleter>;

// The star of the shared inputs (five lobes around (500, 500), radius 225 to
// 425) scaled by `scale` about its centre and moved to (cx, cy).
std::vector<Point_2D> small_star(int n, double cx, double cy, double scale) {
  std::vector<Point_2D> ring = Bench::star(n);
  for (Point_2D& p : ring) p = Point_2D(cx + (p.x - 500) * scale, cy + (p.y - 500) * scale);
  return ring;
}

// A star of n vertices around (cx, cy) whose radius wanders like a
// coastline: r(t) = r0 (1 + sum over 12 octaves k of 0.25 / 1.6^k
// sin(2^k t + phase_k)) plus a slow random walk closed at the last vertex,
// the phases and the walk from the seed. Clockwise; the first vertex lies on
// the ray t = 0.
std::vector<Point_2D> fractal_star(int n, double cx, double cy, double r0, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> phase(0, Bench::two_pi);
  double phases[12];
  for (double& p : phases) p = phase(rng);
  std::normal_distribution<double> step(0, 0.1 / std::sqrt(double(n)));
  std::vector<double> walk(size_t(n) + 1, 0.0);
  for (size_t i = 1; i < walk.size(); ++i) walk[i] = walk[i - 1] + step(rng);
  std::vector<Point_2D> ring;
  ring.reserve(size_t(n));
  for (int i = 0; i < n; ++i) {
    const double t = -Bench::two_pi * i / n;
    double f = 1 + walk[size_t(i)] - walk[size_t(n)] * i / n;
    for (int k = 0; k < 12; ++k) f += 0.25 / std::pow(1.6, k) * std::sin(std::ldexp(1.0, k) * t + phases[k]);
    ring.emplace_back(cx + r0 * f * std::cos(t), cy + r0 * f * std::sin(t));
  }
  return ring;
}

// The big star of n vertices and a small one of a tenth of them (at least
// 16), on both sides; `fast` accelerates the engine's big star and prepares
// GEOS's.
struct Pair {
  Pair(int n, double cx, double cy, double scale, bool fast)
      : Pair(Bench::star(n), small_star(std::max(n / 10, 16), cx, cy, scale), fast) {}
  Pair(const std::vector<Point_2D>& ring_a, const std::vector<Point_2D>& ring_b, bool fast) {
    a = Bench::make_polygon(ring_a);
    b = Bench::make_polygon(ring_b);
    ga = geos_polygon(ring_a);
    gb = geos_polygon(ring_b);
    if (fast) {
      Operator_intersects::local()->accelerate_geometry(*a, nullptr, acceleration_high);
      prepared.reset(GEOSPrepare_r(geos(), ga.get()));
    }
  }
  std::shared_ptr<Polygon> a, b;
  Geos_geometry ga, gb;
  Geos_prepared prepared;
};

void point_in_polygon(benchmark::State& state) {
  const bool fast = state.range(0) != 0;
  Pair pair(100000, 500, 500, 0.1, fast);
  const std::vector<Point_2D> xy = Bench::random_points(1024);
  const std::vector<Point> points(xy.begin(), xy.end());
  std::vector<Geos_geometry> geos_points;
  for (const Point_2D& p : xy) geos_points.emplace_back(GEOSGeom_createPointFromXY_r(geos(), p.x, p.y));
  const auto contains = Operator_contains::local();
  size_t engine_q = 0, peer_q = 0;
  Bench::side_by_side(
      state, [&] { benchmark::DoNotOptimize(contains->execute(*pair.a, points[engine_q++ & 1023], nullptr, nullptr)); },
      [&] {
        const GEOSGeometry* p = geos_points[peer_q++ & 1023].get();
        benchmark::DoNotOptimize(fast ? GEOSPreparedContains_r(geos(), pair.prepared.get(), p)
                                      : GEOSContains_r(geos(), pair.ga.get(), p));
      },
      fast ? 256 : 4);
}
// 0: plain; 1: accelerated against prepared.
BENCHMARK(point_in_polygon)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

enum class Question { intersects, contains, relate };

// The pair of the stars: the small one straddles the big one's boundary
// inside its envelope (at the tip of a lobe) or lies inside it away from the
// boundary.
Pair star_pair(int n, bool straddling, bool fast) {
  return Pair(n, straddling ? 825 : 500, 500, straddling ? 0.1 : 0.3, fast);
}

// The fractal star of radius 300 around (500, 500) (seed 7) and one of a
// tenth of its vertices and size (seed 9) centred on its first vertex, near
// its largest x: the small star straddles the boundary and sticks out of the
// big one's envelope.
Pair fractal_pair(int n, bool fast) {
  const std::vector<Point_2D> ring_a = fractal_star(n, 500, 500, 300, 7);
  return Pair(ring_a, fractal_star(std::max(n / 10, 16), ring_a[0].x, ring_a[0].y, 30, 9), fast);
}

// `quick`: the answer comes in nanoseconds in both forms, so the plain form
// too runs many calls per timed round.
void polygon_pair(benchmark::State& state, Question question, const Pair& pair, bool quick = false) {
  const bool fast = state.range(1) != 0;
  char* m = GEOSRelate_r(geos(), pair.ga.get(), pair.gb.get());
  const std::string matrix(m);
  GEOSFree_r(geos(), m);
  const auto intersects = Operator_intersects::local();
  const auto contains = Operator_contains::local();
  const auto relate = Operator_relate::local();
  const GEOSGeometry *ga = pair.ga.get(), *gb = pair.gb.get();
  const GEOSPreparedGeometry* prepared = pair.prepared.get();
  bool engine_answer = false;
  char peer_answer = 0;
  Bench::side_by_side(
      state,
      [&] {
        switch (question) {
          case Question::intersects:
            engine_answer = intersects->execute(*pair.a, *pair.b, nullptr, nullptr);
            break;
          case Question::contains:
            engine_answer = contains->execute(*pair.a, *pair.b, nullptr, nullptr);
            break;
          case Question::relate:
            engine_answer = relate->execute(*pair.a, *pair.b, nullptr, matrix, nullptr);
            break;
        }
        benchmark::DoNotOptimize(engine_answer);
      },
      [&] {
        switch (question) {
          case Question::intersects:
            peer_answer = prepared ? GEOSPreparedIntersects_r(geos(), prepared, gb) : GEOSIntersects_r(geos(), ga, gb);
            break;
          case Question::contains:
            peer_answer = prepared ? GEOSPreparedContains_r(geos(), prepared, gb) : GEOSContains_r(geos(), ga, gb);
            break;
          case Question::relate:
            peer_answer = GEOSRelatePattern_r(geos(), ga, gb, matrix.c_str());
            break;
        }
        benchmark::DoNotOptimize(peer_answer);
      },
      // Enough calls per timed round that reading the clock does not count.
      (fast || quick) && question != Question::relate ? 256 : 1);
  if (engine_answer != (peer_answer == 1)) state.SkipWithError("the engine and GEOS disagree");
  state.SetLabel(matrix);
}

bool fast(const benchmark::State& s) { return s.range(1) != 0; }
void intersects_straddling(benchmark::State& s) {
  polygon_pair(s, Question::intersects, star_pair(int(s.range(0)), true, fast(s)));
}
void contains_inside(benchmark::State& s) {
  polygon_pair(s, Question::contains, star_pair(int(s.range(0)), false, fast(s)));
}
void contains_straddling(benchmark::State& s) {
  polygon_pair(s, Question::contains, star_pair(int(s.range(0)), true, fast(s)));
}
void contains_straddling_fractal(benchmark::State& s) {
  polygon_pair(s, Question::contains, fractal_pair(int(s.range(0)), fast(s)), true);
}
void relate_full_matrix(benchmark::State& s) {
  polygon_pair(s, Question::relate, star_pair(int(s.range(0)), true, fast(s)));
}

// Two toothed rings whose boundaries cross about twice per tooth, both n
// vertices: the relation matrix GEOS computes, matched by the engine.
void relate_full_matrix_toothed(benchmark::State& state) {
  const int n = int(state.range(0));
  const std::vector<Point_2D> ring_a = Bench::overlay_operand(n, 0), ring_b = Bench::overlay_operand(n, 1);
  const std::shared_ptr<Polygon> a = Bench::make_polygon(ring_a), b = Bench::make_polygon(ring_b);
  const Geos_geometry ga = geos_polygon(ring_a), gb = geos_polygon(ring_b);
  char* m = GEOSRelate_r(geos(), ga.get(), gb.get());
  const std::string matrix(m);
  GEOSFree_r(geos(), m);
  bool engine_answer = false;
  char peer_answer = 0;
  Bench::side_by_side(
      state, [&] { engine_answer = Operator_relate::local()->execute(*a, *b, nullptr, matrix, nullptr); },
      [&] { peer_answer = GEOSRelatePattern_r(geos(), ga.get(), gb.get(), matrix.c_str()); });
  if (engine_answer != (peer_answer == 1)) state.SkipWithError("the engine and GEOS disagree");
  state.SetLabel(matrix);
}

// Arguments: the big star's vertex count; 0 plain, 1 accelerated (relate:
// plain only, GEOS has no prepared relate).
BENCHMARK(intersects_straddling)->ArgsProduct({{1000, 10000, 100000}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(contains_inside)->ArgsProduct({{1000, 10000, 100000}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(contains_straddling)->ArgsProduct({{1000, 10000, 100000}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(contains_straddling_fractal)->ArgsProduct({{1000, 10000, 100000}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(relate_full_matrix)->ArgsProduct({{1000, 10000, 100000}, {0}})->Unit(benchmark::kMicrosecond);
BENCHMARK(relate_full_matrix_toothed)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
