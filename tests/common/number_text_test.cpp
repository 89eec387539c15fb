#include "common/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace Kaldo_pelltide {
namespace Common {
namespace {

// Empty when write_general_number prints what "%.*g" prints, else both texts.
std::string difference(double value, int digits) {
  char expected[64];
  std::snprintf(expected, sizeof expected, "%.*g", std::clamp(digits, 0, 17), value);
  char text[32];  // the room the function asks for: the sanitizer sees an overrun
  const std::string got(text, write_general_number(value, digits, text));
  if (got == expected) return "";
  char what[160];
  std::snprintf(what, sizeof what, "%a at %d digits: \"%s\", printf \"%s\"", value, digits, got.c_str(), expected);
  return what;
}

double from_bits(std::uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

TEST(Number_text, hard_cases_print_as_printf) {
  const double inf = std::numeric_limits<double>::infinity();
  const double cases[] = {
      0.0,
      5e-6,
      1.5e-5,
      0.5,
      2.5,
      0.125,
      1.5,  // exact halves at some precision
      1234565.0,
      9999995.0,
      18446744073709549568.0,
      9.9999949999,
      9.999995,
      99999.95,
      999999.5,
      999999.4999,
      9.9999999999999982,
      0.99999999999999989,
      1e-5,
      0.0001,
      0.000099999995,
      1e-22,
      1e-23,
      9.9999999999999e-23,
      1e21,
      1e22,
      1e23,  // layout and range edges
      DBL_MIN,
      DBL_MIN * (1 - DBL_EPSILON),
      4.9406564584124654e-324,
      DBL_MAX,  // normal edge, subnormals
      9007199254740991.0,
      9007199254740992.0,
      9007199254740994.0,
      4503599627370497.5,
      1e15,
      1e16,
      1e17,
      1e19,
      18446744073709551616.0,
      123456.0,
      1234567.0,  // whole numbers about the integer path's edges
      0.1,
      0.3,
      1.0 / 3.0,
      2.0 / 3.0,
      36999.63,
      4567.65,
      1.23456,
      1.234567,
      1.2345675,
      12345.678901234567,
      -119.123456,
      45.00000012,  // shortest forms of exactly P and P + 1 digits
      inf,
      std::numeric_limits<double>::quiet_NaN(),
  };
  for (const double value : cases) {
    for (const int digits : {-3, 0, 1, 2, 5, 6, 7, 8, 15, 16, 17, 40}) {
      EXPECT_EQ(difference(value, digits), "");
      EXPECT_EQ(difference(-value, digits), "");
    }
  }
}

TEST(Number_text, random_values_print_as_printf) {
  std::mt19937_64 random(20261231);
  std::string first;
  int differences = 0;
  const auto check = [&](double value) {
    const std::string d = difference(value, static_cast<int>(random() % 18));
    if (d.empty()) return;
    if (differences++ == 0) first = d;
  };
  std::uniform_real_distribution<double> unit(0, 1);
  for (int i = 0; i < 40000; ++i) {
    const std::uint64_t bits = random();
    check(from_bits(bits));  // any double, mostly beyond the exact range
    // Magnitudes from about 1e-25 to 1e25, where the exact arithmetic works.
    check(from_bits((bits & 0x800FFFFFFFFFFFFFULL) | ((1023 - 83 + bits % 167) << 52)));
    // Decimal-looking values: a few digits over a power of ten.
    const double decimal =
        static_cast<double>(random() % 100000000) / std::pow(10.0, static_cast<double>(random() % 24));
    check(decimal);
    // Near halves of a digit at some place, and their neighbours.
    const double half =
        (static_cast<double>(random() % 2000000) + 0.5) / std::pow(10.0, static_cast<double>(random() % 9));
    check(half);
    check(std::nextafter(half, 0.0));
    check(std::nextafter(half, 1e300));
    check(-1e5 + unit(random) * 2e5);  // coordinates and attributes
  }
  EXPECT_EQ(differences, 0) << first;
}

}  // namespace
}  // namespace Common
}  // namespace Kaldo_pelltide
