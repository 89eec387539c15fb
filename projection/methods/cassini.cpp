#include <cmath>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/geodesy/latitude_constants.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Cassini (Cassini, 43028): the transverse equidistant cylindrical
// projection; the central meridian keeps its length (times k0). Source:
// Snyder, USGS PP 1395, eqs. 13-1 to 13-6 (sphere) and 13-7 to 13-14
// (ellipsoid, series to the fifth power of the longitude difference, the
// meridian arc from the rectifying latitude), the forward series as EPSG's
// Cassini-Soldner gives it. That series leaves the exact transverse
// equidistant projection by 4 mm at 4 degrees from the central meridian, 3
// m at 10 and kilometres beyond 25; the method answers by it there too, as
// the peers do.
// The inverse inverts it to 1e-8 m (up to 20 degrees), its reverse series
// corrected by its own miss (see ellipsoid_inverse_); where that does not
// settle, far out, a point is NaN and not counted. No constants on a
// sphere; on an ellipsoid 0 the rectifying latitude of the latitude of
// origin, 1 the rectifying radius, 2..19 the rectifying latitude constants.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

constexpr double kPole_tangent_ = 178178561925787.94;
constexpr double kPole_cosine_ = 5.61234746308315e-15;
constexpr double kExact_ = 2e-16;  // a quarter or half turn this close is exact
constexpr int kCorrections_ = 8;   // passes of the inverse at most

int pe_prj_cassini_constants(pe_constants_t* constants, const double sphere[2], const double parm[16]) {
  if (m::is_sphere(sphere)) return 0;
  double* d = m::attach_constants(constants, 20);
  if (d == nullptr) return -1;
  d[1] = pe_rect_r(sphere[0], sphere[1]);
  pe_mu_rectifying_constants(sphere[1], d + 2, 0);
  d[0] = pe_phi_to_mu_wconst(sphere[1], parm[Parm::Latitude_Of_Origin.slot], d + 2);
  return 20;
}

// cos and sin of an angle, exactly 0 a hair from a quarter and a half turn.
double cos_exact_(double v) {
  return std::fabs(v - Common::half_pi) < kExact_ || std::fabs(v + Common::half_pi) < kExact_ ? 0.0 : std::cos(v);
}
double sin_exact_(double v) {
  return std::fabs(v - Common::pi) < kExact_ || std::fabs(v + Common::pi) < kExact_ ? 0.0 : std::sin(v);
}

// A latitude at a pole becomes the pole's stand-in, with its tangent and
// cosine; otherwise they are computed.
void pole_substituted_(double* phi, double* tan_phi, double* cos_phi) {
  if (m::at_limit(*phi)) {
    *phi = std::copysign(m::kPole_substitute, *phi);
    *tan_phi = std::copysign(kPole_tangent_, *phi);
    *cos_phi = kPole_cosine_;
  } else {
    *tan_phi = std::tan(*phi);
    *cos_phi = std::cos(*phi);
  }
}

// The ellipsoid's forward series at the longitude difference lambda.
void ellipsoid_forward_(double a, double e2, double k0, const double* d, double lambda, double phi, double* x,
                        double* y) {
  double tan_phi, cos_phi;
  pole_substituted_(&phi, &tan_phi, &cos_phi);
  const double nn = pe_n(a, e2, phi);
  const double aa = lambda * cos_phi, a2 = aa * aa;
  const double t = tan_phi * tan_phi;
  const double c = e2 * cos_phi * cos_phi / (1.0 - e2);
  *x = k0 * (nn * aa * (1.0 - t * a2 / 6.0 - (8.0 - t + 8.0 * c) * t * a2 * a2 / 120.0));
  *y = k0 * ((pe_phi_to_mu_wconst(e2, phi, d + 2) - d[0]) * d[1] +
             nn * tan_phi * a2 * (0.5 + (5.0 - t + 6.0 * c) * a2 / 24.0));
}

// The ellipsoid's reverse series, from the footpoint latitude, to the
// longitude difference and latitude.
void ellipsoid_reverse_(double a, double e2, double k0, const double* d, double x, double y, double* lambda,
                        double* phi) {
  const double phi1 = pe_mu_to_phi_wconst(e2, y / (k0 * d[1]) + d[0], d + 2);
  const double tan1 = std::tan(phi1);
  const double t1 = tan1 * tan1;
  const double n1 = pe_n(a, e2, phi1);
  const double r1 = pe_m(a, e2, phi1);
  const double dd = x / (k0 * n1), d2 = dd * dd;
  *phi = phi1 - n1 * tan1 / r1 * d2 * (0.5 - (1.0 + 3.0 * t1) * d2 / 24.0);
  *lambda = dd * (1.0 - t1 * d2 / 3.0 + (1.0 + 3.0 * t1) * t1 * d2 * d2 / 15.0) / std::cos(phi1);
}

// The inverse of the forward series. The reverse series R misses the
// forward's point by 2 mm at 1.8 degrees from the central meridian and 5 cm
// at 4, so the passes p += R(x, y) - R(forward(p)) take the forward's own
// miss through R and correct by it: each leaves a part below 1e-4 of the
// last within 10 degrees, and they end once one moves the point by less
// than 1e-12 (6 micrometres), the answer then inverting the forward to
// 1e-8 m (up to 20 degrees). False where they do not settle in
// kCorrections_ passes or leave the globe (beyond 35 degrees out at high
// latitudes, 80 near the equator, where the series fold over); NaN in comes
// out NaN.
bool ellipsoid_inverse_(double a, double e2, double k0, const double* d, double x, double y, double* lambda,
                        double* phi) {
  double lambda0, phi0;
  ellipsoid_reverse_(a, e2, k0, d, x, y, &lambda0, &phi0);
  *lambda = lambda0;
  *phi = phi0;
  if (std::isnan(x) || std::isnan(y)) return true;
  for (int pass = 0; pass < kCorrections_; ++pass) {
    double x1, y1, lambda1, phi1;
    ellipsoid_forward_(a, e2, k0, d, *lambda, *phi, &x1, &y1);
    ellipsoid_reverse_(a, e2, k0, d, x1, y1, &lambda1, &phi1);
    const double step_lambda = lambda0 - lambda1, step_phi = phi0 - phi1;
    *lambda += step_lambda;
    *phi += step_phi;
    if (std::fmax(std::fabs(step_lambda), std::fabs(step_phi)) < 1e-12) return true;
  }
  return false;
}

int pe_prj_cassini_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                       double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(pe_prj_cassini_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    const double a = sphere[0], e2 = sphere[1], k0 = parm[Parm::Scale_Factor.slot];
    const bool spherical = m::is_sphere(sphere);
    return m::each_pair(n, coord, [&](double& x, double& y) {
      const double lambda = m::delta(x - parm[Parm::Central_Meridian.slot]);
      if (spherical) {
        double phi = y, tan_phi, cos_phi;
        pole_substituted_(&phi, &tan_phi, &cos_phi);
        x = a * std::asin(cos_phi * sin_exact_(lambda)) * k0;
        y = a * (std::atan2(tan_phi, cos_exact_(lambda)) - parm[Parm::Latitude_Of_Origin.slot]) * k0;
      } else {
        ellipsoid_forward_(a, e2, k0, d, lambda, y, &x, &y);
      }
    });
  });
}

int pe_prj_cassini_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                       double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(pe_prj_cassini_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    const double a = sphere[0], e2 = sphere[1], k0 = parm[Parm::Scale_Factor.slot];
    const bool spherical = m::is_sphere(sphere);
    int count = 0;
    for (int i = 0; i < 2 * n; i += 2) {
      double& x = coord[i];
      double& y = coord[i + 1];
      double phi, lambda;
      if (spherical) {
        const double dd = y / (k0 * a) + parm[Parm::Latitude_Of_Origin.slot];
        const double xx = x / (k0 * a);
        double tan_x, cos_x;
        if (std::fabs(xx) > Common::half_pi && pe_eq(std::fabs(xx), Common::half_pi)) {
          tan_x = std::copysign(1e100, xx);
          cos_x = 0.0;
        } else {
          tan_x = std::tan(xx);
          cos_x = std::cos(xx);
        }
        phi = std::asin(sin_exact_(dd) * cos_x);
        lambda = std::atan2(tan_x, cos_exact_(dd));
      } else if (!ellipsoid_inverse_(a, e2, k0, d, x, y, &lambda, &phi)) {
        x = y = pe_double_nan();
        continue;
      }
      x = pe_delta(lambda + parm[Parm::Central_Meridian.slot]);
      y = phi;
      ++count;
    }
    return count;
  });
}

const Methods::Parameter_check checks_[] = {
    {Parm::False_Easting, PE_ERR_WARNING},      {Parm::False_Northing, PE_ERR_WARNING},
    {Parm::Scale_Factor, PE_ERR_WARNING},       {Parm::Central_Meridian, PE_ERR_ERROR},
    {Parm::Latitude_Of_Origin, PE_ERR_WARNING},
};

int pe_prj_cassini_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return m::check_parameters(entries, checks_, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_cassini_vector = {43028,
                                               "KALDO",
                                               "10.2.1",
                                               "Cassini",
                                               pe_prj_cassini_fwd,
                                               pe_prj_cassini_inv,
                                               pe_prj_cassini_constants,
                                               pe_prj_cassini_valid,
                                               nullptr,
                                               nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
