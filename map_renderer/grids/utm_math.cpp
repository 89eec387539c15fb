/*
 * Converts between latitude and longitude and the plane metres of one UTM zone by power series
 * about the zone's central meridian. Going forward, the meridian arc gives the northing on the
 * central meridian, and powers of the longitude difference add the offset from it. Going back, the
 * footpoint latitude is found from the northing first, and powers of the easting correct it. The
 * two outer functions change degrees to radians and apply the scale factor; the series themselves
 * work in radians and unscaled metres.
 */
#include "map_renderer/grids/utm_math.h"

#include <cmath>

#include "common/numeric_constants.h"
#include "map_renderer/grids/grid_util.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// WGS 84: semi-major axis squared, semi-minor axis, second eccentricity
// squared; the UTM scale factor on the central meridian.
constexpr double c_a2 = 40680631590769.0;
constexpr double c_b = 6356752.314;
constexpr double c_ep2 = 0.006739496819936062;
constexpr double c_k0 = 0.9996;

// Meridian arc series (alpha .. epsilon) and its footpoint inverse.
constexpr double c_alpha = 6367449.14570093;
// The sine coefficients shrink about a thousandfold from term to term, which is why the series can
// stop at sin(8 * phi). They and the inverse set below belong to the same ellipsoid as c_alpha and
// must be changed together.
constexpr double c_beta = -0.0025188279450474756;
constexpr double c_gamma = 2.64354112052895e-6;
constexpr double c_delta = -3.452623541489543e-9;
constexpr double c_epsilon = 4.8918305530311804e-12;
constexpr double c_beta_f = 0.0025188266133249035;
constexpr double c_gamma_f = 3.700949120626813e-6;
constexpr double c_delta_f = 7.4477705265752265e-9;
constexpr double c_epsilon_f = 1.7035994021191128e-11;

// Zone 1 gives -177, zone 31 gives 3 and zone 60 gives 177.
double central_meridian_degrees(int zone) { return 6.0 * zone - 183.0; }

}  // namespace

// At phi = pi / 2 all the sines vanish and the result is c_alpha * pi / 2, about 10001966 m from
// equator to pole.
double ArcLengthOfMeridian(double phi) {
  return c_alpha * (phi + c_beta * std::sin(2 * phi) + c_gamma * std::sin(4 * phi) + c_delta * std::sin(6 * phi) +
                    c_epsilon * std::sin(8 * phi));
}

double FootpointLatitude(double y) {
  // Dividing by c_alpha gives an angle already close to the latitude; the sines add the small
  // remainder.
  const double yp = y / c_alpha;
  return yp + c_beta_f * std::sin(2 * yp) + c_gamma_f * std::sin(4 * yp) + c_delta_f * std::sin(6 * yp) +
         c_epsilon_f * std::sin(8 * yp);
}

void MapLatLonToXY(double phi, double lambda, double lambda0, double& x, double& y) {
  const double c = std::cos(phi);
  const double nu2 = c_ep2 * c * c;
  // The radius of curvature across the meridian: at the equator it equals the semi-major axis,
  // 6378137 m.
  const double n = c_a2 / (c_b * std::sqrt(1 + nu2));
  const double t = std::tan(phi);
  const double t2 = t * t;
  // The difference is not wrapped, so both longitudes must be given on the same side of the 180
  // degree meridian.
  const double l = lambda - lambda0;
  const double c3 = c * c * c;
  const double c5 = c3 * c * c;
  const double c7 = c5 * c * c;
  const double l3 = l * l * l;
  const double l5 = l3 * l * l;
  const double l7 = l5 * l * l;
  // Odd powers of l give x the sign of the longitude difference; y below has even powers only, so
  // it is the same on both sides of the central meridian.
  x = n * c * l + (n / 6) * c3 * (1 - t2 + nu2) * l3 +
      (n / 120) * c5 * (5 - 18 * t2 + t2 * t2 + 14 * nu2 - 58 * t2 * nu2) * l5 +
      (n / 5040) * c7 * (61 - 479 * t2 + 179 * t2 * t2 - t2 * t2 * t2) * l7;
  const double c2 = c * c;
  const double c4 = c2 * c2;
  const double c6 = c4 * c2;
  const double c8 = c4 * c4;
  const double l2 = l * l;
  const double l4 = l2 * l2;
  const double l6 = l4 * l2;
  const double l8 = l4 * l4;
  y = ArcLengthOfMeridian(phi) + (t / 2) * n * c2 * l2 + (t / 24) * n * c4 * (5 - t2 + 9 * nu2 + 4 * nu2 * nu2) * l4 +
      (t / 720) * n * c6 * (61 - 58 * t2 + t2 * t2 + 270 * nu2 - 330 * t2 * nu2) * l6 +
      (t / 40320) * n * c8 * (1385 - 3111 * t2 + 543 * t2 * t2 - t2 * t2 * t2) * l8;
}

void MapXYToLatLon(double x, double y, double lambda0, double& phi, double& lambda) {
  const double phif = FootpointLatitude(y);
  // cf is a divisor in the longitude series, so y must stay clear of the poles.
  const double cf = std::cos(phif);
  const double nu2 = c_ep2 * cf * cf;
  const double nf = c_a2 / (c_b * std::sqrt(1 + nu2));
  const double tf = std::tan(phif);
  const double tf2 = tf * tf;
  const double tf4 = tf2 * tf2;
  const double nf2 = nf * nf;
  const double nf3 = nf2 * nf;
  const double nf4 = nf2 * nf2;
  const double nf5 = nf4 * nf;
  const double nf6 = nf4 * nf2;
  const double nf7 = nf6 * nf;
  const double nf8 = nf4 * nf4;
  const double x2 = x * x;
  const double x3 = x2 * x;
  const double x4 = x2 * x2;
  const double x5 = x4 * x;
  const double x6 = x4 * x2;
  const double x7 = x6 * x;
  const double x8 = x4 * x4;
  // With x = 0 the result is the footpoint itself. Away from the central meridian the leading x2
  // term is opposite in sign to tf and pulls the latitude towards the equator.
  phi = phif + tf / (2 * nf2) * (-1 - nu2) * x2 +
        tf / (24 * nf4) * (5 + 3 * tf2 + 6 * nu2 - 6 * tf2 * nu2 - 3 * nu2 * nu2 - 9 * tf2 * nu2 * nu2) * x4 +
        tf / (720 * nf6) * (-61 - 90 * tf2 - 45 * tf4 - 107 * nu2 + 162 * tf2 * nu2) * x6 +
        tf / (40320 * nf8) * (1385 + 3633 * tf2 + 4095 * tf4 + 1575 * tf4 * tf2) * x8;
  lambda = lambda0 + x / (nf * cf) + (-1 - 2 * tf2 - nu2) * x3 / (6 * nf3 * cf) +
           (5 + 28 * tf2 + 24 * tf4 + 6 * nu2 + 8 * tf2 * nu2) * x5 / (120 * nf5 * cf) +
           (-61 - 662 * tf2 - 1320 * tf4 - 720 * tf4 * tf2) * x7 / (5040 * nf7 * cf);
}

void LatLonToUTM(int zone, double lat, double lon, Geometry::Point_2D& p) {
  double x = 0;
  double y = 0;
  MapLatLonToXY(lat * Common::radians_per_degree, lon * Common::radians_per_degree,
                central_meridian_degrees(zone) * Common::radians_per_degree, x, y);
  p = Geometry::Point_2D(c_k0 * x, c_k0 * y);
}

void UTMToLatLon(int zone, double x, double y, double& lat, double& lon) {
  double phi = 0;
  double lambda = 0;
  // The scale has to come off before the series, undoing the multiplication in LatLonToUTM.
  MapXYToLatLon(x / c_k0, y / c_k0, central_meridian_degrees(zone) * Common::radians_per_degree, phi, lambda);
  lat = phi * Common::degrees_per_radian;
  lon = lambda * Common::degrees_per_radian;
  // Longitudes are clamped, not wrapped: 180.5 from zone 60 becomes 179.9999, not -179.5.
  if (lon < -180) lon = -180;
  if (lon >= 180) lon = Grid_util::c_max_lon_degrees;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
