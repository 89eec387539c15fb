/*
 * Converts longitude and latitude pairs to conic or cylindrical equal-area coordinates and back,
 * in place. Both directions take their numbers from one constants block, either given by the
 * caller or built by the constants routine for that call. A negligible slot 2 selects the
 * cylindrical formulas, so the constants routine and the two directions must agree on that test.
 * On a spheroid the latitude series starting at slot 7 serves the setup as well as each point.
 */
#include <cmath>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/geodesy/complex.h"
#include "projection/geodesy/latitude_constants.h"
#include "projection/methods/conic_support.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Albers equal-area conic (Albers, 43007), one or two standard parallels;
// parallels symmetric about the equator open the cone into the cylindrical
// equal-area projection. Source: Snyder, "Map Projections - A Working
// Manual" (USGS PP 1395), eqs. 14-1 to 14-21, with q taken as q_p sin(beta)
// through the authalic latitude series. Constants (the conic case is marked
// by n, slot 2, not negligible):
//   spheroid (25): conic 0 rho0, 1 C, 2 n, 3 q_p; cylindrical 4 a k_s,
//                  5 Rq^2 / (a k_s), 6 sin(beta0); 7..24 the authalic
//                  latitude constants;
//   sphere (6):    conic 0 rho0, 1 C, 2 n; cylindrical 3 a cos(phi_s),
//                  4 a / cos(phi_s), 5 sin(phi0).

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

// Opposite parallels at the poles describe no projection.
bool rejected_(const double parm[16]) {
  const double phi1 = parm[Parm::Standard_Parallel_1.slot];
  // The sign of the first parallel picks the pole to compare with, so 90 and -90 degrees are
  // rejected in either order.
  return m::opposite_parallels(parm) &&
         (phi1 >= 0.0 ? pe_eq(phi1, Common::half_pi) : pe_eq(phi1, -Common::half_pi)) != 0;
}

// Returns the number of doubles attached, or -1 for a rejected pair of parallels or when no memory
// was attached.
int pe_prj_albers_constants(pe_constants_t* constants, const double sphere[2], const double parm[16]) {
  if (rejected_(parm)) return -1;
  const bool spherical = m::is_sphere(sphere);
  const int k = spherical ? 6 : 25;
  double* d = m::attach_constants(constants, k);
  if (d == nullptr) return -1;
  const double a = sphere[0], e2 = sphere[1];
  const double phi0 = parm[Parm::Latitude_Of_Origin.slot], phi1 = parm[Parm::Standard_Parallel_1.slot],
               phi2 = parm[Parm::Standard_Parallel_2.slot];
  const bool opposite = m::opposite_parallels(parm);
  // Averages absolute values so that mirrored parallels keep their true scale latitude: 30 and -30
  // degrees give 30, where a plain mean would give 0.
  const double phis = (std::fabs(phi1) + std::fabs(phi2)) / 2.0;
  if (spherical) {
    const double n = (std::sin(phi1) + std::sin(phi2)) * 0.5;
    if (Common::is_negligible(n) || opposite) {
      // The two factors multiply to a squared, which keeps areas true: for 60 and -60 degrees the
      // width factor is 0.5 a and the height factor 2 a. Slot 2 is left at the zero it was
      // attached with, marking the cylindrical case.
      d[3] = a * std::cos(phis);
      d[4] = a / std::cos(phis);
      d[5] = std::sin(phi0);
    } else {
      // Equals 1 + sin(phi1) sin(phi2). For 30 and 60 degrees, n is 0.683 and c is 0.75 + 1.366 *
      // 0.5 = 1.433. The radicand c - 2 n sin(phi) therefore stays at or above zero from pole to
      // pole.
      const double c = std::cos(phi1) * std::cos(phi1) + 2.0 * n * std::sin(phi1);
      d[0] = a * std::sqrt(c - 2.0 * n * std::sin(phi0)) / n;
      d[1] = c;
      d[2] = n;
    }
    return k;
  }
  // Must come first: q below, the cylindrical origin and both directions read this block.
  pe_beta_authalic_constants(e2, d + 7, 0);
  if (!opposite) {
    const double e = std::sqrt(e2);
    // Divides by e, so a zero eccentricity has to take the spherical branch above. As e shrinks,
    // qp approaches 2, matching the 2 sin(phi) used on the sphere.
    const double qp = 1.0 - ((1.0 - e2) / (2.0 * e)) * std::log((1.0 - e) / (1.0 + e));
    auto q = [&](double phi) { return qp * std::sin(pe_phi_to_beta_wconst(e2, phi, d + 7)); };
    const double q0 = q(phi0), q1 = q(phi1), q2 = q(phi2);
    double m1 = std::cos(phi1) / pe_w(e2, phi1), m2 = std::cos(phi2) / pe_w(e2, phi2);
    double n;
    // With a single standard parallel the quotient below would be 0 / 0; its limit is sin(phi1).
    if (pe_eq(q1, q2) != 0) {
      n = std::sin(phi1);
    } else {
      // The parallels differ in q but hardly in m, as near mirror images do, so n rests on a small
      // difference. The cosines are rebuilt from the sines before subtracting, and the new m1 also
      // enters c.
      if (pe_eq(m1, m2) != 0) {
        m1 = std::sqrt(1.0 - std::sin(phi1) * std::sin(phi1)) / pe_w(e2, phi1);
        m2 = std::sqrt(1.0 - std::sin(phi2) * std::sin(phi2)) / pe_w(e2, phi2);
      }
      n = (m1 * m1 - m2 * m2) / (q2 - q1);
    }
    // A negligible n would be a divisor here, so that case falls through to the cylindrical
    // constants.
    if (!Common::is_negligible(n)) {
      const double c = m1 * m1 + n * q1;
      d[0] = a * std::sqrt(c - n * q0) / n;
      d[1] = c;
      d[2] = n;
      d[3] = qp;
      return k;
    }
  }
  const double rq = pe_auth_r(a, e2);
  const double ks = std::cos(phis) / pe_w(e2, phis);
  // This zero is what the forward and inverse routines test to choose the cylindrical formulas.
  d[2] = 0.0;
  d[4] = a * ks;
  // Slots 4 and 5 multiply to rq squared, so any stretch in width is undone in height.
  d[5] = (rq / a) * rq / ks;
  d[6] = std::sin(pe_phi_to_beta_wconst(e2, phi0, d + 7));
  return k;
}

int pe_prj_albers_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                      double* dvals) {
  // Repeats the test of the constants routine because constants supplied by the caller bypass that
  // routine. Zero means that no pair was converted.
  if (rejected_(parm) || n <= 0) return 0;
  return m::with_constants(pe_prj_albers_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    const double a = sphere[0], e2 = sphere[1], lambda0 = parm[Parm::Central_Meridian.slot];
    const bool spherical = m::is_sphere(sphere);
    const bool cylindrical = Common::is_negligible(d[2]);
    for (int i = 0; i < 2 * n; i += 2) {
      const double dlambda = m::delta(coord[i] - lambda0);
      const double phi = coord[i + 1];
      const double s = spherical ? std::sin(phi) : std::sin(pe_phi_to_beta_wconst(e2, phi, d + 7));
      if (cylindrical) {
        coord[i] = spherical ? dlambda * d[3] : dlambda * d[4];
        coord[i + 1] = spherical ? (s - d[5]) * d[4] : (s - d[6]) * d[5];
      } else {
        const double q = spherical ? 2.0 * s : d[3] * s;
        const double cone_n = d[2];
        // rho takes the sign of cone_n. For a southern cone rho and theta both change sign, so x
        // still follows dlambda: cone_n -0.5 and dlambda 0.2 give theta -0.1 and a positive x.
        const double rho = a * std::sqrt(d[1] - cone_n * q) / cone_n;
        const double theta = cone_n * dlambda;
        coord[i] = rho * std::sin(theta);
        // At the latitude of origin on the central meridian rho equals d[0], so y is 0 there.
        coord[i + 1] = d[0] - rho * std::cos(theta);
      }
    }
    return n;
  });
}

int pe_prj_albers_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                      double* dvals) {
  if (rejected_(parm) || n <= 0) return 0;
  return m::with_constants(pe_prj_albers_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    const double a = sphere[0], e2 = sphere[1], lambda0 = parm[Parm::Central_Meridian.slot];
    const bool spherical = m::is_sphere(sphere);
    const bool cylindrical = Common::is_negligible(d[2]);
    auto to_phi = [&](double beta) { return spherical ? beta : pe_beta_to_phi_wconst(e2, beta, d + 7); };
    for (int i = 0; i < 2 * n; i += 2) {
      const double x = coord[i], y = coord[i + 1];
      double lambda, phi;
      if (cylindrical) {
        const double s = spherical ? y / d[4] + d[5] : y / d[5] + d[6];
        lambda = spherical ? x / d[3] : x / d[4];
        // Values past the limits go to a pole, since asin would return NaN. Those within tolerance
        // of 1 are snapped as well, because asin is steep there: a shortfall of 5e-13 already
        // moves the latitude by 1e-6 radian.
        if (s > 1.0 || s < -1.0)
          phi = s > 0.0 ? Common::half_pi : -Common::half_pi;
        else if (Common::is_negligible(s))
          phi = 0.0;
        else if (pe_eq(s, 1.0) != 0)
          phi = Common::half_pi;
        else if (pe_eq(s, -1.0) != 0)
          phi = -Common::half_pi;
        else
          phi = to_phi(std::asin(s));
      } else {
        const double rho0 = d[0], c = d[1], cone_n = d[2];
        const double rho = pe_zabs(x, rho0 - y);
        // Negating both arguments for a southern cone restores the sign that rho had in the
        // forward direction. With rho -2 and theta -0.1, x is 0.2 and rho0 - y is -1.99, and
        // atan2(-0.2, 1.99) returns -0.1.
        const double theta = cone_n > 0.0 ? std::atan2(x, rho0 - y) : std::atan2(-x, y - rho0);
        const double r = rho * cone_n / a;
        // Solves the forward radius for q, then divides by the polar value of q to leave a sine.
        // The sign of rho is lost in the modulus but does not matter once r is squared.
        double s = (c - r * r) / cone_n / (spherical ? 2.0 : d[3]);
        // Points off the map are pulled to a pole: with a positive cone_n, those beyond the outer
        // arc go to the south pole and those inside the inner arc to the north pole.
        if (s < -1.0) s = -1.0;
        if (s > 1.0) s = 1.0;
        if (Common::is_negligible(s)) s = 0.0;
        phi = to_phi(std::asin(s));
        lambda = theta / cone_n;
      }
      lambda = pe_delta(lambda + lambda0);
      coord[i] = Common::is_negligible(lambda) ? 0.0 : lambda;
      coord[i + 1] = phi;
    }
    return n;
  });
}

int pe_prj_albers_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return m::conic_valid(entries, name, err);
}

}  // namespace

extern "C" {

// The routines above are local to their namespace, so other code reaches them through this table,
// where position decides the role of each.
const pe_prj_vector_t pe_prj_albers_vector = {43007,
                                              "KALDO",
                                              "10.2.1",
                                              "Albers",
                                              pe_prj_albers_fwd,
                                              pe_prj_albers_inv,
                                              pe_prj_albers_constants,
                                              pe_prj_albers_valid,
                                              Methods::conic_comp,
                                              nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
