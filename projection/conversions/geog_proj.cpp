/*
 * Converts coordinate pairs between a projected system and its own geographic system, in place.
 * Both directions check the arguments, look up the projection routine, let prepare_ collect
 * factors, parameters and constants into a Call_, then scale the array, run the routine and scale
 * again. When the routine reports no converted pairs, the first scaling is undone so the caller
 * gets its own units back. Prime meridians play no part: longitudes stay relative to the
 * geographic system's own.
 */
#include "projection/conversions/geog_proj.h"

#include <cmath>
#include <cstdint>

#include "common/numeric_constants.h"
#include "projection/core/parmlist.h"
#include "projection/geodesy/latitudes.h"
#include "projection/objects/angunit.h"
#include "projection/objects/constants.h"
#include "projection/objects/datum.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/linunit.h"
#include "projection/objects/projcs.h"
#include "projection/objects/projection.h"
#include "projection/objects/spheroid.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

// What one call needs of the system: unit factors, spheroid record,
// parameter array and the loaded constants.
struct Call_ {
  double angular;
  double linear;
  double sphere[2];
  double parm[PE_PARM_MAX];
  // These two point into the system's constants and are not freed here, so the system must outlive
  // the call.
  int32_t* ivals;
  double* dvals;
};

// False when the constants failed to load, now or on an earlier call.
bool prepare_(pe_projcs_t* projcs, Call_* call) {
  const pe_geogcs_t* geogcs = pe_projcs_geogcs(projcs);
  const pe_spheroid_t* spheroid = pe_datum_spheroid(pe_geogcs_datum(geogcs));
  const double f = pe_spheroid_flattening(spheroid);
  call->angular = pe_angunit_factor(pe_geogcs_unit(geogcs));
  call->linear = pe_linunit_factor(pe_projcs_unit(projcs));
  call->sphere[0] = pe_spheroid_axis(spheroid);
  call->sphere[1] = (2.0 - f) * f;
  pe_projcs_parm_array(projcs, call->parm);
  switch (pe_projcs_constants_status(projcs)) {
    case PE_PROJCS_CONSTANTS_FAILED:
      return false;
    case PE_PROJCS_CONSTANTS_NONE:
      if (!pe_projcs_load_constants(projcs)) return false;
      break;
    default:
      break;
  }
  // Fetched only after the switch, because the load above is what gives a fresh system its
  // constants.
  const pe_constants_t* constants = pe_projcs_constants(projcs);
  call->ivals = pe_constants_ivals(constants);
  call->dvals = pe_constants_dvals(constants);
  return true;
}

// An n of 0 is accepted. The validity test must pass before the callers ask the system for its
// projection.
bool bad_arguments_(const pe_projcs_t* projcs, int n, const double* coord) {
  return !pe_projcs_p(projcs) || coord == nullptr || n < 0;
}

}  // namespace

extern "C" {

int pe_geog_to_proj(pe_projcs_t* projcs, int n, double* coord) {
  if (bad_arguments_(projcs, n, coord)) return -1;
  const pe_prj_fwd_rtn forward = pe_projection_forward(pe_projcs_projection(projcs));
  if (forward == nullptr) return 0;
  Call_ call;
  if (!prepare_(projcs, &call)) return 0;
  // An empty array still reaches the routine, so the count returned for it is the routine's own.
  if (n == 0) return forward(call.sphere, call.parm, 0, coord, call.ivals, call.dvals);

  const double angular = call.angular;
  for (int i = 0; i < 2 * n; i += 2) {
    coord[i] *= angular;
    const double lat = coord[i + 1] * angular;
    // NaN fails both tests and stays NaN.
    coord[i + 1] = lat > Common::half_pi ? Common::half_pi : lat < -Common::half_pi ? -Common::half_pi : lat;
  }
  const int result = forward(call.sphere, call.parm, n, coord, call.ivals, call.dvals);
  // Only the scaling is undone; a latitude clamped above stays clamped, so 95 degrees comes back
  // as 90.
  if (result <= 0) {
    for (int i = 0; i < 2 * n; ++i) coord[i] /= angular;
    return result;
  }
  const double fe = call.parm[0];
  const double fn = call.parm[1];
  const double linear = call.linear;
  for (int i = 0; i < 2 * n; i += 2) {
    // The false origin is added before the division, so it is in the routine's unit, not the
    // system's. With x = 100, fe = 500000 and linear = 0.3048 the result is 500100 / 0.3048 =
    // 1640748.03. A NaN pair stays NaN.
    coord[i] = (coord[i] + fe) / linear;
    coord[i + 1] = (coord[i + 1] + fn) / linear;
  }
  return result;
}

int pe_proj_to_geog_center(pe_projcs_t* projcs, int n, double* coord, double centre) {
  if (bad_arguments_(projcs, n, coord)) return -1;
  const pe_prj_inv_rtn inverse = pe_projection_inverse(pe_projcs_projection(projcs));
  if (inverse == nullptr) return 0;
  Call_ call;
  if (!prepare_(projcs, &call)) return 0;
  if (n == 0) return inverse(call.sphere, call.parm, 0, coord, call.ivals, call.dvals);

  const double fe = call.parm[0];
  const double fn = call.parm[1];
  const double linear = call.linear;
  for (int i = 0; i < 2 * n; i += 2) {
    // The exact reverse of the forward step: scale to the routine's unit first, then take off the
    // false origin. Swapping the two would subtract it in the wrong unit.
    coord[i] = coord[i] * linear - fe;
    coord[i + 1] = coord[i + 1] * linear - fn;
  }
  const int result = inverse(call.sphere, call.parm, n, coord, call.ivals, call.dvals);
  if (result <= 0) {
    // Puts the false origin and linear unit back, since the array still has to read as projected
    // coordinates.
    for (int i = 0; i < 2 * n; i += 2) {
      coord[i] = (coord[i] + fe) / linear;
      coord[i + 1] = (coord[i + 1] + fn) / linear;
    }
    return result;
  }
  const double angular = call.angular;
  // The centre arrives in the caller's angular unit and is compared and applied in radians.
  const double c = centre * angular;
  if (std::fabs(c) <= Common::negligible) {
    for (int i = 0; i < 2 * n; ++i) coord[i] /= angular;
  } else {
    for (int i = 0; i < 2 * n; i += 2) {
      // Recentring happens before the unit division. For a centre of 180 degrees, a routine
      // longitude of -3.1 radians (-177.6 degrees) comes out near 182.4.
      coord[i] = pe_delta_center(coord[i], c) / angular;
      coord[i + 1] /= angular;
    }
  }
  return result;
}

int pe_proj_to_geog(pe_projcs_t* projcs, int n, double* coord) { return pe_proj_to_geog_center(projcs, n, coord, 0.0); }

// An unknown direction returns 0 before the arguments are looked at, so even a null system gives 0
// here rather than -1.
int pe_proj_geog(pe_projcs_t* projcs, int n, double* coord, int direction) {
  switch (direction) {
    case 0:
      return pe_proj_to_geog(projcs, n, coord);
    case 1:
      return pe_geog_to_proj(projcs, n, coord);
    default:
      return 0;
  }
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
