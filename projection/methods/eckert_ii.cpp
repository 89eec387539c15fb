/*
 * Converts pairs in place through one auxiliary width, which sets both the length of a parallel
 * and its height. The forward routine derives that width from the latitude, and the inverse
 * recovers it from the height. Only the radius is taken from sphere.
 */
#include <cmath>

#include "projection/core/parameter_codes.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Eckert II (Eckert_II, 43014): the equal-area form of Eckert I, on the
// sphere of radius a. Source: Snyder, USGS PP 1453, p. 228; the factors are
// sqrt(6 pi) and sqrt(2 pi / 3).

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

int pe_prj_eckert_ii_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t*, double*) {
  const double a = sphere[0];
  return m::each_pair(n, coord, [&](double& x, double& y) {
    const double dl = m::delta(x - parm[Parm::Central_Meridian.slot]);
    const double phi = y;
    // w falls from 2 on the equator to 1 at a pole, so the pole line is half as long as the
    // equator. At 30° it is sqrt(2.5) = 1.5811, which puts y at about 0.606 a.
    const double w = std::sqrt(4.0 - 3.0 * std::sin(std::fabs(phi)));
    x = 2.0 * a * w * dl / 4.3416075273496055;
    const double v = 1.4472025091165353 * a * (2.0 - w);
    // w depends on the absolute latitude, so the hemisphere's sign is put back here.
    y = phi < 0.0 ? -v : v;
  });
}

int pe_prj_eckert_ii_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t*, double*) {
  const double a = sphere[0];
  return m::each_pair(n, coord, [&](double& x, double& y) {
    // This is the forward w again, between 1 and 2 on the map, so dividing by it needs no pole
    // case.
    const double e = 2.0 - std::fabs(y) / (1.4472025091165353 * a);
    // Rounding on the pole line could push the ratio past 1 and make asin NaN. The clamp returns
    // the pole instead, also for a point just beyond the line.
    const double s = std::fmin(1.0, std::fmax(-1.0, (4.0 - e * e) / 3.0));
    const double phi = y < 0.0 ? -std::asin(s) : std::asin(s);
    x = pe_delta(4.3416075273496055 * x / (2.0 * a * e) + parm[Parm::Central_Meridian.slot]);
    y = phi;
  });
}

int pe_prj_eckert_ii_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return m::check_parameters(entries, m::central_meridian_checks, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_eckert_ii_vector = {43014,
                                                 "KALDO",
                                                 "10.2.1",
                                                 "Eckert_II",
                                                 pe_prj_eckert_ii_fwd,
                                                 pe_prj_eckert_ii_inv,
                                                 nullptr,
                                                 pe_prj_eckert_ii_valid,
                                                 nullptr,
                                                 nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
