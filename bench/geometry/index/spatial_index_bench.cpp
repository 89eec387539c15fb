// The spatial indexes on a random-walk polyline or a star-shaped polygon of
// range(0) vertices: quad tree building and envelope queries, envelope-pair
// intersection of the segments of two polylines, and point in polygon through
// the raster accelerator (falling back to the exact crossing count only when
// the raster cannot decide) against the crossing count alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "geometry/index/envelope_2d_intersector_impl.h"
#include "geometry/index/quad_tree_impl.h"
#include "geometry/index/rasterized_geometry_2d.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/storage/dynamic_array.h"
#include "geometry/topology/internal_utils.h"

namespace {

using namespace Kaldo_pelltide::Geometry;

const Multi_path_impl& impl(const Multi_path& m) { return *static_cast<const Multi_path_impl*>(m.get_impl_()); }

// A random walk of n vertices in a 1000 x 1000 square, steps about 1000 / sqrt(n).
std::unique_ptr<Polyline> random_walk(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> step(0.0, 1000.0 / std::sqrt(double(n)));
  auto line = std::make_unique<Polyline>();
  double x = 500, y = 500;
  line->start_path(x, y);
  for (int i = 1; i < n; ++i) {
    x = std::fmin(1000, std::fmax(0, x + step(rng)));
    y = std::fmin(1000, std::fmax(0, y + step(rng)));
    line->line_to(x, y);
  }
  return line;
}

// A star-shaped ring of n vertices around (500, 500): five lobes with a
// slightly jagged radius.
std::unique_ptr<Polygon> star(int n) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> jag(-2.0, 2.0);
  auto polygon = std::make_unique<Polygon>();
  for (int i = 0; i < n; ++i) {
    const double a = -6.283185307179586 * i / n;  // clockwise
    const double r = 325.0 + 100.0 * std::sin(5 * a) + jag(rng);
    const Point_2D p(500 + r * std::cos(a), 500 + r * std::sin(a));
    if (i == 0)
      polygon->start_path(p);
    else
      polygon->line_to(p);
  }
  return polygon;
}

std::vector<Point_2D> random_points(int n) {
  std::mt19937 rng(8);
  std::uniform_real_distribution<double> c(0.0, 1000.0);
  std::vector<Point_2D> out;
  for (int i = 0; i < n; ++i) out.emplace_back(c(rng), c(rng));
  return out;
}

// Even-odd crossing count over every edge of the polygon.
bool crossing_test(const Multi_path_impl& m, Point_2D p) {
  bool in = false;
  const int n = m.get_point_count();
  Point_2D b = m.get_xy(n - 1);
  for (int i = 0; i < n; ++i) {
    const Point_2D a = m.get_xy(i);
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) in = !in;
    b = a;
  }
  return in;
}

void BM_quad_tree_build(benchmark::State& state) {
  const auto line = random_walk(int(state.range(0)), 1);
  for (auto _ : state) benchmark::DoNotOptimize(Internal_utils::build_quad_tree(impl(*line)));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_quad_tree_build)->Arg(1000)->Arg(100000);

void BM_quad_tree_query(benchmark::State& state) {
  const auto line = random_walk(int(state.range(0)), 1);
  const auto tree = Internal_utils::build_quad_tree(impl(*line));
  const std::vector<Point_2D> centres = random_points(1024);
  auto it = tree->get_iterator();
  size_t q = 0;
  long long found = 0;
  for (auto _ : state) {
    const Point_2D c = centres[q++ & 1023];
    it->reset_iterator(Envelope_2D(c.x - 5, c.y - 5, c.x + 5, c.y + 5), 0.0);
    for (int h = it->next(); h != -1; h = it->next()) ++found;
  }
  state.counters["found_per_query"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_quad_tree_query)->Arg(1000)->Arg(100000);

void BM_envelope_pairs_of_two_segment_sets(benchmark::State& state) {
  const auto a = random_walk(int(state.range(0)), 1);
  const auto b = random_walk(int(state.range(0)), 2);
  long long pairs = 0;
  for (auto _ : state) {
    Dynamic_array<int, 10> ea, eb;
    auto x = Internal_utils::get_envelope_2D_intersector(impl(*a), impl(*b), 0.0, ea, eb);
    while (x->next()) ++pairs;
  }
  state.counters["pairs"] = double(pairs) / double(state.iterations());
  state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_envelope_pairs_of_two_segment_sets)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_point_in_polygon_plain(benchmark::State& state) {
  const auto polygon = star(int(state.range(0)));
  const std::vector<Point_2D> points = random_points(1024);
  size_t q = 0;
  for (auto _ : state) benchmark::DoNotOptimize(crossing_test(impl(*polygon), points[q++ & 1023]));
}
BENCHMARK(BM_point_in_polygon_plain)->Arg(100000);

void BM_point_in_polygon_rasterized(benchmark::State& state) {
  const auto polygon = star(int(state.range(0)));
  Envelope_2D extent;
  polygon->query_envelope(extent);
  Rasterized_geometry_2D raster(
      extent, 0.0,
      Rasterized_geometry_2D::raster_size_from_acceleration_degree(Geometry_acceleration_degree(state.range(1))));
  raster.add_geometry(*polygon);
  raster.finish();
  const std::vector<Point_2D> points = random_points(1024);
  size_t q = 0;
  long long undecided = 0;
  for (auto _ : state) {
    const Point_2D p = points[q++ & 1023];
    const int answer = raster.query_point_in_geometry(p.x, p.y);
    if (answer == 2) {
      ++undecided;
      benchmark::DoNotOptimize(crossing_test(impl(*polygon), p));
    } else {
      benchmark::DoNotOptimize(answer);
    }
  }
  state.counters["undecided"] = double(undecided) / double(state.iterations());
}
BENCHMARK(BM_point_in_polygon_rasterized)->Args({100000, 0})->Args({100000, 1})->Args({100000, 2});

void BM_raster_build(benchmark::State& state) {
  const auto polygon = star(int(state.range(0)));
  Envelope_2D extent;
  polygon->query_envelope(extent);
  for (auto _ : state) {
    Rasterized_geometry_2D raster(extent, 0.0, 262144);
    raster.add_geometry(*polygon);
    raster.finish();
    benchmark::DoNotOptimize(raster);
  }
}
BENCHMARK(BM_raster_build)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
