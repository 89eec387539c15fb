// Projecting a world polygon of 10^5 vertices that crosses the antimeridian
// from geographic WGS 84 into Web Mercator and into the north polar
// stereographic through the project operator (cut to the output's horizon,
// folded into one world, projected), side by side with the peer's
// proj_trans_generic converting the same vertices in one run. The counters
// give the vertex counts of the engine's result and of the input. Then 10^6
// points through Operator_project::transform against proj_trans_generic on
// the same points: UTM zone 33N inverse and Mollweide forward and inverse.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/inputs/random_pairs.h"
#include "bench/peers/side_by_side.h"
#include "geometry/core/point_2d.h"
#include "geometry/model/polygon.h"
#include "geometry/spatial_reference/project/operator_project.h"
#include "geometry/spatial_reference/projection_transformation.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "tests/support/peer_projection.h"
#include "tests/support/wgs84.h"

namespace {

using Kaldo_pelltide::Test_support::Peer_projection;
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

  const auto proj = Peer_projection::between("EPSG:4326", "EPSG:" + std::to_string(target));
  if (!proj.valid()) {
    state.SkipWithError("the peer cannot make the operation");
    return;
  }
  std::vector<double> work(input.size());
  int result_vertices = 0;
  auto engine = [&] {
    const auto result = op->execute(std::shared_ptr<Geometry>(polygon), transformation, nullptr);
    result_vertices = static_cast<const Polygon&>(*result).get_point_count();
    benchmark::DoNotOptimize(result.get());
  };
  auto peer = [&] {
    std::memcpy(work.data(), input.data(), input.size() * sizeof(double));
    benchmark::DoNotOptimize(proj.transform(PJ_FWD, work.data(), kVertices));
    benchmark::DoNotOptimize(work.data());
  };
  Kaldo_pelltide::Bench::side_by_side(state, engine, peer);
  state.counters["vertices_in"] = kVertices;
  state.counters["vertices_out"] = result_vertices;
  state.SetLabel(target == 3857 ? "web_mercator" : "north_polar_stereographic");
}

BENCHMARK(project_world_polygon)->Arg(3857)->Arg(3995)->Unit(benchmark::kMillisecond);

constexpr int kPoints = 1000000;

// The engine knows no ID for Mollweide on WGS 84: its text.
const std::string kMollweide_wkt = "PROJCS[\"World_Mollweide\"," + Kaldo_pelltide::Test_support::wgs84_gcs +
                                   ",PROJECTION[\"Mollweide\"],PARAMETER[\"False_Easting\",0.0],"
                                   "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",0.0],"
                                   "UNIT[\"Meter\",1.0]]";

struct Point_case {
  const char* label;
  int from, to;           // the spatial references' IDs, 0: Mollweide
  const char* peer_from;  // the same systems for the peer
  const char* peer_to;
  double lon0, lon1, lat0, lat1;  // the area of the points, in degrees
  bool inverse;                   // the points are given in the projected system
};

const Point_case kPoint_cases[] = {
    {"utm33n_inverse", 32633, 4326, "EPSG:32633", "EPSG:4326", 9.0, 21.0, 0.0, 84.0, true},
    {"mollweide_forward", 4326, 0, "EPSG:4326", "ESRI:54009", -180.0, 180.0, -90.0, 90.0, false},
    {"mollweide_inverse", 0, 4326, "ESRI:54009", "EPSG:4326", -180.0, 180.0, -90.0, 90.0, true},
};

std::shared_ptr<Spatial_reference> reference_(int id) {
  return id != 0 ? Spatial_reference::create(id) : Spatial_reference::create(kMollweide_wkt);
}

void transform_points(benchmark::State& state) {
  const Point_case& c = kPoint_cases[state.range(0)];
  const auto proj = Peer_projection::between(c.peer_from, c.peer_to);
  std::vector<double> input = Kaldo_pelltide::Bench::random_pairs(31, kPoints, c.lon0, c.lon1, c.lat0, c.lat1);
  if (c.inverse) {
    // The projected points of the area, made by the forward conversion.
    const auto forward = Peer_projection::between(c.peer_to, c.peer_from);
    if (!forward.valid()) {
      state.SkipWithError("the peer cannot make the operation");
      return;
    }
    forward.transform(PJ_FWD, input.data(), kPoints);
  }
  if (!proj.valid()) {
    state.SkipWithError("the peer cannot make the operation");
    return;
  }
  const auto transformation = Projection_transformation::create(reference_(c.from), reference_(c.to));
  const auto op = Operator_project::local();
  std::vector<Point_2D> points(kPoints), projected(kPoints);
  for (int i = 0; i < kPoints; ++i) points[i] = Point_2D(input[2 * i], input[2 * i + 1]);
  std::vector<double> work(input.size());
  int written = 0;
  auto engine = [&] {
    written = op->transform(transformation, points.data(), kPoints, projected.data());
    benchmark::DoNotOptimize(projected.data());
  };
  auto peer = [&] {
    std::memcpy(work.data(), input.data(), input.size() * sizeof(double));
    benchmark::DoNotOptimize(proj.transform(PJ_FWD, work.data(), kPoints));
    benchmark::DoNotOptimize(work.data());
  };
  Kaldo_pelltide::Bench::side_by_side(state, engine, peer);
  state.counters["written"] = written;
  state.SetLabel(c.label);
}

BENCHMARK(transform_points)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
