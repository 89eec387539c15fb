// The geometry foundation against GEOS and plain loops, side by side on the
// same inputs: polygon intersection and union of two toothed rings, a star
// intersected and united with itself turned by 1 degree, cracking random
// segments (GEOS noding beside it), point in a 10^5-vertex polygon (a
// crossing loop over a std::vector, and GEOS prepared contains against the
// engine's accelerators), segment iteration over 10^6 vertices and
// Block_array against std::vector::push_back.
#include <geos_c.h>
#include <malloc.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/inputs/geometry_inputs.h"
#include "bench/peers/geos_peer.h"
#include "bench/peers/side_by_side.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/polygon.h"
#include "geometry/model/segment.h"
#include "geometry/storage/block_array.h"
#include "geometry/topology/crack_and_cluster.h"
#include "geometry/topology/edit_shape.h"
#include "geometry/topology/polygon_utils.h"
#include "geometry/topology/topological_operations.h"

namespace {

using namespace Kaldo_pelltide::Geometry;
namespace Bench = Kaldo_pelltide::Bench;

using Bench::geos;
using Bench::geos_area;
using Bench::Geos_geometry;
using Bench::geos_polygon;

Geos_geometry geos_segments(const std::vector<Point_2D>& ends) {
  std::vector<GEOSGeometry*> lines;
  for (size_t i = 0; i + 1 < ends.size(); i += 2) {
    GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(geos(), 2, 2);
    GEOSCoordSeq_setXY_r(geos(), sequence, 0, ends[i].x, ends[i].y);
    GEOSCoordSeq_setXY_r(geos(), sequence, 1, ends[i + 1].x, ends[i + 1].y);
    lines.push_back(GEOSGeom_createLineString_r(geos(), sequence));
  }
  return Geos_geometry(GEOSGeom_createCollection_r(geos(), GEOS_MULTILINESTRING, lines.data(), unsigned(lines.size())));
}

// --- overlay ---------------------------------------------------------------

using Engine_operation = std::shared_ptr<Geometry> (*)(const std::shared_ptr<Geometry>&,
                                                       const std::shared_ptr<Geometry>&,
                                                       const std::shared_ptr<Spatial_reference>&, Progress_tracker*);
using Peer_operation = GEOSGeometry* (*)(GEOSContextHandle_t, const GEOSGeometry*, const GEOSGeometry*);

void overlay(benchmark::State& state, const std::vector<Point_2D>& ring_a, const std::vector<Point_2D>& ring_b,
             Engine_operation engine_operation, Peer_operation peer_operation) {
  const std::shared_ptr<Geometry> a = Bench::make_polygon(ring_a), b = Bench::make_polygon(ring_b);
  const Geos_geometry ga = geos_polygon(ring_a), gb = geos_polygon(ring_b);
  double engine_area = 0, peer_area = 0;
  int engine_points = 0;
  Bench::side_by_side(
      state,
      [&] {
        const std::shared_ptr<Geometry> r = engine_operation(a, b, nullptr, nullptr);
        engine_points = static_cast<const Multi_vertex_geometry&>(*r).get_point_count();
        engine_area = r->calculate_area_2D();
      },
      [&] {
        const Geos_geometry r(peer_operation(geos(), ga.get(), gb.get()));
        peer_area = geos_area(r.get());
      });
  state.counters["result_points"] = engine_points;
  state.counters["area_difference"] = std::fabs(std::fabs(engine_area) - peer_area) / peer_area;
}

void polygon_intersection_vs_geos(benchmark::State& state) {
  const int n = int(state.range(0));
  overlay(state, Bench::overlay_operand(n, 0), Bench::overlay_operand(n, 1), Topological_operations::intersection,
          GEOSIntersection_r);
}

void polygon_union_vs_geos(benchmark::State& state) {
  const int n = int(state.range(0));
  overlay(state, Bench::overlay_operand(n, 0), Bench::overlay_operand(n, 1), Topological_operations::dissolve,
          GEOSUnion_r);
}

void star_intersection_turned_1_degree_vs_geos(benchmark::State& state) {
  const int n = int(state.range(0));
  overlay(state, Bench::star(n), Bench::star(n, 1.0), Topological_operations::intersection, GEOSIntersection_r);
}

void star_union_turned_1_degree_vs_geos(benchmark::State& state) {
  const int n = int(state.range(0));
  overlay(state, Bench::star(n), Bench::star(n, 1.0), Topological_operations::dissolve, GEOSUnion_r);
}

BENCHMARK(polygon_intersection_vs_geos)->RangeMultiplier(10)->Range(100, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(polygon_union_vs_geos)->RangeMultiplier(10)->Range(100, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(star_intersection_turned_1_degree_vs_geos)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(star_union_turned_1_degree_vs_geos)->Arg(100000)->Unit(benchmark::kMillisecond);

// --- cracking --------------------------------------------------------------

// Crack and cluster of n random segments against GEOS noding of the same
// segments; the edit shape is built outside the timed part.
void crack_and_cluster_vs_geos_noding(benchmark::State& state) {
  const int n = int(state.range(0));
  const std::vector<Point_2D> ends = Bench::random_segments(n);
  const Polyline segments = Bench::make_segments(ends);
  const Geos_geometry geos_input = geos_segments(ends);
  Bench::Side_by_side_times times;
  long long added = 0;
  bool engine_first = true;
  for (auto _ : state) {
    for (int side = 0; side < 2; ++side) {
      if ((side == 0) == engine_first) {
        Edit_shape shape;
        shape.add_geometry(segments);
        const double start = Bench::thread_seconds();
        Crack_and_cluster::execute(shape, 1e-7, nullptr);
        times.engine_seconds += Bench::thread_seconds() - start;
        added = shape.get_total_point_count() - 2LL * n;
      } else {
        const double start = Bench::thread_seconds();
        const Geos_geometry noded(GEOSNode_r(geos(), geos_input.get()));
        times.peer_seconds += Bench::thread_seconds() - start;
      }
    }
    engine_first = !engine_first;
  }
  Bench::report_side_by_side(state, times, double(state.iterations()));
  state.counters["vertices_added"] = double(added);
  state.counters["engine_ns_per_n_log2_n"] =
      times.engine_seconds / double(state.iterations()) * 1e9 / (double(n + added) * std::log2(double(n + added)));
}

BENCHMARK(crack_and_cluster_vs_geos_noding)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

// --- point in polygon ------------------------------------------------------

constexpr int pip_vertices = 100000;

// The plain even-odd crossing loop the engine's test is measured against.
bool crossing_loop(const std::vector<Point_2D>& ring, Point_2D p) {
  bool in = false;
  Point_2D b = ring.back();
  for (const Point_2D& a : ring) {
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) in = !in;
    b = a;
  }
  return in;
}

void point_in_polygon_vs_crossing_loop(benchmark::State& state) {
  const std::vector<Point_2D> ring = Bench::star(pip_vertices);
  const std::shared_ptr<Polygon> polygon = Bench::make_polygon(ring);
  const std::vector<Point_2D> points = Bench::random_points(1024);
  size_t engine_q = 0, peer_q = 0;
  Bench::side_by_side(
      state,
      [&] {
        benchmark::DoNotOptimize(Polygon_utils::is_point_in_polygon_2D(*polygon, points[engine_q++ & 1023], 0.0));
      },
      [&] { benchmark::DoNotOptimize(crossing_loop(ring, points[peer_q++ & 1023])); }, 16);
}
BENCHMARK(point_in_polygon_vs_crossing_loop)->Unit(benchmark::kMicrosecond);

// The engine with its raster (of the given acceleration degree) and quad tree
// against GEOS prepared contains.
void accelerated_point_in_polygon_vs_geos_prepared(benchmark::State& state) {
  const std::vector<Point_2D> ring = Bench::star(pip_vertices);
  const std::shared_ptr<Polygon> polygon = Bench::make_polygon(ring);
  Multi_path_impl& storage = *static_cast<Multi_path_impl*>(polygon->get_impl_());
  const auto degree = Geometry_acceleration_degree(state.range(0));
  storage.build_rasterized_geometry_accelerator_(0.0, degree);
  storage.build_quad_tree_accelerator_(degree);
  const Geos_geometry geos_ring = geos_polygon(ring);
  const GEOSPreparedGeometry* prepared = GEOSPrepare_r(geos(), geos_ring.get());
  const std::vector<Point_2D> points = Bench::random_points(1024);
  std::vector<Geos_geometry> geos_points;
  for (const Point_2D& p : points) geos_points.emplace_back(GEOSGeom_createPointFromXY_r(geos(), p.x, p.y));
  GEOSPreparedContains_r(geos(), prepared, geos_points[0].get());  // builds GEOS's index
  size_t engine_q = 0, peer_q = 0;
  Bench::side_by_side(
      state,
      [&] {
        benchmark::DoNotOptimize(Polygon_utils::is_point_in_polygon_2D(*polygon, points[engine_q++ & 1023], 0.0));
      },
      [&] { benchmark::DoNotOptimize(GEOSPreparedContains_r(geos(), prepared, geos_points[peer_q++ & 1023].get())); },
      1024);
  GEOSPreparedGeom_destroy_r(geos(), prepared);
}
BENCHMARK(accelerated_point_in_polygon_vs_geos_prepared)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// --- segment iteration -----------------------------------------------------

constexpr int iteration_vertices = 1000000;

// Sums the segments' x extents, so that every segment is materialised.
void segment_iteration_vs_vector_loop(benchmark::State& state) {
  const std::vector<Point_2D> ring = Bench::circle(iteration_vertices);
  const std::shared_ptr<Polygon> polygon = Bench::make_polygon(ring);
  Bench::side_by_side(
      state,
      [&] {
        double sum = 0.0;
        auto it = polygon->query_segment_iterator();
        while (it.next_path())
          while (it.has_next_segment()) {
            const Segment* s = it.next_segment();
            sum += s->get_end_xy().x - s->get_start_xy().x;
          }
        benchmark::DoNotOptimize(sum);
      },
      [&] {
        double sum = 0.0;
        for (size_t i = 0; i < ring.size(); ++i) sum += ring[i + 1 == ring.size() ? 0 : i + 1].x - ring[i].x;
        benchmark::DoNotOptimize(sum);
      });
}
BENCHMARK(segment_iteration_vs_vector_loop)->Unit(benchmark::kMillisecond);

// --- block array -----------------------------------------------------------

// Blocks of 256 KiB of doubles, as the vertex attribute streams use.
constexpr int stream_block_hint = 32768;

// Freed memory is kept and reused for the rest of the process, so that both
// sides time their own work rather than the kernel mapping fresh pages for
// every round (which the allocator's moving threshold does for one side or
// the other, depending on what ran before).
void block_array_add_vs_vector_push_back(benchmark::State& state) {
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  const int n = int(state.range(0));
  Bench::side_by_side(
      state,
      [n] {
        Block_array<double> a(stream_block_hint);
        for (int i = 0; i < n; ++i) a.add(double(i));
        benchmark::DoNotOptimize(a[n - 1]);
      },
      [n] {
        std::vector<double> v;
        for (int i = 0; i < n; ++i) v.push_back(double(i));
        benchmark::DoNotOptimize(v[size_t(n) - 1]);
      });
}
BENCHMARK(block_array_add_vs_vector_push_back)->RangeMultiplier(4)->Range(1 << 16, 1 << 20);

}  // namespace
