/*
 * Binds the shared Hotine azimuth routines to one variant and exposes them as a projection vector.
 * A form record names the constants, forward and inverse routines together with the rotation and
 * the origin, and both directions hand that same record to the shared code. The arithmetic lives
 * there, not here.
 */
#include "projection/methods/hotine.h"
#include "projection/methods/vectors.h"

// Rectified skew orthomorphic about the natural origin
// (Rectified_Skew_Orthomorphic_Natural_Origin, 43053): the azimuth engine,
// rotated by the rectified grid angle XY_Plane_Rotation, with u counted
// from the natural origin.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace hot = Methods::Hotine;

// Both directions must use this one record: a different rotation or origin in either would keep
// the inverse from undoing the forward.
const hot::Form rso_natorigin_form_ = {pe_prj_hotine_azimuth_constants, pe_prj_hotine_azimuth_fwd,
                                       pe_prj_hotine_azimuth_inv, hot::Rotation::grid_angle, hot::Origin::natural};

// Hands on the azimuth routine's result unchanged. The form names that same routine, so constants
// made through the vector and those named by the form have one layout.
int pe_prj_rso_natorigin_constants(pe_constants_t* constants, const double sphere[2], const double parm[16]) {
  return pe_prj_hotine_azimuth_constants(constants, sphere, parm);
}

int pe_prj_rso_natorigin_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                             double* dvals) {
  return hot::forward(rso_natorigin_form_, sphere, parm, n, coord, ivals, dvals);
}

int pe_prj_rso_natorigin_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                             double* dvals) {
  return hot::inverse(rso_natorigin_form_, sphere, parm, n, coord, ivals, dvals);
}

// The check list is the one for forms rotated by the grid angle, in step with Rotation::grid_angle
// above.
int pe_prj_rso_natorigin_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return Methods::check_parameters(entries, hot::kGrid_angle_checks, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_rso_natorigin_vector = {43053,
                                                     "KALDO",
                                                     "10.2.1",
                                                     "Rectified_Skew_Orthomorphic_Natural_Origin",
                                                     pe_prj_rso_natorigin_fwd,
                                                     pe_prj_rso_natorigin_inv,
                                                     pe_prj_rso_natorigin_constants,
                                                     pe_prj_rso_natorigin_valid,
                                                     nullptr,
                                                     nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
