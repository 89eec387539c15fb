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

constexpr double kGoode_homolosine_R = 6371000.0;
constexpr double kSwitch = 0.7109888814838452;

double* goode_homolosine_parameters_(double parm[16], double option, double lambda0 = 0.0) {
  for (int i = 0; i < 16; ++i) parm[i] = 0.0;
  parm[2] = lambda0;
  parm[15] = option;
  return parm;
}

// Layout 1 is the peer's interrupted homolosine. The peer's uninterrupted
// form rounds the Mollweide offset to 0.0528 a (22 m off), so it is
// compared in the sinusoidal band only.
TEST(Goode_homolosine, agrees_with_the_oracle) {
  double parm[16];
  expect_oracle(pe_prj_goode_homolosine_vector, kGoode_homolosine_R, 0.0, goode_homolosine_parameters_(parm, 1.0),
                "+proj=igh +R=6371000", grid(-179.0, 179.0, -89.0, 89.0, 2.0));
  expect_oracle(pe_prj_goode_homolosine_vector, kGoode_homolosine_R, 0.0, goode_homolosine_parameters_(parm, 0.0),
                "+proj=goode +R=6371000", grid(-179.0, 179.0, -40.0, 40.0, 2.0));
}

TEST(Goode_homolosine, every_layout_round_trips) {
  for (double option : {0.0, 1.0, 2.0}) {
    SCOPED_TRACE(option);
    double parm[16];
    Routines goode(pe_prj_goode_homolosine_vector, kGoode_homolosine_R, 0.0,
                   goode_homolosine_parameters_(parm, option, 0.3));
    EXPECT_EQ(goode.constants_result(), option == 0.0 ? 6 : 30);
    const std::vector<double> input = grid(-179.0 + 17.2, 179.0 + 17.2, -89.0, 89.0, 1.5);
    std::vector<double> p = input;
    goode.forward(&p);
    std::vector<double> bare = input;
    goode.forward(&bare, false);
    EXPECT_EQ(bare, p);
    ASSERT_EQ(goode.inverse(&p), static_cast<int>(input.size() / 2));
    EXPECT_LT(max_difference(centred_on(p, input), input), 1e-9 * kDeg);
  }
}

TEST(Goode_homolosine, switch_lobes_and_edges) {
  double parm[16];
  Routines whole(pe_prj_goode_homolosine_vector, kGoode_homolosine_R, 0.0, goode_homolosine_parameters_(parm, 0.0));
  // The switch latitude is sinusoidal; just above, Mollweide meets it.
  std::vector<double> p = {0.5, kSwitch, 0.5, std::nextafter(kSwitch, 1.0), 0.5, 2.0};
  whole.forward(&p);
  EXPECT_EQ(p[1], kGoode_homolosine_R * kSwitch);
  EXPECT_NEAR(p[3], p[1], 1e-6);
  EXPECT_NEAR(p[2], p[0], 1e-6);
  EXPECT_NEAR(p[4], 0.0, 1e-9);  // beyond the pole: the pole
  EXPECT_DOUBLE_EQ(p[5], std::sqrt(2.0) * kGoode_homolosine_R - whole.dvals()[4]);

  // Layout 1, north: -40 degrees opens the lobe about 30, 180 closes it.
  Routines lobes(pe_prj_goode_homolosine_vector, kGoode_homolosine_R, 0.0, goode_homolosine_parameters_(parm, 1.0));
  std::vector<double> q = {-40.0 * kDeg, 0.0, M_PI, 0.0, -40.0 * kDeg - 1e-9, 0.0};
  lobes.forward(&q);
  EXPECT_DOUBLE_EQ(q[0], kGoode_homolosine_R * -40.0 * kDeg);
  EXPECT_DOUBLE_EQ(q[2], kGoode_homolosine_R * M_PI);
  std::vector<double> r = {-40.0 * kDeg, 0.1};
  lobes.forward(&r);
  EXPECT_NEAR(r[0], kGoode_homolosine_R * (-70.0 * kDeg * std::cos(0.1) + 30.0 * kDeg), 1e-6);

  // The 0.001 allowance on Option; anything but 1 and 2 is the whole map.
  for (double option : {1.9995, 3.0, -1.0}) {
    Routines r2(pe_prj_goode_homolosine_vector, kGoode_homolosine_R, 0.0, goode_homolosine_parameters_(parm, option));
    EXPECT_EQ(r2.constants_result(), option < 2.5 && option > 0.0 ? 30 : 6) << option;
  }

  // The map's rectangle, with the tolerance on its edge.
  std::vector<double> edge = {M_PI * kGoode_homolosine_R,
                              0.0,
                              -M_PI * kGoode_homolosine_R,
                              0.0,
                              M_PI * kGoode_homolosine_R * (1.0 + 1e-9),
                              0.0};
  EXPECT_EQ(whole.inverse(&edge), 2);
  EXPECT_DOUBLE_EQ(edge[0], M_PI);
  EXPECT_TRUE(std::isnan(edge[4]) && std::isnan(edge[5]));
  // The top of the map is the pole; above it, up to the rectangle's edge,
  // too, on the lobe's central meridian.
  std::vector<double> top = {1e6, std::sqrt(2.0) * kGoode_homolosine_R - lobes.dvals()[4], 1e6,
                             std::sqrt(2.0) * kGoode_homolosine_R};
  EXPECT_EQ(lobes.inverse(&top), 2);
  EXPECT_EQ(top[1], M_PI / 2);
  EXPECT_EQ(top[3], M_PI / 2);
  EXPECT_DOUBLE_EQ(top[2], 30.0 * kDeg);

  const Validation v = validate_without(pe_prj_goode_homolosine_vector, {15});
  EXPECT_EQ(v.result, 1);
  EXPECT_EQ(v.message, "Missing parameter: Option");
  EXPECT_EQ(validate_without(pe_prj_goode_homolosine_vector, {2}).result, 0);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
