// Forward and inverse projection per point, the engine's pipeline
// (pe_geog_to_proj, pe_proj_to_geog on a projected system read from its
// text) against the peer library on the same 10^6 points in degrees, in one
// run: UTM zone 33N, Web Mercator, Mercator and Mollweide on WGS 84. The
// peer runs both as a transformation between the two systems (degrees in,
// as the engine) and as its bare projection (radians in, its cheapest form).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "bench/inputs/random_pairs.h"
#include "projection/conversions/geog_proj.h"
#include "projection/objects/projcs.h"
#include "tests/support/peer_projection.h"
#include "tests/support/wgs84.h"

namespace {

using Kaldo_pelltide::Test_support::Peer_projection;
using Kaldo_pelltide::Test_support::wgs84_gcs;
using namespace Kaldo_pelltide::Projection;

constexpr int kPoints = 1000000;
constexpr double kDeg = 0.017453292519943295;

struct System {
  const char* name;
  std::string wkt_body;           // after the GEOGCS
  const char* target;             // the peer's target system
  const char* bare;               // the peer's projection alone
  double lon0, lon1, lat0, lat1;  // the area of the points
};

const System kSystems[] = {
    {"utm33n",
     "PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],PARAMETER[\"False_Northing\",0.0],"
     "PARAMETER[\"Central_Meridian\",15.0],PARAMETER[\"Scale_Factor\",0.9996],PARAMETER[\"Latitude_Of_Origin\",0.0],"
     "UNIT[\"Meter\",1.0]",
     "EPSG:32633", "+proj=utm +zone=33 +ellps=WGS84", 9.0, 21.0, 0.0, 84.0},
    {"web_mercator",
     "PROJECTION[\"Mercator_Auxiliary_Sphere\"],PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],"
     "PARAMETER[\"Central_Meridian\",0.0],PARAMETER[\"Standard_Parallel_1\",0.0],"
     "PARAMETER[\"Auxiliary_Sphere_Type\",0.0],UNIT[\"Meter\",1.0]",
     "EPSG:3857", "+proj=webmerc +ellps=WGS84", -180.0, 180.0, -85.0, 85.0},
    {"mercator",
     "PROJECTION[\"Mercator\"],PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],"
     "PARAMETER[\"Central_Meridian\",0.0],PARAMETER[\"Standard_Parallel_1\",0.0],UNIT[\"Meter\",1.0]",
     "EPSG:3395", "+proj=merc +ellps=WGS84", -180.0, 180.0, -85.0, 85.0},
    {"mollweide",
     "PROJECTION[\"Mollweide\"],PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],"
     "PARAMETER[\"Central_Meridian\",0.0],UNIT[\"Meter\",1.0]",
     "ESRI:54009", "+proj=moll +ellps=WGS84", -180.0, 180.0, -90.0, 90.0},
};

// Random points of the system's area in degrees, the same for every run.
std::vector<double> points_(const System& s) {
  return Kaldo_pelltide::Bench::random_pairs(20, kPoints, s.lon0, s.lon1, s.lat0, s.lat1);
}

pe_projcs_t* system_(const System& s) {
  const std::string text = std::string("PROJCS[\"") + s.name + "\"," + wgs84_gcs + "," + s.wkt_body + "]";
  return pe_projcs_from_string(text.c_str());
}

void engine(benchmark::State& state) {
  const System& s = kSystems[state.range(0)];
  const bool inverse = state.range(1) != 0;
  pe_projcs_t* pcs = system_(s);
  std::vector<double> input = points_(s);
  if (inverse) pe_geog_to_proj(pcs, kPoints, input.data());
  std::vector<double> work(input.size());
  for (auto _ : state) {
    std::memcpy(work.data(), input.data(), input.size() * sizeof(double));
    const int n = inverse ? pe_proj_to_geog(pcs, kPoints, work.data()) : pe_geog_to_proj(pcs, kPoints, work.data());
    if (n != kPoints) state.SkipWithError("points not converted");
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
  state.SetLabel(std::string(s.name) + (inverse ? " inverse" : " forward"));
  pe_projcs_del(pcs);
}

// The peer: form 0 the transformation from geographic WGS 84 in degrees
// (longitude first), form 1 the bare projection on radians.
void peer(benchmark::State& state) {
  const System& s = kSystems[state.range(0)];
  const bool inverse = state.range(1) != 0;
  const bool bare = state.range(2) != 0;
  const Peer_projection proj = bare ? Peer_projection(s.bare) : Peer_projection::between("EPSG:4326", s.target);
  if (!proj.valid()) {
    state.SkipWithError("the peer cannot make the operation");
    return;
  }
  std::vector<double> input = points_(s);
  if (bare)
    for (double& v : input) v *= kDeg;
  if (inverse) proj.transform(PJ_FWD, input.data(), kPoints);
  std::vector<double> work(input.size());
  for (auto _ : state) {
    std::memcpy(work.data(), input.data(), input.size() * sizeof(double));
    benchmark::DoNotOptimize(proj.transform(inverse ? PJ_INV : PJ_FWD, work.data(), kPoints));
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
  state.SetLabel(std::string(s.name) + (inverse ? " inverse" : " forward") + (bare ? ", bare radians" : ", degrees"));
}

BENCHMARK(engine)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(peer)->ArgsProduct({{0, 1, 2, 3}, {0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
