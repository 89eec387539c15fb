#include <cmath>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/geodesy/utilities.h"
#include "projection/methods/mollweide.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Goode homolosine (Goode_Homolosine, 43059): the sinusoidal between the
// latitudes where its parallels are as long as Mollweide's (+-40.7366...
// degrees) and the Mollweide beyond, shifted to meet it; on the sphere of
// radius a. Option (slot 15) 1 and 2 interrupt the map into lobes, each
// about its own central meridian; any other value leaves it whole. Source:
// Snyder, USGS PP 1453, p. 148; the lobes of layout 1 are Goode's own.
// Constants: 0 a sqrt 2, 1 that over pi/2, 2 one degree, 3 the switch
// latitude, 4 the Mollweide offset, 5 a times the switch latitude; with
// lobes also 6..17 the lobe boundaries (north then south) and 18..29 the
// same times a.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

constexpr double kSwitch_ = 0.7109888814838452;

struct Layout_ {
  int north, south;         // lobes in each hemisphere
  double boundaries[2][5];  // degrees east of the central meridian, north then south
  int centres[2][4];        // each lobe's central meridian, degrees
};

const Layout_ kLayouts_[2] = {
    {2, 4, {{-180, -40, 180}, {-180, -100, -20, 80, 180}}, {{-100, 30}, {-160, -60, 20, 140}}},
    {3, 3, {{-180, -100, 60, 180}, {-180, -60, 100, 180}}, {{-140, -10, 130}, {-110, 20, 140}}},
};

// The layout of Option, or null for the map in one piece.
const Layout_* layout_(const double parm[16]) {
  const int option = static_cast<int>(parm[Parm::Option.slot] + 0.001);
  return option == 1 || option == 2 ? &kLayouts_[option - 1] : nullptr;
}

int pe_prj_goode_homolosine_constants(pe_constants_t* constants, const double sphere[2], const double parm[16]) {
  const Layout_* layout = layout_(parm);
  const int count = layout != nullptr ? 30 : 6;
  double* d = m::attach_constants(constants, count);
  if (d == nullptr) return -1;
  const double a = sphere[0];
  d[0] = 1.4142135623730951 * a;
  d[1] = d[0] / Common::half_pi;
  d[2] = Common::radians_per_degree;
  d[3] = kSwitch_;
  double target = 2.050151159395688;  // pi sin(switch)
  const double theta = std::fabs(pe_zeroin(&target, pe_prj_mollweide_theta_fn));
  d[4] = d[0] * std::sin(theta) - a * kSwitch_;
  d[5] = d[0] * std::sin(theta) - d[4];
  if (layout == nullptr) return count;
  // Each lobe as its west and east boundary, north then south.
  int slot = 6;
  for (int hemisphere = 0; hemisphere < 2; ++hemisphere) {
    const int lobes = hemisphere == 0 ? layout->north : layout->south;
    for (int lobe = 0; lobe < lobes; ++lobe)
      for (int side = 0; side < 2; ++side) {
        const double degrees = layout->boundaries[hemisphere][lobe + side];
        d[slot++] = std::fabs(degrees) == 180.0 ? std::copysign(Common::pi, degrees) : degrees * d[2];
      }
  }
  for (int i = 6; i < 18; ++i) d[i + 12] = a * d[i];
  return count;
}

// The central meridian of the lobe holding v (a longitude difference, or
// with `from` at 18 an x) in the hemisphere; 0 for the map in one piece.
double centre_(const Layout_* layout, const double* d, int from, bool north, double v) {
  if (layout == nullptr) return 0.0;
  const int hemisphere = north ? 0 : 1;
  const int lobes = north ? layout->north : layout->south;
  const double* bounds = d + from + (north ? 0 : 2 * layout->north);
  int lobe = lobes - 1;
  for (int i = 0; i < lobes - 1; ++i)
    if (v >= bounds[2 * i] && v < bounds[2 * i + 1]) {
      lobe = i;
      break;
    }
  return layout->centres[hemisphere][lobe] * d[2];
}

int pe_prj_goode_homolosine_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                                double* dvals) {
  if (n <= 0) return 0;
  const Layout_* layout = layout_(parm);
  return m::with_constants(pe_prj_goode_homolosine_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    const double a = sphere[0];
    return m::each_pair(n, coord, [&](double& x, double& y) {
      const double dl = m::delta(x - parm[Parm::Central_Meridian.slot]);
      const double phi = std::fmin(Common::half_pi, std::fmax(-Common::half_pi, y));
      const double lc = centre_(layout, d, 6, phi >= 0.0, dl);
      if (std::fabs(phi) <= kSwitch_) {
        x = a * (dl - lc) * std::cos(phi) + a * lc;
        y = a * phi;
      } else {
        const double theta = m::mollweide_theta(phi);
        x = d[1] * (dl - lc) * std::cos(theta) + a * lc;
        y = d[0] * std::sin(theta) + (phi >= 0.0 ? -d[4] : d[4]);
      }
    });
  });
}

// v within the limit, snapped onto it a hair beyond; false further out.
bool within_(double* v, double limit) {
  if (std::fabs(*v) <= limit) return true;
  if (!pe_eq(std::fabs(*v), limit)) return false;
  *v = std::copysign(limit, *v);
  return true;
}

int pe_prj_goode_homolosine_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                                double* dvals) {
  if (n <= 0) return 0;
  const Layout_* layout = layout_(parm);
  return m::with_constants(pe_prj_goode_homolosine_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    const double a = sphere[0], lambda0 = parm[Parm::Central_Meridian.slot];
    int converted = 0;
    for (int i = 0; i < 2 * n; i += 2) {
      double x = coord[i], y = coord[i + 1];
      if (!within_(&x, Common::pi * a) || !within_(&y, d[0])) {
        coord[i] = coord[i + 1] = pe_double_nan();  // off the map's rectangle
        continue;
      }
      const double lc = centre_(layout, d, 18, y >= 0.0, x);
      if (std::fabs(y) <= d[5]) {
        const double phi = y / a;
        coord[i] = pe_delta((x - a * lc) / (a * std::cos(phi)) + lc + lambda0);
        coord[i + 1] = phi;
      } else {
        const double s = (y >= 0.0 ? y + d[4] : y - d[4]) / d[0];
        double theta, v;
        if (s >= -1.0 && s <= 1.0) {
          theta = std::asin(s);
          v = std::fmin(1.0, std::fmax(-1.0, (2.0 * theta + std::sin(2.0 * theta)) / Common::pi));
        } else {
          theta = std::copysign(Common::half_pi, s);
          v = std::copysign(1.0, s);
        }
        coord[i + 1] = std::asin(v);
        coord[i] = m::at_limit(theta)
                       ? pe_delta(lc + lambda0)
                       : pe_delta(lc + (x - a * lc) * Common::half_pi / (std::cos(theta) * d[0]) + lambda0);
      }
      ++converted;
    }
    return converted;
  });
}

int pe_prj_goode_homolosine_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return m::check_parameters(entries, m::option_checks, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_goode_homolosine_vector = {43059,
                                                        "KALDO",
                                                        "10.2.1",
                                                        "Goode_Homolosine",
                                                        pe_prj_goode_homolosine_fwd,
                                                        pe_prj_goode_homolosine_inv,
                                                        pe_prj_goode_homolosine_constants,
                                                        pe_prj_goode_homolosine_valid,
                                                        nullptr,
                                                        nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
