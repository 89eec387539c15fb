#pragma once
// Internal pieces shared by the geodesy sources: the series limit and the
// tolerance tests, the coefficient tables of the latitude series
// (x -> x + sum c_k sin 2kx, k = 1..7) with their evaluation, the closed
// forms of the latitude conversions over their per-spheroid quantities, and
// the descending Landen transformation. Constant data and pure functions;
// any thread.

#include <cmath>

#include "common/numeric_constants.h"

namespace Kaldo_pelltide {
namespace Projection {

// Below this e2 the latitude conversions take their series, above it closed
// forms; the engine tolerance is Common::negligible.
constexpr double pe_series_limit_ = 0.006884661117170036;  // e2 of f ~ 1/290

// x == y or within the engine tolerance (the inline form of pe_eq). An
// infinity equals only itself: the relative tolerance would make it equal
// every finite number.
inline bool pe_eq_(double x, double y) {
  const double d = std::fabs(x - y);
  return x == y || (d <= (1 + (std::fabs(x) + std::fabs(y)) / 2) * Common::negligible && d <= 1.7976931348623157e308);
}
// phi is at the pole of its sign (+-pi/2 exactly or within the tolerance).
inline bool pe_pole_(double phi) {
  return phi == Common::half_pi || phi == -Common::half_pi || pe_eq_(std::fabs(phi), Common::half_pi);
}
// -1 for x < 0, else +1 (zero counts as positive).
inline double pe_sgn_(double x) { return x < 0 ? -1.0 : 1.0; }

// One series table: row k-1 holds c_k as coefficients of the powers 1..7 of
// its variable (e2 or the third flattening n).
using Latitude_series_table = double[7][7];

extern const Latitude_series_table pe_series_phi_to_chi_;  // powers of e2
extern const Latitude_series_table pe_series_chi_to_phi_;
extern const Latitude_series_table pe_series_phi_to_beta_;
extern const Latitude_series_table pe_series_beta_to_phi_;
extern const Latitude_series_table pe_series_phi_to_mu_;  // powers of n
extern const Latitude_series_table pe_series_mu_to_phi_;
extern const Latitude_series_table pe_series_meridian_arc_;

// Fills p[0..6], the Chebyshev form of the series for the variable v:
// sum c_k sin 2kx = sin 2x * (p0 + p1 t + ... + p6 t^6), t = cos 2x.
void pe_series_chebyshev_(const Latitude_series_table& table, double v, double p[7]);

// sin 2x * P(cos 2x) for the coefficients p of pe_series_chebyshev_.
double pe_series_sum_(const double p[7], double x);

// Third flattening n from e2.
double pe_third_flattening_(double e2);

// The guard every conformal, authalic and rectifying conversion starts with:
// a sphere, latitude 0 and the poles (within the tolerance) stay unchanged.
bool pe_latitude_unchanged_(double e2, double lat);
// q / (1 - e2) at the pole: 1/(1 - e2) - ln((1 - e)/(1 + e))/(2e).
double pe_authalic_pole_(double e2, double e);
// The conversions at or above the series limit, from the quantities that
// depend on the spheroid alone (e, e/2, 2e, the authalic pole value,
// (1 - e2)/2, e2/2, E(e2), 1 - e2), so that they are computed once.
double pe_phi_to_chi_closed_(double e, double half_e, double phi);
double pe_chi_to_phi_closed_(double e, double half_e, double chi);
double pe_phi_to_beta_closed_(double e, double two_e, double q_pole, double phi);
double pe_beta_to_phi_closed_(double e2, double e, double two_e, double q_pole, double half_one_minus_e2, double beta);
double pe_phi_to_mu_closed_(double e2, double half_e2, double quarter_arc, double phi);
double pe_mu_to_phi_closed_(double e2, double half_e2, double quarter_arc, double one_minus_e2, double mu);

// Descending Landen transformation (A&S 16.4) of u from the mean's start
// a0 = 1, b0, c0 (b0 = sqrt(1 - m), c0 = sqrt(m)): the amplitudes phi_0 and
// phi_1, so that sn = sin phi_0, cn = cos phi_0, dn = cos phi_0 / cos(phi_1 - phi_0).
void pe_landen_(double u, double b0, double c0, double* phi0, double* phi1);

// E(asin s | m) for |s| <= 1 by Carlson's integrals.
double pe_ellint2_sine_(double s, double m);

}  // namespace Projection
}  // namespace Kaldo_pelltide
