#include <cmath>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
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

bool equal_(double x, double y) { return x == y || pe_eq(x, y); }

// Two points that name no line: the same point, or the same pole.
bool coinciding_(const double parm[16]) {
  const double phi1 = parm[Parm::Latitude_Of_1st_Point.slot], phi2 = parm[Parm::Latitude_Of_2nd_Point.slot];
  if (equal_(parm[Parm::Longitude_Of_1st_Point.slot], parm[Parm::Longitude_Of_2nd_Point.slot]) && equal_(phi1, phi2))
    return true;
  return m::at_limit(phi1) && m::at_limit(phi2) && equal_(phi1, phi2);
}

// The constants into d (29 doubles, zeroed); false when the central line
// does not reach the centre's latitude.
bool fill_(double* d, const double sphere[2], const double parm[16], int selector) {
  const double e2 = sphere[1];
  double phi1 = parm[Parm::Latitude_Of_1st_Point.slot], phi2 = parm[Parm::Latitude_Of_2nd_Point.slot];
  double lambda1 = parm[Parm::Longitude_Of_1st_Point.slot], lambda2 = parm[Parm::Longitude_Of_2nd_Point.slot];
  // A point at a pole takes the other's meridian.
  if (m::at_limit(phi1)) {
    phi1 = std::copysign(kNear_pole_latitude, phi1);
    lambda1 = lambda2;
  }
  if (m::at_limit(phi2)) {
    phi2 = std::copysign(kNear_pole_latitude, phi2);
    lambda2 = lambda1;
  }
  double* block = d + 11;
  const m::Hotine::Aposphere ap =
      m::Hotine::aposphere(sphere, parm[Parm::Scale_Factor.slot],
                           m::Hotine::centre_latitude(parm[Parm::Latitude_Of_Center.slot]), block, selector);
  const double b = ap.b;
  const double psi1 = m::Hotine::isometric(e2, phi1, block);
  const double psi2 = m::Hotine::isometric(e2, phi2, block);

  // The shorter way between the two meridians.
  if (lambda1 - lambda2 > Common::pi) lambda2 += 2.0 * Common::pi;
  if (lambda1 - lambda2 < -Common::pi) lambda2 -= 2.0 * Common::pi;
  const double j = std::tanh(0.5 * b * (psi1 + psi2) + ap.ln_e);
  const double p = std::tanh(0.5 * b * (psi1 - psi2));
  const double lambda0 =
      pe_delta(0.5 * (lambda1 + lambda2) - std::atan(std::tan(0.5 * b * (lambda1 - lambda2)) * j / p) / b);

  double gamma0;
  if (e2 >= Common::negligible || phi1 != 0.0) {
    gamma0 = std::atan(std::sin(b * pe_delta(lambda1 - lambda0)) / std::sinh(b * psi1 + ap.ln_e));
  } else {
    // On a sphere from a point of the equator the quotient can be 0/0: the
    // great circle's own azimuth there.
    pe_geodesic_distance(sphere[0], 0.0, lambda1, 0.0, pe_delta(lambda2), phi2, nullptr, &gamma0, nullptr);
    if (gamma0 > Common::half_pi) gamma0 -= Common::pi;
    if (gamma0 < -Common::half_pi) gamma0 += Common::pi;
  }
  const double sin_alpha = ap.d * std::sin(gamma0);
  if (!(sin_alpha >= -1.0 && sin_alpha <= 1.0)) return false;
  const double alpha_c = std::asin(sin_alpha);
  const double cos_alpha = std::fabs(alpha_c) == Common::half_pi ? 0.0 : std::cos(alpha_c);
  const double lambda_c = pe_delta(lambda0 + m::Hotine::centre_offset(ap, gamma0));
  m::Hotine::store_line(d, ap, lambda0, gamma0, sin_alpha, cos_alpha, lambda_c);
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
