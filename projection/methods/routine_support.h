#pragma once
// Internal to the projection methods: what every routine of the contract
// does the same way. Making the constants arrays, running a forward or
// inverse routine on constants of its own when it is handed none, the pole
// test and the longitude reduction of the routines' inner loops. Pure
// helpers; any thread.

#include <cmath>
#include <cstdint>

#include "common/numeric_constants.h"
#include "projection/core/projlist.h"
#include "projection/geodesy/latitudes.h"
#include "projection/objects/constants.h"
#include "projection/support/memory.h"
#include "projection/support/numbers.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace Methods {

// pi/2 less 25 units in the last place: the latitude that stands for a pole
// in formulas singular there.
constexpr double kPole_substitute = 1.570796326794891;

// A spheroid record {a, e2} whose e2 is below 2^-48.
inline bool is_sphere(const double sphere[2]) { return sphere[1] < Common::negligible; }

// |v| is pi/2 (or 1 when limit is 1) exactly or within the engine tolerance.
inline bool at_limit(double v, double limit = Common::half_pi) {
  const double a = std::fabs(v);
  return a == limit || std::fabs(a - limit) <= ((a + limit) * 0.5 + 1.0) * Common::negligible;
}

// pe_delta with its result for the common case, |angle| <= pi, taken
// without the division: the same value, bit for bit.
inline double delta(double angle) { return std::fabs(angle) <= Common::pi ? angle : pe_delta(angle); }

// A longitude difference beyond a half turn by no more than the engine
// tolerance is the half turn itself, so an inverse lands on the edge of
// the map instead of wrapping across it.
inline double half_turn_snapped(double dl) {
  return std::fabs(dl) > Common::pi && pe_eq(std::fabs(dl), Common::pi) ? std::copysign(Common::pi, dl) : dl;
}

// Runs point(x, y) on each of the n pairs, both by reference, and returns
// n (0 for n <= 0): the loop of routines that convert every point.
template <typename Point>
int each_pair(int n, double* coord, Point point) {
  if (n <= 0) return 0;
  for (int i = 0; i < 2 * n; i += 2) point(coord[i], coord[i + 1]);
  return n;
}

// Allocates m ints, ivals {m, k, 0...}, and k zeroed doubles and hands both
// to the container; on failure frees both, leaves the container as it was
// and returns null. Requires: m >= 2.
double* attach_constants(pe_constants_t* constants, int k, int m = 2);

// Runs body(ivals, dvals) on the arrays given, or, when dvals is null, on
// temporary constants made by `make` from the same spheroid and parameters
// and deleted afterwards. 0 when those cannot be made.
template <typename Body>
int with_constants(pe_prj_const_rtn make, const double sphere[2], const double parm[16], int32_t* ivals, double* dvals,
                   Body body) {
  if (dvals != nullptr) return body(ivals, dvals);
  pe_constants_t* temporary = pe_constants_new();
  if (temporary == nullptr) return 0;
  int result = 0;
  if (make(temporary, sphere, parm) >= 0) result = body(pe_constants_ivals(temporary), pe_constants_dvals(temporary));
  pe_constants_del(temporary);
  return result;
}

}  // namespace Methods
}  // namespace Projection
}  // namespace Kaldo_pelltide
