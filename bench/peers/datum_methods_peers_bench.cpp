// The datum conversion (pe_geog_to_geog) with the equation-based methods
// against the peer library on the same 10^5 points with heights, side by
// side in one run: a seven-parameter similarity (Position_Vector, Bessel to
// WGS 84), a geocentric translation and the standard Molodensky form. The
// engine takes degrees, as its callers hand them; the peer its cheapest
// form, radians through its own pipeline.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "projection/conversions/geog_geog.h"
#include "projection/objects/geogtran.h"
#include "tests/support/peer_projection.h"
#include "tests/support/wgs84.h"

namespace {

using Kaldo_pelltide::Test_support::Peer_projection;
using Kaldo_pelltide::Test_support::wgs84_gcs;
using namespace Kaldo_pelltide::Projection;

constexpr int kPoints = 100000;
// Radians per degree: 45 degrees times this is about 0.785398.
constexpr double kDeg = 0.017453292519943295;

const std::string kBessel =
    "GEOGCS[\"GCS_A\",DATUM[\"D_A\",SPHEROID[\"Bessel\",6377397.155,299.1528128]],PRIMEM[\"Greenwich\",0.0],"
    "UNIT[\"Degree\",0.0174532925199433]]";
// The axis and inverse flattening repeat those of kBessel. The two must change together, or the
// engine and the peer would convert from different ellipsoids.
const char* const kBessel_peer = "+a=6377397.155 +rf=299.1528128";
const char* const kWgs84_peer = "+a=6378137 +rf=298.257223563";

// One transformation written twice: `wkt` follows the two coordinate systems in the engine's
// GEOGTRAN text, `peer` is a complete definition. The parameters of both must agree for the
// timings to compare the same work.
struct Method {
  const char* label;
  const char* wkt;   // METHOD and PARAMETERs
  std::string peer;  // the peer's pipeline on radians
};

// The benchmark argument indexes this table, so its order fixes which method each argument runs.
// In the last entry +da and +df are target minus source ellipsoid: 6378137 - 6377397.155 =
// 739.845, and 1/298.257223563 - 1/299.1528128 is about 0.00001004. They have to follow any change
// of either ellipsoid.
const Method kMethods[] = {
    {"position_vector",
     "METHOD[\"Position_Vector\"],PARAMETER[\"X_Axis_Translation\",582.0],PARAMETER[\"Y_Axis_Translation\",105.0],"
     "PARAMETER[\"Z_Axis_Translation\",414.0],PARAMETER[\"X_Axis_Rotation\",1.04],"
     "PARAMETER[\"Y_Axis_Rotation\",0.35],PARAMETER[\"Z_Axis_Rotation\",-3.08],PARAMETER[\"Scale_Difference\",8.3]",
     std::string("+proj=pipeline +step +proj=cart ") + kBessel_peer +
         " +step +proj=helmert +x=582 +y=105 +z=414 +rx=1.04 +ry=0.35 +rz=-3.08 +s=8.3 +exact"
         " +convention=position_vector +step +inv +proj=cart " +
         kWgs84_peer},
    {"geocentric_translation",
     "METHOD[\"Geocentric_Translation\"],PARAMETER[\"X_Axis_Translation\",582.0],"
     "PARAMETER[\"Y_Axis_Translation\",105.0],PARAMETER[\"Z_Axis_Translation\",414.0]",
     std::string("+proj=pipeline +step +proj=cart ") + kBessel_peer + " +step +proj=helmert +x=582 +y=105 +z=414" +
         " +step +inv +proj=cart " + kWgs84_peer},
    {"molodensky",
     "METHOD[\"Molodensky\"],PARAMETER[\"X_Axis_Translation\",582.0],PARAMETER[\"Y_Axis_Translation\",105.0],"
     "PARAMETER[\"Z_Axis_Translation\",414.0]",
     std::string("+proj=molodensky ") + kBessel_peer + " +da=739.845 +df=0.0000100374 +dx=582 +dy=105 +dz=414"},
};

// Random points of Europe in degrees with heights, the same every run.
void points_(std::vector<double>* pairs, std::vector<double>* heights) {
  // The constant seed repeats the sequence. Each point draws longitude, latitude, then height from
  // this one generator, so reordering the draws changes the points.
  std::mt19937_64 random(27);
  std::uniform_real_distribution<double> lon(-10.0, 30.0), lat(35.0, 70.0), h(-50.0, 3000.0);
  pairs->resize(2 * kPoints);
  heights->resize(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    (*pairs)[2 * i] = lon(random);
    (*pairs)[2 * i + 1] = lat(random);
    (*heights)[i] = h(random);
  }
}

// Builds the chosen method for both libraries, prepares the input in each one's unit, then hands
// two closures over the same buffers to the shared timing helper.
void side_by_side(benchmark::State& state) {
  const Method& m = kMethods[state.range(0)];
  const std::string text = "GEOGTRAN[\"T\"," + kBessel + "," + wgs84_gcs + "," + m.wkt + "]";
  pe_geogtran_t* gt = pe_geogtran_from_string(text.c_str());
  const Peer_projection operation(m.peer);
  if (gt == nullptr || !operation.valid()) {
    state.SkipWithError("no transformation");
    return;
  }
  std::vector<double> pairs, heights;
  points_(&pairs, &heights);
  // Only the angles are converted; both sides read the same heights.
  std::vector<double> radians(pairs);
  for (double& v : radians) v *= kDeg;
  std::vector<double> work(pairs.size()), work_h(heights.size());
  auto engine = [&] {
    // The conversion overwrites its input, so every run starts from a fresh copy; otherwise it
    // would shift the previous run's output again. The peer makes copies of the same size, which
    // keeps this cost equal on both sides.
    std::memcpy(work.data(), pairs.data(), pairs.size() * sizeof(double));
    std::memcpy(work_h.data(), heights.data(), heights.size() * sizeof(double));
    if (pe_geog_to_geog(gt, kPoints, work.data(), work_h.data(), 0) != kPoints) state.SkipWithError("not converted");
    benchmark::DoNotOptimize(work.data());
  };
  auto peer = [&] {
    std::memcpy(work.data(), radians.data(), radians.size() * sizeof(double));
    std::memcpy(work_h.data(), heights.data(), heights.size() * sizeof(double));
    operation.transform(PJ_FWD, work.data(), kPoints, 2, work_h.data());
    benchmark::DoNotOptimize(work.data());
  };
  // Qualified because the unqualified name would find the function being defined here.
  Kaldo_pelltide::Bench::side_by_side(state, engine, peer);
  state.SetItemsProcessed(state.iterations() * kPoints);
  state.SetLabel(m.label);
  // The engine closure uses `gt`, so it is released only after the timing.
  pe_geogtran_del(gt);
}

}  // namespace

// Both ends are included: arguments 0, 1 and 2 cover the three entries of kMethods. A new entry
// needs a wider range to be run.
BENCHMARK(side_by_side)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
