#include <cmath>

#include "projection/geodesy/geodesic.h"
#include "projection/geodesy/latitude_constants.h"
#include "projection/methods/hotine.h"
#include "projection/methods/routine_support.h"

// The two-point engine of the Hotine oblique Mercator: the central line
// through two points, the centre where it reaches Latitude_Of_Center.
// Source: Snyder, USGS PP 1395, eqs. 9-21 to 9-24 (the natural origin and
// the azimuth there from two points), then the azimuth engine's per-point
// formulas on the same constants layout.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

constexpr double kPole_point_ = 1.5707961267948967;  // 2e-7 radians off the pole
constexpr double kPole_point_sin_ = 0.99999999999998;
constexpr double kPole_point_cos_ = 1.9999999995595984e-07;

bool equal_(double x, double y) { return x == y || pe_eq(x, y); }

// Two points that name no line: the same point, or the same pole.
bool coinciding_(const double parm[16]) {
  const double phi1 = parm[3], phi2 = parm[4];
  if (equal_(parm[8], parm[9]) && equal_(phi1, phi2)) return true;
  return m::at_limit(phi1) && m::at_limit(phi2) && equal_(phi1, phi2);
}

double isometric_(double e2, double phi, const double* block) {
  if (phi == 0.0) return 0.0;
  return std::log(std::tan(m::kQuarter_pi + 0.5 * pe_phi_to_chi_wconst(e2, phi, block)));
}

// The constants into d (29 doubles, zeroed); false when the central line
// does not reach the centre's latitude.
bool fill_(double* d, const double sphere[2], const double parm[16], int selector) {
  const double a = sphere[0];
  const double e2 = sphere[1];
  const double k0 = parm[5];
  double phi1 = parm[3], phi2 = parm[4];
  double lambda1 = parm[8], lambda2 = parm[9];
  double phi_c = parm[11];
  double sin_c, cos_c;
  if (m::at_limit(phi_c)) {
    phi_c = std::copysign(kPole_point_, phi_c);
    sin_c = std::copysign(kPole_point_sin_, phi_c);
    cos_c = kPole_point_cos_;
  } else {
    sin_c = std::sin(phi_c);
    cos_c = std::cos(phi_c);
  }
  // A point at a pole takes the other's meridian.
  if (m::at_limit(phi1)) {
    phi1 = std::copysign(kPole_point_, phi1);
    lambda1 = lambda2;
  }
  if (m::at_limit(phi2)) {
    phi2 = std::copysign(kPole_point_, phi2);
    lambda2 = lambda1;
  }

  const double cos2 = cos_c * cos_c;
  const double b = std::sqrt(1.0 + e2 * cos2 * cos2 / (1.0 - e2));
  const double a0 = a * b * std::sqrt(1.0 - e2) / (1.0 - e2 * sin_c * sin_c);
  double* block = d + 11;
  pe_chi_conformal_constants(e2, block, selector);
  const double psi_c = isometric_(e2, phi_c, block);
  double dd = a0 / (a * cos_c / pe_w(e2, phi_c));
  if (dd < 1.0) dd = 1.0;
  const double ln_f = (phi_c >= 0.0 ? 1.0 : -1.0) * std::log(dd + std::sqrt(dd * dd - 1.0));
  const double ln_e = ln_f - b * psi_c;
  const double aa = a0 * k0;
  const double psi1 = isometric_(e2, phi1, block);
  const double psi2 = isometric_(e2, phi2, block);

  // The shorter way between the two meridians.
  if (lambda1 - lambda2 > m::kPi) lambda2 += 2.0 * m::kPi;
  if (lambda1 - lambda2 < -m::kPi) lambda2 -= 2.0 * m::kPi;
  const double j = std::tanh(0.5 * b * (psi1 + psi2) + ln_e);
  const double p = std::tanh(0.5 * b * (psi1 - psi2));
  const double lambda0 =
      pe_delta(0.5 * (lambda1 + lambda2) - std::atan(std::tan(0.5 * b * (lambda1 - lambda2)) * j / p) / b);

  double gamma0;
  if (e2 >= m::kNegligible || phi1 != 0.0) {
    gamma0 = std::atan(std::sin(b * pe_delta(lambda1 - lambda0)) / std::sinh(b * psi1 + ln_e));
  } else {
    // On a sphere from a point of the equator the quotient can be 0/0: the
    // great circle's own azimuth there.
    pe_geodesic_distance(a, 0.0, lambda1, 0.0, pe_delta(lambda2), phi2, nullptr, &gamma0, nullptr);
    if (gamma0 > m::kHalf_pi) gamma0 -= m::kPi;
    if (gamma0 < -m::kHalf_pi) gamma0 += m::kPi;
  }
  const double sin_g = std::sin(gamma0);
  const double cos_g = std::fabs(gamma0) == m::kHalf_pi ? 0.0 : std::cos(gamma0);
  const double sin_alpha = dd * sin_g;
  if (!(sin_alpha >= -1.0 && sin_alpha <= 1.0)) return false;
  const double alpha_c = std::asin(sin_alpha);
  const double cos_alpha = std::fabs(alpha_c) == m::kHalf_pi ? 0.0 : std::cos(alpha_c);

  const double g = std::sinh(b * psi_c + ln_e);
  const double t = std::fmin(1.0, std::fmax(-1.0, g * std::tan(gamma0)));
  const double lambda_c = pe_delta(lambda0 + std::asin(t) / b);
  const double dc = pe_delta(lambda_c - lambda0);
  double u_c;
  if (cos_alpha == 0.0 || std::fabs(cos_alpha) <= m::kNegligible) {
    u_c = aa * dc;
  } else {
    u_c = aa / b * std::atan2(g * cos_g + std::sin(b * dc) * sin_g, std::cos(b * dc));
  }
  d[0] = b;
  d[1] = ln_e;
  d[2] = lambda0;
  d[3] = sin_g;
  d[4] = cos_g;
  d[5] = sin_alpha;
  d[6] = cos_alpha;
  d[7] = u_c;
  d[8] = gamma0 * 0.5;
  d[9] = aa / b;
  d[10] = b / aa;
  return true;
}

}  // namespace

extern "C" {

int pe_prj_hotine_two_point_constants(pe_constants_t* constants, const double sphere[2], const double parm[16]) {
  if (coinciding_(parm)) return -1;
  double* d = m::attach_constants(constants, m::Hotine::kConstants);
  if (d == nullptr) return -1;
  if (!fill_(d, sphere, parm, 0)) {
    pe_constants_ivals_set(constants, nullptr);
    pe_constants_dvals_set(constants, nullptr);
    return -1;
  }
  return m::Hotine::kConstants;
}

int pe_prj_hotine_two_point_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                                double* dvals) {
  if (n <= 0) return 0;
  double local[m::Hotine::kConstants] = {};
  if (dvals == nullptr && (coinciding_(parm) || !fill_(local, sphere, parm, 1))) return 0;
  return pe_prj_hotine_azimuth_fwd(sphere, parm, n, coord, ivals, dvals != nullptr ? dvals : local);
}

int pe_prj_hotine_two_point_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                                double* dvals) {
  if (n <= 0) return 0;
  double local[m::Hotine::kConstants] = {};
  if (dvals == nullptr && (coinciding_(parm) || !fill_(local, sphere, parm, 3))) return 0;
  return pe_prj_hotine_azimuth_inv(sphere, parm, n, coord, ivals, dvals != nullptr ? dvals : local);
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
