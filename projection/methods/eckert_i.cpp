#include <cmath>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Eckert I (Eckert_I, 43015): straight meridians broken at the equator, on
// the sphere of radius a. Source: Snyder, "An Album of Map Projections"
// (USGS PP 1453), p. 228; c = 2 sqrt(2 / (3 pi)).

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

int pe_prj_eckert_i_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t*, double*) {
  const double a = sphere[0];
  return m::each_pair(n, coord, [&](double& x, double& y) {
    const double dl = m::delta(x - parm[Parm::Central_Meridian.slot]);
    const double phi = y;
    constexpr double c = 0.9213177319235613;
    x = c * a * dl * (1.0 - std::fabs(phi) / Common::pi);
    y = c * a * phi;
  });
}

int pe_prj_eckert_i_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t*, double*) {
  const double a = sphere[0];
  return m::each_pair(n, coord, [&](double& x, double& y) {
    constexpr double c = 0.9213177319235613;
    const double phi = y / (c * a);
    const double dl = x / ((1.0 - std::fabs(phi) / Common::pi) * c * a);
    x = pe_delta(dl + parm[Parm::Central_Meridian.slot]);
    y = phi;
  });
}

int pe_prj_eckert_i_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return m::check_parameters(entries, m::central_meridian_checks, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_eckert_i_vector = {
    43015,   "KALDO", "10.2.1", "Eckert_I", pe_prj_eckert_i_fwd, pe_prj_eckert_i_inv, nullptr, pe_prj_eckert_i_valid,
    nullptr, nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
