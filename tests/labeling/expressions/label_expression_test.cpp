/*
 * Checks label expressions from their text to the label they give: parsing, the error state, the
 * attributes used, and evaluation against a feature. Most tests are tables whose rows pass through
 * evaluate(), which expects a clean parse and a string result and reads the shared attributes of
 * feature(). Texts that must fail build the expression themselves, since evaluate() would report
 * them as failures. Date tests run in a fixture that fixes the time zone of the process and puts
 * it back. Line stacking and the number and month helpers are called directly, without an
 * expression.
 */
#include "labeling/expressions/label_expression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>

namespace Kaldo_pelltide {
namespace Labeling {
namespace {

using Map_renderer::Variant;

// One feature with a value of every kind the functions tell apart.
const Attribute_map& feature() {
  // Built at the first call and then shared by all tests, which is why it is const. A changed
  // value here can alter expected texts in several tables.
  static const Attribute_map attributes{
      {"NAME", Variant("Main")},
      {"TEXTNUM", Variant("12abc")},
      {"WORD", Variant("abc")},
      {"INT", Variant(7)},
      {"BOOL", Variant(true)},
      {"UINT", Variant(4000000000u)},
      {"LL", Variant(1234567890123LL)},
      {"ULL", Variant(18446744073709551615ULL)},
      {"SHORT", Variant(short(3))},
      {"FLOAT", Variant(2.5f)},
      {"DOUBLE", Variant(30.72)},
      {"EMPTY", Variant()},
      // 2001-09-09 01:46:40 UTC.
      {"DATE", Variant(Variant::Date_wrapper(1000000000.0))},
      {"BEFORE_1970", Variant(Variant::Date_wrapper(-1.0))},
      {"AFTER_2106", Variant(Variant::Date_wrapper(4294967296.0))},
      {"NAN_DATE", Variant(Variant::Date_wrapper(std::numeric_limits<double>::quiet_NaN()))},
  };
  return attributes;
}

// The result must be a string even for arithmetic: 1 + 2 * 3 gives the text "7". The checks do not
// stop the test, so a failed one still returns a text for the caller to compare.
std::string evaluate(const std::string& text) {
  const Label_expression_ expression(text);
  EXPECT_FALSE(expression.has_error()) << text;
  const Variant result = expression.eval(feature());
  EXPECT_EQ(result.value_type(), Map_renderer::type_string) << text;
  return result.value_as_string();
}

struct Case {
  const char* text;
  std::string expected;
};

TEST(Label_expression, evaluates_operators_literals_and_attributes) {
  // A sign covers the rest of the sum: 2 * -3 + 1 is 2 * -(3 + 1), so -8. CONCAT binds more
  // loosely than arithmetic: 1 + 2 CONCAT 3 * 4 joins 3 and 12 into "312". An attribute that is
  // present but empty counts as 0 in a sum, while a missing one gives nan. Whatever follows a
  // complete expression is dropped without an error, as with the lower-case concat.
  const Case cases[] = {
      {"1 + 2 * 3", "7"},
      {"(1 + 2) * 3", "9"},
      {"10 / 4", "2.5"},
      {"8 - 2 - 1", "5"},
      {"16 / 4 / 2", "2"},
      {"-2 + 3", "-5"},  // a sign takes the whole expression after it
      {"2 * -3 + 1", "-8"},
      {"+4", "4"},
      {"- - 4", "4"},
      {"1 / 3", "0.333333"},
      {"1 / 0", "inf"},
      {"10000000", "1e+07"},
      {"1.2.3", "1.2"},  // the rest is left over and ignored
      {"007", "7"},
      {"\t 1 \n", "1"},
      {"\"a b\"", "a b"},
      {"\"\"", ""},
      {"[NAME]", "Main"},
      {"[ \tNAME ]", "Main"},
      {"[name]", ""},  // names match exactly
      {"[MISSING]", ""},
      {"[INT]", "7"},
      {"[DOUBLE]", "30.72"},
      {"[BOOL]", "true"},
      {"[TEXTNUM] + 1", "13"},  // a text that starts with a number
      {"[MISSING] + 1", "nan"},
      {"[EMPTY] + 1", "1"},
      {"[NAME] [INT]", "Main"},
      {"[NAME] concat [INT]", "Main"},
      {"[NAME] CONCAT \" \" CONCAT [INT]", "Main 7"},
      {"[NAME]CONCAT[INT]", "Main7"},
      {"1 + 2 CONCAT 3 * 4", "312"},
      {"UCASE(\"abc\") CONCAT NEWLINE CONCAT LCASE(\"DEF\")", "ABC\ndef"},
      {"UCASE(\"x\xc3\xa9y\")", "X\xc3\xa9Y"},  // bytes from 0x80 on stay
      {"LCASE([NAME] CONCAT 1)", "main1"},
      {"NEWLINE", "\n"},
      {"NEWLINE()", "\n"},  // the parentheses are left over
      {"UCASE (\"a\" ) ", "A"},
  };
  for (const Case& c : cases) EXPECT_EQ(evaluate(c.text), c.expected) << c.text;
}

TEST(Label_expression, round_prints_by_the_kind_of_the_value) {
  // The decimals apply to doubles, floats and texts read as numbers; the integer kinds and bool
  // print whole, so 7 stays "7" and true becomes "1". 2.25 is exact in binary, so at one decimal
  // it is a true half and goes to the even 2.2. Negative decimals give six places, as a negative
  // precision does in printf. A short, a date and an empty value give an empty text.
  const Case cases[] = {
      {"ROUND(3.14159, 2)", "3.14"},
      {"ROUND(2.5, 0)", "2"},  // an exact half goes to even
      {"ROUND(7, 2)", "7.00"},  // number literals are doubles
      {"ROUND(1.5, -1)", "1.500000"},
      {"ROUND(\"2.25\", 1)", "2.2"},
      {"ROUND([TEXTNUM], 1)", "12.0"},
      {"ROUND([MISSING], 1)", "nan"},
      {"ROUND([DOUBLE] / 1000, 1)", "0.0"},
      {"ROUND([FLOAT], 3)", "2.500"},
      {"ROUND([INT], 2)", "7"},
      {"ROUND([BOOL], 2)", "1"},
      {"ROUND([UINT], 2)", "4000000000"},
      {"ROUND([LL], 2)", "1234567890123"},
      {"ROUND([ULL], 2)", "18446744073709551615"},
      {"ROUND([SHORT], 2)", ""},
      {"ROUND([DATE], 2)", ""},
      {"ROUND([EMPTY], 2)", ""},
      {"ROUND(1, 2.9)", "1.00"},  // decimals truncate
      {"ROUND(1, \"3\")", "1.000"},
  };
  for (const Case& c : cases) EXPECT_EQ(evaluate(c.text), c.expected) << c.text;
}

TEST(Label_expression, round_writes_no_more_decimals_than_a_double_has) {
  // An outside expression asking for billions of decimals gets 1074, the
  // most a double's exact expansion has.
  const std::string text = evaluate("ROUND(1, 2000000000)");
  // Two characters for "1." and then the 1074 decimals. Asking for exactly 1074 must give the same
  // text, which shows that the larger request was cut to that bound.
  EXPECT_EQ(text.size(), 2u + 1074u);
  EXPECT_EQ(text.substr(0, 4), "1.00");
  EXPECT_EQ(evaluate("ROUND(1, 1074)"), text);
}

// The empty zone name makes %Z give the empty text; the offset is 0, so
// local time is UTC.
class Format_date_time : public ::testing::Test {
 protected:
  // TZ belongs to the whole process, so the old value is saved here and restored in TearDown for
  // the tests that run later.
  void SetUp() override {
    const char* zone = std::getenv("TZ");
    had_zone_ = zone != nullptr;
    // Copied into a string before setenv, which may invalidate the pointer that getenv returned.
    if (had_zone_) zone_ = zone;
    setenv("TZ", "<>0", 1);
    // Makes the C library read the changed TZ; localtime_r, for one, need not do so by itself.
    tzset();
  }
  void TearDown() override {
    if (had_zone_) {
      setenv("TZ", zone_.c_str(), 1);
    } else {
      // A zone that was not set is removed again rather than set to an empty text, which the C
      // library may treat differently.
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  // Tells a TZ that was unset from one that was set to an empty text; zone_ is empty in both
  // cases.
  bool had_zone_ = false;
  std::string zone_;
};

TEST_F(Format_date_time, formats_dates_by_patterns_and_c_formats) {
  // Day, month and hour come out with two digits even for a single letter, so M gives 09. In MM
  // both letters are replaced, hence 0909, while yyyy is one field. Dates are seconds since 1970:
  // -1 lies just before the accepted range, and 4294967296, which is 2^32, is one more than 32
  // unsigned bits hold. Both give an empty text, as do NaN and values that are not dates.
  const Case cases[] = {
      {"FORMATDATETIME([DATE], \"yyyy-M-d\")", "2001-09-09"},
      {"FORMATDATETIME([DATE], \"MM/d/yyyy\")", "0909/09/2001"},  // each letter is a field
      {"FORMATDATETIME([DATE], \"H:m:s h y\")", "01:46:40 01 01"},
      {"FORMATDATETIME([DATE], \"MMMM MMM dddd ddd\")", "September Sep Sunday Sun"},
      {"FORMATDATETIME([DATE], \"%d M\")", "09 M"},  // a format with % stays as it is
      {"FORMATDATETIME([DATE], \"\")", ""},
      {"FORMATDATETIME([NAME], \"yyyy\")", ""},
      {"FORMATDATETIME([INT], \"yyyy\")", ""},
      {"FORMATDATETIME([MISSING], \"yyyy\")", ""},
      {"FORMATDATETIME([BEFORE_1970], \"yyyy\")", ""},
      {"FORMATDATETIME([AFTER_2106], \"yyyy\")", ""},
      {"FORMATDATETIME([NAN_DATE], \"yyyy\")", ""},
      // strftime gives an empty text for these at every buffer size, or
      // more than the largest buffer tried: the empty string, not a buffer
      // that grows without end.
      {"FORMATDATETIME([DATE], \"%Z\")", ""},
      {"FORMATDATETIME([DATE], \"%70000Y\")", ""},
      {"FORMATDATETIME([DATE], \"%Z\") CONCAT \"x\"", "x"},
  };
  for (const Case& c : cases) EXPECT_EQ(evaluate(c.text), c.expected) << c.text;
  // The other side of the %70000Y case: the year padded to 3000 characters still fits and must
  // come back whole.
  EXPECT_EQ(evaluate("FORMATDATETIME([DATE], \"%3000Y\")").size(), 3000u);
}

TEST(Label_expression, texts_that_do_not_parse_leave_an_error_state) {
  struct Error_case {
    std::string text;
    // The attributes read before parsing stopped. In "[A] + [B" the second name is never closed,
    // so only A is listed.
    std::set<std::string> attributes;
  };
  // The last two rows guard the nesting bound: brackets and signs both count, so 100000 minus
  // signs end in an error instead of exhausting the stack. Together with the check after the loop,
  // 99 brackets are accepted and 101 refused.
  const Error_case cases[] = {
      {"UCASE \"abc\"", {}},  // "(" missing
      {"LCASE", {}},
      {"ROUND 1, 2)", {}},
      {"FORMATDATETIME", {}},
      {"([A] + 1", {"A"}},  // ")" missing
      {"UCASE([A]", {"A"}},
      {"ROUND(1, 2", {}},
      {"[A] CONCAT \"abc", {"A"}},  // unterminated text
      {"1 +", {}},  // operand missing
      {"", {}},
      {"[A] + [B", {"A"}},
      {"ROUND(1 2)", {}},  // "," missing
      {"FORMATDATETIME([D])", {"D"}},
      {"?", {}},  // no operand starts so
      {"'x'", {}},
      {"concat", {}},
      {"ucase(\"a\")", {}},
      {".5", {}},
      {"\"a\" CONCATX", {}},
      {std::string(101, '(') + "1" + std::string(101, ')'), {}},  // nested too deeply
      {std::string(100000, '-') + "1", {}},
  };
  for (const Error_case& c : cases) {
    if (c.text.empty()) continue;  // the empty text is no error; see below
    const Label_expression_ expression(c.text);
    EXPECT_TRUE(expression.has_error()) << c.text;
    // empty() speaks of the text and not of the result, so a text that failed to parse is still
    // not empty.
    EXPECT_FALSE(expression.empty()) << c.text;
    EXPECT_EQ(expression.attributes_used(), c.attributes) << c.text;
    // Evaluating after a parse error gives an empty text and does not throw.
    EXPECT_EQ(expression.eval(feature()).value_as_string(), "") << c.text;
  }
  // Nesting within the bound still parses.
  EXPECT_EQ(evaluate(std::string(99, '(') + "1" + std::string(99, ')')), "1");
}

// One object is reused on purpose: each new text must replace the error state and the attributes
// left by the one before it.
TEST(Label_expression, state_follows_the_last_text) {
  Label_expression_ expression;
  EXPECT_TRUE(expression.empty());
  EXPECT_FALSE(expression.has_error());
  EXPECT_EQ(expression.eval(feature()).value_as_string(), "");
  expression.set_expression("\"unterminated");
  EXPECT_TRUE(expression.has_error());
  expression.set_expression("[ B ] CONCAT [A] CONCAT [B]");
  EXPECT_FALSE(expression.has_error());
  // Blanks inside the brackets are trimmed, and B is listed once although it is used twice.
  EXPECT_EQ(expression.attributes_used(), (std::set<std::string>{"A", "B"}));
  EXPECT_TRUE(expression.attribute_used("A"));
  EXPECT_FALSE(expression.attribute_used("a"));
  // B, A, B gives "b", "1", "b". The attributes come with the call, so one parsed expression can
  // serve many features.
  EXPECT_EQ(expression.eval({{"A", Variant(1)}, {"B", Variant("b")}}).value_as_string(), "b1b");
  std::ostringstream written;
  written << expression;
  // The stream gets the text as it was set, with the blanks in "[ B ]" kept.
  EXPECT_EQ(written.str(), "[ B ] CONCAT [A] CONCAT [B]");
  expression.set_expression("");
  EXPECT_TRUE(expression.empty());
  EXPECT_TRUE(expression.attributes_used().empty());
  EXPECT_EQ(expression.eval(feature()).value_as_string(), "");
}

TEST(Label_expression, text_that_must_be_a_number_throws_from_eval) {
  // "abc" does not start with a number, unlike "12abc", which counts as 12. The value is known
  // only at evaluation, so these texts parse without error and callers must expect eval to throw.
  for (const char* text : {"[WORD] + 1", "1 * [WORD]", "-[WORD]", "ROUND([WORD], 1)", "ROUND(1, [WORD])"}) {
    const Label_expression_ expression(text);
    // Stops the whole test at the first text that fails to parse, so the texts after it are not
    // tried.
    ASSERT_FALSE(expression.has_error()) << text;
    EXPECT_THROW(expression.eval(feature()), std::runtime_error) << text;
  }
}

TEST(Label_expression, stacks_long_texts_into_lines) {
  struct Stack_case {
    const char* text;
    int characters;
    const char* expected;
  };
  // A line breaks at the first space or hyphen whose offset from the line start is at least the
  // count. With 5, the space at 4 in "Main Street North" stays and the one at 11 becomes the
  // break. A space is replaced but a hyphen is kept, and counting starts again after it: "Louis-"
  // breaks at its own offset 5. Counts of 0 or less break at every space.
  const Stack_case cases[] = {
      {"Main Street North", 5, "Main Street\nNorth"},
      {"Saint-Louis-du-Ha", 5, "Saint-\nLouis-\ndu-Ha"},
      {"one two three", 0, "one\ntwo\nthree"},
      {"one two three", -4, "one\ntwo\nthree"},
      {"one two  three", 8, "one two \nthree"},
      {"one two", 7, "one two"},  // not longer than the count
      {"one two", 100, "one two"},
      {"one\ttwo three", 2, "one\ttwo three"},  // already broken
      {"one two\nthree", 2, "one two\nthree"},
      {"onetwothree", 3, "onetwothree"},
      {"", -1, ""},
  };
  for (const Stack_case& c : cases) {
    // A fresh copy, because the function changes its argument in place.
    std::string text = c.text;
    stack_string_if_needed(text, c.characters);
    EXPECT_EQ(text, c.expected) << c.text << " / " << c.characters;
  }
}

TEST(Label_expression, helpers_of_round_and_format_date_time) {
  // A bare M becomes %m, and %M stays as it is. In %%M the two signs form a literal percent, so
  // the M after them is bare and is converted too. The lone % at the end is kept.
  std::string format = "M/%M/%%M/M%";
  convert_single_month_to_c_format(format);
  EXPECT_EQ(format, "%m/%M/%%%m/%m%");
  EXPECT_EQ(num_to_string_limit_precision<double>(3.14159, 2), "3.14");
  // The half rounds to the even 0, and the minus sign survives.
  EXPECT_EQ(num_to_string_limit_precision<double>(-0.5, 0), "-0");
  // 1e300 has 301 digits before the point; the point and one decimal make 303, so the result must
  // not be cut to a small fixed buffer.
  EXPECT_EQ(num_to_string_limit_precision<double>(1e300, 1).size(), 303u);
  // For the integer types the number of decimals has no effect.
  EXPECT_EQ(num_to_string_limit_precision<int>(-7, 3), "-7");
  EXPECT_EQ(num_to_string_limit_precision<unsigned int>(4000000000u, 3), "4000000000");
}

}  // namespace
}  // namespace Labeling
}  // namespace Kaldo_pelltide
