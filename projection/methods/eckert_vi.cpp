#include <cmath>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Eckert VI (Eckert_VI, 43010): the equal-area projection with sinusoidal
// meridians and a pole line half the equator's length, on the sphere of
// radius a. Source: Snyder, USGS PP 1395, eqs. 32-7 to 32-12; the auxiliary
// angle by at most 52 Newton corrections. The factors are 1 + pi/2 and
// sqrt(2 + pi). Eckert_VI_Auxiliary_Sphere runs these routines on its
// sphere.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

int pe_prj_eckert_vi_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t*, double*) {
  const double a = sphere[0];
  return m::each_pair(n, coord, [&](double& x, double& y) {
    const double dl = m::delta(x - parm[Parm::Central_Meridian.slot]);
    const double phi = y;
    const double k = 2.5707963267948966 * std::sin(phi);
    double theta = phi;
    for (int step = 0; step < 52; ++step) {
      const double d = (std::sin(theta) + theta - k) / (1.0 + std::cos(theta));
      if (d == 0.0 || std::fabs(d) <= Common::negligible) break;
      theta -= d;
    }
    x = (1.0 + std::cos(theta)) * a * dl / 2.267508027238226;
    y = 2.0 * a * theta / 2.267508027238226;
  });
}

int pe_prj_eckert_vi_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t*, double*) {
  const double a = sphere[0];
  return m::each_pair(n, coord, [&](double& x, double& y) {
    const double theta = 2.267508027238226 * y / (2.0 * a);
    const double v = std::fmin(1.0, std::fmax(-1.0, (std::sin(theta) + theta) / 2.5707963267948966));
    x = pe_delta(2.267508027238226 * x / ((1.0 + std::cos(theta)) * a) + parm[Parm::Central_Meridian.slot]);
    y = std::asin(v);
  });
}

int pe_prj_eckert_vi_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return m::check_parameters(entries, m::central_meridian_checks, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_eckert_vi_vector = {43010,
                                                 "KALDO",
                                                 "10.2.1",
                                                 "Eckert_VI",
                                                 pe_prj_eckert_vi_fwd,
                                                 pe_prj_eckert_vi_inv,
                                                 nullptr,
                                                 pe_prj_eckert_vi_valid,
                                                 nullptr,
                                                 nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
