#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "projection/geodesy/latitudes.h"
#include "projection/methods/vectors.h"
#include "tests/projection/methods/method_test_support.h"
#include "tests/projection/methods/oracle_check.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

using namespace Method_test;

constexpr double kPseudocylindrical_R = 6371000.0;

struct Pseudocylindrical_case_ {
  const pe_prj_vector_t* vector;
  const char* definition;  // the peer's projection of the same parameters
  double a, e2;
  double lambda0, phi1;  // degrees; phi1 the Central_Parallel
  double x_relative;     // tolerance on x relative to |x|, where the formulas differ
  double tolerance;      // metres
};

// Forward against the peer on the same definitions, then back to the input
// within 1e-9 degrees, with loaded and with no constants.
TEST(Pseudocylindrical, agree_with_the_oracle) {
  const Pseudocylindrical_case_ cases[] = {
      {&pe_prj_sinusoidal_vector, "+proj=sinu +R=6371000 +lon_0=-20", kPseudocylindrical_R, 0.0, -20.0, 0.0, 0.0, 1e-6},
      // The peer's meridian arc series is good to 5 micrometres; ours
      // agrees with the exact arc to a nanometre.
      {&pe_prj_sinusoidal_vector, "+proj=sinu +ellps=WGS84 +lon_0=15", wgs84_a, wgs84_e2, 15.0, 0.0, 0.0, 1e-5},
      {&pe_prj_mollweide_vector, "+proj=moll +R=6371000 +lon_0=30", kPseudocylindrical_R, 0.0, 30.0, 0.0, 0.0, 1e-6},
      {&pe_prj_mollweide_vector, "+proj=moll +a=6378137 +b=6378137 +lon_0=0", wgs84_a, wgs84_e2, 0.0, 0.0, 0.0, 1e-6},
      {&pe_prj_eckert_i_vector, "+proj=eck1 +R=6371000 +lon_0=0", kPseudocylindrical_R, 0.0, 0.0, 0.0, 0.0, 1e-6},
      {&pe_prj_eckert_ii_vector, "+proj=eck2 +R=6371000 +lon_0=-100", kPseudocylindrical_R, 0.0, -100.0, 0.0, 0.0,
       1e-6},
      {&pe_prj_eckert_iii_vector, "+proj=eck3 +R=6371000 +lon_0=10", kPseudocylindrical_R, 0.0, 10.0, 0.0, 0.0, 1e-6},
      {&pe_prj_eckert_iv_vector, "+proj=eck4 +R=6371000 +lon_0=0", kPseudocylindrical_R, 0.0, 0.0, 0.0, 0.0, 1e-6},
      {&pe_prj_eckert_v_vector, "+proj=eck5 +R=6371000 +lon_0=50", kPseudocylindrical_R, 0.0, 50.0, 0.0, 0.0, 1e-6},
      {&pe_prj_eckert_vi_vector, "+proj=eck6 +R=6371000 +lon_0=0", kPseudocylindrical_R, 0.0, 0.0, 0.0, 0.0, 1e-6},
      {&pe_prj_quartic_authalic_vector, "+proj=qua_aut +R=6371000 +lon_0=0", kPseudocylindrical_R, 0.0, 0.0, 0.0, 0.0,
       1e-6},
      {&pe_prj_flat_polar_quartic_vector, "+proj=mbtfpq +R=6371000 +lon_0=-60", kPseudocylindrical_R, 0.0, -60.0, 0.0,
       0.0, 1e-6},
      {&pe_prj_craster_parabolic_vector, "+proj=crast +R=6371000 +lon_0=0", kPseudocylindrical_R, 0.0, 0.0, 0.0, 0.0,
       1e-6},
      {&pe_prj_loximuthal_vector, "+proj=loxim +R=6371000 +lon_0=20 +lat_1=40", kPseudocylindrical_R, 0.0, 20.0, 40.0,
       0.0, 1e-6},
      {&pe_prj_loximuthal_vector, "+proj=loxim +R=6371000 +lon_0=0 +lat_1=-25", kPseudocylindrical_R, 0.0, 0.0, -25.0,
       0.0, 1e-6},
      // Times: the x coefficients are 2.33246 / pi and 1.086778 / pi where
      // the peer rounds to 0.74482 and 0.34588 (0.3 % apart), and y's
      // factor is 1 + sqrt 2 / 2 where the peer takes 1.70711.
      {&pe_prj_times_vector, "+proj=times +R=6371000 +lon_0=0", kPseudocylindrical_R, 0.0, 0.0, 0.0, 6e-3, 25.0},
  };
  for (const Pseudocylindrical_case_& c : cases) {
    SCOPED_TRACE(std::string(c.vector->name) + " " + c.definition);
    double parm[16] = {};
    parm[2] = c.lambda0 * kDeg;
    parm[6] = c.phi1 * kDeg;
    Oracle_expectation expect;
    expect.metres = c.tolerance;
    expect.x_relative = c.x_relative;
    expect_oracle(*c.vector, c.a, c.e2, parm, c.definition, grid_near(c.lambda0, 0.0, 180.0, 4.5), expect);
    Routines routines(*c.vector, c.a, c.e2, parm);
    std::vector<double> none;
    EXPECT_EQ(routines.forward(&none, false), 0);
    EXPECT_EQ(routines.inverse(&none), 0);
  }
}

Routines pseudocylindrical_sphere_(const pe_prj_vector_t& v, double lambda0 = 0.0, double phi1 = 0.0) {
  double parm[16] = {};
  parm[2] = lambda0;
  parm[6] = phi1;
  return Routines(v, kPseudocylindrical_R, 0.0, parm);
}

TEST(Pseudocylindrical, poles_and_edges) {
  // Mollweide: the poles are points, and beyond them the inverse answers
  // the pole on the central meridian.
  Routines moll = pseudocylindrical_sphere_(pe_prj_mollweide_vector, 0.5);
  std::vector<double> p = {1.0, M_PI / 2, 2.0, -M_PI / 2, 1.5, 0.0};
  moll.forward(&p);
  EXPECT_NEAR(p[0], 0.0, 1e-9);
  EXPECT_DOUBLE_EQ(p[1], std::sqrt(2.0) * kPseudocylindrical_R);
  EXPECT_DOUBLE_EQ(p[3], -std::sqrt(2.0) * kPseudocylindrical_R);
  EXPECT_DOUBLE_EQ(p[4], 2.0 * std::sqrt(2.0) / M_PI * kPseudocylindrical_R);
  EXPECT_EQ(p[5], 0.0);
  std::vector<double> beyond = {1e6, 2.0 * kPseudocylindrical_R, -3e6, -1.5 * kPseudocylindrical_R};
  moll.inverse(&beyond);
  EXPECT_EQ(beyond, (std::vector<double>{0.5, M_PI / 2, 0.5, -M_PI / 2}));

  // Eckert IV above the map: the pole, x divided by 1 + cos(pi/2).
  Routines eck4 = pseudocylindrical_sphere_(pe_prj_eckert_iv_vector);
  std::vector<double> e4 = {1e6, 5.0 * kPseudocylindrical_R};
  eck4.inverse(&e4);
  EXPECT_EQ(e4[1], M_PI / 2);
  EXPECT_DOUBLE_EQ(e4[0], 4.736662856426298 * 1e6 / (2.0 * kPseudocylindrical_R * (1.0 + 6.123233995736766e-17)));

  // Eckert VI stops at once at a pole.
  Routines eck6 = pseudocylindrical_sphere_(pe_prj_eckert_vi_vector);
  std::vector<double> e6 = {0.0, M_PI / 2};
  eck6.forward(&e6);
  EXPECT_DOUBLE_EQ(e6[1], 2.0 * kPseudocylindrical_R * (M_PI / 2) / 2.267508027238226);

  // Sinusoidal: no constants on a sphere; the polar line is the central
  // meridian; a hair beyond the edge is the edge.
  Routines sinu = pseudocylindrical_sphere_(pe_prj_sinusoidal_vector, 0.25);
  EXPECT_EQ(sinu.constants_result(), 0);
  std::vector<double> s = {5e5,
                           kPseudocylindrical_R * M_PI / 2,
                           kPseudocylindrical_R * M_PI * (1.0 + 1e-16),
                           0.0,
                           -kPseudocylindrical_R * M_PI * (1.0 + 1e-6),
                           0.0};
  sinu.inverse(&s);
  EXPECT_EQ(s[0], 0.25);
  EXPECT_EQ(s[2], pe_delta(M_PI + 0.25));
  EXPECT_NEAR(s[4], pe_delta(-M_PI * (1.0 + 1e-6) + 0.25), 1e-15);

  // Times: within the tolerance above the map is the pole, clearly above
  // is NaN and not counted.
  Routines times = pseudocylindrical_sphere_(pe_prj_times_vector);
  const double top = times.dvals()[3];
  std::vector<double> t = {0.0, top * (1.0 + 1e-16), 0.0, top * 1.01, 1e6, 0.0, 1e9, 0.0};
  EXPECT_EQ(times.inverse(&t), 2);
  EXPECT_EQ(t[1], M_PI / 2);
  EXPECT_TRUE(std::isnan(t[2]) && std::isnan(t[3]));
  EXPECT_FALSE(std::isnan(t[4]));
  EXPECT_TRUE(std::isnan(t[6]) && std::isnan(t[7]));

  // Loximuthal: the central parallel is y = 0; a pole is its substitute.
  const double phi1 = 40.0 * kDeg;
  Routines loxim = pseudocylindrical_sphere_(pe_prj_loximuthal_vector, 0.0, phi1);
  std::vector<double> l = {1.0, phi1, 1.0, M_PI / 2, 1.0, -M_PI / 2};
  loxim.forward(&l);
  EXPECT_EQ(l[1], 0.0);
  EXPECT_DOUBLE_EQ(l[0], kPseudocylindrical_R * std::cos(phi1));
  EXPECT_EQ(l[3], kPseudocylindrical_R * (1.570796326794891 - phi1));
  EXPECT_EQ(l[5], kPseudocylindrical_R * (-1.570796326794891 - phi1));
  // A central parallel at a pole stays finite both ways.
  Routines polar = pseudocylindrical_sphere_(pe_prj_loximuthal_vector, 0.0, M_PI / 2);
  std::vector<double> q = {0.5, 0.3};
  polar.forward(&q);
  EXPECT_TRUE(std::isfinite(q[0]) && std::isfinite(q[1]));
  polar.inverse(&q);
  EXPECT_NEAR(q[0], 0.5, 1e-9);
  EXPECT_NEAR(q[1], 0.3, 1e-12);

  // Quartic authalic above the map answers pi, as its clamp does.
  Routines qa = pseudocylindrical_sphere_(pe_prj_quartic_authalic_vector);
  std::vector<double> a = {0.0, 3.0 * kPseudocylindrical_R};
  qa.inverse(&a);
  EXPECT_EQ(a[1], M_PI);

  // Flat-polar quartic: a latitude where Newton's method cycles is NaN and
  // not counted, where it converges it is counted.
  Routines fpq = pseudocylindrical_sphere_(pe_prj_flat_polar_quartic_vector);
  std::vector<double> f = {0.1, 1.8967, 0.1, 0.5};
  const int counted = fpq.forward(&f);
  if (std::isnan(f[0])) {
    EXPECT_EQ(counted, 1);
    EXPECT_TRUE(std::isnan(f[1]));
  } else {
    EXPECT_EQ(counted, 2);
  }
  EXPECT_FALSE(std::isnan(f[2]));
}

TEST(Pseudocylindrical, validation) {
  for (const pe_prj_vector_t* v :
       {&pe_prj_sinusoidal_vector, &pe_prj_mollweide_vector, &pe_prj_eckert_i_vector, &pe_prj_eckert_ii_vector,
        &pe_prj_eckert_iii_vector, &pe_prj_eckert_iv_vector, &pe_prj_eckert_v_vector, &pe_prj_eckert_vi_vector,
        &pe_prj_quartic_authalic_vector, &pe_prj_flat_polar_quartic_vector, &pe_prj_craster_parabolic_vector,
        &pe_prj_times_vector, &pe_prj_loximuthal_vector}) {
    SCOPED_TRACE(v->name);
    EXPECT_EQ(validate_without(*v, {}).result, 1);
    const Validation no_meridian = validate_without(*v, {2});
    EXPECT_EQ(no_meridian.result, 0);
    EXPECT_EQ(no_meridian.message, "Missing parameter: Central_Meridian");
    const Validation no_origin = validate_without(*v, {0, 1, 6});
    EXPECT_EQ(no_origin.result, v == &pe_prj_loximuthal_vector ? 0 : 1);
    EXPECT_EQ(no_origin.message, v == &pe_prj_loximuthal_vector ? "Missing parameter: Central_Parallel"
                                                                : "Missing parameter: False_Easting");
  }
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
