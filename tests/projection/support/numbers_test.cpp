/*
 * Checks conversion between numbers and text, then byte swapping and the special floating-point
 * values. The formatting table fixes the exact text, and the two round-trip tests feed that text
 * back through pe_atod, with fixed cases first and pseudo-random bit patterns after. Values that
 * lose digits in the text are held to a relative tolerance instead of equality.
 */
#include "projection/support/numbers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace Kaldo_pelltide {
namespace Projection {
namespace {

std::string dtoa_(double x, int digits = 16) {
  char buf[32];
  // The returned text is copied into the std::string before buf goes out of scope.
  return pe_dtoa(x, buf, digits);
}

TEST(Pe_dtoa, formatting_table) {
  // Digit counts outside the working range are clamped: 0 and -3 act as 1, giving "3e+02" and
  // "1.0", and 20 acts as 16, since 17 digits of 0.1 + 0.2 would show 0.30000000000000004. Both
  // infinities print as "Inf", so the sign is lost there.
  struct Case {
    double value;
    int digits;
    const char* text;
  } cases[] = {
      {6378137.0, 16, "6378137.0"},
      {298.257223563, 16, "298.257223563"},
      {M_PI / 180.0, 16, "0.0174532925199433"},
      {0.1, 16, "0.1"},
      {0.3, 16, "0.3"},
      {1.0 / 3.0, 16, "0.3333333333333333"},
      {0.0, 16, "0.0"},
      {-0.0, 16, "-0.0"},
      {-1.0, 16, "-1.0"},
      {0.00001, 16, "0.00001"},
      {0.00000015, 16, "0.00000015"},
      {1.5e-10, 16, "1.5e-10"},
      {1e15, 16, "1000000000000000.0"},
      {1e16, 16, "1e+16"},
      {1e21, 16, "1e+21"},
      {6378137.0, 6, "6.37814e+06"},
      {298.257223563, 6, "298.257"},
      {298.257223563, 0, "3e+02"},
      {0.9996, -3, "1.0"},
      {0.1 + 0.2, 16, "0.3"},
      {0.1 + 0.2, 20, "0.3"},
      {std::numeric_limits<double>::infinity(), 16, "Inf"},
      {-std::numeric_limits<double>::infinity(), 16, "Inf"},
      {std::numeric_limits<double>::quiet_NaN(), 16, "NaN"},
      {5e-324, 16, "4.940656458412465e-324"},
      {DBL_MAX, 16, "1.797693134862316e+308"},
  };
  for (const Case& c : cases) EXPECT_EQ(dtoa_(c.value, c.digits), c.text) << c.value << " @" << c.digits;
  EXPECT_EQ(pe_dtoa(1.0, nullptr, 16), nullptr);
}

TEST(Pe_dtoa, round_trips_through_pe_atod) {
  // Exact for every value that 16 (or, near round numbers, 15) digits hold;
  // within the 15-digit rule's rounding for those that need 17.
  struct Case {
    double value;
    bool exact;
  } cases[] = {
      {0.1, true},
      {-0.0, true},
      {1e21, true},
      {5e-324, true},                    // smallest subnormal
      {2.2250738585072009e-308, false},  // largest subnormal
      {2.2250738585072014e-308, false},  // smallest normal
      {DBL_MAX, true},
      {-DBL_MAX, true},
      {0.30000000000000004, false},
      {1.0000000000000002, false},
      {9007199254740993.0, false},
      {123456789.12345679, false},
      {6378137.0, true},
      {0.0174532925199433, true},
  };
  for (const Case& c : cases) {
    const double back = pe_atod(dtoa_(c.value).c_str());
    if (c.exact) {
      EXPECT_EQ(back, c.value) << dtoa_(c.value);
      // -0.0 compares equal to 0.0, so the sign needs its own check.
      EXPECT_EQ(std::signbit(back), std::signbit(c.value));
    } else {
      EXPECT_NEAR(back, c.value, std::fabs(c.value) * 2e-15) << dtoa_(c.value);
    }
  }
}

// When digits 14 and 15 are 00 or 99 the format keeps 15 digits, so the
// 16th digit may go: at most half a unit of the 15th, 5e-15 relative.
TEST(Pe_dtoa, any_finite_double_fits_and_reads_back_closely) {
  // A fixed non-zero start makes the sequence repeatable; a zero state would stay zero under these
  // shifts.
  uint64_t state = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 20000; ++i) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    double x;
    std::memcpy(&x, &state, sizeof x);
    if (!std::isfinite(x)) continue;
    char buf[64];
    // The fill leaves no stray zero byte, so the length below comes from the terminator pe_dtoa
    // writes.
    std::memset(buf, 'z', sizeof buf);
    pe_dtoa(x, buf, 16);
    ASSERT_LT(std::strlen(buf), 32u) << buf;
    const double back = pe_atod(buf);
    // The bound sits just above the 5e-15 worst case, and <= lets a zero value pass.
    ASSERT_LE(std::fabs(back - x), std::fabs(x) * 6e-15) << buf;
  }
}

TEST(Pe_atod, parsing) {
  EXPECT_EQ(pe_atod(nullptr), 0.0);
  EXPECT_EQ(pe_atod(""), 0.0);
  EXPECT_EQ(pe_atod("12.5xyz"), 12.5);
  EXPECT_EQ(pe_atod("  -3e2"), -300.0);
  EXPECT_TRUE(std::isinf(pe_atod("1e999")));
  EXPECT_EQ(pe_atoi("42abc"), 42);
  EXPECT_EQ(pe_atoi(nullptr), 0);
  // "-2147483648" takes 11 characters and a terminator, exactly 12.
  char buf[12];
  EXPECT_STREQ(pe_itoa(-2147483647 - 1, buf), "-2147483648");
}

TEST(Pe_byte_order, swaps_and_special_values) {
  EXPECT_EQ(pe_is_little_endian(), 1);
  EXPECT_EQ(pe_is_big_endian(), 0);
  // Each word is reversed in place by itself; the words keep their order, and a count of 0 changes
  // nothing.
  int words[2] = {0x01020304, 0x0A0B0C0D};
  pe_swap4_int(words, 2);
  EXPECT_EQ(words[0], 0x04030201);
  EXPECT_EQ(words[1], 0x0D0C0B0A);
  pe_swap4_int(words, 0);
  EXPECT_EQ(words[0], 0x04030201);
  double d = 1.0;
  pe_swap8_dbl(&d, 1);
  // Swapped on a little-endian host, 1.0 (0x3FF0000000000000) starts with its high bytes 3F and
  // F0.
  unsigned char bytes[8];
  std::memcpy(bytes, &d, 8);
  EXPECT_EQ(bytes[0], 0x3F);
  EXPECT_EQ(bytes[1], 0xF0);
  pe_swap8_dbl(&d, 1);
  EXPECT_EQ(d, 1.0);
  float f = 1.0f;
  pe_swap4_flt(&f, 1);
  pe_swap4_flt(&f, 1);
  EXPECT_EQ(f, 1.0f);

  const double nan = pe_double_nan();
  uint64_t bits;
  std::memcpy(&bits, &nan, 8);
  EXPECT_EQ(bits, 0x7FF8000000000000ull);
  EXPECT_EQ(pe_double_is_nan(nan), 1);
  EXPECT_EQ(pe_double_is_nan(pe_double_infinity(1)), 0);
  // An argument of 0 gives positive infinity, just as 1 does; -1 gives the negative one.
  EXPECT_EQ(pe_double_is_pos_infinity(pe_double_infinity(0)), 1);
  EXPECT_EQ(pe_double_is_neg_infinity(pe_double_infinity(-1)), 1);
  EXPECT_EQ(pe_double_is_infinity(DBL_MAX), 0);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
