/*
 * Binds the shared polar stereographic routines to the north pole by passing true as their first
 * argument. The constants, forward and inverse routines must agree on that flag, since the scale
 * stored by the first is read by the other two. Validation takes no flag and only walks a table of
 * checks.
 */
#include "projection/methods/parameter_checks.h"
#include "projection/methods/stereographic_support.h"
#include "projection/methods/vectors.h"

// Polar stereographic, north pole (Stereographic_North_Pole, 43050): centred on the pole,
// with the scale true on the standard parallel instead of a scale factor.
// The routines are the polar ones of stereographic_support.h.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

// The flag decides the scale itself. On a sphere with the parallel at 70 degrees north, true gives
// K = 2a * 0.9698, while false would measure from the far pole and give 2a * 0.0302.
int pe_prj_stereographic_north_pole_constants(pe_constants_t* constants, const double sphere[2],
                                              const double parm[16]) {
  return Methods::polar_stereographic_constants(true, constants, sphere, parm);
}

// The pole lands at (0, 0) and the central meridian runs down the negative y axis, so a point on
// it projects to (0, -rho).
int pe_prj_stereographic_north_pole_fwd(const double sphere[2], const double parm[16], int n, double* coord,
                                        int32_t* ivals, double* dvals) {
  return Methods::polar_stereographic_fwd(true, sphere, parm, n, coord, ivals, dvals);
}

// The point (0, 0) comes back as latitude +pi/2 on the central meridian, because longitude has no
// meaning at the pole.
int pe_prj_stereographic_north_pole_inv(const double sphere[2], const double parm[16], int n, double* coord,
                                        int32_t* ivals, double* dvals) {
  return Methods::polar_stereographic_inv(true, sphere, parm, n, coord, ivals, dvals);
}

int pe_prj_stereographic_north_pole_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return Methods::check_parameters(entries, Methods::standard_parallel_checks, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_stereographic_north_pole_vector = {43050,
                                                                "KALDO",
                                                                "10.2.1",
                                                                "Stereographic_North_Pole",
                                                                pe_prj_stereographic_north_pole_fwd,
                                                                pe_prj_stereographic_north_pole_inv,
                                                                pe_prj_stereographic_north_pole_constants,
                                                                pe_prj_stereographic_north_pole_valid,
                                                                nullptr,
                                                                nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
