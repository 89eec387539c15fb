#pragma once
// The inverse geodesic problem solved where Vincenty's iteration cannot be
// trusted, near the antipode: the auxiliary-sphere integrals as series in
// the third flattening n and in eps (sixth order), and Newton's method on
// the azimuth at the first point, guarded by bisection, from a start the
// astroid gives near the antipode. Source: C. F. F. Karney, "Algorithms for
// geodesics", J. Geodesy 87 (2013) 43-55, eqs. 7-9, 15-18, 24-25, 42-43,
// 55-57 and section 5. Pure function; any thread; oblate spheroids only.

namespace Kaldo_pelltide {
namespace Projection {

// The shortest geodesic from (lon1, lat1) to (lon2, lat2), radians, on the
// spheroid of semi-major axis a and eccentricity squared e2 (above the
// sphere limit, below 1): the distance in the unit of a, the forward
// azimuth at point 1 and the arrival azimuth at point 2 (the direction of
// travel there), radians clockwise from north in -pi .. pi. dlon is the
// longitude difference lon2 - lon1 already reduced to -pi .. pi.
// Requires: finite input, |lat| <= pi/2.
void pe_geodesic_series_inverse_(double a, double e2, double lat1, double lat2, double dlon, double* dist,
                                 double* azimuth1, double* azimuth2);

}  // namespace Projection
}  // namespace Kaldo_pelltide
