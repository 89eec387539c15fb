#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "projection/geodesy/complex.h"
#include "projection/methods/vectors.h"
#include "tests/projection/methods/method_test_support.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

using namespace Method_test;

constexpr double kBerghaus_star_R = 6371000.0;

double* berghaus_star_parameters_(double parm[16], double lambda0, double phi0, double alpha = 0.0) {
  for (int i = 0; i < 16; ++i) parm[i] = 0.0;
  parm[2] = lambda0 * kDeg;
  parm[6] = phi0 * kDeg;
  parm[14] = alpha * kDeg;
  return parm;
}

// Every form, on the sphere and on the spheroid: the disc and the arms
// come back.
TEST(Berghaus_star, round_trips) {
  const std::vector<double> input = grid(-178.7, 179.0, -88.3, 88.0, 3.1);
  for (double e2 : {0.0, wgs84_e2})
    for (double phi0 : {90.0, -90.0, 40.0, 0.0, -65.0}) {
      SCOPED_TRACE(std::to_string(e2) + " " + std::to_string(phi0));
      double parm[16];
      Routines star(pe_prj_berghaus_star_vector, wgs84_a, e2, berghaus_star_parameters_(parm, 25.0, phi0, 17.0));
      std::vector<double> p = input;
      ASSERT_EQ(star.forward(&p), static_cast<int>(input.size() / 2));
      ASSERT_EQ(star.inverse(&p), static_cast<int>(input.size() / 2));
      EXPECT_LT(max_difference(centred_on(p, input), input), 1e-9 * kDeg);
    }
}

TEST(Berghaus_star, the_north_star) {
  double parm[16];
  Routines star(pe_prj_berghaus_star_vector, kBerghaus_star_R, 0.0, berghaus_star_parameters_(parm, 0.0, 90.0));
  const double q = kBerghaus_star_R * M_PI / 2;
  // The equator is the rim; the central meridian points down; the south
  // pole is the tip of its meridian's arm.
  std::vector<double> p = {0.7, 0.0, 0.0, 30.0 * kDeg, 80.0 * kDeg, -M_PI / 2, 0.3, -M_PI / 2};
  star.forward(&p);
  EXPECT_NEAR(pe_zabs(p[0], p[1]), q, 1e-6);
  EXPECT_EQ(p[2], 0.0);
  EXPECT_DOUBLE_EQ(p[3], -kBerghaus_star_R * 60.0 * kDeg);
  EXPECT_NEAR(p[4], M_PI * kBerghaus_star_R * std::sin(72.0 * kDeg), 1e-6);
  EXPECT_NEAR(p[5], -M_PI * kBerghaus_star_R * std::cos(72.0 * kDeg), 1e-6);
  EXPECT_NEAR(p[6], 0.0, 1e-6);
  EXPECT_NEAR(p[7], -M_PI * kBerghaus_star_R, 1e-6);
  // On an arm's centre meridian the point is on its ray at distance rho;
  // parallels stay circles.
  std::vector<double> arm = {-144.0 * kDeg, -30.0 * kDeg, 50.0 * kDeg, -20.0 * kDeg};
  star.forward(&arm);
  EXPECT_NEAR(arm[0], kBerghaus_star_R * 120.0 * kDeg * std::sin(-144.0 * kDeg), 1e-6);
  EXPECT_NEAR(arm[1], -kBerghaus_star_R * 120.0 * kDeg * std::cos(-144.0 * kDeg), 1e-6);
  EXPECT_NEAR(pe_zabs(arm[2], arm[3]), kBerghaus_star_R * 110.0 * kDeg, 1e-6);
  // A border belongs to the arm nearer 0: at 36 degrees the south pole is
  // the tip of the central arm.
  std::vector<double> border = {36.0 * kDeg, -M_PI / 2, 108.0 * kDeg, -M_PI / 2};
  star.forward(&border);
  EXPECT_NEAR(border[0], 0.0, 1e-6);
  EXPECT_NEAR(border[2], M_PI * kBerghaus_star_R * std::sin(72.0 * kDeg), 1e-6);
  // Where the arm's meridian segment runs along the x axis (2 cos G =
  // cos lambda) the point is still on the segment at distance rho.
  const double level = std::acos(2.0 * std::cos(72.0 * kDeg));
  std::vector<double> flat = {level, -40.0 * kDeg};
  star.forward(&flat);
  EXPECT_NEAR(flat[1], -kBerghaus_star_R * M_PI / 2 * std::cos(level), 1e-6);
  EXPECT_NEAR(pe_zabs(flat[0], flat[1]), kBerghaus_star_R * 130.0 * kDeg, 1e-6);
  star.inverse(&flat);
  EXPECT_NEAR(flat[0], level, 1e-12);
  EXPECT_NEAR(flat[1], -40.0 * kDeg, 1e-12);
  // A quarter turn of the star turns every point counterclockwise.
  Routines turned(pe_prj_berghaus_star_vector, kBerghaus_star_R, 0.0, berghaus_star_parameters_(parm, 0.0, 90.0, 90.0));
  std::vector<double> a = {0.4, -0.5}, b = a;
  star.forward(&a);
  turned.forward(&b);
  EXPECT_NEAR(b[0], -a[1], 1e-6);
  EXPECT_NEAR(b[1], a[0], 1e-6);
}

TEST(Berghaus_star, centres_and_validation) {
  double parm[16];
  struct Case_ {
    double phi0;
    double lon, lat;  // where (0, 0) goes, degrees
  };
  for (const Case_& c : {Case_{90.0, 25.0, 90.0}, Case_{-90.0, -155.0, -90.0}, Case_{40.0, 25.0, 40.0}}) {
    Routines star(pe_prj_berghaus_star_vector, wgs84_a, wgs84_e2, berghaus_star_parameters_(parm, 25.0, c.phi0));
    std::vector<double> origin = {0.0, 0.0};
    star.inverse(&origin);
    EXPECT_NEAR(origin[0], c.lon * kDeg, 1e-12) << c.phi0;
    EXPECT_NEAR(origin[1], c.lat * kDeg, 1e-12) << c.phi0;
  }
  // The south form puts the south pole at the origin.
  Routines south(pe_prj_berghaus_star_vector, kBerghaus_star_R, 0.0, berghaus_star_parameters_(parm, 0.0, -90.0));
  std::vector<double> pole = {1.0, -M_PI / 2};
  south.forward(&pole);
  EXPECT_NEAR(pole[0], 0.0, 1e-9);
  EXPECT_NEAR(pole[1], 0.0, 1e-9);
  const Validation v = validate_without(pe_prj_berghaus_star_vector, {6, 14});
  EXPECT_EQ(v.result, 0);
  EXPECT_EQ(v.message, "Missing parameter: XY_Plane_Rotation");
  EXPECT_EQ(validate_without(pe_prj_berghaus_star_vector, {6}).result, 1);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
