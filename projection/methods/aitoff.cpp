#include <cmath>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Aitoff (Aitoff, 43043): the equatorial azimuthal equidistant of half the
// longitude, stretched to twice its width, on the sphere of radius a.
// Source: Snyder, USGS PP 1453, p. 130; the inverse is that of the
// azimuthal equidistant (Snyder, USGS PP 1395, eqs. 25-2 to 25-4).

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

int pe_prj_aitoff_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t*, double*) {
  const double a = sphere[0];
  return m::each_pair(n, coord, [&](double& x, double& y) {
    const double dl = m::delta(x - parm[Parm::Central_Meridian.slot]);
    const double phi = y;
    const double l = dl * 0.5;
    const double c = std::acos(std::cos(phi) * std::cos(l));
    const double k = std::fabs(c) <= Common::negligible ? 1.0 : c / std::sin(c);
    x = 2.0 * a * k * std::cos(phi) * std::sin(l);
    y = a * k * std::sin(phi);
  });
}

int pe_prj_aitoff_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t*, double*) {
  const double a = sphere[0];
  return m::each_pair(n, coord, [&](double& x, double& y) {
    const double d = x * 0.5;
    const double rho = std::sqrt(d * d + y * y);
    const double s = std::sin(rho / a);
    const double q = std::cos(rho / a) * rho;
    if (std::fabs(q) <= Common::negligible) {
      x = pe_delta(parm[Parm::Central_Meridian.slot]);
      y = 0.0;
      return;
    }
    const double dl = 2.0 * std::atan2(d * s, q);
    y = std::asin(y * s / rho);
    x = pe_delta(dl + parm[Parm::Central_Meridian.slot]);
  });
}

int pe_prj_aitoff_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return m::check_parameters(entries, m::central_meridian_checks, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_aitoff_vector = {
    43043,   "KALDO", "10.2.1", "Aitoff", pe_prj_aitoff_fwd, pe_prj_aitoff_inv, nullptr, pe_prj_aitoff_valid,
    nullptr, nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
