#pragma once
// What the geocentric methods share: the similarity matrix of three
// rotations and a scale, its inverse, and the loop that carries points
// through Earth-centred coordinates from one spheroid to another.

namespace Kaldo_pelltide {
namespace Projection {
namespace Geocentric_support {

// A 3 x 3 matrix, rows first.
struct Matrix {
  double m[3][3];
};

// (1 + ds) * R3(rz) * R2(ry) * R1(rx), the exact coordinate-frame rotation
// of the three angles (radians) scaled by 1 + ds.
Matrix similarity(double rx, double ry, double rz, double ds);
// The inverse by cofactors and determinant, which stays exact for large
// rotations where the transpose would not.
Matrix inverse(const Matrix& a);
Matrix identity();

// For each of n points {lon, lat} in radians (heights in metres, null:
// all 0 and none written): X = geocentric(from; point);
// X' = M * (X - before) + after; the point = geodetic(to; X'), latitude
// clamped and longitude reduced to [-pi, pi]. Gives n (0 for n <= 0).
int transform(const double from[2], const double to[2], const Matrix& m, const double before[3], const double after[3],
              int n, double* coord, double* heights);

}  // namespace Geocentric_support
}  // namespace Projection
}  // namespace Kaldo_pelltide
