#include <cmath>

#include "projection/core/parameter_codes.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Eckert V (Eckert_V, 43011): sinusoidal meridians, a pole line half the
// equator's length, on the sphere of radius a. Source: Snyder, USGS PP 1453,
// p. 229; r = sqrt(2 + pi).

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

int pe_prj_eckert_v_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t*, double*) {
  const double a = sphere[0];
  return m::each_pair(n, coord, [&](double& x, double& y) {
    const double dl = m::delta(x - parm[Parm::Central_Meridian.slot]);
    const double phi = y;
    constexpr double r = 2.267508027238226;
    x = (1.0 + std::cos(phi)) * a * dl / r;
    y = 2.0 * a * phi / r;
  });
}

int pe_prj_eckert_v_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t*, double*) {
  const double a = sphere[0];
  return m::each_pair(n, coord, [&](double& x, double& y) {
    constexpr double r = 2.267508027238226;
    const double phi = r * y / (2.0 * a);
    x = pe_delta(r * x / ((1.0 + std::cos(phi)) * a) + parm[Parm::Central_Meridian.slot]);
    y = phi;
  });
}

int pe_prj_eckert_v_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return m::check_parameters(entries, m::central_meridian_checks, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_eckert_v_vector = {
    43011,   "KALDO", "10.2.1", "Eckert_V", pe_prj_eckert_v_fwd, pe_prj_eckert_v_inv, nullptr, pe_prj_eckert_v_valid,
    nullptr, nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
