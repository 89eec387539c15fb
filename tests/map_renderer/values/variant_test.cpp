/*
 * Checks a value type that holds one of several kinds and converts it on request to numbers, text
 * or bool. A table gives the expected result of every conversion for each kind, identified by its
 * type number. Further tests cover what the table cannot: text that throws, references to the
 * stored string, and ownership across copy and move. How a number is narrowed depends on the kind
 * stored, so integers, floating-point values and text follow different rules.
 */
#include "map_renderer/values/variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/exception.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

// NaN is unequal to itself, so as an expected value it works only as a marker that selects the
// isnan() check.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr unsigned long long ull_max = std::numeric_limits<unsigned long long>::max();
constexpr long long ll_min = std::numeric_limits<long long>::min();
constexpr int int_max = std::numeric_limits<int>::max();

// Byte i is i * 17, which repeats one hex digit: 1 gives 11 and 15 gives ff. Any byte out of place
// would show in the text form.
Variant::Uuid sample_uuid() {
  Variant::Uuid uuid{};
  for (int i = 0; i < 16; ++i) uuid.data[i] = static_cast<std::uint8_t>(i * 17);  // 00 11 ... ff
  return uuid;
}

// One stored value with its expected result in each target type. kind is the number value_type()
// returns.
struct Conversion_case {
  const char* label;
  Variant value;
  int kind;
  int as_int;
  unsigned as_unsigned;
  long long as_long_long;
  unsigned long long as_unsigned_long_long;
  double as_double;  // NaN: a NaN is expected
  std::string as_string;
  bool as_bool;
};

TEST(Variant, conversions_by_kind) {
  // Stored integers narrow by keeping the low bits: 2^63 + 1 becomes 1 as an int, and the largest
  // unsigned long long becomes -1. Floating-point values drop the fraction and are held at the
  // target's limits: -2.7 gives -2, or 0 when unsigned, and 1e30 gives the largest int. A NaN
  // gives 0. Text uses its leading number, so " 42.9xyz" reads as 42.9 and as the int 42.
  const std::vector<Conversion_case> cases = {
      {"empty", Variant(), 14, 0, 0, 0, 0, 0.0, "", false},
      {"empty text", Variant(""), 0, 0, 0, 0, 0, nan, "", false},
      {"number then text", Variant(" 42.9xyz"), 0, 42, 42, 42, 42, 42.9, " 42.9xyz", false},
      {"text 12abc", Variant(std::string("12abc")), 0, 12, 12, 12, 12, 12.0, "12abc", false},
      {"text 1", Variant("1"), 0, 1, 1, 1, 1, 1.0, "1", false},
      {"int -1", Variant(-1), 3, -1, 4294967295u, -1, ull_max, -1.0, "-1", true},
      {"int 2", Variant(2), 3, 2, 2, 2, 2, 2.0, "2", true},
      {"short min", Variant(short(-32768)), 1, -32768, 4294934528u, -32768, ull_max - 32767, -32768.0, "-32768",
       true},
      {"unsigned short max", Variant((unsigned short)65535), 2, 65535, 65535, 65535, 65535, 65535.0, "65535", true},
      {"unsigned int max", Variant(4294967295u), 4, -1, 4294967295u, 4294967295LL, 4294967295ULL, 4294967295.0,
       "4294967295", true},
      {"unsigned long long 2^63 + 1", Variant(9223372036854775809ULL), 7, 1, 1, -9223372036854775807LL,
       9223372036854775809ULL, 9223372036854775808.0, "9223372036854775809", true},
      {"unsigned long long max", Variant(ull_max), 7, -1, 4294967295u, -1, ull_max, 18446744073709551616.0,
       "18446744073709551615", true},
      {"long long min", Variant(ll_min), 6, 0, 0, ll_min, 9223372036854775808ULL, -9223372036854775808.0,
       "-9223372036854775808", true},
      {"int64_t", Variant(std::int64_t(-5)), 6, -5, 4294967291u, -5, ull_max - 4, -5.0, "-5", true},
      {"uint64_t", Variant(std::uint64_t(7)), 7, 7, 7, 7, 7, 7.0, "7", true},
      {"double six digits", Variant(1.2345678e6), 5, 1234567, 1234567, 1234567, 1234567, 1.2345678e6, "1.23457e+06",
       true},
      {"double fraction", Variant(-2.7), 5, -2, 0, -2, 0, -2.7, "-2.7", true},
      {"double 100", Variant(100.0), 5, 100, 100, 100, 100, 100.0, "100", true},
      {"double NaN", Variant(nan), 5, 0, 0, 0, 0, nan, "nan", true},
      {"double beyond every integer", Variant(1e30), 5, int_max, 4294967295u, std::numeric_limits<long long>::max(),
       ull_max, 1e30, "1e+30", true},
      {"float", Variant(0.5f), 9, 0, 0, 0, 0, 0.5, "0.5", true},
      {"date", Variant(Variant::Date_wrapper(1.4e12)), 10, int_max, 4294967295u, 1400000000000LL, 1400000000000ULL,
       1.4e12, "1.4e+12", true},
      {"true", Variant(true), 8, 1, 1, 1, 1, 1.0, "true", true},
      {"false", Variant(false), 8, 0, 0, 0, 0, 0.0, "false", false},
      {"uuid", Variant(sample_uuid()), 12, 0, 0, 0, 0, 0.0, "00112233-4455-6677-8899-aabbccddeeff", false},
      {"unknown", Variant(Variant::Unknown()), 13, 0, 0, 0, 0, 0.0, "", false},
      {"other type", Variant(std::vector<int>{1, 2}), 13, 0, 0, 0, 0, 0.0, "", false},
  };
  for (const Conversion_case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.value.value_type(), c.kind);
    EXPECT_EQ(c.value.value_as_number<int>(), c.as_int);
    EXPECT_EQ(c.value.value_as_number<unsigned int>(), c.as_unsigned);
    EXPECT_EQ(c.value.value_as_number<long long>(), c.as_long_long);
    EXPECT_EQ(c.value.value_as_number<unsigned long long>(), c.as_unsigned_long_long);
    const double as_double = c.value.value_as_number<double>();
    if (std::isnan(c.as_double))
      EXPECT_TRUE(std::isnan(as_double)) << as_double;
    else
      EXPECT_EQ(as_double, c.as_double);
    // Floating-point text has six significant digits, so 1234567.8 becomes "1.23457e+06" and does
    // not convert back to the same number.
    EXPECT_EQ(c.value.value_as_string(), c.as_string);
    // Numbers are true when not zero, NaN included. Text follows another rule, so "1" is false
    // although the number 1 is true.
    EXPECT_EQ(c.value.value_as_bool(), c.as_bool);
  }
}

// The whole text must spell "true"; a trailing space or a missing letter makes it false, and
// nothing throws.
TEST(Variant, text_to_bool_ignores_case_only) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"true", true}, {"True", true}, {"TRUE", true}, {"tRuE", true}, {"1", false},
      {"yes", false}, {"true ", false}, {"tru", false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Variant(c.first).value_as_bool(), c.second) << c.first;
}

TEST(Variant, text_that_is_no_number_throws_the_text) {
  // None of these begins with a number. A single space throws although empty text does not, and
  // "nan" is refused even though a stored NaN prints as just that.
  for (const char* text : {"xyz", "nan", "True", " ", "-"}) {
    const Variant value(text);
    try {
      value.value_as_number<double>();
      // Reached only when the conversion above did not throw.
      ADD_FAILURE() << text;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), text);
    }
    EXPECT_THROW(value.value_as_number<int>(), std::runtime_error) << text;
    EXPECT_THROW(value.value_as_number<unsigned long long>(), std::runtime_error) << text;
    EXPECT_EQ(value.value_as_string(), text);  // unchanged
  }
}

TEST(Variant, string_reference) {
  const Variant text("abc");
  // Equal addresses show that the reference leads to the stored string and not to a fresh copy per
  // call.
  EXPECT_EQ(&text.value_as_const_string_ref(), &text.value_as_const_string_ref());
  EXPECT_EQ(text.value_as_const_string_ref(), "abc");
  // The Variant is a temporary, but the reference leads to a static string and does not dangle
  // with it.
  EXPECT_EQ(&Variant().value_as_const_string_ref(), &Variant::ms_empty_string);
  EXPECT_EQ(&Variant(Variant::Unknown()).value_as_const_string_ref(), &Variant::ms_empty_string);
  for (const Variant& other : {Variant(1), Variant(2.0), Variant(true), Variant(sample_uuid())}) {
    try {
      other.value_as_const_string_ref();
      ADD_FAILURE() << other.value_type();
    } catch (const std::shared_ptr<Common::Exception>& e) {
      EXPECT_STREQ(e->what(), "Value is not a string");
      EXPECT_EQ(e->code(), 0);
    }
  }
}

TEST(Variant, copies_own_their_value) {
  Variant original("first");
  Variant copy(original);
  // Replacing the original's text with a number must not reach the copy, which would happen if
  // both shared one string.
  original = Variant(5);
  EXPECT_EQ(copy.value_as_string(), "first");
  EXPECT_EQ(original.value_type(), 3);

  const Variant& same = copy;
  // Self-assignment: releasing the old text before copying would destroy the very source.
  copy = same;
  EXPECT_EQ(copy.value_as_string(), "first");

  Variant moved(std::move(copy));
  EXPECT_EQ(moved.value_as_string(), "first");
  EXPECT_EQ(copy.value_type(), 14);  // NOLINT: a moved-from Variant is empty
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
