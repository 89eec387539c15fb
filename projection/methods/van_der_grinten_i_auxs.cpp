#include "projection/core/parameter_codes.h"
#include "projection/methods/auxiliary_sphere.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/vectors.h"

// Van_der_Grinten_I on an auxiliary sphere (Van_der_Grinten_I_Auxiliary_Sphere, 43129):
// Van_der_Grinten_I's routines, reached through its vector, on the sphere that
// Auxiliary_Sphere_Type picks. Constants: none but, under type 3, the authalic latitude
// constants at 0..17.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace aux = Methods::Auxiliary_sphere;

// Keeps the base vector's address rather than a copy, so it does not depend on which of the two
// objects is initialised first.
const aux::Member van_der_grinten_i_auxs_member_ = {&pe_prj_van_der_grinten_i_vector, -1, 0};

// Returns the count from attach unchanged. The base vector has no constants routine and its
// forward and inverse ignore ivals and dvals, so nothing stored here enters the Van der Grinten
// formulas.
int pe_prj_van_der_grinten_i_auxs_constants(pe_constants_t* constants, const double sphere[2], const double parm[16]) {
  const aux::Constants c = aux::attach(van_der_grinten_i_auxs_member_, constants, sphere, parm);
  return c.count;
}

// The constants routine goes along as a callback, paired with the same member record that it uses
// itself.
int pe_prj_van_der_grinten_i_auxs_fwd(const double sphere[2], const double parm[16], int n, double* coord,
                                      int32_t* ivals, double* dvals) {
  return aux::forward(van_der_grinten_i_auxs_member_, pe_prj_van_der_grinten_i_auxs_constants, sphere, parm, n, coord, ivals, dvals);
}

// The base inverse takes x = pi a, y = 0 to a longitude difference of (1 - 1 + sqrt(4)) pi / 2 =
// pi, the rim of the circle, before adding Central_Meridian.
int pe_prj_van_der_grinten_i_auxs_inv(const double sphere[2], const double parm[16], int n, double* coord,
                                      int32_t* ivals, double* dvals) {
  return aux::inverse(van_der_grinten_i_auxs_member_, pe_prj_van_der_grinten_i_auxs_constants, sphere, parm, n, coord, ivals, dvals);
}

// Parameter checks, in report order.
const Methods::Parameter_check van_der_grinten_i_auxs_checks_[] = {
    {Parm::False_Easting, PE_ERR_WARNING},
    {Parm::False_Northing, PE_ERR_WARNING},
    {Parm::Central_Meridian, PE_ERR_ERROR},
    {Parm::Auxiliary_Sphere_Type, PE_ERR_ERROR},
};

// Uses the table above instead of the base vector's check, so that Auxiliary_Sphere_Type is
// covered too.
int pe_prj_van_der_grinten_i_auxs_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return Methods::check_parameters(entries, van_der_grinten_i_auxs_checks_, name, err);
}

}  // namespace

extern "C" {

// The extern declaration in vectors.h gives this const object external linkage; without that
// include it would be local to this source. Initialisers are positional, so their order must
// follow pe_prj_vector_t.
const pe_prj_vector_t pe_prj_van_der_grinten_i_auxs_vector = {43129,
                                                              "KALDO",
                                                              "10.2.1",
                                                              "Van_der_Grinten_I_Auxiliary_Sphere",
                                                              pe_prj_van_der_grinten_i_auxs_fwd,
                                                              pe_prj_van_der_grinten_i_auxs_inv,
                                                              pe_prj_van_der_grinten_i_auxs_constants,
                                                              pe_prj_van_der_grinten_i_auxs_valid,
                                                              nullptr,
                                                              nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
