#pragma once
// Line problems on a sphere of radius r: the inverse problem (distance and
// azimuths, by the haversine form or by position vectors), the direct problem
// and the meeting points of a great circle with a meridian or the equator.
// The spheroidal line families hand a sphere (e2 < 2^-48) to these. Closed
// forms of spherical trigonometry; pure functions, any thread.
//
// Angles are radians; azimuths clockwise from north in -pi .. pi; the back
// azimuth is the azimuth at point 2 towards point 1. A pole lies on the
// meridian 0: the azimuth at the north pole towards meridian L is
// pe_delta(pi - L), at the south pole L. Every output pointer may be null
// (that output is not computed); with all null nothing is done. Nothing is
// validated or reported: arcsine arguments pushed past 1 give NaN.

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

void pe_great_circle_distance(double r, double lon1, double lat1, double lon2, double lat2, double* dist, double* az12,
                              double* az21);
// The same problem solved with position vectors, each azimuth the mean of
// its estimates in two frames (used for polygon areas).
void pe_great_circle_distance_by_vectors(double r, double lon1, double lat1, double lon2, double lat2, double* dist,
                                         double* az12, double* az21);
void pe_great_circle_coordinate(double r, double lon1, double lat1, double dist, double az, double* lon2, double* lat2);
// Where the great circle through point 1 with azimuth az (turned to head
// towards the meridian) meets the meridian lon: its latitude, the distance
// from point 1, the azimuth at point 1 and the back azimuth there.
void pe_great_circle_longitude_intersect(double r, double lon1, double lat1, double az, double lon, double* lat,
                                         double* dist, double* az1, double* az2);
// Where the great circle through point 1 with azimuth az (turned to head
// towards the equator) crosses it: its longitude, distance, azimuth at point
// 1 and back azimuth at the crossing.
void pe_great_circle_equator_intersect(double r, double lon1, double lat1, double az, double* lon, double* dist,
                                       double* az1, double* az2);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
