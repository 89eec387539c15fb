/*
 * Solves great-circle problems on a sphere of radius r: distance and azimuths between two points,
 * by trigonometry or by plane normals, the point reached from a start, and where a line meets a
 * meridian or the equator. Each function returns at once when no output is wanted, then normalises
 * its angles. All but the direct problem next offer the input to a shared helper for special cases
 * and stop if it reports the case as handled. What remains goes through the general formulas, with
 * exact zeros put in where rounded quarter and half turns would leave a residue.
 */
#include "projection/geodesy/great_circle.h"

#include <cmath>
#include <initializer_list>

#include "common/numeric_constants.h"
#include "projection/geodesy/elliptic.h"
#include "projection/geodesy/lines_internal.h"
#include "projection/geodesy/utilities.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

// Cosine of a latitude, exactly 0 at an exact quarter turn.
double cos_exact_(double angle) { return angle == Common::half_pi || angle == -Common::half_pi ? 0 : std::cos(angle); }
// Sine, exactly 0 at an exact half turn.
double sin_exact_(double angle) { return angle == Common::pi || angle == -Common::pi ? 0 : std::sin(angle); }

void unit_vector_(double lat, double lon, double v[3]) { pe_curv_to_cart(1, 0, lat, lon, 0, &v[0], &v[1], &v[2]); }

// atan2(s |u x v|, c): the angle between two plane normals, signed by s.
double plane_angle_(const double u[3], const double v[3], double s, double c) {
  // The length of the cross product is never negative, so the sign must come from s. Using both
  // sine and cosine stays accurate near 0 and pi, where acos alone would not.
  double w[3];
  pe_vector3d_cross_product(u, v, w);
  return std::atan2(s * pe_vector3d_magnitude(w), c);
}

// Mean of two estimates of one angle, brought next to each other first.
double mean_angle_(double a, double b) {
  return pe_delta((pe_delta_center(a, Common::two_pi) + pe_delta_center(b, Common::two_pi)) / 2);
}

}  // namespace

extern "C" {

void pe_great_circle_distance(double r, double lon1, double lat1, double lon2, double lat2, double* dist, double* az12,
                              double* az21) {
  if (dist == nullptr && az12 == nullptr && az21 == nullptr) return;
  pe_fold_point_(&lon1, &lat1);
  pe_fold_point_(&lon2, &lat2);
  const double dlon = pe_delta(lon2 - lon1);
  const auto half = [&] { return Common::pi * r; };
  if (pe_inverse_special_(lat1, lat2, lon2, dlon, pe_eq_(lon1, lon2), half, dist, az12, az21)) return;
  const double c1 = cos_exact_(lat1), c2 = cos_exact_(lat2);
  const double s1 = std::sin(lat1), s2 = std::sin(lat2);
  // Keeps the azimuth between points on the equator a quarter turn apart at exactly 90 degrees.
  const double cdl = dlon == Common::half_pi || dlon == -Common::half_pi ? 0 : std::cos(dlon);
  const double sdl = sin_exact_(dlon);
  if (dist != nullptr) {
    // The half-angle form keeps short distances accurate, where the cosine of the arc would round
    // to 1. On the equator with dlon = 90 degrees, k^2 = 0.5, asin gives 45 degrees, and the
    // distance is r pi / 2.
    const double h = std::sin((lat2 - lat1) / 2), k = std::sin(dlon / 2);
    *dist = 2 * r * std::asin(std::sqrt(h * h + c1 * c2 * k * k));
  }
  if (az12 != nullptr) {
    *az12 = pe_pole_(lat1) ? pe_pole_azimuth_(lat1, lon2) : std::atan2(sdl * c2, c1 * s2 - s1 * c2 * cdl);
  }
  // The azimuth at point 2 looks back to point 1, hence the added half turn: due east along the
  // equator gives 90 for az12 and -90 for az21.
  if (az21 != nullptr) {
    *az21 = pe_pole_(lat2) ? pe_pole_azimuth_(lat2, lon1)
                           : pe_delta(std::atan2(sdl * c1, s2 * c1 * cdl - c2 * s1) + Common::pi);
  }
}

void pe_great_circle_distance_by_vectors(double r, double lon1, double lat1, double lon2, double lat2, double* dist,
                                         double* az12, double* az21) {
  if (dist == nullptr && az12 == nullptr && az21 == nullptr) return;
  pe_fold_point_(&lon1, &lat1);
  pe_fold_point_(&lon2, &lat2);
  const double dlon = pe_delta(lon2 - lon1);
  const auto half = [&] { return Common::pi * r; };
  if (pe_inverse_special_(lat1, lat2, lon2, dlon, pe_eq_(lon1, lon2), half, dist, az12, az21)) return;
  // At a pole the line is a meridian: the distance is the difference in latitude, and the other
  // point looks back due north or due south.
  if (pe_pole_(lat1)) {
    pe_put_(dist, std::fabs(lat1 - lat2) * r);
    pe_put_(az12, pe_pole_azimuth_(lat1, lon2));
    pe_put_(az21, lat1 >= 0 ? 0 : Common::pi);
    return;
  }
  if (pe_pole_(lat2)) {
    pe_put_(dist, std::fabs(lat2 - lat1) * r);
    pe_put_(az12, lat2 >= 0 ? 0 : Common::pi);
    pe_put_(az21, pe_pole_azimuth_(lat2, lon1));
    return;
  }
  // Frame A: point 1 on the meridian 0.
  double p1[3], p2[3], n[3];
  unit_vector_(lat1, 0, p1);
  unit_vector_(lat2, dlon, p2);
  pe_vector3d_cross_product(p1, p2, n);
  const double m = pe_vector3d_magnitude(n);
  // Sine and cosine of the arc together stay accurate for short and for nearly half-circle lines
  // alike.
  pe_put_(dist, r * std::atan2(m, pe_vector3d_dot_product(p1, p2)));
  if (az12 == nullptr && az21 == nullptr) return;
  // Frame B: point 2 on the meridian 0.
  double q1[3], q2[3], mb[3];
  unit_vector_(lat1, -dlon, q1);
  unit_vector_(lat2, 0, q2);
  pe_vector3d_cross_product(q2, q1, mb);
  // Requires m above 0, which fails when the points coincide or are antipodal.
  const double nu[3] = {n[0] / m, n[1] / m, n[2] / m};
  mb[0] /= m;
  mb[1] /= m;
  mb[2] /= m;
  // The normal of the meridian plane at longitude 0. For longitude x it is (sin x, -cos x, 0),
  // which is how w is formed below.
  const double v[3] = {0, -1, 0};
  if (az12 != nullptr) {
    // Point 1 lies at -dlon in frame B. mb was formed in the opposite order to n, so its dot
    // product is negated.
    const double w[3] = {std::sin(-dlon), -pe_cos(-dlon), 0};
    const double s = dlon >= 0 ? 1 : -1;
    *az12 = mean_angle_(plane_angle_(v, nu, s, pe_vector3d_dot_product(v, nu)),
                        plane_angle_(w, mb, s, -pe_vector3d_dot_product(w, mb)));
  }
  if (az21 != nullptr) {
    const double w[3] = {std::sin(dlon), -pe_cos(dlon), 0};
    // The way back runs to the other side, so the sign rule is the reverse of the one for az12.
    const double s = dlon <= 0 ? 1 : -1;
    *az21 = mean_angle_(plane_angle_(w, nu, s, -pe_vector3d_dot_product(w, nu)),
                        plane_angle_(v, mb, s, pe_vector3d_dot_product(v, mb)));
  }
}

void pe_great_circle_coordinate(double r, double lon1, double lat1, double dist, double az, double* lon2,
                                double* lat2) {
  if (lon2 == nullptr && lat2 == nullptr) return;
  pe_fold_point_(&lon1, &lat1);
  const bool pole1 = pe_pole_(lat1);
  // Longitude has no meaning at a pole, so the azimuth counts from the meridian 0: from the north
  // pole an azimuth of 30 degrees leads to longitude 150.
  if (pole1) lon1 = 0;
  az = pe_delta(az);
  const double sigma = dist / r;
  const double ca = pe_east_west_(az) ? 0 : std::cos(az);
  const double sa = pe_eq_(std::fabs(az), Common::pi) ? 0 : std::sin(az);
  const double c1 = pole1 ? 0 : std::cos(lat1);
  const double s1 = std::sin(lat1);
  const double cs = pe_eq_(std::fabs(sigma), Common::half_pi) ? 0 : std::cos(sigma);
  const double ss = pe_eq_(std::fabs(sigma), Common::pi) ? 0 : std::sin(sigma);
  const double lat = std::asin(s1 * cs + c1 * ss * ca);
  pe_put_(lat2, lat);
  if (lon2 == nullptr) return;
  // On arrival at a pole the longitude is undetermined: lon1 is kept, or, for a start at the
  // opposite pole, the azimuth decides.
  if (!pe_pole_(lat)) {
    if (pole1 && pe_eq_(sigma, Common::pi))
      *lon2 = pe_pole_azimuth_(lat1, az);
    else
      *lon2 = pe_delta(std::atan2(sa * ss, c1 * cs - s1 * ss * ca) + lon1);
  } else {
    *lon2 = pe_eq_(lat1, -lat) ? pe_pole_azimuth_(lat, az) : lon1;
  }
}

void pe_great_circle_longitude_intersect(double r, double lon1, double lat1, double az, double lon, double* lat,
                                         double* dist, double* az1, double* az2) {
  if (lat == nullptr && dist == nullptr && az1 == nullptr && az2 == nullptr) return;
  const double dlon = pe_delta(lon - lon1);
  az = pe_delta(az);
  // The line is turned round when it heads away from the meridian: for dlon = 30 and az = -60
  // degrees it continues with 120, and az1 reports that value.
  if (pe_sgn_(dlon) != pe_sgn_(az)) az = pe_delta(az + Common::pi);
  const auto pole_dist = [&] { return (Common::half_pi - std::fabs(lat1)) * r; };
  if (pe_meridian_meet_special_(lon1, lat1, az, dlon, r, pole_dist, lat, dist, az1, az2)) return;
  const double s1 = std::sin(lat1), c1 = std::cos(lat1);
  const double sa = std::sin(az), ca = std::cos(az);
  const double sdl = std::sin(dlon), cdl = std::cos(dlon);
  const double sigma0 = std::atan2(std::fabs(sdl * c1), cdl * sa + s1 * sdl * ca);
  // The meridian is met twice on the great circle; take the arc whose end
  // lies on it.
  double sigma = sigma0;
  double best = 1e300;
  // Westward from the equator with az = -90 and dlon = -30, sigma0 is 150 degrees, which reaches
  // -150. Its supplement 30 reaches -30 and is chosen.
  for (double candidate : {sigma0, Common::pi - sigma0}) {
    const double ss = std::sin(candidate), cs = std::cos(candidate);
    const double reached = std::atan2(ss * sa, cs * c1 - s1 * ca * ss);
    if (pe_eq_(dlon, reached)) {
      sigma = candidate;
      break;
    }
    // If neither arc matches within the tolerance, the nearer one is used.
    if (std::fabs(dlon - reached) < best) {
      best = std::fabs(dlon - reached);
      sigma = candidate;
    }
  }
  const double ss = std::sin(sigma), cs = std::cos(sigma);
  const double meet = std::asin(cs * s1 + c1 * ca * ss);
  pe_put_(lat, meet);
  pe_put_(dist, r * sigma);
  pe_put_(az1, az);
  pe_put_(az2, pe_delta(std::atan2(sdl * c1, std::sin(meet) * c1 * cdl - std::cos(meet) * s1) + Common::pi));
}

void pe_great_circle_equator_intersect(double r, double lon1, double lat1, double az, double* lon, double* dist,
                                       double* az1, double* az2) {
  if (lon == nullptr && dist == nullptr && az1 == nullptr && az2 == nullptr) return;
  lon1 = pe_delta(lon1);
  az = pe_delta(az);
  const auto arc = [&] { return std::fabs(lat1) * r; };
  if (pe_equator_meet_special_(lon1, lat1, az, r * Common::half_pi, arc, lon, dist, az1, az2)) return;
  // Taken apart because tan(az) has no finite value here. The equator is a quarter turn away
  // whatever the latitude.
  if (pe_east_west_(az)) {
    pe_put_(lon, pe_delta(az >= 0 ? lon1 + Common::half_pi : lon1 - Common::half_pi));
    pe_put_(dist, r * Common::half_pi);
    pe_put_(az1, az);
    pe_put_(az2, az > 0 ? -(Common::half_pi - lat1) : Common::half_pi - lat1);
    return;
  }
  // Head towards the equator.
  const bool away =
      lat1 > 0 ? (-Common::half_pi < az && az < Common::half_pi) : (az < -Common::half_pi || az > Common::half_pi);
  // From latitude 30 an azimuth of 45 becomes -135, and az1 returns the turned value.
  if (away) az = pe_delta(az + Common::pi);
  const double c1 = std::cos(lat1);
  // After the turn the crossing lies within a quarter turn of longitude, so atan needs no choice
  // of branch.
  const double dlon = std::atan(-std::sin(lat1) * std::tan(az));
  pe_put_(lon, pe_delta(lon1 + dlon));
  // Right spherical triangle: the cosine of the arc is the product of the cosines of its two legs.
  pe_put_(dist, r * std::acos(std::cos(dlon) * c1));
  pe_put_(az1, az);
  const double x = -std::sin(az) * c1;
  // A northern start is seen from the crossing within 90 degrees of north, a southern one beyond
  // that, so the supplement is taken. For lat1 = -30 and az = 45, x = -0.612, asin gives -37.8 and
  // az2 is -142.2 degrees.
  pe_put_(az2, lat1 > 0 ? std::asin(x) : (x >= 0 ? Common::pi : -Common::pi) - std::asin(x));
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
