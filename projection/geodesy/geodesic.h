#pragma once
// Geodesics (shortest lines) on an oblate spheroid: Vincenty's inverse
// solution (Survey Review 23(176), 1975) with his iteration for nearly
// antipodal points (Survey Review 23(180), 1975), his direct solution, and
// the meeting points of a geodesic with a meridian or the equator through
// incomplete elliptic integrals of the third kind. Meridional and polar
// cases go to the great-ellipse routines (on a meridian the great ellipse is
// the meridian ellipse, a geodesic), a sphere (e2 < 2^-48) to the
// great-circle routines. Pure functions, no allocation, any thread.
//
// A spheroid is (a, e2); distances in and out are in a's unit. Angles,
// azimuths, the pole convention and the output pointers (each may be null;
// all null does nothing) are those of great_circle.h. Away from the antipode
// the inverse problem is good to about 0.1 mm on the Earth and 1e-8 degree
// in azimuth. Every iteration is bounded: NaN or infinite input gives NaN
// output, never a loop without end.

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

void pe_geodesic_distance(double a, double e2, double lon1, double lat1, double lon2, double lat2, double* dist,
                          double* az12, double* az21);
void pe_geodesic_coordinate(double a, double e2, double lon1, double lat1, double dist, double az, double* lon2,
                            double* lat2);
// One geodesic from point 1 with azimuth az, for the points at many
// distances along it: the constants of the direct problem are found once.
// pe_geodesic_line_coordinate gives exactly what pe_geodesic_coordinate
// gives for the same start, azimuth and distance.
struct Pe_geodesic_line {
  double a, e2, lon1, lat1, az;
  bool general;  // false: on a sphere, from a pole or along a meridian
  double f, b, ca1, sa1, u1_s, u1_c, c2s1, s2s1, sin_alpha, sin2_alpha, big_a, big_b;
};
void pe_geodesic_line_init(double a, double e2, double lon1, double lat1, double az, Pe_geodesic_line* line);
void pe_geodesic_line_coordinate(const Pe_geodesic_line* line, double dist, double* lon2, double* lat2);
// The whole geodesic through point 1 with azimuth az (turned to head towards
// the meridian) meets the meridian lon: latitude of the meeting point,
// distance from point 1, the azimuth at point 1 along which it lies and the
// back azimuth there.
void pe_geodesic_longitude_intersect(double a, double e2, double lon1, double lat1, double az, double lon, double* lat,
                                     double* dist, double* az1, double* az2);
// The geodesic through point 1 with azimuth az crosses the equator: its
// longitude, the distance, the azimuth at point 1 towards the crossing and
// the back azimuth at the crossing.
void pe_geodesic_equator_intersect(double a, double e2, double lon1, double lat1, double az, double* lon, double* dist,
                                   double* az1, double* az2);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
