/*
 * Converts longitude and latitude to plane coordinates and back with closed formulas, overwriting
 * the coordinate pairs in place. Both directions obtain the same two lengths through the constants
 * routine, so they stay inverse to each other. The table at the end binds the routines together
 * for callers.
 */
#include "projection/core/parameter_codes.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Gall stereographic (Gall_Stereographic, 43016): the cylinder cutting the
// sphere of radius a at 45 degrees, latitudes projected from the opposite
// point of the equator. Source: Snyder, "Flattening the Earth" (1993), p.
// 109. Constants (2, sphere and ellipsoid alike): 0 a / sqrt 2, 1 a / sqrt 2
// + a.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

// Reads only the radius sphere[0], so the flattening has no effect. Returns the number of
// constants, or -1 when no storage is attached.
int pe_prj_gall_stereographic_constants(pe_constants_t* constants, const double sphere[2], const double*) {
  double* d = m::attach_constants(constants, 2);
  if (d == nullptr) return -1;
  d[0] = sphere[0] / 1.4142135623730951;
  // Distance from the projecting point, a behind the axis, to the cylinder wall a cos 45 in front
  // of it.
  d[1] = sphere[0] / 1.4142135623730951 + sphere[0];
  return 2;
}

int pe_prj_gall_stereographic_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                                  double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(pe_prj_gall_stereographic_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    for (int i = 0; i < 2 * n; i += 2) {
      coord[i] = d[0] * m::delta(coord[i] - parm[Parm::Central_Meridian.slot]);
      // The angle seen from the opposite equator point is half the latitude. At 45 degrees y is
      // 1.7071a * 0.4142 = 0.7071a; at the pole the tangent is 1, so y stays finite at d[1].
      coord[i + 1] = d[1] * std::tan(0.5 * coord[i + 1]);
    }
    // No point is rejected, so the count equals the input.
    return n;
  });
}

int pe_prj_gall_stereographic_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                                  double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(pe_prj_gall_stereographic_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    for (int i = 0; i < 2 * n; i += 2) {
      // The meridian is added before m::delta, so the reduction applies to the final longitude.
      coord[i] = m::delta(parm[Parm::Central_Meridian.slot] + coord[i] / d[0]);
      coord[i + 1] = 2.0 * std::atan2(coord[i + 1], d[1]);
    }
    return n;
  });
}

int pe_prj_gall_stereographic_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return Methods::check_parameters(entries, Methods::central_meridian_checks, name, err);
}

}  // namespace

extern "C" {

// The routines have internal linkage; outside code reaches them through these pointers.
const pe_prj_vector_t pe_prj_gall_stereographic_vector = {43016,
                                                          "KALDO",
                                                          "10.2.1",
                                                          "Gall_Stereographic",
                                                          pe_prj_gall_stereographic_fwd,
                                                          pe_prj_gall_stereographic_inv,
                                                          pe_prj_gall_stereographic_constants,
                                                          pe_prj_gall_stereographic_valid,
                                                          nullptr,
                                                          nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
