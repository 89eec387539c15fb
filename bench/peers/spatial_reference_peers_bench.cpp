// Projecting a polyline of 10^6 vertices from geographic WGS 84 to UTM zone
// 33N and to Web Mercator through the spatial references' conversion wrapper
// (Projection_utils::PE_geog_to_proj: batches of 1000 points through the
// engine, written back into the polyline), side by side with the peer's
// proj_trans_generic on the same points in degrees, in one run. Then
// spatial references made from the texts GDAL writes for 30 common systems
// (tests/geometry/data/gdal_wkt.tsv, WKT1 and its ESRI form; each made and
// dropped) beside the peer's proj_create on the same texts: the 50 both
// have read all along, and the 8 of GDAL's WKT1 the engine reads since.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/inputs/random_pairs.h"
#include "bench/peers/side_by_side.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/projection_utils.h"
#include "geometry/spatial_reference/spatial_reference_impl.h"
#include "geometry/storage/attribute_stream_of_dbl.h"
#include "tests/geometry/spatial_reference/gdal_wkt_texts.h"
#include "tests/support/peer_projection.h"
#include "tests/support/wgs84.h"

namespace {

using Kaldo_pelltide::Test_support::Peer_projection;
using Kaldo_pelltide::Test_support::wgs84_gcs;
using namespace Kaldo_pelltide::Geometry;

constexpr int kPoints = 1000000;

struct System {
  const char* name;
  std::string wkt;
  const char* target;
  double lon0, lon1, lat0, lat1;
};

const System kSystems[] = {
    {"utm33n",
     "PROJCS[\"WGS_1984_UTM_Zone_33N\"," + wgs84_gcs +
         ",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],"
         "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",15.0],PARAMETER[\"Scale_Factor\",0.9996],"
         "PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]",
     "EPSG:32633", 9.0, 21.0, 0.0, 84.0},
    {"web_mercator",
     "PROJCS[\"WGS_1984_Web_Mercator_Auxiliary_Sphere\"," + wgs84_gcs +
         ",PROJECTION[\"Mercator_Auxiliary_Sphere\"],PARAMETER[\"False_Easting\",0.0],"
         "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",0.0],"
         "PARAMETER[\"Standard_Parallel_1\",0.0],PARAMETER[\"Auxiliary_Sphere_Type\",0.0],UNIT[\"Meter\",1.0]]",
     "EPSG:3857", -180.0, 180.0, -85.0, 85.0},
};

// A random walk of the system's area in degrees, the same for every run.
std::vector<double> vertices_(const System& s) {
  return Kaldo_pelltide::Bench::random_pairs(27, kPoints, s.lon0, s.lon1, s.lat0, s.lat1);
}

void project_polyline(benchmark::State& state) {
  const System& s = kSystems[state.range(0)];
  const auto sr = std::static_pointer_cast<Spatial_reference_impl>(Spatial_reference::create(s.wkt));
  const std::vector<double> input = vertices_(s);
  Polyline line;
  line.start_path(input[0], input[1]);
  for (int i = 1; i < kPoints; ++i) line.line_to(input[2 * i], input[2 * i + 1]);
  auto& positions = static_cast<Attribute_stream_of_dbl&>(*line.get_attribute_stream_ref(Vertex_description::position));

  const auto proj = Peer_projection::between("EPSG:4326", s.target);
  if (!proj.valid()) {
    state.SkipWithError("the peer cannot make the operation");
    return;
  }
  std::vector<double> work(input.size());

  auto engine = [&] {
    positions.write_range(0, 2 * kPoints, input.data(), true, 2);
    Projection_utils::PE_geog_to_proj(*sr, line);
    benchmark::DoNotOptimize(line.get_xy(kPoints - 1));
  };
  auto peer = [&] {
    std::memcpy(work.data(), input.data(), input.size() * sizeof(double));
    benchmark::DoNotOptimize(proj.transform(PJ_FWD, work.data(), kPoints));
    benchmark::DoNotOptimize(work.data());
  };
  Kaldo_pelltide::Bench::side_by_side(state, engine, peer);
  state.SetLabel(s.name);
}

BENCHMARK(project_polyline)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The texts of one of the two sets above.
std::vector<std::string> gdal_texts_(bool newly_read) {
  std::vector<std::string> texts;
  for (const auto& [code, form, text] : Kaldo_pelltide::Geometry::Testing::gdal_wkt_texts(PELLTIDE_TEST_DATA)) {
    if (form == "WKT2_2019" || code == "8857") continue;
    const bool gdal_new =
        form == "WKT1_GDAL" && (code == "3031" || code == "3035" || code == "3395" || code == "3413" ||
                                code == "3577" || code == "3857" || code == "5070" || code == "102100");
    if (gdal_new == newly_read) texts.push_back(text);
  }
  return texts;
}

void from_text(benchmark::State& state) {
  const std::vector<std::string> texts = gdal_texts_(state.range(0) != 0);
  if (texts.empty()) {
    state.SkipWithError("no texts");
    return;
  }
  PJ_CONTEXT* context = proj_context_create();
  size_t e = 0, p = 0;
  Kaldo_pelltide::Bench::side_by_side(
      state,
      [&] {
        const auto sr = Spatial_reference::create(texts[e++ % texts.size()]);
        benchmark::DoNotOptimize(sr.get());
      },
      [&] {
        PJ* crs = proj_create(context, texts[p++ % texts.size()].c_str());
        benchmark::DoNotOptimize(crs);
        proj_destroy(crs);
      },
      static_cast<std::int64_t>(texts.size()));
  proj_context_destroy(context);
  state.counters["texts"] = static_cast<double>(texts.size());
  state.SetLabel(state.range(0) != 0 ? "gdal_newly_read" : "read_before");
}

BENCHMARK(from_text)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
