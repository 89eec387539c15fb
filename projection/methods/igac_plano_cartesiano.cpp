#include <cmath>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// IGAC plano cartesiano (IGAC_Plano_Cartesiano, 43064): the Colombian
// urban plane, a projection plane raised to Height above the spheroid at
// the origin. Source: EPSG Guidance Note 7-2, method 1052 (Colombia Urban);
// the inverse solves its northing for the latitude by Newton's method, at
// most 100 steps. Origins beyond 89.8 degrees and heights at or below the
// bound convert nothing. Constants, sphere (5): 0 1 + H / a, 1 tan phic,
// 2 tan phic / 2, 3 the largest origin latitude, 4 the height's bound
// -0.99 a; spheroid (8): 0 1 + H / N(phic), 1 tan phic, 2 tan phic w^4 /
// (2 (1 - e2)), 3 Mc = M(phic), 4 3 e2 H / (2 a (1 - e2)), 5 H + Mc, 6 the
// largest origin latitude, 7 the height's bound.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

constexpr double kLargest_origin_ = 1.567305668290908;  // 89.8 degrees
constexpr double kFive_degrees_ = 5 * Common::radians_per_degree;
constexpr double kBand_ = 1.4817845349431857;  // 84.9 degrees
constexpr int kIgac_plano_cartesiano_most_steps_ = 100;

int pe_prj_igac_plano_cartesiano_constants(pe_constants_t* constants, const double sphere[2], const double parm[16]) {
  const bool spherical = m::is_sphere(sphere);
  const int count = spherical ? 5 : 8;
  double* d = m::attach_constants(constants, count);
  if (d == nullptr) return -1;
  const double a = sphere[0], e2 = sphere[1], phi_c = parm[Parm::Latitude_Of_Center.slot], h = parm[Parm::Height.slot];
  d[1] = std::tan(phi_c);
  if (spherical) {
    d[0] = 1.0 + h / a;
    d[2] = d[1] / 2.0;
    d[3] = kLargest_origin_;
    d[4] = -0.99 * a;
    return count;
  }
  const double w = pe_w(e2, phi_c);
  const double nc = pe_n(a, e2, phi_c);
  d[0] = 1.0 + h / nc;
  d[2] = d[1] * w * w * w * w / (2.0 * (1.0 - e2));
  d[3] = pe_m(a, e2, phi_c);
  d[4] = 3.0 * e2 * h / (2.0 * a * (1.0 - e2));
  d[5] = h + d[3];
  d[6] = kLargest_origin_;
  // The bound on the height, from the meridian radius half way between the
  // origin and the equator (less a band near the pole).
  const double lat = std::fabs(phi_c);
  const double o = lat < kBand_ ? kFive_degrees_ : kFive_degrees_ - (lat - kBand_);
  const double phi_r = o >= lat ? lat / 2.0 : (lat - o) / 2.0;
  d[7] = std::fmax(-0.99 * pe_m(a, e2, phi_r), -0.99 * nc);
  return count;
}

// The origin latitude and the height in the range the formulas take.
bool in_range_(const double sphere[2], const double parm[16], const double* d) {
  const bool spherical = m::is_sphere(sphere);
  return std::fabs(parm[Parm::Latitude_Of_Center.slot]) <= d[spherical ? 3 : 6] &&
         parm[Parm::Height.slot] > d[spherical ? 4 : 7];
}

int pe_prj_igac_plano_cartesiano_fwd(const double sphere[2], const double parm[16], int n, double* coord,
                                     int32_t* ivals, double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(pe_prj_igac_plano_cartesiano_constants, sphere, parm, ivals, dvals,
                           [&](int32_t*, double* d) {
                             if (!in_range_(sphere, parm, d)) return 0;
                             const double a = sphere[0], e2 = sphere[1], k = parm[Parm::Scale_Factor.slot],
                                          phi_c = parm[Parm::Latitude_Of_Center.slot], h = parm[Parm::Height.slot];
                             const bool spherical = m::is_sphere(sphere);
                             return m::each_pair(n, coord, [&](double& x, double& y) {
                               const double phi = y;
                               const double u = std::cos(phi) * pe_delta(x - parm[Parm::Longitude_Of_Center.slot]);
                               if (spherical) {
                                 x = k * a * d[0] * u;
                                 y = k * a * d[0] * (phi - phi_c + u * u * d[2]);
                               } else {
                                 const double s = std::sin(phi);
                                 x = k * pe_n(a, e2, phi) * d[0] * u;
                                 y = k * (1.0 + h / pe_m(a, e2, (phi + phi_c) / 2.0)) * d[3] *
                                     (phi - phi_c + u * u * d[2] / (1.0 - e2 * s * s));
                               }
                             });
                           });
}

int pe_prj_igac_plano_cartesiano_inv(const double sphere[2], const double parm[16], int n, double* coord,
                                     int32_t* ivals, double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(
      pe_prj_igac_plano_cartesiano_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
        if (!in_range_(sphere, parm, d)) return 0;
        const double a = sphere[0], e2 = sphere[1], k = parm[Parm::Scale_Factor.slot],
                     phi_c = parm[Parm::Latitude_Of_Center.slot], h = parm[Parm::Height.slot];
        const bool spherical = m::is_sphere(sphere);
        return m::each_pair(n, coord, [&](double& x, double& y) {
          const double aa = x / (k * a * d[0]);
          double phi;
          if (spherical) {
            phi = y / (k * a * d[0]) - aa * aa * d[2] + phi_c;
            x = pe_delta(aa / std::cos(phi) + parm[Parm::Longitude_Of_Center.slot]);
            y = phi;
            return;
          }
          const double v = y / k;
          const double b = d[2] * aa * aa - phi_c;
          phi = v / d[5] - b;
          for (int step = 0; step < kIgac_plano_cartesiano_most_steps_; ++step) {
            const double pm = (phi_c + phi) / 2.0;
            const double g = 1.0 + h / pe_m(a, e2, pm);
            const double next =
                phi - (g * (b + phi) - v / d[3]) / (g - std::cos(pm) * d[4] * std::sin(pm) * pe_w(e2, pm) * (b + phi));
            const bool settled =
                !(std::fabs(phi - next) > ((std::fabs(phi) + std::fabs(next)) * 0.5 + 1.0) * 2.220446049250313e-16);
            phi = next;
            if (settled) break;
          }
          x = pe_delta(x / (k * pe_n(a, e2, phi) * d[0] * std::cos(phi)) + parm[Parm::Longitude_Of_Center.slot]);
          y = phi;
        });
      });
}

const Methods::Parameter_check igac_plano_cartesiano_checks_[] = {
    {Parm::False_Easting, PE_ERR_WARNING},
    {Parm::False_Northing, PE_ERR_WARNING},
    {Parm::Longitude_Of_Center, PE_ERR_ERROR},
    {Parm::Latitude_Of_Center, PE_ERR_ERROR},
    {Parm::Height, PE_ERR_ERROR},
};

int pe_prj_igac_plano_cartesiano_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return m::check_parameters(entries, igac_plano_cartesiano_checks_, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_igac_plano_cartesiano_vector = {43064,
                                                             "KALDO",
                                                             "10.2.1",
                                                             "IGAC_Plano_Cartesiano",
                                                             pe_prj_igac_plano_cartesiano_fwd,
                                                             pe_prj_igac_plano_cartesiano_inv,
                                                             pe_prj_igac_plano_cartesiano_constants,
                                                             pe_prj_igac_plano_cartesiano_valid,
                                                             nullptr,
                                                             nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
