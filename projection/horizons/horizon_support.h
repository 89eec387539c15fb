#pragma once
// Internal to the horizons: what every generator takes from a projected
// system before it calls the projection's routine, the margins the outlines
// keep, and the small record makers and the in-place projection every
// per-projection routine shares. Pure; any thread.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {
struct pe_projcs_t;
struct pe_horizon_t;
struct pe_prj_vector_t;
struct pe_parameter_t;
}

namespace Horizons {

constexpr double kQuarter_degree = Common::pi / 720;
constexpr double kTenth_degree = Common::pi / 1800;
constexpr double kHorizon_delta = 2e-7;                         // kept from a cut meridian
constexpr double kRadian_delta = 2e-13;                         // world outlines from +-180 degrees
constexpr double kMeter_delta = 1e-6;                           // inset of rectangular projected outlines
constexpr double kWide_turn = Common::two_pi + kHorizon_delta;  // boxes round the whole turn
constexpr double kDeg89 = 89 * Common::radians_per_degree;
constexpr double kDeg46 = 46 * Common::radians_per_degree;
constexpr double kDeg179 = 179 * Common::radians_per_degree;

struct Point {
  double x, y;
};

// Appends (x, y) pairs to an array made large enough beforehand.
struct Writer {
  double* c;
  int n = 0;
  void put(double x, double y) {
    c[2 * n] = x;
    c[2 * n + 1] = y;
    ++n;
  }
};

struct Setup {
  double sphere[2] = {1.0, 0.0};  // {a, e2 = (2 - f) f} of the datum's spheroid
  double angular_factor = 1.0;    // radians per angular unit of the geographic system
  double linear_factor = 1.0;     // metres per linear unit of the projected system
  double parm[16] = {};           // pe_projcs_parm_array
};

// Fills setup from a projected system; false (setup untouched) for anything
// else.
bool prepare(pe_projcs_t* projcs, Setup* setup);

// One record (nump 1) of that kind, inclusive and replicate with room for
// size points (size >= 1); null when memory runs out.
pe_horizon_t* single(int32_t kind, int32_t inclusive, int32_t replicate, int size);
// One inclusive box (xmin, ymin), (xmax, ymax); null when memory runs out.
pe_horizon_t* box(double xmin, double ymin, double xmax, double ymax, int32_t replicate);
// One record of an array under construction.
struct Record {
  int32_t kind, inclusive, replicate;
  std::vector<Point> points;
};
// The records as one array; null (nothing kept) when memory runs out.
pe_horizon_t* records(const std::vector<Record>& records);
// One ring record holding the points; null when memory runs out.
pe_horizon_t* ring(const std::vector<Point>& points, int32_t inclusive, int32_t replicate);
// Projects every point of every record in place with the projection's
// forward routine, the central meridian (slot 2) set to 0 first unless
// centred is false, and returns the array (null stays null). count, when
// given, receives the number of points the routine converted.
pe_horizon_t* project(pe_horizon_t* horizon, const pe_prj_vector_t* projection, const double sphere[2],
                      const double parm[16], bool centred = true, int* count = nullptr);

// Replicate code of a ring or box centred on longitude centre: both copies
// inside +-pi/2, the west copy east of it, the east copy west of it.
int32_t centre_replicate(double centre);
// Replicate code of a ring by the signs of its x: both copies when it has
// points on both sides of 0, the west copy when it has points east of 0
// only, else the east copy.
int32_t sign_replicate(const std::vector<Point>& points);

// trunc(value + 0.001): an integer code stored in a parameter.
int code_of(double value);

// A copy of the projected system with the parameters of those slots (the
// central meridian by default) set to 0; null when the copy cannot be made.
// The caller deletes it.
pe_projcs_t* clone_centred(const pe_projcs_t* projcs, std::initializer_list<int> slots = {Parm::Central_Meridian.slot});
// Stores a new parameter of each code (the table's default) at its slot;
// code 0 is none. The number made.
int make_defaults(pe_parameter_t* out[16], std::initializer_list<int32_t> codes);
// Radians per angular unit of the system's geographic system.
double angular_factor(const pe_projcs_t* projcs);
// Projects n points given in radians with the system (converted to its
// angular unit first) and writes their bounding box; 1.
int extent_of(pe_projcs_t* projcs, double* radians, int n, double min[2], double max[2]);

}  // namespace Horizons

}  // namespace Projection
}  // namespace Kaldo_pelltide
