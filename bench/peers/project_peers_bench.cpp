// Projecting a world polygon of 10^5 vertices that crosses the antimeridian
// from geographic WGS 84 into Web Mercator and into the north polar
// stereographic through the project operator (cut to the output's horizon,
// folded into one world, projected), side by side with the peer's
// proj_trans_generic converting the same vertices in one run. The counters
// give the vertex counts of the engine's result and of the input.
#include <benchmark/benchmark.h>
#include <proj.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "geometry/model/polygon.h"
#include "geometry/spatial_reference/project/operator_project.h"
#include "geometry/spatial_reference/projection_transformation.h"
#include "geometry/spatial_reference/spatial_reference.h"

namespace {

using namespace Kaldo_pelltide::Geometry;

constexpr int kVertices = 100000;

// A star-shaped ring about (180, 0) reaching from longitude 10 to 350 and
// from latitude -80 to 80: it crosses the antimeridian twice.
std::vector<double> ring_() {
  std::vector<double> pairs(2 * kVertices);
  for (int i = 0; i < kVertices; ++i) {
    const double a = -2.0 * M_PI * i / kVertices;
    const double r = 0.85 + 0.15 * std::sin(37.0 * a);
    double lon = 180.0 + 170.0 * r * std::cos(a);
    if (lon > 180.0) lon -= 360.0;
    pairs[2 * i] = lon;
    pairs[2 * i + 1] = 80.0 * r * std::sin(a);
  }
  return pairs;
}

void project_world_polygon(benchmark::State& state) {
  const int target = static_cast<int>(state.range(0));
  const std::vector<double> input = ring_();
  auto polygon = std::make_shared<Polygon>();
  // Longitudes as drawn, unwrapped, so that the ring crosses 180.
  double previous = input[0];
  for (int i = 0; i < kVertices; ++i) {
    double lon = input[2 * i];
    while (lon - previous > 180.0) lon -= 360.0;
    while (previous - lon > 180.0) lon += 360.0;
    previous = lon;
    if (i == 0) {
      polygon->start_path(lon, input[1]);
    } else {
      polygon->line_to(lon, input[2 * i + 1]);
    }
  }
  const auto transformation =
      Projection_transformation::create(Spatial_reference::create(4326), Spatial_reference::create(target));
  const auto op = Operator_project::local();

  PJ_CONTEXT* context = proj_context_create();
  PJ* raw = proj_create_crs_to_crs(context, "EPSG:4326", ("EPSG:" + std::to_string(target)).c_str(), nullptr);
  PJ* pj = proj_normalize_for_visualization(context, raw);
  proj_destroy(raw);
  if (pj == nullptr) {
    state.SkipWithError("the peer cannot make the operation");
    proj_context_destroy(context);
    return;
  }
  std::vector<double> work(input.size());
  const size_t stride = 2 * sizeof(double);
  int result_vertices = 0;
  auto engine = [&] {
    const auto result = op->execute(std::shared_ptr<Geometry>(polygon), transformation, nullptr);
    result_vertices = static_cast<const Polygon&>(*result).get_point_count();
    benchmark::DoNotOptimize(result.get());
  };
  auto peer = [&] {
    std::memcpy(work.data(), input.data(), input.size() * sizeof(double));
    benchmark::DoNotOptimize(proj_trans_generic(pj, PJ_FWD, work.data(), stride, kVertices, work.data() + 1, stride,
                                                kVertices, nullptr, 0, 0, nullptr, 0, 0));
    benchmark::DoNotOptimize(work.data());
  };
  Kaldo_pelltide::Bench::side_by_side(state, engine, peer);
  state.counters["vertices_in"] = kVertices;
  state.counters["vertices_out"] = result_vertices;
  state.SetLabel(target == 3857 ? "web_mercator" : "north_polar_stereographic");
  proj_destroy(pj);
  proj_context_destroy(context);
}

BENCHMARK(project_world_polygon)->Arg(3857)->Arg(3995)->Unit(benchmark::kMillisecond);

}  // namespace
