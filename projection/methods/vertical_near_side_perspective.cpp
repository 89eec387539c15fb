#include <cmath>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/methods/azimuthal_support.h"
#include "projection/methods/vectors.h"
#include "projection/support/numbers.h"

// Vertical near-side perspective (Vertical_Near_Side_Perspective, 43049):
// the globe seen from a height H above the centre, on the sphere or the
// spheroid; the cap the view point sees is shown, the rest is NaN and not
// counted. Source: Snyder, "Map Projections - A Working Manual" (USGS PP
// 1395), eqs. 23-1 to 23-8 (sphere) and 23-9 to 23-22 (spheroid). No
// height (H <= 2^-48) shows nothing. Constants:
//   sphere (5):    0 cos(phi0), 1 sin(phi0), 2 P = H / a + 1, 3 1 / P,
//                  4 rho_max = a sqrt((P - 1) / (P + 1));
//   spheroid (11): 0 cos(phi0), 1 sin(phi0), 2 P = (cos(phi0) / cos(phig))
//                  (H + N0) / a, 3 1 / P, 4 unused, 5 B = P cos(phi0 -
//                  phig), 6 D = P sin(phi0 - phig), 7 L = 1 - e2
//                  cos^2(phi0), 8 G = 1 - e2 sin^2(phi0), 9 J = 2 e2
//                  sin(phi0) cos(phi0), 10 T = P^2 (1 - e2 cos^2(phig)) - (1
//                  - e2); phig the geocentric latitude of the view point.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

bool no_height_(const double parm[16]) { return !(parm[Parm::Height.slot] > Common::negligible); }

int all_nan_(int n, double* coord) {
  for (int i = 0; i < 2 * n; ++i) coord[i] = pe_double_nan();
  return 0;
}

int pe_prj_vertical_near_side_perspective_constants(pe_constants_t* constants, const double sphere[2],
                                                    const double parm[16]) {
  if (no_height_(parm)) return 0;
  const bool spherical = m::is_sphere(sphere);
  const int k = spherical ? 5 : 11;
  double* d = m::attach_constants(constants, k);
  if (d == nullptr) return -1;
  const double a = sphere[0], e2 = sphere[1], h = parm[Parm::Height.slot], phi0 = parm[Parm::Latitude_Of_Center.slot];
  const double c0 = std::cos(phi0), s0 = std::sin(phi0);
  d[0] = c0;
  d[1] = s0;
  if (spherical) {
    const double p = h / a + 1.0;
    d[2] = p;
    d[3] = 1.0 / p;
    d[4] = a * std::sqrt((p - 1.0) / (p + 1.0));
    return k;
  }
  // The view point's geocentric latitude and distance, from its position
  // H along the normal: the fixed point phig = phi0 - asin(N0 e2 sin(phi0)
  // cos(phi0) / ((cos(phi0) / cos(phig)) (H + N0))) in closed form, which
  // keeps its precision at a polar centre, where both cosines vanish.
  const double n0 = a / pe_w(e2, phi0);
  const double vx = (n0 + h) * c0, vz = (n0 * (1.0 - e2) + h) * s0;
  const double phig = std::atan2(vz, vx), cos_g = std::cos(phig);
  const double p = std::hypot(vx, vz) / a;
  d[2] = p;
  d[3] = 1.0 / p;
  d[5] = p * std::cos(phi0 - phig);
  d[6] = p * std::sin(phi0 - phig);
  d[7] = 1.0 - e2 * c0 * c0;
  d[8] = 1.0 - e2 * s0 * s0;
  d[9] = 2.0 * e2 * s0 * c0;
  d[10] = p * p * (1.0 - e2 * cos_g * cos_g) - (1.0 - e2);
  return k;
}

int pe_prj_vertical_near_side_perspective_fwd(const double sphere[2], const double parm[16], int n, double* coord,
                                              int32_t* ivals, double* dvals) {
  if (n <= 0) return 0;
  if (no_height_(parm)) return all_nan_(n, coord);
  return m::with_constants(pe_prj_vertical_near_side_perspective_constants, sphere, parm, ivals, dvals,
                           [&](int32_t*, double* d) {
                             const double a = sphere[0], e2 = sphere[1], h = parm[Parm::Height.slot],
                                          lambda0 = parm[Parm::Longitude_Of_Center.slot];
                             const bool spherical = m::is_sphere(sphere);
                             const double cos0 = d[0], sin0 = d[1], p = d[2], horizon = d[3];
                             int count = 0;
                             for (int i = 0; i < 2 * n; i += 2) {
                               const double dlambda = m::delta(coord[i] - lambda0), phi = coord[i + 1];
                               const double sp = std::sin(phi), cp = std::cos(phi);
                               const double sl = std::sin(dlambda), cl = std::cos(dlambda);
                               const double cos_c = sin0 * sp + cos0 * cp * cl;
                               if (!(cos_c >= horizon)) {
                                 coord[i] = coord[i + 1] = pe_double_nan();
                                 continue;
                               }
                               if (spherical) {
                                 const double k = a * (p - 1.0) / (p - cos_c);
                                 coord[i] = k * cp * sl;
                                 coord[i + 1] = k * (cos0 * sp - sin0 * cp * cl);
                               } else {
                                 const double w = pe_w(e2, phi);
                                 const double c = cp / w, s = (1.0 - e2) * sp / w;
                                 const double k = h / (d[5] - (sin0 * s + cos0 * c * cl));
                                 coord[i] = k * c * sl;
                                 coord[i + 1] = k * (s * cos0 + d[6] - c * sin0 * cl);
                               }
                               ++count;
                             }
                             return count;
                           });
}

int pe_prj_vertical_near_side_perspective_inv(const double sphere[2], const double parm[16], int n, double* coord,
                                              int32_t* ivals, double* dvals) {
  if (n <= 0) return 0;
  if (no_height_(parm)) return all_nan_(n, coord);
  return m::with_constants(
      pe_prj_vertical_near_side_perspective_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
        const double a = sphere[0], e2 = sphere[1], h = parm[Parm::Height.slot],
                     lambda0 = parm[Parm::Longitude_Of_Center.slot], phi0 = parm[Parm::Latitude_Of_Center.slot];
        const double cos0 = d[0], sin0 = d[1], p = d[2];
        if (m::is_sphere(sphere)) {
          int count = 0;
          for (int i = 0; i < 2 * n; i += 2) {
            const double x = coord[i], y = coord[i + 1];
            const double rho = std::sqrt(x * x + y * y);
            double lambda = 0.0, phi = phi0;
            if (!(rho == 0.0 || rho <= Common::negligible)) {
              if (!(rho <= d[4])) {
                coord[i] = coord[i + 1] = pe_double_nan();
                continue;
              }
              const double q = a * (p - 1.0);
              const double sc =
                  (p - std::sqrt(1.0 - rho * rho * (p + 1.0) / (a * a * (p - 1.0)))) / (q / rho + rho / q);
              const double cc = std::cos(std::asin(sc));
              lambda = std::atan2(x * sc, rho * cos0 * cc - y * sin0 * sc);
              phi = std::asin(cc * sin0 + y * sc * cos0 / rho);
            }
            coord[i] = pe_delta(lambda + lambda0);
            coord[i + 1] = phi;
            ++count;
          }
          return count;
        }
        // Every point is computed; beyond the visible cap a square root of
        // a negative number makes it NaN.
        const double b = d[5], dd = d[6], l = d[7], g = d[8], j = d[9], t = d[10];
        for (int i = 0; i < 2 * n; i += 2) {
          const double x = coord[i], y = coord[i + 1];
          const double u = -2.0 * b * l * h - 2.0 * dd * g * y + b * j * y + dd * j * h;
          const double v = g * y * y + l * h * h - j * h * y + (1.0 - e2) * x * x;
          const double k = (std::sqrt(u * u - 4.0 * t * v) - u) / (2.0 * t);
          const double lambda = std::atan2(x * a / k, ((b - h / k) * cos0 - (y / k - dd) * sin0) * a);
          const double s = (y / k - dd) * cos0 + (b - h / k) * sin0;
          coord[i] = pe_delta(lambda + lambda0);
          coord[i + 1] = std::atan(s / std::sqrt((1.0 - e2 - s * s) * (1.0 - e2)));
        }
        return n;
      });
}

int pe_prj_vertical_near_side_perspective_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return m::check_parameters(entries, m::perspective_checks, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_vertical_near_side_perspective_vector = {43049,
                                                                      "KALDO",
                                                                      "10.2.1",
                                                                      "Vertical_Near_Side_Perspective",
                                                                      pe_prj_vertical_near_side_perspective_fwd,
                                                                      pe_prj_vertical_near_side_perspective_inv,
                                                                      pe_prj_vertical_near_side_perspective_constants,
                                                                      pe_prj_vertical_near_side_perspective_valid,
                                                                      nullptr,
                                                                      nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
