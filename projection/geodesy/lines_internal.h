#pragma once
// Internal to the line sources (great circles, great ellipses, loxodromes,
// geodesics, normal sections): the pole and meridian conventions and the
// special cases their problems share. Pure inline functions.

#include <cmath>

#include "common/numeric_constants.h"
#include "projection/geodesy/great_circle.h"
#include "projection/geodesy/latitudes.h"
#include "projection/geodesy/numeric_internal.h"

namespace Kaldo_pelltide {
namespace Projection {

// Reduces a point to lon in -pi .. pi and lat in -pi/2 .. pi/2, a latitude
// beyond a pole being read over the pole on the opposite meridian.
inline void pe_fold_point_(double* lon, double* lat) {
  *lon = pe_delta(*lon);
  *lat = pe_delta(*lat);
  if (*lat > Common::half_pi) {
    *lat = Common::pi - *lat;
    *lon = pe_delta(*lon + Common::pi);
  } else if (*lat < -Common::half_pi) {
    *lat = -Common::pi - *lat;
    *lon = pe_delta(*lon + Common::pi);
  }
}

// The azimuth at the pole of lat's sign of the meridian lon: pe_delta(pi - lon)
// at the north pole, lon at the south pole. Leaving a pole along azimuth az
// follows the meridian of the same expression in az.
inline double pe_pole_azimuth_(double lat, double lon) { return lat >= 0 ? pe_delta(Common::pi - lon) : lon; }

// The angle is 0, or +-pi within the tolerance (a meridional course).
inline bool pe_meridional_(double az) { return Common::is_negligible(az) || pe_eq_(std::fabs(az), Common::pi); }
// The angle is +-pi/2 within the tolerance (due east or west).
inline bool pe_east_west_(double az) { return pe_eq_(std::fabs(az), Common::half_pi); }

// Stores value through out when out is given.
inline void pe_put_(double* out, double value) {
  if (out != nullptr) *out = value;
}

// The start of every spheroidal inverse problem: nothing to do when no
// output is wanted, and a sphere is the great circle of radius a. True when
// the call is answered.
inline bool pe_inverse_on_sphere_(double a, double e2, double lon1, double lat1, double lon2, double lat2, double* dist,
                                  double* az12, double* az21) {
  if (dist == nullptr && az12 == nullptr && az21 == nullptr) return true;
  if (e2 >= Common::negligible) return false;
  pe_great_circle_distance(a, lon1, lat1, lon2, lat2, dist, az12, az21);
  return true;
}

// The same for the direct problems.
inline bool pe_direct_on_sphere_(double a, double e2, double lon1, double lat1, double dist, double az, double* lon2,
                                 double* lat2) {
  if (lon2 == nullptr && lat2 == nullptr) return true;
  if (e2 >= Common::negligible) return false;
  pe_great_circle_coordinate(a, lon1, lat1, dist, az, lon2, lat2);
  return true;
}

// The cases an inverse problem starts with: coincident points (same_lon:
// the longitudes count as one), pole to pole and antipodal points, both
// half() apart (half a meridian). True when one applied.
template <class Half>
bool pe_inverse_special_(double lat1, double lat2, double lon2, double dlon, bool same_lon, Half half, double* dist,
                         double* az12, double* az21) {
  if (pe_eq_(lat1, lat2) && (same_lon || pe_pole_(lat1))) {
    pe_put_(dist, 0);
    pe_put_(az12, 0);
    pe_put_(az21, 0);
    return true;
  }
  if (!pe_eq_(lat1, -lat2)) return false;
  if (pe_pole_(lat1)) {  // along the meridian of point 2
    const double along = pe_delta(lon2), turned = pe_delta(Common::pi - along);
    pe_put_(dist, half());
    pe_put_(az12, lat1 > 0 ? turned : along);
    pe_put_(az21, lat1 > 0 ? along : turned);
    return true;
  }
  if (pe_eq_(std::fabs(dlon), Common::pi)) {  // antipodal: over the north pole
    pe_put_(dist, half());
    pe_put_(az12, 0);
    pe_put_(az21, 0);
    return true;
  }
  return false;
}

// The cases of meeting the meridian at dlon from (lon1, lat1) along az
// (normalised, turned towards it) that need no line: the start on it or at
// a pole; a meridional line, which meets it at the pole of the start's
// hemisphere, pole_dist() away; a start on the equator heading east or west,
// |dlon| * radius away. True when one applied.
template <class Pole_dist>
bool pe_meridian_meet_special_(double lon1, double lat1, double az, double dlon, double radius, Pole_dist pole_dist,
                               double* lat, double* dist, double* az1, double* az2) {
  if (Common::is_negligible(dlon) || pe_pole_(lat1)) {
    pe_put_(lat, lat1);
    pe_put_(dist, 0);
    pe_put_(az1, 0);
    pe_put_(az2, 0);
    return true;
  }
  if (pe_meridional_(az)) {
    const bool north = lat1 >= 0;
    pe_put_(lat, north ? Common::half_pi : -Common::half_pi);
    pe_put_(dist, pole_dist());
    pe_put_(az1, north ? 0 : Common::pi);
    pe_put_(az2, north ? pe_delta(Common::pi - lon1) : pe_delta(lon1));
    return true;
  }
  if (Common::is_negligible(lat1) && pe_east_west_(az)) {
    pe_put_(lat, 0);
    pe_put_(dist, std::fabs(dlon) * radius);
    pe_put_(az1, dlon >= 0 ? Common::half_pi : -Common::half_pi);
    pe_put_(az2, dlon > 0 ? -Common::half_pi : Common::half_pi);
    return true;
  }
  return false;
}

// The cases of crossing the equator from (lon1, lat1) along az (both
// normalised) that need no line: a start on it; at a pole, quarter away;
// a meridional line, arc() long down its meridian. True when one applied.
template <class Arc>
bool pe_equator_meet_special_(double lon1, double lat1, double az, double quarter, Arc arc, double* lon, double* dist,
                              double* az1, double* az2) {
  if (Common::is_negligible(lat1)) {
    pe_put_(lon, lon1);
    pe_put_(dist, 0);
    pe_put_(az1, 0);
    pe_put_(az2, 0);
    return true;
  }
  const bool north = lat1 >= 0;
  if (pe_pole_(lat1)) {
    pe_put_(lon, pe_pole_azimuth_(lat1, az));
    pe_put_(dist, quarter);
    pe_put_(az1, az);
    pe_put_(az2, north ? 0 : Common::pi);
    return true;
  }
  if (pe_meridional_(az)) {
    pe_put_(lon, lon1);
    pe_put_(dist, arc());
    pe_put_(az1, north ? Common::pi : 0);
    pe_put_(az2, north ? 0 : Common::pi);
    return true;
  }
  return false;
}

}  // namespace Projection
}  // namespace Kaldo_pelltide
