#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Miller cylindrical (Miller_Cylindrical, 43003): Mercator of 0.8 of the
// latitude, stretched back, so the poles are finite; on the sphere of
// radius a whatever the flattening. Source: Snyder, USGS PP 1395, eqs.
// 11-1 to 11-6. No constants; Miller_Cylindrical_Auxiliary_Sphere runs
// these routines on its sphere.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

int pe_prj_miller_cylindrical_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t*,
                                  double*) {
  if (n <= 0) return 0;
  const double a = sphere[0];
  for (int i = 0; i < 2 * n; i += 2) {
    coord[i] = a * m::delta(coord[i] - parm[Parm::Central_Meridian.slot]);
    coord[i + 1] = a * std::log(std::tan(coord[i + 1] * 0.4 + Common::quarter_pi)) / 0.8;
  }
  return n;
}

int pe_prj_miller_cylindrical_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t*,
                                  double*) {
  if (n <= 0) return 0;
  const double a = sphere[0];
  for (int i = 0; i < 2 * n; i += 2) {
    coord[i] = m::delta(parm[Parm::Central_Meridian.slot] + coord[i] / a);
    coord[i + 1] = std::atan(std::exp(0.8 * coord[i + 1] / a)) / 0.4 - 1.9634954084936207;
  }
  return n;
}

int pe_prj_miller_cylindrical_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return Methods::check_parameters(entries, Methods::central_meridian_checks, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_miller_cylindrical_vector = {43003,
                                                          "KALDO",
                                                          "10.2.1",
                                                          "Miller_Cylindrical",
                                                          pe_prj_miller_cylindrical_fwd,
                                                          pe_prj_miller_cylindrical_inv,
                                                          nullptr,
                                                          pe_prj_miller_cylindrical_valid,
                                                          nullptr,
                                                          nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
