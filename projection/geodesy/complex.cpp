/*
 * Computes complex arithmetic and elementary functions twice over, once on separate doubles and
 * once on pe_dcomp_t values. In the first family the modulus and argument feed the logarithm and
 * root, which in turn feed the inverse functions; the second forwards some calls to the first and
 * uses its own closed forms for the others. The two elliptic functions at the end reduce a complex
 * argument to two real Landen descents, one for each part, and join them by the addition formulas.
 * No state is kept between calls.
 */
#include "projection/geodesy/complex.h"

#include <algorithm>
#include <cmath>

#include "projection/geodesy/elliptic.h"
#include "projection/geodesy/numeric_internal.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

// Dividing by the larger part keeps the square at or below 1: (3e200, 4e200) gives r = 0.75 and
// 4e200 * 1.25 = 5e200, where squaring the parts would overflow. The zero test comes first to
// avoid 0 / 0.
double pe_zabs(double x, double y) {
  const double ax = std::fabs(x), ay = std::fabs(y);
  if (ax + ay == 0) return 0;
  const double p = std::max(ax, ay), q = std::min(ax, ay);
  const double r = q / p;
  return p * std::sqrt(1 + r * r);
}

// The zero test overrides atan2, which returns pi or -pi when the real part is a negative zero.
double pe_zarg(double x, double y) { return (x == 0 && y == 0) ? 0 : std::atan2(y, x); }

// The operands arrive by value, so re and im may point at the variables they were read from, as
// long as the two pointers differ.
void pe_zmul(double a, double b, double c, double d, double* re, double* im) {
  *re = a * c - b * d;
  *im = a * d + b * c;
}

void pe_zinv(double a, double b, double* re, double* im) {
  const double d = a * a + b * b;
  *re = a / d;
  *im = -b / d;
}

void pe_zdiv(double a, double b, double c, double d, double* re, double* im) {
  double ir, ii;
  pe_zinv(c, d, &ir, &ii);
  pe_zmul(a, b, ir, ii, re, im);
}

void pe_zexp(double x, double y, double* re, double* im) {
  const double r = std::exp(x);
  *re = r * std::cos(y);
  *im = r * std::sin(y);
}

void pe_zlog(double x, double y, double* re, double* im) {
  *re = std::log(pe_zabs(x, y));
  *im = pe_zarg(x, y);
}

// Halving the principal argument keeps the root in the right half-plane: -4 has modulus 4 and
// argument pi, so the result is 2 at angle pi/2, which is 2i up to rounding.
void pe_zsqrt(double x, double y, double* re, double* im) {
  const double r = std::sqrt(pe_zabs(x, y));
  const double half_arg = pe_zarg(x, y) / 2;
  *re = r * std::cos(half_arg);
  *im = r * std::sin(half_arg);
}

// asin z = -i log(iz + sqrt(1 - z^2)); the factor -i swaps the parts of the logarithm and negates
// the new imaginary one.
void pe_zasin(double x, double y, double* re, double* im) {
  double wr, wi, lr, li;
  pe_zsqrt(1 - x * x + y * y, -2 * x * y, &wr, &wi);  // sqrt(1 - z^2)
  pe_zlog(wr - y, x + wi, &lr, &li);                  // log(iz + sqrt(1 - z^2))
  *re = li;
  *im = -lr;
}

// atan z = (i/2)(log(1 - iz) - log(1 + iz)). At z = 1 the two arguments are -pi/4 and pi/4, so the
// real part is pi/4.
void pe_zatan(double x, double y, double* re, double* im) {
  double r1, i1, r2, i2;
  pe_zlog(1 + y, -x, &r1, &i1);  // log(1 - iz)
  pe_zlog(1 - y, x, &r2, &i2);   // log(1 + iz)
  *re = -(i1 - i2) / 2;
  *im = (r1 - r2) / 2;
}

void pe_ztanh(double x, double y, double* re, double* im) {
  double pr, pi, nr, ni;
  pe_zexp(x, y, &pr, &pi);
  pe_zexp(-x, -y, &nr, &ni);
  pe_zdiv(pr - nr, pi - ni, pr + nr, pi + ni, re, im);
}

void pe_zatanh(double x, double y, double* re, double* im) {
  double r1, i1, r2, i2;
  pe_zlog(1 + x, y, &r1, &i1);
  pe_zlog(1 - x, -y, &r2, &i2);
  *re = (r1 - r2) / 2;
  *im = (i1 - i2) / 2;
}

double pe_dcomp_abs(pe_dcomp_t z) { return pe_zabs(z.re, z.im); }

double pe_dcomp_arg(pe_dcomp_t z) { return pe_zarg(z.re, z.im); }

pe_dcomp_t pe_dcomp_add(pe_dcomp_t z1, pe_dcomp_t z2) { return {z1.re + z2.re, z1.im + z2.im}; }

pe_dcomp_t pe_dcomp_sub(pe_dcomp_t z1, pe_dcomp_t z2) { return {z1.re - z2.re, z1.im - z2.im}; }

pe_dcomp_t pe_dcomp_mult(pe_dcomp_t z1, pe_dcomp_t z2) {
  return {z1.re * z2.re - z1.im * z2.im, z1.re * z2.im + z1.im * z2.re};
}

pe_dcomp_t pe_dcomp_div(pe_dcomp_t z1, pe_dcomp_t z2) {
  const double a = z1.re, b = z1.im, c = z2.re, d = z2.im;
  // Dividing by the larger part of the divisor keeps |r| <= 1. (1 + 2i) / (3 + 4i) takes the
  // second branch: r = 0.75, den = 6.25, result 0.44 + 0.08i.
  if (std::fabs(c) >= std::fabs(d)) {
    const double r = d / c, den = c + d * r;
    return {(a + b * r) / den, (b - a * r) / den};
  }
  const double r = c / d, den = d + c * r;
  return {(a * r + b) / den, (b * r - a) / den};
}

pe_dcomp_t pe_dcomp_conjg(pe_dcomp_t z) { return {z.re, -z.im}; }

pe_dcomp_t pe_dcomp_inv(pe_dcomp_t z) { return pe_dcomp_div({1, 0}, z); }

pe_dcomp_t pe_dcomp_exp(pe_dcomp_t z) {
  pe_dcomp_t r;
  pe_zexp(z.re, z.im, &r.re, &r.im);
  return r;
}

pe_dcomp_t pe_dcomp_log(pe_dcomp_t z) {
  pe_dcomp_t r;
  pe_zlog(z.re, z.im, &r.re, &r.im);
  return r;
}

pe_dcomp_t pe_dcomp_sqrt(pe_dcomp_t z) {
  pe_dcomp_t r;
  pe_zsqrt(z.re, z.im, &r.re, &r.im);
  return r;
}

pe_dcomp_t pe_dcomp_sin(pe_dcomp_t z) { return {std::sin(z.re) * std::cosh(z.im), std::cos(z.re) * std::sinh(z.im)}; }

pe_dcomp_t pe_dcomp_cos(pe_dcomp_t z) { return {std::cos(z.re) * std::cosh(z.im), -std::sin(z.re) * std::sinh(z.im)}; }

pe_dcomp_t pe_dcomp_tan(pe_dcomp_t z) {
  // The double-angle form needs no complex division; den vanishes only at real odd multiples of
  // pi/2, the poles.
  const double den = std::cos(2 * z.re) + std::cosh(2 * z.im);
  return {std::sin(2 * z.re) / den, std::sinh(2 * z.im) / den};
}

pe_dcomp_t pe_dcomp_asin(pe_dcomp_t z) {
  pe_dcomp_t r;
  pe_zasin(z.re, z.im, &r.re, &r.im);
  return r;
}

pe_dcomp_t pe_dcomp_atan(pe_dcomp_t z) {
  const double x = z.re, y = z.im;
  // 1 + x^2 + y^2 -+ 2y and 1 - x^2 - y^2 written without the cancellation
  // that loses every digit as z nears +-i (atanh of a real near +-1).
  const double above = x * x + (1 + y) * (1 + y);
  const double below = x * x + (1 - y) * (1 - y);
  // above and below are squared moduli of 1 - iz and 1 + iz, hence the quarter instead of a half.
  // atan2 keeps the quadrant: z = 2 gives atan2(4, -3) / 2 = 1.107.
  return {std::atan2(2 * x, (1 - y) * (1 + y) - x * x) / 2, std::log(above / below) / 4};
}

pe_dcomp_t pe_dcomp_sinh(pe_dcomp_t z) {
  const pe_dcomp_t p = pe_dcomp_exp(z), n = pe_dcomp_exp({-z.re, -z.im});
  return {(p.re - n.re) / 2, (p.im - n.im) / 2};
}

pe_dcomp_t pe_dcomp_cosh(pe_dcomp_t z) {
  const pe_dcomp_t p = pe_dcomp_exp(z), n = pe_dcomp_exp({-z.re, -z.im});
  return {(p.re + n.re) / 2, (p.im + n.im) / 2};
}

pe_dcomp_t pe_dcomp_tanh(pe_dcomp_t z) {
  const double den = std::cosh(2 * z.re) + std::cos(2 * z.im);
  return {std::sinh(2 * z.re) / den, std::sin(2 * z.im) / den};
}

pe_dcomp_t pe_dcomp_atanh(pe_dcomp_t z) {
  // atanh z = -i atan(iz), so real arguments near +-1 share the cancellation-free form of
  // pe_dcomp_atan.
  const pe_dcomp_t w = pe_dcomp_atan({-z.im, z.re});  // atan(iz)
  return {w.im, -w.re};
}

}  // extern "C"

namespace {

// sn, cn, dn of the real and the imaginary part, each by the mean alone.
struct Complex_jacobi_ {
  double sx, cx, dx;  // of (x, m)
  double sy, cy, dy;  // of (y, 1 - m)
  double denominator;
};

// Jacobi's imaginary transformation turns functions of iy with parameter m into functions of y
// with parameter 1 - m. The second descent therefore takes the same two roots in swapped order.
Complex_jacobi_ complex_jacobi_(pe_dcomp_t z, double m) {
  Complex_jacobi_ j;
  double phi0, phi1;
  pe_landen_(z.re, std::sqrt(1 - m), std::sqrt(m), &phi0, &phi1);
  j.sx = std::sin(phi0);
  j.cx = std::cos(phi0);
  j.dx = j.cx / std::cos(phi1 - phi0);
  pe_landen_(z.im, std::sqrt(m), std::sqrt(1 - m), &phi0, &phi1);
  j.sy = std::sin(phi0);
  j.cy = std::cos(phi0);
  j.dy = j.cy / std::cos(phi1 - phi0);
  // Zero at the poles of sn, where sx and cy vanish together.
  j.denominator = j.cy * j.cy + m * j.sx * j.sx * j.sy * j.sy;
  return j;
}

}  // namespace

extern "C" {

pe_dcomp_t pe_dcomp_sn(pe_dcomp_t z, double m) {
  const Complex_jacobi_ j = complex_jacobi_(z, m);
  return {j.sx * j.dy / j.denominator, j.cx * j.dx * j.sy * j.cy / j.denominator};
}

pe_dcomp_t pe_dcomp_iellint2(pe_dcomp_t z, double m) {
  const Complex_jacobi_ j = complex_jacobi_(z, m);
  // The sines alone go into the integral, so whole quarter periods in either part are not counted.
  // For real z, sy is 0 and only ex remains.
  const double ex = pe_ellint2_sine_(j.sx, m);
  const double ey = pe_ellint2_sine_(j.sy, 1 - m);
  return {ex + m * j.sx * j.cx * j.dx * j.sy * j.sy / j.denominator,
          z.im - ey + j.dy * j.sy / j.cy * (1 - m * j.sx * j.sx / j.denominator)};
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
