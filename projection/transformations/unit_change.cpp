/*
 * Gives the unit-change method its own vector while all its work goes to the Null method. Five
 * small wrappers look up the matching function pointer in pe_mth_null_vector when they run and
 * pass their arguments on unchanged. No state is kept here, so results and error codes are those
 * of the Null routines.
 */
#include "projection/transformations/mth_vectors.h"

// Unit_Change (109601): Null's routines, reached through its vector. The
// caller converts the units and moves the longitudes between the two prime
// meridians; nothing is left for the method.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

// The pointer is called without a null test, so the Null vector must keep this slot filled.
int pe_mth_unit_change_fwd(pe_geogtran_t* gt, const double* s1, const double* s2, const double* parm, int n,
                           double* coord, double* heights) {
  return pe_mth_null_vector.forward(gt, s1, s2, parm, n, coord, heights);
}

int pe_mth_unit_change_inv(pe_geogtran_t* gt, const double* s1, const double* s2, const double* parm, int n,
                           double* coord, double* heights) {
  return pe_mth_null_vector.inverse(gt, s1, s2, parm, n, coord, heights);
}

int pe_mth_unit_change_parms(pe_parameter_t** parameters) { return pe_mth_null_vector.dfltsfunc(parameters); }
int pe_mth_unit_change_valid(pe_parameter_t* const* parameters, const char* name, pe_err_t* err) {
  return pe_mth_null_vector.validfunc(parameters, name, err);
}
int pe_mth_unit_change_usable(pe_parameter_t* const* parameters) { return pe_mth_null_vector.usablefunc(parameters); }

}  // namespace

extern "C" {

// The entries are matched to members by position. The two nullptr entries must stay in place, or
// the parameter routines would move into the wrong slots.
const pe_mth_vector_t pe_mth_unit_change_vector = {109601,
                                                   "KALDO",
                                                   "10.2.1",
                                                   "Unit_Change",
                                                   pe_mth_unit_change_fwd,
                                                   pe_mth_unit_change_inv,
                                                   nullptr,
                                                   nullptr,
                                                   pe_mth_unit_change_parms,
                                                   pe_mth_unit_change_valid,
                                                   pe_mth_unit_change_usable};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
