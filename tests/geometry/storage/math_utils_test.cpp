/*
 * Checks special functions and angle helpers against precomputed reference values, at their
 * limits, and against each other. The dilogarithm and atanh tests cover small, large and negative
 * arguments, plus the points where a plain quotient would be 0 / 0. The elliptic integrals build
 * on one another: the complete one supplies an optional argument to the incomplete one, whose
 * results are fed to the inverse to recover the angle. Tolerances are a few units of double
 * rounding, and exact comparison is used where the result must be exact.
 */
#include "geometry/storage/math_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

// Serves both as a NaN input and, in the last argument of ellipticE and inverse_ellipticE, as the
// way to say that no complete integral has been computed beforehand.
const double math_utils_nan_ = std::numeric_limits<double>::quiet_NaN();
const double pi_squared_over_6 = 1.6449340668482264;
const double pi_ = 3.141592653589793;

// Reference values computed to 30 digits with an arbitrary-precision library.
struct Value_case {
  double argument;
  double expected;
};

TEST(Math_utils, dilogarithm_values) {
  const Value_case cases[] = {
      {1e-5, 1.0000025000111111e-05}, {0.1, 0.10261779109939113},
      {0.5, 0.5822405264650125},      {0.75, 0.9784693929303061},   // reflection
      {0.9, 1.2997147230049587},      {-0.3, -0.2800743337595829},  // Landen
      {-1, -0.8224670334241132},      {-5, -2.7492791260608083},
  };
  // The tolerance is relative, about two rounding steps, so the result near 1e-5 is held to about
  // 4e-21.
  for (const Value_case& c : cases)
    EXPECT_NEAR(c.expected, Math_utils::dilogarithm(c.argument), 4e-16 * std::fabs(c.expected)) << c.argument;
}

TEST(Math_utils, dilogarithm_edges) {
  EXPECT_EQ(pi_squared_over_6, Math_utils::dilogarithm(1));
  // Arguments above 1 give the value at 1, even infinity.
  EXPECT_EQ(pi_squared_over_6, Math_utils::dilogarithm(2));
  EXPECT_EQ(pi_squared_over_6, Math_utils::dilogarithm(INFINITY));
  // -0.0 == 0.0 holds, so only signbit can tell that the sign of zero is kept.
  EXPECT_TRUE(std::signbit(Math_utils::dilogarithm(-0.0)));
  EXPECT_EQ(0.0, Math_utils::dilogarithm(-0.0));
  EXPECT_TRUE(std::isnan(Math_utils::dilogarithm(math_utils_nan_)));
}

TEST(Math_utils, dilogarithm_ez_over_e) {
  // The quotient tends to z as e goes to 0, and that limit is returned instead of 0 / 0. For z =
  // 0.8 and e = 0.05 the first terms z + e * z * z / 4 already give 0.808.
  EXPECT_EQ(0.7, Math_utils::dilogarithm_ez_over_e(0.7, 0));
  EXPECT_NEAR(0.8081455064867661, Math_utils::dilogarithm_ez_over_e(0.8, 0.05), 4e-16);
  for (double e : {0.1, -0.5, 0.9})
    EXPECT_EQ(Math_utils::dilogarithm(e * 0.8) / e, Math_utils::dilogarithm_ez_over_e(0.8, e));
}

TEST(Math_utils, atanh_u_over_u_values) {
  const Value_case cases[] = {
      {1e-3, 1.0000003333335333}, {0.1, 1.0033534773107558},
      {-0.2, 1.013662770270411},  {0.25, 1.0216512475319814},  // last argument of the series
      {0.5, 1.0986122886681098},  {0.9, 1.6357994328702447},
  };
  for (const Value_case& c : cases)
    EXPECT_NEAR(c.expected, Math_utils::atanh_u_over_u(c.argument), 3e-16) << c.argument;
  EXPECT_EQ(1.0, Math_utils::atanh_u_over_u(0));
  // The series starts 1 + u * u / 3; for 1e-12 the second term is far below the rounding of 1, so
  // the result is exactly 1.
  EXPECT_EQ(1.0, Math_utils::atanh_u_over_u(1e-12));
}

TEST(Math_utils, complete_ellipticE_values) {
  // The argument is the parameter m that multiplies the squared sine, not its square root; m = 0
  // gives pi / 2, and negative m is allowed.
  const Value_case cases[] = {
      {0, 1.5707963267948966},     {0.3, 1.4453630644126653}, {0.9, 1.1047747327040733},
      {0.999, 1.0021707908344452}, {-2, 2.184438142746201},
  };
  for (const Value_case& c : cases)
    EXPECT_NEAR(c.expected, Math_utils::complete_ellipticE(c.argument), 1e-15) << c.argument;
  // Where the duplication cannot converge the result is NaN, not a hang.
  for (double m : {1.0, 2.0, math_utils_nan_}) EXPECT_TRUE(std::isnan(Math_utils::complete_ellipticE(m)));
}

TEST(Math_utils, ellipticE_values) {
  struct Case {
    double phi, m, expected;
  } const cases[] = {
      {1.0, 0.3, 0.9575796642096005},   {0.5, 0.9, 0.4815571074426211},
      {2.5, 0.3, 2.2615025321641607},  // odd quarter period
      {4.0, -1, 4.762696291348119},     {10, 0.5, 8.663886106525742},
      {-1.0, 0.3, -0.9575796642096005},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.expected, Math_utils::ellipticE(c.phi, c.m, math_utils_nan_), 2e-15) << c.phi;
    // Supplying the complete integral must not change the answer; it has to belong to the same m.
    EXPECT_NEAR(c.expected, Math_utils::ellipticE(c.phi, c.m, Math_utils::complete_ellipticE(c.m)), 2e-15);
  }
  const double k = Math_utils::complete_ellipticE(0.3);
  EXPECT_NEAR(k, Math_utils::ellipticE(pi_ / 2, 0.3, math_utils_nan_), 1e-15);
  EXPECT_NEAR(2 * k, Math_utils::ellipticE(pi_, 0.3, math_utils_nan_), 2e-15);
  // With m = 0 the integrand is 1, so the integral is the angle itself, exactly.
  EXPECT_EQ(1.25, Math_utils::ellipticE(1.25, 0, math_utils_nan_));
  // At phi = 1 the term 1 - 1.5 * sin(1)^2 is about -0.06, so the square root has no real value.
  EXPECT_TRUE(std::isnan(Math_utils::ellipticE(1.0, 1.5, math_utils_nan_)));
  EXPECT_TRUE(std::isnan(Math_utils::ellipticE(math_utils_nan_, 0.3, math_utils_nan_)));
}

TEST(Math_utils, inverse_ellipticE_round_trips) {
  struct Case {
    double phi, m;
  } const cases[] = {{1.0, 0.3}, {0.01, 0.3}, {1.5, 0.9}, {2.5, 0.3}, {7.0, 0.5}, {3.0, -1}};
  for (const Case& c : cases) {
    const double e = Math_utils::ellipticE(c.phi, c.m, math_utils_nan_);
    EXPECT_NEAR(c.phi, Math_utils::inverse_ellipticE(e, c.m, math_utils_nan_), 1e-14) << c.phi;
    // The integral is odd in phi, so negating its value must negate the recovered angle.
    EXPECT_NEAR(-c.phi, Math_utils::inverse_ellipticE(-e, c.m, math_utils_nan_), 1e-14) << c.phi;
  }
  EXPECT_EQ(0.0, Math_utils::inverse_ellipticE(0, 0.3, math_utils_nan_));
  const double k = Math_utils::complete_ellipticE(0.3);
  // One half turn holds two quarter periods, so 2 * k leads back to pi; here the known k is passed
  // instead of NaN.
  EXPECT_NEAR(pi_, Math_utils::inverse_ellipticE(2 * k, 0.3, k), 1e-15);
}

TEST(Angle_utils, convert_to_360_range) {
  // The range includes 0 but not 360. For example 800.5 - 2 * 360 = 80.5, and -1000000.5 + 2778 *
  // 360 = 79.5.
  const Value_case cases[] = {
      {-360, 0},      {-1, 359}, {0, 0},      {359.5, 359.5}, {360, 0},
      {719.5, 359.5}, {720, 0},  {-361, 359}, {800.5, 80.5},  {-1e6 - 0.5, 79.5},
  };
  for (const Value_case& c : cases) EXPECT_EQ(c.expected, Angle_utils::convert_to_360_range(c.argument)) << c.argument;
  // Kept out of the table because EXPECT_EQ cannot see that the zero returned here is negative.
  const double minus_720 = Angle_utils::convert_to_360_range(-720);
  EXPECT_EQ(0.0, minus_720);
  EXPECT_TRUE(std::signbit(minus_720));
  EXPECT_TRUE(std::isnan(Angle_utils::convert_to_360_range(math_utils_nan_)));
  EXPECT_DOUBLE_EQ(180.0, pi_ * Angle_utils::radian_to_degree_factor);
  EXPECT_DOUBLE_EQ(pi_, 180 * Angle_utils::degree_to_radian_factor);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
