// Projecting a polyline of 10^6 vertices from geographic WGS 84 to UTM zone
// 33N and to Web Mercator through the spatial references' conversion wrapper
// (Projection_utils::PE_geog_to_proj: batches of 1000 points through the
// engine, written back into the polyline), side by side with the peer's
// proj_trans_generic on the same points in degrees, in one run.
#include <benchmark/benchmark.h>
#include <proj.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/projection_utils.h"
#include "geometry/spatial_reference/spatial_reference_impl.h"
#include "geometry/storage/attribute_stream_of_dbl.h"

namespace {

using namespace Kaldo_pelltide::Geometry;

constexpr int kPoints = 1000000;

const std::string kWgs84 =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

struct System {
  const char* name;
  std::string wkt;
  const char* target;
  double lon0, lon1, lat0, lat1;
};

const System kSystems[] = {
    {"utm33n",
     "PROJCS[\"WGS_1984_UTM_Zone_33N\"," + kWgs84 +
         ",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],"
         "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",15.0],PARAMETER[\"Scale_Factor\",0.9996],"
         "PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]",
     "EPSG:32633", 9.0, 21.0, 0.0, 84.0},
    {"web_mercator",
     "PROJCS[\"WGS_1984_Web_Mercator_Auxiliary_Sphere\"," + kWgs84 +
         ",PROJECTION[\"Mercator_Auxiliary_Sphere\"],PARAMETER[\"False_Easting\",0.0],"
         "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",0.0],"
         "PARAMETER[\"Standard_Parallel_1\",0.0],PARAMETER[\"Auxiliary_Sphere_Type\",0.0],UNIT[\"Meter\",1.0]]",
     "EPSG:3857", -180.0, 180.0, -85.0, 85.0},
};

// A random walk of the system's area in degrees, the same for every run.
std::vector<double> vertices_(const System& s) {
  std::mt19937_64 random(27);
  std::uniform_real_distribution<double> lon(s.lon0, s.lon1), lat(s.lat0, s.lat1);
  std::vector<double> pairs(2 * kPoints);
  for (int i = 0; i < kPoints; ++i) {
    pairs[2 * i] = lon(random);
    pairs[2 * i + 1] = lat(random);
  }
  return pairs;
}

void project_polyline(benchmark::State& state) {
  const System& s = kSystems[state.range(0)];
  const auto sr = std::static_pointer_cast<Spatial_reference_impl>(Spatial_reference::create(s.wkt));
  const std::vector<double> input = vertices_(s);
  Polyline line;
  line.start_path(input[0], input[1]);
  for (int i = 1; i < kPoints; ++i) line.line_to(input[2 * i], input[2 * i + 1]);
  auto& positions = static_cast<Attribute_stream_of_dbl&>(*line.get_attribute_stream_ref(Vertex_description::position));

  PJ_CONTEXT* context = proj_context_create();
  PJ* raw = proj_create_crs_to_crs(context, "EPSG:4326", s.target, nullptr);
  PJ* pj = proj_normalize_for_visualization(context, raw);
  proj_destroy(raw);
  if (pj == nullptr) {
    state.SkipWithError("the peer cannot make the operation");
    proj_context_destroy(context);
    return;
  }
  std::vector<double> work(input.size());
  const size_t stride = 2 * sizeof(double);

  auto engine = [&] {
    positions.write_range(0, 2 * kPoints, input.data(), true, 2);
    Projection_utils::PE_geog_to_proj(*sr, line);
    benchmark::DoNotOptimize(line.get_xy(kPoints - 1));
  };
  auto peer = [&] {
    std::memcpy(work.data(), input.data(), input.size() * sizeof(double));
    benchmark::DoNotOptimize(proj_trans_generic(pj, PJ_FWD, work.data(), stride, kPoints, work.data() + 1, stride,
                                                kPoints, nullptr, 0, 0, nullptr, 0, 0));
    benchmark::DoNotOptimize(work.data());
  };
  Kaldo_pelltide::Bench::side_by_side(state, engine, peer);
  state.SetLabel(s.name);
  proj_destroy(pj);
  proj_context_destroy(context);
}

BENCHMARK(project_polyline)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
