// House-number parsing and the relaxed range comparison against the tables
// of tests/geocoding/data_gen/house_ranges_oracle.py.
#include "geocoding/plugins/house_number_ranges.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/geocoding/plugins/house_ranges_expected.inc"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

// The type is kept as an int, and the test casts the parser's Range_type to int before comparing,
// so the table depends on the numeric values of that enum.
struct Expected_group {
  const wchar_t* text;
  int type;
};

// buffer is the text expected in the caller's characters after the parse, which may write into
// them. suffix is a string of which only the first character counts, so an empty one stands for
// the character zero, no suffix.
struct Parse_case {
  const wchar_t* text;
  bool fractions;
  bool ok;
  const wchar_t* buffer;
  unsigned numerator;
  unsigned denominator;
  const wchar_t* suffix;
  std::vector<Expected_group> groups;
};

// Copies the text into a writable, zero-terminated array, because parse_range takes a pointer it
// can write through. Whether the parse succeeded is not passed on. When asked for, buffer receives
// the characters up to the first zero left in the array.
Parsed_range_groups parsed_(const std::wstring& text, bool fractions, std::wstring* buffer = nullptr) {
  std::vector<wchar_t> chars(text.begin(), text.end());
  chars.push_back(0);
  Parsed_range_groups out;
  Parsed_range_groups::parse_range(chars.data(), fractions, out);
  if (buffer) *buffer = chars.data();
  return out;
}

TEST(Parsed_range_groups, parse_range_table) {
  const std::vector<Parse_case> cases = {HOUSE_PARSE_CASES};
  for (const Parse_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "text '" << std::string(c.text, c.text + std::wcslen(c.text)) << "'"
                                    << (c.fractions ? " with fractions" : ""));
    // The extra 1 copies the terminator along with the text.
    std::vector<wchar_t> chars(c.text, c.text + std::wcslen(c.text) + 1);
    Parsed_range_groups out;
    out.numerator = 99;  // cleared by the parse
    // A leftover group that the parse has to remove; otherwise the group count below would be one
    // too high.
    out.groups.push_back({L"X", Range_type::alpha});
    EXPECT_EQ(Parsed_range_groups::parse_range(chars.data(), c.fractions, out), c.ok);
    EXPECT_EQ(std::wstring(chars.data()), c.buffer);
    EXPECT_EQ(out.numerator, c.numerator);
    EXPECT_EQ(out.denominator, c.denominator);
    EXPECT_EQ(out.suffix, c.suffix[0]);
    // Stops here on a mismatch, since the loop indexes both lists by the same number.
    ASSERT_EQ(out.groups.size(), c.groups.size());
    for (std::size_t i = 0; i < c.groups.size(); ++i) {
      EXPECT_EQ(out.groups[i].text, c.groups[i].text) << i;
      EXPECT_EQ(static_cast<int>(out.groups[i].type), c.groups[i].type) << i;
    }
  }
}

struct Validate_case {
  const wchar_t* a;
  const wchar_t* b;
  int parity;
  bool strict;
  double penalty;
  bool ok;
  unsigned count;
  double ratio;
};

TEST(Parsed_range_groups, validate_USPS_range_table) {
  const std::vector<Validate_case> cases = {HOUSE_VALIDATE_CASES};
  for (const Validate_case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.a, c.a + std::wcslen(c.a)) << " / "
                                    << std::string(c.b, c.b + std::wcslen(c.b)) << " parity " << c.parity
                                    << (c.strict ? " strict" : "") << " penalty " << c.penalty);
    // Start values that are easy to recognise. Count and ratio are compared for every row,
    // including those where the validation is expected to fail.
    unsigned count = 77;
    double ratio = -1;
    EXPECT_EQ(Parsed_range_groups::validate_USPS_range(parsed_(c.a, true), parsed_(c.b, true), count,
                                                       static_cast<Enum_parity>(c.parity), ratio, c.strict,
                                                       c.penalty),
              c.ok);
    EXPECT_EQ(count, c.count);
    EXPECT_NEAR(ratio, c.ratio, 1e-12);
  }
}

TEST(Parsed_range_groups, group_numbers_and_texts) {
  // Leading zeros and a trailing blank do not change a number. Letters and separators give their
  // character code, hence 66 for B and 45 for the hyphen, and an empty text gives 0.
  EXPECT_EQ((Group_info{L"0012 ", Range_type::numeric}.to_number()), 12u);
  EXPECT_EQ((Group_info{L"B", Range_type::alpha}.to_number()), 66u);
  EXPECT_EQ((Group_info{L"-", Range_type::separator}.to_number()), 45u);
  EXPECT_EQ((Group_info{L"", Range_type::alpha}.to_number()), 0u);
  // Ten digits wrap at 2^32 rather than overflowing.
  EXPECT_EQ((Group_info{L"4294967297", Range_type::numeric}.to_number()), 1u);
  EXPECT_EQ((Group_info{L"\uFF17\uFF12", Range_type::numeric}.to_number()), 0u);  // not digits to iswdigit
  // This helper does know the full-width digits that to_number has just read as 0.
  EXPECT_EQ(house_digit_value(L'\uFF17'), 7u);
  EXPECT_EQ(house_digit_value(L'x'), 0u);
  EXPECT_EQ(Geocoding::stol(L"120", nullptr), 120);
  // Unlike std::stol, which throws when there is no number, this one returns 0.
  EXPECT_EQ(Geocoding::stol(L"abc", nullptr), 0);
  unsigned read = 9;
  EXPECT_EQ(Geocoding::stol(L" 00", &read), 0);
  // The count of characters read includes the leading blank: one blank and two zeros make 3.
  EXPECT_EQ(read, 3u);
  EXPECT_EQ(Geocoding::to_wstring<unsigned int>(4294967295u), L"4294967295");
  // The result is A, whose code 0x41 is the low byte of 0x141.
  EXPECT_EQ(house_letter_text(0x141), L"A");
}

// A text of the maximal length the plugins hand over, full of separators,
// parses within its buffer.
TEST(Parsed_range_groups, long_texts_stay_in_their_buffer) {
  std::wstring text(63, L'1');
  // Digits and letters alternate, and each change of kind starts a new group, so 63 characters
  // give 63 groups, the most that a text of this length can hold.
  for (std::size_t i = 1; i < text.size(); i += 2) text[i] = L'A';
  const Parsed_range_groups p = parsed_(text, true);
  EXPECT_EQ(p.groups.size(), 63u);
  EXPECT_EQ(parsed_(std::wstring(63, L' '), true).groups.size(), 0u);
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
