/*
 * Finds the shortest line between two points of a spheroid by trying azimuths at one end until the
 * geodesic meets the wanted longitude. The points are first mirrored and exchanged into one
 * canonical position, and the helpers' formulas rely on it. Meridians, the equator and short lines
 * are settled directly; otherwise start_ guesses an azimuth, lambda12_ measures its longitude
 * error, and Newton steps backed by bisection drive that to zero. lengths_ turns the final arc
 * into a distance, and the mirroring is undone last. Angles travel as sine and cosine pairs, which
 * norm_ brings back to unit length.
 */
#include "projection/geodesy/geodesic_series.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "common/numeric_constants.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

constexpr int order_ = 6;  // terms of every series
constexpr double tol0_ = std::numeric_limits<double>::epsilon();
// About 1.5e-154, small enough to pass for zero, yet its square is still a normal number and
// dividing by it does not fail.
const double tiny_ = std::sqrt(std::numeric_limits<double>::min());
const double tol1_ = 200 * tol0_;
const double tol2_ = std::sqrt(tol0_);
const double tolb_ = tol0_ * tol2_;  // bisection stops here
const double xthresh_ = 1000 * tol2_;
// Newton steps before bisection alone; then enough halvings for every bit.
constexpr int newton_steps_ = 20;
// 20 + 53 + 10 = 83, the cap that ends the search even where rounding keeps the other tests from
// being met.
constexpr int max_steps_ = newton_steps_ + std::numeric_limits<double>::digits + 10;

double sq_(double x) { return x * x; }

// A pair of two zeros gives NaN here, so callers have to keep one of the two off zero.
void norm_(double* s, double* c) {
  const double h = std::hypot(*s, *c);
  *s /= h;
  *c /= h;
}

// sum c[k] sin(2 k x), k = 1 .. order_, by Clenshaw's recurrence from the
// sine and cosine of x.
double sin_series_(double sinx, double cosx, const double c[order_ + 1]) {
  // 2 cos 2x written as a product, which keeps its digits near x = 45 degrees where cos^2 - sin^2
  // would cancel.
  const double ar = 2 * (cosx - sinx) * (cosx + sinx);
  double y0 = 0, y1 = 0;
  for (int k = order_; k >= 1; --k) {
    const double t = ar * y0 - y1 + c[k];
    y1 = y0;
    y0 = t;
  }
  // With c[1] alone non-zero the loop ends at y0 = c[1], and this gives c[1] sin 2x. c[0] is not
  // read.
  return 2 * sinx * cosx * y0;
}

// The distance integral I1 = A1 (sigma + sum C1 sin 2l sigma) (eqs. 15, 17, 18)
// and the reduced-length integral I2 (eqs. 42, 43), in eps.
double a1m1_(double eps) {
  const double e2 = eps * eps;
  const double t = e2 * (e2 * (e2 + 4) + 64) / 256;
  // A1 itself is (1 + t) / (1 - eps). Returning A1 - 1 keeps the digits of a small eps, which
  // lengths_ needs for A1 - A2.
  return (t + eps) / (1 - eps);
}

// d climbs one power of eps between the assignments, so their order matters: c[l] starts at eps^l.
void c1_(double eps, double c[order_ + 1]) {
  const double e2 = eps * eps;
  double d = eps;
  c[1] = d * (e2 * (6 - e2) - 16) / 32;
  d *= eps;
  c[2] = d * (e2 * (64 - 9 * e2) - 128) / 2048;
  d *= eps;
  c[3] = d * (9 * e2 - 16) / 768;
  d *= eps;
  c[4] = d * (3 * e2 - 5) / 512;
  d *= eps;
  c[5] = -7 * d / 1280;
  d *= eps;
  c[6] = -7 * d / 2048;
}

double a2m1_(double eps) {
  const double e2 = eps * eps;
  const double t = e2 * (e2 * (25 * e2 + 36) + 64) / 256;
  // A2 - 1, where A2 = (1 + t)(1 - eps).
  return t * (1 - eps) - eps;
}

void c2_(double eps, double c[order_ + 1]) {
  const double e2 = eps * eps;
  double d = eps;
  c[1] = d * (e2 * (e2 + 2) + 16) / 32;
  d *= eps;
  c[2] = d * (e2 * (35 * e2 + 64) + 384) / 2048;
  d *= eps;
  c[3] = d * (15 * e2 + 80) / 768;
  d *= eps;
  c[4] = d * (7 * e2 + 35) / 512;
  d *= eps;
  c[5] = 63 * d / 1280;
  d *= eps;
  c[6] = 77 * d / 2048;
}

// Holds the constants of the spheroid and the coefficients that depend on n alone, so that a trial
// azimuth costs only polynomials in eps.
struct Geodesic_series_spheroid_ {
  double a, f, f1, e2, ep2, n, b;
  double a3[order_];          // A3 = sum a3[j] eps^j (eq. 24)
  double c3[order_][order_];  // C3[l] = sum c3[l][j] eps^j, l = 1 .. 5 (eq. 25)
  double etol2;

  Geodesic_series_spheroid_(double a_, double e2_) : a(a_), e2(e2_) {
    f = 1 - std::sqrt(1 - e2);
    f1 = 1 - f;
    ep2 = e2 / sq_(f1);
    n = f / (2 - f);
    b = a * f1;
    etol2 = 0.1 * tol2_ / std::sqrt(std::max(0.001, std::fabs(f)) * std::min(1.0, 1 - f / 2) / 2);
    const double n2 = n * n;
    a3[0] = 1;
    a3[1] = -(1 - n) / 2;
    a3[2] = -(1.0 / 4 + n / 8 - 3 * n2 / 8);
    a3[3] = -(1.0 / 16 + 3 * n / 16 + n2 / 16);
    a3[4] = -(3.0 / 64 + n / 32);
    a3[5] = -3.0 / 128;
    // Row l is assigned from power l upwards only, but c3_of sums each row from power 1, so the
    // gaps must read as zero.
    for (auto& row : c3)
      for (double& v : row) v = 0;
    c3[1][1] = (1 - n) / 4;
    c3[1][2] = (1 - n2) / 8;
    c3[1][3] = (3 + 3 * n - n2) / 64;
    c3[1][4] = (5 + 2 * n) / 128;
    c3[1][5] = 3.0 / 128;
    c3[2][2] = (2 - 3 * n + n2) / 32;
    c3[2][3] = (3 - 2 * n - 3 * n2) / 64;
    c3[2][4] = (3 + n) / 128;
    c3[2][5] = 5.0 / 256;
    c3[3][3] = (5 - 9 * n + 5 * n2) / 192;
    c3[3][4] = (9 - 10 * n) / 384;
    c3[3][5] = 7.0 / 512;
    c3[4][4] = (7 - 14 * n) / 512;
    c3[4][5] = 7.0 / 512;
    c3[5][5] = 21.0 / 2560;
  }

  double a3_of(double eps) const {
    double v = 0;
    for (int j = order_ - 1; j >= 0; --j) v = v * eps + a3[j];
    return v;
  }
  void c3_of(double eps, double c[order_ + 1]) const {
    // This series stops at l = 5 while sin_series_ reads up to c[6], so the last slot is set to
    // zero.
    c[0] = c[order_] = 0;
    for (int l = 1; l < order_; ++l) {
      double v = 0;
      for (int j = order_ - 1; j >= 1; --j) v = v * eps + c3[l][j];
      c[l] = v * eps;
    }
  }
};

// Distance and reduced length, in units of b, between sigma1 and sigma2.
void lengths_(double eps, double sig12, double ssig1, double csig1, double dn1, double ssig2, double csig2, double dn2,
              double* s12b, double* m12b) {
  double ca[order_ + 1], cb[order_ + 1];
  c1_(eps, ca);
  c2_(eps, cb);
  double a1 = a1m1_(eps), a2 = a2m1_(eps);
  // Subtracted before the ones are added back: for a small eps, A1 - A2 would otherwise lose
  // digits.
  const double m0x = a1 - a2;
  a1 += 1;
  a2 += 1;
  const double b1 = sin_series_(ssig2, csig2, ca) - sin_series_(ssig1, csig1, ca);
  const double b2 = sin_series_(ssig2, csig2, cb) - sin_series_(ssig1, csig1, cb);
  if (s12b != nullptr) *s12b = a1 * (sig12 + b1);
  if (m12b != nullptr) {
    const double j12 = m0x * sig12 + (a1 * b1 - a2 * b2);
    *m12b = dn2 * (csig1 * ssig2) - dn1 * (ssig1 * csig2) - csig1 * csig2 * j12;
  }
}

// The positive root k of k^4 + 2 k^3 - (x^2 + y^2 - 1) k^2 - 2 y^2 k - y^2 = 0
// (eq. 55).
double astroid_(double x, double y) {
  const double p = sq_(x), q = sq_(y), r = (p + q - 1) / 6;
  // Here y = 0 and |x| <= 1, and the root is 0. Without this return the last quotient would be 0 /
  // 0.
  if (q == 0 && r <= 0) return 0;
  const double s = p * q / 4, r2 = sq_(r), r3 = r * r2;
  const double disc = s * (s + 2 * r3);
  double u = r;
  if (disc >= 0) {
    double t3 = s + r3;
    // The square root takes the sign of t3, so the two add up instead of cancelling.
    t3 += t3 < 0 ? -std::sqrt(disc) : std::sqrt(disc);
    const double t = std::cbrt(t3);
    u += t + (t != 0 ? r2 / t : 0);
  } else {
    const double angle = std::atan2(std::sqrt(-disc), -(s + r3));
    u += 2 * r * std::cos(angle / 3);
  }
  const double v = std::sqrt(sq_(u) + q);
  // q / (v - u) equals u + v, because v^2 - u^2 = q, and avoids the cancellation when u is
  // negative.
  const double uv = u < 0 ? q / (v - u) : u + v;
  const double w = (uv - q) / (2 * v);
  // For x = -2, y = 0: r = 0.5, u = 1.5, uv = 3 and w = 1, so k = 3 / (2 + 1) = 1, and indeed 1 +
  // 2 - 3 = 0.
  return uv / (std::sqrt(uv + sq_(w)) + w);
}

// Sine and cosine of the parametric latitude, with dn = sqrt(1 + ep2 sbet^2).
struct Point_ {
  double sbet, cbet, dn;
};

// The starting azimuth (section 5); for short lines the whole solution:
// then sigma12 >= 0 with the arrival azimuth and the mean dn.
double start_(const Geodesic_series_spheroid_& e, const Point_& p1, const Point_& p2, double lam12, double slam12, double clam12,
              double* salp1, double* calp1, double* salp2, double* calp2, double* dnm) {
  // A negative arc tells the caller that only the azimuth at point 1 was estimated and the
  // iteration must follow.
  double sig12 = -1;
  // Sine and cosine of beta2 - beta1, then the sine of beta2 + beta1, which is near 0 for nearly
  // opposite latitudes.
  const double sbet12 = p2.sbet * p1.cbet - p2.cbet * p1.sbet;
  const double cbet12 = p2.cbet * p1.cbet + p2.sbet * p1.sbet;
  const double sbet12a = p2.sbet * p1.cbet + p2.cbet * p1.sbet;
  const bool shortline = cbet12 >= 0 && sbet12 < 0.5 && p2.cbet * lam12 < 0.5;
  double somg12, comg12;
  if (shortline) {
    double sbetm2 = sq_(p1.sbet + p2.sbet);
    // sin^2 of the mean parametric latitude; dnm evaluated there scales the longitude difference
    // to a sphere that fits the short line.
    sbetm2 /= sbetm2 + sq_(p1.cbet + p2.cbet);
    *dnm = std::sqrt(1 + e.ep2 * sbetm2);
    const double omg12 = lam12 / (e.f1 * *dnm);
    somg12 = std::sin(omg12);
    comg12 = std::cos(omg12);
  } else {
    somg12 = slam12;
    comg12 = clam12;
  }
  *salp1 = p2.cbet * somg12;
  *calp1 = comg12 >= 0 ? sbet12 + p2.cbet * p1.sbet * sq_(somg12) / (1 + comg12)
                       : sbet12a - p2.cbet * p1.sbet * sq_(somg12) / (1 - comg12);
  // The two components are not normalised yet, so their length is the sine of the spherical arc.
  // It has to be taken before norm_ rescales them.
  const double ssig12 = std::hypot(*salp1, *calp1);
  const double csig12 = p1.sbet * p2.sbet + p1.cbet * p2.cbet * comg12;
  if (shortline && ssig12 < e.etol2) {
    *salp2 = p1.cbet * somg12;
    *calp2 = sbet12 - p1.cbet * p2.sbet * (comg12 >= 0 ? sq_(somg12) / (1 + comg12) : 1 - comg12);
    norm_(salp2, calp2);
    sig12 = std::atan2(ssig12, csig12);
  } else if (std::fabs(e.n) > 0.1 || csig12 >= 0 || ssig12 >= 6 * std::fabs(e.n) * Common::pi * sq_(p1.cbet)) {
    // The spherical start will do.
  } else {
    // Near the antipode: the astroid (eqs. 55-57).
    const double lam12x = std::atan2(-slam12, -clam12);  // lam12 - pi
    const double k2 = sq_(p1.sbet) * e.ep2;
    // Equals (r - 1) / (r + 1) with r = sqrt(1 + k2), without the cancellation for a small k2. For
    // k2 = 3 both forms give 1/3.
    const double eps = k2 / (2 * (1 + std::sqrt(1 + k2)) + k2);
    const double lamscale = e.f * p1.cbet * e.a3_of(eps) * Common::pi;
    const double betscale = lamscale * p1.cbet;
    // The offset from the antipode in units in which the astroid has a fixed size.
    const double x = lam12x / lamscale, y = sbet12a / betscale;
    // Practically on the line y = 0 inside the astroid, where k would be 0 and tell nothing, the
    // azimuth follows from x alone.
    if (y > -tol1_ && x > -1 - xthresh_) {
      *salp1 = std::min(1.0, -x);
      *calp1 = -std::sqrt(1 - sq_(*salp1));
    } else {
      const double k = astroid_(x, y);
      const double omg12a = lamscale * (-x * k / (1 + k));
      somg12 = std::sin(omg12a);
      // omg12a is the distance of the spherical longitude from pi, hence the minus sign on the
      // cosine.
      comg12 = -std::cos(omg12a);
      *salp1 = p2.cbet * somg12;
      *calp1 = sbet12a - p2.cbet * p1.sbet * sq_(somg12) / (1 - comg12);
    }
  }
  // Written as a negation so that NaN passes on into the result instead of turning into the
  // due-east fallback.
  if (!(*salp1 <= 0)) {
    norm_(salp1, calp1);
  } else {
    *salp1 = 1;
    *calp1 = 0;
  }
  return sig12;
}

// What one azimuth at point 1 gives: the longitude difference it reaches
// minus the wanted one (whose sine and cosine are given), and its
// derivative by that azimuth (eqs. 7-9, 46).
struct Trial_ {
  double salp2, calp2, sig12, ssig1, csig1, ssig2, csig2, eps;
};

double lambda12_(const Geodesic_series_spheroid_& e, const Point_& p1, const Point_& p2, double salp1, double calp1, double slam120,
                 double clam120, bool derivative, Trial_* t, double* dlam12) {
  // Otherwise ssig1 and csig1 would both be 0 and norm_ would divide 0 by 0.
  if (p1.sbet == 0 && calp1 == 0) calp1 = -tiny_;  // an equatorial start heads a hair south
  const double salp0 = salp1 * p1.cbet;
  const double calp0 = std::hypot(calp1, salp1 * p1.sbet);
  t->ssig1 = p1.sbet;
  const double somg1 = salp0 * p1.sbet;
  t->csig1 = calp1 * p1.cbet;
  const double comg1 = t->csig1;
  norm_(&t->ssig1, &t->csig1);
  // sin(alpha) cos(beta) is constant along a geodesic. Equal cosines copy salp1, which avoids a
  // rounding step.
  t->salp2 = p2.cbet != p1.cbet ? salp0 / p2.cbet : salp1;
  // The root is taken as non-negative: in canonical position the line arrives heading north or due
  // east. cbet2^2 - cbet1^2 is factored, from the cosines near the pole and from the sines
  // elsewhere, to limit cancellation.
  t->calp2 = p2.cbet != p1.cbet || std::fabs(p2.sbet) != -p1.sbet
                 ? std::sqrt(sq_(calp1 * p1.cbet) + (p1.cbet < -p1.sbet ? (p2.cbet - p1.cbet) * (p1.cbet + p2.cbet)
                                                                        : (p1.sbet - p2.sbet) * (p1.sbet + p2.sbet))) /
                       p2.cbet
                 : std::fabs(calp1);
  t->ssig2 = p2.sbet;
  const double somg2 = salp0 * p2.sbet;
  t->csig2 = t->calp2 * p2.cbet;
  const double comg2 = t->csig2;
  norm_(&t->ssig2, &t->csig2);
  // Clamping at 0 keeps the arc within 0 .. pi; a rounding error below zero would otherwise give a
  // slightly negative arc.
  t->sig12 =
      std::atan2(std::max(0.0, t->csig1 * t->ssig2 - t->ssig1 * t->csig2), t->csig1 * t->csig2 + t->ssig1 * t->ssig2);
  const double somg12 = std::max(0.0, comg1 * somg2 - somg1 * comg2);
  const double comg12 = comg1 * comg2 + somg1 * somg2;
  // The spherical longitude difference minus the wanted one, taken as one angle so that a small
  // error keeps its digits.
  const double eta = std::atan2(somg12 * clam120 - comg12 * slam120, comg12 * clam120 + somg12 * slam120);
  const double k2 = sq_(calp0) * e.ep2;
  t->eps = k2 / (2 * (1 + std::sqrt(1 + k2)) + k2);
  double c3[order_ + 1];
  e.c3_of(t->eps, c3);
  const double b312 = sin_series_(t->ssig2, t->csig2, c3) - sin_series_(t->ssig1, t->csig1, c3);
  const double domg12 = -e.f * e.a3_of(t->eps) * salp0 * (t->sig12 + b312);
  if (derivative) {
    // The general quotient divides by calp2, so its limit is used here. sbet1 is negative, which
    // makes the derivative positive.
    if (t->calp2 == 0) {
      *dlam12 = -2 * e.f1 * p1.dn / p1.sbet;
    } else {
      double m12b;
      lengths_(t->eps, t->sig12, t->ssig1, t->csig1, p1.dn, t->ssig2, t->csig2, p2.dn, nullptr, &m12b);
      *dlam12 = m12b * e.f1 / (t->calp2 * p2.cbet);
    }
  }
  return eta + domg12;
}

Point_ point_(const Geodesic_series_spheroid_& e, double lat) {
  Point_ p;
  p.sbet = e.f1 * std::sin(lat);
  // cos of the rounded pi/2 is about 6e-17, not 0, so the exact pole is singled out; the clamp
  // below then keeps later divisions by cbet finite.
  p.cbet = std::fabs(lat) == Common::half_pi ? 0 : std::cos(lat);
  norm_(&p.sbet, &p.cbet);
  p.cbet = std::max(tiny_, p.cbet);
  p.dn = std::sqrt(1 + e.ep2 * sq_(p.sbet));
  return p;
}

}  // namespace

void pe_geodesic_series_inverse_(double a, double e2, double lat1, double lat2, double dlon, double* dist,
                                 double* azimuth1, double* azimuth2) {
  const Geodesic_series_spheroid_ e(a, e2);
  // Canonical position: lon12 >= 0, |lat1| >= |lat2|, lat1 <= 0.
  double lonsign = dlon >= 0 ? 1 : -1;
  const double lam12 = std::fabs(dlon);
  // sin of the rounded pi is not 0 either, and the meridian test below relies on an exact zero.
  const double slam12 = lam12 == Common::pi ? 0 : std::sin(lam12), clam12 = std::cos(lam12);
  const double swapp = std::fabs(lat1) < std::fabs(lat2) ? -1 : 1;
  if (swapp < 0) {
    // Exchanging the points reverses the direction of travel in longitude.
    lonsign = -lonsign;
    std::swap(lat1, lat2);
  }
  const double latsign = lat1 < 0 ? 1 : -1;
  lat1 *= latsign;
  lat2 *= latsign;
  Point_ p1 = point_(e, lat1), p2 = point_(e, lat2);
  // Equal latitudes (or opposite ones) exactly so, whatever the rounding.
  if (p1.cbet < -p1.sbet) {
    if (p2.cbet == p1.cbet) p2.sbet = std::copysign(p1.sbet, p2.sbet);
  } else if (std::fabs(p2.sbet) == -p1.sbet) {
    p2.cbet = p1.cbet;
  }
  // Repeated because the lines above may have changed sbet.
  p2.dn = std::sqrt(1 + e.ep2 * sq_(p2.sbet));

  double salp1, calp1, salp2 = 0, calp2 = 1, s12b = 0;
  bool meridian = lat1 == -Common::half_pi || slam12 == 0;
  if (meridian) {
    // Leaves along the meridian of point 2: north for a difference of 0, south over the pole for
    // pi.
    calp1 = clam12;
    salp1 = slam12;
    const double ssig1 = p1.sbet, csig1 = calp1 * p1.cbet;
    const double ssig2 = p2.sbet, csig2 = calp2 * p2.cbet;
    const double sig12 = std::atan2(std::max(0.0, csig1 * ssig2 - ssig1 * csig2), csig1 * csig2 + ssig1 * ssig2);
    double m12b;
    lengths_(e.n, sig12, ssig1, csig1, p1.dn, ssig2, csig2, p2.dn, &s12b, &m12b);  // alpha0 = 0: eps = n
    // A negative reduced length means the arc has run past a conjugate point and is no longer
    // shortest. Arcs below one radian are accepted without that test.
    if (sig12 < 1 || m12b >= 0) {
      if (sig12 < 3 * tiny_) s12b = 0;
    } else {
      meridian = false;  // the meridian is not the shortest line here
    }
  }
  // Both points are on the equator here, as |lat2| <= |lat1|. Beyond this limit, 179.4 degrees for
  // f = 1/300, leaving the equator is shorter.
  if (!meridian && p1.sbet == 0 && lam12 <= Common::pi * (1 - e.f)) {
    // Along the equator.
    calp1 = calp2 = 0;
    salp1 = salp2 = 1;
    s12b = lam12 / e.f1;  // a * lam12 / b
  } else if (!meridian) {
    double dnm = 1;
    const double sig12 = start_(e, p1, p2, lam12, slam12, clam12, &salp1, &calp1, &salp2, &calp2, &dnm);
    if (sig12 >= 0) {
      s12b = sig12 * dnm;
    } else {
      Trial_ t{};
      // The bracket runs from almost due north (a) to almost due south (b).
      double salp1a = tiny_, calp1a = 1, salp1b = tiny_, calp1b = -1;
      bool tripn = false, tripb = false;
      for (int step = 0;; ++step) {
        double dv = 0;
        const double v = lambda12_(e, p1, p2, salp1, calp1, slam12, clam12, step < newton_steps_, &t, &dv);
        // The loop ends only right after lambda12_, so t belongs to the current azimuth when it is
        // read below. The negated comparison also stops on NaN.
        if (tripb || !(std::fabs(v) >= (tripn ? 8 : 1) * tol0_) || step == max_steps_) break;
        // Too large a longitude pulls in end b, too small a one end a. calp1 / salp1 falls as the
        // azimuth grows, so during the Newton steps a trial replaces an end only from inside the
        // bracket.
        if (v > 0 && (step > newton_steps_ || calp1 / salp1 > calp1b / salp1b)) {
          salp1b = salp1;
          calp1b = calp1;
        } else if (v < 0 && (step > newton_steps_ || calp1 / salp1 < calp1a / salp1a)) {
          salp1a = salp1;
          calp1a = calp1;
        }
        if (step < newton_steps_ && dv > 0) {
          const double dalp1 = -v / dv;
          if (std::fabs(dalp1) < Common::pi) {
            const double sdalp1 = std::sin(dalp1), cdalp1 = std::cos(dalp1);
            const double nsalp1 = salp1 * cdalp1 + calp1 * sdalp1;
            // A sine of 0 or less would put the azimuth outside 0 .. pi, so such a step is dropped
            // in favour of bisection.
            if (nsalp1 > 0) {
              calp1 = calp1 * cdalp1 - salp1 * sdalp1;
              salp1 = nsalp1;
              norm_(&salp1, &calp1);
              // So close to the root the next step should be the last, and the exit test then
              // accepts 8 epsilons instead of 1.
              tripn = std::fabs(v) <= 16 * tol0_;
              continue;
            }
          }
        }
        // Newton left the bracket or stalled: halve it.
        salp1 = (salp1a + salp1b) / 2;
        // Averages the two directions as vectors. The untouched bracket gives (tiny_, 0), which
        // norm_ turns into due east.
        calp1 = (calp1a + calp1b) / 2;
        norm_(&salp1, &calp1);
        tripn = false;
        tripb = std::fabs(salp1a - salp1) + (calp1a - calp1) < tolb_ ||
                std::fabs(salp1 - salp1b) + (calp1 - calp1b) < tolb_;
      }
      lengths_(t.eps, t.sig12, t.ssig1, t.csig1, p1.dn, t.ssig2, t.csig2, p2.dn, &s12b, nullptr);
      salp2 = t.salp2;
      calp2 = t.calp2;
    }
  }
  if (dist != nullptr) *dist = s12b * e.b;
  if (swapp < 0) {
    std::swap(salp1, salp2);
    std::swap(calp1, calp2);
  }
  // For latitudes 10 and -40 and a difference of 20 degrees, swapp and lonsign are both -1 and
  // latsign is 1. The canonical line heads north-east, the sine keeps its sign, the cosine flips,
  // and the result heads south-east.
  salp1 *= swapp * lonsign;
  calp1 *= swapp * latsign;
  salp2 *= swapp * lonsign;
  calp2 *= swapp * latsign;
  if (azimuth1 != nullptr) *azimuth1 = std::atan2(salp1, calp1);
  if (azimuth2 != nullptr) *azimuth2 = std::atan2(salp2, calp2);
}

}  // namespace Projection
}  // namespace Kaldo_pelltide
