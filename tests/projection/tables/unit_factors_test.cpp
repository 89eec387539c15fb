/*
 * Checks the lookups from a unit code to its factor and the conversion factors between two codes.
 * Factors found by code are compared exactly with the expected double, and an unknown code gives
 * NaN.
 */
#include "projection/tables/unit_factors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Kaldo_pelltide {
namespace Projection {
namespace {

TEST(Pe_unit_factors, factor_from_code_gives_the_exact_table_double) {
  // Exact equality matters: 0.1 * 0.1 in double is 0.010000000000000002, not 0.01, and that is the
  // value expected for code 109450.
  struct Case {
    double (*lookup)(int);
    int code;
    double factor;
  };
  const Case cases[] = {
      {pe_linunit_factor_from_code, 9003, 0.30480060960121924},
      {pe_linunit_factor_from_code, 9035, 1609.3472186944375},
      {pe_linunit_factor_from_code, 109016, 0.00035277777777777776},
      {pe_linunit_factor_from_code, 109001, 0.9144},
      {pe_angunit_factor_from_code, 9102, 0.017453292519943295},
      {pe_angunit_factor_from_code, 9104, 4.84813681109536e-06},
      {pe_areaunit_factor_from_code, 109450, 0.010000000000000002},
      {pe_areaunit_factor_from_code, 109403, 4046.87260987425},
  };
  for (const Case& c : cases) EXPECT_EQ(c.lookup(c.code), c.factor) << c.code;
  for (int code : {0, -1, 12345}) {
    // NaN is unequal even to itself, so EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(pe_linunit_factor_from_code(code))) << code;
    EXPECT_TRUE(std::isnan(pe_angunit_factor_from_code(code))) << code;
    EXPECT_TRUE(std::isnan(pe_areaunit_factor_from_code(code))) << code;
  }
}

TEST(Pe_unit_factors, conversion_factor_from_codes) {
  EXPECT_EQ(pe_linunit_conversion_factor_from_codes(9002, 9001), 0.3048);
  EXPECT_EQ(pe_linunit_conversion_factor_from_codes(9001, 9036), 0.001);
  // The result is the source factor divided by the target factor; this line repeats that division
  // exactly, the next allows for rounding against 10/9.
  EXPECT_EQ(pe_angunit_conversion_factor_from_codes(9102, 9105), 0.017453292519943295 / 0.015707963267948967);
  EXPECT_NEAR(pe_angunit_conversion_factor_from_codes(9102, 9105), 10.0 / 9.0, 1e-15);
  EXPECT_EQ(pe_areaunit_conversion_factor_from_codes(109401, 109402), 10000.0 / 4046.8564224);
  EXPECT_TRUE(std::isnan(pe_linunit_conversion_factor_from_codes(12345, 9001)));
  EXPECT_TRUE(std::isnan(pe_areaunit_conversion_factor_from_codes(109404, 0)));
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
