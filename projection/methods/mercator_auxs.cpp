#include <cmath>

#include "projection/core/parameter_codes.h"
#include "projection/methods/auxiliary_sphere.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/vectors.h"

// Mercator on an auxiliary sphere (Mercator_Auxiliary_Sphere, 43104), the
// projection of the web-map systems: Mercator's routines, reached through
// its vector, on the sphere that Auxiliary_Sphere_Type picks. The constants
// are the base's for that sphere, then under type 3 the authalic latitude
// constants:
//   0 cos(phi1) (cos(beta1) under type 3), 1 R times that, 2..19 (type 3
//   on a spheroid only) the authalic constants.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace aux = Methods::Auxiliary_sphere;

const aux::Member mercator_auxs_member_ = {&pe_prj_mercator_vector, Parm::Standard_Parallel_1.slot, 2};

int pe_prj_mercator_auxs_constants(pe_constants_t* constants, const double sphere[2], const double parm[16]) {
  const aux::Constants c = aux::attach(mercator_auxs_member_, constants, sphere, parm);
  if (c.dvals == nullptr) return c.count;
  c.dvals[0] = std::cos(c.latitude);
  c.dvals[1] = c.radius * c.dvals[0];
  return c.count;
}

int pe_prj_mercator_auxs_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                             double* dvals) {
  return aux::forward(mercator_auxs_member_, pe_prj_mercator_auxs_constants, sphere, parm, n, coord, ivals, dvals);
}

int pe_prj_mercator_auxs_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                             double* dvals) {
  return aux::inverse(mercator_auxs_member_, pe_prj_mercator_auxs_constants, sphere, parm, n, coord, ivals, dvals);
}

// Parameter checks, in report order.
const Methods::Parameter_check mercator_auxs_checks_[] = {
    {Parm::False_Easting, PE_ERR_WARNING},         {Parm::False_Northing, PE_ERR_WARNING},
    {Parm::Auxiliary_Sphere_Type, PE_ERR_WARNING}, {Parm::Central_Meridian, PE_ERR_ERROR},
    {Parm::Standard_Parallel_1, PE_ERR_ERROR},
};

int pe_prj_mercator_auxs_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return Methods::check_parameters(entries, mercator_auxs_checks_, name, err);
}

// Two systems are the same projection when the false origin, the central
// meridian, the standard parallel and the sphere type are equal; the
// other slots do not matter.
constexpr int mercator_auxs_compared_slots_[] = {Parm::False_Easting.slot, Parm::False_Northing.slot,
                                                 Parm::Central_Meridian.slot, Parm::Standard_Parallel_1.slot,
                                                 Parm::Auxiliary_Sphere_Type.slot};

int pe_prj_mercator_auxs_comp(const double a[16], const double b[16]) {
  return Methods::same_values(a, b, mercator_auxs_compared_slots_);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_mercator_auxs_vector = {43104,
                                                     "KALDO",
                                                     "10.2.1",
                                                     "Mercator_Auxiliary_Sphere",
                                                     pe_prj_mercator_auxs_fwd,
                                                     pe_prj_mercator_auxs_inv,
                                                     pe_prj_mercator_auxs_constants,
                                                     pe_prj_mercator_auxs_valid,
                                                     pe_prj_mercator_auxs_comp,
                                                     nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
