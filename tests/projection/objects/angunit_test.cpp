/*
 * Tests angular units read from text or built directly: how the factor is settled, how the display
 * texts are kept and written, and what happens to names that are too long. Invalid input gives a
 * null unit and an error number. An overlong text gives a usable unit together with a warning
 * number, so a number other than 0 does not by itself mean failure.
 */
#include "projection/objects/angunit.h"

#include <gtest/gtest.h>

#include <string>

#include "projection/errors/errors.h"

namespace {

using namespace Kaldo_pelltide::Projection;

// A name in the table gets the table's factor when the given one is close: 0.01745329251994328
// becomes 0.017453292519943295 for Degree. Degrees is not such a name and keeps its number as
// written.
TEST(Pe_angunit, factor_snaps_to_the_table_for_a_listed_name) {
  struct Case {
    const char* text;
    double factor;
  };
  const Case cases[] = {
      {"UNIT[\"Degree\",0.01745329251994328]", 0.017453292519943295},
      {"ANGUNIT[\"Degrees\",0.01745329251994328]", 0.01745329251994328},
      {"UNIT[\"Grad\",0.01570796326794897]", 0.015707963267948967},
  };
  for (const Case& c : cases) {
    pe_angunit_t* u = pe_angunit_from_string(c.text);
    ASSERT_NE(u, nullptr) << c.text;
    // Exact comparison is needed, as the two factors for a degree differ only at about the
    // seventeenth decimal place.
    EXPECT_EQ(pe_angunit_factor(u), c.factor) << c.text;
    pe_angunit_del(u);
  }
  pe_err_t err;
  EXPECT_EQ(pe_angunit_from_string_errext("UNIT[\"Degree\",-1]", &err), nullptr);
  // The number depends on the way in: a negative factor in text gives 422, a missing one 459, and
  // a zero passed to the constructor 304.
  EXPECT_EQ(err.number, 422);
  EXPECT_EQ(pe_angunit_from_string_errext("UNIT[\"Degree\"]", &err), nullptr);
  EXPECT_EQ(err.number, 459);
  EXPECT_EQ(pe_angunit_new_errext("Degree", 0, &err), nullptr);
  EXPECT_EQ(err.number, 304);
  // A null unit counts as factor 1, which leaves a value multiplied by it unchanged.
  EXPECT_EQ(pe_angunit_factor(nullptr), 1.0);
}

TEST(Pe_angunit, display_texts) {
  const char* text = "UNIT[\"Degree\",0.0174532925199433,\"degree\",\"degrees\",\"deg\"]";
  pe_angunit_t* u = pe_angunit_from_string(text);
  ASSERT_NE(u, nullptr);
  char buf[PE_BUFFER_LEN];
  EXPECT_STREQ(pe_angunit_plural(u, buf), "degrees");
  EXPECT_STREQ(pe_angunit_abbr(u, buf), "deg");
  // The three texts after the factor are written only when the option asks for them; with 0 the
  // same unit gives the short form.
  pe_angunit_to_string_len(u, PE_WKTOPT_UNIT_TEXTS, PE_BUFFER_LEN, buf);
  EXPECT_STREQ(buf, text);
  pe_angunit_to_string_len(u, 0, PE_BUFFER_LEN, buf);
  EXPECT_STREQ(buf, "UNIT[\"Degree\",0.0174532925199433]");
  pe_angunit_del(u);

  pe_err_t err;
  const std::string long_text(100, 'd');
  u = pe_angunit_ext_utf8_new_errext("Degree", long_text.c_str(), nullptr, nullptr, 0.017453292519943295, &err);
  ASSERT_NE(u, nullptr);
  // The unit exists although a number is set: the display text of 100 characters was cut to 79.
  // The two null texts are accepted.
  EXPECT_EQ(err.number, 354);
  EXPECT_EQ(std::string(pe_angunit_display(u, buf)), long_text.substr(0, 79));
  pe_angunit_del(u);
}

// The reader hands a name it does not know to the constructor whole, so a
// name of 80 characters or more is cut to 79 with a warning and still read.
TEST(Pe_angunit, reader_warns_of_a_name_too_long) {
  struct Case {
    size_t length;
    int number;
  };
  // The lengths 79 and 80 lie on either side of the limit, and 200 shows that a much longer name
  // gets the same warning.
  const Case cases[] = {{79, 0}, {80, 354}, {200, 354}};
  for (const Case& c : cases) {
    const std::string name(c.length, 'a');
    SCOPED_TRACE(c.length);
    for (const char* keyword : {"ANGUNIT", "UNIT"}) {
      const std::string text = std::string(keyword) + "[\"" + name + "\",0.01]";
      pe_err_t err;
      pe_angunit_t* u = pe_angunit_from_string_errext(text.c_str(), &err);
      ASSERT_NE(u, nullptr) << keyword;
      EXPECT_EQ(err.number, c.number) << keyword;
      if (c.number != 0) {
        // The severity is what separates this from a refusal, as the unit is returned all the
        // same.
        EXPECT_EQ(err.severity, PE_ERR_WARNING);
      }
      char buf[PE_NAME_LEN];
      // For the 79-character name substr changes nothing, so this line also checks that a name at
      // the limit is kept whole.
      EXPECT_EQ(std::string(pe_angunit_name(u, buf)), name.substr(0, 79)) << keyword;
      pe_angunit_del(u);
    }
  }
}

}  // namespace
