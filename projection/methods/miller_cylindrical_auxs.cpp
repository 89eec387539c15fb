#include "projection/core/parameter_codes.h"
#include "projection/methods/auxiliary_sphere.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/vectors.h"

// Miller_Cylindrical on an auxiliary sphere (Miller_Cylindrical_Auxiliary_Sphere, 43103):
// Miller_Cylindrical's routines, reached through its vector, on the sphere that
// Auxiliary_Sphere_Type picks. Constants: none but, under type 3, the authalic latitude
// constants at 0..17.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace aux = Methods::Auxiliary_sphere;

const aux::Member miller_cylindrical_auxs_member_ = {&pe_prj_miller_cylindrical_vector, -1, 0};

int pe_prj_miller_cylindrical_auxs_constants(pe_constants_t* constants, const double sphere[2], const double parm[16]) {
  const aux::Constants c = aux::attach(miller_cylindrical_auxs_member_, constants, sphere, parm);
  return c.count;
}

int pe_prj_miller_cylindrical_auxs_fwd(const double sphere[2], const double parm[16], int n, double* coord,
                                       int32_t* ivals, double* dvals) {
  return aux::forward(miller_cylindrical_auxs_member_, pe_prj_miller_cylindrical_auxs_constants, sphere, parm, n, coord,
                      ivals, dvals);
}

int pe_prj_miller_cylindrical_auxs_inv(const double sphere[2], const double parm[16], int n, double* coord,
                                       int32_t* ivals, double* dvals) {
  return aux::inverse(miller_cylindrical_auxs_member_, pe_prj_miller_cylindrical_auxs_constants, sphere, parm, n, coord,
                      ivals, dvals);
}

// Parameter checks, in report order.
const Methods::Parameter_check miller_cylindrical_auxs_checks_[] = {
    {Parm::False_Easting, PE_ERR_WARNING},
    {Parm::False_Northing, PE_ERR_WARNING},
    {Parm::Central_Meridian, PE_ERR_ERROR},
    {Parm::Auxiliary_Sphere_Type, PE_ERR_ERROR},
};

int pe_prj_miller_cylindrical_auxs_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return Methods::check_parameters(entries, miller_cylindrical_auxs_checks_, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_miller_cylindrical_auxs_vector = {43103,
                                                               "KALDO",
                                                               "10.2.1",
                                                               "Miller_Cylindrical_Auxiliary_Sphere",
                                                               pe_prj_miller_cylindrical_auxs_fwd,
                                                               pe_prj_miller_cylindrical_auxs_inv,
                                                               pe_prj_miller_cylindrical_auxs_constants,
                                                               pe_prj_miller_cylindrical_auxs_valid,
                                                               nullptr,
                                                               nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
