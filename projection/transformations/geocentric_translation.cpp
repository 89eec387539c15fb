/*
 * Moves points from one spheroid to another by adding three offsets to their Earth-centred
 * coordinates. Both directions run gs::transform with the identity matrix; they differ in the
 * order of the spheroids and in whether the offsets go in as the shift after the matrix or before
 * it.
 */
#include "projection/transformations/geocentric_support.h"
#include "projection/transformations/mth_vectors.h"

// Geocentric_Translation (9603): the three-parameter shift of the Earth's
// centre between two datums (slots 0-2, metres).

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace gs = Geocentric_support;

// parm is the shift after the matrix, and transform reads just its first three values. With
// parm[0] = 100, an X of 6378137 becomes 6378237 before the conversion to the spheroid s2.
int pe_mth_geocentric_translation_fwd(pe_geogtran_t*, const double* s1, const double* s2, const double* parm, int n,
                                      double* coord, double* heights) {
  // No test of n is needed here, as transform itself gives 0 for n <= 0.
  const double none[3] = {0, 0, 0};
  return gs::transform(s1, s2, gs::identity(), none, parm, n, coord, heights);
}

// The points now arrive on the spheroid s2, so it becomes the source. As the shift before the
// matrix, parm is subtracted, which takes the 6378237 of the forward example back to 6378137.
int pe_mth_geocentric_translation_inv(pe_geogtran_t*, const double* s1, const double* s2, const double* parm, int n,
                                      double* coord, double* heights) {
  const double none[3] = {0, 0, 0};
  return gs::transform(s2, s1, gs::identity(), parm, none, n, coord, heights);
}

int pe_mth_geocentric_translation_parms(pe_parameter_t** parameters) { return pe_mth_translation_parms(parameters); }
int pe_mth_geocentric_translation_valid(pe_parameter_t* const* parameters, const char* name, pe_err_t* err) {
  return pe_mth_translation_valid(parameters, name, err);
}
int pe_mth_geocentric_translation_usable(pe_parameter_t* const* parameters) {
  return pe_mth_equation_usable(parameters);
}

}  // namespace

extern "C" {

const pe_mth_vector_t pe_mth_geocentric_translation_vector = {9603,
                                                              "EPSG",
                                                              "8.2.6",
                                                              "Geocentric_Translation",
                                                              pe_mth_geocentric_translation_fwd,
                                                              pe_mth_geocentric_translation_inv,
                                                              nullptr,
                                                              nullptr,
                                                              pe_mth_geocentric_translation_parms,
                                                              pe_mth_geocentric_translation_valid,
                                                              pe_mth_geocentric_translation_usable};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
