/*
 * Converts coordinate pairs in place with closed formulas in both directions, reading only the
 * radius and the central meridian. The forward places a parallel by the sine of half its latitude;
 * the inverse undoes that first, since the longitude scale depends on the latitude found. No
 * constants are kept between calls.
 */
#include <cmath>

#include "projection/core/parameter_codes.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Quartic authalic (Quartic_Authalic, 43022): the equal-area projection
// with quartic meridians, on the sphere of radius a. Source: Snyder, USGS PP
// 1453, p. 62. Above or below the map the inverse answers +-pi.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

int pe_prj_quartic_authalic_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t*,
                                double*) {
  const double a = sphere[0];
  return m::each_pair(n, coord, [&](double& x, double& y) {
    const double dl = m::delta(x - parm[Parm::Central_Meridian.slot]);
    const double phi = y;
    // Within the poles cos(phi / 2) is at least 0.7071, so the division is sound. At phi = 60
    // degrees x = a * dl * 0.5 / 0.8660 = 0.5774 a * dl and y = 2 a * 0.5 = a.
    x = a * dl * std::cos(phi) / std::cos(phi * 0.5);
    y = 2.0 * a * std::sin(phi * 0.5);
  });
}

int pe_prj_quartic_authalic_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t*,
                                double*) {
  const double a = sphere[0];
  return m::each_pair(n, coord, [&](double& x, double& y) {
    // Limits the argument to the domain of asin; y = 3 a gives 1.5, held to 1, hence phi = pi. The
    // poles themselves lie at |y| = 1.4142 a.
    const double s = std::fmin(1.0, std::fmax(-1.0, y / (2.0 * a)));
    const double phi = 2.0 * std::asin(s);
    // cos(phi) vanishes at a pole, where any longitude would do, so the central meridian is
    // answered.
    const double dl = m::at_limit(phi) ? 0.0 : x / a * std::cos(phi * 0.5) / std::cos(phi);
    x = pe_delta(dl + parm[Parm::Central_Meridian.slot]);
    y = phi;
  });
}

int pe_prj_quartic_authalic_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return m::check_parameters(entries, m::central_meridian_checks, name, err);
}

}  // namespace

extern "C" {

// The constants slot is null because both routines ignore the arrays they are given.
const pe_prj_vector_t pe_prj_quartic_authalic_vector = {43022,
                                                        "KALDO",
                                                        "10.2.1",
                                                        "Quartic_Authalic",
                                                        pe_prj_quartic_authalic_fwd,
                                                        pe_prj_quartic_authalic_inv,
                                                        nullptr,
                                                        pe_prj_quartic_authalic_valid,
                                                        nullptr,
                                                        nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
