#pragma once
// Loxodromes (rhumb lines): lines of constant azimuth, straight on a Mercator
// map. The course comes from isometric latitudes (of the conformal latitude
// on the spheroid), the length from the meridian arc. Closed forms; pure
// functions, any thread.
//
// A spheroid is (a, e2), e2 < 2^-48 a sphere of radius a. Angles, azimuths,
// the pole convention and the null output pointers are those of
// great_circle.h; unlike the other families these neither fold latitudes
// nor return early when every output is null. Nothing is validated.

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

// The rhumb line takes the shorter longitude difference (across the
// antimeridian when that is shorter).
void pe_loxodrome_distance(double a, double e2, double lon1, double lat1, double lon2, double lat2, double* dist,
                           double* az12, double* az21);
// A course that is not meridional never reaches a pole: it stops at
// latitude +-1.5707963162581844 (sine 1 - 2^-53) with a finite longitude; a
// meridional course that would pass a pole stops at it. A negative distance
// walks the reversed course.
void pe_loxodrome_coordinate(double a, double e2, double lon1, double lat1, double dist, double az, double* lon2,
                             double* lat2);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
