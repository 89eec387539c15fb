/*
 * Takes each point to Earth-centred Cartesian coordinates on one spheroid, applies a shift, a
 * matrix and a second shift, and converts the result back on the other spheroid. Callers first
 * make the matrix with similarity or identity, or turn one round with inverse, and then pass it to
 * transform, which overwrites the points and, when given, the heights.
 */
#include "projection/transformations/geocentric_support.h"

#include <cmath>

#include "common/numeric_constants.h"
#include "projection/geodesy/latitudes.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace Geocentric_support {

namespace {

// A NaN fails both comparisons and comes out as it went in.
double clamp_latitude_(double lat) {
  return lat > Common::half_pi ? Common::half_pi : lat < -Common::half_pi ? -Common::half_pi : lat;
}

}  // namespace

Matrix similarity(double rx, double ry, double rz, double ds) {
  const double sx = std::sin(rx), cx = std::cos(rx);
  const double sy = std::sin(ry), cy = std::cos(ry);
  const double sz = std::sin(rz), cz = std::cos(rz);
  // ds is a plain ratio: one part per million is 1e-6 and gives k = 1.000001.
  const double k = 1.0 + ds;
  Matrix r{{{cy * cz, cx * sz + sx * sy * cz, sx * sz - cx * sy * cz},
            {-cy * sz, cx * cz - sx * sy * sz, sx * cz + cx * sy * sz},
            {sy, -sx * cy, cx * cy}}};
  for (auto& row : r.m)
    for (double& v : row) v *= k;
  return r;
}

Matrix inverse(const Matrix& a) {
  const auto& m = a.m;
  Matrix c{{{m[1][1] * m[2][2] - m[1][2] * m[2][1], m[0][2] * m[2][1] - m[0][1] * m[2][2],
             m[0][1] * m[1][2] - m[0][2] * m[1][1]},
            {m[1][2] * m[2][0] - m[1][0] * m[2][2], m[0][0] * m[2][2] - m[0][2] * m[2][0],
             m[0][2] * m[1][0] - m[0][0] * m[1][2]},
            {m[1][0] * m[2][1] - m[1][1] * m[2][0], m[0][1] * m[2][0] - m[0][0] * m[2][1],
             m[0][0] * m[1][1] - m[0][1] * m[1][0]}}};
  // The first column of c holds the cofactors of the first row of a, so this sum is the
  // determinant. For a similarity it equals (1 + ds) cubed, the rotation's own being 1.
  const double det = m[0][0] * c.m[0][0] + m[0][1] * c.m[1][0] + m[0][2] * c.m[2][0];
  for (auto& row : c.m)
    for (double& v : row) v /= det;
  return c;
}

Matrix identity() { return Matrix{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}; }

int transform(const double from[2], const double to[2], const Matrix& a, const double before[3], const double after[3],
              int n, double* coord, double* heights) {
  if (n <= 0) return 0;
  const auto& m = a.m;
  for (int i = 0; i < n; ++i) {
    double* p = coord + 2 * i;
    // Without heights the points are taken to lie on the source spheroid and the computed h2 is
    // dropped, so a round trip is then only approximate.
    const double h = heights != nullptr ? heights[i] : 0.0;
    double x, y, z;
    // Points are stored longitude first, but the conversion takes latitude first, hence p[1]
    // before p[0].
    pe_curv_to_cart(from[0], from[1], p[1], p[0], h, &x, &y, &z);
    x -= before[0];
    y -= before[1];
    z -= before[2];
    const double x2 = m[0][0] * x + m[0][1] * y + m[0][2] * z + after[0];
    const double y2 = m[1][0] * x + m[1][1] * y + m[1][2] * z + after[1];
    const double z2 = m[2][0] * x + m[2][1] * y + m[2][2] * z + after[2];
    double lat, lon, h2;
    pe_cart_to_curv(to[0], to[1], x2, y2, z2, &lat, &lon, &h2);
    p[0] = pe_delta(lon);
    p[1] = clamp_latitude_(lat);
    if (heights != nullptr) heights[i] = h2;
  }
  return n;
}

}  // namespace Geocentric_support
}  // namespace Projection
}  // namespace Kaldo_pelltide
