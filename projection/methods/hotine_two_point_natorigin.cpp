/*
 * Publishes the two-point engine as a method vector, with the rotation and origin fixed in a form
 * table. Constants come directly from the engine, while forward and inverse pass through the
 * shared hot::forward and hot::inverse, which receive the table and the caller's arrays. The
 * wrappers are local to the file and are reached through the vector.
 */
#include "projection/methods/hotine.h"
#include "projection/methods/vectors.h"

// Hotine oblique Mercator, two-point form about the natural origin
// (Hotine_Oblique_Mercator_Two_Point_Natural_Origin, 43025): the two-point
// engine, rotated by the derived azimuth at the centre, with u counted from
// the natural origin.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace hot = Methods::Hotine;

// The centre lies at u = 0 only when it is itself the natural origin, because u is not shifted to
// the centre in this form.
const hot::Form hotine_two_point_natorigin_form_ = {pe_prj_hotine_two_point_constants, pe_prj_hotine_two_point_fwd,
                                                    pe_prj_hotine_two_point_inv, hot::Rotation::azimuth,
                                                    hot::Origin::natural};

int pe_prj_hotine_two_point_natorigin_constants(pe_constants_t* constants, const double sphere[2],
                                                const double parm[16]) {
  // Gives the number of doubles on success, or -1 when the two points name no line, the array
  // cannot be attached, or the central line misses the centre's latitude.
  return pe_prj_hotine_two_point_constants(constants, sphere, parm);
}

int pe_prj_hotine_two_point_natorigin_fwd(const double sphere[2], const double parm[16], int n, double* coord,
                                          int32_t* ivals, double* dvals) {
  // With null dvals the engine's forward routine works out the constants in a local array and
  // converts nothing if that fails; given dvals, it uses them without repeating those checks.
  return hot::forward(hotine_two_point_natorigin_form_, sphere, parm, n, coord, ivals, dvals);
}

int pe_prj_hotine_two_point_natorigin_inv(const double sphere[2], const double parm[16], int n, double* coord,
                                          int32_t* ivals, double* dvals) {
  return hot::inverse(hotine_two_point_natorigin_form_, sphere, parm, n, coord, ivals, dvals);
}

int pe_prj_hotine_two_point_natorigin_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return Methods::check_parameters(entries, hot::kTwo_point_checks, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_hotine_two_point_natorigin_vector = {43025,
                                                                  "KALDO",
                                                                  "10.2.1",
                                                                  "Hotine_Oblique_Mercator_Two_Point_Natural_Origin",
                                                                  pe_prj_hotine_two_point_natorigin_fwd,
                                                                  pe_prj_hotine_two_point_natorigin_inv,
                                                                  pe_prj_hotine_two_point_natorigin_constants,
                                                                  pe_prj_hotine_two_point_natorigin_valid,
                                                                  nullptr,
                                                                  nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
