// The transverse Mercator series on the WGS 84 ellipsoid with the UTM scale
// factor, zone-relative (no false easting or northing): x signed from the
// central meridian, y from the equator, in metres. Pure functions, any
// thread. Source: the classical series of Snyder, Map Projections - A Working
// Manual (USGS PP 1395), eqs. 8-9 to 8-25, in the arc-length form of
// Hoffmann-Wellenhof et al., GPS: Theory and Practice, 10.2.
#pragma once

#include "geometry/core/point_2d.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

/// Metres of meridian from the equator to latitude phi (radians).
double ArcLengthOfMeridian(double phi);
/// The latitude (radians) whose meridian arc is y metres.
double FootpointLatitude(double y);
/// Unscaled transverse Mercator of (phi, lambda) about lambda0 (radians).
void MapLatLonToXY(double phi, double lambda, double lambda0, double& x, double& y);
/// Its inverse (radians out).
void MapXYToLatLon(double x, double y, double lambda0, double& phi, double& lambda);
/// Degrees in, zone-relative UTM metres of zone (1-60) out.
void LatLonToUTM(int zone, double lat, double lon, Geometry::Point_2D& p);
/// Zone-relative UTM metres in, degrees out; longitudes kept in
/// [-180, 179.9999].
void UTMToLatLon(int zone, double x, double y, double& lat, double& lon);

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
