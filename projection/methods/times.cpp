#include <cmath>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Times (Times, 43048): the atlas projection with curved meridians, a
// modified Gall stereographic, on a sphere of the mean of the two axes.
// Source: Snyder, "Flattening the Earth" (1993), p. 213. Constants: 0 R,
// 1 2.33246 R / pi, 2 1.086778 R / pi, 3 (1 + sqrt 2 / 2) R. The inverse
// marks points off the map NaN and does not count them.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

int pe_prj_times_constants(pe_constants_t* constants, const double sphere[2], const double*) {
  double* d = m::attach_constants(constants, 4);
  if (d == nullptr) return -1;
  const double a = sphere[0];
  const double r = m::is_sphere(sphere) ? a : (a + a * std::sqrt(1.0 - sphere[1])) / 2.0;
  d[0] = r;
  d[1] = 2.33246 * r / Common::pi;
  d[2] = 1.086778 * r / Common::pi;
  d[3] = 1.7071067811865475 * r;
  return 4;
}

int pe_prj_times_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                     double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(pe_prj_times_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    return m::each_pair(n, coord, [&](double& x, double& y) {
      const double dl = m::delta(x - parm[Parm::Central_Meridian.slot]);
      const double t = std::tan(y * 0.5);
      const double s = std::sin(t * Common::quarter_pi);
      x = dl * (d[1] - d[2] * s * s);
      y = d[3] * t;
    });
  });
}

int pe_prj_times_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                     double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(pe_prj_times_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    int converted = 0;
    for (int i = 0; i < 2 * n; i += 2) {
      const double t = coord[i + 1] / d[3];
      double phi, s;
      if (t >= -1.0 && t <= 1.0) {
        phi = 2.0 * std::atan(t);
        s = std::sin(t * Common::quarter_pi);
      } else if (m::at_limit(t, 1.0)) {
        phi = std::copysign(Common::half_pi, t);
        s = std::copysign(0.7071067811865475, t);
      } else {
        coord[i] = coord[i + 1] = pe_double_nan();  // above or below the map
        continue;
      }
      double dl = coord[i] / (d[1] - d[2] * s * s);
      if (std::fabs(dl) > Common::pi) {
        if (!pe_eq(std::fabs(dl), Common::pi)) {
          coord[i] = coord[i + 1] = pe_double_nan();  // beyond the side edge
          continue;
        }
        dl = std::copysign(Common::pi, dl);
      }
      coord[i] = pe_delta(dl + parm[Parm::Central_Meridian.slot]);
      coord[i + 1] = phi;
      ++converted;
    }
    return converted;
  });
}

int pe_prj_times_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return m::check_parameters(entries, m::central_meridian_checks, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_times_vector = {
    43048,   "KALDO", "10.2.1", "Times", pe_prj_times_fwd, pe_prj_times_inv, pe_prj_times_constants, pe_prj_times_valid,
    nullptr, nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
