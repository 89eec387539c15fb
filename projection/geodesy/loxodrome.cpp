/*
 * Solves the inverse and direct rhumb-line problems without iterating on the line itself. A small
 * helper picks spherical formulas or auxiliary latitudes, so both functions read alike for sphere
 * and spheroid. Longitude follows from isometric latitude and length from the meridian arc. Poles
 * and parallels get branches of their own because one of these relations breaks down there.
 */
#include "projection/geodesy/loxodrome.h"

#include <cmath>

#include "common/numeric_constants.h"
#include "projection/geodesy/lines_internal.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

// The last latitude a course that is not meridional reaches, and its sine,
// the largest double below 1.
constexpr double latitude_limit_ = 1.5707963162581844;
constexpr double sine_limit_ = 0.9999999999999999;

// ln sqrt((1 + s) / (1 - s)) of the sine s of a latitude (infinite at a pole).
double isometric_(double s) { return std::atanh(s); }

struct Spheroid_ {
  double a, e2;
  bool sphere;
  // The latitude whose isometric latitude gives the course.
  double course_latitude(double lat) const { return sphere ? lat : pe_phi_to_chi(e2, lat); }
  double arc(double lat) const { return sphere ? a * lat : pe_q(a, e2, lat); }
  // Radius of the parallel over cos(lat).
  double parallel_factor(double lat) const { return sphere ? a : a / pe_w(e2, lat); }
};

}  // namespace

extern "C" {

void pe_loxodrome_distance(double a, double e2, double lon1, double lat1, double lon2, double lat2, double* dist,
                           double* az12, double* az21) {
  const Spheroid_ s{a, e2, e2 < Common::negligible};
  const double dlon = pe_delta(lon2 - lon1);
  const bool pole1 = pe_pole_(lat1), pole2 = pe_pole_(lat2);
  if (pe_eq_(lat1, lat2) && (Common::is_negligible(dlon) || pole1)) {
    pe_put_(dist, 0);
    pe_put_(az12, 0);
    pe_put_(az21, 0);
    return;
  }
  // With one end at a pole the latitude term is infinite, so atan2 gives 0 or +-pi whatever dlon
  // is, and the length below becomes the plain meridian arc.
  const double course =
      std::atan2(dlon, isometric_(std::sin(s.course_latitude(lat2))) - isometric_(std::sin(s.course_latitude(lat1))));
  if (dist != nullptr) {
    // Along a parallel the arc difference and cos(course) both vanish, so the parallel's radius is
    // used: at latitude 60 degrees on a sphere, dlon = 0.1 gives 0.05 a.
    if (pe_eq_(lat1, lat2))
      *dist = std::fabs(s.parallel_factor(lat1) * std::cos(lat1) * dlon);
    else
      *dist = std::fabs((s.arc(lat2) - s.arc(lat1)) / std::cos(course));
  }
  double forward = course, back = pe_delta(course + Common::pi);
  // At a pole the azimuth selects a meridian, so it comes from the other point's longitude; pole
  // to pole keeps the course.
  if (pole1 && !pole2)
    forward = pe_pole_azimuth_(lat1, lon2);
  else if (pole2 && !pole1)
    back = pe_pole_azimuth_(lat2, lon1);
  pe_put_(az12, forward);
  pe_put_(az21, back);
}

void pe_loxodrome_coordinate(double a, double e2, double lon1, double lat1, double dist, double az, double* lon2,
                             double* lat2) {
  const Spheroid_ s{a, e2, e2 < Common::negligible};
  az = pe_delta(az);
  if (dist < 0) {
    dist = -dist;
    az = pe_delta(az + Common::pi);
  }
  double lon, lat;
  if (pe_pole_(lat1)) {
    const double p = lat1 >= 0 ? 1 : -1;
    const double meridian = pe_pole_azimuth_(lat1, az);
    // Angle walked in rectifying latitude, whole turns dropped. From the north pole, sigma = 3
    // pi/2 passes the south pole and ends at pi/2 - pi/2 = 0, on the opposite meridian.
    const double sigma = std::fmod(dist / (s.sphere ? a : pe_rect_r(a, e2)), Common::two_pi);
    double end;
    if (sigma <= Common::pi) {
      lon = meridian;
      end = lat1 - p * sigma;
    } else {  // past the other pole
      lon = pe_delta(meridian + Common::pi);
      end = p * (sigma - Common::pi) - lat1;
    }
    lat = s.sphere ? end : pe_mu_to_phi(e2, end);
  } else if (pe_east_west_(az)) {
    const double signed_dist = az >= 0 ? dist : -dist;
    lat = lat1;
    lon = pe_delta(lon1 + signed_dist / (s.parallel_factor(lat1) * std::cos(lat1)));
  } else {
    if (s.sphere) {
      lat = lat1 + dist * std::cos(az) / a;
    } else {
      lat = (dist * std::cos(az) + pe_q(a, e2, lat1)) * Common::half_pi / pe_q90(a, e2);
    }
    if (lat > Common::half_pi) lat = Common::half_pi;
    if (lat < -Common::half_pi) lat = -Common::half_pi;
    if (!s.sphere) lat = pe_mu_to_phi(e2, lat);
    // Returns the pole itself; the cap below would pull it back to the limit latitude.
    if (pe_pole_(lat) && pe_meridional_(az)) {
      pe_put_(lon2, lon1);
      pe_put_(lat2, lat);
      return;
    }
    double x2 = s.course_latitude(lat);
    double sine = std::sin(x2);
    // Nearer the pole the sine can round to 1 and make the longitude infinite; the capped sine has
    // an isometric latitude of about 18.7.
    if (std::fabs(x2) > latitude_limit_) {
      const double limit = x2 < 0 ? -latitude_limit_ : latitude_limit_;
      sine = x2 < 0 ? -sine_limit_ : sine_limit_;
      lat = s.sphere ? limit : pe_chi_to_phi(e2, limit);
    }
    const double psi1 = isometric_(std::sin(s.course_latitude(lat1)));
    lon = pe_delta(lon1 + std::tan(az) * (isometric_(sine) - psi1));
  }
  pe_put_(lon2, lon);
  pe_put_(lat2, lat);
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
