/*
 * Maps planar points in place through six coefficients, and maps them back by working out the
 * inverse's own six once per call and applying them in a loop of the same form. Neither routine
 * keeps state, and the constant vector at the end hands both out together with the maker of the
 * default coefficients.
 */
#include "projection/transformations/htm_vectors.h"

#include <cmath>

#include "projection/objects/array.h"

// Affine_Parametric (119624): the six-coefficient affine map of the plane
// and its closed-form inverse.

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

int pe_htm_affine_parametric_fwd(void*, const double* c, int n, double* coord) {
  if (n <= 0) return 0;
  for (int i = 0; i < 2 * n; i += 2) {
    // Both inputs are read before either is written, since the second output still needs the old
    // x.
    const double x = coord[i];
    const double y = coord[i + 1];
    coord[i] = c[0] * x + c[1] * y + c[2];
    coord[i + 1] = c[3] * x + c[4] * y + c[5];
  }
  return n;
}

int pe_htm_affine_parametric_inv(void*, const double* c, int n, double* coord) {
  if (n <= 0) return 0;
  const double d = c[0] * c[4] - c[1] * c[3];
  // A NaN determinant is as singular as 0: the inverse would be all NaN.
  if (d == 0.0 || std::isnan(d)) return 0;
  const double a = c[4] / d;
  const double b = -c[1] / d;
  // The offsets of the inverse are minus its linear part applied to (c[2], c[5]). With c = {2, 0,
  // 10, 0, 4, 20}, d is 8 and both e and h are -40 / 8 = -5, so (10, 20) goes back to (0, 0).
  const double e = (c[1] * c[5] - c[4] * c[2]) / d;
  const double f = -c[3] / d;
  const double g = c[0] / d;
  const double h = (c[3] * c[2] - c[0] * c[5]) / d;
  for (int i = 0; i < 2 * n; i += 2) {
    const double x = coord[i];
    const double y = coord[i + 1];
    coord[i] = a * x + b * y + e;
    coord[i + 1] = f * x + g * y + h;
  }
  return n;
}

pe_array_t* pe_htm_affine_parametric_array(void) {
  const double values[6] = {1, 0, 0, 0, 1, 0};
  return pe_array_new("Coefficients", 6, values);
}

const pe_htm_vector_t pe_htm_affine_parametric_vector = {119624,
                                                         "KALDO",
                                                         "10.2.1",
                                                         "Affine_Parametric",
                                                         pe_htm_affine_parametric_fwd,
                                                         pe_htm_affine_parametric_inv,
                                                         pe_htm_affine_parametric_array};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
