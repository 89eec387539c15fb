/*
 * Checks distances, azimuths and end points along the ellipse that a plane through the spheroid's
 * centre cuts from its surface. Lengths known in closed form or from the meridian arc functions
 * pin down the inverse problem. Random pairs then tie inverse and direct together, since the
 * direct problem must lead back to the second point and stay in the plane of the first two. With
 * zero eccentricity the results must equal those of the great circle.
 */
#include "projection/geodesy/great_ellipse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "projection/geodesy/great_circle.h"
#include "projection/geodesy/latitudes.h"
#include "tests/support/wgs84.h"

namespace {

using Kaldo_pelltide::Test_support::wgs84_a;
using Kaldo_pelltide::Test_support::wgs84_e2;
using namespace Kaldo_pelltide::Projection;

constexpr double great_ellipse_pi = 3.141592653589793;

TEST(Pe_great_ellipse, sphere_is_the_great_circle) {
  double d1, a1, b1, d2, a2, b2;
  pe_great_elliptic_distance(wgs84_a, 0, 0.1, 0.2, 1.3, -0.4, &d1, &a1, &b1);
  pe_great_circle_distance(wgs84_a, 0.1, 0.2, 1.3, -0.4, &d2, &a2, &b2);
  // Exact equality leaves no room for rounding, so an e2 of zero has to give the very numbers of
  // the spherical solver.
  EXPECT_EQ(d1, d2);
  EXPECT_EQ(a1, a2);
  EXPECT_EQ(b1, b2);
}

TEST(Pe_great_ellipse, meridian_pole_and_antipodal_lengths) {
  // The quarter meridian is the yardstick for lines over a pole. Latitude 0.2 at longitude 0 and
  // -0.2 at pi are exact opposites, so they fix no single plane, and the expected length 2 * q90
  // is that of half a meridian ellipse.
  const double q90 = pe_q90(wgs84_a, wgs84_e2);
  struct Case {
    const char* what;
    double lon1, lat1, lon2, lat2, dist;
  } cases[] = {
      {"meridian arc", 0.4, 0.3, 0.4, 0.5, pe_q(wgs84_a, wgs84_e2, 0.5) - pe_q(wgs84_a, wgs84_e2, 0.3)},
      {"antipodal", 0, 0.2, great_ellipse_pi, -0.2, 2 * q90},
      {"pole to pole", 0, great_ellipse_pi / 2, 1.0, -great_ellipse_pi / 2, 2 * q90},
      {"pole to a point", 1.0, great_ellipse_pi / 2, 0.3, 0.5, q90 - pe_q(wgs84_a, wgs84_e2, 0.5)},
      {"along the equator", 0.1, 0, 2.6, 0, 2.5 * wgs84_a},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double d;
    pe_great_elliptic_distance(wgs84_a, wgs84_e2, c.lon1, c.lat1, c.lon2, c.lat2, &d, nullptr, nullptr);
    EXPECT_NEAR(d, c.dist, 1e-6);
  }
}

// The line lies in the plane through the centre, the direct problem walks
// back to the second point, and exchanging the points exchanges azimuths.
TEST(Pe_great_ellipse, plane_round_trip_and_symmetry) {
  std::mt19937_64 rng(107);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int i = 0; i < 2000; ++i) {
    // The factor keeps latitudes within about 1.555 of the equator, where longitude and azimuth
    // are still well defined.
    const double lat1 = std::asin(u(rng)) * 0.99, lat2 = std::asin(u(rng)) * 0.99;
    const double lon1 = great_ellipse_pi * u(rng), lon2 = great_ellipse_pi * u(rng);
    SCOPED_TRACE(testing::Message() << lon1 << "," << lat1 << " -> " << lon2 << "," << lat2);
    double d, a12, a21, d_back, b12, b21;
    pe_great_elliptic_distance(wgs84_a, wgs84_e2, lon1, lat1, lon2, lat2, &d, &a12, &a21);
    pe_great_elliptic_distance(wgs84_a, wgs84_e2, lon2, lat2, lon1, lat1, &d_back, &b12, &b21);
    ASSERT_NEAR(d, d_back, 1e-6);
    ASSERT_NEAR(a12, b21, 1e-12);
    ASSERT_NEAR(a21, b12, 1e-12);
    double lon, lat;
    pe_great_elliptic_coordinate(wgs84_a, wgs84_e2, lon1, lat1, d, a12, &lon, &lat);
    ASSERT_NEAR(lat, lat2, 1e-10);
    ASSERT_NEAR(std::remainder(lon - lon2, 2 * great_ellipse_pi) * std::cos(lat2), 0, 1e-10);
    double p1[3], p2[3], p3[3];
    // pe_curv_to_cart takes latitude before longitude, the reverse of the distance calls. With a
    // semi-axis of 1 the later plane check is in units of that axis.
    pe_curv_to_cart(1, wgs84_e2, lat1, lon1, 0, &p1[0], &p1[1], &p1[2]);
    pe_curv_to_cart(1, wgs84_e2, lat2, lon2, 0, &p2[0], &p2[1], &p2[2]);
    // A point part of the way along is tested because the two end points lie in the plane by
    // construction.
    pe_great_elliptic_coordinate(wgs84_a, wgs84_e2, lon1, lat1, 0.37 * d, a12, &lon, &lat);
    pe_curv_to_cart(1, wgs84_e2, lat, lon, 0, &p3[0], &p3[1], &p3[2]);
    // The cross product of the end points is normal to the plane through the centre; dividing by
    // its length turns the dot product into p3's distance from that plane.
    const double n[3] = {p1[1] * p2[2] - p1[2] * p2[1], p1[2] * p2[0] - p1[0] * p2[2], p1[0] * p2[1] - p1[1] * p2[0]};
    ASSERT_NEAR((n[0] * p3[0] + n[1] * p3[1] + n[2] * p3[2]) / std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 0,
                1e-12);
  }
}

TEST(Pe_great_ellipse, direct_from_a_pole_and_short_steps) {
  const double q90 = pe_q90(wgs84_a, wgs84_e2);
  const double meridian = great_ellipse_pi - 0.3;  // leaving the north pole along azimuth 0.3
  double lon, lat;
  pe_great_elliptic_coordinate(wgs84_a, wgs84_e2, 0, great_ellipse_pi / 2, 2 * q90, 0.3, &lon, &lat);
  EXPECT_NEAR(lat, -great_ellipse_pi / 2, 1e-12);
  EXPECT_NEAR(lon, meridian, 1e-15);
  // Three quarter meridians pass the south pole and climb the opposite meridian to the equator:
  // 2.8416 + pi reduces to -0.3.
  pe_great_elliptic_coordinate(wgs84_a, wgs84_e2, 0, great_ellipse_pi / 2, 3 * q90, 0.3, &lon, &lat);
  EXPECT_NEAR(lat, 0, 1e-12);
  EXPECT_NEAR(lon, pe_delta(meridian + great_ellipse_pi), 1e-15);
  // A step this short must hand back the start bit for bit, with neither 7.0 nor 2.5 brought into
  // the usual range.
  pe_great_elliptic_coordinate(wgs84_a, wgs84_e2, 7.0, 2.5, 1e-16, 0.3, &lon, &lat);
  EXPECT_EQ(lon, 7.0);
  EXPECT_EQ(lat, 2.5);
  // A negative distance walks the reversed azimuth.
  double lon_b, lat_b;
  pe_great_elliptic_coordinate(wgs84_a, wgs84_e2, 0.2, 0.4, -3e6, 0.9, &lon, &lat);
  pe_great_elliptic_coordinate(wgs84_a, wgs84_e2, 0.2, 0.4, 3e6, 0.9 - great_ellipse_pi, &lon_b, &lat_b);
  EXPECT_NEAR(lon, lon_b, 1e-14);
  EXPECT_NEAR(lat, lat_b, 1e-14);
}

}  // namespace
