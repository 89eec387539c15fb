/*
 * Runs the Local and IGAC vectors against a peer implementation, then against closed formulas and
 * at their limits. Each test fills one 16-slot parameter array through the helpers, which take
 * degrees and store radians. Routines copies the array when it is built, so the array can be
 * refilled for the next case. Points are pairs converted in place, and the returned count is the
 * number converted.
 */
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

constexpr double kLocal_igac_R = 6371000.0;

double* local_(double parm[16], double lonc, double latc, double azimuth = 0.0, double k = 1.0) {
  for (int i = 0; i < 16; ++i) parm[i] = 0.0;
  parm[5] = k;
  parm[7] = azimuth * kDeg;
  parm[10] = lonc * kDeg;
  parm[11] = latc * kDeg;
  return parm;
}

// Height must go in after local_, which zeroes slot 15. Returning parm lets the call stand as a
// constructor argument.
double* igac_(double parm[16], double lonc, double latc, double height, double k = 1.0) {
  local_(parm, lonc, latc, 0.0, k);
  parm[15] = height;
  return parm;
}

// Local against the peer's geocentric to topocentric conversion of surface
// points; IGAC against the peer's Colombia urban projection.
TEST(Local_igac, agree_with_the_oracle) {
  double parm[16];
  for (double latc : {52.0, -33.0, 0.0}) {
    SCOPED_TRACE(latc);
    local_(parm, 10.0, latc);
    const std::string topocentric =
        "+proj=pipeline +step +proj=cart +ellps=WGS84 +step +proj=topocentric +ellps=WGS84 "
        "+lon_0=10 +lat_0=" +
        std::to_string(latc);
    // The 40 degree cap keeps the points on the near side, where the inverse check in
    // expect_oracle can give the input back.
    expect_oracle(pe_prj_local_vector, wgs84_a, wgs84_e2, parm, topocentric, grid_near(10.0, latc, 40.0, 2.0));
  }
  igac_(parm, -74.08175, 4.596200417, 2550.0);
  expect_oracle(pe_prj_igac_plano_cartesiano_vector, 6378137.0, 0.0066943800229007876, parm,
                "+proj=col_urban +lat_0=4.596200417 +lon_0=-74.08175 +h_0=2550 +ellps=GRS80",
                grid(-74.5, -73.7, 4.2, 5.0, 0.05), {});
}

TEST(Local_igac, local) {
  double parm[16];
  for (double e2 : {0.0, wgs84_e2}) {
    SCOPED_TRACE(e2);
    local_(parm, 10.0, 40.0, 30.0, 0.9);
    Routines local(pe_prj_local_vector, wgs84_a, e2, parm);
    EXPECT_EQ(local.constants_result(), e2 == 0.0 ? 7 : 13);
    std::vector<double> origin = {parm[10], parm[11]};
    local.forward(&origin);
    EXPECT_NEAR(origin[0], 0.0, 1e-8);
    EXPECT_NEAR(origin[1], 0.0, 1e-8);
    std::vector<double> zero = {0.0, 0.0};
    EXPECT_EQ(local.inverse(&zero), 1);
    EXPECT_EQ(zero, (std::vector<double>{parm[10], parm[11]}));
    // The near side comes back.
    const std::vector<double> input = grid_near(10.0, 40.0, 75.0, 5.0);
    std::vector<double> p = input;
    local.forward(&p);
    ASSERT_EQ(local.inverse(&p), static_cast<int>(input.size() / 2));
    // The grid's longitudes run past 180 degrees, so 186 comes back as -174 and needs centring
    // before the comparison.
    EXPECT_LT(max_difference(centred_on(p, input), input), 1e-9 * kDeg);
    // Beyond the outline: NaN and not counted.
    std::vector<double> off = {0.0, 1.01 * wgs84_a, 1e5, 1e5};
    EXPECT_EQ(local.inverse(&off), 1);
    EXPECT_TRUE(std::isnan(off[0]) && std::isnan(off[1]));
  }
  // Azimuth 90: y along east.
  local_(parm, 0.0, 0.0, 90.0);
  Routines turned(pe_prj_local_vector, kLocal_igac_R, 0.0, parm);
  std::vector<double> east = {0.1, 0.0};
  turned.forward(&east);
  EXPECT_NEAR(east[0], 0.0, 1e-9);
  EXPECT_DOUBLE_EQ(east[1], kLocal_igac_R * std::sin(0.1));
  // On the sphere a plane point at distance a is the limb; beyond it is off.
  local_(parm, 0.0, 30.0);
  Routines sphere(pe_prj_local_vector, kLocal_igac_R, 0.0, parm);
  // The second point is only about 6 mm past the limb, so the outline check has to be that sharp.
  std::vector<double> limb = {kLocal_igac_R, 0.0, kLocal_igac_R * (1.0 + 1e-9), 0.0};
  EXPECT_EQ(sphere.inverse(&limb), 1);
  EXPECT_NEAR(limb[0], M_PI / 2, 1e-12);
  EXPECT_TRUE(std::isnan(limb[2]));
  // The antipode lands on the origin's plane point.
  std::vector<double> antipode = {M_PI, -30.0 * kDeg};
  // Forward does not refuse the far side, so two places share one plane point and the inverse can
  // return only one of them; round trips hold for near-side points.
  sphere.forward(&antipode);
  EXPECT_NEAR(antipode[0], 0.0, 1e-6);
  EXPECT_NEAR(antipode[1], 0.0, 1e-6);
  // At the equator and the poles the outline plane is level.
  for (double latc : {0.0, 90.0, -90.0}) {
    local_(parm, 0.0, latc);
    // Exactly zero is asked for, though the computed cosine of 90 degrees is about 6e-17. The
    // temporary Routines, which frees the constants behind dvals(), lives to the end of the
    // statement.
    EXPECT_EQ(Routines(pe_prj_local_vector, wgs84_a, wgs84_e2, parm).dvals()[8], 0.0) << latc;
  }
  // The outline's north semi-axis.
  local_(parm, 0.0, 35.0);
  const double b = wgs84_a * std::sqrt(1.0 - wgs84_e2);
  const double s = std::sin(35.0 * kDeg), c = std::cos(35.0 * kDeg);
  // Half the north-south extent of the ellipsoid seen from latitude 35: the formula gives a at a
  // pole and b at the equator.
  EXPECT_NEAR(Routines(pe_prj_local_vector, wgs84_a, wgs84_e2, parm).dvals()[11],
              std::sqrt(wgs84_a * wgs84_a * s * s + b * b * c * c), 1e-6);
  const Validation v = validate_without(pe_prj_local_vector, {5, 7});
  EXPECT_EQ(v.result, 0);
  EXPECT_EQ(v.message, "Missing parameter: Azimuth");
}

TEST(Local_igac, igac) {
  double parm[16];
  // Height 0 on the sphere.
  igac_(parm, 10.0, 20.0, 0.0, 0.999);
  Routines sphere(pe_prj_igac_plano_cartesiano_vector, kLocal_igac_R, 0.0, parm);
  const double lon = 12.0 * kDeg, lat = 25.0 * kDeg, dl = 2.0 * kDeg;
  std::vector<double> p = {lon, lat};
  sphere.forward(&p);
  // x is arc length along the point's own parallel, here about 201352 m. In y the squared term
  // adds about 1159 m to the 5 degrees of latitude.
  EXPECT_DOUBLE_EQ(p[0], 0.999 * kLocal_igac_R * std::cos(lat) * dl);
  EXPECT_NEAR(
      p[1],
      0.999 * kLocal_igac_R * (lat - 20.0 * kDeg + std::cos(lat) * std::cos(lat) * dl * dl * std::tan(20.0 * kDeg) / 2),
      1e-6);
  for (double e2 : {0.0, wgs84_e2}) {
    igac_(parm, -74.0, 4.6, 2550.0);
    Routines igac(pe_prj_igac_plano_cartesiano_vector, wgs84_a, e2, parm);
    const std::vector<double> input = grid(-78.0, -70.0, 0.0, 9.0, 0.5);
    std::vector<double> q = input;
    igac.forward(&q);
    ASSERT_EQ(igac.inverse(&q), static_cast<int>(input.size() / 2));
    EXPECT_LT(max_difference(q, input), 1e-9 * kDeg);
  }
  // Out of range: nothing converted.
  struct Bad_ {
    double latc, height;
  };
  // One value is extreme at a time: a centre close to the pole, then a height that puts the plane
  // about 32 km from the sphere's centre.
  for (const Bad_& bad : {Bad_{89.9, 0.0}, Bad_{10.0, -0.995 * kLocal_igac_R}}) {
    Routines igac(pe_prj_igac_plano_cartesiano_vector, kLocal_igac_R, 0.0, igac_(parm, 0.0, bad.latc, bad.height));
    std::vector<double> untouched = {0.1, 0.2};
    EXPECT_EQ(igac.forward(&untouched), 0);
    EXPECT_EQ(igac.inverse(&untouched), 0);
    // Unlike Local's NaN for a point off the outline, a refused system returns 0 and leaves the
    // input as it was.
    EXPECT_EQ(untouched, (std::vector<double>{0.1, 0.2}));
  }
  const Validation v = validate_without(pe_prj_igac_plano_cartesiano_vector, {5, 15});
  EXPECT_EQ(v.result, 0);
  EXPECT_EQ(v.message, "Missing parameter: Height");
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
