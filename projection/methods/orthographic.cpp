/*
 * Projects points onto a plane by parallel rays and back, overwriting the coordinate pairs in
 * place. Both directions get the cosine and sine of the centre latitude through the constants
 * routine, and apply the radius themselves. Each returns how many pairs it converted, which can be
 * less than n, because pairs off the visible disc become NaN but keep their place in the array.
 */
#include <cmath>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/methods/azimuthal_support.h"
#include "projection/methods/vectors.h"
#include "projection/support/numbers.h"

// Orthographic (Orthographic, 43041): the globe seen from infinitely far,
// on the sphere of radius a whatever the eccentricity; the hemisphere about
// the centre is shown, its horizon included, the rest is NaN and not
// counted. Source: Snyder, "Map Projections - A Working Manual" (USGS PP
// 1395), eqs. 20-3 to 20-19. Constants (2): 0 cos(phi0), 1 sin(phi0).

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;
using m::Centre;

// The sphere is left unnamed because both values depend on the centre latitude alone. Their order
// is fixed by the two routines below, which read cosine first and sine second.
int pe_prj_orthographic_constants(pe_constants_t* constants, const double[2], const double parm[16]) {
  double* d = m::attach_constants(constants, 2);
  if (d == nullptr) return -1;
  d[0] = std::cos(parm[Parm::Latitude_Of_Center.slot]);
  d[1] = std::sin(parm[Parm::Latitude_Of_Center.slot]);
  return 2;
}

int pe_prj_orthographic_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                            double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(pe_prj_orthographic_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    const double a = sphere[0], lambda0 = parm[Parm::Longitude_Of_Center.slot], cos0 = d[0], sin0 = d[1];
    int count = 0;
    for (int i = 0; i < 2 * n; i += 2) {
      const double dlambda = m::delta(coord[i] - lambda0), phi = coord[i + 1];
      const double cp = std::cos(phi), cl = std::cos(dlambda);
      // Cosine of the angular distance from the centre: 1 at the centre, 0 on the horizon,
      // negative on the far side. With the centre at latitude 0, a point on the equator 120
      // degrees away gives -0.5 and is dropped.
      const double cos_c = sin0 * std::sin(phi) + cos0 * cp * cl;
      // A NaN input fails this comparison too, so it ends in the branch that writes NaN and is not
      // counted.
      if (cos_c >= 0.0) {
        coord[i] = a * cp * std::sin(dlambda);
        coord[i + 1] = a * (cos0 * std::sin(phi) - sin0 * cp * cl);
        ++count;
      } else {
        coord[i] = coord[i + 1] = pe_double_nan();
      }
    }
    return count;
  });
}

int pe_prj_orthographic_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                            double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(pe_prj_orthographic_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    const double a = sphere[0], lambda0 = parm[Parm::Longitude_Of_Center.slot],
                 phi0 = parm[Parm::Latitude_Of_Center.slot], cos0 = d[0], sin0 = d[1];
    // Found once per call, as it depends only on phi0; it picks the longitude formula for each
    // point.
    const Centre centre = m::centre_of(phi0);
    int count = 0;
    for (int i = 0; i < 2 * n; i += 2) {
      const double x = coord[i], y = coord[i + 1];
      const double rho = std::sqrt(x * x + y * y);
      double lambda = 0.0, phi = phi0;
      // At the centre the direction is undefined and the latitude formula would divide by rho, so
      // such a point keeps phi0 and a zero longitude difference.
      if (!(rho == 0.0 || rho <= Common::negligible)) {
        if (!(rho <= a)) {  // beyond the horizon, or NaN
          coord[i] = coord[i + 1] = pe_double_nan();
          continue;
        }
        // The test above keeps rho / a at or below 1, so asin is defined and c lies between 0 and
        // a quarter turn.
        const double c = std::asin(rho / a), sc = std::sin(c), cc = std::cos(c);
        // With a = 1, phi0 = 0 and the point (0, 0.5), sc is 0.5 and the argument is 0.5 * 0.5 /
        // 0.5 = 0.5, a latitude of 30 degrees.
        phi = std::asin(cc * sin0 + y * sc * cos0 / rho);
        // At a pole cos0 should vanish and sin0 is 1 or -1, so the general form reduces to these
        // short ones once the positive factor sc cancels. Using them directly keeps the rounding
        // residue of cos0 out of the angle.
        lambda = centre == Centre::north   ? std::atan2(x, -y)
                 : centre == Centre::south ? std::atan2(x, y)
                                           : std::atan2(x * sc, rho * cos0 * cc - y * sin0 * sc);
      }
      coord[i] = pe_delta(lambda + lambda0);
      coord[i + 1] = phi;
      ++count;
    }
    return count;
  });
}

int pe_prj_orthographic_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  // This call passes the count by hand, so only the first 4 rows of the table are tested.
  return m::check_parameters(entries, m::perspective_checks, 4, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_orthographic_vector = {43041,
                                                    "KALDO",
                                                    "10.2.1",
                                                    "Orthographic",
                                                    pe_prj_orthographic_fwd,
                                                    pe_prj_orthographic_inv,
                                                    pe_prj_orthographic_constants,
                                                    pe_prj_orthographic_valid,
                                                    nullptr,
                                                    nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
