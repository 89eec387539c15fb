/*
 * Tests linear units as a name with a conversion factor to metres, plus optional texts and a
 * reference code. The constructors keep a factor exactly as given, while the text reader moves it
 * to a nearby known value, so equality needs a tolerance for the two to agree. The table-driven
 * text test writes each unit that was read, reads the result again and compares. Refused input
 * returns null and fills the error record, whereas warnings still yield a unit.
 */
#include "projection/objects/linunit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "projection/errors/errors.h"
#include "projection/objects/angunit.h"
#include "projection/text/wkt.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

// Zero from the writer means the text fitted the buffer. The check sits here so that each caller
// gets it along with the string.
std::string write_(pe_linunit_t* u, int options = 0) {
  char buf[PE_BUFFER_LEN];
  EXPECT_EQ(pe_linunit_to_string_len(u, options, PE_BUFFER_LEN, buf), 0);
  return buf;
}

TEST(Pe_linunit, constructor_keeps_the_factor_reader_snaps_it) {
  pe_linunit_t* made = pe_linunit_new("Foot_US", 0.3048006096012192);
  EXPECT_EQ(pe_linunit_factor(made), 0.3048006096012192);
  pe_linunit_t* read = pe_linunit_from_string("UNIT[\"Foot_US\",0.3048006096012192]");
  ASSERT_NE(read, nullptr);
  // The factor read differs from the literal in the last place of a double. EXPECT_EQ is used on
  // purpose here, since a near comparison could not tell the two apart.
  EXPECT_EQ(pe_linunit_factor(read), 0.30480060960121924);
  EXPECT_EQ(pe_linunit_eq(made, read), 1);
  pe_linunit_del(made);
  pe_linunit_del(read);
  // A null unit counts as metres, so scaling by its factor changes nothing.
  EXPECT_EQ(pe_linunit_factor(nullptr), 1.0);
}

TEST(Pe_linunit, constructor_checks) {
  pe_err_t err;
  EXPECT_EQ(pe_linunit_new_errext("Meter", 0.0, &err), nullptr);
  EXPECT_EQ(err.number, 304);
  EXPECT_EQ(err.errclass, PE_ERR_CLASS_ARGUMENT);
  // The message joins the unit name and the factor in %f form, and the function field names the
  // checked constructor.
  EXPECT_STREQ(err.message, "Meter: 0.000000");
  EXPECT_STREQ(err.function, "pe_linunit_new_errext");
  // NaN needs a check of its own kind, because every ordered comparison with it is false and a
  // plain test for zero or below would let it through.
  EXPECT_EQ(pe_linunit_new_errext("Meter", std::nan(""), &err), nullptr);
  EXPECT_EQ(err.number, 304);

  const std::string long_text(100, 'x');
  // The overlong display text is cut to 79 characters with warning 354. The other texts are
  // unaffected.
  pe_linunit_t* u = pe_linunit_ext_utf8_new_errext("Meter", long_text.c_str(), "meters", "m", 1.0, &err);
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(err.severity, PE_ERR_WARNING);
  EXPECT_EQ(err.number, 354);
  char text[PE_UNIT_TEXT_LEN];
  EXPECT_EQ(std::string(pe_linunit_display(u, text)), long_text.substr(0, 79));
  EXPECT_STREQ(pe_linunit_abbr(u, text), "m");
  pe_linunit_del(u);
}

TEST(Pe_linunit, equality) {
  struct Case {
    const char* a;
    double fa;
    const char* b;
    double fb;
    int eq;
  };
  // Names match without regard to case and factors within a tolerance: 1e-15 passes and 0.001 does
  // not. Equal factors do not make up for different names, as the last row shows.
  const Case cases[] = {
      {"Meter", 1.0, "METER", 1.0 + 1e-15, 1},
      {"Meter", 1.0, "Meter", 1.001, 0},
      {"Foot", 0.3048, "Foot_US", 0.3048, 0},
  };
  for (const Case& c : cases) {
    pe_linunit_t* a = pe_linunit_new(c.a, c.fa);
    pe_linunit_t* b = pe_linunit_new(c.b, c.fb);
    EXPECT_EQ(pe_linunit_eq(a, b), c.eq) << c.a << " " << c.b;
    pe_linunit_del(a);
    pe_linunit_del(b);
  }
}

TEST(Pe_linunit, conversions_and_reference_code) {
  pe_linunit_t* foot = pe_linunit_new("Foot", 0.3048);
  pe_linunit_t* meter = pe_linunit_new("Meter", 1.0);
  // The result is the first factor over the second, 0.3048 / 1.0, so it turns a value in feet into
  // metres.
  EXPECT_EQ(pe_linunit_conversion_factor(foot, meter), 0.3048);
  // A missing unit gives NaN here, not the neutral 1.0 that the factor accessor returns for null.
  EXPECT_TRUE(std::isnan(pe_linunit_conversion_factor(foot, nullptr)));
  EXPECT_EQ(pe_linunit_refcode(foot), 0);
  const pe_uchar sq[] = {'f', 't', '2', 0};
  // The setter returns the code it stored. The two null texts are allowed, and so are null outputs
  // in the getter below.
  EXPECT_EQ(pe_linunit_set_refcode(foot, 109405, nullptr, nullptr, sq), 109405);
  pe_uchar abbr[PE_UNIT_ABBR_LEN];
  EXPECT_EQ(pe_linunit_get_refcode(foot, nullptr, nullptr, abbr), 109405);
  EXPECT_EQ(pe_strcmp_ci_u(abbr, sq), 0);
  pe_linunit_t* copy = pe_linunit_clone(foot);
  // A clone carries the reference code along with the unit.
  EXPECT_EQ(pe_linunit_refcode(copy), 109405);
  pe_linunit_del(copy);
  pe_linunit_del(foot);
  pe_linunit_del(meter);
}

TEST(Pe_linunit, text_form) {
  struct Case {
    const char* text;
    int options;
    const char* written;  // null: the read fails
    int number;
  };
  // LINUNIT is read but written as UNIT. With 0x40 three texts follow the factor: of foot, feet,
  // ft and x, the third is left out. Zero and negative factors give 422, an absent factor 459, an
  // element in place of the number 455, and a repeated display name 470.
  const Case cases[] = {
      {"UNIT[\"Meter\",1.0]", 0, "UNIT[\"Meter\",1.0]", 0},
      {"LINUNIT[\"Foot_US\",0.3048006096012192]", 0, "UNIT[\"Foot_US\",0.3048006096012192]", 0},
      {"UNIT[\"Foot\",0.3048,\"foot\",\"feet\",\"ft\",\"x\"]", 0x40, "UNIT[\"Foot\",0.3048,\"foot\",\"feet\",\"x\"]",
       0},
      {"UNIT[\"Meter\",1.0]", 0x40, "UNIT[\"Meter\",1.0,\"\",\"\",\"\"]", 0},
      {"UNIT[\"Meter\",1.0,AUTHORITY[\"EPSG\",9001]]", PE_WKTOPT_AUTH_TOP,
       "UNIT[\"Meter\",1.0,AUTHORITY[\"EPSG\",9001]]", 0},
      {"UNIT[\"Meter\",0]", 0, nullptr, 422},
      {"UNIT[\"Meter\",-3]", 0, nullptr, 422},
      {"UNIT[\"Meter\"]", 0, nullptr, 459},
      {"UNIT[\"Meter\",FACTOR[1.0]]", 0, nullptr, 455},
      {"UNIT[\"Meter\",1,DISPNAME[\"a\"],DISPNAME[\"b\"]]", 0, nullptr, 470},
      {"UNIT[\"Meter\",1.0", 0, "UNIT[\"Meter\",1.0]", 0},  // missing bracket: a warning only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    pe_err_t err;
    pe_linunit_t* u = pe_linunit_from_string_errext(c.text, &err);
    // The number column is compared only for rows that must fail, so the row with the missing
    // bracket does not check its warning.
    if (c.written == nullptr) {
      EXPECT_EQ(u, nullptr);
      EXPECT_EQ(err.number, c.number);
      continue;
    }
    ASSERT_NE(u, nullptr) << err.message;
    EXPECT_EQ(write_(u, c.options), c.written);
    // The temporary string lives until the end of the full expression, so its c_str stays valid
    // for the read.
    pe_linunit_t* again = pe_linunit_from_string(write_(u, c.options).c_str());
    EXPECT_EQ(pe_linunit_eq(u, again), 1);
    pe_linunit_del(again);
    pe_linunit_del(u);
  }
}

TEST(Pe_linunit, reader_names_both_keywords_when_neither_matches) {
  pe_wkt_token_rec tokens;
  // Splitting into tokens does not judge the keyword, so LENGTH passes here and is refused only by
  // the unit reader.
  ASSERT_EQ(pe_objstring_to_tokens(&tokens, "LENGTH[\"Meter\",1.0]", nullptr), 0);
  pe_err_t err;
  EXPECT_EQ(pe_linunit_from_tokens(&tokens, nullptr, 0, nullptr, &err), nullptr);
  EXPECT_EQ(err.number, 466);
  EXPECT_STREQ(err.message, "Object type keyword not found in WKT string: linunit/unit");
  // The third argument is the token index to start from. A start at 3 is refused with 462, before
  // any question of the keyword.
  EXPECT_EQ(pe_linunit_from_tokens(&tokens, nullptr, 3, nullptr, &err), nullptr);
  EXPECT_EQ(err.number, 462);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
