#include "projection/geodesy/latitude_constants.h"
#include "projection/methods/auxiliary_sphere.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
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

namespace m = Methods;
namespace aux = Methods::Auxiliary_sphere;

constexpr int kLatitude_slot_ = 3;  // Standard_Parallel_1

int pe_prj_mercator_auxs_constants(pe_constants_t* constants, const double sphere[2], const double parm[16]) {
  const aux::Sphere s = aux::sphere_of(sphere, parm);
  const int k = s.authalic ? 2 + PE_AUTHALIC_CONSTANTS : 2;
  double* dvals = m::attach_constants(constants, k);
  if (dvals == nullptr) return -1;
  double phi1 = parm[kLatitude_slot_];
  if (s.authalic) {
    pe_beta_authalic_constants(sphere[1], dvals + 2, 0);
    phi1 = pe_phi_to_beta_wconst(sphere[1], phi1, dvals + 2);
  }
  dvals[0] = std::cos(phi1);
  dvals[1] = s.radius * dvals[0];
  return k;
}

int pe_prj_mercator_auxs_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                             double* dvals) {
  return aux::forward(pe_prj_mercator_vector, pe_prj_mercator_auxs_constants, kLatitude_slot_, sphere, parm, n, coord,
                      ivals, dvals);
}

int pe_prj_mercator_auxs_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                             double* dvals) {
  return aux::inverse(pe_prj_mercator_vector, pe_prj_mercator_auxs_constants, kLatitude_slot_, sphere, parm, n, coord,
                      ivals, dvals);
}

// Parameter checks, in report order.
const Methods::Parameter_check checks_[] = {
    {0, 100001, PE_ERR_WARNING}, {1, 100002, PE_ERR_WARNING}, {12, 100035, PE_ERR_WARNING},
    {2, 100010, PE_ERR_ERROR},   {3, 100025, PE_ERR_ERROR},
};

int pe_prj_mercator_auxs_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return Methods::check_parameters(entries, checks_, name, err);
}

// Two systems are the same projection when the false origin, the central
// meridian, the standard parallel and the sphere type are equal; the
// other slots do not matter.
constexpr int compared_slots_[] = {0, 1, 2, 3, 12};

int pe_prj_mercator_auxs_comp(const double a[16], const double b[16]) {
  return Methods::same_values(a, b, compared_slots_);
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
