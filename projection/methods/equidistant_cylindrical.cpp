/*
 * Scales longitude and latitude separately to x and y, and back, overwriting the coordinate array.
 * Both directions derive the same x scale from the standard parallel once per call, so nothing is
 * prepared beforehand and the two trailing array arguments go unused. The vector at the end offers
 * the routines under the method's code and name.
 */
#include "projection/core/parameter_codes.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Equidistant cylindrical (Equidistant_Cylindrical, 43002): true scale along
// the meridians and the standard parallels, on the sphere of radius a
// whatever the flattening. Source: Snyder, USGS PP 1395, eqs. 12-1 to
// 12-3. No constants; Equidistant_Cylindrical_Auxiliary_Sphere runs these
// routines on its sphere.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

int pe_prj_equidistant_cylindrical_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t*,
                                       double*) {
  if (n <= 0) return 0;
  const double a = sphere[0];
  // The cosine is even, so a parallel and its southern twin give the same map. At 60 degrees ax is
  // 0.5 a, and a point 90 degrees east of the central meridian gets x = 0.785 a.
  const double ax = a * std::cos(parm[Parm::Standard_Parallel_1.slot]);
  for (int i = 0; i < 2 * n; i += 2) {
    // delta has to act before the scaling, while the value is still an angle.
    coord[i] = ax * m::delta(coord[i] - parm[Parm::Central_Meridian.slot]);
    coord[i + 1] *= a;
  }
  return n;
}

int pe_prj_equidistant_cylindrical_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t*,
                                       double*) {
  if (n <= 0) return 0;
  const double a = sphere[0];
  const double ax = a * std::cos(parm[Parm::Standard_Parallel_1.slot]);
  for (int i = 0; i < 2 * n; i += 2) {
    // The central meridian is added back before delta, so it is the final longitude that gets
    // normalised.
    coord[i] = m::delta(coord[i] / ax + parm[Parm::Central_Meridian.slot]);
    coord[i + 1] /= a;
  }
  return n;
}

int pe_prj_equidistant_cylindrical_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return Methods::check_parameters(entries, Methods::standard_parallel_checks, name, err);
}

}  // namespace

extern "C" {

// The initialisers are positional and must follow the member order of pe_prj_vector_t.
const pe_prj_vector_t pe_prj_equidistant_cylindrical_vector = {43002,
                                                               "KALDO",
                                                               "10.2.1",
                                                               "Equidistant_Cylindrical",
                                                               pe_prj_equidistant_cylindrical_fwd,
                                                               pe_prj_equidistant_cylindrical_inv,
                                                               nullptr,
                                                               pe_prj_equidistant_cylindrical_valid,
                                                               nullptr,
                                                               nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
