/*
 * Ties the azimuth engine to one rotation and one origin choice and publishes the result as a
 * method vector. Forward and inverse calls hand the form table to the shared hot::forward and
 * hot::inverse along with the caller's points and constants, so no formula lives here. The
 * constants call goes straight to the engine, so the array it fills has the engine's own layout.
 */
#include "projection/methods/hotine.h"
#include "projection/methods/vectors.h"

// Hotine oblique Mercator, azimuth form about the centre
// (Hotine_Oblique_Mercator_Azimuth_Center, 43037): the azimuth engine,
// rotated by the central line's azimuth, with u counted from the centre,
// which maps to (0, 0).

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace hot = Methods::Hotine;

// The entries are positional: constants, forward, inverse, then rotation and origin. The rotation
// and origin are what set this variant apart, since the three routines are the engine's own.
const hot::Form hotine_azimuth_center_form_ = {pe_prj_hotine_azimuth_constants, pe_prj_hotine_azimuth_fwd,
                                               pe_prj_hotine_azimuth_inv, hot::Rotation::azimuth, hot::Origin::centre};

int pe_prj_hotine_azimuth_center_constants(pe_constants_t* constants, const double sphere[2], const double parm[16]) {
  return pe_prj_hotine_azimuth_constants(constants, sphere, parm);
}

int pe_prj_hotine_azimuth_center_fwd(const double sphere[2], const double parm[16], int n, double* coord,
                                     int32_t* ivals, double* dvals) {
  return hot::forward(hotine_azimuth_center_form_, sphere, parm, n, coord, ivals, dvals);
}

int pe_prj_hotine_azimuth_center_inv(const double sphere[2], const double parm[16], int n, double* coord,
                                     int32_t* ivals, double* dvals) {
  return hot::inverse(hotine_azimuth_center_form_, sphere, parm, n, coord, ivals, dvals);
}

int pe_prj_hotine_azimuth_center_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return Methods::check_parameters(entries, hot::kAzimuth_checks, name, err);
}

}  // namespace

extern "C" {

// The forward and inverse wrappers share one signature, so the compiler would not catch them being
// swapped here. The last slot, where Krovak places its parameter hook, is null because this method
// adjusts no parameter values.
const pe_prj_vector_t pe_prj_hotine_azimuth_center_vector = {43037,
                                                             "KALDO",
                                                             "10.2.1",
                                                             "Hotine_Oblique_Mercator_Azimuth_Center",
                                                             pe_prj_hotine_azimuth_center_fwd,
                                                             pe_prj_hotine_azimuth_center_inv,
                                                             pe_prj_hotine_azimuth_center_constants,
                                                             pe_prj_hotine_azimuth_center_valid,
                                                             nullptr,
                                                             nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
