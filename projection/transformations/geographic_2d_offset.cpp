/*
 * Adds one constant to the longitudes and another to the latitudes, in place. Forward and inverse
 * run the same loop and differ only in the sign they pass to it. The spheroids and heights are
 * ignored, so heights keep their values.
 */
#include "common/numeric_constants.h"
#include "projection/geodesy/latitudes.h"
#include "projection/transformations/mth_vectors.h"

// Geographic_2D_Offset (9619): constant offsets of longitude (slot 10) and
// latitude (slot 11), in radians, added forward and taken off inverse.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

// sign is 1.0 for forward and -1.0 for inverse, and it turns both offsets at once.
int offset_(const double* parm, double sign, int n, double* coord) {
  if (n <= 0) return 0;
  const double dlon = sign * parm[10];
  const double dlat = sign * parm[11];
  for (int i = 0; i < 2 * n; i += 2) {
    // The sum can run past the 180 degree meridian, and pe_delta brings it back into [-pi, pi]:
    // 3.1 + 0.1 = 3.2 becomes 3.2 - 2 pi, about -3.083.
    coord[i] = pe_delta(coord[i] + dlon);
    const double lat = coord[i + 1] + dlat;
    // A latitude pushed past a pole stops at the pole. Such a point does not survive a round trip:
    // 1.57 + 0.01 is held at about 1.5708, and the inverse then gives 1.5608.
    coord[i + 1] = lat > Common::half_pi ? Common::half_pi : lat < -Common::half_pi ? -Common::half_pi : lat;
  }
  return n;
}

int pe_mth_geographic_2d_offset_fwd(pe_geogtran_t*, const double*, const double*, const double* parm, int n,
                                    double* coord, double*) {
  return offset_(parm, 1.0, n, coord);
}

int pe_mth_geographic_2d_offset_inv(pe_geogtran_t*, const double*, const double*, const double* parm, int n,
                                    double* coord, double*) {
  return offset_(parm, -1.0, n, coord);
}

// The shared offset routines cover slots 10 and 11, the two that offset_ reads.
int pe_mth_geographic_2d_offset_parms(pe_parameter_t** parameters) { return pe_mth_offset_parms(parameters); }
int pe_mth_geographic_2d_offset_valid(pe_parameter_t* const* parameters, const char* name, pe_err_t* err) {
  return pe_mth_offset_valid(parameters, name, err);
}
int pe_mth_geographic_2d_offset_usable(pe_parameter_t* const* parameters) { return pe_mth_equation_usable(parameters); }

}  // namespace

extern "C" {

const pe_mth_vector_t pe_mth_geographic_2d_offset_vector = {9619,
                                                            "EPSG",
                                                            "8.2.6",
                                                            "Geographic_2D_Offset",
                                                            pe_mth_geographic_2d_offset_fwd,
                                                            pe_mth_geographic_2d_offset_inv,
                                                            nullptr,
                                                            nullptr,
                                                            pe_mth_geographic_2d_offset_parms,
                                                            pe_mth_geographic_2d_offset_valid,
                                                            pe_mth_geographic_2d_offset_usable};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
