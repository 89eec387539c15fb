#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "projection/methods/vectors.h"
#include "tests/projection/methods/method_test_support.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

using namespace Method_test;

double* ney_parameters_(double parm[16], double lambda0, double phi1, double phi2, double phi0, double k0 = 1.0) {
  for (int i = 0; i < 16; ++i) parm[i] = 0.0;
  parm[2] = lambda0 * kDeg;
  parm[3] = phi1 * kDeg;
  parm[4] = phi2 * kDeg;
  parm[5] = k0;
  parm[6] = phi0 * kDeg;
  return parm;
}

TEST(Ney_modified_conic, the_fan_of_meridians) {
  double parm[16];
  for (double e2 : {0.0, wgs84_e2}) {
    SCOPED_TRACE(e2);
    ney_parameters_(parm, 10.0, 30.0, 60.0, 40.0, 0.9996);
    Routines ney(pe_prj_ney_vector, wgs84_a, e2, parm);
    Routines lcc(pe_prj_lambert_conformal_conic_vector, wgs84_a, e2, parm);
    ASSERT_EQ(ney.constants_result(), e2 == 0.0 ? 3 : 21);
    const double rho0 = ney.dvals()[2];
    // The central meridian is the Lambert conformal conic's; a quarter turn
    // away a meridian is level with the apex; half a turn away it closes.
    std::vector<double> p = {10.0 * kDeg, 50.0 * kDeg, 100.0 * kDeg, 50.0 * kDeg, 190.0 * kDeg, 50.0 * kDeg};
    std::vector<double> l = {10.0 * kDeg, 50.0 * kDeg};
    ney.forward(&p);
    lcc.forward(&l);
    EXPECT_EQ(p[0], 0.0);
    EXPECT_DOUBLE_EQ(p[1], l[1]);
    const double rho = rho0 - p[1] / 0.9996;
    EXPECT_DOUBLE_EQ(p[2], 0.9996 * rho);
    EXPECT_DOUBLE_EQ(p[3], 0.9996 * rho0);
    EXPECT_EQ(p[4], 0.0);
    EXPECT_DOUBLE_EQ(p[5], 0.9996 * (rho0 + rho));
    // Both cones come back, with and without constants.
    for (double sign : {1.0, -1.0}) {
      ney_parameters_(parm, 10.0, 30.0 * sign, 60.0 * sign, 40.0 * sign, 0.9996);
      Routines cone(pe_prj_ney_vector, wgs84_a, e2, parm);
      const std::vector<double> input = grid(-160.0, 179.0, sign > 0 ? -60.0 : -85.0, sign > 0 ? 85.0 : 60.0, 3.0);
      std::vector<double> q = input, bare = input;
      ASSERT_EQ(cone.forward(&q), static_cast<int>(input.size() / 2));
      cone.forward(&bare, false);
      EXPECT_EQ(bare, q);
      ASSERT_EQ(cone.inverse(&q), static_cast<int>(input.size() / 2));
      EXPECT_LT(max_difference(centred_on(q, input), input), 1e-9 * kDeg);
    }
  }
}

TEST(Ney_modified_conic, forms_and_parameters) {
  double parm[16];
  // Parallels symmetric about the equator make no cone.
  ney_parameters_(parm, 0.0, 20.0, -20.0, 0.0);
  Routines flat(pe_prj_ney_vector, wgs84_a, wgs84_e2, parm);
  EXPECT_EQ(flat.constants_result(), -1);
  std::vector<double> untouched = {0.1, 0.2};
  EXPECT_EQ(flat.forward(&untouched, false), 0);
  EXPECT_EQ(flat.inverse(&untouched, false), 0);
  EXPECT_EQ(untouched, (std::vector<double>{0.1, 0.2}));
  // Both parallels at the south pole: the polar stereographic with scale
  // k0 and the latitude of origin at y = 0, as the Lambert conformal conic
  // draws it.
  ney_parameters_(parm, 15.0, -90.0, -90.0, -60.0, 0.994);
  Routines polar(pe_prj_ney_vector, wgs84_a, wgs84_e2, parm);
  Routines lcc(pe_prj_lambert_conformal_conic_vector, wgs84_a, wgs84_e2, parm);
  std::vector<double> a = {15.0 * kDeg, -60.0 * kDeg, 40.0 * kDeg, -75.0 * kDeg}, b = a;
  polar.forward(&a);
  lcc.forward(&b);
  EXPECT_EQ(a, b);
  EXPECT_NEAR(a[1], 0.0, 1e-6);

  const Validation v = validate_without(pe_prj_ney_vector, {3, 4});
  EXPECT_EQ(v.result, 0);
  EXPECT_EQ(v.message, "Missing parameter: Standard_Parallel_1/Standard_Parallel_2");
  EXPECT_EQ(validate_without(pe_prj_ney_vector, {5, 6}).result, 1);
  double x[16] = {}, y[16] = {};
  x[3] = y[4] = 0.5;
  x[4] = y[3] = 0.9;
  EXPECT_EQ(pe_prj_ney_vector.comp(x, y), 1);
  y[6] = 0.1;
  EXPECT_EQ(pe_prj_ney_vector.comp(x, y), 0);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
