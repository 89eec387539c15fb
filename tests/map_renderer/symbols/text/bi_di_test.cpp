// Bi_di: the bidirectional runs of a paragraph in visual order, and the same
// runs as ICU's own analysis gives them whichever way Bi_di finds them.
#include "map_renderer/symbols/text/bi_di.h"

#include <gtest/gtest.h>
#include <unicode/ubidi.h>

#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/map_renderer/symbols/text/icu_bidi_runs.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

// For the comparisons and messages below (found by argument lookup).
bool operator==(const Bi_di::Run& a, const Bi_di::Run& b) { return same_run(a, b); }

std::ostream& operator<<(std::ostream& os, const Bi_di::Run& r) {
  return os << "{" << r.logical_start << ", " << r.length << ", " << r.direction << "}";
}

namespace {

TEST(Bi_di, runs_in_visual_order) {
  const struct {
    const char* name;
    std::u16string text;
    std::vector<Bi_di::Run> runs;
  } cases[] = {
      {"Latin", u"abc", {{0, 3, 0}}},
      {"Hebrew", u"\u05E9\u05DC\u05D5\u05DD", {{0, 4, 1}}},
      {"Arabic with a space", u"\u0633\u0644 \u0627\u0645", {{0, 5, 1}}},
      {"neutral only", u"12 - 3", {{0, 6, 0}}},
      {"Hebrew inside Latin", u"ab \u05D0\u05D1 cd", {{0, 3, 0}, {3, 2, 1}, {5, 3, 0}}},
      // The first strong character is Hebrew: the paragraph runs right to
      // left, so the Latin word is left of the Hebrew one.
      {"Latin after Hebrew", u"\u05D0\u05D1 ab", {{3, 2, 0}, {0, 3, 1}}},
  };
  Bi_di bidi;
  ASSERT_TRUE(bidi.is_open());
  for (const auto& c : cases) {
    const std::vector<unsigned short> units(c.text.begin(), c.text.end());
    ASSERT_TRUE(bidi.set_text(units)) << c.name;
    EXPECT_EQ(bidi.runs(), c.runs) << c.name;
  }
}

// ICU's runs of text; failing the test when ICU reports an error.
std::vector<Bi_di::Run> icu_runs(UBiDi* bidi, const std::vector<unsigned short>& text) {
  const std::optional<std::vector<Bi_di::Run>> runs = icu_bidi_runs(bidi, text);
  EXPECT_TRUE(runs.has_value());
  return runs.value_or(std::vector<Bi_di::Run>{});
}

TEST(Bi_di, runs_are_icus_for_every_kind_of_text) {
  const std::u16string texts[] = {
      u"Main Street 12",
      u"שדרות 12",
      u"شارع (12)",
      u"Main (שדרות)",
      u"شارع - Main",
      u"12 ١٢ 3",
      u"a‫b‬c",
      u"a‮b‬",
      u"a⁧b⁩c",
      u"⁨א⁩ a",
      u"a‏b",
      u"a‎b؜1",
      u"éאָ",
      u"नमस्ते 12",
      u"北京 א",
      u"a 😀 א 😀",
      u"𐠀𐠁 a",
      u"aÜ00 Ø00",
      u"a א",
      u"١",
      u"1",
  };
  Bi_di bidi;
  UBiDi* icu = ubidi_open();
  ASSERT_TRUE(bidi.is_open() && icu);
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    const std::vector<unsigned short> units(texts[i].begin(), texts[i].end());
    ASSERT_TRUE(bidi.set_text(units));
    EXPECT_EQ(bidi.runs(), icu_runs(icu, units)) << "text " << i;
  }
  // Every code point below U+20000 alone and between a letter and a digit.
  for (int c = 0; c < 0x20000; ++c) {
    std::vector<unsigned short> alone, between = {'a'};
    for (std::vector<unsigned short>* text : {&alone, &between}) {
      if (c < 0x10000) {
        text->push_back(static_cast<unsigned short>(c));
      } else {
        text->push_back(static_cast<unsigned short>(0xD7C0 + (c >> 10)));
        text->push_back(static_cast<unsigned short>(0xDC00 | (c & 0x3FF)));
      }
    }
    between.push_back('1');
    for (const std::vector<unsigned short>* text : {&alone, &between}) {
      ASSERT_TRUE(bidi.set_text(*text));
      if (bidi.runs() != icu_runs(icu, *text)) {
        ADD_FAILURE() << std::hex << "U+" << c << " in a text of " << text->size() << " units";
        ubidi_close(icu);
        return;
      }
    }
  }
  ubidi_close(icu);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
