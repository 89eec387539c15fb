#include <cmath>

#include "projection/core/parameter_codes.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Winkel I (Winkel_I, 43018): the mean of the sinusoidal and the
// equirectangular projection with standard parallel phi1 (slot 3), on the
// sphere of radius a. Source: Snyder, USGS PP 1453, p. 116.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

int pe_prj_winkel_i_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t*, double*) {
  const double a = sphere[0];
  const double cos1 = std::cos(parm[Parm::Standard_Parallel_1.slot]);
  return m::each_pair(n, coord, [&](double& x, double& y) {
    const double dl = m::delta(x - parm[Parm::Central_Meridian.slot]);
    const double phi = y;
    x = a * dl * (std::cos(phi) + cos1) * 0.5;
    y = a * phi;
  });
}

int pe_prj_winkel_i_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t*, double*) {
  const double a = sphere[0];
  const double cos1 = std::cos(parm[Parm::Standard_Parallel_1.slot]);
  return m::each_pair(n, coord, [&](double& x, double& y) {
    const double phi = y / a;
    x = pe_delta(2.0 * x / ((std::cos(phi) + cos1) * a) + parm[Parm::Central_Meridian.slot]);
    y = phi;
  });
}

int pe_prj_winkel_i_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return m::check_parameters(entries, m::standard_parallel_checks, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_winkel_i_vector = {
    43018,   "KALDO", "10.2.1", "Winkel_I", pe_prj_winkel_i_fwd, pe_prj_winkel_i_inv, nullptr, pe_prj_winkel_i_valid,
    nullptr, nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
