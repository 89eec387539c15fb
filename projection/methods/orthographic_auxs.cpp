/*
 * Supplies the centre-latitude constants for an orthographic view on a selectable sphere and
 * leaves the point work to the base projection. The shared driver receives the member record and
 * the constants routine from both the forward and the inverse entry. What differs from the base
 * constants is the source of the latitude: it comes from the attach step, which may have converted
 * it for the chosen sphere.
 */
#include <cmath>

#include "projection/core/parameter_codes.h"
#include "projection/methods/auxiliary_sphere.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/vectors.h"

// Orthographic on an auxiliary sphere (Orthographic_Auxiliary_Sphere, 43141):
// Orthographic's routines, reached through its vector, on the sphere that
// Auxiliary_Sphere_Type picks. Constants: 0 cos phi0, 1 sin phi0 of the Latitude_Of_Center (the
// base's own for the sphere, authalic under type 3), then under type 3 the
// authalic latitude constants.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace aux = Methods::Auxiliary_sphere;

// Names the slot of the latitude that attach has to carry over to the sphere, and reserves two
// leading doubles for the base projection's own constants.
const aux::Member orthographic_auxs_member_ = {&pe_prj_orthographic_vector, Parm::Latitude_Of_Center.slot, 2};

int pe_prj_orthographic_auxs_constants(pe_constants_t* constants, const double sphere[2], const double parm[16]) {
  const aux::Constants c = aux::attach(orthographic_auxs_member_, constants, sphere, parm);
  // When no array is available, the count from attach is the result and nothing is written.
  if (c.dvals == nullptr) return c.count;
  // Taking the latitude from parm here would ignore the authalic conversion under type 3. Cosine
  // goes first because the base routines read d[0] as cos0 and d[1] as sin0.
  c.dvals[0] = std::cos(c.latitude);
  c.dvals[1] = std::sin(c.latitude);
  return c.count;
}

// The constants routine is passed along so that the driver works with this file's values and not
// with those of the base vector.
int pe_prj_orthographic_auxs_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                                 double* dvals) {
  return aux::forward(orthographic_auxs_member_, pe_prj_orthographic_auxs_constants, sphere, parm, n, coord, ivals,
                      dvals);
}

int pe_prj_orthographic_auxs_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                                 double* dvals) {
  return aux::inverse(orthographic_auxs_member_, pe_prj_orthographic_auxs_constants, sphere, parm, n, coord, ivals,
                      dvals);
}

// Parameter checks, in report order.
const Methods::Parameter_check orthographic_auxs_checks_[] = {
    {Parm::False_Easting, PE_ERR_WARNING},       {Parm::False_Northing, PE_ERR_WARNING},
    {Parm::Longitude_Of_Center, PE_ERR_ERROR},   {Parm::Latitude_Of_Center, PE_ERR_ERROR},
    {Parm::Auxiliary_Sphere_Type, PE_ERR_ERROR},
};

// The sphere type is checked as an error like the two centre parameters, so leaving out any of the
// three makes the result 0, while a missing false origin only warns.
int pe_prj_orthographic_auxs_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return Methods::check_parameters(entries, orthographic_auxs_checks_, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_orthographic_auxs_vector = {43141,
                                                         "KALDO",
                                                         "10.2.1",
                                                         "Orthographic_Auxiliary_Sphere",
                                                         pe_prj_orthographic_auxs_fwd,
                                                         pe_prj_orthographic_auxs_inv,
                                                         pe_prj_orthographic_auxs_constants,
                                                         pe_prj_orthographic_auxs_valid,
                                                         nullptr,
                                                         nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
