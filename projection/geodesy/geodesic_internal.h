#pragma once
// Internal to the geodesic sources: the parametric latitude and Vincenty's
// iteration for the longitude difference on the auxiliary sphere (Survey
// Review 23(176), 1975, eqs. 13-18), shared by the inverse problem and the
// geodesic polygon areas. Pure functions, any thread.

#include <cmath>

#include "projection/geodesy/numeric_internal.h"

namespace Kaldo_pelltide {
namespace Projection {

// Sine and cosine of the parametric latitude U, tan U = (1 - f) tan(lat),
// formed without the angle itself; a latitude past a pole reads as crossing
// it, and at a pole the cosine is exactly 0.
struct Pe_reduced_latitude_ {
  double s, c;
  Pe_reduced_latitude_(double f, double lat) {
    if (pe_pole_(lat)) {
      s = lat < 0 ? -1 : 1;
      c = 0;
      return;
    }
    const double y = (1 - f) * std::sin(lat), x = std::fabs(std::cos(lat));
    const double h = std::sqrt(x * x + y * y);  // both at most 1: no overflow
    s = y / h;
    c = x / h;
  }
  double angle() const { return std::atan2(s, c); }
};

// What the iteration settles on between U1 and U2 for the longitude
// difference L on the spheroid.
struct Pe_vincenty_solution_ {
  double lambda;                        // the longitude difference on the auxiliary sphere
  double sin_sigma, cos_sigma, sigma;   // the arc between the two points there
  double c2;                            // cos^2 of the azimuth at the equator, never 0
  double cos2sm;                        // cos 2 sigma_m
};

enum class Pe_vincenty_outcome_ {
  converged,
  near_antipode,  // the iteration swings or leaves -pi .. pi: nearly antipodal points
  not_finite,     // NaN or infinite input
};

// Iterates on lambda from L; f the flattening. Bounded: a pass count that
// a converging iteration never needs ends it as near_antipode.
Pe_vincenty_outcome_ pe_vincenty_iterate_(double f, const Pe_reduced_latitude_& u1, const Pe_reduced_latitude_& u2,
                                          double L, Pe_vincenty_solution_* out);

}  // namespace Projection
}  // namespace Kaldo_pelltide
