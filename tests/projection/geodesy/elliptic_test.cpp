/*
 * Checks elliptic integrals and Jacobi functions against GeographicLib's EllipticFunction, and
 * against closed forms or identities at limits and outside its range. The tests build upwards from
 * guarded trigonometry through Carlson's symmetric forms and Legendre's integrals to Jacobi
 * functions of real and complex argument. Throughout, m is the parameter, that is the squared
 * modulus, which is also what EllipticFunction takes as its first argument. The tests share no
 * state, so they can run in any order.
 */
#include "projection/geodesy/elliptic.h"

#include <gtest/gtest.h>

#include <GeographicLib/EllipticFunction.hpp>
#include <cmath>

namespace {

using namespace Kaldo_pelltide::Projection;
using GeographicLib::EllipticFunction;

constexpr double elliptic_pi = 3.141592653589793;
constexpr double eps53 = 1.1102230246251565e-16;

TEST(Pe_guarded_trig, exact_values_at_quarter_turns) {
  // The double nearest pi/2 is not pi/2 itself, and std::cos of it is about 6.1e-17. The exact
  // comparison demands that such residues become a true 0.
  EXPECT_EQ(pe_cos(elliptic_pi / 2), 0.0);
  EXPECT_EQ(pe_cos(-3 * elliptic_pi / 2), 0.0);
  EXPECT_EQ(pe_cos(elliptic_pi), -1.0);
  EXPECT_EQ(pe_sin(elliptic_pi), 0.0);
  EXPECT_EQ(pe_sin(-elliptic_pi / 2), -1.0);
  EXPECT_EQ(pe_sin_eps(elliptic_pi, eps53), 0.0);
  EXPECT_EQ(pe_cos_eps(-elliptic_pi / 2, eps53), 0.0);
  EXPECT_EQ(pe_tan_eps(elliptic_pi / 4, eps53), 1.0);
  EXPECT_EQ(pe_tan_eps(-elliptic_pi / 4, eps53), -1.0);
  // std::tan would give a finite value near 1.6e16 here; the guarded tangent must give infinity
  // with the sign of the angle.
  EXPECT_EQ(pe_tan_eps(elliptic_pi / 2, eps53), INFINITY);
  EXPECT_EQ(pe_tan_eps(-elliptic_pi / 2, eps53), -INFINITY);
  EXPECT_DOUBLE_EQ(pe_tan_eps(0.3, eps53), std::tan(0.3));
}

TEST(Pe_carlson, agree_with_independent_computation) {
  struct Args {
    double x, y, z, p;
  };
  // The rows cover a zero argument, arguments more than nine orders of magnitude apart, and four
  // equal arguments of 1, where each form equals 1.
  for (const Args& a : {Args{0, 0.3, 1, 0.7}, Args{0.2, 2, 5, 0.4}, Args{1e-8, 1, 40, 3}, Args{1, 1, 1, 1}}) {
    SCOPED_TRACE(testing::Message() << a.x << " " << a.y << " " << a.z << " " << a.p);
    EXPECT_NEAR(pe_rf(a.x, a.y, a.z), EllipticFunction::RF(a.x, a.y, a.z), 1e-15);
    EXPECT_NEAR(pe_rd(a.x, a.y, a.z), EllipticFunction::RD(a.x, a.y, a.z), 1e-14);
    EXPECT_NEAR(pe_rj(a.x, a.y, a.z, a.p), EllipticFunction::RJ(a.x, a.y, a.z, a.p), 1e-14);
    EXPECT_NEAR(pe_rc(a.y, a.z), EllipticFunction::RC(a.y, a.z), 1e-15);
  }
  // Runaway input ends instead of looping.
  EXPECT_TRUE(std::isnan(pe_rf(NAN, 1, 1)));
  EXPECT_TRUE(std::isnan(pe_rj(1, INFINITY, 1, 1)));
  // R_F allows at most one zero among its arguments; with two the integral diverges.
  EXPECT_EQ(pe_rf(0, 0, 1), INFINITY);
}

TEST(Pe_elliptic, complete_and_incomplete_integrals_agree_with_independent_computation) {
  for (double m : {-2.0, 0.0, 0.00669438, 0.5, 0.9, 0.999}) {
    for (double n : {-0.5, 0.3, 0.8}) {
      // The constructor takes m first and n second, the reverse of pe_ellint3(n, m).
      const EllipticFunction f(m, n);
      SCOPED_TRACE(testing::Message() << "m=" << m << " n=" << n);
      EXPECT_NEAR(pe_ellint1(m), f.K(), 1e-14);
      EXPECT_NEAR(pe_ellint2(m), f.E(), 1e-14);
      EXPECT_NEAR(pe_ellint3(n, m), f.Pi(), 1e-13);
      // Amplitudes beyond pi/2 rely on F(phi + pi) = F(phi) + 2K: for 7.0, F(7.0) = F(0.717) + 4K.
      for (double phi : {-5.0, -0.7, 0.0, 0.4, 1.5, 2.0, 3.5, 7.0}) {
        SCOPED_TRACE(phi);
        EXPECT_NEAR(pe_iellint1amp(phi, m), f.F(phi), 1e-13);
        EXPECT_NEAR(pe_iellint2amp(phi, m), f.E(phi), 1e-13);
        EXPECT_NEAR(pe_iellint3amp(n, phi, m), f.Pi(phi), 1e-13);
        // The amplitude inverts F, also beyond the first quarter period.
        EXPECT_NEAR(pe_iellint1(pe_iellint1amp(phi, m), m), phi, 1e-13);
      }
    }
  }
  // The second names are the same functions.
  EXPECT_EQ(pe_elliptic1(0.8, 0.3), pe_iellint1amp(0.8, 0.3));
  EXPECT_EQ(pe_elliptic3_complete(0.2, 0.3), pe_ellint3(0.2, 0.3));
}

TEST(Pe_elliptic, domain_edges) {
  EXPECT_EQ(pe_ellint1(1), INFINITY);
  EXPECT_TRUE(std::isnan(pe_ellint1(1.5)));
  EXPECT_EQ(pe_ellint2(1), 1.0);
  EXPECT_DOUBLE_EQ(pe_ellint1(0), elliptic_pi / 2);
  EXPECT_DOUBLE_EQ(pe_ellint2(0), elliptic_pi / 2);
  EXPECT_EQ(pe_ellint3(1, 0.5), INFINITY);
  EXPECT_TRUE(std::isnan(pe_ellint3(2, -0.5)));
  EXPECT_EQ(pe_iellint1amp(0, 2), 0.0);
  // Above m = 1 the answer is NaN even where the integrand is still real (2 sin^2 0.1 is about
  // 0.02); zero amplitude is the exception above.
  EXPECT_TRUE(std::isnan(pe_iellint1amp(0.1, 2)));
  EXPECT_EQ(pe_iellint1amp(elliptic_pi / 2, 1), INFINITY);
  EXPECT_DOUBLE_EQ(pe_iellint1amp(0.5, 1), std::atanh(std::sin(0.5)));
  EXPECT_DOUBLE_EQ(pe_iellint2amp(elliptic_pi / 2, 1), 1.0);
  EXPECT_NEAR(pe_iellint2amp(elliptic_pi, 0.3), 2 * pe_ellint2(0.3), 1e-15);
  // F is odd and 3 pi/4 = pi - pi/4, so the value is the negative of 2K - F(pi/4).
  EXPECT_NEAR(pe_iellint1amp(-3 * elliptic_pi / 4, 0.3), -(2 * pe_ellint1(0.3) - pe_iellint1amp(elliptic_pi / 4, 0.3)),
              1e-15);
  EXPECT_EQ(pe_iellint3amp(0, 0.9, 0.4), pe_iellint1amp(0.9, 0.4));
  EXPECT_TRUE(std::isnan(pe_iellint3amp(2, 1.0, 0.5)));  // sin^2 > 1/2
  EXPECT_EQ(pe_iellint3amp(1, elliptic_pi / 2, 0.5), INFINITY);
  // n > 1 below the singular amplitude: the integral stays finite and positive.
  const double below = std::asin(std::sqrt(1 / 2.0)) - 0.1;
  // Here n sin^2 reaches only about 0.80, so the factor 1 / (1 - n sin^2) is at least 1 along the
  // whole path and the integral must exceed F.
  EXPECT_GT(pe_iellint3amp(2, below, 0.5), pe_iellint1amp(below, 0.5));
}

TEST(Pe_jacobi, real_argument_agrees_with_independent_computation) {
  for (double m : {0.0, 0.1, 0.5, 0.95, 1.0, -0.8}) {
    for (double u : {-3.0, -0.4, 0.0, 0.7, 2.2, 6.0}) {
      SCOPED_TRACE(testing::Message() << "m=" << m << " u=" << u);
      double sn, cn, dn;
      EllipticFunction(m).sncndn(u, sn, cn, dn);
      EXPECT_NEAR(pe_sn(u, m), sn, 1e-14);
      EXPECT_NEAR(pe_cn(u, m), cn, 1e-14);
      EXPECT_NEAR(pe_dn(u, m), dn, 1e-14);
    }
  }
  // Beyond m = 1 (reciprocal-parameter transformation) the identities still hold.
  for (double u : {-1.0, 0.3, 2.0}) {
    const double m = 2.5, sn = pe_sn(u, m), cn = pe_cn(u, m), dn = pe_dn(u, m);
    // Both identities hold for any m; they replace the reference because EllipticFunction does not
    // accept a parameter above 1.
    EXPECT_NEAR(sn * sn + cn * cn, 1, 4e-15);
    EXPECT_NEAR(dn * dn + m * sn * sn, 1, 4e-15);
  }
  EXPECT_EQ(pe_sn(elliptic_pi, 0), 0.0);
  EXPECT_EQ(pe_dn(1.3, 0), 1.0);
  EXPECT_DOUBLE_EQ(pe_sn(0.8, 1), std::tanh(0.8));
  // pe_iellint2 takes the argument u, not the amplitude, so the reference needs pe_iellint1(u, m)
  // to turn u into an amplitude first.
  EXPECT_NEAR(pe_iellint2(1.1, 0.4), EllipticFunction(0.4).E(pe_iellint1(1.1, 0.4)), 1e-15);
}

TEST(Pe_jacobi, agm_stops_when_converged) {
  double a[50] = {2}, b[50] = {2}, c[50] = {0};
  EXPECT_EQ(pe_agm(a, b, c, 50), 1);
  a[0] = 1;
  b[0] = 0.5;
  const int n = pe_agm(a, b, c, 50);
  EXPECT_GT(n, 1);
  EXPECT_LT(n, 10);
  // The return value is the index of the converged pair in the caller's arrays, so it must stay
  // below their length.
  EXPECT_NEAR(a[n], b[n], 1e-14);
}

// sn(x + iy) by the addition formula against Jacobi's imaginary transformation
// written out with GeographicLib's real functions.
TEST(Pe_jacobi, complex_argument) {
  const double m = 0.3, x = 0.6, y = 0.45;
  double s, c, d, s1, c1, d1;
  EllipticFunction(m).sncndn(x, s, c, d);
  // The imaginary part of the argument goes with the complementary parameter, 1 - m = 0.7.
  EllipticFunction(1 - m).sncndn(y, s1, c1, d1);
  const double den = c1 * c1 + m * s * s * s1 * s1;
  double re, im;
  pe_zsn(x, y, m, &re, &im);
  EXPECT_NEAR(re, s * d1 / den, 1e-15);
  EXPECT_NEAR(im, c * d * s1 * c1 / den, 1e-15);
  // With y = 0 the complex functions must fall back to the real ones, and the imaginary part of cn
  // must vanish exactly.
  pe_zcn(x, 0, m, &re, &im);
  EXPECT_NEAR(re, c, 1e-15);
  EXPECT_EQ(im, 0.0);
  pe_zdn(x, 0, m, &re, &im);
  EXPECT_NEAR(re, d, 1e-15);
  pe_ziellint2(x, 0, m, &re, &im);
  EXPECT_NEAR(re, pe_iellint2(x, m), 1e-15);
  EXPECT_NEAR(im, 0.0, 1e-15);
}

}  // namespace
