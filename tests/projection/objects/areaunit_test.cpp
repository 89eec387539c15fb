/*
 * Checks area units built from a factor, looked up by code and read from text. Conversions divide
 * one unit's factor by the other's, and the text tests carry one unit through reading, both
 * written forms and the refused inputs. Units made here are deleted by the test.
 */
#include "projection/objects/areaunit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "projection/errors/errors.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

TEST(Pe_areaunit, factors_and_conversions) {
  pe_areaunit_t* ha = pe_areaunit_new("Hectare", 10000.0);
  pe_areaunit_t* acre = pe_areaunit_new("Acre", 4046.8564224);
  // Exact equality holds because both sides do the same single division, about 2.471 acres to the
  // hectare.
  EXPECT_EQ(pe_areaunit_conversion_factor(ha, acre), 10000.0 / 4046.8564224);
  EXPECT_EQ(pe_areaunit_factor(nullptr), 1.0);
  EXPECT_EQ(pe_areaunit_type(ha), PE_TYPE_AREAUNIT);
  pe_areaunit_del(ha);
  pe_areaunit_del(acre);
  EXPECT_EQ(pe_areaunit_conversion_factor_from_codes(109401, 109402), 10000.0 / 4046.8564224);
  // NaN marks the failed lookup and never equals itself, so isnan is needed.
  EXPECT_TRUE(std::isnan(pe_areaunit_conversion_factor_from_codes(109404, 0)));
}

TEST(Pe_areaunit, text_form) {
  pe_err_t err;
  // Area factors are not snapped to the table.
  pe_areaunit_t* u = pe_areaunit_from_string_errext(
      "AREAUNIT[\"Square_Foot\",0.0929030399999,\"square foot\",\"square feet\",\"ft2\"]", &err);
  ASSERT_NE(u, nullptr) << err.message;
  EXPECT_EQ(pe_areaunit_factor(u), 0.0929030399999);
  char buf[PE_BUFFER_LEN];
  EXPECT_STREQ(pe_areaunit_to_string_ext(u, 0x40, buf),
               "AREAUNIT[\"Square_Foot\",0.0929030399999,\"square foot\",\"square feet\",\"ft2\"]");
  // The short form drops the three display names. It reuses buf, so the longer text has to be
  // compared first.
  EXPECT_STREQ(pe_areaunit_to_string(u, buf), "AREAUNIT[\"Square_Foot\",0.0929030399999]");
  pe_areaunit_del(u);
  EXPECT_EQ(pe_areaunit_from_string_errext("AREAUNIT[\"Are\",0]", &err), nullptr);
  EXPECT_EQ(err.number, 422);
  EXPECT_EQ(pe_areaunit_from_string_errext("AREAUNIT[\"Are\"]", &err), nullptr);
  EXPECT_EQ(err.number, 459);
  EXPECT_EQ(pe_areaunit_from_string_errext("UNIT[\"Are\",100]", &err), nullptr);
  EXPECT_EQ(err.number, 466);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
