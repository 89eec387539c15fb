/*
 * Converts pairs in place with heights proportional to latitude and parallels shortened along an
 * ellipse. Since the height depends on latitude alone, the inverse finds the latitude first and
 * then repeats the forward width calculation to recover the longitude. Only the radius is taken
 * from sphere.
 */
#include <cmath>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Eckert III (Eckert_III, 43013): elliptical meridians, a pole line half
// the equator's length, on the sphere of radius a. Source: Snyder, USGS PP
// 1453, p. 228; r = sqrt(pi (4 + pi)). Beyond the poles q is NaN.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

int pe_prj_eckert_iii_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t*, double*) {
  const double a = sphere[0];
  return m::each_pair(n, coord, [&](double& x, double& y) {
    const double dl = m::delta(x - parm[Parm::Central_Meridian.slot]);
    const double phi = y;
    constexpr double r = 4.736662856426298;
    // The latitude as a fraction of a quarter turn, so the poles are at -1 and 1.
    const double t = 2.0 * phi / Common::pi;
    const double q = std::sqrt(1.0 - t * t);
    // 1 + q runs from 2 on the equator to 1 at a pole; at 60°, t = 2/3 gives q = 0.745. Beyond a
    // pole x becomes NaN while y, being linear, stays finite.
    x = 2.0 * a / r * dl * (1.0 + q);
    // The north pole lies at about 1.3265 a, half the equator's half-length of 2.653 a.
    y = 4.0 * a / r * phi;
  });
}

int pe_prj_eckert_iii_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t*, double*) {
  const double a = sphere[0];
  return m::each_pair(n, coord, [&](double& x, double& y) {
    constexpr double r = 4.736662856426298;
    const double phi = y / (4.0 * a / r);
    const double t = 2.0 * phi / Common::pi;
    const double q = std::sqrt(1.0 - t * t);
    // 1 + q is at least 1 on the map, so the pole lines divide without a special case. The central
    // meridian is added after unscaling because only the longitude difference was scaled.
    x = pe_delta(x / (2.0 * a / r) / (1.0 + q) + parm[Parm::Central_Meridian.slot]);
    y = phi;
  });
}

int pe_prj_eckert_iii_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return m::check_parameters(entries, m::central_meridian_checks, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_eckert_iii_vector = {43013,
                                                  "KALDO",
                                                  "10.2.1",
                                                  "Eckert_III",
                                                  pe_prj_eckert_iii_fwd,
                                                  pe_prj_eckert_iii_inv,
                                                  nullptr,
                                                  pe_prj_eckert_iii_valid,
                                                  nullptr,
                                                  nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
