// The relational operators side by side with GEOS on the same inputs:
// point in a polygon of 10^5 vertices, polygon-polygon intersects and
// contains at 10^3 to 10^5 vertices, and relate against a full matrix. The
// engine's geometry is accelerated (raster and quad tree) where GEOS's is
// prepared; the plain forms run both without either.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/operators/predicates/operator_relate.h"
#include "geometry/operators/predicates/operator_simple_relation.h"

namespace {

using namespace Kaldo_pelltide::Geometry;

// A star-shaped ring of n vertices around (cx, cy): seven lobes with a
// jagged radius, clockwise; its GEOS twin is built from the same vertices.
std::vector<Point_2D> star(int n, double cx, double cy, double scale, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> jag(-0.004, 0.004);
  std::vector<Point_2D> ring;
  for (int i = 0; i < n; ++i) {
    const double a = -6.283185307179586 * i / n;
    const double r = scale * (1.0 + 0.25 * std::sin(7 * a) + jag(rng));
    ring.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  return ring;
}

std::unique_ptr<Polygon> engine_polygon(const std::vector<Point_2D>& ring) {
  auto p = std::make_unique<Polygon>();
  p->start_path(ring[0]);
  for (size_t i = 1; i < ring.size(); ++i) p->line_to(ring[i]);
  return p;
}

struct Geos {
  Geos() : context(GEOS_init_r()) {}
  ~Geos() { GEOS_finish_r(context); }
  GEOSGeometry* polygon(const std::vector<Point_2D>& ring) const {
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(context, unsigned(ring.size() + 1), 2);
    for (unsigned i = 0; i <= ring.size(); ++i) {
      const Point_2D& p = ring[i % ring.size()];
      GEOSCoordSeq_setXY_r(context, s, i, p.x, p.y);
    }
    return GEOSGeom_createPolygon_r(context, GEOSGeom_createLinearRing_r(context, s), nullptr, 0);
  }
  GEOSContextHandle_t context;
};

// A pair of inputs on both sides: a large polygon and query geometries.
struct Pair {
  Pair(int n, double offset, double scale) {
    // b: centred at (offset, 0) with radius about `scale`.
    a_ring = star(n, 0, 0, 100, 1);
    b_ring = star(std::max(n / 10, 16), offset, 0, scale, 2);
    a = engine_polygon(a_ring);
    b = engine_polygon(b_ring);
    ga = geos.polygon(a_ring);
    gb = geos.polygon(b_ring);
  }
  ~Pair() {
    if (prepared) GEOSPreparedGeom_destroy_r(geos.context, prepared);
    GEOSGeom_destroy_r(geos.context, ga);
    GEOSGeom_destroy_r(geos.context, gb);
  }
  void accelerate() {
    Operator_intersects::local()->accelerate_geometry(*a, nullptr, acceleration_high);
    prepared = GEOSPrepare_r(geos.context, ga);
  }
  Geos geos;
  std::vector<Point_2D> a_ring, b_ring;
  std::unique_ptr<Polygon> a, b;
  GEOSGeometry *ga = nullptr, *gb = nullptr;
  const GEOSPreparedGeometry* prepared = nullptr;
};

// Points spread over the big polygon's envelope.
std::vector<Point_2D> query_points() {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> c(-130, 130);
  std::vector<Point_2D> points(1024);
  for (Point_2D& p : points) p = Point_2D(c(rng), c(rng));
  return points;
}

void point_in_polygon(benchmark::State& state, bool engine, bool fast) {
  Pair pair(int(state.range(0)), 0, 1);
  if (fast) pair.accelerate();
  const std::vector<Point_2D> xy = query_points();
  std::vector<Point> points(xy.begin(), xy.end());
  std::vector<GEOSGeometry*> geos_points;
  for (const Point_2D& p : xy) geos_points.push_back(GEOSGeom_createPointFromXY_r(pair.geos.context, p.x, p.y));
  const auto contains = Operator_contains::local();
  size_t i = 0;
  for (auto _ : state) {
    const size_t k = i++ & 1023;
    bool inside;
    if (engine)
      inside = contains->execute(*pair.a, points[k], nullptr, nullptr);
    else if (fast)
      inside = GEOSPreparedContains_r(pair.geos.context, pair.prepared, geos_points[k]) == 1;
    else
      inside = GEOSContains_r(pair.geos.context, pair.ga, geos_points[k]) == 1;
    benchmark::DoNotOptimize(inside);
  }
  for (GEOSGeometry* g : geos_points) GEOSGeom_destroy_r(pair.geos.context, g);
}

void BM_point_in_polygon_engine(benchmark::State& s) { point_in_polygon(s, true, false); }
void BM_point_in_polygon_geos(benchmark::State& s) { point_in_polygon(s, false, false); }
void BM_point_in_polygon_engine_accelerated(benchmark::State& s) { point_in_polygon(s, true, true); }
void BM_point_in_polygon_geos_prepared(benchmark::State& s) { point_in_polygon(s, false, true); }
BENCHMARK(BM_point_in_polygon_engine)->Arg(100000);
BENCHMARK(BM_point_in_polygon_geos)->Arg(100000);
BENCHMARK(BM_point_in_polygon_engine_accelerated)->Arg(100000);
BENCHMARK(BM_point_in_polygon_geos_prepared)->Arg(100000);

// The second polygon, a tenth of the vertices, straddles the first's boundary
// within its envelope (offset 95) or lies inside it away from the boundary
// (offset 0).
enum class Question { intersects, contains, relate };

void polygon_pair(benchmark::State& state, Question q, bool engine, bool fast, double offset) {
  Pair pair(int(state.range(0)), offset, offset == 0 ? 20 : 8);
  if (fast) pair.accelerate();
  // A full matrix: every cell constrained.
  char* m = GEOSRelate_r(pair.geos.context, pair.ga, pair.gb);
  const std::string matrix(m);
  GEOSFree_r(pair.geos.context, m);
  const auto intersects = Operator_intersects::local();
  const auto contains = Operator_contains::local();
  const auto relate = Operator_relate::local();
  GEOSContextHandle_t c = pair.geos.context;
  for (auto _ : state) {
    bool answer = false;
    switch (q) {
      case Question::intersects:
        answer = engine ? intersects->execute(*pair.a, *pair.b, nullptr, nullptr)
                        : (fast ? GEOSPreparedIntersects_r(c, pair.prepared, pair.gb)
                                : GEOSIntersects_r(c, pair.ga, pair.gb)) == 1;
        break;
      case Question::contains:
        answer = engine ? contains->execute(*pair.a, *pair.b, nullptr, nullptr)
                        : (fast ? GEOSPreparedContains_r(c, pair.prepared, pair.gb)
                                : GEOSContains_r(c, pair.ga, pair.gb)) == 1;
        break;
      case Question::relate:
        answer = engine ? relate->execute(*pair.a, *pair.b, nullptr, matrix, nullptr)
                        : GEOSRelatePattern_r(c, pair.ga, pair.gb, matrix.c_str()) == 1;
        break;
    }
    if (!answer && q != Question::contains) state.SkipWithError("unexpected answer");
    benchmark::DoNotOptimize(answer);
  }
  state.SetLabel(matrix);
}

#define PELLTIDE_PAIR_BENCH(name, q, offset)                                                                    \
  void BM_##name##_engine(benchmark::State& s) { polygon_pair(s, q, true, false, offset); }                     \
  void BM_##name##_geos(benchmark::State& s) { polygon_pair(s, q, false, false, offset); }                      \
  void BM_##name##_engine_accelerated(benchmark::State& s) { polygon_pair(s, q, true, true, offset); }          \
  void BM_##name##_geos_prepared(benchmark::State& s) { polygon_pair(s, q, false, true, offset); }              \
  BENCHMARK(BM_##name##_engine)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);             \
  BENCHMARK(BM_##name##_geos)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);               \
  BENCHMARK(BM_##name##_engine_accelerated)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond); \
  BENCHMARK(BM_##name##_geos_prepared)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

PELLTIDE_PAIR_BENCH(intersects_straddling, Question::intersects, 95)
PELLTIDE_PAIR_BENCH(contains_inside, Question::contains, 0)
PELLTIDE_PAIR_BENCH(contains_straddling, Question::contains, 95)

void BM_relate_full_matrix_engine(benchmark::State& s) { polygon_pair(s, Question::relate, true, false, 95); }
void BM_relate_full_matrix_geos(benchmark::State& s) { polygon_pair(s, Question::relate, false, false, 95); }
BENCHMARK(BM_relate_full_matrix_engine)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_relate_full_matrix_geos)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
