// The engine's two problems on a line of the spheroid, in radians and the
// unit of the axis: the distance and azimuths between two points, and the
// point reached at a distance along an azimuth. type is a curve type 0 to 3
// (geodesic, loxodrome, great elliptic, normal section). Stateless.
#pragma once

#include "geometry/core/point_2d.h"
#include "projection/wrappers/pe_records.h"

namespace Kaldo_pelltide {
namespace Geometry {

struct Geodetic_line_distance {
  double distance, azimuth_12, azimuth_21;  // azimuth_21: at q, looking back to p
};

inline Geodetic_line_distance geodetic_line_distance(double a, double e2, const Point_2D& p, const Point_2D& q,
                                                     int type) {
  KALDO_Tessmar_PE::PeDouble d, az12, az21;
  KALDO_Tessmar_PE::PeLineType::geodetic_distance(a, e2, p.x, p.y, q.x, q.y, &d, &az12, &az21, type);
  return {d.getValue(), az12.getValue(), az21.getValue()};
}

inline Point_2D geodetic_line_point(double a, double e2, const Point_2D& p, double distance, double azimuth,
                                    int type) {
  KALDO_Tessmar_PE::PeDouble lon, lat;
  KALDO_Tessmar_PE::PeLineType::geodetic_coordinate(a, e2, p.x, p.y, distance, azimuth, &lon, &lat, type);
  return {lon.getValue(), lat.getValue()};
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
