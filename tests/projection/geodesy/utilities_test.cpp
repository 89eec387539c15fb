/*
 * Checks the numeric and geometric helpers directly, with inputs small enough to work out by hand.
 * The root finder is driven through callbacks that receive a void context pointer, while the point
 * and triangle helpers run through tables of cases. Null pointers, NaN and degenerate shapes are
 * tested as inputs with defined results.
 */
#include "projection/geodesy/utilities.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Kaldo_pelltide::Projection;

constexpr double utilities_pi = 3.141592653589793;

double sine_minus_half(double x, void*) { return std::sin(x) - 0.5; }
double cosine(double x, void*) { return std::cos(x); }
// The root is whatever number the context points to, so the context must point to a live double.
double shifted(double x, void* context) { return x - *static_cast<double*>(context); }
double always_positive(double x, void*) { return 1 + x; }
// Negative up to 0.3 and NaN beyond it, so no sign change is ever seen and the search has to give
// up.
double not_a_number(double x, void*) { return x > 0.3 ? std::nan("") : x - 1; }

TEST(Pe_zeroin, finds_bracketed_roots) {
  EXPECT_NEAR(pe_zeroin(nullptr, sine_minus_half), utilities_pi / 6, 5.6e-15);
  EXPECT_NEAR(pe_zeroin(nullptr, cosine), utilities_pi / 2, 5.6e-15);
  for (double root : {1e-9, 0.3, 1.2, utilities_pi / 2 - 1e-9}) {
    EXPECT_NEAR(pe_zeroin(&root, shifted), root, 5.6e-15);
  }
}

TEST(Pe_zeroin, ends_without_a_bracket) {
  EXPECT_TRUE(std::isnan(pe_zeroin(nullptr, always_positive)));
  EXPECT_TRUE(std::isnan(pe_zeroin(nullptr, not_a_number)));
  EXPECT_TRUE(std::isnan(pe_zeroin(nullptr, nullptr)));
}

// With the first two points at (0,0) and (1,0), a third at x = 2 gives code 4, at -1 gives 5, and
// on the first point gives 6. A third point between the other two gives 3.
TEST(Pe_is_ccw, orientation_and_collinear_codes) {
  struct Case {
    double x1, y1, x2, y2, x3, y3;
    int orientation, code;
  } cases[] = {
      {0, 0, 1, 0, 0, 1, 1, 0},  {0, 0, 0, 1, 1, 0, -1, 0}, {0, 0, 1, 0, 2, 0, 0, 4}, {0, 0, 2, 0, 1, 0, 0, 3},
      {0, 0, 1, 0, -1, 0, 0, 5}, {0, 0, 1, 0, 0, 0, 0, 6},  {0, 0, 0, 0, 1, 0, 0, 4}, {2, 2, 2, 2, 2, 2, 0, 6},
  };
  for (const Case& c : cases) {
    // 9 is neither a valid orientation nor an expected code, so an output left unwritten fails.
    int o = 9, code = 9;
    pe_is_ccw(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, &o, &code);
    EXPECT_EQ(o, c.orientation) << c.x3 << "," << c.y3;
    EXPECT_EQ(code, c.code) << c.x3 << "," << c.y3;
  }
}

// Edges and corners count as inside, and winding does not matter. A flat triangle acts as its
// longest segment: (0,0), (1,0), (2,0) holds (1.5,0) but not (3,0).
TEST(Pe_is_point_in_triangle, boundary_counts_and_degenerate_triangles) {
  struct Case {
    double t[6], px, py;
    int inside;
  } cases[] = {
      {{0, 0, 4, 0, 0, 4}, 1, 1, 1},     {{0, 0, 4, 0, 0, 4}, 2, 0, 1}, {{0, 0, 4, 0, 0, 4}, 0, 0, 1},
      {{0, 0, 4, 0, 0, 4}, 3, 3, 0},     {{0, 4, 4, 0, 0, 0}, 1, 1, 1}, {{0, 0, 1, 0, 2, 0}, 1.5, 0, 1},
      {{0, 0, 1, 0, 2, 0}, 3, 0, 0},     {{0, 0, 1, 0, 2, 0}, 1, 1, 0}, {{0, 0, 2, 0, 1, 0}, 1.5, 0, 1},
      {{0, 0, 1, 0, -1, 0}, -0.5, 0, 1}, {{1, 1, 1, 1, 1, 1}, 1, 1, 1}, {{1, 1, 1, 1, 1, 1}, 1, 2, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pe_is_point_in_triangle(c.t[0], c.t[1], c.t[2], c.t[3], c.t[4], c.t[5], c.px, c.py), c.inside)
        << c.t[0] << " " << c.t[2] << " " << c.t[4] << " p " << c.px << "," << c.py;
  }
}

TEST(Pe_vector3d, products_and_null_arguments) {
  const double u[3] = {1, 2, 3}, v[3] = {-2, 0.5, 4};
  double w[3];
  pe_vector3d_cross_product(u, v, w);
  EXPECT_EQ(w[0], 2 * 4 - 0.5 * 3);
  EXPECT_EQ(w[1], 3 * -2 - 4 * 1);
  EXPECT_EQ(w[2], 1 * 0.5 - -2 * 2);
  pe_vector3d_cross_product(u, nullptr, w);  // w stays as it was
  EXPECT_EQ(w[0], 6.5);
  EXPECT_EQ(pe_vector3d_dot_product(u, v), -2 + 1 + 12);
  EXPECT_EQ(pe_vector3d_dot_product(nullptr, v), 0);
  // Squaring 3e200 would overflow a double, so the magnitude must be scaled.
  const double big[3] = {3e200, 4e200, 0};
  EXPECT_DOUBLE_EQ(pe_vector3d_magnitude(big), 5e200);
  EXPECT_EQ(pe_vector3d_magnitude(nullptr), 0);
}

TEST(Pe_plane_equation_coefficients, normalised_and_oriented) {
  const double p1[3] = {0, 0, 1}, p2[3] = {1, 0, 1}, p3[3] = {1, 1, 1};
  double c[4];
  pe_plane_equation_coefficients(p1, p2, p3, c, 1, 1);
  EXPECT_EQ(c[0], 0);
  EXPECT_EQ(c[1], 0);
  EXPECT_EQ(c[2], 1);
  EXPECT_EQ(c[3], -1);
  pe_plane_equation_coefficients(p1, p2, p3, c, 1, -1);
  EXPECT_EQ(c[2], -1);
  EXPECT_EQ(c[3], 1);
  // Through the origin the sign makes C positive.
  const double o[3] = {0, 0, 0}, a[3] = {0, 1, 0}, b[3] = {1, 0, 0};
  // These points wind clockwise seen from above, so their raw cross product has C = -1 and must be
  // flipped.
  pe_plane_equation_coefficients(o, a, b, c, 0, 1);
  EXPECT_GT(c[2], 0);
  EXPECT_EQ(c[3], 0);
}

TEST(Pe_xyminmax_from_coordarray, bounds) {
  double lo[2] = {9, 9}, hi[2] = {9, 9};
  pe_xyminmax_from_coordarray(nullptr, 3, lo, hi);
  EXPECT_EQ(lo[0], 0);
  EXPECT_EQ(hi[1], 0);
  // The third point has a NaN x, which is skipped, yet its y of -1 still sets the lower bound.
  const double points[] = {1, 5, -2, 7, std::nan(""), -1, 4, 2};
  pe_xyminmax_from_coordarray(points, 0, lo, hi);
  EXPECT_EQ(lo[0], 0);
  pe_xyminmax_from_coordarray(points, 4, lo, hi);
  EXPECT_EQ(lo[0], -2);
  EXPECT_EQ(lo[1], -1);
  EXPECT_EQ(hi[0], 4);
  EXPECT_EQ(hi[1], 7);
  pe_xyminmax_from_coordarray(points, 4, nullptr, hi);  // no output: nothing happens
}

}  // namespace
