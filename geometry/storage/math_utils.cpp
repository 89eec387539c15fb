// Special functions and angle normalisation of Geometry::Math_utils and
// Geometry::Angle_utils. Series lengths follow from the argument so that small
// arguments cost few terms; the elliptic integrals use Carlson's R_F and R_D.
#include "geometry/storage/math_utils.h"

#include <cmath>
#include <limits>

#include "common/numeric_constants.h"
#include "geometry/storage/kahan_summator.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

// Evaluates the dilogarithm, atanh(u)/u and elliptic integrals by first moving the argument to
// where a short series is accurate, then summing that series. The elliptic functions fold an angle
// or value into one quarter period, where reduced_ellipticE_ combines carlson_rf_ and carlson_rd_,
// and unfold the result with the complete integral. The inverse runs Newton steps on ellipticE.
// The code keeps no state between calls, and NaN passed as the complete integral means it is still
// to be computed.
constexpr double k_pi_squared_over_6 = 1.6449340668482264;
constexpr double k_ln_1e_minus_16 = -36.841361487904734;  // sizes series for ~1e-16
constexpr double k_duplication_tolerance = 0.0024;
constexpr double k_nan = std::numeric_limits<double>::quiet_NaN();

// The loops run while any deviation exceeds the tolerance; a NaN deviation
// ends them, so NaN input cannot loop forever.
bool deviates_(double x, double y, double z) {
  return std::fabs(x) > k_duplication_tolerance || std::fabs(y) > k_duplication_tolerance ||
         std::fabs(z) > k_duplication_tolerance;
}

// Each round leaves R_F unchanged while drawing x, y and z together, their deviations from the
// mean shrinking about fourfold. The loop body runs at least once, which also lifts a zero x off
// zero.
double carlson_rf_(double x, double y, double z) {
  double mu, dx, dy, dz;
  do {
    const double lambda = std::sqrt(x * y) + std::sqrt(x * z) + std::sqrt(y * z);
    x = (x + lambda) / 4;
    y = (y + lambda) / 4;
    z = (z + lambda) / 4;
    mu = (x + y + z) / 3;
    dx = (mu - x) / mu;
    dy = (mu - y) / mu;
    dz = (mu - z) / mu;
  } while (deviates_(dx, dy, dz));
  // The deviations sum to zero, so dx * dy + dy * dz + dz * dx reduces to this form. The line
  // below is the series about equal arguments.
  const double e2 = dx * dy - dz * dz;
  const double e3 = dx * dy * dz;
  return (1 + (e2 / 24 - 1.0 / 10 - 3 * e3 / 44) * e2 + e3 / 14) / std::sqrt(mu);
}

double carlson_rd_(double x, double y, double z) {
  Math_utils::Kahan_summator sum(0.0);
  double f = 1;
  double mu, dx, dy, dz;
  for (;;) {
    // z counts three times because R_D is symmetric in x and y only.
    mu = (x + y + 3 * z) / 5;
    dx = (mu - x) / mu;
    dy = (mu - y) / mu;
    dz = (mu - z) / mu;
    if (!deviates_(dx, dy, dz)) break;
    const double sx = std::sqrt(x), sy = std::sqrt(y), sz = std::sqrt(z);
    const double lambda = sx * sy + sx * sz + sy * sz;
    // Each round splits off a term, weighted by f = 1, 1/4, 1/16 and so on. It needs the old z and
    // f, so it must precede the updates below.
    sum.add(f / (sz * (z + lambda)));
    f /= 4;
    x = (x + lambda) / 4;
    y = (y + lambda) / 4;
    z = (z + lambda) / 4;
  }
  const double ea = dx * dy;
  const double eb = dz * dz;
  const double ec = ea - eb;
  const double ed = ea - 6 * eb;
  const double ee = ed + 2 * ec;
  return 3 * sum.get_result() + f *
                                    (1 + ed * (-3.0 / 14 + (9.0 / 88) * ed - (9.0 / 52) * dz * ee) +
                                     dz * ((1.0 / 6) * ee + dz * (-(9.0 / 22) * ec + dz * (3.0 / 26) * ea))) /
                                    (mu * std::sqrt(mu));
}

// E(psi | m) for psi in [0, pi/2].
double reduced_ellipticE_(double psi, double m) {
  const double s = std::sin(psi);
  const double s2 = s * s;
  const double x = 1 - s2;
  const double y = 1 - m * s2;
  return s * carlson_rf_(x, y, 1) - (m * s2 * s / 3) * carlson_rd_(x, y, 1);
}

double complete_or_computed_(double complete, double m) {
  // NaN is the marker here because no valid complete integral is NaN.
  return std::isnan(complete) ? Math_utils::complete_ellipticE(m) : complete;
}

}  // namespace

double Math_utils::dilogarithm(double x) {
  if (x >= 1) return k_pi_squared_over_6;
  if (x == 0) return x;  // keeps the sign of zero
  if (x < 0) {
    // Landen: the argument a / (1 + a) lies in (0, 1).
    const double a = -x;
    // log1p keeps the digits of a small a that 1 + a would round away.
    const double l = std::log1p(a);
    // Recurses at most twice: x = -3 gives 0.75, which reflection turns into 0.25 for the series.
    return -0.5 * l * l - dilogarithm(a / (1 + a));
  }
  if (x > 0.5) {
    // Euler reflection keeps the series argument at most 0.5.
    return k_pi_squared_over_6 - dilogarithm(1 - x) - std::log(x) * std::log(1 - x);
  }
  if (!(x > 0)) return x;  // NaN
  // Enough terms for x^n to fall to about 1e-16: 55 at x = 0.5, 10 at x = 0.01.
  const int n = static_cast<int>(k_ln_1e_minus_16 / std::log(x) + 1.5) + 1;
  double s = 0;
  // Horner's scheme from the highest power down, so the small terms are added first.
  for (int k = n; k >= 1; --k) s = 1.0 / (static_cast<double>(k) * k) + x * s;
  return x * s;
}

double Math_utils::dilogarithm_ez_over_e(double z, double e) {
  // Takes the factor e out of the series, so nothing is divided by a tiny e; at e = 0 the sum is 1
  // and the result z. The fixed length suits |e z| well below 1.
  if (std::fabs(e) < 0.1) {
    const double ez = e * z;
    double s = 0;
    for (int n = 60; n >= 1; --n) s = (1.0 / n) / n + ez * s;
    return z * s;
  }
  return dilogarithm(e * z) / e;
}

double Math_utils::atanh_u_over_u(double u) {
  if (u == 0) return 1;
  if (std::fabs(u) > 0.25) return 0.5 * std::log((1 + u) / (1 - u)) / u;
  const double q = u * u;
  // Picks the length from q: u = 0.25 gives q = 0.0625, j = 15 and a last divisor of 29.
  const int j = static_cast<int>(k_ln_1e_minus_16 / std::log(q) + 2.5);
  const int count = 2 * j - 1;
  if (count <= 1) return 1;
  double s = 0;
  // Builds q/3 + q^2/5 + ... from the far end; the leading 1 is added last so that it doesn't
  // swallow small terms.
  for (int n = count; n >= 3; n -= 2) s = (s + 1.0 / n) * q;
  return 1 + s;
}

double Math_utils::complete_ellipticE(double m) {
  // For m >= 1 the duplication of R_F(0, 1 - m, 1) never converges.
  if (!(m < 1)) return k_nan;
  // The formula of reduced_ellipticE_ at psi = pi/2, where s = 1; for m = 0 it leaves R_F(0, 1, 1)
  // = pi/2.
  return carlson_rf_(0, 1 - m, 1) - (m / 3) * carlson_rd_(0, 1 - m, 1);
}

double Math_utils::ellipticE(double phi, double m, double complete) {
  if (m == 0) return phi;
  if (!(m < 1)) return k_nan;
  const double a = std::fabs(phi);
  // Counts whole quarter periods. The integrand is mirrored about each multiple of pi/2, so an odd
  // quarter is measured back from its end: phi = 2 gives n = 1, psi = pi - 2 and the result 2 E(m)
  // - E(psi | m).
  const double n = std::floor(a / Common::half_pi);
  const bool odd = std::fmod(n, 2) != 0;
  const double psi = odd ? (n + 1) * Common::half_pi - a : a - n * Common::half_pi;
  const double e = reduced_ellipticE_(psi, m);
  const double k = complete_or_computed_(complete, m);
  const double result = odd ? (n + 1) * k - e : n * k + e;
  // signbit rather than phi < 0, so that -0.0 gives -0.0.
  return std::signbit(phi) ? -result : result;
}

double Math_utils::inverse_ellipticE(double value, double m, double complete) {
  if (value == 0) return 0;
  if (!(m < 1)) return k_nan;
  const double k = complete_or_computed_(complete, m);
  const double v = std::fabs(value);
  // The folding of ellipticE with k in place of pi/2. A value of 1.5 k gives n = 1, r = 0.5 k and
  // the angle pi - g.
  const double n = std::floor(v / k);
  const bool odd = std::fmod(n, 2) != 0;
  const double r = odd ? (n + 1) * k - v : v - n * k;
  double g = 0;
  if (r != 0) {
    const double eps = std::numeric_limits<double>::epsilon();
    const double spread = (1 - r / k) * (1 - r / k) + (1 - m) * (1 - m);
    // Only a starting guess in closed form; the Newton steps below supply the accuracy.
    g = (std::atan2(1 - m, r + eps) - Common::half_pi) * std::pow(spread, 0.25) + Common::half_pi;
    const double tolerance = std::ldexp(r, -50);
    double e = ellipticE(g, m, k_nan);
    for (int step = 1; step <= 5; ++step) {
      const double sg = std::sin(g);
      // The divisor is the derivative of E at g, and stays above zero because m < 1.
      g -= (e - r) / std::sqrt(1 - m * sg * sg);
      e = ellipticE(g, m, k_nan);
      // At least two steps are taken and at most five, so the loop ends even if rounding keeps the
      // error above the tolerance.
      if (step >= 2 && std::fabs(e - r) <= tolerance) break;
    }
  }
  const double result = odd ? (n + 1) * Common::half_pi - g : n * Common::half_pi + g;
  return value < 0 ? -result : result;
}

double Angle_utils::convert_to_360_range(double degrees) {
  // Within these bounds one addition or subtraction is enough: -30 becomes 330 and 400 becomes 40.
  // NaN fails the test and passes through fmod.
  if (degrees >= -360 && degrees < 720) {
    if (degrees < 0) return degrees + 360;
    if (degrees >= 360) return degrees - 360;
    return degrees;
  }
  const long double r = std::fmod(static_cast<long double>(degrees), 360.0L);
  // fmod keeps the sign of its first argument, so a negative remainder needs one more turn: -725
  // leaves -5, which becomes 355.
  return static_cast<double>(r < 0 ? r + 360 : r);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
