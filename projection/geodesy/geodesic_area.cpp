#include "projection/geodesy/geodesic_area.h"

#include <cmath>

#include "common/numeric_constants.h"
#include "projection/geodesy/geodesic_internal.h"
#include "projection/geodesy/geodesic_series.h"
#include "projection/geodesy/latitudes.h"
#include "projection/geodesy/numeric_internal.h"
#include "projection/support/numbers.h"

// The series of I4. With y = e'^2 and x = k^2 sin^2 sigma (k^2 = y cos^2
// alpha0), the integrand of eq. 60 is the divided difference
// (t(y) - t(x)) / (y - x) sin(sigma) / 2 of t(x) = x + sqrt(1 + 1/x)
// asinh(sqrt x) = sum t_j x^j, which is sum_i d_i x^i with d_i = sum over
// j > i of t_j y^(j-1-i). Integrating sin^(2i+1) from pi/2 term by term,
// sin^(2i+1) s = 4^-i sum_m (-1)^m C(2i+1, i-m) sin((2m+1) s), gives
// I4 = sum_m C4_m cos((2m+1) sigma) with
// C4_m = (-1)^m / (2 (2m+1)) sum_(i>=m) C(2i+1, i-m) 4^-i d_i k^(2i).
// The terms kept make the truncation below 2^-56 of e^2 times the edge.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

constexpr double max_ep2_ = 0.12;

double binomial_(int n, int k) {
  double r = 1;
  for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
  return r;
}

}  // namespace

Pe_geodesic_area_::Pe_geodesic_area_(double a, double e2) : a_(a), e2_(e2) {
  if (!(e2 >= 0 && e2 < 1) || !(a > 0) || !std::isfinite(a)) return;
  f_ = 1 - std::sqrt(1 - e2);
  ep2_ = e2 / (1 - e2);
  if (!(ep2_ <= max_ep2_)) return;
  const double e = std::sqrt(e2);
  const double b2 = a * a * (1 - e2);
  c2_ = e2 == 0 ? a * a : a * a / 2 + b2 / 2 * std::atanh(e) / e;
  // Terms for y^order * e2 below 2^-56 (none on a sphere).
  order_ = 1;
  for (double p = ep2_; order_ < terms_ && p * e2 > 0x1p-56; p *= ep2_) ++order_;
  // t_j: the Cauchy product of sqrt(1 + x) and asinh(sqrt x) / sqrt x,
  // plus x itself.
  double s[terms_ + 1], q[terms_ + 1], t[terms_ + 1];
  s[0] = q[0] = 1;
  for (int j = 1; j <= terms_; ++j) {
    s[j] = s[j - 1] * (0.5 - (j - 1)) / j;
    q[j] = -q[j - 1] * (2.0 * j - 1) * (2.0 * j - 1) / (2.0 * j * (2.0 * j + 1));
  }
  for (int j = 0; j <= terms_; ++j) {
    t[j] = j == 1 ? 1 : 0;
    for (int m = 0; m <= j; ++m) t[j] += s[m] * q[j - m];
  }
  for (int i = 0; i < order_; ++i) {
    double d = 0;
    for (int j = order_; j > i; --j) d = d * ep2_ + t[j];
    const double scale = std::ldexp(d, -2 * i);
    for (int m = 0; m <= i; ++m)
      p_[m][i] = (m % 2 == 0 ? 1 : -1) / (2.0 * (2 * m + 1)) * binomial_(2 * i + 1, i - m) * scale;
  }
  usable_ = true;
}

double Pe_geodesic_area_::i4_(double sin_sigma, double cos_sigma, const double c[terms_]) const {
  // Clenshaw's sum of c[m] cos((2m+1) sigma): cos sigma (b0 - b1).
  const double ar = 2 * (cos_sigma - sin_sigma) * (cos_sigma + sin_sigma);
  double b0 = 0, b1 = 0;
  for (int m = order_ - 1; m >= 0; --m) {
    const double b = c[m] + ar * b0 - b1;
    b1 = b0;
    b0 = b;
  }
  return cos_sigma * (b0 - b1);
}

bool Pe_geodesic_area_::at_pole(double lat) { return pe_pole_(lat); }

double Pe_geodesic_area_::edge(double lon1, double lat1, double lon2, double lat2) const {
  const double L = pe_delta(lon2 - lon1);
  if (L == 0) return 0;  // a meridian
  if (pe_pole_(lat1) || pe_pole_(lat2)) {
    // Along the meridian from the pole: the whole zone up to it.
    const double pole = pe_pole_(lat1) ? lat1 : lat2;
    return (pole > 0 ? c2_ : -c2_) * L;
  }
  if (lat1 == 0 && lat2 == 0 && std::fabs(L) <= (1 - f_) * Common::pi) return 0;  // the equator
  const Pe_reduced_latitude_ u1(f_, lat1), u2(f_, lat2);
  // The forward azimuth at point 1, alpha2 - alpha1, and sigma12.
  double salp1, calp1, excess, ssig12, csig12;
  Pe_vincenty_solution_ v;
  switch (pe_vincenty_iterate_(f_, u1, u2, L, &v)) {
    case Pe_vincenty_outcome_::converged: {
      const double sl = std::sin(v.lambda), cl = std::cos(v.lambda);
      salp1 = u2.c * sl;
      calp1 = u1.c * u2.s - u1.s * u2.c * cl;
      ssig12 = v.sin_sigma;
      csig12 = v.cos_sigma;
      // On the auxiliary sphere alpha2 - alpha1 is the excess of the
      // quadrilateral down to the equator; the trapezium form keeps it
      // accurate for short edges, the difference of azimuths for long ones.
      if (cl > -0.5) {
        excess = 2 * std::atan2(sl * (u1.s + u2.s), (1 + cl) * (1 + u1.c * u2.c + u1.s * u2.s));
      } else {
        const double salp2 = u1.c * sl, calp2 = u1.c * u2.s * cl - u1.s * u2.c;
        excess = std::atan2(salp2 * calp1 - calp2 * salp1, calp2 * calp1 + salp2 * salp1);
      }
      break;
    }
    case Pe_vincenty_outcome_::near_antipode: {
      double az1 = 0, az2 = 0;
      if (e2_ < Common::negligible) return pe_double_nan();
      pe_geodesic_series_inverse_(a_, e2_, lat1, lat2, L, nullptr, &az1, &az2);
      salp1 = std::sin(az1);
      calp1 = std::cos(az1);
      const double salp2 = std::sin(az2), calp2 = std::cos(az2);
      excess = std::atan2(salp2 * calp1 - calp2 * salp1, calp2 * calp1 + salp2 * salp1);
      // sigma12 from the arcs to the node at both ends.
      const double s1 = u1.s, c1 = calp1 * u1.c, s2 = u2.s, c2 = calp2 * u2.c;
      ssig12 = c1 * s2 - s1 * c2;
      csig12 = c1 * c2 + s1 * s2;
      const double h = std::hypot(ssig12, csig12);
      ssig12 /= h;
      csig12 /= h;
      break;
    }
    default:
      return pe_double_nan();
  }
  double area = c2_ * excess;
  if (e2_ == 0) return area;
  const double h1 = std::hypot(salp1, calp1);
  salp1 /= h1;
  calp1 /= h1;
  const double salp0 = salp1 * u1.c, calp0 = std::hypot(calp1, salp1 * u1.s);
  if (salp0 == 0 || calp0 == 0) return area;
  // sigma1 from the node where the geodesic crosses the equator northwards
  // (tan sigma1 = tan U1 / cos alpha1), sigma2 = sigma1 + sigma12: an error
  // in alpha1 moves both ends together, so short edges keep their I4 span.
  double ssig1 = u1.s, csig1 = calp1 * u1.c;
  const double n1 = std::hypot(ssig1, csig1);
  ssig1 /= n1;
  csig1 /= n1;
  const double ssig2 = ssig1 * csig12 + csig1 * ssig12, csig2 = csig1 * csig12 - ssig1 * ssig12;
  const double k2 = ep2_ * calp0 * calp0;
  double c[terms_];
  for (int m = 0; m < order_; ++m) {
    double sum = 0;
    for (int i = order_ - 1; i >= m; --i) sum = sum * k2 + p_[m][i];
    for (int i = 0; i < m; ++i) sum *= k2;
    c[m] = sum;
  }
  area += e2_ * a_ * a_ * calp0 * salp0 * (i4_(ssig2, csig2, c) - i4_(ssig1, csig1, c));
  return area;
}

}  // namespace Projection
}  // namespace Kaldo_pelltide
