#pragma once
// Small numerical tools of the projection engine: a bracketing root finder on
// 0 .. pi/2 (Brent's method in the zeroin arrangement of Forsythe, Malcolm
// and Moler, "Computer Methods for Mathematical Computations", 1977, ch. 7),
// planar orientation and point-in-triangle tests, three-dimensional vector
// products, the plane through three points and the bounding box of planar
// points. Pure functions on caller-owned arrays; any thread.

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

typedef double (*pe_zeroin_rtn)(double x, void* context);

// The root of f on 0 .. pi/2: f is evaluated at 0, then at pi/2, and must
// change sign over the interval. Stops when half the bracket is at most
// pi*2^-49 or |f| at the best point is at most 2^-48. Returns NaN when an
// end value is not a number, when the ends have the same strict sign and
// neither is within 2^-48 of 0 (no root is bracketed) or when f gives NaN
// inside; at most 200 evaluations.
double pe_zeroin(void* context, pe_zeroin_rtn f);

// Orientation of p1, p2, p3: 1 counter-clockwise, -1 clockwise, 0
// collinear, with the collinearity code (0 when not collinear): 5 p1 lies
// between p2 and p3; 4 p3 is farther from p1 than p2; 6 p3 coincides with
// p1 (or all three coincide); 3 p3 lies on p1-p2 away from p1. No tolerance
// on the cross products. Requires: both outputs valid.
void pe_is_ccw(double x1, double y1, double x2, double y2, double x3, double y3, int* orientation, int* code);
// 1 when (px, py) lies in the triangle or on its boundary; a degenerate
// triangle is the segment between its extreme points (a point when all
// three coincide).
int pe_is_point_in_triangle(double x1, double y1, double x2, double y2, double x3, double y3, double px, double py);

// w = u x v, written only when all three are given.
void pe_vector3d_cross_product(const double u[3], const double v[3], double w[3]);
// u . v; 0 when either is null.
double pe_vector3d_dot_product(const double u[3], const double v[3]);
// |u| without overflow; 0 for null.
double pe_vector3d_magnitude(const double u[3]);

// Coefficients (A, B, C, D) of the plane A x + B y + C z + D = 0 through p1,
// p2, p3, the normal being (p2 - p1) x (p3 - p2). normalise non-zero divides
// all four by |(A, B, C)| (no check for a zero normal); orient non-zero
// turns the signs so that D is negative (the normal points away from the
// origin; for a plane through the origin C, else B, is made positive), and
// orient < 0 reverses that choice. Requires: all pointers valid.
void pe_plane_equation_coefficients(const double p1[3], const double p2[3], const double p3[3], double coeffs[4],
                                    int normalise, int orient);

// Per-coordinate minimum and maximum of count (x, y) pairs; both (0, 0)
// for a null array or count <= 0; nothing happens when an output is null.
// A NaN after the first point never becomes a bound.
void pe_xyminmax_from_coordarray(const double* points, int count, double min[2], double max[2]);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
