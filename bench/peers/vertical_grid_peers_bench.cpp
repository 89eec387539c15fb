// The grid height routine against the peer library on the same 10^5
// points, side by side in one run: the peer's EGM96 quarter-degree geoid
// grid, copied into a standard grid file the engine reads, interpolated
// bilinearly by both (the engine with the grid in memory and in file mode,
// the peer as it keeps its grids). The engine takes degrees, the peer
// radians.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/inputs/random_pairs.h"
#include "bench/peers/side_by_side.h"
#include "projection/objects/parameter.h"
#include "projection/objects/vertcs.h"
#include "projection/objects/verttran.h"
#include "projection/objects/vtmethod.h"
#include "projection/support/datahome.h"
#include "tests/projection/transformations/vertical_grid_support.h"
#include "tests/support/peer_projection.h"
#include "tests/support/wgs84.h"

namespace {

using Kaldo_pelltide::Test_support::Peer_projection;
using Kaldo_pelltide::Test_support::wgs84_a;
using Kaldo_pelltide::Test_support::wgs84_e2;
using namespace Kaldo_pelltide::Projection;

constexpr int kPoints = 100000;
constexpr double kDeg = 0.017453292519943295;
const char* const kPeer_grid = "/usr/share/proj/egm96_15.gtx";
const char* const kVertcs =
    "VERTCS[\"WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
    "PARAMETER[\"Vertical_Shift\",0.0],PARAMETER[\"Direction\",1.0],UNIT[\"Meter\",1.0]]";

// A data home holding the peer's grid as vertical/vtgridfiles/egm96_15.vtd;
// false when the peer's grid is missing.
bool make_home_(std::string* root) {
  char name[] = "/tmp/pe_vertical_bench_XXXXXX";
  *root = ::mkdtemp(name);
  ::mkdir((*root + "/vertical").c_str(), 0700);
  ::mkdir((*root + "/vertical/vtgridfiles").c_str(), 0700);
  pe_datahome_setdir(root->c_str());
  return Vertical_grid_support::copy_peer_grid(kPeer_grid, *root + "/vertical/vtgridfiles/egm96_15.vtd");
}

pe_verttran_t* verttran_() {
  pe_parameter_t* slots[16] = {};
  slots[12] = pe_parmlist_parameter_from_code_value(100065, 2, nullptr);
  slots[15] = pe_parameter_new("Dataset_egm96_15", 0);
  return pe_verttran_new("T", nullptr, pe_vertcs_from_string(kVertcs), pe_vertcs_from_string(kVertcs),
                         pe_vtmethlist_vtmethod_from_name("VTGridFile", nullptr), slots);
}

// Random points of the world inside the grid, in degrees, the same every run.
void points_(std::vector<double>* pairs) {
  *pairs = Kaldo_pelltide::Bench::random_pairs(29, kPoints, -179.5, 179.5, -89.5, 89.5);
}

void side_by_side(benchmark::State& state) {
  const int load = state.range(0) == 0 ? 1 : 0;
  std::string root;
  if (!make_home_(&root)) {
    state.SkipWithError("no peer grid");
    return;
  }
  pe_verttran_t* vt = verttran_();
  const Peer_projection operation(std::string("+proj=vgridshift +grids=") + kPeer_grid);
  if (vt == nullptr || pe_verttran_load_constants(vt, load) != 1 || !operation.valid()) {
    state.SkipWithError("no transformation");
    return;
  }
  const pe_vtm_fwd_rtn forward = pe_vtmethod_forward(pe_verttran_vtmethod(vt));
  std::vector<double> pairs;
  points_(&pairs);
  std::vector<double> radians(pairs);
  for (double& v : radians) v *= kDeg;
  std::vector<double> work(pairs.size()), heights(kPoints);
  const double sphere[2] = {wgs84_a, wgs84_e2};
  const double parm[16] = {};
  auto engine = [&] {
    std::fill(heights.begin(), heights.end(), 100.0);
    if (forward(vt, sphere, kDeg, 0, 1, 1, parm, kPoints, pairs.data(), heights.data()) != kPoints)
      state.SkipWithError("not converted");
    benchmark::DoNotOptimize(heights.data());
  };
  auto peer = [&] {
    std::memcpy(work.data(), radians.data(), radians.size() * sizeof(double));
    std::fill(heights.begin(), heights.end(), 100.0);
    operation.transform(PJ_FWD, work.data(), kPoints, 2, heights.data());
    benchmark::DoNotOptimize(heights.data());
  };
  Kaldo_pelltide::Bench::side_by_side(state, engine, peer);
  state.SetItemsProcessed(state.iterations() * kPoints);
  state.SetLabel(load ? "in memory" : "file mode");
  pe_verttran_del(vt);
  pe_datahome_setdir("");
  std::system(("rm -rf '" + root + "'").c_str());
}

}  // namespace

BENCHMARK(side_by_side)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
