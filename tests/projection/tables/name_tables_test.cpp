/*
 * Checks the lookups between names, abbreviations, status texts and their numeric codes. An
 * unlisted input gives 0 or an empty string, and -1 for an auxiliary sphere name.
 */
#include "projection/tables/name_tables.h"

#include <gtest/gtest.h>

namespace Kaldo_pelltide {
namespace Projection {
namespace {

TEST(Pe_name_tables, type_names_and_abbreviations) {
  EXPECT_EQ(pe_name_to_type("GEOGCS"), 0x1);
  // "pcs" is an abbreviation, so the lookup by full name misses it.
  EXPECT_EQ(pe_name_to_type("pcs"), 0);
  EXPECT_EQ(pe_abbr_to_type("pcs"), 0x2);
  EXPECT_EQ(pe_abbr_to_type("Area-Unit"), 0);
  EXPECT_EQ(pe_abbr_to_type("areaunit"), 0x4000000);
  EXPECT_EQ(pe_name_to_type(nullptr), 0);
  EXPECT_EQ(pe_name_to_type(""), 0);
  // A mask of two bits can have a name of its own; 0x5 has two bits as well but no entry.
  EXPECT_STREQ(pe_type_to_name(0x300), "unit");
  EXPECT_STREQ(pe_type_to_name(0x5), "");
  EXPECT_STREQ(pe_type_to_name(0), "");
  EXPECT_STREQ(pe_type_to_abbr(0x2000000), "def");
}

TEST(Pe_name_tables, status_texts_and_symbols) {
  struct Case {
    int status;
    const char* text;
    const char* symbol;
  } cases[] = {
      {0, "", ""},
      {0x80, "none", "PE_STATUS_NONE"},
      {0x84, "code", "PE_STATUS_CODE"},
      {0x02, "string", "PE_STATUS_STRING"},
      {0x40, "dead", "PE_STATUS_DEAD"},
      {0x03, "", ""},
      {0x100, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(pe_status_to_string(c.status), c.text) << c.status;
    EXPECT_STREQ(pe_status_to_macro(c.status), c.symbol) << c.status;
  }
  EXPECT_EQ(pe_string_to_status("132"), 0x84);
  // 260 is 0x104; only the low byte is kept, which leaves 4.
  EXPECT_EQ(pe_string_to_status("260"), 4);
  EXPECT_EQ(pe_string_to_status("Do-Not-Use"), 0x80);
  EXPECT_EQ(pe_string_to_status("PE_STATUS_DONOTUSE"), 0x80);
  EXPECT_EQ(pe_string_to_status("codechange"), 0x10);
  EXPECT_EQ(pe_string_to_status("bogus"), 0);
  EXPECT_EQ(pe_string_to_status(nullptr), 0);
  EXPECT_EQ(pe_auxiliary_sphere_name_to_code("x"), -1);
  EXPECT_STREQ(pe_auxiliary_sphere_code_to_name(1), "");
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
