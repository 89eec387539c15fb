#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "projection/methods/vectors.h"
#include "tests/projection/methods/method_test_support.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

using namespace Method_test;

Routines fuller_(double option, double a = 1.0) {
  double parm[16] = {};
  parm[15] = option;
  return Routines(pe_prj_fuller_vector, a, 0.0, parm);
}

// Every layout of the cut faces brings the globe back, the poles'
// longitude as pi.
TEST(Fuller, every_layout_round_trips) {
  const std::vector<double> input = grid(-179.5, 179.5, -89.5, 89.5, 2.0);
  for (double option : {0.0, 6.0, 106.0, 206.0, 17.0, 117.0, 217.0, 4.0}) {
    SCOPED_TRACE(option);
    Routines fuller = fuller_(option, wgs84_a);
    std::vector<double> p = input;
    ASSERT_EQ(fuller.forward(&p), static_cast<int>(input.size() / 2));
    ASSERT_EQ(fuller.inverse(&p), static_cast<int>(input.size() / 2));
    EXPECT_LT(max_difference(centred_on(p, input), input), 1e-9 * kDeg);
  }
}

TEST(Fuller, faces_poles_and_pieces) {
  Routines fuller = fuller_(0.0);
  // Face centres go to their pieces' centres and back.
  std::vector<double> centres = {0.4019881984816286, 0.4917154256877437, 2.408163135023824, 0.07906611869194431};
  const std::vector<double> input = centres;
  fuller.forward(&centres);
  EXPECT_NEAR(centres[0], -0.8303615383455679, 1e-14);
  EXPECT_NEAR(centres[1], 0.7990157628142089, 1e-14);
  EXPECT_NEAR(centres[2], -1.3839358972426132, 1e-14);
  EXPECT_NEAR(centres[3], -0.7990157628142089, 1e-14);
  fuller.inverse(&centres);
  EXPECT_LT(max_difference(centres, input), 1e-14);
  // The poles, in faces 10 and 15, come back with longitude pi.
  std::vector<double> poles = {0.0, M_PI / 2, 0.0, -M_PI / 2};
  fuller.forward(&poles);
  EXPECT_NEAR(poles[0], -0.163955, 1e-6);
  EXPECT_NEAR(poles[1], 0.049105, 1e-6);
  EXPECT_NEAR(poles[2], 2.603917, 1e-6);
  EXPECT_NEAR(poles[3], -0.049105, 1e-6);
  fuller.inverse(&poles);
  EXPECT_EQ(poles[0], M_PI);
  EXPECT_EQ(poles[2], M_PI);

  // Two points of face 6, one in each half: where each option puts them.
  const std::vector<double> face6 = {1.794075293757429 - 0.05, -1.054751254964798, 1.794075293757429 + 0.05,
                                     -1.054751254964798};
  std::vector<double> standard = face6;
  fuller.forward(&standard);
  ASSERT_NE(standard[0] > 0.0, standard[2] > 0.0);  // one at piece 6 (east end), one at piece 21 (west)
  const int left = standard[0] > 0.0 ? 0 : 2;       // the half at piece 6
  const int right = 2 - left;
  const double piece6_x = 11 * 1.1071487177940904 / 4, piece21_x = -9 * 1.1071487177940904 / 4;
  struct Case_ {
    double option;
    double left_x, right_x;  // the x of the pieces' centres each half goes to
  };
  for (const Case_& c : {Case_{106, piece6_x, piece6_x}, Case_{206, piece21_x, piece21_x},
                         Case_{6, piece21_x, piece21_x}, Case_{5.9995, piece21_x, piece21_x}}) {
    std::vector<double> p = face6;
    fuller_(c.option).forward(&p);
    EXPECT_NEAR(p[left], c.left_x, 0.4) << c.option;
    EXPECT_NEAR(p[right], c.right_x, 0.4) << c.option;
  }
  // Option 6 puts face 6 whole one row up from piece 21.
  std::vector<double> second = face6;
  fuller_(6.0).forward(&second);
  EXPECT_GT(second[1], standard[right + 1]);

  // Far off the net: NaN, not counted; every forward point counts.
  std::vector<double> off = {10.0, 0.0};
  EXPECT_EQ(fuller.inverse(&off), 0);
  EXPECT_TRUE(std::isnan(off[0]) && std::isnan(off[1]));
  // Options outside the list are the standard net.
  for (double option : {300.0, -1.0}) {
    std::vector<double> p = face6;
    fuller_(option).forward(&p);
    EXPECT_EQ(p, standard) << option;
  }
  const Validation v = validate_without(pe_prj_fuller_vector, {0, 1, 2, 15});
  EXPECT_EQ(v.result, 1);
  EXPECT_EQ(v.message, "Missing parameter: False_Easting");
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
