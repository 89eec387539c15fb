/*
 * Runs the affine and two-dimensional projective point routines, fetched by method name from the
 * registry, over arrays of x, y pairs changed in place. The tests link the two methods through
 * shared properties: default coefficients change nothing, the inverse undoes the forward, and a
 * projective map without perspective equals the affine one. Each routine returns the number of
 * points it mapped, so 0 together with unchanged coordinates is how a refusal shows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "projection/objects/array.h"
#include "projection/objects/htmethod.h"
#include "projection/transformations/htm_vectors.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

// The routines as an engine user reaches them: through a registry method.
struct Planar_ {
  pe_htm_fwd_rtn forward;
  pe_htm_fwd_rtn inverse;
};

Planar_ planar_(const char* name) {
  pe_htmethod_t* m = pe_htmethod_new(name, nullptr, nullptr);
  // The routine pointers are read before the method is deleted and called afterwards, so they must
  // not depend on the method object.
  Planar_ p{pe_htmethod_forward(m), pe_htmethod_inverse(m)};
  pe_htmethod_del(m);
  return p;
}

// Five x, y pairs, matching the count of 5 passed with them; they mix the origin, fractions,
// negatives and values in the millions.
const std::vector<double> planar_methods_points_ = {1, 1, 0, 0, -250.5, 3.25, 1e6, -2e6, 0.125, -7};

struct Case_ {
  const char* method;
  std::vector<double> c;
};

TEST(Planar_methods, default_coefficients_are_the_identity) {
  for (const char* name : {"Affine_Parametric", "2D_Projective_Parametric"}) {
    SCOPED_TRACE(name);
    pe_htmethod_t* m = pe_htmethod_new(name, nullptr, nullptr);
    pe_array_t* defaults = pe_array_htmethod_default(m);
    const Planar_ p = planar_(name);
    ASSERT_NE(p.forward, nullptr);
    for (pe_htm_fwd_rtn routine : {p.forward, p.inverse}) {
      std::vector<double> xy = planar_methods_points_;
      // Comparison is exact, so even the inverse may not introduce rounding when it works with the
      // default coefficients.
      EXPECT_EQ(routine(nullptr, pe_array_values_pointer(defaults), 5, xy.data()), 5);
      EXPECT_EQ(xy, planar_methods_points_);
    }
    pe_array_del(defaults);
    pe_htmethod_del(m);
  }
}

TEST(Planar_methods, inverse_undoes_forward) {
  const Case_ cases[] = {
      {"Affine_Parametric", {2, 0, 10, 0, 2, -5}},
      {"Affine_Parametric", {0.8, -0.6, 1000, 0.6, 0.8, -2000}},
      {"2D_Projective_Parametric", {1.1, 0.2, 5, -0.1, 0.9, 3, 1e-4, -2e-4}},
      {"2D_Projective_Parametric", {0.5, 0, 0, 0, 0.5, 0, 0, 0}},
  };
  for (const Case_& k : cases) {
    // Adding the second coefficient tells apart cases that share a method name, such as 0 and -0.6
    // for the affine pair.
    SCOPED_TRACE(k.method + std::string(" c1=") + std::to_string(k.c[1]));
    const Planar_ p = planar_(k.method);
    std::vector<double> xy = {1, 1, 0, 0, -250.5, 3.25, 120, -70, 0.125, -7};
    const std::vector<double> start = xy;
    ASSERT_EQ(p.forward(nullptr, k.c.data(), 5, xy.data()), 5);
    // Guards against a forward that does nothing, which would let the round trip pass by itself.
    EXPECT_NE(xy, start);
    ASSERT_EQ(p.inverse(nullptr, k.c.data(), 5, xy.data()), 5);
    // The tolerance grows with the coordinate: for -250.5 it is about 2.5e-7, near zero it is
    // 1e-9.
    for (size_t i = 0; i < xy.size(); ++i) EXPECT_NEAR(xy[i], start[i], 1e-9 * (1 + std::fabs(start[i])));
  }
  // The worked affine pair.
  const Planar_ affine = planar_("Affine_Parametric");
  // Forward gives x = 2*1 + 0*1 + 10 = 12 and y = 0*1 + 2*1 - 5 = -3; the inverse takes (12 - 10)
  // / 2 and (-3 + 5) / 2 back to 1.
  const double c[] = {2, 0, 10, 0, 2, -5};
  double xy[] = {1, 1};
  affine.forward(nullptr, c, 1, xy);
  EXPECT_EQ(xy[0], 12.0);
  EXPECT_EQ(xy[1], -3.0);
  affine.inverse(nullptr, c, 1, xy);
  EXPECT_EQ(xy[0], 1.0);
  EXPECT_EQ(xy[1], 1.0);
}

TEST(Planar_methods, projective_without_perspective_is_affine) {
  // One array serves both methods: the affine form needs the first six values, and the last two,
  // the perspective terms, are zero.
  const std::vector<double> c = {1.5, -0.25, 40, 0.75, 2, -9, 0, 0};
  const Planar_ affine = planar_("Affine_Parametric");
  const Planar_ projective = planar_("2D_Projective_Parametric");
  for (int direction = 0; direction < 2; ++direction) {
    std::vector<double> a = planar_methods_points_;
    std::vector<double> b = planar_methods_points_;
    (direction == 0 ? affine.forward : affine.inverse)(nullptr, c.data(), 5, a.data());
    (direction == 0 ? projective.forward : projective.inverse)(nullptr, c.data(), 5, b.data());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-9 * (1 + std::fabs(a[i]))) << direction;
  }
}

TEST(Planar_methods, singular_inverse_and_empty_arrays_change_nothing) {
  struct Singular_ {
    Case_ k;
    // When false, the forward result is left unchecked, as the coefficients contain a NaN.
    bool forward_maps;
  };
  const Singular_ singular[] = {
      {{"Affine_Parametric", {2, 4, 1, 1, 2, 7}}, true},               // c0 c4 = c1 c3
      {{"Affine_Parametric", {NAN, 0, 0, 0, 1, 0}}, false},            // no determinant at all
      {{"2D_Projective_Parametric", {1, 2, 3, 2, 4, 6, 0, 0}}, true},  // rows in proportion
      {{"2D_Projective_Parametric", {1, 0, 0, 0, 1, 0, NAN, 0}}, false},
  };
  for (const Singular_& s : singular) {
    const Case_& k = s.k;
    SCOPED_TRACE(k.method);
    const Planar_ p = planar_(k.method);
    std::vector<double> xy = planar_methods_points_;
    // With 2*2 - 4*1 = 0 many points share one image, so there is nothing to invert; the routine
    // must notice this before it writes a coordinate.
    EXPECT_EQ(p.inverse(nullptr, k.c.data(), 5, xy.data()), 0);
    EXPECT_EQ(xy, planar_methods_points_);
    if (s.forward_maps) {
      EXPECT_EQ(p.forward(nullptr, k.c.data(), 5, xy.data()), 5);  // forward still maps
      EXPECT_NE(xy, planar_methods_points_);
    }
    // A negative count is treated like an empty array.
    for (int n : {0, -3}) {
      std::vector<double> same = planar_methods_points_;
      EXPECT_EQ(p.forward(nullptr, k.c.data(), n, same.data()), 0);
      EXPECT_EQ(same, planar_methods_points_);
    }
  }
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
