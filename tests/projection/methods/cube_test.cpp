#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "projection/methods/vectors.h"
#include "tests/projection/methods/method_test_support.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

using namespace Method_test;

constexpr double kCube_R = 6371000.0;

Routines cube_(double option, double lambda0 = 0.0) {
  double parm[16] = {};
  parm[2] = lambda0;
  parm[15] = option;
  return Routines(pe_prj_cube_vector, kCube_R, 0.0, parm);
}

// Every layout brings the sphere back, the poles' longitude as pi.
TEST(Cube, every_layout_round_trips) {
  const std::vector<double> input = grid(-179.3, 180.0, -89.6, 89.6, 2.3);
  std::vector<double> options = {901.0, 902.0, -2.0, 20.0};
  for (int layout = 0; layout <= 15; ++layout) options.push_back(layout);
  for (double option : options) {
    SCOPED_TRACE(option);
    Routines cube = cube_(option, 0.4);
    std::vector<double> p = input;
    ASSERT_EQ(cube.forward(&p), static_cast<int>(input.size() / 2));
    ASSERT_EQ(cube.inverse(&p), static_cast<int>(input.size() / 2));
    EXPECT_LT(max_difference(centred_on(p, input), input), 1e-9 * kDeg);
  }
}

TEST(Cube, faces_caps_and_poles) {
  // Layout 0: both caps on face 0; layout 6: north on face 1, south on 2.
  struct Case_ {
    double option;
    int north, south;
  };
  for (const Case_& c : {Case_{0, 0, 0}, Case_{6, 1, 2}, Case_{-1, 0, 0}, Case_{-2, 0, 0}, Case_{20, 3, 3}}) {
    SCOPED_TRACE(c.option);
    Routines cube = cube_(c.option);
    std::vector<double> poles = {0.3, M_PI / 2, -1.2, -M_PI / 2};
    cube.forward(&poles);
    EXPECT_NEAR(poles[0], kCube_R * (c.north * M_PI / 2 - 3 * M_PI / 4), 1e-6);
    EXPECT_DOUBLE_EQ(poles[1], kCube_R * M_PI / 2);
    EXPECT_NEAR(poles[2], kCube_R * (c.south * M_PI / 2 - 3 * M_PI / 4), 1e-6);
    EXPECT_DOUBLE_EQ(poles[3], -kCube_R * M_PI / 2);
    cube.inverse(&poles);
    EXPECT_EQ(poles, (std::vector<double>{M_PI, M_PI / 2, M_PI, -M_PI / 2}));
  }
  // 45 degrees is the band's edge both ways.
  Routines cube = cube_(0.0);
  std::vector<double> edge = {0.5, M_PI / 4};
  cube.forward(&edge);
  EXPECT_DOUBLE_EQ(edge[1], kCube_R * M_PI / 4);
  cube.inverse(&edge);
  EXPECT_DOUBLE_EQ(edge[0], 0.5);
  EXPECT_DOUBLE_EQ(edge[1], M_PI / 4);
  // In the cap row beside the cap: NaN, not counted.
  std::vector<double> beside = {kCube_R * 1.0, kCube_R * 1.2, kCube_R * -2.5, kCube_R * 1.2};
  EXPECT_EQ(cube.inverse(&beside), 1);
  EXPECT_TRUE(std::isnan(beside[0]) && std::isnan(beside[1]));
  // The pole layouts take a square of side 2 pi about the pole.
  Routines north = cube_(901.0);
  std::vector<double> wide = {kCube_R * (-3 * M_PI / 4 + M_PI + 0.01), 0.0, kCube_R * -1.0, 0.0};
  EXPECT_EQ(north.inverse(&wide), 1);
  EXPECT_TRUE(std::isnan(wide[0]));
  const Validation v = validate_without(pe_prj_cube_vector, {15});
  EXPECT_EQ(v.result, 1);
  EXPECT_EQ(v.message, "Missing parameter: Option");
  EXPECT_EQ(validate_without(pe_prj_cube_vector, {2}).result, 0);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
