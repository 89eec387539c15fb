#include <cmath>

#include "projection/core/parameter_codes.h"
#include "projection/geodesy/utilities.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Eckert IV (Eckert_IV, 43012): the equal-area projection with elliptical
// meridians and a pole line half the equator's length, on the sphere of
// radius a. Source: Snyder, USGS PP 1395, eqs. 32-1 to 32-6; the auxiliary
// angle by the bracketing root finder on 0..pi/2. The factors are 2 + pi/2,
// sqrt(pi (4 + pi)) and sqrt(pi / (4 + pi)). Eckert_IV_Auxiliary_Sphere
// runs these routines on its sphere.

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

// t + sin t cos t + 2 sin t minus the double that data points to: the root
// finder's function.
double pe_prj_eckert_iv_theta_fn(double t, void* data) {
  return t + std::sin(t) * std::cos(t) + 2.0 * std::sin(t) - *static_cast<double*>(data);
}

}  // extern "C"

namespace {

namespace m = Methods;

int pe_prj_eckert_iv_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t*, double*) {
  const double a = sphere[0];
  return m::each_pair(n, coord, [&](double& x, double& y) {
    const double dl = m::delta(x - parm[Parm::Central_Meridian.slot]);
    const double phi = y;
    double target = 3.5707963267948966 * std::sin(std::fabs(phi));
    const double root = std::fabs(pe_zeroin(&target, pe_prj_eckert_iv_theta_fn));
    const double theta = phi < 0.0 ? -root : root;
    x = 2.0 * a * (1.0 + std::cos(theta)) * dl / 4.736662856426298;
    y = 2.0 * a * std::sin(theta) * 0.6632502140885012;
  });
}

int pe_prj_eckert_iv_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t*, double*) {
  const double a = sphere[0];
  return m::each_pair(n, coord, [&](double& x, double& y) {
    const double s = 2.6723758443732786 * y / (2.0 * a * 1.772453850905516);
    double v, c;
    if (s >= -1.0 && s <= 1.0) {
      const double theta = std::asin(s);
      c = std::cos(theta);
      v = std::fmin(1.0, std::fmax(-1.0, (s * c + theta + 2.0 * s) / 3.5707963267948966));
    } else {
      v = s > 0.0 ? 1.0 : (s < 0.0 ? -1.0 : s);  // above or below the map: the pole
      c = 6.123233995736766e-17;
    }
    x = pe_delta(4.736662856426298 * x / (2.0 * a * (1.0 + c)) + parm[Parm::Central_Meridian.slot]);
    y = std::asin(v);
  });
}

int pe_prj_eckert_iv_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return m::check_parameters(entries, m::central_meridian_checks, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_eckert_iv_vector = {43012,
                                                 "KALDO",
                                                 "10.2.1",
                                                 "Eckert_IV",
                                                 pe_prj_eckert_iv_fwd,
                                                 pe_prj_eckert_iv_inv,
                                                 nullptr,
                                                 pe_prj_eckert_iv_valid,
                                                 nullptr,
                                                 nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
