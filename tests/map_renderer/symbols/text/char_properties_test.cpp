// Character properties against ICU asked directly: the script of every code
// point, and which texts stay at level 0 of a left-to-right paragraph.
#include "map_renderer/symbols/text/char_properties.h"

#include <gtest/gtest.h>
#include <unicode/uscript.h>

#include <string>

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

// Stops at the first mismatch, so that one wrong range does not report thousands of failures.
TEST(Char_properties, script_of_every_code_point_is_icus) {
  // Goes one step past each end of the Unicode range, 0 to 0x10FFFF, so values that are no code
  // points must agree with ICU too.
  for (int c = -1; c <= 0x110000; ++c) {
    // Reset for each call, because ICU functions do nothing when handed a status that already
    // holds an error.
    UErrorCode status = U_ZERO_ERROR;
    const int expected = uscript_getScript(c, &status);
    if (script_of(c) != expected) {
      ADD_FAILURE() << std::hex << "U+" << c << ": " << script_of(c) << " != " << expected;
      return;
    }
  }
}

// Explicit controls end the left-to-right case even when they point left to right, as U+202A does:
// embeddings, overrides and isolates can raise the level by themselves. The plain mark U+200E does
// not.
TEST(Char_properties, texts_that_stay_left_to_right) {
  const struct {
    const char* name;
    std::u16string text;
    bool stays;
  } cases[] = {
      {"empty", u"", true},
      {"Latin, digits and punctuation", u"Main St. 12-14, (ok)", true},
      {"combining marks", u"e\u0301a\u0308 \u0300", true},
      {"Devanagari", u"\u0928\u092E\u0938\u094D\u0924\u0947", true},
      {"CJK", u"\u5317\u4EAC 3", true},
      {"emoji outside the BMP", u"a \U0001F600 b", true},
      {"a lone surrogate", u"a\xD800 b", true},
      {"a paragraph separator", u"a\u2029b", true},
      {"left-to-right mark", u"a\u200Eb", true},
      {"Hebrew", u"ab \u05D0", false},
      {"Arabic", u"\u0633", false},
      {"Arabic-Indic digits", u"12 \u0661\u0662", false},
      {"right-to-left mark", u"a\u200F", false},
      {"Arabic letter mark", u"a\u061C", false},
      {"embedding and override", u"a\u202Ab\u202C", false},
      {"left-to-right override", u"\u202Dab\u202C", false},
      {"isolates", u"a\u2066b\u2069", false},
      {"first-strong isolate", u"\u2068a", false},
      {"right-to-left outside the BMP", u"a\U00010800", false},
      {"Arabic letters outside the BMP", u"\U0001EE00", false},
  };
  // The length counts UTF-16 units, so U+1F600 counts as two.
  for (const auto& c : cases)
    EXPECT_EQ(stays_left_to_right(reinterpret_cast<const unsigned short*>(c.text.data()), c.text.size()), c.stays)
        << c.name;
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
