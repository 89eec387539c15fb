// The spatial indexes on a random-walk polyline or a star-shaped polygon of
// range(0) vertices: quad tree building and envelope queries, envelope-pair
// intersection of the segments of two polylines, and the engine's point in
// polygon with and without the accelerators.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "bench/inputs/geometry_inputs.h"
#include "geometry/core/dynamic_array.h"
#include "geometry/index/envelope_2d_intersector_impl.h"
#include "geometry/index/internal_utils.h"
#include "geometry/index/quad_tree_impl.h"
#include "geometry/index/rasterized_geometry_2d.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/topology/polygon_utils.h"

namespace {

using namespace Kaldo_pelltide::Geometry;
namespace Bench = Kaldo_pelltide::Bench;

// Times the building of spatial indexes and the queries they answer, with the input geometry made
// before each timing loop. The build cases repeat a whole construction per iteration, while the
// query and point cases take one of 1024 prepared points per iteration, in a cycle. The two
// point-in-polygon benchmarks make the same call on the same kind of star and differ in the
// accelerators attached to the polygon beforehand. The cast here is unchecked, so the object
// behind get_impl_ has to be a Multi_path_impl.
const Multi_path_impl& impl(const Multi_path& m) { return *static_cast<const Multi_path_impl*>(m.get_impl_()); }

// A random walk of n vertices in a 1000 x 1000 square, steps about 1000 / sqrt(n).
std::unique_ptr<Polyline> random_walk(int n, unsigned seed) {
  std::mt19937 rng(seed);
  // The spread of n independent steps grows as sqrt(n), so this deviation lets the walk cover the
  // square at either size: about 31.6 per step for 1000 vertices, about 3.2 for 100000.
  std::normal_distribution<double> step(0.0, 1000.0 / std::sqrt(double(n)));
  auto line = std::make_unique<Polyline>();
  double x = 500, y = 500;
  line->start_path(x, y);
  for (int i = 1; i < n; ++i) {
    // Clamps to 0..1000: from x = 995 a step of 12 gives 1000, not 1007. The walk can therefore
    // run along a border.
    x = std::fmin(1000, std::fmax(0, x + step(rng)));
    y = std::fmin(1000, std::fmax(0, y + step(rng)));
    line->line_to(x, y);
  }
  return line;
}

std::shared_ptr<Polygon> star(int n) { return Bench::make_polygon(Bench::star(n)); }

std::vector<Point_2D> random_points(int n) { return Bench::random_points(n); }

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
  // One iterator serves all the queries and is reset for each, so creating it is not timed.
  auto it = tree->get_iterator();
  size_t q = 0;
  long long found = 0;
  for (auto _ : state) {
    // The mask works as a modulo because 1024 is a power of two: q = 1024 gives index 0 again.
    // Changing the number of centres means changing the mask too.
    const Point_2D c = centres[q++ & 1023];
    it->reset_iterator(Envelope_2D(c.x - 5, c.y - 5, c.x + 5, c.y + 5), 0.0);
    // A handle of -1 ends the query.
    for (int h = it->next(); h != -1; h = it->next()) ++found;
  }
  // found adds up over all iterations, so the division gives the mean for one 10 by 10 box.
  state.counters["found_per_query"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_quad_tree_query)->Arg(1000)->Arg(100000);

void BM_envelope_pairs_of_two_segment_sets(benchmark::State& state) {
  const auto a = random_walk(int(state.range(0)), 1);
  // The seed differs from that of the first line; with the same seed both walks would be
  // identical.
  const auto b = random_walk(int(state.range(0)), 2);
  long long pairs = 0;
  for (auto _ : state) {
    // Declared before x, so they are destroyed after the intersector that was given them.
    Dynamic_array<int, 10> ea, eb;
    auto x = Internal_utils::get_envelope_2D_intersector(impl(*a), impl(*b), 0.0, ea, eb);
    while (x->next()) ++pairs;
  }
  state.counters["pairs"] = double(pairs) / double(state.iterations());
  // Counts the vertices of both lines: 2000 items per iteration for an argument of 1000.
  state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_envelope_pairs_of_two_segment_sets)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_point_in_polygon_plain(benchmark::State& state) {
  const auto polygon = star(int(state.range(0)));
  const std::vector<Point_2D> points = random_points(1024);
  size_t q = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(Polygon_utils::is_point_in_polygon_2D(*polygon, points[q++ & 1023], 0.0));
}
BENCHMARK(BM_point_in_polygon_plain)->Arg(100000);

// The polygon carries a raster of the given acceleration degree and a quad tree.
void BM_point_in_polygon_accelerated(benchmark::State& state) {
  const auto polygon = star(int(state.range(0)));
  auto& storage = *static_cast<Multi_path_impl*>(polygon->get_impl_());
  // Both accelerators are attached to the polygon's own storage, and before the loop, so the
  // timing covers the lookups and not the building.
  storage.build_rasterized_geometry_accelerator_(0.0, Geometry_acceleration_degree(state.range(1)));
  storage.build_quad_tree_accelerator_(Geometry_acceleration_degree(state.range(1)));
  const std::vector<Point_2D> points = random_points(1024);
  size_t q = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(Polygon_utils::is_point_in_polygon_2D(*polygon, points[q++ & 1023], 0.0));
}
BENCHMARK(BM_point_in_polygon_accelerated)->Args({100000, 0})->Args({100000, 1})->Args({100000, 2});

void BM_raster_build(benchmark::State& state) {
  const auto polygon = star(int(state.range(0)));
  Envelope_2D extent;
  polygon->query_envelope(extent);
  for (auto _ : state) {
    Rasterized_geometry_2D raster(extent, 0.0, 262144);
    // The geometry is added before finish closes the raster. The extent is queried once, outside
    // the loop.
    raster.add_geometry(*polygon);
    raster.finish();
    benchmark::DoNotOptimize(raster);
  }
}
BENCHMARK(BM_raster_build)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
