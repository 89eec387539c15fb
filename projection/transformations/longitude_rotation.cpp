#include "projection/geodesy/latitudes.h"
#include "projection/transformations/mth_vectors.h"

// Longitude_Rotation (9601): moves longitudes from one prime meridian to
// another on one datum. The caller puts the rotation, in radians, in slot 5
// (the first system's prime meridian less the second's, or the reverse for
// the inverse direction); latitudes are untouched.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

int pe_mth_longitude_rotation_fwd(pe_geogtran_t*, const double*, const double*, const double* parm, int n,
                                  double* coord, double*) {
  if (n <= 0) return 0;
  const double rotation = parm[5];
  for (int i = 0; i < n; ++i) coord[2 * i] = pe_delta(coord[2 * i] + rotation);
  return n;
}

// The caller has already turned the rotation round for this direction.
int pe_mth_longitude_rotation_inv(pe_geogtran_t* gt, const double* s1, const double* s2, const double* parm, int n,
                                  double* coord, double* heights) {
  return pe_mth_longitude_rotation_fwd(gt, s1, s2, parm, n, coord, heights);
}

int pe_mth_longitude_rotation_parms(pe_parameter_t**) { return 0; }
int pe_mth_longitude_rotation_valid(pe_parameter_t* const*, const char*, pe_err_t*) { return 1; }
int pe_mth_longitude_rotation_usable(pe_parameter_t* const*) { return 1; }

}  // namespace

extern "C" {

const pe_mth_vector_t pe_mth_longitude_rotation_vector = {9601,
                                                          "EPSG",
                                                          "8.2.6",
                                                          "Longitude_Rotation",
                                                          pe_mth_longitude_rotation_fwd,
                                                          pe_mth_longitude_rotation_inv,
                                                          nullptr,
                                                          nullptr,
                                                          pe_mth_longitude_rotation_parms,
                                                          pe_mth_longitude_rotation_valid,
                                                          pe_mth_longitude_rotation_usable};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
