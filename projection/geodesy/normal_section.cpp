/*
 * Solves the direct and inverse problems of the normal section, the curve cut by the plane that
 * contains the surface normal at point 1. Both scale the spheroid to a semi-major axis of 1, put
 * point 1 at longitude 0, reduce the cut to an ellipse and measure along it as a meridian arc.
 * Spheres go to the great circle code and several special positions to the great ellipse code. The
 * inverse calls the direct problem to settle the sense of its azimuth, so the direct one must not
 * depend on the inverse.
 */
#include "projection/geodesy/normal_section.h"

#include <cmath>

#include "common/numeric_constants.h"
#include "projection/geodesy/complex.h"
#include "projection/geodesy/great_circle.h"
#include "projection/geodesy/great_ellipse.h"
#include "projection/geodesy/lines_internal.h"
#include "projection/geodesy/utilities.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

constexpr int max_parallel_steps_ = 100;

// The ellipse a plane through the normal of point 1 cuts from the unit
// spheroid, in the frame turned by -omega about the polar axis.
struct Section_ {
  double inclination;  // tilt of the plane against the equator
  double omega;        // longitude of the plane's steepest descent
  double xc, zc;       // centre (its y is 0)
  double minor;        // semi-minor axis, along the steepest slope
  double major;        // semi-major axis, along the turned y axis
  double e2;           // its eccentricity squared

  Section_(double e2_spheroid, double z0, const double plane[4]) {
    inclination = std::acos(plane[2]);
    omega = std::atan2(-plane[1], -plane[0]);
    const double t = std::tan(inclination);
    const double one_e2 = 1 - e2_spheroid;
    // In the turned frame the plane is z = z0 + t x. Put into x^2 + z^2 / (1 - e2) = 1, it gives
    // this quadratic, whose roots are the two ends of the minor axis.
    const double k1 = 1 + t * t / one_e2, k2 = 2 * z0 * t / one_e2, k3 = z0 * z0 / one_e2 - 1;
    const double root = std::sqrt(k2 * k2 - 4 * k1 * k3);
    const double xa = (root - k2) / (2 * k1), xb = (-k2 - root) / (2 * k1);
    const double za = z0 + t * xa, zb = z0 + t * xb;
    xc = (xa + xb) / 2;
    zc = (za + zb) / 2;
    minor = pe_zabs(xa - xc, za - zc);
    // Geodetic latitude of the parallel at the centre's height.
    double u = zc / std::sqrt(one_e2) * Common::half_pi;
    // Newton's method for (1 - e2) sin(u) / w = zc, with h the function over its derivative. A
    // step that is not finite ends the loop and leaves u as it was.
    for (int i = 0; i < max_parallel_steps_; ++i) {
      const double w = pe_w(e2_spheroid, u);
      const double h = w * w / std::cos(u) * (std::sin(u) - w * zc / one_e2);
      if (h == 0 || std::fabs(h) <= Common::negligible || !std::isfinite(h)) break;
      u -= h;
    }
    const double r = pe_n(1, e2_spheroid, u) * std::cos(u);
    // The major axis is horizontal and ends on that parallel, where y^2 = r^2 - xc^2; the product
    // form loses fewer digits when r and xc are close.
    major = std::sqrt((r - xc) * (r + xc));
    const double f = 1 - minor / major;
    // Equals 1 - (minor / major)^2: axes of 1 and 0.9 give f = 0.1 and e2 = 0.19.
    e2 = f * (2 - f);
  }

  // The point relative to the centre, in the turned frame.
  void place(const double p[3], double out[3]) const {
    const double c = std::cos(omega), s = std::sin(omega);
    out[0] = p[0] * c + p[1] * s - xc;
    out[1] = -p[0] * s + p[1] * c;
    out[2] = p[2] - zc;
  }

  // Angle of a placed point from the end of the major axis at -y.
  double angle(const double r[3]) const {
    // The result is 0 to pi with no side, so callers must add the sign.
    const double r0[3] = {0, -major, 0};
    return std::acos(pe_vector3d_dot_product(r, r0) / (pe_vector3d_magnitude(r) * pe_vector3d_magnitude(r0)));
  }

  // Arc coordinate of an angle from the major axis end.
  double arc(double gamma) const { return pe_q(major, e2, pe_phig_to_phi(e2, gamma)); }
};

void unit_cartesian_(double e2, double lat, double lon, double v[3]) {
  pe_curv_to_cart(1, e2, lat, lon, 0, &v[0], &v[1], &v[2]);
}

// Where the normal of a point at latitude lat meets the polar axis.
double normal_foot_(double e2, double lat) { return -e2 * pe_n(1, e2, lat) * std::sin(lat); }

// Cuts the tangent plane at point 2 with the meridian plane and the section plane and takes the
// angle between the two lines. Point 2 must not be a pole, where the meridian plane is undefined.
double back_azimuth_(double e2, double lat2, double L, const double p2[3], const double plane[4], double forward) {
  const double centre[3] = {0, 0, 0};
  const double pole[3] = {0, 0, std::sqrt(1 - e2)};
  double meridian[4];
  pe_plane_equation_coefficients(centre, pole, p2, meridian, 1, 0);
  const double r2 = pe_n(1, e2, lat2) * std::cos(lat2);
  double top[3], east[3];
  // On the equator the meridian tangent runs parallel to the axis and never meets it, so a point
  // straight above point 2 is used.
  if (Common::is_negligible(lat2)) {
    top[0] = p2[0], top[1] = p2[1], top[2] = 1;
    east[0] = std::cos(L) - std::sin(L), east[1] = std::cos(L) + std::sin(L), east[2] = p2[2];
  } else {
    // Where the meridian tangent at point 2 meets the polar axis.
    top[0] = 0, top[1] = 0, top[2] = p2[2] + pe_sgn_(lat2) * r2 * std::tan(Common::half_pi - std::fabs(lat2));
    east[0] = p2[0] - r2 * std::sin(L), east[1] = p2[1] + r2 * std::cos(L), east[2] = p2[2];
  }
  double tangent[4];
  pe_plane_equation_coefficients(p2, east, top, tangent, 1, 1);
  double north[3], along[3];
  pe_vector3d_cross_product(tangent, meridian, north);
  pe_vector3d_cross_product(tangent, plane, along);
  const double c =
      pe_vector3d_dot_product(north, along) / (pe_vector3d_magnitude(north) * pe_vector3d_magnitude(along));
  double beta = L >= 0 ? -std::acos(c) : std::acos(-c);
  // The angle fixes a line but not its sense. A course leaving east must return west, so equal
  // signs are turned by pi: beta = 0.5 with forward = 1 becomes about -2.64.
  if ((beta > 0 && forward > 0) || (beta < 0 && forward < 0)) beta = pe_delta(beta + Common::pi);
  return beta;
}

}  // namespace

extern "C" {

void pe_normal_section_coordinate(double a, double e2, double lon1, double lat1, double dist, double az, double* lon2,
                                  double* lat2) {
  if (pe_direct_on_sphere_(a, e2, lon1, lat1, dist, az, lon2, lat2)) return;
  if (Common::is_negligible(dist)) {
    pe_put_(lon2, lon1);
    pe_put_(lat2, lat1);
    return;
  }
  double alpha = pe_delta(az);
  if (dist < 0) {
    dist = -dist;
    alpha = pe_delta(alpha + Common::pi);
  }
  pe_fold_point_(&lon1, &lat1);
  // At a pole or on the equator the normal passes through the centre, and a meridional plane
  // contains the axis, so the section is itself a great ellipse.
  if (pe_pole_(lat1) || Common::is_negligible(lat1) || pe_meridional_(alpha)) {
    pe_great_elliptic_coordinate(a, e2, lon1, lat1, dist, alpha, lon2, lat2);
    return;
  }
  const double sigma = dist / a;
  double p1[3];
  unit_cartesian_(e2, lat1, 0, p1);
  const double n1 = pe_n(1, e2, lat1);
  const double q[3] = {0, 0, normal_foot_(e2, lat1)};
  // Point 1 moved by the unit horizontal vector of azimuth alpha.
  const double theta = pe_delta(Common::half_pi - alpha);
  const double s1 = std::sin(lat1), c1 = std::cos(lat1), st = std::sin(theta);
  // North here is (-s1, 0, c1), weighted by cos(alpha) = st, and east is (0, 1, 0), weighted by
  // sin(alpha). The point lies in the tangent plane, not on the surface, and only fixes the plane.
  const double p1d[3] = {n1 * c1 - s1 * st, std::cos(theta), n1 * (1 - e2) * s1 + st * c1};
  double plane[4];
  if (alpha >= 0)
    pe_plane_equation_coefficients(q, p1, p1d, plane, 1, 0);
  else
    pe_plane_equation_coefficients(q, p1d, p1, plane, 1, 0);
  const Section_ section(e2, q[2], plane);
  double r1[3];
  section.place(p1, r1);
  double gamma1 = section.angle(r1);
  // Signed this way, the arc grows eastward, which is why sigma is added for an eastward course
  // and subtracted for a westward one.
  if (r1[0] < 0) gamma1 = -gamma1;
  const double q1 = section.arc(gamma1);
  const double quarter = pe_q90(section.major, section.e2);
  const double mu = pe_delta((alpha >= 0 ? q1 + sigma : q1 - sigma) * Common::half_pi / quarter);
  const double psi = pe_mu_to_phi(section.e2, mu);
  const double n = pe_n(section.major, section.e2, psi);
  const double m = n * (1 - section.e2) * std::sin(psi);
  const double xt = section.xc + m * std::cos(section.inclination);
  const double yt = -n * std::cos(psi);
  const double z = section.zc + m * std::sin(section.inclination);
  // One rotation undoes both the turn of the section frame and the shift of point 1 to longitude
  // 0.
  const double lon0 = pe_delta(lon1 + section.omega);
  const double x = xt * std::cos(lon0) - yt * std::sin(lon0);
  const double y = xt * std::sin(lon0) + yt * std::cos(lon0);
  double lat, lon, h;
  pe_cart_to_curv(1, e2, x, y, z, &lat, &lon, &h);
  pe_put_(lon2, lon);
  pe_put_(lat2, lat);
}

void pe_normal_section_distance(double a, double e2, double lon1, double lat1, double lon2, double lat2, double* dist,
                                double* az12, double* az21) {
  if (pe_inverse_on_sphere_(a, e2, lon1, lat1, lon2, lat2, dist, az12, az21)) return;
  lon1 = pe_delta(lon1);
  lon2 = pe_delta(lon2);
  const double L = pe_delta(lon2 - lon1);
  const auto half = [&] { return 2 * pe_q90(a, e2); };
  if (pe_inverse_special_(lat1, lat2, lon2, L, pe_eq_(lon1, lon2), half, dist, az12, az21)) return;
  if (!pe_eq_(lat1, -lat2) && (pe_pole_(lat1) || pe_pole_(lat2) || pe_eq_(lon1, lon2) ||
                               pe_eq_(std::fabs(L), Common::pi) || Common::is_negligible(lat1))) {
    pe_great_elliptic_distance(a, e2, lon1, lat1, lon2, lat2, dist, az12, az21);
    return;
  }
  double p1[3], p2[3];
  unit_cartesian_(e2, lat1, 0, p1);
  unit_cartesian_(e2, lat2, L, p2);
  // The plane holds the normal at point 1 but in general not the one at point 2, so swapping the
  // points usually gives another curve.
  const double q[3] = {0, 0, normal_foot_(e2, lat1)};
  double plane[4];
  if (L >= 0)
    pe_plane_equation_coefficients(q, p1, p2, plane, 1, 0);
  else
    pe_plane_equation_coefficients(q, p2, p1, plane, 1, 0);
  const Section_ section(e2, q[2], plane);
  double r1[3], r2[3];
  section.place(p1, r1);
  section.place(p2, r2);
  double gamma1 = section.angle(r1), gamma2 = section.angle(r2);
  const double r0[3] = {0, -section.major, 0};
  double c1[3], c2[3];
  pe_vector3d_cross_product(r0, r1, c1);
  pe_vector3d_cross_product(r0, r2, c2);
  // Opposite cross products mean the points lie on opposite sides of the major axis. Only the
  // relative sign counts, since the length is an absolute difference of signed arcs.
  if (pe_vector3d_dot_product(c1, c2) < 0) gamma2 = -gamma2;
  // Switches to the other end of the major axis when both points are nearer to it or the span
  // would go the long way round: 2.5 and -1.0 span 3.5, but become about 0.64 and -2.14, a span of
  // 2.78.
  if ((std::fabs(gamma1) >= Common::half_pi && std::fabs(gamma2) >= Common::half_pi) ||
      std::fabs(gamma1 - gamma2) > Common::pi) {
    gamma1 = pe_sgn_(gamma1) * (Common::pi - std::fabs(gamma1));
    gamma2 = pe_sgn_(gamma2) * (Common::pi - std::fabs(gamma2));
  }
  const double d = a * std::fabs(section.arc(gamma2) - section.arc(gamma1));
  pe_put_(dist, d);
  if (az12 == nullptr && az21 == nullptr) return;
  // The plane gives the azimuth up to its sense; the direct problem decides.
  const double b = plane[1] > 1 ? 1 : plane[1] < -1 ? -1 : plane[1];
  // The normal's y component is -cos(azimuth) for an eastward line and cos(azimuth) for a westward
  // one: b = -0.5 with L >= 0 gives 60 degrees.
  double forward = L >= 0 ? std::acos(-b) : -std::acos(b);
  double lon, lat;
  pe_normal_section_coordinate(a, e2, 0, lat1, d, forward, &lon, &lat);
  if (!(pe_eq_(lon, L) && pe_eq_(lat, lat2))) {
    // Walks the same length on the reversed heading and keeps whichever ends nearer to point 2; a
    // tie keeps the first.
    const double miss = pe_zabs(pe_delta(L - lon), lat2 - lat);
    const double reversed = pe_delta(forward + Common::pi);
    pe_normal_section_coordinate(a, e2, 0, lat1, d, reversed, &lon, &lat);
    if (miss > pe_zabs(pe_delta(L - lon), lat2 - lat)) forward = reversed;
  }
  pe_put_(az12, forward);
  if (az21 != nullptr) *az21 = back_azimuth_(e2, lat2, L, p2, plane, forward);
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
