/*
 * Checks the New Zealand map grid against the peer's over the country, then its origin, its
 * indifference to e2 and its parameter validation. Both tests take the longitude and latitude of
 * origin from one helper and the semi-major axis from one constant. The vector's coordinates are
 * relative to the origin, without the false easting and northing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "projection/methods/vectors.h"
#include "tests/projection/methods/method_test_support.h"
#include "tests/projection/methods/oracle_check.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

using namespace Method_test;

constexpr double kNew_zealand_map_grid_intl_a = 6378388.0;
// e2 from the flattening f = 1/297 as (2 - f) f, about 0.0067227.
constexpr double kNew_zealand_map_grid_intl_e2 = (2.0 - 1.0 / 297.0) / 297.0;

double* new_zealand_map_grid_parameters_(double parm[16]) {
  for (int i = 0; i < 16; ++i) parm[i] = 0.0;
  parm[2] = 173.0 * kDeg;
  parm[6] = -41.0 * kDeg;
  return parm;
}

// The peer's grid on the published tables, false origin included: the same
// coordinates across New Zealand, and back.
TEST(New_zealand_map_grid, agrees_with_the_oracle) {
  double parm[16];
  Oracle_expectation expect;
  // expect_oracle subtracts these from the peer's result: at the origin the peer gives 2510000,
  // 6023150 and the vector 0, 0.
  expect.false_easting = 2510000.0;
  expect.false_northing = 6023150.0;
  expect_oracle(pe_prj_new_zealand_map_grid_vector, kNew_zealand_map_grid_intl_a, kNew_zealand_map_grid_intl_e2,
                new_zealand_map_grid_parameters_(parm),
                "+proj=nzmg +lat_0=-41 +lon_0=173 +x_0=2510000 +y_0=6023150 +ellps=intl",
                grid(166.0, 179.0, -47.5, -34.0, 0.5), expect);
}

TEST(New_zealand_map_grid, origin_axes_and_parameters) {
  double parm[16];
  new_zealand_map_grid_parameters_(parm);
  Routines grid_routines(pe_prj_new_zealand_map_grid_vector, kNew_zealand_map_grid_intl_a,
                         kNew_zealand_map_grid_intl_e2, parm);
  std::vector<double> origin = {parm[2], parm[6]};
  grid_routines.forward(&origin);
  EXPECT_EQ(origin, (std::vector<double>{0.0, 0.0}));
  grid_routines.inverse(&origin);
  EXPECT_EQ(origin, (std::vector<double>{parm[2], parm[6]}));
  // e2 is not read.
  Routines sphere(pe_prj_new_zealand_map_grid_vector, kNew_zealand_map_grid_intl_a, 0.0, parm);
  // Both start from the same point and are compared exactly, so even a last-bit effect of e2 would
  // show.
  std::vector<double> a = {174.8 * kDeg, -36.9 * kDeg}, b = a;
  grid_routines.forward(&a);
  sphere.forward(&b);
  EXPECT_EQ(a, b);
  const Validation no_origin = validate_without(pe_prj_new_zealand_map_grid_vector, {2});
  EXPECT_EQ(no_origin.result, 0);
  EXPECT_EQ(no_origin.message, "Missing parameter: Longitude_Of_Origin");
  // A missing latitude is still recorded but the system is accepted, where a missing longitude
  // refuses it.
  const Validation no_latitude = validate_without(pe_prj_new_zealand_map_grid_vector, {6});
  EXPECT_EQ(no_latitude.result, 1);
  EXPECT_EQ(no_latitude.message, "Missing parameter: Latitude_Of_Origin");
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
