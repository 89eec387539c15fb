/*
 * Tests the two Robinson vectors forward and inverse: one against a peer's projection on the
 * table's rows, and both by round trip, at the poles and edges, and with parameters left out. A
 * small helper builds a Routines from a vector, a central meridian and an ellipsoid. Points travel
 * as one flat vector of longitude, latitude pairs in radians, which forward overwrites with x, y
 * in metres and inverse turns back, so a test that still needs its input converts a copy.
 */
#include "projection/methods/robinson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "projection/geodesy/latitudes.h"
#include "projection/methods/vectors.h"
#include "tests/projection/methods/method_test_support.h"
#include "tests/support/peer_projection.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

using Test_support::Peer_projection;
using namespace Method_test;

constexpr double kRobinson_R = 6371000.0;

// lambda0 is in radians and goes to slot 2, the central meridian; the other slots stay 0. The
// defaults give the sphere of the peer's +R.
Routines routines_(const pe_prj_vector_t& v, double lambda0, double a = kRobinson_R, double e2 = 0.0) {
  double parm[16] = {};
  parm[2] = lambda0;
  return Routines(v, a, e2, parm);
}

// The peer interpolates the same table by cubic pieces whose coefficients
// are single precision, so only the table's rows compare: within 1 m, once
// y is brought to the peer's rounded y scale 1.3523 (for 0.8487 * 0.5072 pi).
TEST(Robinson, agrees_with_the_oracle_on_the_table_rows) {
  Routines robinson = routines_(pe_prj_robinson_vector, 0.0);
  Peer_projection oracle("+proj=robin +R=6371000");
  ASSERT_TRUE(oracle.valid());
  std::vector<double> input;
  // Whole rows times 5 degrees keep each latitude on a table row. 12 is exact in binary, so the
  // longitude loop ends on 180 itself: 37 rows by 31 longitudes.
  for (int row = -18; row <= 18; ++row)
    for (double lon = -180.0; lon <= 180.0; lon += 12.0) {
      input.push_back(lon * kDeg);
      input.push_back(row * 5.0 * kDeg);
    }
  std::vector<double> ours = input, theirs = input;
  robinson.forward(&ours);
  oracle.forward(&theirs);
  // 0.8487 * 0.5072 pi is about 1.352332, so unscaled the poles would differ by some 204 m, far
  // over the limit of 1 m.
  const double y_scale = 1.3523 / (0.8487 * 0.5072 * M_PI);
  for (size_t i = 0; i < ours.size(); i += 2) {
    EXPECT_NEAR(ours[i], theirs[i], 1.0) << input[i] / kDeg << " " << input[i + 1] / kDeg;
    EXPECT_NEAR(ours[i + 1] * y_scale, theirs[i + 1], 1.0) << input[i] / kDeg << " " << input[i + 1] / kDeg;
  }
}

TEST(Robinson, round_trips) {
  // About the central meridian of 3 degrees this runs from -180 to 180, so both edges of the map
  // are covered.
  const std::vector<double> input = grid(-177.0, 183.0, -90.0, 90.0, 1.5);
  for (const pe_prj_vector_t* v : {&pe_prj_robinson_vector, &pe_prj_robinson_brevlin_vector}) {
    for (double e2 : {0.0, wgs84_e2}) {
      SCOPED_TRACE(std::string(v->name) + (e2 > 0 ? " ellipsoid" : " sphere"));
      Routines r = routines_(*v, 3.0 * kDeg, wgs84_a, e2);
      std::vector<double> p = input;
      ASSERT_EQ(r.forward(&p), static_cast<int>(input.size() / 2));
      std::vector<double> bare = input;
      r.forward(&bare, false);
      EXPECT_EQ(bare, p);
      ASSERT_EQ(r.inverse(&p), static_cast<int>(input.size() / 2));
      // At a pole every longitude is one point.
      for (size_t i = 0; i < p.size(); i += 2)
        if (std::fabs(input[i + 1]) == M_PI / 2) p[i] = input[i];
      EXPECT_LT(max_difference(centred_on(p, input), input), 1e-9 * kDeg);
    }
  }
}

TEST(Robinson, rows_poles_and_edges) {
  struct Case_ {
    const pe_prj_vector_t* vector;
    double x_scale, y_scale, x_at_equator, x_at_pole;
  };
  // The first vector scales by this radius, the other by wgs84_a itself.
  const double r = pe_auth_r(wgs84_a, wgs84_e2);
  const Case_ cases[] = {
      {&pe_prj_robinson_vector, 0.8487 * r, 0.8487 * r * 0.5072 * M_PI, 1.0, 0.5322},
      {&pe_prj_robinson_brevlin_vector, wgs84_a, wgs84_a * M_PI / 2, 0.9858, 0.5246},
  };
  for (const Case_& c : cases) {
    SCOPED_TRACE(c.vector->name);
    Routines rob = routines_(*c.vector, 0.0, wgs84_a, wgs84_e2);
    // At longitude 1 radian x is simply the scale times the table's factor. 3 degrees lies between
    // the rows at 0 and 5, so that pair is interpolated.
    std::vector<double> p = {1.0, 0.0, 1.0, M_PI / 2, 1.0, -M_PI / 2, 0.5, 3.0 * kDeg, 0.5, -3.0 * kDeg};
    rob.forward(&p);
    EXPECT_DOUBLE_EQ(p[0], c.x_scale * c.x_at_equator);
    EXPECT_EQ(p[1], 0.0);
    EXPECT_DOUBLE_EQ(p[2], c.x_scale * c.x_at_pole);
    EXPECT_DOUBLE_EQ(p[3], c.y_scale);
    EXPECT_DOUBLE_EQ(p[5], -c.y_scale);
    EXPECT_EQ(p[6], p[8]);  // the mirrored row makes the two sides alike
    EXPECT_EQ(p[7], -p[9]);
    std::vector<double> top = {0.0, c.y_scale, 0.0, -c.y_scale};
    rob.inverse(&top);
    EXPECT_NEAR(top[1], M_PI / 2, 1e-13);
    EXPECT_NEAR(top[3], -M_PI / 2, 1e-13);
    // A hair beyond the east edge is the edge with the central meridian at
    // 0, and wraps with any other.
    const double edge = M_PI * c.x_scale * c.x_at_equator * (1.0 + 2e-16);
    std::vector<double> e = {edge, 0.0};
    rob.inverse(&e);
    EXPECT_EQ(e[0], M_PI);
    Routines shifted = routines_(*c.vector, 0.5, wgs84_a, wgs84_e2);
    std::vector<double> w = {edge, 0.0};
    shifted.inverse(&w);
    // pi + 0.5 passes the far side and wraps to about -2.64.
    EXPECT_DOUBLE_EQ(w[0], pe_delta(edge / (c.x_scale * c.x_at_equator) + 0.5));
  }
  // The interpolation takes the rows themselves at 0 and 90 degrees, and
  // the last row beyond.
  const double p[20] = {9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
  // Slot 1 is the equator's row and slot 19, 1 + 90 / 5, the pole's. Slot 0 is the row before the
  // equator; its 9 must not show at 0.
  EXPECT_EQ(pe_prj_robinson_interpolate(Methods::Robinson::kLatitudes, p, 0.0), 1.0);
  EXPECT_EQ(pe_prj_robinson_interpolate(Methods::Robinson::kLatitudes, p, M_PI / 2), 19.0);
  EXPECT_EQ(pe_prj_robinson_brevlin_interpolate(Methods::Robinson::kLatitudes, p, 2.0), 19.0);
  // A NaN latitude also answers the last row, so the interpolated value alone does not reveal it.
  EXPECT_EQ(pe_prj_robinson_interpolate(Methods::Robinson::kLatitudes, p, NAN), 19.0);
}

TEST(Robinson, validation) {
  for (const pe_prj_vector_t* v : {&pe_prj_robinson_vector, &pe_prj_robinson_brevlin_vector}) {
    EXPECT_EQ(validate_without(*v, {0, 1}).result, 1);
    EXPECT_EQ(validate_without(*v, {2}).message, "Missing parameter: Central_Meridian");
  }
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
