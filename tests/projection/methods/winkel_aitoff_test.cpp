#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "projection/methods/vectors.h"
#include "tests/projection/methods/method_test_support.h"
#include "tests/projection/methods/oracle_check.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

using namespace Method_test;

constexpr double kWinkel_aitoff_R = 6371000.0;

Routines winkel_aitoff_sphere_(const pe_prj_vector_t& v, double lambda0 = 0.0, double phi1 = 0.0) {
  double parm[16] = {};
  parm[2] = lambda0;
  parm[3] = phi1;
  return Routines(v, kWinkel_aitoff_R, 0.0, parm);
}

struct Winkel_aitoff_case_ {
  const pe_prj_vector_t* vector;
  const char* definition;
  double lambda0, phi1;        // degrees
  double tolerance;            // metres
  double max_latitude = 89.0;  // of the grid, degrees
};

// Forward against the peer on the same definitions, then back to the input
// within 1e-9 degrees, with loaded and with no constants.
TEST(Winkel_aitoff, agree_with_the_oracle) {
  const Winkel_aitoff_case_ cases[] = {
      {&pe_prj_aitoff_vector, "+proj=aitoff +R=6371000 +lon_0=0", 0.0, 0.0, 1e-6},
      {&pe_prj_aitoff_vector, "+proj=aitoff +R=6371000 +lon_0=-40", -40.0, 0.0, 1e-6},
      // Within a degree or two of a pole and of the edge the longitude from
      // asin(x tan phi / 2y) carries 1e-10 radians (micrometres on the
      // ground); the grid stops at 85 degrees.
      {&pe_prj_hammer_aitoff_vector, "+proj=hammer +R=6371000 +lon_0=20", 20.0, 0.0, 1e-6, 85.0},
      {&pe_prj_winkel_i_vector, "+proj=wink1 +R=6371000 +lon_0=0 +lat_ts=50.467", 0.0, 50.467, 1e-6},
      {&pe_prj_winkel_tripel_vector, "+proj=wintri +R=6371000 +lon_0=0 +lat_1=50.467", 0.0, 50.467, 1e-6},
      {&pe_prj_winkel_tripel_vector, "+proj=wintri +R=6371000 +lon_0=100 +lat_1=40", 100.0, 40.0, 1e-6},
      // Near the central meridian the peer takes y from x and loses digits
      // (2e-4 m at 1.5 degrees from it); these formulas agree with a
      // quadruple-precision evaluation to 1e-9 m there.
      {&pe_prj_van_der_grinten_i_vector, "+proj=vandg +R=6371000 +lon_0=-75", -75.0, 0.0, 5e-4},
  };
  for (const Winkel_aitoff_case_& c : cases) {
    SCOPED_TRACE(std::string(c.vector->name) + " " + c.definition);
    double parm[16] = {};
    parm[2] = c.lambda0 * kDeg;
    parm[3] = c.phi1 * kDeg;
    Oracle_expectation expect;
    expect.metres = c.tolerance;
    expect_oracle(*c.vector, kWinkel_aitoff_R, 0.0, parm, c.definition,
                  grid(c.lambda0 - 179.0, c.lambda0 + 179.0, -c.max_latitude, c.max_latitude, 5.5), expect);
  }
  // Winkel II has no peer on this definition: back to the input.
  Routines winkel_ii = winkel_aitoff_sphere_(pe_prj_winkel_ii_vector, 0.3, 0.7);
  const std::vector<double> input = grid(-160.0, 180.0, -90.0, 90.0, 5.0);
  std::vector<double> p = input;
  winkel_ii.forward(&p);
  winkel_ii.inverse(&p);
  EXPECT_LT(max_difference(centred_on(p, input), input), 1e-9 * kDeg);
}

TEST(Winkel_aitoff, centres_edges_and_poles) {
  // Aitoff and Winkel Tripel at the centre, and Aitoff's inverse of it.
  for (const pe_prj_vector_t* v : {&pe_prj_aitoff_vector, &pe_prj_winkel_tripel_vector}) {
    Routines r = winkel_aitoff_sphere_(*v, 0.4, 0.8);
    std::vector<double> p = {0.4, 0.0};
    r.forward(&p);
    EXPECT_EQ(p, (std::vector<double>{0.0, 0.0})) << v->name;
  }
  Routines aitoff = winkel_aitoff_sphere_(pe_prj_aitoff_vector, 0.4);
  std::vector<double> origin = {0.0, 0.0};
  aitoff.inverse(&origin);
  EXPECT_EQ(origin, (std::vector<double>{0.4, 0.0}));

  // Hammer-Aitoff on the equator, to its end.
  Routines hammer = winkel_aitoff_sphere_(pe_prj_hammer_aitoff_vector);
  std::vector<double> h = {1e6, 0.0, 2.0 * std::sqrt(2.0) * kWinkel_aitoff_R, 0.0};
  hammer.inverse(&h);
  EXPECT_EQ(h[1], 0.0);
  EXPECT_DOUBLE_EQ(h[0], 4.0 * std::asin(1e6 / (4.0 * kWinkel_aitoff_R)));
  EXPECT_DOUBLE_EQ(h[2], M_PI);

  // Van der Grinten I: the equator is straight and true, the central
  // meridian x = 0, the poles (0, +-pi a).
  Routines vdg = winkel_aitoff_sphere_(pe_prj_van_der_grinten_i_vector, 0.5);
  std::vector<double> v = {0.5 + 2.0, 0.0, 0.5, 0.6, 1.0, M_PI / 2, -1.0, -M_PI / 2};
  vdg.forward(&v);
  EXPECT_DOUBLE_EQ(v[0], 2.0 * kWinkel_aitoff_R);
  EXPECT_EQ(v[1], 0.0);
  EXPECT_EQ(v[2], 0.0);
  EXPECT_DOUBLE_EQ(v[5], M_PI * kWinkel_aitoff_R);
  EXPECT_EQ(v[4], 0.0);
  EXPECT_DOUBLE_EQ(v[7], -M_PI * kWinkel_aitoff_R);
  std::vector<double> w = {0.0, 3e6, 0.0, 0.0};
  vdg.inverse(&w);
  EXPECT_EQ(w[0], 0.5);
  EXPECT_EQ(w[2], 0.5);
  EXPECT_EQ(w[3], 0.0);

  // Winkel II beyond the poles takes the ellipse's term as 0.
  Routines wink2 = winkel_aitoff_sphere_(pe_prj_winkel_ii_vector, 0.0, 0.5);
  std::vector<double> beyond = {1.0, 1.7};
  wink2.forward(&beyond);
  EXPECT_DOUBLE_EQ(beyond[0], kWinkel_aitoff_R * std::cos(0.5) * 0.5);
}

TEST(Winkel_aitoff, winkel_tripel_inverse) {
  Routines wt = winkel_aitoff_sphere_(pe_prj_winkel_tripel_vector, 0.0, 50.467 * kDeg);
  ASSERT_EQ(wt.constants_result(), 2);
  // A grid point, and its mirror image.
  std::vector<double> p = {40.0 * kDeg, 30.0 * kDeg, -40.0 * kDeg, -30.0 * kDeg};
  wt.forward(&p);
  EXPECT_EQ(p[0], -p[2]);
  EXPECT_EQ(p[1], -p[3]);
  EXPECT_EQ(wt.inverse(&p), 2);
  EXPECT_NEAR(p[0], 40.0 * kDeg, 1e-14);
  EXPECT_NEAR(p[1], 30.0 * kDeg, 1e-14);
  EXPECT_EQ(p[0], -p[2]);
  EXPECT_EQ(p[1], -p[3]);

  // Off the grid: NaN, not counted.
  std::vector<double> off = {0.0, 3.0 * kWinkel_aitoff_R, 1e6, 1e6, 4.0 * kWinkel_aitoff_R, 0.0, 1e300, 1e300};
  EXPECT_EQ(wt.inverse(&off), 1);
  EXPECT_TRUE(std::isnan(off[0]) && std::isnan(off[1]));
  EXPECT_FALSE(std::isnan(off[2]));
  EXPECT_TRUE(std::isnan(off[4]) && std::isnan(off[5]));
  EXPECT_TRUE(std::isnan(off[6]) && std::isnan(off[7]));

  // The edge: with central meridian 0 the antimeridian stays +-pi.
  std::vector<double> edge = {M_PI, 0.3, -M_PI, -0.2};
  wt.forward(&edge);
  wt.inverse(&edge);
  EXPECT_NEAR(std::fabs(edge[0]), M_PI, 1e-12);
  EXPECT_GT(edge[0], 0.0);
  EXPECT_LT(edge[2], 0.0);

  // The grid: rows of 10 degrees of latitude by 20 of longitude, in units
  // of a / 200000, the border past the last row and column.
  const int32_t* iv = wt.ivals();
  EXPECT_EQ(iv[0], 244);
  EXPECT_EQ(iv[1], 2);
  const int32_t* t = iv + 2;
  auto x = [t](int r, int c) { return t[2 * (11 * r + c)]; };
  auto y = [t](int r, int c) { return t[2 * (11 * r + c) + 1]; };
  EXPECT_EQ(x(0, 0), 0);
  EXPECT_EQ(y(0, 0), 0);
  std::vector<double> node = {60.0 * kDeg, 20.0 * kDeg};
  wt.forward(&node);
  EXPECT_EQ(x(2, 3), static_cast<int>(node[0] / (kWinkel_aitoff_R / 2) * 1e5 + 0.5));
  EXPECT_EQ(y(2, 3), static_cast<int>(node[1] / (kWinkel_aitoff_R / 2) * 1e5 + 0.5));
  for (int c = 0; c < 10; ++c) EXPECT_EQ(y(10, c), y(9, c) + 1);
  for (int r = 0; r < 10; ++r) EXPECT_EQ(x(r, 10), x(r, 9) + x(r, 9) / 36);
  EXPECT_EQ(x(10, 10), x(9, 10));
}

TEST(Winkel_aitoff, validation) {
  for (const pe_prj_vector_t* v :
       {&pe_prj_aitoff_vector, &pe_prj_hammer_aitoff_vector, &pe_prj_van_der_grinten_i_vector, &pe_prj_winkel_i_vector,
        &pe_prj_winkel_ii_vector, &pe_prj_winkel_tripel_vector}) {
    SCOPED_TRACE(v->name);
    const bool winkel = std::string(v->name).find("Winkel") == 0;
    EXPECT_EQ(validate_without(*v, {}).result, 1);
    EXPECT_EQ(validate_without(*v, {2}).message, "Missing parameter: Central_Meridian");
    const Validation no_parallel = validate_without(*v, {0, 3});
    EXPECT_EQ(no_parallel.result, winkel ? 0 : 1);
    EXPECT_EQ(no_parallel.message,
              winkel ? "Missing parameter: Standard_Parallel_1" : "Missing parameter: False_Easting");
  }
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
