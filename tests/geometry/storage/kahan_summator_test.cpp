#include "geometry/storage/kahan_summator.h"

#include <gtest/gtest.h>

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Kahan = Math_utils::Kahan_summator;

TEST(Kahan_summator, keeps_tiny_terms_that_plain_summation_loses) {
  Kahan k(1.0);
  double plain = 1.0;
  for (int i = 0; i < 10000000; ++i) {
    k.add(1e-16);
    plain += 1e-16;
  }
  EXPECT_EQ(1.0, plain);
  EXPECT_DOUBLE_EQ(1.000000001, k.get_result());
  EXPECT_NEAR(1.000000001, k.get_result(), 4e-16);
}

TEST(Kahan_summator, reset_clears_compensation) {
  Kahan k(1.0);
  k.add(1e-17);  // leaves a compensation behind
  k.reset(5.0);
  k.add(-5.0);
  EXPECT_EQ(0.0, k.get_result());
  // A stale compensation would show up in the next tiny term.
  k.add(1e-300);
  EXPECT_EQ(1e-300, k.get_result());
  k.reset();
  EXPECT_EQ(0.0, k.get_result());
}

TEST(Kahan_summator, scale_add_scales_value_and_compensation) {
  Kahan k(3.0);
  k.scale_add(2.0, 1.0);
  EXPECT_EQ(7.0, k.get_result());

  // 1 + 1e-16 is held as sum 1 and compensation -1e-16. Only when the
  // compensation is doubled too does a further 0.5e-16 carry 2 + 2.5e-16 past
  // half an ulp of 2.
  Kahan c(1.0);
  c.add(1e-16);
  c.scale_add(2.0, 0.0);
  EXPECT_EQ(2.0, c.get_result());
  c.add(0.5e-16);
  EXPECT_EQ(2.0000000000000004, c.get_result());
}

TEST(Kahan_summator, add_then_sub_of_other_restores_value) {
  Kahan a(10.0);
  a.add(0.1).add(0.2);
  const double before = a.get_result();
  Kahan other(1.0 / 3.0);
  other.add(1e-17);
  a.add(other).sub(other);
  EXPECT_NEAR(before, a.get_result(), 2e-15);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
