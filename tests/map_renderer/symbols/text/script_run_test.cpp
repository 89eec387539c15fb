// ScriptRun: runs of Latin, Hebrew, Arabic and a script outside the BMP,
// paired characters taking the enclosing run's script, and stacks of opening
// characters deeper than the iterator keeps.
#include "map_renderer/symbols/text/script_run.h"

#include <gtest/gtest.h>
#include <unicode/uscript.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// A half-open range of UTF-16 units, so a character outside the BMP counts as two: two Gothic
// letters after "ab" span [2, 6).
struct Script_span {
  int start, end, script;
  bool operator==(const Script_span& o) const { return start == o.start && end == o.end && script == o.script; }
};

// GoogleTest prints the spans of a failed comparison through this operator.
std::ostream& operator<<(std::ostream& os, const Script_span& r) {
  return os << "[" << r.start << ", " << r.end << ") script " << r.script;
}

// Collects runs until next() returns false, so an empty text gives an empty vector.
std::vector<Script_span> script_run_runs_of(const std::u16string& text) {
  std::vector<Script_span> runs;
  ScriptRun it(reinterpret_cast<const unsigned short*>(text.data()), 0, int(text.size()));
  while (it.next()) runs.push_back({it.run_start(), it.run_end(), it.run_script()});
  return runs;
}

TEST(ScriptRun, splits_text_into_runs_of_one_script) {
  // 200 + 3 + 200 = 403 units. Overflowing the stack must not split the text: brackets on both
  // sides still join the Latin run in the middle.
  const std::u16string deep = std::u16string(200, u'(') + u"abc" + std::u16string(200, u')');
  const struct {
    const char* name;
    std::u16string text;
    // Common characters before the first letter take that letter's script, so "()" and an Arabic
    // letter form one run of 3. After a letter, an opening bracket joins the current run, and its
    // closing one returns to that script.
    std::vector<Script_span> runs;
  } cases[] = {
      {"empty", u"", {}},
      {"Latin with spaces and digits", u"Main St 12", {{0, 10, USCRIPT_LATIN}}},
      {"only common characters", u"12 - 3", {{0, 6, USCRIPT_COMMON}}},
      {"Latin then Hebrew, the space joins the first",
       u"abc \u05E9\u05DC\u05D5\u05DD",
       {{0, 4, USCRIPT_LATIN}, {4, 8, USCRIPT_HEBREW}}},
      {"brackets around Arabic take Arabic", u"(\u0633\u0644\u0627\u0645)", {{0, 6, USCRIPT_ARABIC}}},
      {"brackets opened in Latin close in Latin",
       u"ab(\u0633\u0644)",
       {{0, 3, USCRIPT_LATIN}, {3, 5, USCRIPT_ARABIC}, {5, 6, USCRIPT_LATIN}}},
      {"a closed pair before the first letter", u"()\u0628", {{0, 3, USCRIPT_ARABIC}}},
      {"nested pairs closed before the script", u"([])\u0628 x", {{0, 6, USCRIPT_ARABIC}, {6, 7, USCRIPT_LATIN}}},
      {"a closing character without its opening", u"a)\u05D0", {{0, 2, USCRIPT_LATIN}, {2, 3, USCRIPT_HEBREW}}},
      {"Devanagari with its marks", u"\u0928\u092E\u0938\u094D\u0924\u0947", {{0, 6, USCRIPT_DEVANAGARI}}},
      {"a pair outside the BMP after Latin",
       u"ab\U00010330\U00010331",
       {{0, 2, USCRIPT_LATIN}, {2, 6, USCRIPT_GOTHIC}}},
      {"a pair outside the BMP first", u"\U00010330ab", {{0, 2, USCRIPT_GOTHIC}, {2, 4, USCRIPT_LATIN}}},
      {"more opening characters than the stack holds", deep, {{0, int(deep.size()), USCRIPT_LATIN}}},
  };
  for (const auto& c : cases) EXPECT_EQ(script_run_runs_of(c.text), c.runs) << c.name;
}

TEST(ScriptRun, every_pair_takes_the_script_it_was_opened_in) {
  // The table alternates opening and closing characters, so a step of 2 visits each pair once,
  // with its partner at k + 1.
  for (int k = 0; k < ScriptRun::pairedCharCount; k += 2) {
    const std::u16string text = {u'a', char16_t(ScriptRun::pairedChars[k]), u'\u05D0',
                                 char16_t(ScriptRun::pairedChars[k + 1])};
    // The closing character follows a Hebrew letter but must go back to Latin, where its partner
    // at index 1 was opened. Hence three runs and not two.
    EXPECT_EQ(script_run_runs_of(text),
              (std::vector<Script_span>{{0, 2, USCRIPT_LATIN}, {2, 3, USCRIPT_HEBREW}, {3, 4, USCRIPT_LATIN}}))
        << std::hex << ScriptRun::pairedChars[k];
  }
}

TEST(ScriptRun, runs_cover_a_window_of_the_text) {
  const std::u16string text = u"xx\u05D0\u05D1ab";
  // The window starts at 2 and is 3 units long, so it ends at 5 and leaves out the final "b". The
  // reported positions still count from the start of the whole text.
  ScriptRun it(reinterpret_cast<const unsigned short*>(text.data()), 2, 3);
  ASSERT_TRUE(it.next());
  EXPECT_EQ((Script_span{it.run_start(), it.run_end(), it.run_script()}), (Script_span{2, 4, USCRIPT_HEBREW}));
  ASSERT_TRUE(it.next());
  EXPECT_EQ((Script_span{it.run_start(), it.run_end(), it.run_script()}), (Script_span{4, 5, USCRIPT_LATIN}));
  EXPECT_FALSE(it.next());
  // A finished iterator stays finished: asking again must not restart it or run past the window.
  EXPECT_FALSE(it.next());
}

TEST(ScriptRun, statics) {
  const struct {
    int n, bit;
  } bits[] = {{INT_MIN, -32}, {-1, -32}, {0, -32},    {1, 0},      {2, 1},
              {3, 1},         {34, 5},   {65535, 15}, {65536, 16}, {INT_MAX, 30}};
  // The index of the highest set bit, 34 = 32 + 2 giving 5. Zero and negative numbers have no
  // usable bit and give -32.
  for (const auto& b : bits) EXPECT_EQ(ScriptRun::highBit(b.n), b.bit) << b.n;

  // The result is the table index itself, so an even value means an opening character and an odd
  // one a closing character. This round trip also requires the table to hold no duplicates.
  for (int i = 0; i < ScriptRun::pairedCharCount; ++i)
    EXPECT_EQ(ScriptRun::getPairIndex(ScriptRun::pairedChars[i]), i) << std::hex << ScriptRun::pairedChars[i];
  for (int c : {0, 0x27, 0x2A, 0x41, 0x2017, 0x301C, 0x10000, -1})
    EXPECT_EQ(ScriptRun::getPairIndex(c), -1) << std::hex << c;

  // The undetermined value -1 and the inherited script match a real script, so characters of that
  // kind do not end a run. Two different real scripts do.
  EXPECT_TRUE(ScriptRun::sameScript(-1, USCRIPT_ARABIC));
  EXPECT_TRUE(ScriptRun::sameScript(USCRIPT_ARABIC, USCRIPT_INHERITED));
  EXPECT_TRUE(ScriptRun::sameScript(USCRIPT_ARABIC, USCRIPT_ARABIC));
  EXPECT_FALSE(ScriptRun::sameScript(USCRIPT_ARABIC, USCRIPT_LATIN));
}

}  // namespace
