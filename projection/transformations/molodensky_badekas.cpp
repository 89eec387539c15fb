#include "projection/transformations/geocentric_support.h"
#include "projection/transformations/mth_vectors.h"

// Molodensky_Badekas (9636): the seven-parameter similarity turned about a
// point of its own (slots 7-9, metres) instead of the Earth's centre, which
// keeps the parameters of a local network small and uncorrelated.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace gs = Geocentric_support;

// M = (1 + ds) R and C = T + P - M P, so that X' = M X + C.
gs::Matrix matrix_(const double* parm, double c[3]) {
  const gs::Matrix a = gs::similarity(parm[3], parm[4], parm[5], parm[6]);
  const double* p = parm + 7;
  for (int r = 0; r < 3; ++r) c[r] = parm[r] + p[r] - (a.m[r][0] * p[0] + a.m[r][1] * p[1] + a.m[r][2] * p[2]);
  return a;
}

int pe_mth_molodensky_badekas_fwd(pe_geogtran_t*, const double* s1, const double* s2, const double* parm, int n,
                                  double* coord, double* heights) {
  if (n <= 0) return 0;
  const double none[3] = {0, 0, 0};
  double c[3];
  const gs::Matrix a = matrix_(parm, c);
  return gs::transform(s1, s2, a, none, c, n, coord, heights);
}

int pe_mth_molodensky_badekas_inv(pe_geogtran_t*, const double* s1, const double* s2, const double* parm, int n,
                                  double* coord, double* heights) {
  if (n <= 0) return 0;
  const double none[3] = {0, 0, 0};
  double c[3];
  const gs::Matrix a = matrix_(parm, c);
  return gs::transform(s2, s1, gs::inverse(a), c, none, n, coord, heights);
}

int pe_mth_molodensky_badekas_parms(pe_parameter_t** parameters) { return pe_mth_rotation_origin_parms(parameters); }
int pe_mth_molodensky_badekas_valid(pe_parameter_t* const* parameters, const char* name, pe_err_t* err) {
  return pe_mth_rotation_origin_valid(parameters, name, err);
}
int pe_mth_molodensky_badekas_usable(pe_parameter_t* const* parameters) { return pe_mth_equation_usable(parameters); }

}  // namespace

extern "C" {

const pe_mth_vector_t pe_mth_molodensky_badekas_vector = {9636,
                                                          "EPSG",
                                                          "8.2.6",
                                                          "Molodensky_Badekas",
                                                          pe_mth_molodensky_badekas_fwd,
                                                          pe_mth_molodensky_badekas_inv,
                                                          nullptr,
                                                          nullptr,
                                                          pe_mth_molodensky_badekas_parms,
                                                          pe_mth_molodensky_badekas_valid,
                                                          pe_mth_molodensky_badekas_usable};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
