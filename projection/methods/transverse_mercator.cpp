#include "projection/methods/vectors.h"

// Transverse_Mercator (43006): every routine is Gauss_Kruger's, reached
// through its vector, so the two codes project and validate alike (the
// power series within 6 degrees of the meridian, Krueger's series beyond,
// NaN beyond its reach: see gauss_kruger.cpp).

namespace Kaldo_pelltide {
namespace Projection {

namespace {

int pe_prj_transverse_mercator_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                                   double* dvals) {
  return pe_prj_gauss_kruger_vector.forward(sphere, parm, n, coord, ivals, dvals);
}

int pe_prj_transverse_mercator_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                                   double* dvals) {
  return pe_prj_gauss_kruger_vector.inverse(sphere, parm, n, coord, ivals, dvals);
}

int pe_prj_transverse_mercator_constants(pe_constants_t* constants, const double sphere[2], const double parm[16]) {
  return pe_prj_gauss_kruger_vector.constants(constants, sphere, parm);
}

int pe_prj_transverse_mercator_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return pe_prj_gauss_kruger_vector.valid(entries, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_transverse_mercator_vector = {43006,
                                                           "KALDO",
                                                           "10.2.1",
                                                           "Transverse_Mercator",
                                                           pe_prj_transverse_mercator_fwd,
                                                           pe_prj_transverse_mercator_inv,
                                                           pe_prj_transverse_mercator_constants,
                                                           pe_prj_transverse_mercator_valid,
                                                           nullptr,
                                                           nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
