// Geometry::Math_utils: special functions of the geodesic computations
// (dilogarithm, atanh(u)/u, elliptic integrals of the second kind), and
// Geometry::Angle_utils: degree/radian factors and angle normalisation.
// All functions are pure and thread-safe; none throws.
// Elliptic integrals: B. C. Carlson, "Numerical computation of real or complex
// elliptic integrals", Numer. Algorithms 10 (1995), duplication theorem.
#pragma once

#include "common/numeric_constants.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Math_utils {
 public:
  class Kahan_summator;  // geometry/kahan_summator.h

  // Li2(x) = sum x^k / k^2 for x <= 1; pi^2/6 for every x >= 1. NaN gives NaN.
  static double dilogarithm(double x);

  // Li2(e z) / e, accurate as e tends to 0 (gives z at e = 0).
  static double dilogarithm_ez_over_e(double z, double e);

  // atanh(u) / u without cancellation near 0; 1 at u = 0.
  static double atanh_u_over_u(double u);

  // E(m), the complete elliptic integral of the second kind, parameter
  // m = k^2. Requires m < 1; m >= 1 or NaN gives NaN.
  static double complete_ellipticE(double m);

  // E(phi | m), the incomplete integral, for any real phi. complete is E(m)
  // when the caller has it, NaN to have it computed. m >= 1 gives NaN.
  static double ellipticE(double phi, double m, double complete);

  // phi with E(phi | m) = value. An odd function, like E itself: a negative
  // value gives the negated angle of its magnitude. complete as in ellipticE.
  static double inverse_ellipticE(double value, double m, double complete);
};

class Angle_utils {
 public:
  static constexpr double radian_to_degree_factor = Common::degrees_per_radian;
  static constexpr double degree_to_radian_factor = Common::radians_per_degree;

  // The equivalent angle in [0, 360); NaN stays NaN.
  static double convert_to_360_range(double degrees);
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
