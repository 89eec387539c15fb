#include <cmath>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Winkel II (Winkel_II, 43019): the mean of an elliptical-meridian
// projection (meridians of x proportional to sqrt(1 - (2 phi / pi)^2)) and
// the equirectangular projection with standard parallel phi1 (slot 3), on
// the sphere of radius a. Beyond the poles the ellipse's term is 0.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

double q_(double phi) {
  const double t = 2.0 * phi / Common::pi;
  return t >= -1.0 && t <= 1.0 ? 1.0 - t * t : 0.0;
}

int pe_prj_winkel_ii_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t*, double*) {
  const double a = sphere[0];
  const double cos1 = std::cos(parm[Parm::Standard_Parallel_1.slot]);
  return m::each_pair(n, coord, [&](double& x, double& y) {
    const double dl = m::delta(x - parm[Parm::Central_Meridian.slot]);
    const double phi = y;
    x = a * dl * (std::sqrt(q_(phi)) + cos1) * 0.5;
    y = a * phi;
  });
}

int pe_prj_winkel_ii_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t*, double*) {
  const double a = sphere[0];
  const double cos1 = std::cos(parm[Parm::Standard_Parallel_1.slot]);
  return m::each_pair(n, coord, [&](double& x, double& y) {
    const double phi = y / a;
    x = pe_delta(2.0 * x / ((std::sqrt(q_(phi)) + cos1) * a) + parm[Parm::Central_Meridian.slot]);
    y = phi;
  });
}

int pe_prj_winkel_ii_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return m::check_parameters(entries, m::standard_parallel_checks, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_winkel_ii_vector = {43019,
                                                 "KALDO",
                                                 "10.2.1",
                                                 "Winkel_II",
                                                 pe_prj_winkel_ii_fwd,
                                                 pe_prj_winkel_ii_inv,
                                                 nullptr,
                                                 pe_prj_winkel_ii_valid,
                                                 nullptr,
                                                 nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
