#include <cmath>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/geodesy/complex.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Local (Local, 43058): the topocentric plane. A point goes to geocentric
// Cartesian coordinates and orthogonally onto the plane tangent to the
// spheroid at the origin, whose axes are turned by Azimuth and scaled by
// Scale_Factor. Source: EPSG Guidance Note 7-2, 4.1.2 (geocentric to
// topocentric) without the height. The inverse finds the near-side surface
// point under the plane point: on a sphere in closed form, on a spheroid by
// bisection on the offset along the vertical, between the plane and the
// plane of the spheroid's outline seen along the vertical. Constants:
// 0 cos phic, 1 sin phic, 2 cos alpha, 3 sin alpha, 4..6 the origin's
// geocentric X0, Y0 = 0, Z0 (placed on longitude 0), and on a spheroid
// 7 nc - s, 8 the outline plane's slope, 9 its depth t1 at the outline's
// south end, 10 nc, 11 s, 12 1 - s^2 / a^2: the outline is the ellipse of
// east semi-axis a and north semi-axis s about (0, nc).

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

constexpr int kMost_steps_ = 1000;

int pe_prj_local_constants(pe_constants_t* constants, const double sphere[2], const double parm[16]) {
  const bool spherical = m::is_sphere(sphere);
  const int count = spherical ? 7 : 13;
  double* d = m::attach_constants(constants, count);
  if (d == nullptr) return -1;
  const double a = sphere[0], e2 = sphere[1], phi_c = parm[Parm::Latitude_Of_Center.slot];
  d[0] = std::cos(phi_c);
  d[1] = std::sin(phi_c);
  d[2] = std::cos(parm[Parm::Azimuth.slot]);
  d[3] = std::sin(parm[Parm::Azimuth.slot]);
  pe_curv_to_cart(a, e2, phi_c, 0.0, 0.0, &d[4], &d[5], &d[6]);
  if (spherical) return count;

  double x1, y1, z1;
  pe_curv_to_cart(a, e2, pe_phig_to_phi(e2, phi_c), 0.0, 0.0, &x1, &y1, &z1);
  const double nc = (z1 - d[6]) * d[0] - (x1 - d[4]) * d[1];
  const double b = a * std::sqrt(1.0 - e2);
  auto radius = [&](double phi) {
    const double eta = pe_phi_to_eta(e2, phi);
    return pe_zabs(a * std::cos(eta), b * std::sin(eta));
  };
  const double phi2 = phi_c >= 0.0 ? Common::half_pi - phi_c : -Common::half_pi - phi_c;
  const double r0 = radius(phi_c), r2 = radius(phi2);
  const double psi_c = pe_phi_to_phig(e2, phi_c);
  const double psi2 = pe_phi_to_phig(e2, std::fabs(phi2));
  const double s = r2 * std::sin(psi2 + std::fabs(phi_c));
  const double c0 = r0 * std::cos(phi_c - psi_c);
  const double dd = r2 * std::cos(psi2 + std::fabs(phi_c));
  double t1 = c0, t2 = c0;
  if (!(phi_c == 0.0 || std::fabs(phi_c) <= Common::negligible || m::at_limit(phi_c))) {
    t1 = phi_c > 0.0 ? c0 - dd : c0 + dd;
    t2 = phi_c > 0.0 ? c0 + dd : c0 - dd;
  }
  d[7] = nc - s;
  d[8] = (t2 - t1) / (2.0 * s);
  d[9] = t1;
  d[10] = nc;
  d[11] = s;
  d[12] = 1.0 - s * s / (a * a);
  return count;
}

int pe_prj_local_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                     double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(pe_prj_local_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    const double k = parm[Parm::Scale_Factor.slot];
    return m::each_pair(n, coord, [&](double& x, double& y) {
      double gx, gy, gz;
      pe_curv_to_cart(sphere[0], sphere[1], y, pe_delta(x - parm[Parm::Longitude_Of_Center.slot]), 0.0, &gx, &gy, &gz);
      const double e = gy - d[5];
      const double nn = (gz - d[6]) * d[0] - (gx - d[4]) * d[1];
      x = k * (d[2] * e - d[3] * nn);
      y = k * (d[3] * e + d[2] * nn);
    });
  });
}

struct Geodetic_ {
  double phi, lambda, h;
};

bool same_(const Geodetic_& p, const Geodetic_& q) {
  auto eq = [](double u, double v) { return u == v || pe_eq(u, v); };
  return eq(p.phi, q.phi) && eq(p.lambda, q.lambda) && eq(p.h, q.h);
}

// The near-side surface point under the plane point (e, n) of a spheroid;
// false outside the outline or when the bisection fails.
bool surface_point_(const double sphere[2], const double* d, double e, double n, Geodetic_* out) {
  const double a = sphere[0], e2 = sphere[1];
  const double theta = std::atan2(n - d[10], e);
  const double tau = std::atan2(std::sin(theta), std::sqrt(1.0 - d[12]) * std::cos(theta));
  const double rl = pe_zabs(a * std::cos(tau), d[11] * std::sin(tau));
  const double rho2 = pe_zabs(e, n - d[10]);
  if (!(rho2 <= rl || rho2 - rl < 1e-9)) return false;
  auto geodetic = [&](double u) {
    Geodetic_ g;
    pe_cart_to_curv(a, e2, u * d[0] - n * d[1] + d[4], e + d[5], u * d[1] + n * d[0] + d[6], &g.phi, &g.lambda, &g.h);
    return g;
  };
  double lower = (n - d[7]) * d[8] + d[9];  // the depth u may not pass
  double upper = 0.0;
  Geodetic_ previous = geodetic(0.0);
  double u = -previous.h;
  for (int step = 0; step < kMost_steps_; ++step) {
    const Geodetic_ g = geodetic(u);
    if (same_(g, previous)) {
      *out = g;
      return true;
    }
    if (g.h > 0.0 && u > -lower) {
      upper = u;
      u = (u - lower) * 0.5;
    } else if (g.h < 0.0 && u > -lower) {
      lower = -u;
      u = (u + upper) * 0.5;
    } else if (u < -lower) {
      return false;
    }
    previous = g;
  }
  return false;
}

int pe_prj_local_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                     double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(pe_prj_local_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    const double a = sphere[0], k = parm[Parm::Scale_Factor.slot];
    const bool spherical = m::is_sphere(sphere);
    int converted = 0;
    for (int i = 0; i < 2 * n; i += 2) {
      const double x = coord[i] / k, y = coord[i + 1] / k;
      const double e = d[2] * x + d[3] * y;
      const double nn = d[2] * y - d[3] * x;
      const double rho = pe_zabs(e, nn);
      Geodetic_ g;
      bool found;
      if (rho == 0.0 || pe_eq(rho, 0.0)) {
        g = {parm[Parm::Latitude_Of_Center.slot], 0.0, 0.0};
        found = true;
      } else if (spherical) {
        found = rho <= a;
        if (found) {
          const double u = (std::cos(std::asin(rho / a)) - 1.0) * a;
          pe_cart_to_curv(a, sphere[1], u * d[0] - nn * d[1] + d[4], e + d[5], nn * d[0] + u * d[1] + d[6], &g.phi,
                          &g.lambda, &g.h);
        }
      } else {
        found = surface_point_(sphere, d, e, nn, &g);
      }
      if (!found) {
        coord[i] = coord[i + 1] = pe_double_nan();
        continue;
      }
      coord[i] = pe_delta(parm[Parm::Longitude_Of_Center.slot] + g.lambda);
      coord[i + 1] = g.phi;
      ++converted;
    }
    return converted;
  });
}

const Methods::Parameter_check local_checks_[] = {
    {Parm::False_Easting, PE_ERR_WARNING},    {Parm::False_Northing, PE_ERR_WARNING},
    {Parm::Scale_Factor, PE_ERR_WARNING},     {Parm::Longitude_Of_Center, PE_ERR_ERROR},
    {Parm::Latitude_Of_Center, PE_ERR_ERROR}, {Parm::Azimuth, PE_ERR_ERROR},
};

int pe_prj_local_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return m::check_parameters(entries, local_checks_, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_local_vector = {
    43058,   "KALDO", "10.2.1", "Local", pe_prj_local_fwd, pe_prj_local_inv, pe_prj_local_constants, pe_prj_local_valid,
    nullptr, nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
