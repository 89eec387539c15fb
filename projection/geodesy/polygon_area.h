#pragma once
// Polygon areas: the area enclosed by a ring of longitude/latitude vertices
// on a sphere or spheroid, with edges of any line type, as a sum of signed
// spherical triangles on the authalic sphere; and the planar area of a ring
// of x/y vertices by the shoelace formula. Pure functions on caller arrays;
// any thread.

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

// Area of the ring of n (lon, lat) pairs in radians (closed or open), in
// the square of a's unit, each edge a line of the given type (0 geodesic,
// 1 rhumb line, 2 great ellipse, 3 normal section; any other a geodesic).
// With sense set, a ring running clockwise seen from outside the globe
// encloses its interior; anticlockwise it encloses the rest of the globe.
// Clear, the two exchange. With parallels set (or for rhumb lines) an edge
// between equal latitudes follows the parallel. Edges longer than 1000
// units on a spheroid of a = 6378137 (scaled with a) are densified. 0 for
// fewer than 3 vertices, a null array, a ring of poles only or no memory.
double pe_geodetic_polygon_area(double a, double e2, int n, const double* coord, int sense, int parallels,
                                int linetype);
// |area| of the ring of n (x, y) pairs, closed or open, in either
// orientation; 0 for fewer than 3 vertices or a null array.
double pe_cartesian_polygon_area(int n, const double* coord);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
