#pragma once
// Great elliptic lines: the curve a plane through the centre of the spheroid
// cuts from its surface. The inverse and direct problems are solved on the
// sphere of geocentric latitudes, directions carried to the spheroid by the
// tilt of the vertical and lengths taken as meridian arcs of the section
// ellipse (semi-major axis a, an eccentricity of its own). Closed forms, no
// iteration beyond the latitude conversions; pure functions, any thread.
//
// A spheroid is (a, e2), e2 < 2^-48 a sphere of radius a (the great-circle
// functions answer). Angles, azimuths, the pole convention and the output
// pointers (each may be null; all null does nothing) are those of
// great_circle.h. Nothing is validated or reported.

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

void pe_great_elliptic_distance(double a, double e2, double lon1, double lat1, double lon2, double lat2, double* dist,
                                double* az12, double* az21);
// A distance of magnitude at most 2^-48 returns the start point as given; a
// negative distance walks the reversed azimuth.
void pe_great_elliptic_coordinate(double a, double e2, double lon1, double lat1, double dist, double az, double* lon2,
                                  double* lat2);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
