/*
 * Converts coordinate pairs through 20-row tables of longitude and latitude factors, interpolated
 * by a quadratic. The table routines take the longitude column and the two scales as arguments, so
 * another projection can share them with its own values. The forward looks up both factors at the
 * absolute latitude; the inverse searches the latitude column by bisection, then divides by the
 * longitude factor found there. Constants hold only the radius and the scales derived from it.
 */
#include "projection/methods/robinson.h"

#include <cmath>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Robinson (Robinson, 43030): the table-driven world projection, on the
// sphere of the authalic radius. Source: Snyder, "Flattening the Earth"
// (1993) and USGS PP 1453, p. 82 (Robinson's table, 5-degree rows);
// three-point interpolation between rows, the latitude back by bisection
// in the table. Constants: 0 R, 1 0.8487 R (x scale), 2 0.8487 R 0.5072 pi
// (y scale).

namespace Kaldo_pelltide {
namespace Projection {

namespace m = Methods;

namespace Methods {
namespace Robinson {

constexpr double kStep_ = 5 * Common::radians_per_degree;

// Rows must ascend in equal steps: the interpolation takes the first row at or above the value,
// and its weights assume even spacing. The extern declaration in the header gives this const
// external linkage.
const double kLatitudes[20] = {-kStep_,     0.0,         kStep_,      2 * kStep_,  3 * kStep_,
                               4 * kStep_,  5 * kStep_,  6 * kStep_,  7 * kStep_,  8 * kStep_,
                               9 * kStep_,  10 * kStep_, 11 * kStep_, 12 * kStep_, 13 * kStep_,
                               14 * kStep_, 15 * kStep_, 16 * kStep_, 17 * kStep_, Common::half_pi};
// Ascending values let the inverse bisect on this column. Row 0 is negative because the latitude
// factor is odd about the equator.
const double kY[20] = {-0.062, 0.0,    0.062,  0.124,  0.186,  0.248,  0.31,   0.372,  0.434,  0.4958,
                       0.5571, 0.6176, 0.6769, 0.7346, 0.7903, 0.8435, 0.8936, 0.9394, 0.9761, 1.0};

int forward(const double* x_factor, const Scales& s, double lambda0, int n, double* coord) {
  return each_pair(n, coord, [&](double& x, double& y) {
    const double dl = delta(x - lambda0);
    // The table covers the northern half only; the sign of the latitude goes back on y at the end.
    const double phi = std::fabs(y);
    x = s.x * dl * pe_prj_robinson_interpolate(kLatitudes, x_factor, phi);
    const double v = s.y * pe_prj_robinson_interpolate(kLatitudes, kY, phi);
    y = y < 0.0 ? -v : v;
  });
}

int inverse(const double* x_factor, const Scales& s, double lambda0, int n, double* coord) {
  return each_pair(n, coord, [&](double& x, double& y) {
    const double t = std::fabs(y) / s.y;
    // Bisection in the table; the tolerance on the bracket ends it after
    // about 48 halvings, a NaN at once.
    double lo = 0.0, hi = Common::half_pi, mid = 0.0;
    // kY grows with latitude, so a value at or above the target moves the upper end down. For |y|
    // beyond the map g stays negative and mid closes in on 90 degrees.
    for (int step = 0; step < 200; ++step) {
      mid = (hi + lo) * 0.5;
      const double g = pe_prj_robinson_interpolate(kLatitudes, kY, mid) - t;
      if (g == 0.0 || pe_eq(g, 0.0) || lo == hi || pe_eq(lo, hi) || std::isnan(g)) break;
      if (g >= 0.0)
        hi = mid;
      else
        lo = mid;
    }
    // The longitude factor is above zero in the last row too, so a pole is a line and needs no
    // case of its own.
    double dl = x / (pe_prj_robinson_interpolate(kLatitudes, x_factor, mid) * s.x);
    // With a central meridian of 0 a rounding excess under 1e-15 is cut to the half turn, which
    // keeps pe_delta from wrapping the point to the opposite edge.
    if (lambda0 == 0.0 && std::fabs(dl) > Common::pi && std::fabs(dl) - Common::pi < 1e-15)
      dl = std::copysign(Common::pi, dl);
    x = pe_delta(dl + lambda0);
    y = y < 0.0 ? -mid : mid;
  });
}

}  // namespace Robinson
}  // namespace Methods

extern "C" {

double pe_prj_robinson_interpolate(const double latitudes[20], const double p[20], double v) {
  for (int i = 2; i < 20; ++i) {
    // Written as a negation so that NaN, for which the comparison is false, skips the rows and
    // ends at p[19].
    if (!(latitudes[i] >= v)) continue;
    const double u = (v - latitudes[i - 1]) / (latitudes[i] - latitudes[i - 1]);
    // Weights for rows at u = -1, 0 and 1. At 2.5 degrees i = 2 and u = 0.5, giving -0.125, 0.75
    // and 0.375, so kY yields 0.00775 + 0 + 0.02325 = 0.031.
    return u * (u - 1.0) * 0.5 * p[i - 2] + (1.0 - u) * (1.0 + u) * p[i - 1] + u * (u + 1.0) * 0.5 * p[i];
  }
  return p[19];
}

}  // extern "C"

namespace {

// Row 0 repeats row 2, as the longitude factor is even about the equator; changing one means
// changing the other.
const double kRobinson_X_[20] = {0.9986, 1.0,    0.9986, 0.9954, 0.99,   0.9822, 0.973,  0.96,   0.9427, 0.9216,
                                 0.8962, 0.8679, 0.835,  0.7986, 0.7597, 0.7186, 0.6732, 0.6213, 0.5722, 0.5322};

int pe_prj_robinson_constants(pe_constants_t* constants, const double sphere[2], const double*) {
  double* d = m::attach_constants(constants, 3);
  if (d == nullptr) return -1;
  d[0] = pe_auth_r(sphere[0], sphere[1]);
  d[1] = 0.8487 * d[0];
  // Builds on d[1], so the order matters; y at the pole is 0.8487 * 0.5072 * pi = 1.3523 times the
  // radius.
  d[2] = d[1] * 0.5072 * Common::pi;
  return 3;
}

int pe_prj_robinson_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                        double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(pe_prj_robinson_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    return m::Robinson::forward(kRobinson_X_, {d[1], d[2]}, parm[Parm::Central_Meridian.slot], n, coord);
  });
}

int pe_prj_robinson_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                        double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(pe_prj_robinson_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    return m::Robinson::inverse(kRobinson_X_, {d[1], d[2]}, parm[Parm::Central_Meridian.slot], n, coord);
  });
}

int pe_prj_robinson_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return m::check_parameters(entries, m::central_meridian_checks, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_robinson_vector = {43030,
                                                "KALDO",
                                                "10.2.1",
                                                "Robinson",
                                                pe_prj_robinson_fwd,
                                                pe_prj_robinson_inv,
                                                pe_prj_robinson_constants,
                                                pe_prj_robinson_valid,
                                                nullptr,
                                                nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
