/*
 * Maps longitude and latitude to an equal-area plane around a chosen centre, and back, overwriting
 * the coordinate array. The constants routine fills one of two layouts of d, and both directions
 * pick the matching slots by the same sphere test. Within each direction the centre's latitude
 * then selects polar, equatorial or oblique formulas. On a spheroid the latitude is first replaced
 * by its authalic counterpart, the spherical formulas run on that, and the inverse converts back
 * at the end.
 */
#include <algorithm>
#include <cmath>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/geodesy/complex.h"
#include "projection/geodesy/latitude_constants.h"
#include "projection/methods/azimuthal_support.h"
#include "projection/methods/vectors.h"
#include "projection/support/numbers.h"

// Lambert azimuthal equal-area (Lambert_Azimuthal_Equal_Area, 43033): on
// the spheroid through the authalic latitude on the authalic sphere, with
// Snyder's scale correction D in the oblique aspect. Source: Snyder, "Map
// Projections - A Working Manual" (USGS PP 1395), eqs. 24-1 to 24-30. The
// antipode of an equatorial or oblique centre cannot be placed: NaN.
// Constants:
//   sphere (3):    0 2a, 1 cos(phi0), 2 sin(phi0);
//   spheroid (26): 0 Rq, 1 2 Rq, 2 Rq^2 / a, 3 a / Rq, 4 cos(beta0),
//                  5 sin(beta0), 6 m (0 for a polar centre, 1 for an
//                  equatorial one, else cos(phi0) / w(phi0) / cos(beta0)),
//                  7 D = m a / Rq, 8..25 the authalic latitude constants.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;
using m::Centre;

// Returns the number of constants laid out, or -1 when no storage could be attached. The scale and
// the directions' formulas depend on the same sphere and parm being passed later, since the
// directions reread the radius and the centre from them.
int pe_prj_lambert_azimuthal_eqarea_constants(pe_constants_t* constants, const double sphere[2],
                                              const double parm[16]) {
  const bool spherical = m::is_sphere(sphere);
  // The 26 are eight projection values and 18 for the authalic latitude, which start at d + 8.
  const int k = spherical ? 3 : 26;
  double* d = m::attach_constants(constants, k);
  if (d == nullptr) return -1;
  const double a = sphere[0], e2 = sphere[1], phi0 = parm[Parm::Latitude_Of_Origin.slot];
  if (spherical) {
    d[0] = 2.0 * a;
    d[1] = std::cos(phi0);
    d[2] = std::sin(phi0);
    return k;
  }
  // Must come before the conversion of phi0 two lines on, which reads these values.
  pe_beta_authalic_constants(e2, d + 8, 0);
  const double rq = pe_auth_r(a, e2);
  const double beta0 = pe_phi_to_beta_wconst(e2, phi0, d + 8);
  d[0] = rq;
  d[1] = 2.0 * rq;
  d[2] = rq / a * rq;
  d[3] = a / rq;
  d[4] = std::cos(beta0);
  d[5] = std::sin(beta0);
  // cos(beta0) vanishes at a pole, so the ratio is not formed there; the polar formulas use
  // neither d[6] nor d[7]. At the equator both cosines and w are 1, hence exactly 1.
  d[6] = m::centre_of(phi0) != Centre::other ? 0.0
         : Common::is_negligible(phi0)       ? 1.0
                                             : std::cos(phi0) / pe_w(e2, phi0) / d[4];
  d[7] = a / rq * d[6];
  return k;
}

int pe_prj_lambert_azimuthal_eqarea_fwd(const double sphere[2], const double parm[16], int n, double* coord,
                                        int32_t* ivals, double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(
      pe_prj_lambert_azimuthal_eqarea_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
        const double a = sphere[0], e2 = sphere[1], lambda0 = parm[Parm::Central_Meridian.slot],
                     phi0 = parm[Parm::Latitude_Of_Origin.slot];
        const bool spherical = m::is_sphere(sphere);
        // The centre is classified once for the whole array; a polar centre takes its own branch
        // in the loop, and an equatorial one simplifies the general formulas.
        const Centre centre = m::centre_of(phi0);
        const bool equatorial = Common::is_negligible(phi0);
        // The sphere's quantities, or their authalic counterparts.
        const double radius2 = spherical ? d[0] : d[1];
        const double cos0 = spherical ? d[1] : d[4], sin0 = spherical ? d[2] : d[5];
        // The general branch multiplies by these two. On a spheroid they equal Rq D and Rq / D, so
        // their product stays Rq^2 and area is kept while the scale at an oblique centre becomes
        // the same in x and y.
        const double x_scale = spherical ? a : a * (equatorial ? 1.0 : d[6]);
        const double y_scale = spherical ? a : d[2] / (equatorial ? 1.0 : d[6]);
        for (int i = 0; i < 2 * n; i += 2) {
          const double lambda = m::delta(coord[i] - lambda0);
          // The latitude is read here, before either coordinate of the pair is overwritten.
          const double beta = spherical ? coord[i + 1] : pe_phi_to_beta_wconst(e2, coord[i + 1], d + 8);
          const double sl = std::sin(lambda), cl = std::cos(lambda);
          if (centre != Centre::other) {
            const bool north = centre == Centre::north;
            // The distance from the pole, 0 at the centre. For a point on the equator both forms
            // give sin or cos of 45 degrees, so rho = 0.7071 * radius2, or 1.4142 times the
            // radius.
            const double rho = radius2 * (north ? std::sin(Common::quarter_pi - beta / 2.0)
                                                : std::cos(Common::quarter_pi - beta / 2.0));
            coord[i] = rho * sl;
            // Longitude lambda0 runs down the page from a north pole and up from a south pole; the
            // inverse's atan2 signs match this.
            coord[i + 1] = (north ? -rho : rho) * cl;
            continue;
          }
          const double sb = std::sin(beta), cb = std::cos(beta);
          // j is 1 plus the cosine of the angle from the centre: 2 at the centre, 1 at 90 degrees
          // away and 0 at the antipode, where the division below would fail.
          const double j = equatorial ? cl * cb + 1.0 : sin0 * sb + 1.0 + cos0 * cb * cl;
          if (Common::is_negligible(j)) {
            coord[i] = coord[i + 1] = pe_double_nan();
            continue;
          }
          // At the centre k = sqrt(2/2) = 1. At 90 degrees away k = 1.4142, which on a sphere is
          // also the distance from the centre in radii.
          const double k = std::sqrt(2.0 / j);
          coord[i] = x_scale * k * cb * sl;
          coord[i + 1] = y_scale * k * (equatorial ? sb : sb * cos0 - cb * sin0 * cl);
        }
        return n;
      });
}

int pe_prj_lambert_azimuthal_eqarea_inv(const double sphere[2], const double parm[16], int n, double* coord,
                                        int32_t* ivals, double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(pe_prj_lambert_azimuthal_eqarea_constants, sphere, parm, ivals, dvals,
                           [&](int32_t*, double* d) {
                             const double a = sphere[0], e2 = sphere[1], lambda0 = parm[Parm::Central_Meridian.slot],
                                          phi0 = parm[Parm::Latitude_Of_Origin.slot];
                             const bool spherical = m::is_sphere(sphere);
                             const Centre centre = m::centre_of(phi0);
                             const bool equatorial = Common::is_negligible(phi0);
                             for (int i = 0; i < 2 * n; i += 2) {
                               const double x = coord[i], y = coord[i + 1];
                               const double rho = pe_zabs(x, y);
                               // The answer for the centre itself, where the direction is
                               // undefined and rho would be a zero divisor in the formulas below.
                               double lambda = 0.0, phi = phi0;
                               if (!(rho == 0.0 || rho <= Common::negligible)) {
                                 if (spherical) {
                                   // The angle from the centre. A point farther out than 2a, the
                                   // edge of the map, is held at 180 degrees instead of giving
                                   // asin an argument above 1. With rho = 1.4142a the asin is 45
                                   // degrees and c is 90.
                                   const double c = 2.0 * std::asin(std::min(1.0, rho / (2.0 * a)));
                                   const double sc = std::sin(c), cc = std::cos(c);
                                   if (centre == Centre::north) {
                                     phi = std::asin(cc);
                                     lambda = std::atan2(x, -y);
                                   } else if (centre == Centre::south) {
                                     phi = std::asin(-cc);
                                     lambda = std::atan2(x, y);
                                   } else if (equatorial) {
                                     phi = std::asin(y * sc / rho);
                                     // Both arguments are multiplied by rho, which is positive
                                     // here, so the angle is unchanged and a division is saved.
                                     lambda = std::atan2(x * sc, rho * cc);
                                   } else {
                                     phi = std::asin(cc * d[2] + y * sc * d[1] / rho);
                                     // The oblique form of the same step; d[1] and d[2] are the
                                     // centre's cosine and sine in the spherical layout.
                                     lambda = std::atan2(x * sc, rho * d[1] * cc - y * d[2] * sc);
                                   }
                                 } else {
                                   const double rq = d[0];
                                   double beta;
                                   if (centre != Centre::other) {
                                     // q is rho^2 / (2 Rq^2) and 1 - q the sine of beta for a
                                     // north centre. With rho = 1.4142 Rq, q is 1 and beta 0, the
                                     // equator. Beyond rho = 2 Rq the sine is held at -1, the
                                     // opposite pole.
                                     const double q = rho / rq * 0.5 * (rho / rq);
                                     const double s = q > 2.0 ? -1.0 : 1.0 - q;
                                     beta = centre == Centre::north ? std::asin(s) : -std::asin(s);
                                     lambda = centre == Centre::north ? std::atan2(x, -y) : std::atan2(x, y);
                                   } else {
                                     // D of the oblique aspect, or its value with m = 1 on the
                                     // equator. Dividing x by it and multiplying y by it undoes
                                     // the forward's unequal scales, so rho1 is a distance on the
                                     // authalic sphere.
                                     const double f = equatorial ? a / rq : d[7];
                                     const double rho1 = pe_zabs(x / f, y * f);
                                     const double c = 2.0 * std::asin(std::min(1.0, rho1 / (2.0 * rq)));
                                     const double sc = std::sin(c), cc = std::cos(c);
                                     if (equatorial) {
                                       beta = std::asin(y * f * sc / rho1);
                                       lambda = std::atan2(x * sc, rho1 * f * cc);
                                     } else {
                                       beta = std::asin(d[5] * cc + d[4] * y * f * sc / rho1);
                                       // The common factor f is taken out of the second argument;
                                       // it has to stay there because x still carries the
                                       // forward's factor D.
                                       lambda = std::atan2(x * sc, (cc * rho1 * d[4] - y * f * sc * d[5]) * f);
                                     }
                                   }
                                   // Beta is authalic in each spheroid branch, so one conversion
                                   // serves them; the spherical branches already have the
                                   // geographic latitude.
                                   phi = pe_beta_to_phi_wconst(e2, beta, d + 8);
                                 }
                               }
                               // Central meridian added last and the sum wrapped, since it can
                               // pass the half turn.
                               coord[i] = pe_delta(lambda + lambda0);
                               coord[i + 1] = phi;
                             }
                             return n;
                           });
}

// The list of checks comes from the shared azimuthal support, so a change to it is not local to
// this projection.
int pe_prj_lambert_azimuthal_eqarea_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return m::check_parameters(entries, m::azimuthal_checks, name, err);
}

}  // namespace

extern "C" {

// The auxiliary sphere variant takes the address of this vector, so changes to the spherical
// layout of d or to the routines reach that projection too.
const pe_prj_vector_t pe_prj_lambert_azimuthal_eqarea_vector = {43033,
                                                                "KALDO",
                                                                "10.2.1",
                                                                "Lambert_Azimuthal_Equal_Area",
                                                                pe_prj_lambert_azimuthal_eqarea_fwd,
                                                                pe_prj_lambert_azimuthal_eqarea_inv,
                                                                pe_prj_lambert_azimuthal_eqarea_constants,
                                                                pe_prj_lambert_azimuthal_eqarea_valid,
                                                                nullptr,
                                                                nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
