// A polygon of one million vertices against the same loops over a plain
// std::vector<Point_2D>: building it vertex by vertex, walking its segments,
// and measuring its ring area and length (uncached: every iteration edits a
// vertex first, so the cached values are recomputed).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/inputs/geometry_inputs.h"
#include "geometry/model/polygon.h"
#include "geometry/model/segment.h"
#include "geometry/storage/kahan_summator.h"

namespace {

using Kaldo_pelltide::Geometry::Math_utils;
using Kaldo_pelltide::Geometry::Point_2D;
using Kaldo_pelltide::Geometry::Polygon;
using Kaldo_pelltide::Geometry::Segment;

// Three pairs of benchmarks do matching work on a Polygon and on a plain vector of points. Both
// sides take their vertices from the one cached ring, and each reports vertex_count items per
// iteration, so the rates within a pair compare directly. The caches are filled by the first call,
// which the benchmarks make before their timing loops.
constexpr int vertex_count = 1000000;

const std::vector<Point_2D>& ring_points() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // for the callers.
  static const std::vector<Point_2D> points = Kaldo_pelltide::Bench::circle(vertex_count);
  return points;
}

const Polygon& ring_polygon() {
  // The lambda lets the polygon be filled vertex by vertex and still be const afterwards. Callers
  // share this object, so one that needs to edit must take a copy.
  static const Polygon polygon = [] {
    Polygon p;
    const std::vector<Point_2D>& v = ring_points();
    p.start_path(v[0]);
    // Starts at 1 because start_path has already placed v[0]; the polygon gets vertex_count
    // vertices, with no repeat of the first.
    for (int i = 1; i < vertex_count; ++i) p.line_to(v[i]);
    return p;
  }();
  return polygon;
}

void polygon_build(benchmark::State& state) {
  const std::vector<Point_2D>& v = ring_points();
  for (auto _ : state) {
    Polygon p;
    p.start_path(v[0]);
    for (int i = 1; i < vertex_count; ++i) p.line_to(v[i]);
    benchmark::DoNotOptimize(p.get_point_count());
  }
  state.SetItemsProcessed(state.iterations() * vertex_count);
}

void vector_build(benchmark::State& state) {
  const std::vector<Point_2D>& v = ring_points();
  for (auto _ : state) {
    std::vector<Point_2D> p;
    // There is no reserve, so the vector's regrowth is part of the time; the polygon is not told
    // its final size either.
    for (int i = 0; i < vertex_count; ++i) p.push_back(v[i]);
    benchmark::DoNotOptimize(p.data());
  }
  state.SetItemsProcessed(state.iterations() * vertex_count);
}

// Sums the segments' end x so that every segment is materialised.
void polygon_segment_iteration(benchmark::State& state) {
  const Polygon& p = ring_polygon();
  for (auto _ : state) {
    double sum = 0.0;
    auto it = p.query_segment_iterator();
    // next_path has to succeed before the segments of a path can be asked for, hence the nested
    // loops.
    while (it.next_path())
      while (it.has_next_segment()) {
        const Segment* s = it.next_segment();
        sum += s->get_end_xy().x - s->get_start_xy().x;
      }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * vertex_count);
}

void vector_segment_iteration(benchmark::State& state) {
  const std::vector<Point_2D>& v = ring_points();
  for (auto _ : state) {
    double sum = 0.0;
    for (size_t i = 0; i < v.size(); ++i) {
      const Point_2D& a = v[i];
      // The last vertex is joined to the first: at i = 999999 the index wraps to 0, which adds the
      // closing segment.
      const Point_2D& b = v[i + 1 == v.size() ? 0 : i + 1];
      // Round a closed ring the differences cancel, as with x = 0, 1, 3: 1 + 2 - 3 = 0. The sum is
      // there to make the loop read both ends.
      sum += b.x - a.x;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * vertex_count);
}

void polygon_area_and_length(benchmark::State& state) {
  // A copy, because the loop edits a vertex and the cached polygon is const and shared.
  Polygon p = ring_polygon();
  for (auto _ : state) {
    p.set_xy(0, 1.0, 0.0);  // makes the cached values stale
    benchmark::DoNotOptimize(p.calculate_area_2D());
    benchmark::DoNotOptimize(p.calculate_length_2D());
  }
  state.SetItemsProcessed(state.iterations() * vertex_count);
}

// The same sums, compensated the same way, over the plain vector.
void vector_area_and_length(benchmark::State& state) {
  const std::vector<Point_2D>& v = ring_points();
  for (auto _ : state) {
    Math_utils::Kahan_summator area(0.0), length(0.0);
    const double y0 = v[0].y;
    for (size_t i = 0; i < v.size(); ++i) {
      const Point_2D& a = v[i];
      const Point_2D& b = v[i + 1 == v.size() ? 0 : i + 1];
      const double dx = b.x - a.x, dy = b.y - a.y;
      // Signed area between the edge and the line y = y0. For the ring (0,0), (0,1), (1,1), (1,0)
      // the terms are 0, 1, 0, 0, so a clockwise ring gives +1 and the opposite order -1.
      // Measuring from y0 leaves a closed ring's total unchanged, since its dx sum to zero, and
      // keeps the terms small when the ring lies far from the x axis.
      area.add(dx * dy * 0.5 + (a.y - y0) * dx);
      length.add(std::sqrt(dx * dx + dy * dy));
    }
    benchmark::DoNotOptimize(area.get_result());
    benchmark::DoNotOptimize(length.get_result());
  }
  state.SetItemsProcessed(state.iterations() * vertex_count);
}

BENCHMARK(polygon_build)->Unit(benchmark::kMillisecond);
BENCHMARK(vector_build)->Unit(benchmark::kMillisecond);
BENCHMARK(polygon_segment_iteration)->Unit(benchmark::kMillisecond);
BENCHMARK(vector_segment_iteration)->Unit(benchmark::kMillisecond);
BENCHMARK(polygon_area_and_length)->Unit(benchmark::kMillisecond);
BENCHMARK(vector_area_and_length)->Unit(benchmark::kMillisecond);

}  // namespace

// Defines main, so this file cannot be linked into a program that already has one.
BENCHMARK_MAIN();
