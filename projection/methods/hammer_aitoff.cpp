/*
 * Converts coordinate pairs in place between longitude and latitude in radians and plane x and y,
 * each direction in closed form. Both directions take the radius and the central meridian from
 * their arguments on each call. Nothing is prepared beforehand, so the vector at the end holds
 * null where a constants routine would stand.
 */
#include <cmath>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Hammer-Aitoff (Hammer_Aitoff, 43044): the equatorial Lambert azimuthal
// equal-area of half the longitude, stretched to twice its width, on the
// sphere of radius a. Source: Snyder, USGS PP 1453, p. 130. Outside the
// ellipse the inverse gives NaN.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

int pe_prj_hammer_aitoff_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t*, double*) {
  const double a = sphere[0];
  return m::each_pair(n, coord, [&](double& x, double& y) {
    const double dl = m::delta(x - parm[Parm::Central_Meridian.slot]);
    const double phi = y;
    const double l = dl * 0.5;
    // With dl within half a turn and phi within a quarter, the cosines' product is not negative,
    // so the divisor stays at about 1 or more. On the equator at dl = pi, w is sqrt 2 and x is 2
    // sqrt 2 a.
    const double w = std::sqrt(2.0 / (std::cos(l) * std::cos(phi) + 1.0));
    x = 2.0 * a * w * std::cos(phi) * std::sin(l);
    y = a * w * std::sin(phi);
  });
}

int pe_prj_hammer_aitoff_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t*, double*) {
  const double a = sphere[0];
  return m::each_pair(n, coord, [&](double& x, double& y) {
    const double phi = std::asin(y * std::sqrt(16.0 * a * a - 4.0 * y * y - x * x) / (4.0 * a * a));
    double dl;
    // The general formula below would divide by y = 0 here. On the equator x = 4a sin(dl / 4), so
    // x = 2 sqrt 2 a gives 4 asin(0.7071) = pi.
    if (std::fabs(y) <= Common::negligible) {
      dl = 4.0 * std::asin(x / (4.0 * a));
    } else if (m::at_limit(phi)) {
      // The tangent has no finite value at a pole and the longitude is arbitrary there, so the
      // central meridian is returned.
      dl = 0.0;
    } else {
      // Forward makes x / (2y) equal to sin(l) / tan(phi), so the product is sin(l).
      dl = 2.0 * std::asin(x * std::tan(phi) / (2.0 * y));
    }
    x = pe_delta(dl + parm[Parm::Central_Meridian.slot]);
    y = phi;
  });
}

int pe_prj_hammer_aitoff_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return m::check_parameters(entries, m::central_meridian_checks, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_hammer_aitoff_vector = {43044,
                                                     "KALDO",
                                                     "10.2.1",
                                                     "Hammer_Aitoff",
                                                     pe_prj_hammer_aitoff_fwd,
                                                     pe_prj_hammer_aitoff_inv,
                                                     nullptr,
                                                     pe_prj_hammer_aitoff_valid,
                                                     nullptr,
                                                     nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
