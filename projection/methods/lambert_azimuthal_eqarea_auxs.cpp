/*
 * Runs the azimuthal equal-area projection on a sphere derived from the spheroid and the
 * parameters. The constants routine lets the auxiliary sphere support choose the radius and
 * latitude, then writes three values in the order that the base projection's spherical branch
 * reads. Forward and inverse hold no formulas: they hand the base vector, through member_, and
 * this constants routine to the shared code.
 */
#include <cmath>

#include "projection/core/parameter_codes.h"
#include "projection/methods/auxiliary_sphere.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/vectors.h"

// Lambert_Azimuthal_Equal_Area on an auxiliary sphere (Lambert_Azimuthal_Equal_Area_Auxiliary_Sphere, 43133):
// Lambert_Azimuthal_Equal_Area's routines, reached through its vector, on the sphere that
// Auxiliary_Sphere_Type picks. Constants: 0 2 R, 1 cos phi0, 2 sin phi0 (the base's own for the
// sphere, phi0 authalic under type 3), then under type 3 the authalic
// latitude constants.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace aux = Methods::Auxiliary_sphere;

// Names the base projection, the parameter slot of the centre's latitude and a count of 3, which
// matches the values filled in by the constants routine below. Just the address of the vector is
// stored, so the order in which the two objects are initialised does not matter.
const aux::Member member_ = {&pe_prj_lambert_azimuthal_eqarea_vector, Parm::Latitude_Of_Origin.slot, 3};

int pe_prj_lambert_azimuthal_eqarea_auxs_constants(pe_constants_t* constants, const double sphere[2],
                                                   const double parm[16]) {
  const aux::Constants c = aux::attach(member_, constants, sphere, parm);
  // Without storage there is nothing to fill, and the count from attach is passed on unchanged as
  // the result.
  if (c.dvals == nullptr) return c.count;
  // These must keep the meaning and order of the base's spherical slots: twice the radius, then
  // cosine and sine of the centre's latitude. A radius of 6371000 and latitude 0 give 12742000, 1
  // and 0.
  c.dvals[0] = 2.0 * c.radius;
  // Uses the latitude that attach returned, not the raw parameter, because the sphere type may
  // have changed it.
  c.dvals[1] = std::cos(c.latitude);
  c.dvals[2] = std::sin(c.latitude);
  return c.count;
}

int pe_prj_lambert_azimuthal_eqarea_auxs_fwd(const double sphere[2], const double parm[16], int n, double* coord,
                                             int32_t* ivals, double* dvals) {
  // Passes this projection's own constants routine, not the base's, which would take its radius
  // straight from the spheroid's axis.
  return aux::forward(member_, pe_prj_lambert_azimuthal_eqarea_auxs_constants, sphere, parm, n, coord, ivals, dvals);
}

int pe_prj_lambert_azimuthal_eqarea_auxs_inv(const double sphere[2], const double parm[16], int n, double* coord,
                                             int32_t* ivals, double* dvals) {
  return aux::inverse(member_, pe_prj_lambert_azimuthal_eqarea_auxs_constants, sphere, parm, n, coord, ivals, dvals);
}

// Parameter checks, in report order.
const Methods::Parameter_check lambert_azimuthal_eqarea_auxs_checks_[] = {
    {Parm::False_Easting, PE_ERR_WARNING},      {Parm::False_Northing, PE_ERR_WARNING},
    {Parm::Central_Meridian, PE_ERR_ERROR},     {Parm::Auxiliary_Sphere_Type, PE_ERR_ERROR},
    {Parm::Latitude_Of_Origin, PE_ERR_WARNING},
};

// The central meridian and sphere type are reported as errors when missing, while the latitude of
// origin is a warning.
int pe_prj_lambert_azimuthal_eqarea_auxs_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return Methods::check_parameters(entries, lambert_azimuthal_eqarea_auxs_checks_, name, err);
}

}  // namespace

extern "C" {

// The identifier and name are this variant's own, and the two null slots mean that it has no
// comparison routine or parameter hook.
const pe_prj_vector_t pe_prj_lambert_azimuthal_eqarea_auxs_vector = {43133,
                                                                     "KALDO",
                                                                     "10.2.1",
                                                                     "Lambert_Azimuthal_Equal_Area_Auxiliary_Sphere",
                                                                     pe_prj_lambert_azimuthal_eqarea_auxs_fwd,
                                                                     pe_prj_lambert_azimuthal_eqarea_auxs_inv,
                                                                     pe_prj_lambert_azimuthal_eqarea_auxs_constants,
                                                                     pe_prj_lambert_azimuthal_eqarea_auxs_valid,
                                                                     nullptr,
                                                                     nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
