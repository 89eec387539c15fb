/*
 * Converts coordinate pairs in place between longitude and latitude and the polyconic plane. The
 * constants builder attaches one double for a sphere or 24 for an ellipsoid, and both directions
 * use the arrays handed in or temporary ones built from the same spheroid and parameters. The
 * forward is closed-form. The inverse must first find the latitude by iteration and only then the
 * longitude, which depends on it. Points whose latitude does not settle come back as NaN and lower
 * the returned count.
 */
#include <cmath>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/geodesy/latitude_constants.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// American polyconic (Polyconic, 43021): every parallel the arc of its own
// tangent cone, the central meridian at true length. Source: Snyder, USGS
// PP 1395, eqs. 18-1 to 18-19; the inverse is Newton's method on the
// latitude (18-9 on the sphere, 18-17 to 18-19 on the ellipsoid), capped
// at 500 steps. Constants: on a sphere 0 a phi0; on an ellipsoid 0 the
// meridian arc M0 to the latitude of origin, 1..4 the coefficients c1..c4
// of M'(phi) / a = c1 - c2 cos 2phi + c3 cos 4phi - c4 cos 6phi, 5 the
// rectifying radius, 6..23 the rectifying latitude constants.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

// Tangent paired with m::kPole_substitute in the Newton loop; phi_t1 and phi2 there follow from
// the same pair, so all of them must change together.
constexpr double kPole_tangent_ = 178178561925787.94;
constexpr int kMost_steps_ = 500;

// Returns the number of doubles attached, or -1 when allocation fails, which with_constants turns
// into a result of 0.
int pe_prj_polyconic_constants(pe_constants_t* constants, const double sphere[2], const double parm[16]) {
  const double a = sphere[0], e2 = sphere[1];
  if (m::is_sphere(sphere)) {
    double* d = m::attach_constants(constants, 1);
    if (d == nullptr) return -1;
    d[0] = a * parm[Parm::Latitude_Of_Origin.slot];
    return 1;
  }
  double* d = m::attach_constants(constants, 24);
  if (d == nullptr) return -1;
  const double e4 = e2 * e2, e6 = e4 * e2;
  // The four coefficients are series in e2 cut after the e^6 term; they serve only the derivative
  // in the inverse, while the arc itself comes from the rectifying latitude.
  d[1] = 1.0 - 0.25 * e2 - 0.046875 * e4 - 0.01953125 * e6;
  d[2] = 0.75 * e2 + 0.1875 * e4 + 0.087890625 * e6;
  d[3] = 0.234375 * e4 + 0.17578125 * e6;
  d[4] = 0.068359375 * e6;
  d[5] = pe_rect_r(a, e2);
  pe_mu_rectifying_constants(e2, d + 6, 0);
  // Needs d[5] and the block at d + 6 already filled, so it comes last although it is slot 0.
  d[0] = pe_phi_to_mu_wconst(e2, parm[Parm::Latitude_Of_Origin.slot], d + 6) * d[5];
  return 24;
}

int pe_prj_polyconic_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                         double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(pe_prj_polyconic_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    const double a = sphere[0], e2 = sphere[1];
    const bool spherical = m::is_sphere(sphere);
    return m::each_pair(n, coord, [&](double& x, double& y) {
      const double dl = m::delta(x - parm[Parm::Central_Meridian.slot]);
      const double phi = y;
      // At a pole the tangent blows up and the parallel shrinks to a point, so x is 0 and y is the
      // bare meridian arc.
      if (m::at_limit(phi)) {
        x = 0.0;
        y = spherical ? a * (std::copysign(Common::half_pi, phi) - parm[Parm::Latitude_Of_Origin.slot])
                      : pe_phi_to_mu_wconst(e2, phi, d + 6) * d[5] - d[0];
      } else if (phi == 0.0 || pe_eq(phi, 0.0)) {
        // On the equator 1 / tan(phi) is infinite; the limit is a straight line, with y the
        // negated arc to the latitude of origin.
        x = a * dl;
        y = -d[0];
      } else {
        // The angle swept on the unrolled cone. On a sphere with phi0 = 0, phi = 30 and dl = 60
        // degrees: e = 30 degrees, x = a * 0.5 / 0.57735 = 0.8660 a, y = a * (0.5236 + 0.13397 /
        // 0.57735) = 0.7556 a.
        const double e = dl * std::sin(phi);
        const double t = std::tan(phi);
        if (spherical) {
          x = a * std::sin(e) / t;
          y = a * (phi - parm[Parm::Latitude_Of_Origin.slot] + (1.0 - std::cos(e)) / t);
        } else {
          const double nn = pe_n(a, e2, phi);
          x = nn * std::sin(e) / t;
          y = pe_phi_to_mu_wconst(e2, phi, d + 6) * d[5] - d[0] + nn * (1.0 - std::cos(e)) / t;
        }
      }
    });
  });
}

// A latitude folded back into -pi/2..pi/2 across the pole it passed.
double folded_(double phi) {
  phi = std::fmod(phi, 2.0 * Common::pi);
  // After fmod |phi| is below a full turn, so two reflections are enough: 350 degrees becomes
  // -170, then -10; 100 becomes 80 in one. A NaN passes through for the caller to test.
  for (int twice = 0; twice < 2; ++twice)
    if (std::fabs(phi) > Common::half_pi) phi = std::copysign(Common::pi, phi) - phi;
  return phi;
}

// The latitude by Newton's method from A / (1 + (x/a)^2), with A = v / a
// and b = A^2 + (x/a)^2; false when 500 steps do not settle.
bool latitude_(const double sphere[2], const double* d, double aa, double xa, double v, double* out) {
  const double a = sphere[0], e2 = sphere[1];
  const bool spherical = m::is_sphere(sphere);
  const double b = aa * aa + xa * xa;
  double phi = aa / (1.0 + xa * xa);
  for (int step = 1; step <= kMost_steps_; ++step) {
    double t, phi_t1, phi2;
    // Swaps a pole for a latitude just short of it with precomputed products, so the quotients
    // below stay finite.
    if (m::at_limit(phi)) {
      phi = std::copysign(m::kPole_substitute, phi);
      t = std::copysign(kPole_tangent_, phi);
      phi_t1 = 279882230586624.72;
      phi2 = 2.467401100272322;
    } else {
      t = std::tan(phi);
      phi_t1 = phi * t + 1.0;
      phi2 = phi * phi;
    }
    double next;
    if (spherical) {
      // Newton's step; (phi - aa) / t needs a nonzero tangent, and the inverse keeps v near 0 out
      // of this function for that reason.
      next = phi - (aa * phi_t1 - phi - 0.5 * (phi2 + b) * t) / ((phi - aa) / t - 1.0);
    } else {
      const double c = pe_w(e2, phi) * t;
      // The meridian arc at phi divided by a, with mp its derivative by latitude; the forward uses
      // the same arc, so both directions agree.
      const double ma = pe_phi_to_mu_wconst(e2, phi, d + 6) * d[5] / a;
      const double mp = d[1] - d[2] * std::cos(2.0 * phi) + d[3] * std::cos(4.0 * phi) - d[4] * std::cos(6.0 * phi);
      const double s2 = std::sin(2.0 * phi);
      next = phi - (aa * (c * ma + 1.0) - ma - 0.5 * (ma * ma + b) * c) /
                       (e2 * s2 * (ma * ma + b - 2.0 * aa * ma) / (4.0 * c) + (aa - ma) * (c * mp - 2.0 / s2) - mp);
    }
    next = folded_(next);
    if (std::isnan(next)) return false;
    // From step 471 on, the last 30 steps accept a change of up to 3e-8 radians, so a latitude
    // that only jitters at the end still counts as found.
    if (pe_eq(phi, next) || (step >= 471 && std::fabs(phi - next) <= 3e-8)) {
      *out = next;
      return true;
    }
    // Keeps the iterate in the hemisphere of v: with v positive, a step to -0.2 goes on from 0.2.
    phi = (next < 0.0) != (v < 0.0) ? -next : next;
  }
  return false;
}

int pe_prj_polyconic_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                         double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(pe_prj_polyconic_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    const double a = sphere[0], e2 = sphere[1];
    const bool spherical = m::is_sphere(sphere);
    int converted = 0;
    for (int i = 0; i < 2 * n; i += 2) {
      const double x = coord[i];
      // Adds the origin's arc back, so v is measured from the equator, as the latitude search
      // expects.
      const double v = coord[i + 1] + d[0];
      const double aa = v / a;
      const double xa = x / a;
      double phi = 0.0, dl;
      if (pe_eq(v, 0.0)) {
        dl = xa;
      } else {
        if (!latitude_(sphere, d, aa, xa, v, &phi)) {
          // Where Newton's method does not settle the point is left out.
          coord[i] = coord[i + 1] = pe_double_nan();
          continue;
        }
        if (m::at_limit(phi)) {
          dl = 0.0;
        } else {
          const double t = std::tan(phi);
          double e;
          if (spherical) {
            // The arguments are sin(e) and cos(e) from the forward equations. With x = 0.8660 a
            // and y = 0.7556 a as above they are 0.5 and 0.8660, so e = 30 degrees and dl = 30 /
            // 0.5 = 60.
            e = std::atan2(t * xa, 1.0 - (aa - phi) * t);
          } else {
            const double nn = pe_n(a, e2, phi);
            e = std::atan2(t * x / nn, 1.0 - (v - pe_phi_to_mu_wconst(e2, phi, d + 6) * d[5]) * t / nn);
          }
          dl = e / std::sin(phi);
          // On a sphere a longitude at the map's edge takes the sign of x and is held to a half
          // turn, so that it stays on the side it came from.
          if (spherical && pe_eq(std::fabs(dl), Common::pi)) {
            dl = std::copysign(std::fabs(dl), x);
            if (std::fabs(dl) > Common::pi) dl = std::copysign(Common::pi, dl);
          }
        }
      }
      coord[i] = pe_delta(m::half_turn_snapped(dl) + parm[Parm::Central_Meridian.slot]);
      coord[i + 1] = phi;
      ++converted;
    }
    return converted;
  });
}

const Methods::Parameter_check polyconic_checks_[] = {
    {Parm::False_Easting, PE_ERR_WARNING},
    {Parm::False_Northing, PE_ERR_WARNING},
    {Parm::Central_Meridian, PE_ERR_ERROR},
    {Parm::Latitude_Of_Origin, PE_ERR_WARNING},
};

int pe_prj_polyconic_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return m::check_parameters(entries, polyconic_checks_, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_polyconic_vector = {43021,
                                                 "KALDO",
                                                 "10.2.1",
                                                 "Polyconic",
                                                 pe_prj_polyconic_fwd,
                                                 pe_prj_polyconic_inv,
                                                 pe_prj_polyconic_constants,
                                                 pe_prj_polyconic_valid,
                                                 nullptr,
                                                 nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
