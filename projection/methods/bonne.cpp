/*
 * Maps longitude and latitude pairs to plane coordinates and back in place, with y measured from
 * the standard parallel along the central meridian. Going forward, the latitude fixes the radius
 * rho from the apex, and the longitude then fixes the angle e along that arc. The inverse finds
 * rho, then the latitude, and last the longitude, which needs the latitude's cosine. Both
 * directions read phi1 from parm and its derived values from d, so the two must belong to the same
 * parameters.
 */
#include <cmath>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/geodesy/complex.h"
#include "projection/geodesy/latitude_constants.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Bonne (Bonne, 43024): the equal-area projection whose parallels are
// concentric arcs about the apex of the cone tangent at the standard
// parallel (slot 3); the equator as standard parallel makes it the
// sinusoidal. Source: Snyder, USGS PP 1395, eqs. 19-1 to 19-14.
// Constants: on a sphere 0 tan phi1; on an ellipsoid 0 tan phi1, 1 N at
// phi1, 2 the rectifying radius, 3 the meridian arc to phi1, 4..21 the
// rectifying latitude constants.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

int pe_prj_bonne_constants(pe_constants_t* constants, const double sphere[2], const double parm[16]) {
  const double a = sphere[0], e2 = sphere[1], phi1 = parm[Parm::Standard_Parallel_1.slot];
  const bool spherical = m::is_sphere(sphere);
  double* d = m::attach_constants(constants, spherical ? 1 : 22);
  if (d == nullptr) return -1;
  d[0] = std::tan(phi1);
  if (spherical) return 1;
  d[1] = pe_n(a, e2, phi1);
  d[2] = pe_rect_r(a, e2);
  // This block and the radius d[2] must be filled before d[3], which is computed from both. They
  // are needed for an equatorial phi1 too, since the inverse reads them in its sinusoidal branch.
  pe_mu_rectifying_constants(e2, d + 4, 0);
  d[3] = pe_phi_to_mu_wconst(e2, phi1, d + 4) * d[2];
  return 22;
}

int pe_prj_bonne_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                     double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(pe_prj_bonne_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    const double a = sphere[0], e2 = sphere[1], phi1 = parm[Parm::Standard_Parallel_1.slot];
    const bool spherical = m::is_sphere(sphere);
    // The apex distance divides by tan(phi1), which goes to 0 here, so this case has to avoid rho
    // altogether.
    const bool sinusoidal = std::fabs(phi1) <= Common::negligible;
    return m::each_pair(n, coord, [&](double& x, double& y) {
      const double dl = m::delta(x - parm[Parm::Central_Meridian.slot]);
      const double phi = y;
      if (sinusoidal) {
        x = (spherical ? a : pe_n(a, e2, phi)) * dl * std::cos(phi);
        y = spherical ? a * phi : pe_q(a, e2, phi);
        return;
      }
      double rho, e, apex;
      if (spherical) {
        // With phi1 at 45 degrees the apex lies at y = a. The equator then has rho = a (1 + 0.785)
        // = 1.785 a, so on the central meridian y = a - 1.785 a = -0.785 a, its true distance from
        // phi1.
        rho = a * (1.0 / d[0] + phi1 - phi);
        e = a * dl * std::cos(phi) / rho;
        apex = a / d[0];
      } else {
        rho = d[1] / d[0] + d[3] - pe_phi_to_mu_wconst(e2, phi, d + 4) * d[2];
        // The arc rho * e equals N cos(phi) dl, the parallel's true length. A southern phi1 makes
        // rho negative and flips the sign of e, and the two signs cancel in x.
        e = pe_n(a, e2, phi) * dl * std::cos(phi) / rho;
        apex = d[1] / d[0];
      }
      x = rho * std::sin(e);
      y = apex - rho * std::cos(e);
    });
  });
}

int pe_prj_bonne_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                     double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(pe_prj_bonne_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    const double a = sphere[0], e2 = sphere[1], phi1 = parm[Parm::Standard_Parallel_1.slot];
    const bool spherical = m::is_sphere(sphere);
    const bool sinusoidal = std::fabs(phi1) <= Common::negligible;
    return m::each_pair(n, coord, [&](double& x, double& y) {
      double phi, dl;
      if (sinusoidal) {
        phi = spherical ? y / a : pe_mu_to_phi_wconst(e2, y / d[2], d + 4);
        dl = m::at_limit(phi) ? 0.0 : x / ((spherical ? a : pe_n(a, e2, phi)) * std::cos(phi));
      } else {
        const double r = (spherical ? a : d[1]) / d[0] - y;
        double rho = pe_zabs(x, r);
        // A hypotenuse is never negative, but the forward's rho is for a southern phi1, and the
        // latitude formula below expects that sign.
        if (phi1 < 0.0) rho = -rho;
        phi =
            spherical ? 1.0 / d[0] + phi1 - rho / a : pe_mu_to_phi_wconst(e2, (d[1] / d[0] + d[3] - rho) / d[2], d + 4);
        // Longitude has no meaning at a pole and cos(phi) vanishes there, so the difference is set
        // to 0 rather than divided out.
        if (m::at_limit(phi)) {
          dl = 0.0;
        } else {
          // With phi1 at -45 degrees on a sphere, the point (0, 0) has r = -a. Negating both
          // arguments gives the angle 0, where atan2(x, r) would give half a turn.
          const double angle = phi1 < 0.0 ? std::atan2(-x, -r) : std::atan2(x, r);
          dl = rho * angle / ((spherical ? a : pe_n(a, e2, phi)) * std::cos(phi));
        }
      }
      x = pe_delta(m::half_turn_snapped(dl) + parm[Parm::Central_Meridian.slot]);
      y = phi;
    });
  });
}

int pe_prj_bonne_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return m::check_parameters(entries, m::standard_parallel_checks, name, err);
}

}  // namespace

extern "C" {

// The list is positional, and the forward and inverse share one signature, so exchanging them
// would still compile.
const pe_prj_vector_t pe_prj_bonne_vector = {
    43024,   "KALDO", "10.2.1", "Bonne", pe_prj_bonne_fwd, pe_prj_bonne_inv, pe_prj_bonne_constants, pe_prj_bonne_valid,
    nullptr, nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
