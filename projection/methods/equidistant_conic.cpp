/*
 * Converts longitude/latitude pairs to conic x/y and back, in place, for four cases: sphere or
 * spheroid, cone or cylinder. The constants routine turns the parameters into a block of doubles
 * laid out by case. The forward and inverse routines get that block through with_constants and
 * repeat the same two tests to know which slots to read, so a change to the layout or the tests
 * has to be made in all three.
 */
#include <cmath>

#include "projection/core/parameter_codes.h"
#include "projection/geodesy/complex.h"
#include "projection/geodesy/latitude_constants.h"
#include "projection/methods/conic_support.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Equidistant conic (Equidistant_Conic, 43027), one or two standard
// parallels, the meridians true to scale; parallels symmetric about the
// equator give the equidistant cylindrical. Source: Snyder, "Map
// Projections - A Working Manual" (USGS PP 1395), eqs. 16-1 to 16-14, the
// meridian distance as rectifying latitude times rectifying radius. The
// layout follows the case, which every routine decides again from the
// parallels:
//   spheroid, conic (22):       0 n, 1 G, 2 rho0, 3 Rr, 4..20 the
//                               rectifying latitude constants;
//   spheroid, cylindrical (21): 0 a cos(phi1) / w(phi1), 1 M0, 2 Rr,
//                               3..19 the rectifying latitude constants;
//   sphere, conic (3):          0 n, 1 G, 2 rho0;
//   sphere, cylindrical (1):    0 a cos(phi1).

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

// Returns the number of doubles in the block, or -1 when attach_constants gives none. Angles are
// in radians.
int pe_prj_equidistant_conic_constants(pe_constants_t* constants, const double sphere[2], const double parm[16]) {
  const bool spherical = m::is_sphere(sphere);
  // Decided before any cone constant: with phi2 = -phi1 the cosines are equal, n would be 0 and g
  // would divide by it.
  const bool cylindrical = m::opposite_parallels(parm);
  const int k = spherical ? (cylindrical ? 1 : 3) : (cylindrical ? 21 : 22);
  double* d = m::attach_constants(constants, k);
  if (d == nullptr) return -1;
  const double a = sphere[0], e2 = sphere[1];
  const double phi0 = parm[Parm::Latitude_Of_Origin.slot], phi1 = parm[Parm::Standard_Parallel_1.slot],
               phi2 = parm[Parm::Standard_Parallel_2.slot];
  if (spherical) {
    if (cylindrical) {
      d[0] = a * std::cos(phi1);
      return k;
    }
    // For equal parallels the quotient would be 0/0; sin(phi1) is its limit. For 30 and 60 degrees
    // n = (0.8660 - 0.5) / 0.5236 = 0.699 and g = 0.8660 / 0.699 + 0.5236 = 1.762. The radius at
    // 30 degrees is then 1.239 a, and n times that is 0.866 a, the parallel's true radius.
    const double n = pe_eq(phi1, phi2) != 0 ? std::sin(phi1) : (std::cos(phi1) - std::cos(phi2)) / (phi2 - phi1);
    const double g = std::cos(phi1) / n + phi1;
    d[0] = n;
    d[1] = g;
    d[2] = a * (g - phi0);
    return k;
  }
  const double rr = pe_rect_r(a, e2);
  if (cylindrical) {
    // Filled before d[1] is computed, which reads this block.
    pe_mu_rectifying_constants(e2, d + 3, 0);
    d[0] = a * std::cos(phi1) / pe_w(e2, phi1);
    d[1] = pe_phi_to_mu_wconst(e2, phi0, d + 3) * rr;
    d[2] = rr;
    return k;
  }
  pe_mu_rectifying_constants(e2, d + 4, 0);
  auto meridian = [&](double phi) { return pe_phi_to_mu_wconst(e2, phi, d + 4) * rr; };
  const double m0 = meridian(phi0), mm1 = meridian(phi1), mm2 = meridian(phi2);
  const double c1 = std::cos(phi1) / pe_w(e2, phi1), c2 = std::cos(phi2) / pe_w(e2, phi2);
  // Here the parallels are compared and divided by meridian distance, a length; the factor a
  // cancels that unit and keeps n a pure number.
  const double n = pe_eq(mm1, mm2) != 0 ? std::sin(phi1) : a * (c1 - c2) / (mm2 - mm1);
  const double g = c1 / n + mm1 / a;
  d[0] = n;
  d[1] = g;
  d[2] = a * g - m0;
  d[3] = rr;
  return k;
}

int pe_prj_equidistant_conic_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                                 double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(pe_prj_equidistant_conic_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    const double a = sphere[0], e2 = sphere[1], lambda0 = parm[Parm::Central_Meridian.slot],
                 phi0 = parm[Parm::Latitude_Of_Origin.slot];
    // These flags must match those the constants were built with: on a spheroid d[2] is the
    // rectifying radius for a cylinder but rho0 for a cone.
    const bool spherical = m::is_sphere(sphere);
    const bool cylindrical = m::opposite_parallels(parm);
    for (int i = 0; i < 2 * n; i += 2) {
      const double dlambda = m::delta(coord[i] - lambda0);
      const double phi = coord[i + 1];
      if (cylindrical) {
        coord[i] = dlambda * d[0];
        coord[i + 1] = spherical ? (phi - phi0) * a : pe_phi_to_mu_wconst(e2, phi, d + 3) * d[2] - d[1];
      } else {
        // rho takes the sign of the cone: parallels of -30 and -60 degrees give n = -0.699 and g =
        // -1.762, so on the sphere rho at -30 degrees is -1.239 a. At phi0 on the central meridian
        // rho equals d[2] and y is 0.
        const double rho = spherical ? a * (d[1] - phi) : a * d[1] - pe_phi_to_mu_wconst(e2, phi, d + 4) * d[3];
        const double theta = d[0] * dlambda;
        coord[i] = rho * std::sin(theta);
        coord[i + 1] = d[2] - rho * std::cos(theta);
      }
    }
    return n;
  });
}

int pe_prj_equidistant_conic_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                                 double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(pe_prj_equidistant_conic_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    const double a = sphere[0], e2 = sphere[1], lambda0 = parm[Parm::Central_Meridian.slot],
                 phi0 = parm[Parm::Latitude_Of_Origin.slot];
    const bool spherical = m::is_sphere(sphere);
    const bool cylindrical = m::opposite_parallels(parm);
    for (int i = 0; i < 2 * n; i += 2) {
      const double x = coord[i], y = coord[i + 1];
      if (cylindrical) {
        coord[i + 1] = spherical ? y / a + phi0 : pe_mu_to_phi_wconst(e2, (d[1] + y) / d[2], d + 3);
        coord[i] = pe_delta(x / d[0] + lambda0);
        continue;
      }
      const double cone_n = d[0], g = d[1], rho0 = d[2];
      double rho = pe_zabs(x, rho0 - y);
      // A distance from the apex has no sign, so a southern cone gets back the negative rho of the
      // forward formula.
      if (cone_n < 0.0) rho = -rho;
      // At the apex the direction is undefined, and 0 yields the central meridian. For negative n
      // both atan2 arguments are negated, since x and rho0 - y each carry the factor rho < 0 and
      // would put theta half a circle off.
      const double theta = pe_eq(rho, 0.0) != 0 ? 0.0
                           : cone_n >= 0.0      ? std::atan2(x, rho0 - y)
                                                : std::atan2(-x, y - rho0);
      coord[i + 1] = spherical ? g - rho / a : pe_mu_to_phi_wconst(e2, (a * g - rho) / d[3], d + 4);
      coord[i] = pe_delta(theta / cone_n + lambda0);
    }
    return n;
  });
}

int pe_prj_equidistant_conic_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return m::conic_valid(entries, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_equidistant_conic_vector = {43027,
                                                         "KALDO",
                                                         "10.2.1",
                                                         "Equidistant_Conic",
                                                         pe_prj_equidistant_conic_fwd,
                                                         pe_prj_equidistant_conic_inv,
                                                         pe_prj_equidistant_conic_constants,
                                                         pe_prj_equidistant_conic_valid,
                                                         Methods::conic_comp,
                                                         nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
