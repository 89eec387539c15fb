/*
 * Checks complex arithmetic and elementary functions against the standard library, and the
 * elliptic functions of complex argument against their real counterparts. The functions come in
 * two interfaces, one passing a complex struct by value and one taking the parts separately and
 * writing through pointers. Where both are exercised, they are held to the same reference or to
 * each other, so a change to one that the other does not share shows up here.
 */
#include "projection/geodesy/complex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "projection/geodesy/elliptic.h"

namespace {

using namespace Kaldo_pelltide::Projection;
using Std_complex = std::complex<double>;

// Compared exactly with a computed argument below, so it needs all the digits that select the
// double nearest to pi.
constexpr double complex_pi = 3.141592653589793;

// Each part is checked on its own with an absolute tolerance, so callers with large results must
// scale it themselves.
void expect_near(pe_dcomp_t actual, Std_complex expected, double tolerance = 1e-14) {
  EXPECT_NEAR(actual.re, expected.real(), tolerance);
  EXPECT_NEAR(actual.im, expected.imag(), tolerance);
}

TEST(Pe_complex, modulus_and_argument) {
  EXPECT_EQ(pe_zabs(3, 4), 5.0);
  EXPECT_EQ(pe_dcomp_abs({3, 4}), 5.0);
  // Squaring 1e200 would overflow, as 1e400 is beyond the range of a double, so the modulus has to
  // be formed with scaling. The tolerance of 1e185 amounts to a relative error of about 1e-15.
  EXPECT_NEAR(pe_zabs(1e200, 1e200), std::sqrt(2.0) * 1e200, 1e185);
  EXPECT_EQ(pe_zabs(0, 0), 0.0);
  EXPECT_EQ(pe_zarg(0, 0), 0.0);
  EXPECT_EQ(pe_zarg(-1, 0), complex_pi);
}

// Both families against the standard library's principal values.
TEST(Pe_complex, functions_agree_with_standard_library) {
  using Unary = pe_dcomp_t (*)(pe_dcomp_t);
  using Reference = Std_complex (*)(const Std_complex&);
  // Plain function pointers suffice, since the reference lambdas capture nothing. The lambdas also
  // pick the complex overload of each standard function.
  struct Case {
    const char* name;
    Unary ours;
    Reference reference;
  };
  const Case cases[] = {
      {"exp", pe_dcomp_exp, [](const Std_complex& z) { return std::exp(z); }},
      {"log", pe_dcomp_log, [](const Std_complex& z) { return std::log(z); }},
      {"sqrt", pe_dcomp_sqrt, [](const Std_complex& z) { return std::sqrt(z); }},
      {"sin", pe_dcomp_sin, [](const Std_complex& z) { return std::sin(z); }},
      {"cos", pe_dcomp_cos, [](const Std_complex& z) { return std::cos(z); }},
      {"tan", pe_dcomp_tan, [](const Std_complex& z) { return std::tan(z); }},
      {"asin", pe_dcomp_asin, [](const Std_complex& z) { return std::asin(z); }},
      {"atan", pe_dcomp_atan, [](const Std_complex& z) { return std::atan(z); }},
      {"sinh", pe_dcomp_sinh, [](const Std_complex& z) { return std::sinh(z); }},
      {"cosh", pe_dcomp_cosh, [](const Std_complex& z) { return std::cosh(z); }},
      {"tanh", pe_dcomp_tanh, [](const Std_complex& z) { return std::tanh(z); }},
      {"atanh", pe_dcomp_atanh, [](const Std_complex& z) { return std::atanh(z); }},
      {"inv", pe_dcomp_inv, [](const Std_complex& z) { return 1.0 / z; }},
  };
  using Split = void (*)(double, double, double*, double*);
  // Rows are matched to the cases by name; one whose name has no counterpart there would be
  // skipped without a failure.
  const std::pair<const char*, Split> split_family[] = {{"exp", pe_zexp},     {"log", pe_zlog},   {"sqrt", pe_zsqrt},
                                                        {"asin", pe_zasin},   {"atan", pe_zatan}, {"tanh", pe_ztanh},
                                                        {"atanh", pe_zatanh}, {"inv", pe_zinv}};
  // One point lies in each quadrant, and 2.5 lies on the real axis beyond 1, on the branch cut of
  // asin and atanh, where the result depends on the side chosen for a zero imaginary part.
  for (const Std_complex z : {Std_complex(0.3, 0.4), Std_complex(-1.2, 0.7), Std_complex(0.5, -2.0),
                              Std_complex(-0.2, -0.1), Std_complex(2.5, 0)}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " " << z);
      const Std_complex expected = c.reference(z);
      // The tolerance is nearly absolute for small results and relative for large ones: exp(2.5)
      // is about 12.18, which allows about 1.3e-12.
      expect_near(c.ours({z.real(), z.imag()}), expected, 1e-13 * (1 + std::abs(expected)));
      for (const auto& [name, split] : split_family) {
        if (std::string(name) != c.name) continue;
        pe_dcomp_t r;
        split(z.real(), z.imag(), &r.re, &r.im);
        expect_near(r, expected, 1e-13 * (1 + std::abs(expected)));
      }
    }
  }
}

// Near +-1 (atanh) and +-i (atan) the functions keep their relative
// precision: the exact transverse Mercator takes atanh of sn u close to 1.
TEST(Pe_complex, inverse_tangents_near_their_singularities) {
  for (const double t : {0.9994, 1 - 1e-9, 1 - 1e-13}) {
    for (const double im : {0.0, 1e-12, 1e-3}) {
      SCOPED_TRACE(testing::Message() << t << " " << im);
      const Std_complex z(t, im);
      const Std_complex expected = std::atanh(z);
      // Purely relative and less than two machine epsilons, so digits lost in forming 1 - t would
      // fail the test.
      expect_near(pe_dcomp_atanh({t, im}), expected, 4e-16 * std::abs(expected));
      // This is the same point multiplied by i, since i(t + i im) = -im + i t, and atan(iz) = i
      // atanh(z). Both functions are thus tested equally close to their singularities.
      const Std_complex a = std::atan(Std_complex(-im, t));
      expect_near(pe_dcomp_atan({-im, t}), a, 4e-16 * std::abs(a));
    }
  }
}

TEST(Pe_complex, arithmetic_and_branches) {
  const Std_complex a(1.5, -2), b(-0.25, 3);
  expect_near(pe_dcomp_add({1.5, -2}, {-0.25, 3}), a + b);
  expect_near(pe_dcomp_sub({1.5, -2}, {-0.25, 3}), a - b);
  expect_near(pe_dcomp_mult({1.5, -2}, {-0.25, 3}), a * b);
  expect_near(pe_dcomp_div({1.5, -2}, {-0.25, 3}), a / b);
  // Swapping which part of the divisor is larger covers both cases of a division that scales by
  // the larger part.
  expect_near(pe_dcomp_div({1.5, -2}, {3, -0.25}), a / Std_complex(3, -0.25));
  expect_near(pe_dcomp_conjg({1.5, -2}), std::conj(a));
  pe_dcomp_t r;
  pe_zmul(1.5, -2, -0.25, 3, &r.re, &r.im);
  expect_near(r, a * b);
  pe_zdiv(1.5, -2, -0.25, 3, &r.re, &r.im);
  expect_near(r, a / b);

  const pe_dcomp_t half_i = pe_dcomp_div({1, 0}, {0, 2});
  EXPECT_EQ(half_i.re, 0.0);
  EXPECT_EQ(half_i.im, -0.5);
  // A negative real number lies on the branch cut of the root; with a zero imaginary part of
  // positive sign the result is 2i and not -2i.
  pe_zsqrt(-4, 0, &r.re, &r.im);
  expect_near(r, {0, 2}, 1e-15);
  pe_zsqrt(4, 0, &r.re, &r.im);
  EXPECT_EQ(r.re, 2.0);
  pe_zatan(1, 0, &r.re, &r.im);
  EXPECT_DOUBLE_EQ(r.re, complex_pi / 4);
  EXPECT_EQ(r.im, 0.0);
  pe_zatan(0, 0.5, &r.re, &r.im);
  expect_near(r, {0, std::atanh(0.5)}, 1e-15);
}

TEST(Pe_complex, elliptic_functions_of_complex_argument) {
  for (double m : {0.1, 0.5, 0.00669438}) {
    for (double x : {-0.8, 0.3, 1.2}) {
      SCOPED_TRACE(testing::Message() << m << " " << x);
      // With a zero imaginary part the complex function must reduce to the real one and leave no
      // imaginary residue.
      const pe_dcomp_t sn = pe_dcomp_sn({x, 0}, m);
      EXPECT_NEAR(sn.re, pe_sn(x, m), 1e-15);
      EXPECT_NEAR(sn.im, 0, 1e-15);
      const pe_dcomp_t e = pe_dcomp_iellint2({x, 0}, m);
      EXPECT_NEAR(e.re, pe_iellint2(x, m), 1e-15);
      for (double y : {0.2, -0.6}) {
        double re, im;
        // Off the real axis the two interfaces are compared only with each other, so this shows
        // agreement and not independent accuracy.
        pe_zsn(x, y, m, &re, &im);
        const pe_dcomp_t z = pe_dcomp_sn({x, y}, m);
        EXPECT_NEAR(z.re, re, 1e-14);
        EXPECT_NEAR(z.im, im, 1e-14);
        pe_ziellint2(x, y, m, &re, &im);
        const pe_dcomp_t ze = pe_dcomp_iellint2({x, y}, m);
        EXPECT_NEAR(ze.re, re, 1e-14);
        EXPECT_NEAR(ze.im, im, 1e-14);
      }
    }
  }
  // At parameter 0 sn becomes the ordinary sine, here sin(0.7), about 0.6442.
  const pe_dcomp_t s = pe_dcomp_sn({0.7, 0}, 0);
  EXPECT_NEAR(s.re, std::sin(0.7), 1e-15);
}

}  // namespace
