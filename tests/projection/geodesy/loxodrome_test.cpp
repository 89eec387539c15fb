/*
 * Checks distance, azimuths and end points along lines of constant azimuth. Random pairs are
 * compared with GeographicLib's Rhumb in both the inverse and the direct problem. Hand-computed
 * cases on the unit sphere then cover the equator, the antimeridian, meridians and poles, where
 * the general formulas degenerate. The last test fixes how the direct problem behaves when a
 * course would run past a pole.
 */
#include "projection/geodesy/loxodrome.h"

#include <gtest/gtest.h>

#include <GeographicLib/Rhumb.hpp>
#include <cmath>
#include <random>

#include "projection/geodesy/latitudes.h"
#include "tests/support/wgs84.h"

namespace {

using Kaldo_pelltide::Test_support::wgs84_a;
using Kaldo_pelltide::Test_support::wgs84_e2;
using Kaldo_pelltide::Test_support::wgs84_f;
using namespace Kaldo_pelltide::Projection;

constexpr double loxodrome_pi = 3.141592653589793;
constexpr double loxodrome_deg = loxodrome_pi / 180;

TEST(Pe_loxodrome, agrees_with_geographiclib_rhumb) {
  // Rhumb is built from the flattening while the calls below take e2; both constants must describe
  // the same spheroid.
  const GeographicLib::Rhumb rhumb(wgs84_a, wgs84_f);
  std::mt19937_64 rng(108);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int i = 0; i < 5000; ++i) {
    // Held to 89.91 degrees, since the longitude a slanting line sweeps grows without bound
    // towards a pole.
    const double lat1 = std::asin(u(rng)) / loxodrome_deg * 0.999, lat2 = std::asin(u(rng)) / loxodrome_deg * 0.999;
    const double lon1 = 180 * u(rng), lon2 = 180 * u(rng);
    SCOPED_TRACE(testing::Message() << lat1 << "," << lon1 << " -> " << lat2 << "," << lon2);
    double s12, azi;
    rhumb.Inverse(lat1, lon1, lat2, lon2, s12, azi);
    double d, a12, a21;
    pe_loxodrome_distance(wgs84_a, wgs84_e2, lon1 * loxodrome_deg, lat1 * loxodrome_deg, lon2 * loxodrome_deg,
                          lat2 * loxodrome_deg, &d, &a12, &a21);
    ASSERT_NEAR(d, s12, 1e-4);
    ASSERT_NEAR(std::remainder(a12 / loxodrome_deg - azi, 360.0), 0, 1e-10);
    // The azimuth is constant along the line, so the way back is the same angle plus a half turn.
    ASSERT_NEAR(std::remainder(a21 / loxodrome_deg - azi - 180, 360.0), 0, 1e-10);
    double lon, lat, glat, glon;
    pe_loxodrome_coordinate(wgs84_a, wgs84_e2, lon1 * loxodrome_deg, lat1 * loxodrome_deg, s12, azi * loxodrome_deg,
                            &lon, &lat);
    rhumb.Direct(lat1, lon1, azi, s12, glat, glon);
    ASSERT_NEAR(lat / loxodrome_deg, glat, 1e-8);
    // Scaled by the cosine so that the bound measures displacement on the ground, not raw
    // longitude near a pole.
    ASSERT_NEAR(std::remainder(lon / loxodrome_deg - glon, 360.0) * std::cos(glat * loxodrome_deg), 0, 1e-8);
  }
}

TEST(Pe_loxodrome, sphere_cases) {
  struct Case {
    const char* what;
    // The shorter way round is expected: from longitude 3 to -3 the line runs 2 * pi - 6 = 0.283
    // eastward, which the cosine of latitude 0.5 shrinks to about 0.249.
    double lon1, lat1, lon2, lat2, dist, az12, az21;
  } cases[] = {
      {"along the equator", 0, 0, 1, 0, 1, loxodrome_pi / 2, -loxodrome_pi / 2},
      {"across the antimeridian", 3, 0.5, -3, 0.5, std::cos(0.5) * (2 * loxodrome_pi - 6), loxodrome_pi / 2,
       -loxodrome_pi / 2},
      {"meridian", 0.2, 0.1, 0.2, 0.7, 0.6, 0, loxodrome_pi},
      {"from the north pole", 0, loxodrome_pi / 2, 0.7, 0.3, loxodrome_pi / 2 - 0.3, loxodrome_pi - 0.7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double d, a12, a21;
    pe_loxodrome_distance(1, 0, c.lon1, c.lat1, c.lon2, c.lat2, &d, &a12, &a21);
    EXPECT_NEAR(d, c.dist, 1e-15);
    EXPECT_NEAR(a12, c.az12, 1e-15);
    EXPECT_NEAR(std::remainder(a21 - c.az21, 2 * loxodrome_pi), 0, 1e-15);
  }
  double d, a12, a21;
  pe_loxodrome_distance(wgs84_a, wgs84_e2, 0, loxodrome_pi / 2, 0.7, 0.3, &d, &a12, &a21);
  // A line from the pole is a meridian, so its length is the quarter meridian less the arc up to
  // latitude 0.3.
  EXPECT_NEAR(d, pe_q90(wgs84_a, wgs84_e2) - pe_q(wgs84_a, wgs84_e2, 0.3), 1e-6);
}

TEST(Pe_loxodrome, direct_edge_cases) {
  double lon, lat;
  pe_loxodrome_coordinate(1, 0, 0, loxodrome_pi / 2, loxodrome_pi / 2, loxodrome_pi - 0.4, &lon, &lat);
  EXPECT_NEAR(lon, 0.4, 1e-15);
  EXPECT_NEAR(lat, 0, 1e-15);
  // Starting at a pole, the course runs through the south pole and up the opposite meridian to the
  // equator, so the longitude is 0.4 + pi, reduced to about -2.742.
  pe_loxodrome_coordinate(1, 0, 0, loxodrome_pi / 2, 3 * loxodrome_pi / 2, loxodrome_pi - 0.4, &lon, &lat);
  EXPECT_NEAR(lon, pe_delta(0.4 + loxodrome_pi), 1e-15);
  EXPECT_NEAR(lat, 0, 1e-15);
  // A slanting course never reaches the pole; a meridional one stops there.
  pe_loxodrome_coordinate(1, 0, 0.2, 0.3, 100, loxodrome_pi / 4, &lon, &lat);
  // Unclamped, the latitude would be 0.3 + 100 * cos(pi/4), about 71. It is held about 1e-8 short
  // of pi/2, which keeps the longitude finite.
  EXPECT_EQ(lat, 1.5707963162581844);
  EXPECT_TRUE(std::isfinite(lon));
  // 1.5 + 1 would overshoot the pole; the course ends there and keeps its longitude.
  pe_loxodrome_coordinate(1, 0, 0.2, 1.5, 1, 0, &lon, &lat);
  EXPECT_EQ(lat, loxodrome_pi / 2);
  EXPECT_EQ(lon, 0.2);
  pe_loxodrome_coordinate(wgs84_a, wgs84_e2, 7.0, 0.4, 0, 1.0, &lon, &lat);
  // Even a zero distance reduces the longitude, from 7.0 to about 0.717, while the latitude comes
  // back exactly.
  EXPECT_NEAR(lon, pe_delta(7.0), 1e-15);
  EXPECT_EQ(lat, 0.4);
  double lon_b, lat_b;
  pe_loxodrome_coordinate(wgs84_a, wgs84_e2, 0.2, 0.4, -2e6, 0.9, &lon, &lat);
  pe_loxodrome_coordinate(wgs84_a, wgs84_e2, 0.2, 0.4, 2e6, 0.9 - loxodrome_pi, &lon_b, &lat_b);
  EXPECT_NEAR(lon, lon_b, 1e-14);
  EXPECT_NEAR(lat, lat_b, 1e-14);
}

}  // namespace
