#include <cmath>

#include "projection/core/parameter_codes.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// McBryde-Thomas flat-polar quartic (Flat_Polar_Quartic, 43045): an
// equal-area projection with a pole line, on the sphere of radius a.
// Source: Snyder, USGS PP 1453, p. 87; the auxiliary angle psi with
// sin(psi/2) + sin psi = (1 + sqrt 2 / 2) sin phi by Newton's method.
// Constants: 0 a / sqrt(3 sqrt 2 + 6), 1 2 sqrt 3 a / sqrt(2 + sqrt 2).

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

constexpr double kFlat_polar_quartic_K_ = 1.7071067811865475;  // 1 + sqrt 2 / 2
// Inside -pi/2..pi/2 Newton converges in a few steps; beyond (a latitude
// the pipeline never passes) it may cycle, and the point is then NaN.
constexpr int kFlat_polar_quartic_most_steps_ = 100;

int pe_prj_flat_polar_quartic_constants(pe_constants_t* constants, const double sphere[2], const double*) {
  double* d = m::attach_constants(constants, 2);
  if (d == nullptr) return -1;
  d[0] = sphere[0] / 3.2004125807650623;
  d[1] = 1.874758284622695 * sphere[0];
  return 2;
}

// psi, or NaN when Newton's method does not settle.
double psi_(double phi) {
  const double target = kFlat_polar_quartic_K_ * std::sin(phi);
  double psi = phi;
  for (int step = 0; step < kFlat_polar_quartic_most_steps_; ++step) {
    const double d = (target - std::sin(psi * 0.5) - std::sin(psi)) / (-0.5 * std::cos(psi * 0.5) - std::cos(psi));
    if (!(std::fabs(d) > 1e-13)) return psi;  // converged, or NaN
    psi -= d;
  }
  return pe_double_nan();
}

int pe_prj_flat_polar_quartic_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                                  double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(pe_prj_flat_polar_quartic_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    int converted = 0;
    for (int i = 0; i < 2 * n; i += 2) {
      const double psi = psi_(coord[i + 1]);
      if (std::isnan(psi) && !std::isnan(coord[i + 1])) {
        coord[i] = coord[i + 1] = pe_double_nan();
        continue;
      }
      const double dl = m::delta(coord[i] - parm[Parm::Central_Meridian.slot]);
      coord[i] = dl * d[0] * (1.0 + 2.0 * std::cos(psi) / std::cos(psi * 0.5));
      coord[i + 1] = d[1] * std::sin(psi * 0.5);
      ++converted;
    }
    return converted;
  });
}

int pe_prj_flat_polar_quartic_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                                  double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(pe_prj_flat_polar_quartic_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    return m::each_pair(n, coord, [&](double& x, double& y) {
      const double s = y / d[1];
      const double h = std::asin(s);
      const double psi = 2.0 * h;
      x = pe_delta(x / ((2.0 * std::cos(psi) / std::cos(h) + 1.0) * d[0]) + parm[Parm::Central_Meridian.slot]);
      y = std::asin((std::sin(psi) + s) / kFlat_polar_quartic_K_);
    });
  });
}

int pe_prj_flat_polar_quartic_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return m::check_parameters(entries, m::central_meridian_checks, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_flat_polar_quartic_vector = {43045,
                                                          "KALDO",
                                                          "10.2.1",
                                                          "Flat_Polar_Quartic",
                                                          pe_prj_flat_polar_quartic_fwd,
                                                          pe_prj_flat_polar_quartic_inv,
                                                          pe_prj_flat_polar_quartic_constants,
                                                          pe_prj_flat_polar_quartic_valid,
                                                          nullptr,
                                                          nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
