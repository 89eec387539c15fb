/*
 * Pins the text helpers: comparing a window of a string, appending numbers, parsing numbers, and
 * converting between UTF-8, UTF-16 and wide strings. Most tests run a table of cases and check
 * both the result and the returned count, because callers use that count to find where reading
 * stopped. What the count measures, and whether bad input stops a conversion or is dropped,
 * differs from function to function. The append forms keep what the output string already holds,
 * while the plain conversions replace it.
 */
#include "common/string_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <cmath>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kaldo_pelltide {
namespace Common {
namespace {

// Reduces a comparison result to -1, 0 or 1, so that the cases fix its sign and not its size.
int sign(int v) { return (v > 0) - (v < 0); }

TEST(String_utils, compare_window_with_text) {
  const std::string s = "Hello World";
  struct Case {
    unsigned pos, len;
    const char* text;
    bool ignore_case;
    int expected_sign;
  };
  const Case cases[] = {
      {6, 5, "World", false, 0},    {6, 5, "world", false, -1},      // 'W' < 'w'
      {6, 5, "world", true, 0},     {6, 3, "Worldwide", false, -1},  // a text longer than len compares greater
      {6, 3, "Worldwide", true, 0},                                  // at most len characters
      {6, 100, "World", false, 0},                                   // the window is cut at the end
      {11, 5, "", false, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sign(String_utils::compare(s, c.pos, c.len, c.text, c.ignore_case)), c.expected_sign)
        << c.pos << " " << c.text;
  // Position 11, the length of s, is still a valid empty window, as the last case shows; 12 lies
  // beyond it and throws with either case setting.
  EXPECT_THROW(String_utils::compare(s, 12, 1, "x", false), std::out_of_range);
  EXPECT_THROW(String_utils::compare(s, 12, 1, "x", true), std::out_of_range);
  // The third argument bounds the comparison: with 3 the differing X and Y are not reached, with 4
  // they decide.
  EXPECT_EQ(String_utils::compare("abcX", "ABCY", 3, true), 0);
  EXPECT_LT(String_utils::compare("abcX", "abcY", 4, false), 0);
}

TEST(String_utils, numbers_to_text) {
  std::string s;
  // The second argument is a minimum width filled with zeros, so 255 at width 4 gives 00ff. A
  // negative width pads nothing, and a negative number prints as its 32-bit pattern.
  String_utils::append_int_as_hex(255, 4, s);
  EXPECT_EQ(s, "00ff");
  s.clear();
  String_utils::append_int_as_hex(255, -3, s);
  EXPECT_EQ(s, "ff");
  s.clear();
  String_utils::append_int_as_hex(-1, 0, s);
  EXPECT_EQ(s, "ffffffff");
  s = "x=";
  String_utils::append_double(1.0 / 3.0, 5, s);
  EXPECT_EQ(s, "x=0.33333");
  s.clear();
  // A precision above 17 is cut to 17, which is enough digits to read a double back unchanged. The
  // form without a precision gives 17 digits too.
  String_utils::append_double(1.0 / 3.0, 40, s);
  EXPECT_EQ(s, "0.33333333333333331");
  s.clear();
  String_utils::append_double(0.1, s);
  EXPECT_EQ(s, "0.10000000000000001");
  // Whole numbers, printed by the integer path where their digits fit the
  // precision: always the text "%.*g" gives.
  for (const double whole : {0.0, -0.0, 1.0, -7.0, 9.0, 10.0, 99.0, 100.0, 123456.0, 1234567.0, 999999999999999.0,
                             1e15, -1e15, 1e16, 4503599627370496.0, 1e300}) {
    for (const int digits : {0, 1, 2, 6, 15, 16, 17, 40}) {
      char expected[64];
      // Both sides must agree on when the exponent form starts: 123456 at 2 digits is 1.2e+05, and
      // 1e15 is 1e+15 at 15 digits but written out in full at 16. A precision of 0 counts as 1 in
      // %g. Negative zero must keep its sign, which a plain integer conversion would lose.
      std::snprintf(expected, sizeof expected, "%.*g", std::clamp(digits, 0, 17), whole);
      s.clear();
      String_utils::append_double(whole, digits, s);
      EXPECT_EQ(s, expected) << whole << " at " << digits;
    }
  }
  s.clear();
  // The minimum is written as a subtraction because 2147483648 does not fit an int. The three
  // calls append without a separator, which shows that each keeps the text before it.
  String_utils::append_int32(-2147483647 - 1, s);
  String_utils::append_size_t(4294967295u, s);
  String_utils::append_int64(-9223372036854775807LL - 1, s);
  EXPECT_EQ(s, "-21474836484294967295-9223372036854775808");
  EXPECT_EQ(to_string(-17), "-17");
  EXPECT_EQ(to_string(42u), "42");
}

TEST(String_utils, text_to_numbers) {
  struct Case {
    const char* text;
    unsigned len;
    long long expected;
    unsigned consumed;
  };
  // The consumed count includes leading blanks and the sign: two blanks, a minus and two digits
  // make 5 for the first case. A number out of range is clamped to the nearest int, but its digits
  // are still consumed to the end.
  const Case int32_cases[] = {
      {"  -42abc", 8, -42, 5},
      {"abc", 3, 0, 0},
      {"99999999999", 11, 2147483647, 11},
      {"-99999999999", 12, -2147483647 - 1, 12},
      {"+7", 2, 7, 2},
      {"123456", 3, 123, 3},  // only the window is read
  };
  for (const Case& c : int32_cases) {
    // Starting from -1 shows that out is set to 0 even when no digit was read.
    int out = -1;
    EXPECT_EQ(String_utils::str_to_int32(c.text, c.len, out), c.consumed) << c.text;
    EXPECT_EQ(out, c.expected) << c.text;
  }
  // An optional 0x prefix is accepted and counted. Values too large for an int clamp to its
  // maximum and do not wrap to a negative number.
  const Case hex_cases[] = {{"ff", 2, 255, 2}, {"0x1A", 4, 26, 4}, {"FFFFFFFFF", 9, 2147483647, 9}, {"zz", 2, 0, 0}};
  for (const Case& c : hex_cases) {
    int out = -1;
    EXPECT_EQ(String_utils::hex_str_to_int(c.text, c.len, out), c.consumed) << c.text;
    EXPECT_EQ(out, c.expected) << c.text;
  }
  long long big = 0;
  EXPECT_EQ(String_utils::str_to_int64("-9223372036854775808", 20, big), 20u);
  EXPECT_EQ(big, -9223372036854775807LL - 1);

  struct Double_case {
    const char* text;
    double expected;
    unsigned consumed;
  };
  // An exponent without digits is not consumed, so 1e reads as 1 with length 1. 9007199254740993
  // is 2^53 + 1, halfway between two doubles, and goes to the even one below. Overflow gives
  // HUGE_VAL with the whole text consumed.
  const Double_case double_cases[] = {
      {"1.5e3,", 1500.0, 5},
      {"-0.5e-3x", -0.0005, 7},
      {"1.", 1.0, 2},
      {"1e", 1.0, 1},
      {"-9007199254740993", -9007199254740992.0, 17},  // rounds to nearest even
      {"0.1", 0.1, 3},
      {"  +2.5", 2.5, 6},
      {"0x10", 16.0, 4},
      {".5", 0.5, 2},
      {"1e400", HUGE_VAL, 5},
      {"-", 0.0, 0},
      {"", 0.0, 0},
  };
  for (const Double_case& c : double_cases) {
    double d = -1;
    EXPECT_EQ(String_utils::str_to_double(c.text, static_cast<unsigned>(std::strlen(c.text)), d), c.consumed) << c.text;
    EXPECT_EQ(d, c.expected) << c.text;
  }
  double d = 0;
  // NaN compares unequal to itself, so it cannot be a row of the table above.
  EXPECT_EQ(String_utils::str_to_double("NaN", 3, d), 3u);
  EXPECT_TRUE(std::isnan(d));

  // At most 99 characters are considered.
  const std::string long_number = "1" + std::string(120, '0');
  // The first 99 of the 121 characters are a 1 and 98 zeros, hence 1e98.
  EXPECT_EQ(String_utils::str_to_double(long_number.data(), 121, d), 99u);
  EXPECT_EQ(d, 1e98);
}

// Short decimals take a fast path; every decimal form must still read, bit
// for bit and with the same length, as strtod reads it: leading and trailing
// zeros, 15 to 20 significant digits, exponents near the limits of the exact
// powers of ten, incomplete exponents, negative zero.
TEST(String_utils, decimal_text_reads_as_strtod_reads_it) {
  // The fixed seed makes a failing text come up again on the next run.
  std::mt19937_64 random(424242);
  auto digits = [&random](int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += char('0' + random() % 10);
    return out;
  };
  // 1e22 is the largest power of ten a double holds exactly, and 1e23 the first it does not. The
  // long integers reach past the signed 64-bit range at 20 digits and past the unsigned one at 21.
  // 4.9e-324 and 1.7976931348623157e308 are the smallest and largest positive doubles.
  std::vector<std::string> texts = {"0",
                                    "-0",
                                    "-0.0e5",
                                    "0.000",
                                    "007.50",
                                    "1e22",
                                    "1e23",
                                    "9007199254740993e-22",
                                    "123456789012345678",
                                    "1234567890123456789",
                                    "12345678901234567890",
                                    "4.9e-324",
                                    "1.7976931348623157e308",
                                    "2.e3",
                                    "3e+",
                                    "5E-",
                                    "-12923456.7890123",
                                    "0.1e-22",
                                    "0.1e-23",
                                    "100000000000000000000e-20"};
  for (int i = 0; i < 20000; ++i) {
    std::string text = random() % 2 ? "-" : "";
    text += digits(1 + int(random() % 12));
    // The fraction may get zero digits, which leaves a bare trailing point, as in 12., that still
    // belongs to the number.
    if (random() % 3) text += "." + digits(int(random() % 12));
    if (random() % 3 == 0) text += std::string(random() % 2 ? "e" : "E+") + std::to_string(random() % 30);
    // This can follow an exponent added just above. In 7e3e-4 the number ends before the second e,
    // so 3 characters are consumed.
    if (random() % 5 == 0) text += "e-" + std::to_string(random() % 30);
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    char* end = nullptr;
    const double expected = std::strtod(text.c_str(), &end);
    double d = -1;
    // ASSERT ends the test at the first mismatch, so one defect does not report thousands of
    // texts.
    ASSERT_EQ(String_utils::str_to_double(text.data(), static_cast<unsigned>(text.size()), d),
              static_cast<unsigned>(end - text.c_str()))
        << text;
    // The sign is checked apart because -0.0 == 0.0 holds, so the comparison below would accept a
    // lost minus.
    ASSERT_EQ(std::signbit(d), std::signbit(expected)) << text;
    ASSERT_EQ(d, expected) << text;
  }
}

TEST(String_utils, text_to_numbers_in_a_window_of_a_string) {
  long long out = -1;
  // A start at or beyond the end of the string reads nothing and returns 0; it does not throw as
  // compare does. Counts are taken from the window's start: x2020 read from position 1 gives 4,
  // with the length 100 cut to what is there.
  EXPECT_EQ(String_utils::str_to_int64(std::string("2020"), 5, 3, out), 0u);
  EXPECT_EQ(out, 0);
  EXPECT_EQ(String_utils::str_to_int64(std::string("2020"), 4, 3, out), 0u);
  EXPECT_EQ(String_utils::str_to_int64(std::string("x2020"), 1, 100, out), 4u);
  EXPECT_EQ(out, 2020);
  int i = -1;
  EXPECT_EQ(String_utils::str_to_int32(std::string("12345"), 1, 2, i), 2u);
  EXPECT_EQ(i, 23);
  double d = 0;
  EXPECT_EQ(String_utils::str_to_double(std::string("x2.5"), 1, 10, d), 3u);
  EXPECT_EQ(d, 2.5);
  EXPECT_EQ(String_utils::hex_str_to_int(std::string("#ff"), 1, 2, i), 2u);
  EXPECT_EQ(i, 255);
}

// Builds a string from byte values. Unlike a literal passed as a C string it may hold zero bytes,
// and no hex escape can swallow the letters after it.
std::string bytes(std::initializer_list<unsigned> list) {
  std::string s;
  for (unsigned b : list) s.push_back(static_cast<char>(b));
  return s;
}

TEST(UTF, append_code_point) {
  struct Case {
    unsigned code;
    std::string expected;
  };
  // 0xE9 needs two bytes: its top bits 00011 go into 0xC3 and its low six bits 101001 into 0xA9.
  // The surrogate 0xD800 is encoded like any other code point, although read_C32_from_UTF8 refuses
  // the resulting bytes.
  const Case cases[] = {
      {0x41, "A"},
      {0, bytes({0})},
      {0xE9, bytes({0xC3, 0xA9})},
      {0x20AC, bytes({0xE2, 0x82, 0xAC})},
      {0xD800, bytes({0xED, 0xA0, 0x80})},
      {0x1F600, bytes({0xF0, 0x9F, 0x98, 0x80})},
      {0x10FFFF, bytes({0xF4, 0x8F, 0xBF, 0xBF})},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_TRUE(append_C32_to_UTF8(c.code, out));
    EXPECT_EQ(out, c.expected) << std::hex << c.code;
  }
  std::string out = "x";
  // A code point above 0x10FFFF is refused and the output stays as it was.
  EXPECT_FALSE(append_C32_to_UTF8(0x110000, out));
  EXPECT_EQ(out, "x");
}

TEST(UTF, read_code_point) {
  struct Case {
    std::string text;
    unsigned expected_length;
    unsigned expected_code;
  };
  const Case cases[] = {
      {"A", 1, 0x41},
      {bytes({0xC3, 0xA9}), 2, 0xE9},
      {bytes({0xE2, 0x82, 0xAC}), 3, 0x20AC},
      {bytes({0xF0, 0x9F, 0x98, 0x80}), 4, 0x1F600},
      {bytes({0x80}), 0, 0},                    // continuation as lead
      {bytes({0xF8, 0x80, 0x80, 0x80}), 0, 0},  // no such lead
      {bytes({0xE2, 0x82}), 0, 0},              // cut short
      {bytes({0xC3, 0x41}), 0, 0},              // cannot continue
      {bytes({0xC0, 0x80}), 0, 0},              // overlong zero
      {bytes({0xE0, 0x80, 0xAF}), 0, 0},        // overlong slash
      {bytes({0xF0, 0x82, 0x82, 0xAC}), 0, 0},  // overlong euro
      {bytes({0xED, 0xA0, 0x80}), 0, 0},        // surrogate D800
      {bytes({0xF4, 0x90, 0x80, 0x80}), 0, 0},  // above U+10FFFF
  };
  for (const Case& c : cases) {
    unsigned code = 0;
    const unsigned length = read_C32_from_UTF8(reinterpret_cast<const unsigned char*>(c.text.data()),
                                               static_cast<unsigned>(c.text.size()), code);
    EXPECT_EQ(length, c.expected_length) << testing::PrintToString(c.text);
    // A length of 0 is the failure signal, and the code is then not compared; next_utf8 below must
    // also set its code to 0.
    if (length != 0) {
      EXPECT_EQ(code, c.expected_code);
    }

    // next_utf8 reads the same characters from NUL-terminated text.
    int next_code = -1;
    // The terminating NUL stands in for the length: it cannot continue a sequence, so E2 82 is
    // refused as cut short without reading past the end.
    const char* next = String_utils::next_utf8(c.text.c_str(), next_code);
    EXPECT_EQ(next == nullptr ? 0u : static_cast<unsigned>(next - c.text.c_str()), c.expected_length);
    EXPECT_EQ(static_cast<unsigned>(next_code), c.expected_code);
  }
  // True means that the byte cannot continue a sequence. Only 0x80 to 0xBF can, so even a plain
  // letter such as 0x41 counts as invalid here.
  EXPECT_TRUE(invalid_UTF8_point(0x41));
  EXPECT_TRUE(invalid_UTF8_point(0xC0));
  EXPECT_FALSE(invalid_UTF8_point(0x80));
  EXPECT_FALSE(invalid_UTF8_point(0xBF));
  int code = 7;
  EXPECT_EQ(String_utils::next_utf8("", code), nullptr);
  EXPECT_EQ(code, 0);
}

TEST(UTF, utf16_to_utf8) {
  struct Case {
    std::vector<unsigned short> units;
    std::string expected;
    unsigned stopped_at;
  };
  // The pair D83D DE00 decodes to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The returned index is
  // that of the unit where conversion stopped, or the number of units when all were converted. A
  // zero unit is copied, yet the index still points at it and not past it.
  const Case cases[] = {
      {{0xD83D, 0xDE00}, bytes({0xF0, 0x9F, 0x98, 0x80}), 2},
      {{0xDE00}, "", 0},                       // lone low surrogate
      {{0x41, 0xD83D}, "A", 1},                // high surrogate at the end
      {{0xD83D, 0x41}, "", 0},                 // high surrogate not followed by a low one
      {{0x41, 0, 0x42}, bytes({0x41, 0}), 1},  // a zero unit is appended and ends it
      {{0xE9, 0x20AC}, bytes({0xC3, 0xA9, 0xE2, 0x82, 0xAC}), 2},
  };
  for (const Case& c : cases) {
    std::string out = "pre";
    EXPECT_EQ(String_utils::append_UTF16_to_UTF8(c.units, out), c.stopped_at);
    EXPECT_EQ(out, "pre" + c.expected);
    // The output still holds the text from the append call, so this also shows that the plain form
    // clears it first.
    EXPECT_EQ(String_utils::UTF16_to_UTF8(c.units, out), c.stopped_at);
    EXPECT_EQ(out, c.expected);
  }
}

TEST(UTF, utf8_to_utf16) {
  struct Case {
    std::string text;
    std::vector<unsigned short> expected;
    int consumed;
  };
  // The count is in input bytes, not output units: four bytes become two units in the emoji case.
  // A zero byte is counted here, giving 2, unlike in the opposite direction.
  const Case cases[] = {
      {"", {}, 0},
      {"A" + bytes({0xC3, 0xA9}), {0x41, 0xE9}, 3},
      {bytes({0xF0, 0x9F, 0x98, 0x80}), {0xD83D, 0xDE00}, 4},
      {bytes({0x41, 0, 0x42}), {0x41, 0}, 2},
      {bytes({0x41, 0xE2, 0x82}), {0x41}, 1},
      {bytes({0x41, 0xED, 0xA0, 0x80, 0x42}), {0x41}, 1},  // a surrogate stops it
  };
  for (const Case& c : cases) {
    std::vector<unsigned short> out = {9, 9};
    EXPECT_EQ(String_utils::UTF8_to_UTF16(c.text, out), c.consumed);
    EXPECT_EQ(out, c.expected);
  }
}

TEST(UTF, wide_strings) {
  // The plain form drops a surrogate and goes on, while the append form encodes it as three bytes.
  // The append result is 3 for five bytes written, so it counts characters.
  const std::wstring with_surrogate = {0x41, 0xD800, 0x42};
  std::string out = "old";
  EXPECT_EQ(String_utils::wstring_to_string(with_surrogate, out), 2);
  EXPECT_EQ(out, "AB");
  out.clear();
  EXPECT_EQ(String_utils::append_wstring_to_string(with_surrogate, out), 3);
  EXPECT_EQ(out, "A" + bytes({0xED, 0xA0, 0x80}) + "B");

  // 0x110000 needs a 32-bit wchar_t. The plain form skips it, but the append form stops in front
  // of it and returns 1.
  const std::wstring with_too_big = {0x41, 0x110000, 0x42};
  EXPECT_EQ(String_utils::wstring_to_string(with_too_big, out), 2);
  EXPECT_EQ(out, "AB");
  out.clear();
  EXPECT_EQ(String_utils::append_wstring_to_string(with_too_big, out), 1);
  EXPECT_EQ(out, "A");
  out.clear();
  EXPECT_EQ(String_utils::append_wstring_to_string(std::wstring{0x41, 0, 0x42}, out), 2);
  EXPECT_EQ(out, bytes({0x41, 0}));

  struct Case {
    std::string text;
    std::wstring expected;
  };
  const Case cases[] = {
      {bytes({0xC0, 0x80}), L""},
      {bytes({0xE2, 0x82, 0xAC}), std::wstring(1, 0x20AC)},
      {bytes({0x41, 0x80, 0xF5, 0x42}), L"AB"},       // stray bytes dropped
      {bytes({0xC3, 0x41, 0x42}), L"B"},              // broken sequence dropped with its breaker
      {bytes({0xE0, 0x80, 0xAF, 0x41}), L"A"},        // overlong
      {bytes({0xED, 0xA0, 0x80, 0x41}), L"A"},        // surrogate
      {bytes({0xF4, 0x90, 0x80, 0x80, 0x41}), L"A"},  // above U+10FFFF
      {bytes({0x41, 0xF0, 0x9F, 0x98}), L"A"},        // cut by the end
      {bytes({0x41, 0, 0x42}), std::wstring{0x41, 0, 0x42}},
  };
  for (const Case& c : cases) {
    std::wstring wide = L"old";
    // The result is the size in bytes of the wide text, so two characters give 8 where wchar_t has
    // four bytes.
    EXPECT_EQ(String_utils::string_to_wstring(c.text, wide), static_cast<int>(c.expected.size() * sizeof(wchar_t)));
    EXPECT_EQ(wide, c.expected) << testing::PrintToString(c.text);
  }
}

TEST(UTF, ascii_test) {
  const std::string text = bytes({0x41, 0x42, 0, 0xC3, 0xA9});
  EXPECT_TRUE(String_utils::UTF8_is_ASCII(text.data(), 5));  // stops at the zero byte
  EXPECT_TRUE(String_utils::UTF8_is_ASCII(text.data()));
  // A length of 0 looks at no byte, so even a lone 0xC3 passes.
  EXPECT_TRUE(String_utils::UTF8_is_ASCII("\xC3", 0));
  EXPECT_FALSE(String_utils::UTF8_is_ASCII("ab\xC3\xA9", 4));
  EXPECT_TRUE(String_utils::UTF8_is_ASCII("ab\xC3\xA9", 2));
  EXPECT_FALSE(String_utils::UTF8_is_ASCII("ab\xC3\xA9"));
}

}  // namespace
}  // namespace Common
}  // namespace Kaldo_pelltide
