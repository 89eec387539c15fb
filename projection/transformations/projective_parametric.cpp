#include "projection/transformations/htm_vectors.h"

#include <cmath>

#include "projection/objects/array.h"

// 2D_Projective_Parametric (119625): the eight-coefficient plane
// homography, inverted through the adjugate of its 3x3 matrix
// [[c0, c1, c2], [c3, c4, c5], [c6, c7, 1]]; the determinant only tells
// whether an inverse exists, as a homography is defined up to scale.

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

int pe_htm_2d_projective_parametric_fwd(void*, const double* c, int n, double* coord) {
  if (n <= 0) return 0;
  for (int i = 0; i < 2 * n; i += 2) {
    const double x = coord[i];
    const double y = coord[i + 1];
    const double t = c[6] * x + c[7] * y + 1.0;
    coord[i] = (c[0] * x + c[1] * y + c[2]) / t;
    coord[i + 1] = (c[3] * x + c[4] * y + c[5]) / t;
  }
  return n;
}

int pe_htm_2d_projective_parametric_inv(void*, const double* c, int n, double* coord) {
  if (n <= 0) return 0;
  const double o = c[0] * c[4] - c[1] * c[3];
  const double r = c[1] * c[5] - c[2] * c[4];
  const double t = c[2] * c[3] - c[0] * c[5];
  const double d = o + c[6] * r + c[7] * t;
  if (d == 0.0 || std::isnan(d)) return 0;
  for (int i = 0; i < 2 * n; i += 2) {
    const double x = coord[i];
    const double y = coord[i + 1];
    const double w = (c[3] * c[7] - c[4] * c[6]) * x + (c[1] * c[6] - c[0] * c[7]) * y + o;
    coord[i] = ((c[4] - c[5] * c[7]) * x + (c[2] * c[7] - c[1]) * y + r) / w;
    coord[i + 1] = ((c[5] * c[6] - c[3]) * x + (c[0] - c[2] * c[6]) * y + t) / w;
  }
  return n;
}

pe_array_t* pe_htm_2d_projective_parametric_array(void) {
  const double values[8] = {1, 0, 0, 0, 1, 0, 0, 0};
  return pe_array_new("Coefficients", 8, values);
}

const pe_htm_vector_t pe_htm_2d_projective_parametric_vector = {119625,
                                                                "KALDO",
                                                                "10.2.1",
                                                                "2D_Projective_Parametric",
                                                                pe_htm_2d_projective_parametric_fwd,
                                                                pe_htm_2d_projective_parametric_inv,
                                                                pe_htm_2d_projective_parametric_array};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
