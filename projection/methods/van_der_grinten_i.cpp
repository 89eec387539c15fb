#include <cmath>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Van der Grinten I (Van_der_Grinten_I, 43029): the world in a circle, on
// the sphere of radius a. Source: Snyder, USGS PP 1395, eqs. 29-1 to 29-9
// (forward) and 29-10 to 29-17 (the inverse by the cubic's trigonometric
// solution, polished by Newton's method; the equator directly).
// Van_der_Grinten_I_Auxiliary_Sphere runs these routines on its sphere.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

// The root t of c3 t^3 + c2 t^2 + c1 t + y2 (the latitude over pi) after
// at most 16 Newton steps on the cubic, each kept only where it lowers the
// residual. Near the equator the root is nearly double and the
// trigonometric solution loses half its digits (2e-9 radians at the
// equator itself); the steps, which halve the error there before they
// converge quadratically, bring them back.
double polished_(double t, double c1, double c2, double c3, double y2) {
  auto f = [&](double u) { return ((c3 * u + c2) * u + c1) * u + y2; };
  double residual = std::fabs(f(t));
  for (int step = 0; step < 16; ++step) {
    const double slope = (3.0 * c3 * t + 2.0 * c2) * t + c1;
    if (!(slope != 0.0)) break;
    const double next = t - f(t) / slope;
    const double r = std::fabs(f(next));
    if (!(r < residual)) break;
    t = next;
    residual = r;
  }
  return t;
}

int pe_prj_van_der_grinten_i_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t*,
                                 double*) {
  const double a = sphere[0];
  return m::each_pair(n, coord, [&](double& x, double& y) {
    const double dl = m::delta(x - parm[Parm::Central_Meridian.slot]);
    const double phi = y;
    const double pa = Common::pi * a;
    if (pe_eq(phi, 0.0)) {
      x = a * dl;
      y = 0.0;
      return;
    }
    const double theta = std::asin(std::fmin(1.0, std::fabs(2.0 * phi / Common::pi)));
    if (pe_eq(dl, 0.0) || m::at_limit(phi)) {
      x = 0.0;
      y = std::copysign(pa * std::tan(theta * 0.5), phi);
      return;
    }
    const double aa = std::fabs(Common::pi / dl - dl / Common::pi) * 0.5;
    const double a2 = aa * aa;
    const double g = std::cos(theta) / (std::sin(theta) + std::cos(theta) - 1.0);
    const double p = g * (2.0 / std::sin(theta) - 1.0);
    const double p2 = p * p;
    const double q = a2 + g;
    const double gp = g - p2;
    const double xx = pa * (aa * gp + std::sqrt(a2 * gp * gp - (p2 + a2) * (g * g - p2))) / (p2 + a2);
    const double yy = pa * (p * q - aa * std::sqrt((a2 + 1.0) * (p2 + a2) - q * q)) / (p2 + a2);
    x = dl < 0.0 ? -xx : xx;
    y = phi < 0.0 ? -yy : yy;
  });
}

int pe_prj_van_der_grinten_i_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t*,
                                 double*) {
  const double a = sphere[0];
  return m::each_pair(n, coord, [&](double& x, double& y) {
    const double xx = x / (Common::pi * a), yy = y / (Common::pi * a);
    const double x2 = xx * xx, y2 = yy * yy, r2 = x2 + y2;
    const double c1 = -std::fabs(yy) * (1.0 + r2);
    const double c2 = c1 - 2.0 * y2 + x2;
    const double c3 = -2.0 * c1 + 1.0 + 2.0 * y2 + r2 * r2;
    const double a1 = (c1 - c2 * c2 / (3.0 * c3)) / c3;
    const double m1 = 2.0 * std::sqrt(std::fabs(a1) / 3.0);
    double phi = 0.0;
    if (!pe_eq(m1, 0.0) && !pe_eq(yy, 0.0)) {
      const double d = y2 / c3 + (2.0 * c2 * c2 * c2 / (c3 * c3 * c3) - 9.0 * c1 * c2 / (c3 * c3)) / 27.0;
      const double w = std::fmin(1.0, std::fmax(-1.0, 3.0 * d / (a1 * m1)));
      const double t = -m1 * std::cos(std::acos(w) / 3.0 + Common::pi / 3.0) - c2 / (3.0 * c3);
      phi = Common::pi * polished_(t, c1, c2, c3, y2);
      if (y < 0.0) phi = -phi;
    }
    const double dl =
        pe_eq(xx, 0.0) ? 0.0 : (r2 - 1.0 + std::sqrt(1.0 + 2.0 * (x2 - y2) + r2 * r2)) * Common::half_pi / xx;
    x = pe_delta(dl + parm[Parm::Central_Meridian.slot]);
    y = phi;
  });
}

int pe_prj_van_der_grinten_i_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return m::check_parameters(entries, m::central_meridian_checks, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_van_der_grinten_i_vector = {43029,
                                                         "KALDO",
                                                         "10.2.1",
                                                         "Van_der_Grinten_I",
                                                         pe_prj_van_der_grinten_i_fwd,
                                                         pe_prj_van_der_grinten_i_inv,
                                                         nullptr,
                                                         pe_prj_van_der_grinten_i_valid,
                                                         nullptr,
                                                         nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
