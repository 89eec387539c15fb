/*
 * Converts coordinate pairs in place between longitude and latitude and the plane, with two
 * factors computed from the sphere's radius. Both directions get those factors through
 * with_constants, which is given the constants routine and hands the filled array d to the
 * conversion. The second entry of sphere is not read, so the surface is treated as a sphere. The
 * table at the end publishes the routines, which are otherwise local to the file.
 */
#include <cmath>

#include "projection/core/parameter_codes.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Craster parabolic (Craster_Parabolic, 43046): the equal-area projection
// with parabolic meridians, on the sphere of radius a. Source: Snyder, USGS
// PP 1453, p. 76. Constants: 0 sqrt(3 / pi) a, 1 sqrt(3 pi) a. Outside the
// map the inverse gives NaN through asin.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

int pe_prj_craster_parabolic_constants(pe_constants_t* constants, const double sphere[2], const double*) {
  double* d = m::attach_constants(constants, 2);
  if (d == nullptr) return -1;
  // The radius is folded in here, so the point routines never multiply by it themselves.
  d[0] = 0.9772050238058398 * sphere[0];
  d[1] = 3.0699801238394655 * sphere[0];
  return 2;
}

int pe_prj_craster_parabolic_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                                 double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(pe_prj_craster_parabolic_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    return m::each_pair(n, coord, [&](double& x, double& y) {
      const double dl = m::delta(x - parm[Parm::Central_Meridian.slot]);
      // The latitude is still in y here, so x has to be set before y is overwritten. The bracket
      // is 1 on the equator and 2 cos(60°) - 1 = 0 at a pole, where the meridians meet.
      x = dl * d[0] * (2.0 * std::cos(0.6666666666666666 * y) - 1.0);
      // At the north pole this is d[1] sin(30°), half of d[1], or about 1.535 a.
      y = d[1] * std::sin(0.3333333333333333 * y);
    });
  });
}

int pe_prj_craster_parabolic_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                                 double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(pe_prj_craster_parabolic_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    return m::each_pair(n, coord, [&](double& x, double& y) {
      // The latitude comes first because the scale of x depends on it.
      const double phi = 3.0 * std::asin(y / d[1]);
      x = pe_delta(x / ((2.0 * std::cos(0.6666666666666666 * phi) - 1.0) * d[0]) + parm[Parm::Central_Meridian.slot]);
      y = phi;
    });
  });
}

int pe_prj_craster_parabolic_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return m::check_parameters(entries, m::central_meridian_checks, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_craster_parabolic_vector = {43046,
                                                         "KALDO",
                                                         "10.2.1",
                                                         "Craster_Parabolic",
                                                         pe_prj_craster_parabolic_fwd,
                                                         pe_prj_craster_parabolic_inv,
                                                         pe_prj_craster_parabolic_constants,
                                                         pe_prj_craster_parabolic_valid,
                                                         nullptr,
                                                         nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
