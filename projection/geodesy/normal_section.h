#pragma once
// Normal sections: the curve cut from the spheroid by the plane that holds
// the surface normal at point 1 and point 2 (or the direction of an
// azimuth). Both problems are solved on that section ellipse, its arcs being
// meridian-type arcs of an ellipse of its own axes; the construction works on
// the unit spheroid with point 1 on the meridian 0. The normal section of 1
// through 2 is not that of 2 through 1. Pure functions, any thread.
//
// A spheroid is (a, e2), e2 < 2^-48 a sphere (the great-circle functions
// answer). Angles, azimuths, the pole convention and the output pointers
// (each may be null; all null does nothing) are those of great_circle.h.
// The start on the equator or a pole, an end at a pole, points on one
// meridian and meridional azimuths go to the great-ellipse functions.

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

void pe_normal_section_distance(double a, double e2, double lon1, double lat1, double lon2, double lat2, double* dist,
                                double* az12, double* az21);
void pe_normal_section_coordinate(double a, double e2, double lon1, double lat1, double dist, double az, double* lon2,
                                  double* lat2);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
