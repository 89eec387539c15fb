/*
 * Checks latitude conversions that read a prepared array of constants against the conversions that
 * work from e2 alone. One table of function pointers drives the authalic, conformal and rectifying
 * kinds through the same tests. The array must be filled for the same e2 before a conversion uses
 * it, and the tests also fix which slots each selector writes and which inputs bypass the array.
 */
#include "projection/geodesy/latitude_constants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "projection/geodesy/latitudes.h"
#include "tests/support/wgs84.h"

namespace {

using Kaldo_pelltide::Test_support::wgs84_e2;
using namespace Kaldo_pelltide::Projection;

constexpr double latitude_constants_pi = 3.141592653589793;

struct Kind {
  const char* name;
  // Slots in use: 0 to 6 hold the forward series, 7 to 13 the inverse series, and 14 up to size
  // the closed form, so authalic has four closed-form slots and conformal two.
  int size;
  void (*fill)(double, double*, int);
  double (*forward)(double, double, const double*);
  double (*inverse)(double, double, const double*);
  double (*forward_ref)(double, double);
  double (*inverse_ref)(double, double);
};

const Kind kinds[] = {
    {"authalic", 18, pe_beta_authalic_constants, pe_phi_to_beta_wconst, pe_beta_to_phi_wconst, pe_phi_to_beta,
     pe_beta_to_phi},
    {"conformal", 16, pe_chi_conformal_constants, pe_phi_to_chi_wconst, pe_chi_to_phi_wconst, pe_phi_to_chi,
     pe_chi_to_phi},
    {"rectifying", 17, pe_mu_rectifying_constants, pe_phi_to_mu_wconst, pe_mu_to_phi_wconst, pe_phi_to_mu,
     pe_mu_to_phi},
};

// With constants for the same e2 every conversion gives its counterpart's
// result to a few units in the last place, on both sides of the series limit.
TEST(Pe_latitude_constants, agree_with_the_direct_conversions) {
  std::mt19937_64 rng(104);
  std::uniform_real_distribution<double> lat(-latitude_constants_pi / 2, latitude_constants_pi / 2);
  // 0.0068 and 0.0069 lie just either side of the series limit, so both methods are compared close
  // to the switch.
  for (double e2 : {0.0033, wgs84_e2, 0.0068, 0.0069, 0.01, 0.2}) {
    for (const Kind& k : kinds) {
      double c[18];
      // Selector 0 prepares both directions, which the loop below needs.
      k.fill(e2, c, 0);
      for (int i = 0; i < 500; ++i) {
        const double x = lat(rng);
        SCOPED_TRACE(testing::Message() << k.name << " e2=" << e2 << " x=" << x);
        // Doubles between 1 and pi/2 are 2.2e-16 apart, so there the bound admits a difference of
        // one step.
        ASSERT_NEAR(k.forward(e2, x, c), k.forward_ref(e2, x), 4e-16);
        ASSERT_NEAR(k.inverse(e2, x, c), k.inverse_ref(e2, x), 4e-16);
      }
    }
  }
}

// The selector fills only what it names: below the series limit the
// series of the chosen directions, above it the closed-form slots alone.
TEST(Pe_latitude_constants, selector_leaves_other_slots) {
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    double c[18];
    // A slot still holding -7.0 afterwards was not written. The buffer has room for the largest
    // kind, so smaller ones use the front part.
    std::fill(c, c + 18, -7.0);
    k.fill(0.0067, c, 1);
    for (int i = 0; i < 7; ++i) EXPECT_NE(c[i], -7.0);
    for (int i = 7; i < k.size; ++i) EXPECT_EQ(c[i], -7.0);

    std::fill(c, c + 18, -7.0);
    k.fill(0.0067, c, 2);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(c[i], -7.0);
    for (int i = 7; i < 14; ++i) EXPECT_NE(c[i], -7.0);
    for (int i = 14; i < k.size; ++i) EXPECT_EQ(c[i], -7.0);

    std::fill(c, c + 18, -7.0);
    // At 0.01 the closed form applies, so both series blocks must stay untouched.
    k.fill(0.01, c, 3);
    for (int i = 0; i < 14; ++i) EXPECT_EQ(c[i], -7.0);
    for (int i = 14; i < k.size; ++i) EXPECT_NE(c[i], -7.0);
  }
}

TEST(Pe_latitude_constants, unchanged_latitudes_never_read_the_array) {
  const double nan_ = std::nan("");
  double garbage[18];
  // Arithmetic with a NaN yields NaN, which compares unequal to everything, so a result equal to x
  // shows that no constant entered it.
  std::fill(garbage, garbage + 18, nan_);
  for (const Kind& k : kinds) {
    for (double x : {0.0, latitude_constants_pi / 2, -latitude_constants_pi / 2}) {
      EXPECT_EQ(k.forward(0.0067, x, garbage), x);
      EXPECT_EQ(k.inverse(0.01, x, garbage), x);
    }
    // On a sphere these latitudes coincide with the geodetic one.
    EXPECT_EQ(k.forward(0, 0.7, garbage), 0.7);
  }
}

}  // namespace
