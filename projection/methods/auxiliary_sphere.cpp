#include "projection/methods/auxiliary_sphere.h"

#include <cmath>

#include "projection/geodesy/latitude_constants.h"
#include "projection/methods/routine_support.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace Methods {
namespace Auxiliary_sphere {

namespace {

// The routine's latitude parameter becomes authalic under type 3; the
// caller made the array for this call.
void authalic_parameter_(const double parm[16], int slot, double e2, const double* block) {
  double* writable = const_cast<double*>(parm);
  writable[slot] = pe_phi_to_beta_wconst(e2, parm[slot], block);
}

template <typename Convert>
void latitudes_(int n, double* coord, Convert convert) {
  for (int i = 1; i < 2 * n; i += 2) coord[i] = convert(coord[i]);
}

}  // namespace

int type_of(const double parm[16]) { return static_cast<int>(parm[12] + 0.001); }

Sphere sphere_of(const double sphere[2], const double parm[16]) {
  const double a = sphere[0];
  const double e2 = sphere[1];
  if (is_sphere(sphere)) return {a, false};
  switch (type_of(parm)) {
    case 1:
      return {a * std::sqrt(1.0 - e2), false};
    case 2:
      return {pe_auth_r(a, e2), false};
    case 3:
      return {pe_auth_r(a, e2), true};
    default:
      return {a, false};
  }
}

int forward(const pe_prj_vector_t& base, pe_prj_const_rtn constants, int latitude_slot, const double sphere[2],
            const double parm[16], int n, double* coord, int32_t* ivals, double* dvals) {
  if (is_sphere(sphere)) return base.forward(sphere, parm, n, coord, ivals, dvals);
  const Sphere s = sphere_of(sphere, parm);
  const double e2 = sphere[1];
  return with_constants(constants, sphere, parm, ivals, dvals, [&](int32_t* iv, double* dv) {
    const double on_sphere[2] = {s.radius, 0.0};
    if (!s.authalic) return base.forward(on_sphere, parm, n, coord, iv, dv);
    const double* block = dv + 2;
    authalic_parameter_(parm, latitude_slot, e2, block);
    latitudes_(n, coord, [&](double phi) { return pe_phi_to_beta_wconst(e2, phi, block); });
    const int result = base.forward(on_sphere, parm, n, coord, iv, dv);
    if (result == 0) latitudes_(n, coord, [&](double beta) { return pe_beta_to_phi_wconst(e2, beta, block); });
    return result;
  });
}

int inverse(const pe_prj_vector_t& base, pe_prj_const_rtn constants, int latitude_slot, const double sphere[2],
            const double parm[16], int n, double* coord, int32_t* ivals, double* dvals) {
  if (is_sphere(sphere)) return base.inverse(sphere, parm, n, coord, ivals, dvals);
  const Sphere s = sphere_of(sphere, parm);
  const double e2 = sphere[1];
  return with_constants(constants, sphere, parm, ivals, dvals, [&](int32_t* iv, double* dv) {
    const double on_sphere[2] = {s.radius, 0.0};
    if (!s.authalic) return base.inverse(on_sphere, parm, n, coord, iv, dv);
    const double* block = dv + 2;
    authalic_parameter_(parm, latitude_slot, e2, block);
    const int result = base.inverse(on_sphere, parm, n, coord, iv, dv);
    // Every latitude, counted or not; NaN stays NaN.
    if (result != 0) latitudes_(n, coord, [&](double beta) { return pe_beta_to_phi_wconst(e2, beta, block); });
    return result;
  });
}

}  // namespace Auxiliary_sphere
}  // namespace Methods
}  // namespace Projection
}  // namespace Kaldo_pelltide
