/*
 * Projects a spheroid in two stages that share one coordinate array and one constants array. The
 * forward routine replaces each pair by its longitude and latitude on the Gauss sphere, then lets
 * the Stereographic project the whole array; the inverse runs the Stereographic first and then
 * solves for each spheroid latitude by Newton's method. When the input is already a sphere, each
 * routine hands its arguments unchanged to the Stereographic, whose constants then have their own
 * shorter layout.
 */
#include <cmath>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/stereographic_support.h"
#include "projection/methods/vectors.h"

// Double stereographic (Double_Stereographic, 43038): the spheroid mapped
// conformally onto the Gauss sphere of radius R = sqrt(M0 N0), then the
// Stereographic's spherical routines on that sphere. Source: "Geomatics
// Guidance Note 7, part 2" (IOGP Publication 373-7-2), Oblique
// Stereographic. On a sphere it is the Stereographic. Constants:
//   sphere (3):    the Stereographic's spherical layout;
//   spheroid (8):  0 2 R k0, 1 sin(chi0), 2 cos(chi0) (that layout for the
//                  Gauss sphere, so these arrays go on to its routines),
//                  3 R, 4 chi0, 5 n lambda0, 6 n, 7 c.

namespace Kaldo_pelltide {
namespace Projection {

namespace m = Methods;

namespace {

// Upper bound on Newton steps for a point; one that has not settled by then keeps its last
// estimate.
constexpr int kNewton_steps_ = 31;

bool at_pole_(double phi) {
  return phi >= 0.0 ? phi == Common::half_pi || pe_eq(phi, Common::half_pi)
                    : phi == -Common::half_pi || pe_eq(phi, -Common::half_pi);
}

// ((1 - e sin(phi)) / (1 + e sin(phi)))^(e/2).
double q_(double e, double phi) {
  // The ratio is 1 on the equator, and changing the sign of phi inverts it.
  const double es = e * std::sin(phi);
  return std::pow((1.0 - es) / (1.0 + es), 0.5 * e);
}

int pe_prj_double_stereographic_constants(pe_constants_t* constants, const double sphere[2], const double parm[16]) {
  if (m::is_sphere(sphere)) return pe_prj_stereographic_vector.constants(constants, sphere, parm);
  double* d = m::attach_constants(constants, 8);
  if (d == nullptr) return -1;
  const double a = sphere[0], e2 = sphere[1], e = std::sqrt(e2);
  const double lambda0 = parm[Parm::Central_Meridian.slot], k0 = parm[Parm::Scale_Factor.slot],
               phi0 = parm[Parm::Latitude_Of_Origin.slot];
  double n, chi0, c, h;
  // At a pole the general formulas would take a tangent at a quarter turn, so the limits are set
  // directly. n is 1 because cos(phi0) is 0, and chi0 is the pole itself.
  if (at_pole_(phi0)) {
    const double sign = phi0 >= 0.0 ? 1.0 : -1.0;
    n = 1.0;
    chi0 = sign * Common::half_pi;
    c = std::pow((1.0 + e) / (1.0 - e), 0.5 * e);
    h = sign;
    d[1] = sign;
    d[2] = 0.0;
  } else {
    const double c0 = std::cos(phi0);
    // n is at least 1, and exceeds it most at the equator. For e2 = 0.00669438 it is about 1.00336
    // at the equator and 1.00084 at 45°.
    n = std::sqrt(e2 * c0 * c0 * c0 * c0 / (1.0 - e2) + 1.0);
    // As n is not below 1, the argument stays within -1..1.
    chi0 = std::asin(std::sin(phi0) / n);
    // c is fixed by requiring that phi0 map exactly to chi0 under the formula the forward routine
    // uses.
    c = std::tan(0.5 * chi0 + Common::quarter_pi) *
        std::pow(q_(e, phi0) * std::tan(Common::quarter_pi + 0.5 * phi0), -n);
    h = std::sin(phi0);
    d[1] = std::sin(chi0);
    d[2] = std::cos(chi0);
  }
  const double w = 1.0 - e2 * h * h;
  // The first factor is the meridian radius of curvature at the origin, the second the prime
  // vertical radius; their geometric mean is R.
  const double r = std::sqrt((1.0 - e2) * a / std::pow(w, 1.5) * (a / std::sqrt(w)));
  d[0] = (r + r) * k0;
  d[3] = r;
  d[4] = chi0;
  d[5] = lambda0 * n;
  d[6] = n;
  d[7] = c;
  return 8;
}

// The Stereographic's arguments for the Gauss sphere.
struct Gauss_sphere_ {
  // The zero is the squared eccentricity, which marks the Gauss sphere as a sphere.
  double sphere[2];
  // The central meridian stays 0 because the longitudes exchanged with the Stereographic are
  // already relative to lambda0 and multiplied by n.
  double parm[16] = {};
  Gauss_sphere_(const double* d, double k0) : sphere{d[3], 0.0} {
    parm[Parm::Scale_Factor.slot] = k0;
    // The origin is chi0, the latitude on the Gauss sphere, not the spheroid's phi0.
    parm[Parm::Latitude_Of_Origin.slot] = d[4];
  }
};

int pe_prj_double_stereographic_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                                    double* dvals) {
  if (m::is_sphere(sphere)) return pe_prj_stereographic_vector.forward(sphere, parm, n, coord, ivals, dvals);
  if (n <= 0) return pe_prj_stereographic_vector.forward(sphere, parm, n, coord, ivals, dvals);
  return m::with_constants(
      pe_prj_double_stereographic_constants, sphere, parm, ivals, dvals, [&](int32_t* iv, double* d) {
        const double e = std::sqrt(sphere[1]), lambda0 = parm[Parm::Central_Meridian.slot];
        const double gauss_n = d[6], c = d[7];
        // This equals 2 pi / n - pi. For n = 1.001 it is 3.135316: a longitude of pi becomes (pi +
        // lim) / 2 = 3.138454, and n times that is pi again. At lim itself the halving changes
        // nothing, so there is no jump. With n = 1, lim is pi. The inverse must use the same limit
        // to undo this.
        const double lim = Common::pi - (Common::pi - Common::pi / gauss_n) * 2.0;
        for (int i = 0; i < 2 * n; i += 2) {
          double lambda = m::delta(coord[i] - lambda0);
          const double phi = coord[i + 1];
          // The north pole is set directly since the tangent grows without bound there. The south
          // pole needs no such case: the tangent falls to 0 and the arctangent gives -pi/2.
          const double chi =
              phi == Common::half_pi || pe_eq(phi, Common::half_pi)
                  ? Common::half_pi
                  : 2.0 * std::atan(c * std::pow(q_(e, phi) * std::tan(0.5 * phi + Common::quarter_pi), gauss_n)) -
                        Common::half_pi;
          // Beyond lim, half the excess: n lambda stays within a half turn.
          if (std::fabs(lambda) > lim) lambda = std::copysign((std::fabs(lambda) + lim) / 2.0, lambda);
          coord[i] = gauss_n * lambda;
          coord[i + 1] = chi;
        }
        const Gauss_sphere_ g(d, parm[Parm::Scale_Factor.slot]);
        // The first three entries of d already follow the Stereographic's spherical layout, so the
        // same array serves as its constants.
        return pe_prj_stereographic_vector.forward(g.sphere, g.parm, n, coord, iv, d);
      });
}

int pe_prj_double_stereographic_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                                    double* dvals) {
  if (m::is_sphere(sphere)) return pe_prj_stereographic_vector.inverse(sphere, parm, n, coord, ivals, dvals);
  if (n <= 0) return 0;
  return m::with_constants(
      pe_prj_double_stereographic_constants, sphere, parm, ivals, dvals, [&](int32_t* iv, double* d) {
        const double e2 = sphere[1], e = std::sqrt(e2), lambda0 = parm[Parm::Central_Meridian.slot];
        const double gauss_n = d[6], c = d[7];
        const double lim = Common::pi - (Common::pi - Common::pi / gauss_n) * 2.0;
        const Gauss_sphere_ g(d, parm[Parm::Scale_Factor.slot]);
        // This must come before the loop: it leaves n times the longitude difference, and chi, in
        // coord, which the loop reads.
        pe_prj_stereographic_vector.inverse(g.sphere, g.parm, n, coord, iv, d);
        for (int i = 0; i < 2 * n; i += 2) {
          double u = coord[i] / gauss_n;
          // Undoes the forward halving. With n = 1.001, u = 3.138454 gives 2 u - lim = pi.
          if (std::fabs(u) > lim) u = std::copysign(2.0 * std::fabs(u) - lim, u);
          coord[i] = pe_delta(u + lambda0);
          const double chi = coord[i + 1];
          // The target tangent below is unbounded at the north pole, so this point skips the
          // iteration.
          if (chi == Common::half_pi || pe_eq(chi, Common::half_pi)) {
            coord[i + 1] = Common::half_pi;
            continue;
          }
          // Newton on c (T Q)^n = tan(chi / 2 + pi / 4), from phi = chi.
          const double target = std::tan(0.5 * chi + Common::quarter_pi);
          double phi = chi;
          for (int step = 0; step < kNewton_steps_; ++step) {
            // Tested before each step because the step breaks down at a pole: the cosine ch
            // vanishes at the north one and t at the south one.
            if (at_pole_(phi)) {
              phi = phi >= 0.0 ? Common::half_pi : -Common::half_pi;
              break;
            }
            const double t = std::tan(0.5 * phi + Common::quarter_pi), q = q_(e, phi);
            const double s = std::sin(phi), ch = std::cos(0.5 * phi + Common::quarter_pi);
            const double f = c * std::pow(t * q, gauss_n) - target;
            // The chain rule applied to c (t q)^n. The bracket times q is the derivative of t q:
            // 0.5 / ch^2 comes from the tangent, the other term from q.
            const double df = gauss_n * c * std::pow(t * q, gauss_n - 1.0) * q *
                              (0.5 / (ch * ch) - std::cos(phi) * e2 * t / (1.0 - e2 * s * s));
            const double next = phi - f / df;
            const double change = next - phi;
            // The new estimate is stored before the test, so the final correction is kept.
            phi = next;
            if (change == 0.0 || std::fabs(change) <= Common::negligible) break;
          }
          coord[i + 1] = phi;
        }
        return n;
      });
}

int pe_prj_double_stereographic_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  // The parameters are held to the same checks whether the surface is a sphere or a spheroid.
  return Methods::check_parameters(entries, Methods::stereographic_checks, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_double_stereographic_vector = {43038,
                                                            "KALDO",
                                                            "10.2.1",
                                                            "Double_Stereographic",
                                                            pe_prj_double_stereographic_fwd,
                                                            pe_prj_double_stereographic_inv,
                                                            pe_prj_double_stereographic_constants,
                                                            pe_prj_double_stereographic_valid,
                                                            nullptr,
                                                            nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
