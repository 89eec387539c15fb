/*
 * Scales longitude difference and latitude by the sphere's radius, and divides by it to go back.
 * The two axes do not depend on each other, and the pairs are overwritten in place. With nothing
 * worth precomputing, both routines ignore the constant arrays and the vector has a null constants
 * entry.
 */
#include "projection/core/parameter_codes.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Plate carree (Plate_Carree, 43001): x and y proportional to longitude and
// latitude on the sphere of radius a, whatever the flattening. Source:
// Snyder, USGS PP 1395, eqs. 12-1 to 12-3 with phi1 = 0. No constants.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

int pe_prj_plate_carree_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t*, double*) {
  if (n <= 0) return 0;
  const double a = sphere[0];
  for (int i = 0; i < 2 * n; i += 2) {
    // The difference is reduced before scaling, so x is measured from the central meridian. With a
    // = 6371000, a quarter turn gives about 10007543.
    coord[i] = a * m::delta(coord[i] - parm[Parm::Central_Meridian.slot]);
    coord[i + 1] *= a;
  }
  // No pair is rejected, so the count is n even when a coordinate is NaN.
  return n;
}

int pe_prj_plate_carree_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t*, double*) {
  if (n <= 0) return 0;
  const double a = sphere[0];
  for (int i = 0; i < 2 * n; i += 2) {
    // The meridian is added after the division, while the value is in radians, and the sum is then
    // reduced. The latitude below gets no range test, so y = 2a comes back as 2 radians.
    coord[i] = m::delta(coord[i] / a + parm[Parm::Central_Meridian.slot]);
    coord[i + 1] /= a;
  }
  return n;
}

int pe_prj_plate_carree_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return Methods::check_parameters(entries, Methods::central_meridian_checks, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_plate_carree_vector = {43001,
                                                    "KALDO",
                                                    "10.2.1",
                                                    "Plate_Carree",
                                                    pe_prj_plate_carree_fwd,
                                                    pe_prj_plate_carree_inv,
                                                    nullptr,
                                                    pe_prj_plate_carree_valid,
                                                    nullptr,
                                                    nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
