#include "projection/transformations/mth_vectors.h"

// Null (109600): a transformation between two systems on one datum. The
// routines change nothing; the caller's unit conversion is the whole
// transformation. They take no parameters.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

int pe_mth_null_fwd(pe_geogtran_t*, const double*, const double*, const double*, int n, double*, double*) {
  return n > 0 ? n : 0;
}

int pe_mth_null_inv(pe_geogtran_t* gt, const double* s1, const double* s2, const double* parm, int n, double* coord,
                    double* heights) {
  return pe_mth_null_fwd(gt, s1, s2, parm, n, coord, heights);
}

int pe_mth_null_parms(pe_parameter_t**) { return 0; }
int pe_mth_null_valid(pe_parameter_t* const*, const char*, pe_err_t*) { return 1; }
int pe_mth_null_usable(pe_parameter_t* const*) { return 1; }

}  // namespace

extern "C" {

const pe_mth_vector_t pe_mth_null_vector = {109600,
                                            "KALDO",
                                            "10.2.1",
                                            "Null",
                                            pe_mth_null_fwd,
                                            pe_mth_null_inv,
                                            nullptr,
                                            nullptr,
                                            pe_mth_null_parms,
                                            pe_mth_null_valid,
                                            pe_mth_null_usable};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
