#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/geodesy/latitude_constants.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Cylindrical equal-area (Cylindrical_Equal_Area, 43034), normal aspect,
// through the authalic latitude on the ellipsoid. Source: Snyder, USGS PP
// 1395, eqs. 10-1 to 10-6 and 10-15 to 10-17. Constants on a sphere: 0
// a cos(phi1), 1 a / cos(phi1); on an ellipsoid: 0 a k0 (k0 = cos(phi1) /
// w(phi1)), 1 Rq^2 / (a k0) (Rq the authalic radius), 2..19 the authalic
// latitude constants. A standard parallel at a pole has no projection: the
// constants fail and the routines give NaN for every point.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

constexpr int kBeta_block_ = 2;

int pe_prj_cylindrical_eqarea_constants(pe_constants_t* constants, const double sphere[2], const double parm[16]) {
  const double phi1 = parm[Parm::Standard_Parallel_1.slot];
  if (m::at_limit(phi1)) return -1;
  const double a = sphere[0];
  const double c = std::cos(phi1);
  if (m::is_sphere(sphere)) {
    double* d = m::attach_constants(constants, 2);
    if (d == nullptr) return -1;
    d[0] = a * c;
    d[1] = a / c;
    return 2;
  }
  double* d = m::attach_constants(constants, 20);
  if (d == nullptr) return -1;
  const double e2 = sphere[1];
  const double k0 = c / pe_w(e2, phi1);
  const double rq = pe_auth_r(a, e2);
  d[0] = a * k0;
  d[1] = rq * rq / (a * k0);
  pe_beta_authalic_constants(e2, d + kBeta_block_, 0);
  return 20;
}

// A pole for standard parallel: every pair NaN, nothing counted.
bool no_projection_(const double parm[16], int n, double* coord) {
  if (!m::at_limit(parm[Parm::Standard_Parallel_1.slot])) return false;
  for (int i = 0; i < 2 * n; ++i) coord[i] = pe_double_nan();
  return true;
}

int pe_prj_cylindrical_eqarea_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                                  double* dvals) {
  if (n <= 0 || no_projection_(parm, n, coord)) return 0;
  return m::with_constants(pe_prj_cylindrical_eqarea_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    const bool spherical = m::is_sphere(sphere);
    for (int i = 0; i < 2 * n; i += 2) {
      const double phi = coord[i + 1];
      const double beta = spherical ? phi : pe_phi_to_beta_wconst(sphere[1], phi, d + kBeta_block_);
      coord[i] = d[0] * m::delta(coord[i] - parm[Parm::Central_Meridian.slot]);
      coord[i + 1] = d[1] * std::sin(beta);
    }
    return n;
  });
}

int pe_prj_cylindrical_eqarea_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                                  double* dvals) {
  if (n <= 0 || no_projection_(parm, n, coord)) return 0;
  return m::with_constants(pe_prj_cylindrical_eqarea_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    const bool spherical = m::is_sphere(sphere);
    for (int i = 0; i < 2 * n; i += 2) {
      const double s = coord[i + 1] / d[1];
      coord[i] = m::delta(coord[i] / d[0] + parm[Parm::Central_Meridian.slot]);
      double phi;
      if (s > 1.0 || s < -1.0 || m::at_limit(s, 1.0)) {
        phi = std::copysign(Common::half_pi, s);
      } else if (s == 0.0 || std::fabs(s) <= Common::negligible) {
        phi = 0.0;
      } else {
        phi = std::asin(s);
        if (!spherical) phi = pe_beta_to_phi_wconst(sphere[1], phi, d + kBeta_block_);
      }
      coord[i + 1] = phi;
    }
    return n;
  });
}

int pe_prj_cylindrical_eqarea_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return Methods::check_parameters(entries, Methods::standard_parallel_checks, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_cylindrical_eqarea_vector = {43034,
                                                          "KALDO",
                                                          "10.2.1",
                                                          "Cylindrical_Equal_Area",
                                                          pe_prj_cylindrical_eqarea_fwd,
                                                          pe_prj_cylindrical_eqarea_inv,
                                                          pe_prj_cylindrical_eqarea_constants,
                                                          pe_prj_cylindrical_eqarea_valid,
                                                          nullptr,
                                                          nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
