// NTv2 forward shifts of 10^6 points through a real grid file (the peer
// library's data package ships BETA2007), the engine's datum conversion
// (pe_geog_to_geog, in memory, degrees as its callers hand them) side by
// side with the peer's grid shift on radians in one run. Skipped when the
// grid is not installed.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/inputs/random_pairs.h"
#include "bench/peers/side_by_side.h"
#include "projection/conversions/geog_geog.h"
#include "projection/core/methlist.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/geogtran.h"
#include "projection/objects/parameter.h"
#include "projection/support/datahome.h"
#include "tests/support/peer_projection.h"

namespace {

using Kaldo_pelltide::Test_support::Peer_projection;
using namespace Kaldo_pelltide::Projection;

constexpr int kPoints = 1000000;
constexpr double kDeg = 0.017453292519943295;
const char* const kGrid_dir = "/usr/share/proj";
const char* const kGrid = "BETA2007";

const char* const kGcs =
    "GEOGCS[\"GCS_A\",DATUM[\"D_A\",SPHEROID[\"Bessel\",6377397.155,299.1528128]],PRIMEM[\"Greenwich\",0.0],"
    "UNIT[\"Degree\",0.0174532925199433]]";

void ntv2_forward(benchmark::State& state) {
  const std::string file = std::string(kGrid_dir) + "/" + kGrid + ".gsb";
  struct stat st;
  if (::stat(file.c_str(), &st) != 0) {
    state.SkipWithError("grid not installed");
    return;
  }
  // A data home whose "ntv2" is the package's grid directory.
  char name[] = "/tmp/pe_ntv2_bench_XXXXXX";
  const std::string home = ::mkdtemp(name);
  const std::string link = home + "/ntv2";
  if (::symlink(kGrid_dir, link.c_str()) != 0) {
    state.SkipWithError("no data home");
    return;
  }
  pe_datahome_setdir(home.c_str());
  pe_parameter_t* slots[16] = {};
  slots[15] = pe_parameter_new((std::string("Dataset_") + kGrid).c_str(), 0.0);
  pe_geogtran_t* gt = pe_geogtran_new("T", pe_geogcs_from_string(kGcs), pe_geogcs_from_string(kGcs),
                                      pe_methlist_method_from_name("NTv2", nullptr), slots);
  const Peer_projection shift("+proj=hgridshift +grids=" + file);
  if (gt == nullptr || !shift.valid()) {
    state.SkipWithError("no transformation");
    return;
  }
  // Random points inside the grid (6-14.5 E, 47.5-55 N), the same every run.
  const std::vector<double> pairs = Kaldo_pelltide::Bench::random_pairs(29, kPoints, 6.0, 14.5, 47.5, 55.0);
  std::vector<double> radians(pairs);
  for (double& v : radians) v *= kDeg;
  std::vector<double> work(pairs.size());
  // The first call loads the grid; it is not timed.
  std::memcpy(work.data(), pairs.data(), pairs.size() * sizeof(double));
  if (pe_geog_to_geog(gt, kPoints, work.data(), nullptr, 0) != kPoints) {
    state.SkipWithError("not shifted");
    return;
  }
  auto engine = [&] {
    std::memcpy(work.data(), pairs.data(), pairs.size() * sizeof(double));
    benchmark::DoNotOptimize(pe_geog_to_geog(gt, kPoints, work.data(), nullptr, 0));
    benchmark::DoNotOptimize(work.data());
  };
  auto peer = [&] {
    std::memcpy(work.data(), radians.data(), radians.size() * sizeof(double));
    shift.transform(PJ_FWD, work.data(), kPoints);
    benchmark::DoNotOptimize(work.data());
  };
  Kaldo_pelltide::Bench::side_by_side(state, engine, peer);
  state.SetItemsProcessed(state.iterations() * kPoints);
  state.SetLabel(kGrid);
  pe_geogtran_del(gt);
  pe_datahome_setdir("");
  ::unlink(link.c_str());
  ::rmdir(home.c_str());
}

}  // namespace

BENCHMARK(ntv2_forward)->Unit(benchmark::kMillisecond);
