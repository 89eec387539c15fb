/*
 * Converts coordinate pairs in place in one of four aspects, chosen once per call from the
 * latitude of origin. On an ellipsoid latitudes pass through the conformal latitude, after which
 * the spherical formulas apply with an adjusted scale. The inverse turns the distance from the
 * origin into an angle, recovers the conformal latitude and converts it back. Both directions must
 * choose the aspect and scale alike, so they share the aspect test and the constants.
 */
#include <cmath>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/geodesy/complex.h"
#include "projection/geodesy/latitude_constants.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/stereographic_support.h"
#include "projection/methods/vectors.h"

// Stereographic, any aspect (Stereographic, 43026): on the sphere directly,
// on the spheroid through the conformal latitude with Snyder's scale
// correction m0 / cos(chi0). Source: Snyder, "Map Projections - A Working
// Manual" (USGS PP 1395), eqs. 21-2 to 21-15 (sphere) and 21-24 to 21-38
// (spheroid). The aspect is chosen from the latitude of origin at every
// call. Constants:
//   sphere (3):    0 K = 2 a k0, 1 sin(phi0), 2 cos(phi0) (the layout other
//                  projections hand these routines with a sphere record);
//   spheroid (25): 0 K, 1 e, 2 m0 = cos(phi0) / w(phi0), 3 E, 4 chi0,
//                  5 sin(chi0), 6 cos(chi0), 7..22 the conformal latitude
//                  constants, 23 and 24 unused.

namespace Kaldo_pelltide {
namespace Projection {

namespace m = Methods;

namespace {

enum Aspect_ { equatorial_, north_polar_, south_polar_, oblique_ };

// Tolerances decide the special aspects, so an origin a rounding error away from a pole still
// takes the polar formulas instead of the oblique ones, whose scale divides by cos(chi0).
Aspect_ aspect_(double phi0) {
  if (phi0 == 0.0 || pe_eq(phi0, 0.0)) return equatorial_;
  if (pe_eq(phi0, Common::half_pi)) return north_polar_;
  if (pe_eq(phi0, -Common::half_pi)) return south_polar_;
  return oblique_;
}

int pe_prj_stereographic_constants(pe_constants_t* constants, const double sphere[2], const double parm[16]) {
  const bool spherical = m::is_sphere(sphere);
  const int k = spherical ? 3 : 25;
  double* d = m::attach_constants(constants, k);
  if (d == nullptr) return -1;
  const double phi0 = parm[Parm::Latitude_Of_Origin.slot];
  // Twice the scaled radius: at the origin the forward denominators are 2, which cancels the
  // factor.
  d[0] = 2.0 * sphere[0] * parm[Parm::Scale_Factor.slot];
  if (spherical) {
    d[1] = std::sin(phi0);
    d[2] = std::cos(phi0);
    return k;
  }
  const double e2 = sphere[1], e = std::sqrt(e2);
  // The series must be filled before chi0 is computed from it, and chi0 before its sine and
  // cosine.
  pe_chi_conformal_constants(e2, d + 7, 0);
  d[1] = e;
  d[2] = std::cos(phi0) / pe_w(e2, phi0);
  d[3] = m::stereographic_e_factor(e);
  d[4] = pe_phi_to_chi_wconst(e2, phi0, d + 7);
  d[5] = std::sin(d[4]);
  d[6] = std::cos(d[4]);
  return k;
}

int pe_prj_stereographic_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                             double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(pe_prj_stereographic_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    const double lambda0 = parm[Parm::Central_Meridian.slot];
    const Aspect_ aspect = aspect_(parm[Parm::Latitude_Of_Origin.slot]);
    const double e2 = sphere[1];
    const bool spherical = m::is_sphere(sphere);
    const double k = d[0];
    // On the sphere chi is phi, chi0 is phi0 and m0 = cos(phi0), E = 1.
    const double sin0 = spherical ? d[1] : d[5], cos0 = spherical ? d[2] : d[6];
    // On a sphere only three constants exist, so d[3] and d[6] may be read only in the spheroid
    // branches.
    const double polar_k = spherical ? k : k / d[3];
    // Makes the scale at the origin true on the ellipsoid; on the equator m0 and cos(chi0) are
    // both 1, which is why the equatorial case uses k alone.
    const double oblique_k = spherical ? k : k * d[2] / d[6];
    for (int i = 0; i < 2 * n; i += 2) {
      const double lambda = m::delta(coord[i] - lambda0);
      const double chi = spherical ? coord[i + 1] : pe_phi_to_chi_wconst(e2, coord[i + 1], d + 7);
      const double sl = std::sin(lambda), cl = std::cos(lambda);
      const double sc = std::sin(chi), cc = std::cos(chi);
      switch (aspect) {
        case equatorial_: {
          // Falls to zero towards the point opposite the origin, where coordinates grow without
          // bound. At lambda = 90 degrees on the equator it is 1, so x = k and y = 0.
          const double denominator = cl * cc + 1.0;
          coord[i] = k * cc * sl / denominator;
          coord[i + 1] = k * sc / denominator;
          break;
        }
        case north_polar_: {
          // Zero at the north pole and growing southwards: on a sphere chi = 30 degrees gives
          // tan(30) = 0.57735, so rho = 0.57735 k. The minus on y points the central meridian down
          // the map.
          const double rho = polar_k * std::tan(Common::quarter_pi - chi / 2.0);
          coord[i] = rho * sl;
          coord[i + 1] = -rho * cl;
          break;
        }
        case south_polar_: {
          // The mirror image of the northern case, with the central meridian pointing up, hence y
          // without the minus.
          const double rho = polar_k * std::tan(chi / 2.0 + Common::quarter_pi);
          coord[i] = rho * sl;
          coord[i + 1] = rho * cl;
          break;
        }
        case oblique_: {
          const double a = oblique_k / (sin0 * sc + 1.0 + cos0 * cc * cl);
          coord[i] = a * cc * sl;
          coord[i + 1] = a * (sc * cos0 - cc * sin0 * cl);
          break;
        }
      }
    }
    return n;
  });
}

int pe_prj_stereographic_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                             double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(pe_prj_stereographic_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    const double lambda0 = parm[Parm::Central_Meridian.slot], phi0 = parm[Parm::Latitude_Of_Origin.slot];
    const Aspect_ aspect = aspect_(phi0);
    const double e2 = sphere[1];
    const bool spherical = m::is_sphere(sphere);
    const double k = d[0];
    const double sin0 = spherical ? d[1] : d[5], cos0 = spherical ? d[2] : d[6];
    // Stands in as 1 on a sphere, where the constants array ends before slot 3.
    const double e_factor = spherical ? 1.0 : d[3];
    const double oblique_k = spherical ? k : k * d[2] / d[6];
    auto to_phi = [&](double chi) { return spherical ? chi : pe_chi_to_phi_wconst(e2, chi, d + 7); };
    for (int i = 0; i < 2 * n; i += 2) {
      const double x = coord[i], y = coord[i + 1];
      const double rho = pe_zabs(x, y);
      double lambda = 0.0, phi = phi0;
      // At the origin y / rho would be 0 / 0; the values set above, no longitude difference and
      // phi0, are already the answer.
      if (!(rho == 0.0 || pe_eq(rho, 0.0))) {
        switch (aspect) {
          case equatorial_: {
            // The angular distance from the origin. For x = k, y = 0 it is 2 * atan(1) = 90
            // degrees, so the latitude is 0 and lambda = atan2(k, 0) = 90 degrees.
            const double c = 2.0 * std::atan(rho / k);
            phi = to_phi(std::asin(y / rho * std::sin(c)));
            lambda = std::atan2(x * std::sin(c), rho * std::cos(c));
            break;
          }
          case north_polar_:
            // Multiplying by e_factor undoes the division in polar_k. With rho = 0.57735 k on a
            // sphere the arctangent is 30 degrees and phi = 90 - 60 = 30.
            phi = to_phi(Common::half_pi - 2.0 * std::atan(rho / k * e_factor));
            lambda = std::atan2(x, -y);
            break;
          case south_polar_:
            // Solved as a northern point and negated after the conversion; y keeps its sign in the
            // next line because the southern forward did not flip it.
            phi = -to_phi(Common::half_pi - 2.0 * std::atan(rho / k * e_factor));
            lambda = std::atan2(x, y);
            break;
          case oblique_: {
            // Must divide by the same corrected scale the oblique forward multiplied by; plain k
            // would shift points on an ellipsoid.
            const double c = 2.0 * std::atan(rho / oblique_k);
            const double sc = std::sin(c), cc = std::cos(c);
            phi = to_phi(std::asin(cc * sin0 + y / rho * sc * cos0));
            // atan2 keeps the quadrant, so longitudes more than 90 degrees from the central
            // meridian come back on the right side.
            lambda = std::atan2(x * sc, rho * cos0 * cc - y * sin0 * sc);
            break;
          }
        }
      }
      coord[i] = pe_delta(lambda + lambda0);
      coord[i + 1] = phi;
    }
    return n;
  });
}

int pe_prj_stereographic_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return Methods::check_parameters(entries, Methods::stereographic_checks, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_stereographic_vector = {43026,
                                                     "KALDO",
                                                     "10.2.1",
                                                     "Stereographic",
                                                     pe_prj_stereographic_fwd,
                                                     pe_prj_stereographic_inv,
                                                     pe_prj_stereographic_constants,
                                                     pe_prj_stereographic_valid,
                                                     nullptr,
                                                     nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
