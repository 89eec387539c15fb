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

constexpr double kBessel_a = 6377397.155;
constexpr double kBessel_f = 1.0 / 299.1528128;
constexpr double kBessel_e2 = (2.0 - kBessel_f) * kBessel_f;
// The peer keeps the cone's axis at its own colatitude 1.04216856380474
// whatever the azimuth given; the same azimuth here.
constexpr double kAzimuth = M_PI / 2 - 1.04216856380474;

double* krovak_parameters_(double parm[16], double sx = 1.0, double sy = 1.0, double omega = 0.0, double phi_p = 78.5) {
  for (int i = 0; i < 16; ++i) parm[i] = 0.0;
  parm[3] = phi_p * kDeg;
  parm[5] = 0.9999;
  parm[7] = kAzimuth;
  parm[10] = 24.83333333333333 * kDeg;
  parm[11] = 49.5 * kDeg;
  parm[12] = sx;
  parm[13] = sy;
  parm[14] = omega * kDeg;
  return parm;
}

// The peer's axes (x along -rho sin, y along -rho cos of its own) are
// X_Scale -1 and a quarter turn here.
TEST(Krovak, agrees_with_the_oracle) {
  double parm[16];
  krovak_parameters_(parm, -1.0, 1.0, 90.0);
  expect_oracle(pe_prj_krovak_vector, kBessel_a, kBessel_e2, parm, "+proj=krovak +ellps=bessel",
                grid(11.0, 20.0, 47.0, 52.0, 0.5));
}

TEST(Krovak, round_trips_both_cones_on_both_figures) {
  const std::vector<double> input = grid(5.0, 45.0, 30.0, 70.0, 2.0);
  for (double e2 : {0.0, kBessel_e2})
    for (double phi_p : {78.5, -60.0}) {
      SCOPED_TRACE(phi_p);
      double parm[16];
      krovak_parameters_(parm, 1.0, -1.0, 30.0, phi_p);
      Routines krovak(pe_prj_krovak_vector, kBessel_a, e2, parm);
      EXPECT_EQ(krovak.constants_result(), e2 == 0.0 ? 6 : 27);
      std::vector<double> p = input;
      ASSERT_EQ(krovak.forward(&p), static_cast<int>(input.size() / 2));
      ASSERT_EQ(krovak.inverse(&p), static_cast<int>(input.size() / 2));
      EXPECT_LT(max_difference(p, input), 1e-9 * kDeg);
    }
}

TEST(Krovak, axes_centre_cone_pole_and_domain) {
  double parm[16];
  const std::vector<double> points = {15.0 * kDeg, 50.0 * kDeg, 20.0 * kDeg, 48.0 * kDeg};
  auto project = [&](const double* p, double e2 = kBessel_e2) {
    std::vector<double> q = points;
    Routines(pe_prj_krovak_vector, kBessel_a, e2, p).forward(&q);
    return q;
  };
  const std::vector<double> plain = project(krovak_parameters_(parm));
  const std::vector<double> mirrored = project(krovak_parameters_(parm, -1.0, 1.0));
  const std::vector<double> flipped = project(krovak_parameters_(parm, 1.0, -1.0));
  const std::vector<double> turned = project(krovak_parameters_(parm, 1.0, 1.0, 90.0));
  for (size_t i = 0; i < points.size(); i += 2) {
    EXPECT_EQ(mirrored[i], -plain[i]);
    EXPECT_EQ(mirrored[i + 1], plain[i + 1]);
    EXPECT_EQ(flipped[i + 1], -plain[i + 1]);
    EXPECT_NEAR(turned[i], -plain[i + 1], 1e-8);
    EXPECT_NEAR(turned[i + 1], plain[i], 1e-8);
  }
  // The centre lies on the cone's first axis, turned by omega.
  krovak_parameters_(parm, 1.0, 1.0, 30.0);
  std::vector<double> c = {parm[10], parm[11]};
  Routines(pe_prj_krovak_vector, kBessel_a, kBessel_e2, parm).forward(&c);
  EXPECT_NEAR(std::atan2(c[1], c[0]), 30.0 * kDeg, 1e-12);
  // On a sphere the cone's pole, 90 degrees less the azimuth up the
  // centre's meridian, is the origin.
  krovak_parameters_(parm);
  std::vector<double> pole = {parm[10], M_PI / 2 - kAzimuth};
  Routines(pe_prj_krovak_vector, kBessel_a, 0.0, parm).forward(&pole);
  EXPECT_EQ(pole, (std::vector<double>{0.0, 0.0}));

  // Half a turn from the centre is off the Gauss sphere: NaN, not counted.
  Routines krovak(pe_prj_krovak_vector, kBessel_a, kBessel_e2, parm);
  std::vector<double> far = {parm[10] + M_PI, 0.5, 15.0 * kDeg, 50.0 * kDeg};
  EXPECT_EQ(krovak.forward(&far), 1);
  EXPECT_TRUE(std::isnan(far[0]) && std::isnan(far[1]));
  // No cone at the equator: nothing converted.
  krovak_parameters_(parm, 1.0, 1.0, 0.0, 0.0);
  Routines flat(pe_prj_krovak_vector, kBessel_a, kBessel_e2, parm);
  std::vector<double> untouched = points;
  EXPECT_EQ(flat.forward(&untouched), 0);
  EXPECT_EQ(flat.inverse(&untouched), 0);
  EXPECT_EQ(untouched, points);
}

TEST(Krovak, parameters) {
  // Absent axis scales (read as 0) are 1.
  double values[16] = {};
  values[12] = 0.0;
  values[13] = -1.0;
  pe_parameter_t* none[16] = {};
  pe_prj_krovak_vector.parm(none, values);
  EXPECT_EQ(values[12], 1.0);
  EXPECT_EQ(values[13], -1.0);
  const Validation v = validate_without(pe_prj_krovak_vector, {0, 1, 3, 5, 7, 10, 11, 12, 13, 14});
  EXPECT_EQ(v.result, 0);
  EXPECT_EQ(v.message, "Missing parameter: Longitude_Of_Center");
  const Validation w = validate_without(pe_prj_krovak_vector, {12, 13, 14});
  EXPECT_EQ(w.result, 1);
  EXPECT_EQ(w.message, "Missing parameter: X_Scale");
  EXPECT_EQ(validate_without(pe_prj_krovak_vector, {3}).message, "Missing parameter: Pseudo_Standard_Parallel_1");
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
