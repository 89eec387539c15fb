#include "projection/methods/mollweide.h"

#include <cmath>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/geodesy/utilities.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Mollweide (Mollweide, 43009): the equal-area ellipse, on the sphere of
// radius a. Source: Snyder, USGS PP 1395, eqs. 31-1 to 31-6; the auxiliary
// angle by Newton's method (eq. 31-4) from a start that holds at the poles. Constants: 0 a sqrt 2,
// 1 that over pi/2. Mollweide_Auxiliary_Sphere runs these routines on its
// sphere.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

int pe_prj_mollweide_constants(pe_constants_t* constants, const double sphere[2], const double*) {
  double* d = m::attach_constants(constants, 2);
  if (d == nullptr) return -1;
  d[0] = 1.4142135623730951 * sphere[0];
  d[1] = d[0] / Common::half_pi;
  return 2;
}

int pe_prj_mollweide_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                         double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(pe_prj_mollweide_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    for (int i = 0; i < 2 * n; i += 2) {
      const double dl = m::delta(coord[i] - parm[Parm::Central_Meridian.slot]);
      const double theta = m::mollweide_theta(coord[i + 1]);
      coord[i] = d[1] * dl * std::cos(theta);
      coord[i + 1] = d[0] * std::sin(theta);
    }
    return n;
  });
}

int pe_prj_mollweide_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                         double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(pe_prj_mollweide_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    for (int i = 0; i < 2 * n; i += 2) {
      const double s = coord[i + 1] / d[0];
      double theta, v;
      if (s >= -1.0 && s <= 1.0) {
        theta = std::asin(s);
        v = std::fmin(1.0, std::fmax(-1.0, (2.0 * theta + std::sin(2.0 * theta)) / Common::pi));
      } else if (s > 1.0) {
        theta = Common::half_pi;  // above the map: the pole
        v = 1.0;
      } else if (s < -1.0) {
        theta = -Common::half_pi;
        v = -1.0;
      } else {
        theta = v = s;  // NaN
      }
      const double dl = m::at_limit(theta) ? 0.0 : coord[i] * Common::half_pi / (std::cos(theta) * d[0]);
      coord[i] = pe_delta(dl + parm[Parm::Central_Meridian.slot]);
      coord[i + 1] = std::asin(v);
    }
    return n;
  });
}

int pe_prj_mollweide_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return m::check_parameters(entries, m::central_meridian_checks, name, err);
}

}  // namespace

extern "C" {

double pe_prj_mollweide_theta_fn(double t, void* data) {
  return 2.0 * t + std::sin(2.0 * t) - *static_cast<double*>(data);
}

const pe_prj_vector_t pe_prj_mollweide_vector = {43009,
                                                 "KALDO",
                                                 "10.2.1",
                                                 "Mollweide",
                                                 pe_prj_mollweide_fwd,
                                                 pe_prj_mollweide_inv,
                                                 pe_prj_mollweide_constants,
                                                 pe_prj_mollweide_valid,
                                                 nullptr,
                                                 nullptr};

}  // extern "C"

namespace Methods {

double mollweide_theta(double phi) {
  // Newton's method on t = 2 theta, t + sin t = pi sin phi (Snyder eq. 31-4),
  // which the bracketing root finder needed some ten evaluations for.
  // Near the pole the root is a triple one, so the start comes from its
  // expansion pi - t = (6 (pi - t - sin t))^(1/3), which Newton then refines.
  const double target = Common::pi * std::sin(std::fabs(phi));
  if (std::isnan(target)) return target;
  const double gap = Common::pi - target;
  double t = gap < 1.0 ? Common::pi - std::cbrt(6.0 * gap) : 0.5 * target;
  for (int pass = 0; pass < 40; ++pass) {
    const double slope = 1.0 + std::cos(t);
    if (slope <= 0.0) break;  // at the pole itself
    const double step = (t + std::sin(t) - target) / slope;
    t = std::fmin(Common::pi, std::fmax(0.0, t - step));
    // The error after a step is of the order of the step squared.
    if (std::fabs(step) < 1e-9) break;
  }
  const double theta = 0.5 * t;
  return phi < 0.0 ? -theta : theta;
}

}  // namespace Methods

}  // namespace Projection
}  // namespace Kaldo_pelltide
