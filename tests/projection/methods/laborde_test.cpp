#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "projection/methods/vectors.h"
#include "tests/projection/methods/method_test_support.h"
#include "tests/projection/methods/oracle_check.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

using namespace Method_test;

constexpr double kLaborde_intl_a = 6378388.0;
constexpr double kLaborde_intl_e2 = (2.0 - 1.0 / 297.0) / 297.0;

double* laborde_parameters_(double parm[16], double lonc, double latc, double azimuth, double k0 = 0.9995) {
  for (int i = 0; i < 16; ++i) parm[i] = 0.0;
  parm[5] = k0;
  parm[7] = azimuth * kDeg;
  parm[10] = lonc * kDeg;
  parm[11] = latc * kDeg;
  return parm;
}

// The peer evaluates the oblique Mercator by its series to the fifth power
// of the longitude, these routines by closed forms: the two part as the
// sixth power of the distance from the centre (3e-6 m at 1 degree, 1.4 cm
// at 4 degrees).
TEST(Laborde, agrees_with_the_oracle) {
  double parm[16];
  laborde_parameters_(parm, 44.1, -18.9, 18.9);
  const char* madagascar = "+proj=labrd +lat_0=-18.9 +lon_0=44.1 +azi=18.9 +k_0=0.9995 +ellps=intl";
  Oracle_expectation near;
  near.metres = 1e-5;
  expect_oracle(pe_prj_laborde_vector, kLaborde_intl_a, kLaborde_intl_e2, parm, madagascar,
                grid_near(44.1, -18.9, 1.0, 0.2), near);
  Oracle_expectation island;
  island.metres = 0.05;
  expect_oracle(pe_prj_laborde_vector, kLaborde_intl_a, kLaborde_intl_e2, parm, madagascar,
                grid_near(44.1, -18.9, 4.0, 0.5), island);
}

TEST(Laborde, centre_poles_and_the_oblique_poles) {
  double parm[16];
  for (double e2 : {0.0, kLaborde_intl_e2}) {
    SCOPED_TRACE(e2);
    laborde_parameters_(parm, 44.1, -18.9, 18.9);
    Routines lab(pe_prj_laborde_vector, kLaborde_intl_a, e2, parm);
    EXPECT_EQ(lab.constants_result(), e2 == 0.0 ? 9 : 27);
    std::vector<double> c = {parm[10], parm[11]};
    lab.forward(&c);
    EXPECT_NEAR(c[0], 0.0, 1e-8);
    EXPECT_NEAR(c[1], 0.0, 1e-8);
    std::vector<double> o = {0.0, 0.0};
    lab.inverse(&o);
    EXPECT_NEAR(o[0], parm[10], 1e-15);
    EXPECT_NEAR(o[1], parm[11], 1e-15);
    const std::vector<double> input = grid(30.0, 60.0, -40.0, 5.0, 2.5);
    std::vector<double> p = input;
    lab.forward(&p);
    EXPECT_EQ(lab.inverse(&p), static_cast<int>(input.size() / 2));
    EXPECT_LT(max_difference(p, input), 1e-9 * kDeg);
  }
  // A centre at a pole: the conformal sphere is the conformal latitude's.
  laborde_parameters_(parm, 10.0, 90.0, 30.0, 1.0);
  Routines polar(pe_prj_laborde_vector, kLaborde_intl_a, kLaborde_intl_e2, parm);
  EXPECT_EQ(polar.dvals()[0], 1.0);
  EXPECT_EQ(polar.dvals()[1], 1.0);
  EXPECT_DOUBLE_EQ(polar.dvals()[2], kLaborde_intl_a / std::sqrt(1.0 - kLaborde_intl_e2));
  const std::vector<double> arctic = grid(-20.0, 40.0, 60.0, 85.0, 5.0);
  std::vector<double> q = arctic;
  polar.forward(&q);
  polar.inverse(&q);
  EXPECT_LT(max_difference(q, arctic), 1e-9 * kDeg);
  // Azimuth 0: no correction, the inverse takes w = z.
  laborde_parameters_(parm, 10.0, 30.0, 0.0, 1.0);
  Routines plain(pe_prj_laborde_vector, 6371000.0, 0.0, parm);
  for (int i = 5; i <= 8; ++i) EXPECT_EQ(plain.dvals()[i], 0.0);
  // On the sphere the oblique poles lie on the equator 90 degrees from the
  // centre: NaN, counted; so is a NaN the inverse cannot solve.
  std::vector<double> poles = {100.0 * kDeg, 0.0, -80.0 * kDeg, 0.0, 0.2, 0.3};
  EXPECT_EQ(plain.forward(&poles), 3);
  EXPECT_TRUE(std::isnan(poles[0]) && std::isnan(poles[1]) && std::isnan(poles[2]) && std::isnan(poles[3]));
  std::vector<double> bad = {NAN, 0.0};
  EXPECT_EQ(plain.inverse(&bad), 1);
  EXPECT_TRUE(std::isnan(bad[1]));
  const Validation v = validate_without(pe_prj_laborde_vector, {5, 7});
  EXPECT_EQ(v.result, 0);
  EXPECT_EQ(v.message, "Missing parameter: Azimuth");
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
