// Forward and inverse projection per point of the stereographic, conic and
// azimuthal projections: the engine's pipeline (pe_geog_to_proj,
// pe_proj_to_geog on a projected system read from its text, degrees in)
// side by side with PROJ's bare projection (proj_trans_generic on radians,
// its cheapest form) on the same 10^6 points of each system's area, in one
// run. The engine's time includes its unit conversions and false origin.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/inputs/random_pairs.h"
#include "bench/peers/side_by_side.h"
#include "projection/conversions/geog_proj.h"
#include "projection/objects/projcs.h"
#include "tests/support/peer_projection.h"

namespace {

using Kaldo_pelltide::Test_support::Peer_projection;
using namespace Kaldo_pelltide::Projection;
using Kaldo_pelltide::Bench::side_by_side;

// Counts points, not doubles: each point takes two values in the arrays below. It is also the
// divisor that turns the time of a call into the time per point.
constexpr int kPoints = 1000000;
// Radians in a degree, applied to PROJ's copy of the points alone; the engine gets degrees, as its
// system text declares.
constexpr double kDeg = 0.017453292519943295;

// Wraps a spheroid clause into a geographic system. The Greenwich meridian at 0 and the degree
// unit let the engine take the table's longitudes and latitudes unchanged.
std::string geogcs_(const char* spheroid) {
  return std::string("GEOGCS[\"G\",DATUM[\"D\",") + spheroid +
         "],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
}
// Semi-major axis in meters, then inverse flattening. Each row's spheroid has to name the same
// figure as the +ellps or +R in its PROJ string.
const char* const kWgs84 = "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]";
const char* const kGrs80 = "SPHEROID[\"GRS_1980\",6378137.0,298.257222101]";
const char* const kBessel = "SPHEROID[\"Bessel_1841\",6377397.155,299.1528128]";
// An inverse flattening of 0 denotes a sphere here, the counterpart of +R=6371000.
const char* const kSphere = "SPHEROID[\"Sphere\",6371000.0,0.0]";

// One projection described twice, once for each library. The run compares times and not
// coordinates, so a parameter changed in one description has to be changed by hand in the other.
struct System {
  const char* name;
  const char* spheroid;
  std::string projection;         // the PROJECTION clause and its parameters
  const char* peer;               // the peer's projection alone
  // Degrees. The area has to stay where the projection is defined: the gnomonic row, centered on
  // 20, 30, reaches about 27 degrees from its center, well short of the 90 where that projection
  // goes to infinity.
  double lon0, lon1, lat0, lat1;  // the area of the points
};

// The leading comma lets calls be chained straight after the PROJECTION clause: p_("Scale_Factor",
// 0.994) gives ,PARAMETER["Scale_Factor",0.994000].
std::string p_(const char* name, double value) {
  return std::string(",PARAMETER[\"") + name + "\"," + std::to_string(value) + "]";
}

// A row's position is the benchmark's first argument, so inserting or reordering rows renumbers
// the runs.
const std::vector<System>& systems_() {
  // Built on the first call and kept, so references to its rows stay valid. The ups row needs no
  // scale or offsets in its PROJ string, since +proj=ups itself implies 0.994 and 2000000.
  static const std::vector<System> all = {
      {"ups_north", kWgs84,
       "PROJECTION[\"Stereographic\"]" + p_("False_Easting", 2e6) + p_("False_Northing", 2e6) +
           p_("Central_Meridian", 0) + p_("Scale_Factor", 0.994) + p_("Latitude_Of_Origin", 90),
       "+proj=ups +ellps=WGS84", -180, 180, 60, 90},
      {"stereographic_oblique", kWgs84,
       "PROJECTION[\"Stereographic\"]" + p_("False_Easting", 0) + p_("False_Northing", 0) + p_("Central_Meridian", 25) +
           p_("Scale_Factor", 0.99975) + p_("Latitude_Of_Origin", 46),
       "+proj=stere +ellps=WGS84 +lat_0=46 +lon_0=25 +k=0.99975", 10, 40, 35, 55},
      {"polar_stereographic_70n", kWgs84,
       "PROJECTION[\"Stereographic_North_Pole\"]" + p_("False_Easting", 0) + p_("False_Northing", 0) +
           p_("Central_Meridian", -45) + p_("Standard_Parallel_1", 70),
       "+proj=stere +ellps=WGS84 +lat_0=90 +lat_ts=70 +lon_0=-45", -180, 180, 50, 90},
      {"double_stereographic", kBessel,
       "PROJECTION[\"Double_Stereographic\"]" + p_("False_Easting", 155000) + p_("False_Northing", 463000) +
           p_("Central_Meridian", 5.38763888888889) + p_("Scale_Factor", 0.9999079) +
           p_("Latitude_Of_Origin", 52.15616055555555),
       "+proj=sterea +ellps=bessel +lat_0=52.15616055555555 +lon_0=5.38763888888889 +k=0.9999079 +x_0=155000 "
       "+y_0=463000",
       2, 9, 50, 55},
      {"lambert_conformal_conic", kGrs80,
       "PROJECTION[\"Lambert_Conformal_Conic\"]" + p_("False_Easting", 0) + p_("False_Northing", 0) +
           p_("Central_Meridian", -96) + p_("Standard_Parallel_1", 33) + p_("Standard_Parallel_2", 45) +
           p_("Latitude_Of_Origin", 23),
       "+proj=lcc +ellps=GRS80 +lat_1=33 +lat_2=45 +lat_0=23 +lon_0=-96", -125, -65, 25, 50},
      {"albers", kGrs80,
       "PROJECTION[\"Albers\"]" + p_("False_Easting", 0) + p_("False_Northing", 0) + p_("Central_Meridian", -96) +
           p_("Standard_Parallel_1", 29.5) + p_("Standard_Parallel_2", 45.5) + p_("Latitude_Of_Origin", 23),
       "+proj=aea +ellps=GRS80 +lat_1=29.5 +lat_2=45.5 +lat_0=23 +lon_0=-96", -125, -65, 25, 50},
      {"equidistant_conic", kWgs84,
       "PROJECTION[\"Equidistant_Conic\"]" + p_("False_Easting", 0) + p_("False_Northing", 0) +
           p_("Central_Meridian", 0) + p_("Standard_Parallel_1", 20) + p_("Standard_Parallel_2", 60) +
           p_("Latitude_Of_Origin", 0),
       "+proj=eqdc +ellps=WGS84 +lat_1=20 +lat_2=60 +lat_0=0 +lon_0=0", -60, 60, 10, 70},
      {"azimuthal_equidistant", kWgs84,
       "PROJECTION[\"Azimuthal_Equidistant\"]" + p_("False_Easting", 0) + p_("False_Northing", 0) +
           p_("Central_Meridian", 10) + p_("Latitude_Of_Origin", 50),
       "+proj=aeqd +ellps=WGS84 +lat_0=50 +lon_0=10", -10, 30, 30, 70},
      {"lambert_azimuthal_equal_area", kGrs80,
       "PROJECTION[\"Lambert_Azimuthal_Equal_Area\"]" + p_("False_Easting", 4321000) + p_("False_Northing", 3210000) +
           p_("Central_Meridian", 10) + p_("Latitude_Of_Origin", 52),
       "+proj=laea +ellps=GRS80 +lat_0=52 +lon_0=10 +x_0=4321000 +y_0=3210000", -10, 30, 35, 70},
      {"two_point_equidistant", kSphere,
       "PROJECTION[\"Two_Point_Equidistant\"]" + p_("False_Easting", 0) + p_("False_Northing", 0) +
           p_("Latitude_Of_1st_Point", 40) + p_("Longitude_Of_1st_Point", -80) + p_("Latitude_Of_2nd_Point", 50) +
           p_("Longitude_Of_2nd_Point", 10),
       "+proj=tpeqd +R=6371000 +lon_1=-80 +lat_1=40 +lon_2=10 +lat_2=50", -90, 20, 20, 70},
      {"gnomonic", kSphere,
       "PROJECTION[\"Gnomonic\"]" + p_("False_Easting", 0) + p_("False_Northing", 0) + p_("Longitude_Of_Center", 20) +
           p_("Latitude_Of_Center", 30),
       "+proj=gnom +R=6371000 +lat_0=30 +lon_0=20", 0, 40, 10, 50},
      {"orthographic", kSphere,
       "PROJECTION[\"Orthographic\"]" + p_("False_Easting", 0) + p_("False_Northing", 0) +
           p_("Longitude_Of_Center", 20) + p_("Latitude_Of_Center", 30),
       "+proj=ortho +R=6371000 +lat_0=30 +lon_0=20", 0, 40, 10, 50},
      {"vertical_near_side_perspective", kSphere,
       "PROJECTION[\"Vertical_Near_Side_Perspective\"]" + p_("False_Easting", 0) + p_("False_Northing", 0) +
           p_("Longitude_Of_Center", 20) + p_("Latitude_Of_Center", 30) + p_("Height", 3000000),
       "+proj=nsper +R=6371000 +h=3000000 +lat_0=30 +lon_0=20", 5, 35, 15, 45},
  };
  return all;
}

std::vector<double> points_(const System& s) {
  return Kaldo_pelltide::Bench::random_pairs(21, kPoints, s.lon0, s.lon1, s.lat0, s.lat1);
}

// The first argument picks the row, the second the direction: 0 forward, 1 inverse.
void projection(benchmark::State& state) {
  const System& s = systems_()[state.range(0)];
  const bool inverse = state.range(1) != 0;
  const std::string text =
      std::string("PROJCS[\"") + s.name + "\"," + geogcs_(s.spheroid) + "," + s.projection + ",UNIT[\"Meter\",1.0]]";
  pe_projcs_t* pcs = pe_projcs_from_string(text.c_str());
  const Peer_projection peer(s.peer);
  // Without both systems there is nothing to compare, so the run is reported as an error instead
  // of timing one side.
  if (pcs == nullptr || !peer.valid()) {
    state.SkipWithError("no system");
    return;
  }
  std::vector<double> ours = points_(s);
  // Copied before anything is projected, so both sides start from the same degrees.
  std::vector<double> theirs = ours;
  for (double& v : theirs) v *= kDeg;
  // For the inverse, each library first projects its own points, outside the timed calls, and so
  // later inverts coordinates in its own convention.
  if (inverse) {
    pe_geog_to_proj(pcs, kPoints, ours.data());
    peer.transform(PJ_FWD, theirs.data(), kPoints);
  }
  // Both transforms overwrite their input, so they work on these buffers and the source points
  // stay intact between rounds.
  std::vector<double> work_ours(ours.size()), work_theirs(theirs.size());
  side_by_side(
      state,
      [&] {
        // Without this fresh copy a second round would project coordinates already projected.
        // PROJ's side makes an equal copy, so both carry the same extra cost.
        std::memcpy(work_ours.data(), ours.data(), ours.size() * sizeof(double));
        benchmark::DoNotOptimize(inverse ? pe_proj_to_geog(pcs, kPoints, work_ours.data())
                                         : pe_geog_to_proj(pcs, kPoints, work_ours.data()));
      },
      [&] {
        std::memcpy(work_theirs.data(), theirs.data(), theirs.size() * sizeof(double));
        benchmark::DoNotOptimize(peer.transform(inverse ? PJ_INV : PJ_FWD, work_theirs.data(), kPoints));
      });
  // Has to follow side_by_side, which fills these counters per call: 100 ms, or 10^8 ns, becomes
  // 100 ns a point. Dividing both leaves their ratio unchanged.
  state.counters["engine_ns"] = state.counters["engine_ns"] / kPoints;
  state.counters["peer_ns"] = state.counters["peer_ns"] / kPoints;
  // The run's own name shows just the arguments; projection/3/1 gets the label
  // "double_stereographic inverse".
  state.SetLabel(std::string(s.name) + (inverse ? " inverse" : " forward"));
  // Released after the timing, as the engine's lambda uses it in every round.
  pe_projcs_del(pcs);
}

// Rows 0 to 12 in two directions make 26 runs. The upper bound has to follow the table: a row
// added beyond it would not run, and a bound past the last row would index outside the vector,
// which operator[] does not check.
BENCHMARK(projection)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 12, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);

}  // namespace
