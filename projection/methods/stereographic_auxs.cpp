/*
 * Carries a stereographic projection from the ellipsoid onto a chosen sphere by wrapping another
 * method's routines. The forward and inverse routines hold no formulas: each hands the shared
 * member record and this file's constants routine to aux::. That routine lets aux::attach settle
 * the radius, the latitude and the block first, then fills the leading three slots. All state
 * lives in the caller's arrays or in constant tables.
 */
#include <cmath>

#include "projection/core/parameter_codes.h"
#include "projection/methods/auxiliary_sphere.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/vectors.h"

// Stereographic on an auxiliary sphere (Stereographic_Auxiliary_Sphere, 43126):
// Stereographic's routines, reached through its vector, on the sphere that
// Auxiliary_Sphere_Type picks. Constants: 0 2 R k0, 1 sin phi0, 2 cos phi0 (Stereographic's
// own for the sphere; phi0 authalic under type 3), then under type 3 the
// authalic latitude constants.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace aux = Methods::Auxiliary_sphere;

// The 3 equals the number of doubles the constants routine writes itself, in slots 0 to 2. Change
// the two together, or this method's own values and the authalic constants after them will no
// longer line up.
const aux::Member stereographic_auxs_member_ = {&pe_prj_stereographic_vector, Parm::Latitude_Of_Origin.slot, 3};

int pe_prj_stereographic_auxs_constants(pe_constants_t* constants, const double sphere[2], const double parm[16]) {
  const aux::Constants c = aux::attach(stereographic_auxs_member_, constants, sphere, parm);
  // Without a block nothing can be written, so the count from attach is passed on as it stands.
  if (c.dvals == nullptr) return c.count;
  // For a radius of 6371000 and a scale factor of 0.9996 this slot holds 12736903.2.
  c.dvals[0] = 2.0 * c.radius * parm[Parm::Scale_Factor.slot];
  // Uses c.latitude, not the raw parameter: under type 3 it is already authalic, and the raw value
  // would centre the map at the wrong place on the sphere.
  c.dvals[1] = std::sin(c.latitude);
  c.dvals[2] = std::cos(c.latitude);
  return c.count;
}

int pe_prj_stereographic_auxs_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                                  double* dvals) {
  return aux::forward(stereographic_auxs_member_, pe_prj_stereographic_auxs_constants, sphere, parm, n, coord, ivals, dvals);
}

int pe_prj_stereographic_auxs_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                                  double* dvals) {
  return aux::inverse(stereographic_auxs_member_, pe_prj_stereographic_auxs_constants, sphere, parm, n, coord, ivals, dvals);
}

// Parameter checks, in report order.
const Methods::Parameter_check checks_[] = {
    {Parm::False_Easting, PE_ERR_WARNING},       {Parm::False_Northing, PE_ERR_WARNING},
    {Parm::Scale_Factor, PE_ERR_WARNING},        {Parm::Central_Meridian, PE_ERR_ERROR},
    {Parm::Auxiliary_Sphere_Type, PE_ERR_ERROR}, {Parm::Latitude_Of_Origin, PE_ERR_WARNING},
};

int pe_prj_stereographic_auxs_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return Methods::check_parameters(entries, checks_, name, err);
}

}  // namespace

extern "C" {

// The order of the pointers matters: forward and inverse have the same signature, so swapping them
// would still compile.
const pe_prj_vector_t pe_prj_stereographic_auxs_vector = {43126,
                                                          "KALDO",
                                                          "10.2.1",
                                                          "Stereographic_Auxiliary_Sphere",
                                                          pe_prj_stereographic_auxs_fwd,
                                                          pe_prj_stereographic_auxs_inv,
                                                          pe_prj_stereographic_auxs_constants,
                                                          pe_prj_stereographic_auxs_valid,
                                                          nullptr,
                                                          nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
