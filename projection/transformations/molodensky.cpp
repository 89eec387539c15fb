/*
 * Shifts latitude, longitude and height by closed formulas, without going through Cartesian
 * coordinates. One routine serves both methods in both directions: a flag picks the full or the
 * abridged formula, and the inverse calls swap the spheroids and negate the translations. The
 * changes to a point are all worked out from its old position before it is overwritten.
 */
#include <cmath>

#include "common/numeric_constants.h"
#include "projection/geodesy/latitudes.h"
#include "projection/transformations/mth_vectors.h"

// Molodensky (9604) and Molodensky_Abridged (9605): the geocentric
// translation of slots 0-2 (metres) and the change of spheroid, applied
// directly to latitude, longitude and height by closed formulas. The
// inverse is the forward formula run back with the spheroids exchanged
// and the translations negated, so a round trip is exact only to the
// accuracy of the formulas.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

// s1 and s2 each hold the semi-major axis and the squared eccentricity, and the points are taken
// to lie on s1. The terms that depend only on the two spheroids are computed once, ahead of the
// loop.
int molodensky_(const double* s1, const double* s2, double dx, double dy, double dz, bool abridged, int n,
                double* coord, double* heights) {
  if (n <= 0) return 0;
  const double a = s1[0];
  const double e2 = s1[1];
  // The square root is the ratio b / a of the semi-axes, so this is the flattening: an e2 of
  // 0.0067 gives about 0.00336.
  const double f = 1.0 - std::sqrt(1.0 - e2);
  // Differences are target less source, so exchanging s1 and s2 turns the signs of da and df.
  const double da = s2[0] - a;
  const double df = (1.0 - std::sqrt(1.0 - s2[1])) - f;
  // To first order this is the change of a * f, the difference between the semi-axes. With a =
  // 6378000, f = 0.0034, da = 100 and df = 0.00001 it is 63.78 + 0.34 = 64.12 metres.
  const double g = a * df + f * da;
  for (int i = 0; i < n; ++i) {
    double* p = coord + 2 * i;
    const double lon = p[0];
    const double lat = p[1];
    const double h = heights != nullptr ? heights[i] : 0.0;
    const double sin_lat = std::sin(lat), cos_lat = std::cos(lat);
    const double sin_lon = std::sin(lon), cos_lon = std::cos(lon);
    const double w = std::sqrt(1.0 - e2 * sin_lat * sin_lat);
    const double m = pe_m(a, e2, lat);
    const double nu = pe_n(a, e2, lat);
    // These three lines resolve the translation along the local north, up and east directions at
    // the point. At latitude 0 and longitude 0 they reduce to shift = dz, up = dx and east = dy.
    const double shift = -dx * sin_lat * cos_lon - dy * sin_lat * sin_lon + dz * cos_lat;
    const double up = dx * cos_lat * cos_lon + dy * cos_lat * sin_lon + dz * sin_lat;
    const double east = dy * cos_lon - dx * sin_lon;
    double dlat, dlon, dh;
    if (abridged) {
      // The abridged form leaves h out of the divisors, so a point's height has no effect on its
      // new latitude or longitude. Metres divided by a radius of curvature in metres give radians.
      dlat = (shift + 2.0 * g * sin_lat * cos_lat) / m;
      dlon = east / (nu * cos_lat);
      // On the equator the g term vanishes and dh is up - da: a spheroid with an axis 100 m longer
      // lowers the height by 100 m.
      dh = up + g * sin_lat * sin_lat - da;
    } else {
      // 1 - f is b / a, so the two radii in the df term are m scaled by a / b and nu scaled by b /
      // a. The products of sine and cosine make the spheroid terms vanish at the equator and the
      // poles.
      dlat = (shift + da * e2 * sin_lat * cos_lat / w + df * (m / (1.0 - f) + nu * (1.0 - f)) * sin_lat * cos_lat) /
             (m + h);
      // The divisor is the radius of the parallel at height h, which shrinks towards the poles, so
      // the same metres east give a larger change of longitude there.
      dlon = east / ((nu + h) * cos_lat);
      dh = up - da * w + df * (1.0 - f) * (a / w) * sin_lat * sin_lat;
    }
    // At a pole the longitude is undefined and stays as it is.
    if (pe_eq(cos_lat, 0.0)) dlon = 0.0;
    // Close to a pole the change can carry the latitude beyond it, so the sum is clamped before it
    // is stored.
    const double lat2 = lat + dlat;
    p[0] = pe_delta(lon + dlon);
    p[1] = lat2 > Common::half_pi ? Common::half_pi : lat2 < -Common::half_pi ? -Common::half_pi : lat2;
    if (heights != nullptr) heights[i] = h + dh;
  }
  return n;
}

int pe_mth_molodensky_fwd(pe_geogtran_t*, const double* s1, const double* s2, const double* parm, int n, double* coord,
                          double* heights) {
  return molodensky_(s1, s2, parm[0], parm[1], parm[2], false, n, coord, heights);
}
// Exchanging the spheroids turns da and df round but leaves the translations as they were, so
// these are negated separately. The formula is then evaluated at the shifted point, which is why a
// small residue remains.
int pe_mth_molodensky_inv(pe_geogtran_t*, const double* s1, const double* s2, const double* parm, int n, double* coord,
                          double* heights) {
  return molodensky_(s2, s1, -parm[0], -parm[1], -parm[2], false, n, coord, heights);
}
// Both methods take the translation set, slots 0-2, the same three values passed to molodensky_.
int pe_mth_molodensky_parms(pe_parameter_t** parameters) { return pe_mth_translation_parms(parameters); }
int pe_mth_molodensky_valid(pe_parameter_t* const* parameters, const char* name, pe_err_t* err) {
  return pe_mth_translation_valid(parameters, name, err);
}
int pe_mth_molodensky_usable(pe_parameter_t* const* parameters) { return pe_mth_equation_usable(parameters); }

int pe_mth_molodensky_abridged_fwd(pe_geogtran_t*, const double* s1, const double* s2, const double* parm, int n,
                                   double* coord, double* heights) {
  return molodensky_(s1, s2, parm[0], parm[1], parm[2], true, n, coord, heights);
}
int pe_mth_molodensky_abridged_inv(pe_geogtran_t*, const double* s1, const double* s2, const double* parm, int n,
                                   double* coord, double* heights) {
  return molodensky_(s2, s1, -parm[0], -parm[1], -parm[2], true, n, coord, heights);
}
int pe_mth_molodensky_abridged_parms(pe_parameter_t** parameters) { return pe_mth_translation_parms(parameters); }
int pe_mth_molodensky_abridged_valid(pe_parameter_t* const* parameters, const char* name, pe_err_t* err) {
  return pe_mth_translation_valid(parameters, name, err);
}
int pe_mth_molodensky_abridged_usable(pe_parameter_t* const* parameters) { return pe_mth_equation_usable(parameters); }

}  // namespace

extern "C" {

const pe_mth_vector_t pe_mth_molodensky_vector = {9604,
                                                  "EPSG",
                                                  "8.2.6",
                                                  "Molodensky",
                                                  pe_mth_molodensky_fwd,
                                                  pe_mth_molodensky_inv,
                                                  nullptr,
                                                  nullptr,
                                                  pe_mth_molodensky_parms,
                                                  pe_mth_molodensky_valid,
                                                  pe_mth_molodensky_usable};

const pe_mth_vector_t pe_mth_molodensky_abridged_vector = {9605,
                                                           "EPSG",
                                                           "8.2.6",
                                                           "Molodensky_Abridged",
                                                           pe_mth_molodensky_abridged_fwd,
                                                           pe_mth_molodensky_abridged_inv,
                                                           nullptr,
                                                           nullptr,
                                                           pe_mth_molodensky_abridged_parms,
                                                           pe_mth_molodensky_abridged_valid,
                                                           pe_mth_molodensky_abridged_usable};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
