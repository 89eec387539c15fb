/*
 * Converts longitude and latitude pairs to plane x and y, and back, in place. Both directions read
 * the values that the constants routine lays out in d, so the slot order is an agreement among the
 * three. The forward turns latitude into conformal latitude and then into latitude on the sphere,
 * rotates the point so that the centre becomes the origin, takes transverse Mercator coordinates
 * and applies the cubic. The inverse undoes these steps in reverse order and needs an iteration
 * for the cubic. The vector at the end gathers the routines for callers.
 */
#include <cmath>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/geodesy/complex.h"
#include "projection/geodesy/latitude_constants.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Laborde oblique Mercator (Laborde_Oblique_Mercator, 43063): the spheroid
// conformally onto a sphere, an oblique Mercator of the sphere along the
// centre's meridian, then the complex cubic w + G w^3 that turns the
// central line to the azimuth. Source: EPSG Guidance Note 7-2, method 9813.
// The inverse solves the cubic by Newton's method from w = z, at most 50
// steps. Constants: 0 B, 1 C, 2 R k0, 3 cos and 4 sin of the centre's
// latitude on the sphere, 5 Gr, 6 3 Gi, 7 3 Gr, 8 Gi (G = Gr + i Gi =
// (1 - cos 2 alpha) / 12 + i sin 2 alpha / 12), and on a spheroid 9..26
// the conformal latitude constants.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

// Bounds the loop in cubic_root_, so a z that never converges, NaN included, still ends.
constexpr int kLaborde_most_steps_ = 50;

int pe_prj_laborde_constants(pe_constants_t* constants, const double sphere[2], const double parm[16]) {
  const bool spherical = m::is_sphere(sphere);
  // The 18 extra values on a spheroid start at d + 9, the offset that both directions pass to the
  // latitude conversions.
  const int count = spherical ? 9 : 27;
  double* d = m::attach_constants(constants, count);
  if (d == nullptr) return -1;
  const double a = sphere[0], e2 = sphere[1], k0 = parm[Parm::Scale_Factor.slot],
               phi_c = parm[Parm::Latitude_Of_Center.slot];
  // The points' latitudes need the series whatever the centre.
  if (!spherical) pe_chi_conformal_constants(e2, d + 9, 0);
  // At a pole the general formula for C would divide by zero. B is 1 because the cosine vanishes,
  // and the radius is the spheroid's radius of curvature at the pole.
  if (m::at_limit(phi_c)) {
    d[0] = 1.0;
    d[1] = 1.0;
    d[2] = a * k0 / std::sqrt(1.0 - e2);
    d[3] = 0.0;
    d[4] = phi_c >= 0.0 ? 1.0 : -1.0;
  } else {
    const double s = std::sin(phi_c), c = std::cos(phi_c);
    const double b = std::sqrt(1.0 + e2 * c * c * c * c / (1.0 - e2));
    const double sin_s = s / b;
    // Reads d + 9, so the conformal constants must already be filled.
    const double sin_chi = std::sin(spherical ? phi_c : pe_phi_to_chi_wconst(e2, phi_c, d + 9));
    d[0] = b;
    // C makes the centre's conformal latitude map to the sphere latitude whose sine is sin_s,
    // which puts the centre at the plane's origin. With e2 = 0, B is 1, sin_chi equals sin_s and C
    // is 1.
    d[1] = std::sqrt((1.0 + sin_s) / (1.0 - sin_s) * std::pow((1.0 - sin_chi) / (1.0 + sin_chi), b));
    // The geometric mean of the two principal radii of curvature at the centre. It already holds
    // k0, so neither direction applies the scale again.
    d[2] = a * k0 * std::sqrt(1.0 - e2) / (1.0 - e2 * s * s);
    d[3] = std::sqrt(1.0 - sin_s * sin_s);
    d[4] = sin_s;
  }
  const double sa = std::sin(parm[Parm::Azimuth.slot]), ca = std::cos(parm[Parm::Azimuth.slot]);
  // At azimuth 45 degrees sa * sa and sa * ca are both 0.5, so Gr and Gi are 1/12 and their
  // triples 1/4. At azimuth 0 all four are 0 and the cubic leaves w as it is.
  d[5] = sa * sa / 6.0;
  d[6] = sa * ca / 2.0;
  d[7] = sa * sa / 2.0;
  d[8] = sa * ca / 6.0;
  return count;
}

int pe_prj_laborde_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                       double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(pe_prj_laborde_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    const bool spherical = m::is_sphere(sphere);
    const double e2 = sphere[1];
    const double b = d[0], c = d[1], r = d[2], cos_s = d[3], sin_s = d[4];
    const double gr = d[5], gi3 = d[6], gr3 = d[7], gi = d[8];
    return m::each_pair(n, coord, [&](double& x, double& y) {
      // The difference is wrapped before B stretches it; wrapping afterwards would fold points at
      // the wrong meridian.
      const double l = b * pe_delta(x - parm[Parm::Longitude_Of_Center.slot]);
      const double chi = spherical ? y : pe_phi_to_chi_wconst(e2, y, d + 9);
      double sin_p, cos_p;
      // Sine and cosine are set directly because 1 - sin_chi or 1 + sin_chi vanishes at a pole.
      if (m::at_limit(chi)) {
        sin_p = chi >= 0.0 ? 1.0 : -1.0;
        cos_p = 0.0;
      } else {
        const double sin_chi = std::sin(chi);
        const double p =
            spherical ? chi
                      : 2.0 * std::atan(c * std::pow((1.0 + sin_chi) / (1.0 - sin_chi), b * 0.5)) - Common::half_pi;
        sin_p = std::sin(p);
        cos_p = std::cos(p);
      }
      // Rotates the centre to (1, 0, 0): there l is 0 and the latitudes agree, so u1 = 1, u2 = 0,
      // w = 0 and the result is x = y = 0.
      const double u1 = cos_s * cos_p * std::cos(l) + sin_s * sin_p;
      const double u2 = cos_s * sin_p - sin_s * cos_p * std::cos(l);
      const double w = cos_p * std::sin(l);
      if (pe_zabs(u1, u2) <= Common::negligible) {
        x = y = pe_double_nan();  // a pole of the oblique sphere
        return;
      }
      const double lp = std::atan2(u2, u1);
      // The inverse hyperbolic tangent of w. It is infinite at w = 1 or -1, the points that the
      // NaN exit above catches.
      const double qp = 0.5 * std::log((1.0 + w) / (1.0 - w));
      const double l2 = lp * lp, q2 = qp * qp;
      // The expanded imaginary part of w + G w^3 for w = lp + i qp; y is the real part. The
      // inverse must therefore pass y as the real part.
      x = r * (qp + gi * l2 * lp + gr3 * l2 * qp - gi3 * lp * q2 - gr * q2 * qp);
      y = r * (lp + gr * l2 * lp - gi3 * l2 * qp - gr3 * lp * q2 + gi * q2 * qp);
    });
  });
}

// The root near z of w + G w^3 = z; NaN parts when Newton's method does
// not reach a residual below 2^-48 in 50 steps.
pe_dcomp_t cubic_root_(pe_dcomp_t z, pe_dcomp_t g) {
  const pe_dcomp_t two_g = {2.0 * g.re, 2.0 * g.im};
  const pe_dcomp_t three_g = {3.0 * g.re, 3.0 * g.im};
  const pe_dcomp_t one = {1.0, 0.0};
  pe_dcomp_t w = z;
  for (int step = 0; step < kLaborde_most_steps_; ++step) {
    const pe_dcomp_t w2 = pe_dcomp_mult(w, w);
    const pe_dcomp_t w3 = pe_dcomp_mult(w2, w);
    const pe_dcomp_t residual = pe_dcomp_sub(z, pe_dcomp_add(w, pe_dcomp_mult(g, w3)));
    // Tested before the update, so with G = 0 the start value z is returned on the first pass.
    if (std::fabs(residual.re) <= Common::negligible && std::fabs(residual.im) <= Common::negligible) return w;
    // Newton's step w - (w + G w^3 - z) / (1 + 3 G w^2), brought over one denominator.
    w = pe_dcomp_div(pe_dcomp_add(z, pe_dcomp_mult(two_g, w3)), pe_dcomp_add(one, pe_dcomp_mult(three_g, w2)));
  }
  return {pe_double_nan(), pe_double_nan()};
}

int pe_prj_laborde_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                       double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(pe_prj_laborde_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    const bool spherical = m::is_sphere(sphere);
    const double e2 = sphere[1];
    const double b = d[0], c = d[1], r = d[2], cos_s = d[3], sin_s = d[4];
    const pe_dcomp_t g = {d[5], d[8]};
    return m::each_pair(n, coord, [&](double& x, double& y) {
      const pe_dcomp_t w = cubic_root_({y / r, x / r}, g);
      // This is tanh(w.im), written so that a very large exponential gives 1 rather than infinity
      // over infinity.
      const double sin_p = 1.0 - 2.0 / (std::exp(2.0 * w.im) + 1.0);
      const double cos_p = std::sqrt(1.0 - sin_p * sin_p);
      const double s = cos_p * std::cos(w.re);
      const double t = cos_p * std::sin(w.re);
      // The forward's rotation undone: a2 is the sine of the sphere latitude, a1 and a3 are its
      // cosine times cos l and sin l.
      const double a1 = cos_s * s - sin_s * t;
      const double a2 = sin_s * s + cos_s * t;
      const double a3 = sin_p;
      // At a pole of the sphere the longitude is undefined, so the centre's is returned.
      if (pe_zabs(a1, a3) <= Common::negligible) {
        y = a2 >= 0.0 ? Common::half_pi : -Common::half_pi;
        x = pe_delta(parm[Parm::Longitude_Of_Center.slot]);
        return;
      }
      x = pe_delta(parm[Parm::Longitude_Of_Center.slot] + std::atan2(a3, a1) / b);
      if (m::at_limit(a2, 1.0)) {
        y = std::copysign(Common::half_pi, a2);
      } else {
        // k is (1 + sin chi) / (1 - sin chi), with C and B undone. For k = 3 the sine is 1 - 2/4 =
        // 0.5, so chi is 30 degrees.
        const double k = std::pow((1.0 + a2) / ((1.0 - a2) * c * c), 1.0 / b);
        const double chi = std::asin(1.0 - 2.0 / (k + 1.0));
        y = spherical ? chi : pe_chi_to_phi_wconst(e2, chi, d + 9);
      }
    });
  });
}

// A missing centre or azimuth is reported as an error, a missing scale or false origin as a
// warning.
const Methods::Parameter_check laborde_checks_[] = {
    {Parm::False_Easting, PE_ERR_WARNING},    {Parm::False_Northing, PE_ERR_WARNING},
    {Parm::Scale_Factor, PE_ERR_WARNING},     {Parm::Longitude_Of_Center, PE_ERR_ERROR},
    {Parm::Latitude_Of_Center, PE_ERR_ERROR}, {Parm::Azimuth, PE_ERR_ERROR},
};

int pe_prj_laborde_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return m::check_parameters(entries, laborde_checks_, name, err);
}

}  // namespace

extern "C" {

// The two null slots are the places where Lambert_Conformal_Conic's vector holds a comparison
// routine and a parameter hook.
const pe_prj_vector_t pe_prj_laborde_vector = {43063,
                                               "KALDO",
                                               "10.2.1",
                                               "Laborde_Oblique_Mercator",
                                               pe_prj_laborde_fwd,
                                               pe_prj_laborde_inv,
                                               pe_prj_laborde_constants,
                                               pe_prj_laborde_valid,
                                               nullptr,
                                               nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
