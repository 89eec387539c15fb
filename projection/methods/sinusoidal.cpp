/*
 * Converts coordinate pairs in place, with a plain formula on a sphere and the meridian arc on an
 * ellipsoid. The forward scales longitude by the radius of the parallel; the inverse finds the
 * latitude first, because that radius depends on it. On a sphere no constants are made, so the
 * spherical branches must not read them.
 */
#include <cmath>

#include "projection/core/parameter_codes.h"
#include "projection/geodesy/latitude_constants.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Sinusoidal (Sinusoidal, 43008): parallels at their true length, the
// central meridian at its true length from the equator. Source: Snyder,
// USGS PP 1395, eqs. 30-1 to 30-11, the meridian arc as the rectifying
// latitude times the rectifying radius. No constants on a sphere; on an
// ellipsoid 0 the rectifying radius, 1..17 the rectifying latitude
// constants, 18 unused.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

int pe_prj_sinusoidal_constants(pe_constants_t* constants, const double sphere[2], const double*) {
  // Zero means success with nothing attached, unlike -1; with_constants still runs its body, where
  // d may then not be dereferenced.
  if (m::is_sphere(sphere)) return 0;
  double* d = m::attach_constants(constants, 19);
  if (d == nullptr) return -1;
  d[0] = pe_rect_r(sphere[0], sphere[1]);
  pe_mu_rectifying_constants(sphere[1], d + 1, 0);
  return 19;
}

int pe_prj_sinusoidal_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                          double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(pe_prj_sinusoidal_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    const double a = sphere[0], e2 = sphere[1];
    const bool spherical = m::is_sphere(sphere);
    for (int i = 0; i < 2 * n; i += 2) {
      const double dl = m::delta(coord[i] - parm[Parm::Central_Meridian.slot]);
      const double phi = coord[i + 1];
      if (spherical) {
        // With phi = 60 and dl = 90 degrees, x = a * 1.5708 * 0.5 = 0.7854 a and y = 1.0472 a.
        coord[i] = a * dl * std::cos(phi);
        coord[i + 1] = a * phi;
      } else {
        // phi was copied out beforehand, so writing the pair in place cannot disturb the second
        // formula.
        coord[i] = pe_n(a, e2, phi) * dl * std::cos(phi);
        coord[i + 1] = d[0] * pe_phi_to_mu_wconst(e2, phi, d + 1);
      }
    }
    return n;
  });
}

int pe_prj_sinusoidal_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                          double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(pe_prj_sinusoidal_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    const double a = sphere[0], e2 = sphere[1];
    const bool spherical = m::is_sphere(sphere);
    for (int i = 0; i < 2 * n; i += 2) {
      // Dividing by d[0] gives the rectifying latitude, which the series at d + 1 turns back into
      // the geodetic one.
      const double phi = spherical ? coord[i + 1] / a : pe_mu_to_phi_wconst(e2, coord[i + 1] / d[0], d + 1);
      const double nn = spherical ? a : pe_n(a, e2, phi);
      // cos(phi) vanishes at a pole, so the longitude there is the central meridian. Elsewhere the
      // quotient undoes the forward: 0.7854 a / (0.5 a) = 1.5708, or 90 degrees. Snapping comes
      // before the central meridian is added, while the value is still a difference.
      const double dl = m::at_limit(phi) ? 0.0 : m::half_turn_snapped(coord[i] / (nn * std::cos(phi)));
      coord[i] = pe_delta(dl + parm[Parm::Central_Meridian.slot]);
      coord[i + 1] = phi;
    }
    return n;
  });
}

int pe_prj_sinusoidal_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return m::check_parameters(entries, m::central_meridian_checks, name, err);
}

}  // namespace

extern "C" {

// The constants slot is filled although that routine may attach nothing, because the ellipsoid
// needs it.
const pe_prj_vector_t pe_prj_sinusoidal_vector = {43008,
                                                  "KALDO",
                                                  "10.2.1",
                                                  "Sinusoidal",
                                                  pe_prj_sinusoidal_fwd,
                                                  pe_prj_sinusoidal_inv,
                                                  pe_prj_sinusoidal_constants,
                                                  pe_prj_sinusoidal_valid,
                                                  nullptr,
                                                  nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
