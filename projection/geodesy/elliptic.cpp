/*
 * Evaluates elliptic integrals through Carlson's symmetric forms and Jacobi functions through the
 * arithmetic-geometric mean with a descending Landen recurrence. The incomplete integrals strip
 * the sign, count whole quarter periods, add that many complete integrals and leave only a
 * remainder to Carlson's series. The amplitude function inverts sn, and the integrals that take u
 * first turn it into an amplitude. The complex functions combine real ones at the parameters m and
 * 1 - m. The working arrays are local, so calls share no state.
 */
#include "projection/geodesy/elliptic.h"

#include <algorithm>
#include <cmath>

#include "common/numeric_constants.h"
#include "projection/geodesy/latitudes.h"
#include "projection/geodesy/numeric_internal.h"
#include "projection/support/numbers.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

constexpr double eps52_ = 2.220446049250313e-16;   // 2^-52
constexpr double eps53_ = 1.1102230246251565e-16;  // 2^-53
// Enough entries even for b[0] = 0, where the mean only halves: c[i] is then 2^-i and first falls
// below 2^-48 at i = 49, the last index.
constexpr int jacobi_terms_ = 50;
// Each duplication shrinks the spread of Carlson's arguments about fourfold,
// so finite arguments converge far sooner; the bound only stops runaway input.
constexpr int carlson_max_steps_ = 2000;

double nan_() { return pe_double_nan(); }
double infinity_(int sign) { return pe_double_infinity(sign); }

// |x - y| within the engine's relative test, scaled by `tolerance`.
bool near_(double x, double y, double tolerance) {
  // The equality test lets equal infinities match, since their difference is NaN. The added 1
  // makes the tolerance absolute for small values and relative for large ones.
  return x == y || std::fabs(x - y) <= (1 + (std::fabs(x) + std::fabs(y)) / 2) * tolerance;
}

bool finite_(double x, double y, double z) { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

// Expects a non-negative whole number, as the floor of a magnitude gives; for a negative odd value
// fmod returns -1 and the test fails.
bool odd_(double r) { return std::fmod(r, 2.0) == 1.0; }

// The amplitude folded into [-pi/2, pi/2] by half turns.
double fold_half_turn_(double phi) {
  // fmod keeps the sign of phi, so one correction is enough: 2 becomes 2 - pi = -1.1416, which has
  // the same tangent.
  double r = std::fmod(phi, Common::pi);
  if (r > Common::half_pi) return r - Common::pi;
  if (r < -Common::half_pi) return r + Common::pi;
  return r;
}

// F(phi | m) from s = sin(phi). The sine does not tell which quadrant phi lies in, so callers
// first reduce it to a quarter turn and add the complete integrals themselves.
double ellint1_sine_(double s, double m) { return s * pe_rf(1 - s * s, 1 - m * s * s, 1); }

void landen_(double u, double m, double* phi0, double* phi1) {
  pe_landen_(u, std::sqrt(1 - m), std::sqrt(m), phi0, phi1);
}

// Result of the third kind at a singular amplitude h of the integrand.
double singular_(double r, double h) {
  const double ar = std::fabs(r);
  // At the pole itself the integral diverges with the sign of r; away from it no value is defined.
  if (ar == h || std::fabs(ar - h) <= (1 + (h + ar) / 2) * eps53_) return infinity_(r >= 0 ? 1 : -1);
  return nan_();
}

}  // namespace

// E(asin s | m) for |s| <= 1 by Carlson's integrals.
double pe_ellint2_sine_(double s, double m) {
  if (m == 1) return s;  // R_F and R_D diverge at s = 1 although E is sin(phi)
  const double s2 = s * s;
  const double x = 1 - s2, y = 1 - m * s2;
  // E = s R_F - (m/3) s^3 R_D, both taken at (1 - s^2, 1 - m s^2, 1).
  return s * pe_rf(x, y, 1) - m / 3 * s2 * s * pe_rd(x, y, 1);
}

// Gives the amplitude phi0 of u and the one before it in the descent, phi1, which dn needs. b0 and
// c0 are the roots of 1 - m and m; callers swap them to get the complementary parameter.
void pe_landen_(double u, double b0, double c0, double* phi0, double* phi1) {
  double a[jacobi_terms_], b[jacobi_terms_], c[jacobi_terms_];
  a[0] = 1;
  b[0] = b0;
  c[0] = c0;
  const int n = pe_agm(a, b, c, jacobi_terms_);
  // The descent starts from 2^n a[n] u, where the modulus has shrunk to almost nothing and the
  // amplitude is linear in u.
  double phi = std::ldexp(a[n], n) * u;
  double previous = phi;
  // Each step solves sin(2 phi[j-1] - phi[j]) = c[j] / a[j] * sin(phi[j]). With m = 0 the mean
  // stops at n = 1 with c[1] = 0, so phi goes from 2u to u and sn becomes sin u.
  for (int j = n; j >= 1; --j) {
    // Saved before the update, so that after the last pass previous holds phi1 while phi holds
    // phi0.
    previous = phi;
    phi = (phi + std::asin(c[j] / a[j] * std::sin(phi))) / 2;
  }
  *phi0 = phi;
  *phi1 = previous;
}

extern "C" {

// The snapping tests look only at pi/2 and pi, so they rely on pe_delta to bring the angle into a
// single turn first. Cosine is even, hence the dropped sign.
double pe_cos(double angle) {
  const double theta = std::fabs(pe_delta(angle));
  if (theta == Common::half_pi || pe_eq(theta, Common::half_pi)) return 0;
  if (theta == Common::pi || pe_eq(theta, Common::pi)) return -1;
  return std::cos(theta);
}

double pe_sin(double angle) {
  const double d = pe_delta(angle);
  // Sine is odd: the tests run on the magnitude and the sign is put back, so -pi/2 gives exactly
  // -1.
  const double sign = d >= 0 ? 1.0 : -1.0;
  const double theta = std::fabs(d);
  if (theta == Common::half_pi || pe_eq(theta, Common::half_pi)) return sign;
  if (theta == Common::pi || pe_eq(theta, Common::pi)) return 0;
  return sign * std::sin(theta);
}

// Unlike pe_cos, the caller sets the tolerance and only the zeros are snapped; the extremes come
// from std::cos.
double pe_cos_eps(double angle, double t) {
  const double theta = std::fabs(pe_delta(angle));
  if (theta == Common::half_pi || std::fabs(theta - Common::half_pi) <= (1 + (theta + Common::half_pi) / 2) * t) {
    return 0;
  }
  return std::cos(theta);
}

double pe_sin_eps(double angle, double t) {
  const double d = pe_delta(angle);
  const double theta = std::fabs(d);
  if (theta == Common::pi || std::fabs(theta - Common::pi) <= (1 + (theta + Common::pi) / 2) * t) return 0;
  return d >= 0 ? std::sin(theta) : -std::sin(theta);
}

double pe_tan_eps(double angle, double t) {
  const double s = pe_sin_eps(angle, t);
  const double c = pe_cos_eps(angle, t);
  // This test can work because pe_cos_eps returns an exact 0; std::cos(pi/2) is about 6e-17 and
  // would give a huge finite tangent.
  if (c == 0) return infinity_(s >= 0 ? 1 : -1);
  const double as = std::fabs(s), ac = std::fabs(c);
  if (as == ac || std::fabs(as - ac) <= (1 + (as + ac) / 2) * eps53_) return s * c >= 0 ? 1 : -1;
  return s / c;
}

// The gap between a and b shrinks quadratically: from 1 and 0.8 come a[1] = 0.9, b[1] = 0.8944,
// c[1] = 0.1, then c[2] = 0.0028. At the returned index a holds the mean, and all three arrays are
// filled up to there.
int pe_agm(double* a, double* b, double* c, int count) {
  for (int i = 1; i < count; ++i) {
    a[i] = (a[i - 1] + b[i - 1]) / 2;
    b[i] = std::sqrt(a[i - 1] * b[i - 1]);
    c[i] = (a[i - 1] - b[i - 1]) / 2;
    if (std::fabs(c[i]) < Common::negligible) return i;
  }
  return count - 1;
}

double pe_rf(double x, double y, double z) {
  if (!finite_(x, y, z)) return nan_();
  // With two zero arguments the integral diverges.
  if ((x == 0) + (y == 0) + (z == 0) >= 2) return infinity_(1);
  for (int step = 0;; ++step) {
    const double mean = (x + y + z) / 3;
    const double dx = (mean - x) / mean, dy = (mean - y) / mean, dz = (mean - z) / mean;
    // The series below drops terms of about the sixth power of these deviations, near 1e-24. A
    // negative argument turns into NaN at its square root, fails each comparison, and leaves only
    // the step limit to end the loop.
    if ((std::fabs(dx) < 1e-4 && std::fabs(dy) < 1e-4 && std::fabs(dz) < 1e-4) || step == carlson_max_steps_) {
      // The deviations add up to 0, which lets the second symmetric function be written as dx dy -
      // dz^2.
      const double e2 = dx * dy - dz * dz;
      const double e3 = dx * dy * dz;
      return (1 + (e2 / 24 - 0.1 - 3 * e3 / 44) * e2 + e3 / 14) / std::sqrt(mean);
    }
    // Duplication leaves R_F unchanged while the differences between arguments shrink to a
    // quarter: (0, 1, 1) has lambda = 1 and becomes (0.25, 0.5, 0.5).
    const double sx = std::sqrt(x), sy = std::sqrt(y), sz = std::sqrt(z);
    const double lambda = sx * sy + sx * sz + sy * sz;
    x = (x + lambda) / 4;
    y = (y + lambda) / 4;
    z = (z + lambda) / 4;
  }
}

double pe_rd(double x, double y, double z) {
  if (!finite_(x, y, z)) return nan_();
  if (z == 0 || (x == 0 && y == 0)) return infinity_(1);
  double sum = 0, factor = 1;
  for (int step = 0;; ++step) {
    // R_D is symmetric in x and y only; z counts three times in the mean.
    const double mean = (x + y + 3 * z) / 5;
    const double dx = (mean - x) / mean, dy = (mean - y) / mean, dz = (mean - z) / mean;
    if ((std::fabs(dx) < 1e-4 && std::fabs(dy) < 1e-4 && std::fabs(dz) < 1e-4) || step == carlson_max_steps_) {
      const double ea = dx * dy, eb = dz * dz;
      const double ec = ea - eb, ed = ea - 6 * eb, ee = ed + 2 * ec;
      return 3 * sum + factor *
                           (1 + ed * (-3.0 / 14 + 9.0 / 88 * ed - 9.0 / 52 * dz * ee) +
                            dz * (ee / 6 + dz * (-9.0 / 22 * ec + dz * 3.0 / 26 * ea))) /
                           (mean * std::sqrt(mean));
    }
    const double sx = std::sqrt(x), sy = std::sqrt(y), sz = std::sqrt(z);
    const double lambda = sx * sy + sx * sz + sy * sz;
    // Each duplication splits off one term, weighted by 4^-step. It must use z and factor before
    // they are updated below.
    sum += factor / (sz * (z + lambda));
    factor /= 4;
    x = (x + lambda) / 4;
    y = (y + lambda) / 4;
    z = (z + lambda) / 4;
  }
}

// R_C(x, y) is R_F(x, y, y), so y counts twice in the mean and lambda reduces to 2 sqrt(x) sqrt(y)
// + y.
double pe_rc(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return nan_();
  for (int step = 0;; ++step) {
    const double mean = (x + 2 * y) / 3;
    const double s = (y - mean) / mean;
    if (std::fabs(s) < 5e-5 || step == carlson_max_steps_) {
      return (1 + s * s * (3.0 / 10 + s * (1.0 / 7 + s * (3.0 / 8 + s * 9.0 / 22)))) / std::sqrt(mean);
    }
    const double lambda = 2 * std::sqrt(x) * std::sqrt(y) + y;
    x = (x + lambda) / 4;
    y = (y + lambda) / 4;
  }
}

double pe_rj(double x, double y, double z, double p) {
  if (!finite_(x, y, z) || !std::isfinite(p)) return nan_();
  double sum = 0, factor = 1;
  for (int step = 0;; ++step) {
    // p counts twice in the mean; with p equal to z this is the weighting of R_D.
    const double mean = (x + y + z + 2 * p) / 5;
    const double dx = (mean - x) / mean, dy = (mean - y) / mean, dz = (mean - z) / mean;
    if ((std::fabs(dx) < 1e-4 && std::fabs(dy) < 1e-4 && std::fabs(dz) < 1e-4) || step == carlson_max_steps_) {
      const double dp = (mean - p) / mean;
      const double ea = dx * (dy + dz) + dy * dz, eb = dx * dy * dz, ec = dp * dp;
      const double ed = ea - 3 * ec, ee = eb + 2 * dp * (ea - ec);
      return 3 * sum + factor *
                           (1 + ed * (-3.0 / 14 + 9.0 / 88 * ed - 9.0 / 52 * ee) +
                            eb * (1.0 / 6 + dp * (-6.0 / 22 + dp * 3.0 / 26)) + dp * ea * (1.0 / 3 - dp * 3.0 / 22) -
                            dp * ec / 3) /
                           (mean * std::sqrt(mean));
    }
    const double sx = std::sqrt(x), sy = std::sqrt(y), sz = std::sqrt(z);
    const double lambda = sx * sy + sx * sz + sy * sz;
    // Each duplication splits off an R_C term built from the current arguments, so alpha, beta and
    // sum are computed before x, y, z and p move on.
    const double alpha_root = p * (sx + sy + sz) + sx * sy * sz;
    const double beta = p * (p + lambda) * (p + lambda);
    sum += factor * pe_rc(alpha_root * alpha_root, beta);
    factor /= 4;
    x = (x + lambda) / 4;
    y = (y + lambda) / 4;
    z = (z + lambda) / 4;
    p = (p + lambda) / 4;
  }
}

// K(m) = R_F(0, 1 - m, 1); for m = 0 that is R_F(0, 1, 1) = pi/2. Negative m is accepted, and an m
// that rounding pushed just above 1 still counts as the pole.
double pe_ellint1(double m) {
  if (m < 1) return pe_rf(0, 1 - m, 1);
  if (near_(m, 1, eps52_)) return infinity_(1);
  return nan_();
}

double pe_elliptic1_complete(double m) { return pe_ellint1(m); }

double pe_ellint2(double m) {
  if (m < 1) return pe_rf(0, 1 - m, 1) - m / 3 * pe_rd(0, 1 - m, 1);
  // E stays finite at m = 1, unlike K, but R_F and R_D both diverge there, so the limit is
  // returned directly.
  if (near_(m, 1, eps52_)) return 1;
  return nan_();
}

double pe_elliptic2_complete(double m) { return pe_ellint2(m); }

double pe_ellint3(double n, double m) {
  // With n = 0 the third kind is the first kind, and pe_ellint1 then settles each m by itself. The
  // divergent cases follow before the undefined ones.
  if (n == 0) return pe_ellint1(m);
  if (n == 1 || m == 1) return infinity_(1);
  if (m > 1 || (n > 1 && m <= 0)) return nan_();
  return pe_rf(0, 1 - m, 1) + n / 3 * pe_rj(0, 1 - m, 1, 1 - n);
}

double pe_elliptic3_complete(double n, double m) { return pe_ellint3(n, m); }

double pe_iellint1amp(double phi, double m) {
  if (m > 1) return phi == 0 ? 0 : nan_();
  const double sign = phi >= 0 ? 1.0 : -1.0;
  const double psi = std::fabs(phi);
  if (m == 1) {
    // For m = 1 the integral is atanh(sin psi), finite only short of a quarter turn. Amplitudes
    // slightly beyond pi/2 from rounding are still accepted, and a sine that rounds to 1 gives
    // infinity.
    if (psi <= Common::half_pi || psi - Common::half_pi <= (1 + (psi + Common::half_pi) / 2) * eps52_) {
      const double s = std::sin(psi);
      if (s == 1) return infinity_(phi >= 0 ? 1 : -1);
      return sign * 0.5 * std::log((1 + s) / (1 - s));
    }
    return nan_();
  }
  const double r = std::floor(psi / Common::half_pi);
  if (r == 0 || std::fabs(r) <= Common::negligible) return sign * ellint1_sine_(std::sin(psi), m);
  const double k = pe_ellint1(m);
  // In an odd quarter the remainder is measured back from the next half turn. psi = 2 has r = 1
  // and gives 2K - F(pi - 2); psi = 4 has r = 2 and gives 2K + F(4 - pi).
  if (odd_(r)) return sign * ((r + 1) * k - ellint1_sine_(std::sin((r + 1) * Common::half_pi - psi), m));
  return sign * (r * k + ellint1_sine_(std::sin(psi - r * Common::half_pi), m));
}

double pe_elliptic1(double phi, double m) { return pe_iellint1amp(phi, m); }

double pe_iellint2amp(double phi, double m) {
  if (m > 1) return phi == 0 ? 0 : nan_();
  const double sign = phi >= 0 ? 1.0 : -1.0;
  const double psi = std::fabs(phi);
  const double r = std::floor(psi / Common::half_pi);
  if (r == 0 || std::fabs(r) <= Common::negligible) return sign * pe_ellint2_sine_(std::sin(psi), m);
  // m = 1 needs no branch of its own because E is finite there: phi = 2 gives 2 * 1 - sin(pi - 2)
  // = 1.0907.
  const double e = pe_ellint2(m);
  if (odd_(r)) return sign * ((r + 1) * e - pe_ellint2_sine_(std::sin((r + 1) * Common::half_pi - psi), m));
  return sign * (r * e + pe_ellint2_sine_(std::sin(psi - r * Common::half_pi), m));
}

double pe_elliptic2(double phi, double m) { return pe_iellint2amp(phi, m); }

double pe_iellint3amp(double n, double phi, double m) {
  for (;;) {  // an amplitude reduced past a singularity restarts the evaluation
    // h is the smallest amplitude where 1 - n sin^2 or 1 - m sin^2 vanishes; n = 4 with smaller m
    // gives asin(1/2) = pi/6. The branches that use h require n or m to reach 1, so the 0 is not
    // read as a pole.
    const double h = (n >= 1 || m >= 1) ? std::asin(1 / std::sqrt(std::max(n, m))) : 0;
    const double aphi = std::fabs(phi);
    if (n == 0) return pe_iellint1amp(phi, m);
    if (n < 1 && near_(m, 1, eps53_)) {
      if (aphi >= Common::half_pi || std::fabs(aphi - Common::half_pi) <= (1 + (aphi + Common::half_pi) / 2) * eps53_) {
        return infinity_(phi >= 0 ? 1 : -1);
      }
    }
    // Beyond this amplitude 1 - m sin^2 is negative and its root is no longer real.
    if (n <= 1 && m > 1 && aphi > std::asin(1 / std::sqrt(m))) return nan_();
    if (m == 1 && n >= 1 && aphi >= h) {
      double r = std::fmod(phi, Common::two_pi);
      // Takes the nearer equivalent angle. For n = 4, m = 1 and phi = 6, h is 0.5236 and r becomes
      // -0.2832, so the loop restarts there; the new amplitude is below h and cannot enter this
      // branch again. No whole periods are added to the result.
      if (std::fabs(r) > h) r -= phi >= 0 ? Common::two_pi : -Common::two_pi;
      if (std::fabs(r) < h) {
        phi = r;
        continue;
      }
      return singular_(r, h);
    }
    if (n == 1 && m < 1) {
      const double s = std::sin(phi);
      const double s2 = s * s;
      if (s2 == 1 || std::fabs(s2 - 1) <= (1 + (s2 + 1) / 2) * eps53_) return infinity_(s >= 0 ? 1 : -1);
      const double r = fold_half_turn_(phi);
      const double w = pe_w(m, r);
      const double t = pe_tan_eps(r, eps53_);
      // Closed form for n = 1, with w in the place of sqrt(1 - m sin^2 phi). For m = 0 the first
      // two integrals cancel and tan(phi) remains.
      return pe_iellint1amp(r, m) - (pe_iellint2amp(r, m) - w * t) / (1 - m);
    }
    if (n > 1 && m < 1) {
      const double s = std::sin(phi);
      if (s * s > 1 / n) return nan_();
      const double r = fold_half_turn_(phi);
      // Replaces n by m / n, which is below 1, so the recursive call does not return to this
      // branch. p^2 equals (n - 1)(1 - m / n): for n = 4 and m = 0.5 both forms give 2.625.
      const double p = std::sqrt(n - 1 - m + m / n);
      const double w = pe_w(m, r);
      const double t = pe_tan_eps(r, eps53_);
      return pe_iellint1amp(r, m) - pe_iellint3amp(m / n, r, m) + std::log((w + p * t) / (w - p * t)) / (2 * p);
    }
    if (n > 1 && m > 1 && aphi >= h) {
      if (near_(n, m, eps53_)) return singular_(phi, h);
      double r = std::fmod(phi, Common::pi);
      // The same reduction as for m = 1, but by half turns, since sin^2 repeats after pi.
      if (std::fabs(r) > h) r -= phi >= 0 ? Common::pi : -Common::pi;
      if (std::fabs(r) < h) {
        phi = r;
        continue;
      }
      return singular_(r, h);
    }
    const double sign = phi >= 0 ? 1.0 : -1.0;
    const double psi = aphi;
    const double r = std::floor(psi / Common::half_pi);
    // The regular case unfolds quarter periods like the first and second kinds, but reduces the
    // amplitude beforehand because both Carlson terms need its sine.
    double reduced = psi;
    if (r >= 1) reduced = odd_(r) ? (r + 1) * Common::half_pi - psi : psi - r * Common::half_pi;
    const double s = std::sin(reduced);
    const double s2 = s * s;
    const double part = s * pe_rf(1 - s2, 1 - m * s2, 1) + n / 3 * s2 * s * pe_rj(1 - s2, 1 - m * s2, 1, 1 - n * s2);
    if (r < 1) return sign * part;
    const double complete = pe_ellint3(n, m);
    if (odd_(r)) return sign * ((r + 1) * complete - part);
    return sign * (r * complete + part);
  }
}

double pe_elliptic3(double n, double phi, double m) { return pe_iellint3amp(n, phi, m); }

double pe_iellint1(double u, double m) {
  const double sign = u >= 0 ? 1.0 : -1.0;
  const double au = std::fabs(u);
  // Below 1 the amplitude grows without bound, so quarter periods of K are counted and unfolded: m
  // = 0 and u = 2 give r = 1 and pi - asin(sin(pi - 2)) = 2. For m >= 1 it stays within a quarter
  // turn and asin alone recovers it.
  if (m < 1) {
    const double k = pe_ellint1(m);
    const double r = std::floor(au / k);
    if (std::fabs(r) > Common::negligible) {
      if (odd_(r)) return sign * ((r + 1) * Common::half_pi - std::asin(pe_sn((r + 1) * k - au, m)));
      return sign * (r * Common::half_pi + std::asin(pe_sn(au - r * k, m)));
    }
  }
  return sign * std::asin(pe_sn(au, m));
}

double pe_iellint2(double u, double m) { return pe_iellint2amp(pe_iellint1(u, m), m); }

double pe_iellint3(double n, double u, double m) { return pe_iellint3amp(n, pe_iellint1(u, m), m); }

double pe_sn_agm(double u, double m) {
  double phi0, phi1;
  landen_(u, m, &phi0, &phi1);
  return std::sin(phi0);
}

double pe_sn(double u, double m) {
  if (m == 0) return pe_sin_eps(u, eps52_);
  if (m == 1) return std::tanh(u);
  // The reciprocal parameter is below 1, so the recursion ends after one step: sn(1 | 4) = sn(2 |
  // 0.25) / 2.
  if (m > 1) return pe_sn(u * std::sqrt(m), 1 / m) * std::sqrt(1 / m);
  return pe_sn_agm(u, m);
}

double pe_cn(double u, double m) {
  if (m == 0) return pe_cos_eps(u, eps52_);
  if (m == 1) return 1 / std::cosh(u);
  // Under the reciprocal parameter cn and dn change places, so pe_cn and pe_dn call each other, at
  // most once.
  if (m > 1) return pe_dn(u * std::sqrt(m), 1 / m);
  double phi0, phi1;
  landen_(u, m, &phi0, &phi1);
  return std::cos(phi0);
}

double pe_dn(double u, double m) {
  if (m == 0) return 1;
  if (m == 1) return 1 / std::cosh(u);
  if (m > 1) return pe_cn(u * std::sqrt(m), 1 / m);
  double phi0, phi1;
  landen_(u, m, &phi0, &phi1);
  // dn follows from the last two amplitudes of the descent without a square root.
  return std::cos(phi0) / std::cos(phi1 - phi0);
}

}  // extern "C"

namespace {

// The real-argument functions of both halves of the addition formulas.
struct Jacobi_pair_ {
  double s, c, d;     // of (x, m)
  double s1, c1, d1;  // of (y, 1 - m)
  double denominator;
};

// Going through pe_sn, pe_cn and pe_dn gives the parameters 0, 1 and above 1 their own branches,
// for m and for 1 - m alike.
Jacobi_pair_ jacobi_pair_(double x, double y, double m) {
  Jacobi_pair_ j;
  j.s = pe_sn(x, m);
  j.c = pe_cn(x, m);
  j.d = pe_dn(x, m);
  j.s1 = pe_sn(y, 1 - m);
  j.c1 = pe_cn(y, 1 - m);
  j.d1 = pe_dn(y, 1 - m);
  j.denominator = j.c1 * j.c1 + m * j.s * j.s * j.s1 * j.s1;
  return j;
}

}  // namespace

extern "C" {

void pe_zsn(double x, double y, double m, double* re, double* im) {
  // For m = 0 the y functions have parameter 1, s1 = tanh y and c1 = d1 = 1 / cosh y, and the
  // result is sin x cosh y + i cos x sinh y.
  const Jacobi_pair_ j = jacobi_pair_(x, y, m);
  *re = j.s * j.d1 / j.denominator;
  *im = j.c * j.d * j.s1 * j.c1 / j.denominator;
}

void pe_zcn(double x, double y, double m, double* re, double* im) {
  const Jacobi_pair_ j = jacobi_pair_(x, y, m);
  *re = j.c * j.c1 / j.denominator;
  *im = -j.s * j.d * j.s1 * j.d1 / j.denominator;
}

void pe_zdn(double x, double y, double m, double* re, double* im) {
  const Jacobi_pair_ j = jacobi_pair_(x, y, m);
  *re = j.d * j.c1 * j.d1 / j.denominator;
  *im = -m * j.s * j.c * j.s1 / j.denominator;
}

void pe_ziellint2(double x, double y, double m, double* re, double* im) {
  // The real integrals go through the amplitude and so count whole quarter periods of x and y,
  // which pe_dcomp_iellint2 does not.
  const Jacobi_pair_ j = jacobi_pair_(x, y, m);
  *re = pe_iellint2(x, m) + m * j.s * j.c * j.d * j.s1 * j.s1 / j.denominator;
  *im = y - pe_iellint2(y, 1 - m) + j.d1 * j.s1 / j.c1 * (1 - m * j.s * j.s / j.denominator);
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
