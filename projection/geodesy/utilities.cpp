/*
 * Finds roots on 0 .. pi/2, tests planar points and does small vector, plane and bounding-box
 * sums. pe_zeroin holds a sign change between two points and narrows it by interpolation, with
 * halving as the fallback. The triangle test rests on pe_is_ccw, whose orientation serves a proper
 * triangle and whose collinearity code serves a flat one; the plane function uses the cross
 * product and the magnitude. No state lasts between calls.
 */
#include "projection/geodesy/utilities.h"

#include <cmath>

#include "common/numeric_constants.h"
#include "projection/geodesy/complex.h"
#include "projection/geodesy/latitudes.h"
#include "projection/geodesy/numeric_internal.h"
#include "projection/support/numbers.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

constexpr double zeroin_tolerance_ = Common::pi * Common::negligible / 2;  // pi * 2^-49
// Bisection alone needs 48 halvings of 0 .. pi/2 to reach the tolerance.
constexpr int zeroin_max_evaluations_ = 200;

bool same_strict_sign_(double a, double b) { return (a > 0 && b > 0) || (a < 0 && b < 0); }

}  // namespace

extern "C" {

double pe_zeroin(void* context, pe_zeroin_rtn f) {
  if (f == nullptr) return pe_double_nan();
  double a = 0, fa = f(a, context);
  double b = Common::half_pi, fb = f(b, context);
  if (std::isnan(fa) || std::isnan(fb)) return pe_double_nan();
  if (same_strict_sign_(fa, fb) && !Common::is_negligible(fa) && !Common::is_negligible(fb)) return pe_double_nan();
  double c = a, fc = fa;
  // b is the best point so far, a the one before it and c the far end, so that the root lies
  // between b and c. The exchange below keeps |f(b)| the smaller of the two ends. At the start c
  // equals a, so the first interpolation is a secant.
  for (int evaluations = 2;; ++evaluations) {
    const double previous_step = b - a;
    if (std::fabs(fc) < std::fabs(fb)) {
      a = b;
      b = c;
      c = a;
      fa = fb;
      fb = fc;
      fc = fa;
    }
    double step = (c - b) / 2;
    if (std::fabs(step) <= zeroin_tolerance_ || Common::is_negligible(fb)) return b;
    if (evaluations >= zeroin_max_evaluations_) return b;
    if (std::fabs(previous_step) >= zeroin_tolerance_ && std::fabs(fa) > std::fabs(fb)) {
      const double cb = c - b;
      double p, q;
      if (pe_eq_(a, c)) {  // secant
        const double t1 = fb / fa;
        p = cb * t1;
        q = 1 - t1;
      } else {  // inverse quadratic interpolation
        const double qa = fa / fc, t1 = fb / fc, t2 = fb / fa;
        p = t2 * (cb * qa * (qa - t1) - (b - a) * (t1 - 1));
        q = (qa - 1) * (t1 - 1) * (t2 - 1);
      }
      if (p > 0)
        q = -q;
      else
        p = -p;
      // The interpolated step is taken only if it covers less than about three quarters of the way
      // from b to c and less than half the previous step; with b = 0 and c = 1, p / q must stay
      // under 0.75. Otherwise the halving stands. A zero q fails both tests, so nothing is divided
      // by 0.
      if (2 * p < 3 * step * q - std::fabs(zeroin_tolerance_ * q) && 2 * p < std::fabs(previous_step * q)) {
        step = p / q;
      }
    }
    if (std::fabs(step) < zeroin_tolerance_) step = step >= 0 ? zeroin_tolerance_ : -zeroin_tolerance_;
    a = b;
    fa = fb;
    b += step;
    fb = f(b, context);
    if (std::isnan(fb)) return pe_double_nan();
    // If the new value has the sign of fc, the root lies between b and the point just left, so a
    // becomes the far end. An exact 0 has no strict sign, and the next pass returns it.
    if (same_strict_sign_(fb, fc)) {
      c = a;
      fc = fa;
    }
  }
}

void pe_is_ccw(double x1, double y1, double x2, double y2, double x3, double y3, int* orientation, int* code) {
  *orientation = 0;
  *code = 0;
  const double dx2 = x2 - x1, dy2 = y2 - y1;
  const double dx3 = x3 - x1, dy3 = y3 - y1;
  const double left = dx2 * dy3, right = dx3 * dy2;
  if (left > right) {
    *orientation = 1;
  } else if (left < right) {
    *orientation = -1;
  } else if (dx2 * dx3 < 0 || dy2 * dy3 < 0) {
    *code = 5;
  } else {
    // These are squared lengths, so the 2^-48 limit means a distance of about 6e-8. From p1 (0, 0)
    // and p2 (1, 0), p3 at (2, 0) gives 4 and at (0.5, 0) gives 3.
    const double l2 = dx2 * dx2 + dy2 * dy2;
    const double l3 = dx3 * dx3 + dy3 * dy3;
    if (l2 < l3)
      *code = 4;
    else if (l2 <= Common::negligible || l3 <= Common::negligible)
      *code = 6;
    else
      *code = 3;
  }
}

int pe_is_point_in_triangle(double x1, double y1, double x2, double y2, double x3, double y3, double px, double py) {
  int o, code;
  pe_is_ccw(x1, y1, x2, y2, x3, y3, &o, &code);
  if (o != 0) {
    // Signed areas of p with the edges 1-2, 2-3 and 3-1; the factor o makes them positive inside,
    // whichever way the vertices run. For (0, 0), (1, 0), (0, 1) and p (0.25, 0.25) they are
    // 0.125, 0.25 and 0.125.
    const double e1 = o * ((x1 - px) * (y2 - py) - (y1 - py) * (x2 - px)) / 2;
    const double e2 = o * ((x2 - px) * (y3 - py) - (y2 - py) * (x3 - px)) / 2;
    const double e3 = o * ((y1 - py) * (x3 - px) - (x1 - px) * (y3 - py)) / 2;
    return e1 >= 0 && e2 >= 0 && e3 >= 0 ? 1 : 0;
  }
  double ax, ay, bx, by;
  int wanted = 3;
  switch (code) {
    case 3:
      ax = x1, ay = y1, bx = x2, by = y2;
      break;
    case 4:
      ax = x1, ay = y1, bx = x3, by = y3;
      break;
    case 5:
      ax = x2, ay = y2, bx = x3, by = y3;
      break;
    case 6:
      ax = x1, ay = y1, bx = x2, by = y2;
      wanted = 6;
      break;
    default:
      return 0;
  }
  int po, pcode;
  pe_is_ccw(ax, ay, bx, by, px, py, &po, &pcode);
  return po == 0 && pcode == wanted ? 1 : 0;
}

void pe_vector3d_cross_product(const double u[3], const double v[3], double w[3]) {
  if (u == nullptr || v == nullptr || w == nullptr) return;
  // The products go to locals first, so w may be the same array as u or v.
  const double x = u[1] * v[2] - v[1] * u[2];
  const double y = u[2] * v[0] - v[2] * u[0];
  const double z = u[0] * v[1] - v[0] * u[1];
  w[0] = x;
  w[1] = y;
  w[2] = z;
}

double pe_vector3d_dot_product(const double u[3], const double v[3]) {
  if (u == nullptr || v == nullptr) return 0;
  return u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
}

double pe_vector3d_magnitude(const double u[3]) {
  if (u == nullptr) return 0;
  return pe_zabs(pe_zabs(u[0], u[1]), u[2]);
}

void pe_plane_equation_coefficients(const double p1[3], const double p2[3], const double p3[3], double coeffs[4],
                                    int normalise, int orient) {
  const double u[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
  const double v[3] = {p3[0] - p2[0], p3[1] - p2[1], p3[2] - p2[2]};
  double n[3];
  pe_vector3d_cross_product(u, v, n);
  const double d = -(p1[0] * n[0] + p1[1] * n[1] + p1[2] * n[2]);
  double sign = 1;
  if (orient != 0) {
    // The points (0, 0, 2), (1, 0, 2), (0, 1, 2) give the normal (0, 0, 1) and D = -2, which stay.
    // In reverse order they give (0, 0, -1) and 2, and the sign -1 leads back to the same
    // coefficients.
    if (Common::is_negligible(d)) {
      sign = (std::fabs(n[2]) > Common::negligible ? n[2] >= 0 : n[1] >= 0) ? 1 : -1;
    } else {
      sign = d >= 0 ? -1 : 1;
    }
    if (orient < 0) sign = -sign;
  }
  const double scale = normalise != 0 ? sign / pe_vector3d_magnitude(n) : sign;
  coeffs[0] = n[0] * scale;
  coeffs[1] = n[1] * scale;
  coeffs[2] = n[2] * scale;
  coeffs[3] = d * scale;
}

void pe_xyminmax_from_coordarray(const double* points, int count, double min[2], double max[2]) {
  if (min == nullptr || max == nullptr) return;
  if (points == nullptr || count <= 0) {
    min[0] = min[1] = max[0] = max[1] = 0;
    return;
  }
  min[0] = max[0] = points[0];
  min[1] = max[1] = points[1];
  for (int i = 1; i < count; ++i) {
    const double x = points[2 * i], y = points[2 * i + 1];
    if (x < min[0]) min[0] = x;
    if (x > max[0]) max[0] = x;
    if (y < min[1]) min[1] = y;
    if (y > max[1]) max[1] = y;
  }
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
