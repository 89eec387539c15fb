/*
 * Runs the Mollweide formulas on a sphere chosen at run time, while holding no point formulas of
 * its own. The member record ties the base vector to the shared auxiliary-sphere driver, and the
 * forward and inverse routines hand that record and the constants routine to the driver. The
 * constants routine must fill the first two doubles in the layout the base routines read, because
 * they scale by those values and not by a radius of their own.
 */
#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/methods/auxiliary_sphere.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/vectors.h"

// Mollweide on an auxiliary sphere (Mollweide_Auxiliary_Sphere, 43109):
// Mollweide's routines, reached through its vector, on the sphere that
// Auxiliary_Sphere_Type picks. Constants: 0 R sqrt 2, 1 that over pi/2 (Mollweide's own
// for the sphere), then under type 3 the authalic latitude constants.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace aux = Methods::Auxiliary_sphere;

// The 2 is the number of leading doubles that belong to the base projection and matches the two
// values written below. Mollweide has no latitude parameter to carry over to the sphere, so the
// slot is -1.
const aux::Member mollweide_auxs_member_ = {&pe_prj_mollweide_vector, -1, 2};

int pe_prj_mollweide_auxs_constants(pe_constants_t* constants, const double sphere[2], const double parm[16]) {
  // The radius comes from attach and not from sphere[0], since the type parameter decides which
  // sphere is used.
  const aux::Constants c = aux::attach(mollweide_auxs_member_, constants, sphere, parm);
  // Without an array there is nothing to fill, and attach's own count goes back to the caller
  // unchanged.
  if (c.dvals == nullptr) return c.count;
  c.dvals[0] = c.radius * 1.4142135623730951;
  // For a radius of 1 the pair is 1.41421 and 0.90032. On the equator at a longitude difference of
  // pi, x is then 2.82843, twice the polar height, which gives the ellipse its 2:1 axes.
  c.dvals[1] = c.dvals[0] / Common::half_pi;
  return c.count;
}

int pe_prj_mollweide_auxs_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                              double* dvals) {
  return aux::forward(mollweide_auxs_member_, pe_prj_mollweide_auxs_constants, sphere, parm, n, coord, ivals, dvals);
}

int pe_prj_mollweide_auxs_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                              double* dvals) {
  return aux::inverse(mollweide_auxs_member_, pe_prj_mollweide_auxs_constants, sphere, parm, n, coord, ivals, dvals);
}

// Parameter checks, in report order.
const Methods::Parameter_check mollweide_auxs_checks_[] = {
    {Parm::False_Easting, PE_ERR_WARNING},
    {Parm::False_Northing, PE_ERR_WARNING},
    {Parm::Central_Meridian, PE_ERR_ERROR},
    {Parm::Auxiliary_Sphere_Type, PE_ERR_ERROR},
};

// The array overload takes the count from the table, so a row added there is checked without a
// change here.
int pe_prj_mollweide_auxs_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return Methods::check_parameters(entries, mollweide_auxs_checks_, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_mollweide_auxs_vector = {43109,
                                                      "KALDO",
                                                      "10.2.1",
                                                      "Mollweide_Auxiliary_Sphere",
                                                      pe_prj_mollweide_auxs_fwd,
                                                      pe_prj_mollweide_auxs_inv,
                                                      pe_prj_mollweide_auxs_constants,
                                                      pe_prj_mollweide_auxs_valid,
                                                      nullptr,
                                                      nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
