/*
 * Checks that MP_value calculates with exact fractions: doubles survive a round trip, sums and
 * quotients carry no rounding, and comparisons follow the true difference. Results are read back
 * through convert_to_double_ or get_sign, or compared as MP_value where a double could hide an
 * error. Failing operations run inside message_of, which turns a thrown exception into text to
 * compare. Only square roots and precision limiting are allowed an error, bounded for the case at
 * hand.
 */
#include "geometry/core/mp_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

MP_value difference(double a, double b) {
  MP_value v(a);
  v -= MP_value(b);
  return v;
}

// The text is copied into a string before the handler ends, since what() points into the
// exception. A callable that returns normally gives a text that no test expects, so a missing
// throw fails the comparison.
template <typename F>
std::string message_of(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no exception";
}

TEST(MP_value, self_check_holds) { EXPECT_TRUE(MP_value::unit_test_dbg()); }

TEST(MP_value, doubles_convert_exactly) {
  const double min_subnormal = std::numeric_limits<double>::denorm_min();
  const double max_subnormal = std::numeric_limits<double>::min() - min_subnormal;
  for (double x : {0.0, 1.0, -1.0, 12345678.0, 0.1, -1e300, 1e-300, 3.0 * 1024 * 1024 * 1024 * 1024, min_subnormal,
                   max_subnormal, std::numeric_limits<double>::max()}) {
    EXPECT_EQ(MP_value(x).convert_to_double_(), x) << x;
  }
  // Doubles compare 0.0 and -0.0 as equal, so the round trip above cannot show how a negative zero
  // is held.
  EXPECT_EQ(MP_value(0.0).get_sign(), 0);
  EXPECT_EQ(MP_value(-0.0).get_sign(), 0);
  EXPECT_TRUE(MP_value(0.0) == MP_value(-0.0));
  EXPECT_TRUE(!MP_value(-0.0));

  EXPECT_TRUE(MP_value(min_subnormal) > MP_value());
  EXPECT_TRUE(MP_value(min_subnormal) < MP_value(2 * min_subnormal));
  EXPECT_TRUE(MP_value(max_subnormal) < MP_value(std::numeric_limits<double>::min()));
}

TEST(MP_value, arithmetic_is_exact) {
  // 0.1 + 0.2 - 0.3 in doubles is a tiny nonzero number; exactly it is the
  // sum of the three representation errors: 2^-55.
  MP_value v(0.1);
  // Plain double arithmetic ends at 2^-54 instead, so a rounded intermediate sum would show.
  v += MP_value(0.2);
  v -= MP_value(0.3);
  EXPECT_EQ(v.convert_to_double_(), std::ldexp(1.0, -55));

  const double big = 9007199254740991.0;  // 2^53 - 1
  MP_value sum(big);
  sum += MP_value(big);
  MP_value expected(18014398509481982.0);  // 2^54 - 2, representable
  EXPECT_TRUE(sum == expected);

  EXPECT_EQ(difference(1235, 2235).convert_to_double_(), -1000.0);
  EXPECT_EQ(difference(1235, 2235).get_sign(), -1);

  MP_value third(1.0);
  third /= MP_value(3.0);
  third *= MP_value(3.0);
  EXPECT_TRUE(third == MP_value(1.0));

  // Sums over denominators that are not powers of two: 1/3 + 1/2 + 1/6 = 1.
  MP_value sixth(1.0);
  sixth /= MP_value(6.0);
  // third is back to exactly 1 after the steps above, so it is divided by 3 again to supply the
  // 1/3.
  MP_value mixed = third;
  mixed /= MP_value(3.0);
  mixed += MP_value(0.5);
  mixed += sixth;
  EXPECT_TRUE(mixed == MP_value(1.0));

  MP_value a(7.25);
  MP_value zero = a;
  zero -= a;
  EXPECT_EQ(zero.get_sign(), 0);
  EXPECT_TRUE(zero == MP_value());
}

TEST(MP_value, operand_may_be_the_value_itself) {
  MP_value a(1.5);
  const MP_value& same = a;  // through a reference, as a caller would alias it
  // The operand changes along with the value: 1.5 + 1.5 = 3, 3 * 3 = 9, 9 / 9 = 1, 1 - 1 = 0. An
  // operator that overwrote part of a before its last read of the operand would miss these.
  a += same;
  EXPECT_EQ(a.convert_to_double_(), 3.0);
  a *= same;
  EXPECT_EQ(a.convert_to_double_(), 9.0);
  a /= same;
  EXPECT_EQ(a.convert_to_double_(), 1.0);
  a -= same;
  EXPECT_EQ(a.get_sign(), 0);
}

TEST(MP_value, comparisons_follow_the_exact_difference) {
  struct Case {
    double a, b;
    bool less, equal;
  };
  for (const Case& c : {Case{1, 2, true, false}, Case{-1, -2, false, false}, Case{0.1, 0.1, false, true},
                        Case{-3, 0, true, false}, Case{0, 0, false, true}, Case{1e-300, 1e-299, true, false}}) {
    EXPECT_EQ(MP_value(c.a) < MP_value(c.b), c.less) << c.a << " " << c.b;
    EXPECT_EQ(MP_value(c.a) == MP_value(c.b), c.equal) << c.a << " " << c.b;
    EXPECT_EQ(MP_value(c.a) > MP_value(c.b), !c.less && !c.equal) << c.a << " " << c.b;
  }
}

TEST(MP_value, non_finite_values_fail_without_changing_operands) {
  // Construction has to succeed here, outside message_of; it is the later operation that reports
  // the error.
  MP_value infinite(std::numeric_limits<double>::infinity());
  EXPECT_EQ(message_of([&] { infinite -= MP_value(1.0); }), "NaN");
  EXPECT_EQ(message_of([&] { infinite *= MP_value(1.0); }), "NaN");
  EXPECT_EQ(message_of([&] { infinite.normalize(); }), "NaN");

  MP_value finite(2.0);
  EXPECT_EQ(message_of([&] { finite += MP_value(std::nan("")); }), "NaN");
  EXPECT_EQ(message_of([&] { finite /= MP_value(); }), "NaN");
  EXPECT_EQ(finite.convert_to_double_(), 2.0);
  finite += MP_value(1.0);
  EXPECT_EQ(finite.convert_to_double_(), 3.0);
}

TEST(MP_value, sqrt_bisects_within_tolerance) {
  struct Case {
    double x, tolerance, root, within;
  };
  // The bounds scale with the root: for 1e-20 the root is 1e-10 and the allowed error 1e-15,
  // although the tolerance passed is 1e-6. Taken as an absolute error, that tolerance would be far
  // larger than the root itself. Zero must come out exactly.
  for (const Case& c : {Case{4, 1e-10, 2, 3e-10}, Case{2, 1e-12, std::sqrt(2.0), 3e-12},
                        Case{1e-20, 1e-6, 1e-10, 1e-15}, Case{1e20, 1e-8, 1e10, 1e3}, Case{0, 1e-10, 0, 0}}) {
    EXPECT_NEAR(MP_value::sqrt(MP_value(c.x), c.tolerance).convert_to_double_(), c.root, c.within) << c.x;
  }
  EXPECT_EQ(message_of([] { MP_value::sqrt(MP_value(-1.0), 1e-10); }), "MP_value: sqrt(-1)");
  EXPECT_THROW(MP_value::sqrt(MP_value(4.0), 0.0), std::invalid_argument);
  EXPECT_THROW(MP_value::sqrt(MP_value(4.0), std::nan("")), std::invalid_argument);
}

TEST(MP_value, limit_precision_keeps_the_value_close) {
  MP_value v(1.0);
  v /= MP_value(3.0);
  for (int i = 0; i < 6; ++i) v *= MP_value(0.1234567890123);  // long numerator and denominator
  const double before = v.convert_to_double_();
  v.limit_precision(64);
  // The bound is relative because the value is only about 1.2e-6; it allows some 4.5 double
  // epsilons.
  EXPECT_NEAR(v.convert_to_double_(), before, std::fabs(before) * 1e-15);
  MP_value small(3.0);
  small.limit_precision(64);  // already shorter: unchanged
  EXPECT_EQ(small.convert_to_double_(), 3.0);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
