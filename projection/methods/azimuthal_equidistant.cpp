/*
 * Maps points by their distance and direction from a centre, and back, overwriting the coordinates
 * in place. The latitude of origin decides the path: a centre away from the poles goes through
 * great circle or geodesic routines, while a polar one needs only the distance along a meridian.
 * The polar spheroid case depends on the constants block, whose radius and latitude series are
 * used by both directions. Longitudes are handled relative to the central meridian, which is added
 * back last in the inverse.
 */
#include <cmath>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/geodesy/complex.h"
#include "projection/geodesy/elliptic.h"
#include "projection/geodesy/geodesic.h"
#include "projection/geodesy/great_circle.h"
#include "projection/geodesy/latitude_constants.h"
#include "projection/methods/azimuthal_support.h"
#include "projection/methods/vectors.h"

// Azimuthal equidistant (Azimuthal_Equidistant, 43032): true distance and
// azimuth from the centre. A point lies at its geodesic distance from the
// centre (great circle on the sphere) in the direction of the line's
// azimuth there; a polar centre uses the meridian arc through the
// rectifying latitude (Snyder, "Map Projections - A Working Manual", USGS
// PP 1395, eqs. 25-1 to 25-5). Constants:
//   sphere (2):    0 sin(phi0), 1 cos(phi0) (not read);
//   spheroid (20): 0 Q = A pi/2, the quarter meridian, 1 A, the
//                  rectifying radius, 2..18 the rectifying latitude
//                  constants, 19 unused.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;
using m::Centre;

// Returns the number of doubles attached, or -1 when none could be.
int pe_prj_azimuthal_equidistant_constants(pe_constants_t* constants, const double sphere[2], const double parm[16]) {
  const bool spherical = m::is_sphere(sphere);
  const int k = spherical ? 2 : 20;
  double* d = m::attach_constants(constants, k);
  if (d == nullptr) return -1;
  if (spherical) {
    d[0] = pe_sin(parm[Parm::Latitude_Of_Origin.slot]);
    d[1] = pe_cos(parm[Parm::Latitude_Of_Origin.slot]);
    return k;
  }
  // The radius is computed first because the quarter meridian in slot 0 is derived from it.
  d[1] = pe_rect_r(sphere[0], sphere[1]);
  d[0] = d[1] * Common::half_pi;
  pe_mu_rectifying_constants(sphere[1], d + 2, 0);
  return k;
}

int pe_prj_azimuthal_equidistant_fwd(const double sphere[2], const double parm[16], int n, double* coord,
                                     int32_t* ivals, double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(
      pe_prj_azimuthal_equidistant_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
        const double a = sphere[0], e2 = sphere[1], lambda0 = parm[Parm::Central_Meridian.slot],
                     phi0 = parm[Parm::Latitude_Of_Origin.slot];
        const bool spherical = m::is_sphere(sphere);
        const Centre centre = m::centre_of(phi0);
        for (int i = 0; i < 2 * n; i += 2) {
          const double lambda = m::delta(coord[i] - lambda0), phi = coord[i + 1];
          // The centre is passed at longitude 0 because lambda is already relative to the central
          // meridian.
          if (centre == Centre::other) {
            double s = 0.0, az = 0.0;
            if (spherical)
              pe_great_circle_distance(a, 0.0, phi0, lambda, phi, &s, &az, nullptr);
            else
              pe_geodesic_distance(a, e2, 0.0, phi0, lambda, phi, &s, &az, nullptr);
            // The azimuth runs clockwise from north, so its sine gives x and its cosine y: an
            // azimuth of 90 degrees puts the point at (s, 0).
            coord[i] = s * pe_sin(az);
            coord[i + 1] = s * pe_cos(az);
            continue;
          }
          // Meridian distance is proportional to rectifying latitude, not to geodetic latitude, so
          // the spheroid converts before measuring from the pole.
          const double latitude = spherical ? phi : pe_phi_to_mu_wconst(e2, phi, d + 2);
          const double radius = spherical ? a : d[1];
          const bool north = centre == Centre::north;
          // Radius times angular distance from the pole: around the north pole, a latitude of 60
          // degrees leaves 30 degrees, or 0.5236 times the radius.
          const double rho = radius * (north ? Common::half_pi - latitude : latitude + Common::half_pi);
          coord[i] = rho * pe_sin(lambda);
          // The central meridian runs down the map from a north pole and up from a south pole,
          // hence the change of sign.
          coord[i + 1] = (north ? -rho : rho) * pe_cos(lambda);
        }
        return n;
      });
}

int pe_prj_azimuthal_equidistant_inv(const double sphere[2], const double parm[16], int n, double* coord,
                                     int32_t* ivals, double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(
      pe_prj_azimuthal_equidistant_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
        const double a = sphere[0], e2 = sphere[1], lambda0 = parm[Parm::Central_Meridian.slot],
                     phi0 = parm[Parm::Latitude_Of_Origin.slot];
        const bool spherical = m::is_sphere(sphere);
        const Centre centre = m::centre_of(phi0);
        for (int i = 0; i < 2 * n; i += 2) {
          const double x = coord[i], y = coord[i + 1];
          const double rho = pe_zabs(x, y);
          // These defaults are the answer for the centre itself, where no direction exists: the
          // result is the central meridian and phi0.
          double lambda = 0.0, phi = phi0;
          if (!(rho == 0.0 || pe_eq(rho, 0.0) != 0)) {
            if (centre == Centre::other) {
              // x comes first because the angle is measured from the y axis: (0, 1) gives 0 and
              // (1, 0) gives 90 degrees.
              const double az = std::atan2(x, y);
              if (spherical)
                pe_great_circle_coordinate(a, 0.0, phi0, rho, az, &lambda, &phi);
              else
                pe_geodesic_coordinate(a, e2, 0.0, phi0, rho, az, &lambda, &phi);
            } else if (centre == Centre::north) {
              // The spherical form equals 90 degrees minus rho / a up to the opposite pole and
              // stays within the latitude range beyond it. On the spheroid, rho is taken as a
              // share of the quarter meridian: d[0] / 3 gives a rectifying latitude of 60 degrees,
              // and d[0] gives the equator.
              phi = spherical ? std::asin(pe_cos(rho / a))
                              : pe_mu_to_phi_wconst(e2, (1.0 - rho / d[0]) * Common::half_pi, d + 2);
              // Negating y undoes the sign the forward routine gave it for a north pole.
              lambda = std::atan2(x, -y);
            } else {
              // Mirrors the northern case, so rho 0 corresponds to -90 degrees and d[0] to the
              // equator.
              phi = spherical ? -std::asin(pe_cos(rho / a))
                              : pe_mu_to_phi_wconst(e2, (rho / d[0] - 1.0) * Common::half_pi, d + 2);
              lambda = std::atan2(x, y);
            }
          }
          // The longitude found so far is relative; the sum can leave the usual range, so it is
          // reduced after the addition.
          coord[i] = pe_delta(lambda + lambda0);
          coord[i + 1] = phi;
        }
        return n;
      });
}

int pe_prj_azimuthal_equidistant_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return m::check_parameters(entries, m::azimuthal_checks, name, err);
}

}  // namespace

extern "C" {

// The entries are positional, so forward, inverse, constants and validation must keep this order.
const pe_prj_vector_t pe_prj_azimuthal_equidistant_vector = {43032,
                                                             "KALDO",
                                                             "10.2.1",
                                                             "Azimuthal_Equidistant",
                                                             pe_prj_azimuthal_equidistant_fwd,
                                                             pe_prj_azimuthal_equidistant_inv,
                                                             pe_prj_azimuthal_equidistant_constants,
                                                             pe_prj_azimuthal_equidistant_valid,
                                                             nullptr,
                                                             nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
