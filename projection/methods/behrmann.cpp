/*
 * Converts longitude and latitude pairs, in radians, to plane coordinates and back in place, with
 * x depending on longitude alone and y on latitude alone. Both directions hand the constants
 * routine to with_constants and read the array d. That array has one layout for a sphere and
 * another for an ellipsoid, so all three routines must agree on the is_sphere test. The sphere
 * inverts in closed form, while the ellipsoid's latitude comes from the iteration in latitude_.
 */
#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Behrmann (Behrmann, 43017): the cylindrical equal-area projection with
// its standard parallels fixed at 30 degrees. Source: Snyder, USGS PP 1395,
// eqs. 10-1 to 10-6 (sphere), 10-15 to 10-17 and 3-16, 3-18 (ellipsoid).
// Constants on a sphere: 0 a cos 30, 1 a / cos 30; on an ellipsoid: 0 e,
// 1 2e, 2 a k0, 3 a / (2 k0), 4 1 - e2, 5 2 k0, 6 q at the pole, 7 a q_p,
// with k0 = cos 30 / w(30).

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

constexpr double kCos30_ = 0.8660254037844386;
constexpr double kPhi1_ = Common::pi / 6;

// Returns the number of constants written, or -1 when no array could be attached. The parameter
// array is unnamed because the result depends on the spheroid alone.
int pe_prj_behrmann_constants(pe_constants_t* constants, const double sphere[2], const double*) {
  const double a = sphere[0];
  if (m::is_sphere(sphere)) {
    double* d = m::attach_constants(constants, 2);
    if (d == nullptr) return -1;
    d[0] = a * kCos30_;
    d[1] = a / kCos30_;
    return 2;
  }
  double* d = m::attach_constants(constants, 8);
  if (d == nullptr) return -1;
  const double e2 = sphere[1];
  const double e = std::sqrt(e2);
  const double k0 = kCos30_ / pe_w(e2, kPhi1_);
  // With the sine at 1 the leading term of q becomes (1 - e2) / (1 - e2) = 1, which leaves this
  // short form. It divides by e, so the sphere has to return before this point.
  const double qp = 1.0 - (1.0 - e2) / (2.0 * e) * std::log((1.0 - e) / (1.0 + e));
  d[0] = e;
  d[1] = 2.0 * e;
  d[2] = a * k0;
  d[3] = a / (2.0 * k0);
  d[4] = 1.0 - e2;
  d[5] = 2.0 * k0;
  d[6] = qp;
  d[7] = a * qp;
  return 8;
}

int pe_prj_behrmann_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                        double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(pe_prj_behrmann_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    const bool spherical = m::is_sphere(sphere);
    const double e2 = sphere[1];
    for (int i = 0; i < 2 * n; i += 2) {
      const double dl = m::delta(coord[i] - parm[Parm::Central_Meridian.slot]);
      const double t = std::sin(coord[i + 1]);
      if (spherical) {
        coord[i] = d[0] * dl;
        coord[i + 1] = d[1] * t;
      } else {
        coord[i] = d[2] * dl;
        coord[i + 1] = (t / (1.0 - e2 * t * t) - std::log((1.0 - d[0] * t) / (1.0 + d[0] * t)) / d[1]) * d[4] * d[3];
      }
    }
    return n;
  });
}

// The latitude of the authalic sine u, by the iteration of Snyder's 3-16.
double latitude_(double u, double e2, const double* d) {
  if (u == 0.0 || std::fabs(u) <= Common::negligible) return 0.0;
  // Answered directly, because the step below divides by cos(phi), which vanishes at the poles.
  if (m::at_limit(u, 1.0)) return std::copysign(Common::half_pi, u);
  const double q = u * d[6];
  // On a sphere q is 2 sin(phi), so asin(q / 2) is a close start when e2 is small; q = 1 starts at
  // 30 degrees.
  double phi = std::asin(q * 0.5);
  double next = phi;
  for (int evaluation = 0; evaluation < 10; ++evaluation) {
    const double s = std::sin(phi);
    const double w2 = 1.0 - e2 * s * s;
    next = phi +
           w2 * w2 / (2.0 * std::cos(phi)) * (q / d[4] - s / w2 + std::log((1.0 - d[0] * s) / (1.0 + d[0] * s)) / d[1]);
    // From 0.5 radians up the tolerance is finer than the spacing of doubles, so there the loop
    // stops early only when phi repeats exactly. Ten evaluations bound it, and the last estimate
    // is returned either way.
    if (std::fabs(phi - next) <= 1e-16) break;
    phi = next;
  }
  return next;
}

int pe_prj_behrmann_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                        double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(pe_prj_behrmann_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    const bool spherical = m::is_sphere(sphere);
    for (int i = 0; i < 2 * n; i += 2) {
      if (spherical) {
        // Rounding can push the ratio just past 1, where asin gives NaN. The clamp turns 1.0000001
        // into 1, and so into the pole at 90 degrees.
        const double s = std::min(1.0, std::max(-1.0, coord[i + 1] / d[1]));
        coord[i] = m::delta(coord[i] / d[0] + parm[Parm::Central_Meridian.slot]);
        coord[i + 1] = std::asin(s);
      } else {
        coord[i] = m::delta(coord[i] / d[2] + parm[Parm::Central_Meridian.slot]);
        // The argument y * 2 k0 / (a q_p) is q / q_p, so the map's top edge, y = a q_p / (2 k0),
        // gives u = 1.
        coord[i + 1] = latitude_(coord[i + 1] * d[5] / d[7], sphere[1], d);
      }
    }
    return n;
  });
}

int pe_prj_behrmann_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return Methods::check_parameters(entries, Methods::central_meridian_checks, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_behrmann_vector = {43017,
                                                "KALDO",
                                                "10.2.1",
                                                "Behrmann",
                                                pe_prj_behrmann_fwd,
                                                pe_prj_behrmann_inv,
                                                pe_prj_behrmann_constants,
                                                pe_prj_behrmann_valid,
                                                nullptr,
                                                nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
