/*
 * Checks the curve cut from the spheroid by the plane that holds the surface normal at the first
 * point and passes through the second. Random pairs go through the inverse problem, then the
 * direct one, and a separate plane computation confirms that the points reached lie in the
 * section. Since the plane hangs on the first point's normal, exchanging the points generally
 * gives another curve. Where the plane passes through the centre, results must equal those of the
 * great ellipse.
 */
#include "projection/geodesy/normal_section.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "projection/geodesy/great_ellipse.h"
#include "projection/geodesy/latitudes.h"
#include "tests/support/wgs84.h"

namespace {

using Kaldo_pelltide::Test_support::wgs84_a;
using Kaldo_pelltide::Test_support::wgs84_e2;
using namespace Kaldo_pelltide::Projection;

constexpr double normal_section_pi = 3.141592653589793;

// Gives a point on a spheroid whose semi-major axis is 1, not a vector of length 1. Latitude comes
// first here, while off_plane takes longitude first.
void unit(double lat, double lon, double v[3]) { pe_curv_to_cart(1, wgs84_e2, lat, lon, 0, &v[0], &v[1], &v[2]); }

// Distance from p to the plane through the normal of point 1 and point 2.
double off_plane(double lon1, double lat1, double lon2, double lat2, double lon, double lat) {
  double p1[3], p2[3], p[3];
  unit(lat1, lon1, p1);
  unit(lat2, lon2, p2);
  unit(lat, lon, p);
  // The point where the normal at point 1 meets the polar axis. For latitude 0 it is the centre,
  // which is why a start on the equator yields a great ellipse.
  const double q[3] = {0, 0, -wgs84_e2 * pe_n(1, wgs84_e2, lat1) * std::sin(lat1)};
  const double u[3] = {p1[0] - q[0], p1[1] - q[1], p1[2] - q[2]};
  const double v[3] = {p2[0] - q[0], p2[1] - q[1], p2[2] - q[2]};
  // The vectors are taken from q because the plane generally misses the centre. The result is in
  // units of the semi-major axis, so 1e-10 is about 0.6 mm on the WGS84 spheroid.
  const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const double w[3] = {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
  return std::fabs(n[0] * w[0] + n[1] * w[1] + n[2] * w[2]) / std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
}

// The direct problem at the inverse distance and azimuth reaches point 2,
// and every point of the line lies in the section plane.
TEST(Pe_normal_section, round_trip_in_the_plane) {
  std::mt19937_64 rng(110);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int i = 0; i < 2000; ++i) {
    const double lat1 = std::asin(u(rng)) * 0.99, lat2 = std::asin(u(rng)) * 0.99;
    const double lon1 = normal_section_pi * u(rng), lon2 = normal_section_pi * u(rng);
    SCOPED_TRACE(testing::Message() << lon1 << "," << lat1 << " -> " << lon2 << "," << lat2);
    double d, a12, a21;
    pe_normal_section_distance(wgs84_a, wgs84_e2, lon1, lat1, lon2, lat2, &d, &a12, &a21);
    double lon, lat;
    pe_normal_section_coordinate(wgs84_a, wgs84_e2, lon1, lat1, d, a12, &lon, &lat);
    ASSERT_NEAR(lat, lat2, 1e-10);
    ASSERT_NEAR(std::remainder(lon - lon2, 2 * normal_section_pi) * std::cos(lat2), 0, 1e-10);
    pe_normal_section_coordinate(wgs84_a, wgs84_e2, lon1, lat1, 0.4 * d, a12, &lon, &lat);
    ASSERT_LT(off_plane(lon1, lat1, lon2, lat2, lon, lat), 1e-10);
    // The back azimuth points along the section at point 2: a short step
    // from point 2 along it stays in the plane.
    pe_normal_section_coordinate(wgs84_a, wgs84_e2, lon2, lat2, 1000, a21, &lon, &lat);
    ASSERT_LT(off_plane(lon1, lat1, lon2, lat2, lon, lat), 1e-9);
  }
}

TEST(Pe_normal_section, special_cases) {
  const double q90 = pe_q90(wgs84_a, wgs84_e2);
  double d, a12, a21;
  pe_normal_section_distance(wgs84_a, wgs84_e2, 0.3, 0.4, 0.3, 0.4, &d, &a12, &a21);
  // The azimuths are left unchecked, as coincident points define no direction.
  EXPECT_EQ(d, 0);
  pe_normal_section_distance(wgs84_a, wgs84_e2, 0, -normal_section_pi / 2, 0.7, normal_section_pi / 2, &d, &a12, &a21);
  EXPECT_NEAR(d, 2 * q90, 1e-6);
  // Both azimuths name meridian 0.7, counted from longitude 0: at the south pole azimuth L leads
  // up meridian L, at the north pole pi - L leads down it.
  EXPECT_NEAR(a12, 0.7, 1e-15);
  EXPECT_NEAR(a21, normal_section_pi - 0.7, 1e-15);
  // Both on the equator: the general case, whose section is the equator.
  pe_normal_section_distance(wgs84_a, wgs84_e2, 0.1, 0, 1.3, 0, &d, &a12, &a21);
  EXPECT_NEAR(d, 1.2 * wgs84_a, 1e-6);
  EXPECT_NEAR(a12, normal_section_pi / 2, 1e-9);
  // A start on the equator or one meridian: the great ellipse.
  double g, ga, gb;
  // Each row is lon1, lat1, lon2, lat2. The first starts on the equator and the second stays on
  // meridian 0.2, whose plane contains the normals along it and the centre. Exact equality is
  // expected of all three outputs.
  for (const double* p : {(const double[4]){0.2, 0, 1.1, 0.6}, (const double[4]){0.2, 0.3, 0.2, 0.9}}) {
    pe_normal_section_distance(wgs84_a, wgs84_e2, p[0], p[1], p[2], p[3], &d, &a12, &a21);
    pe_great_elliptic_distance(wgs84_a, wgs84_e2, p[0], p[1], p[2], p[3], &g, &ga, &gb);
    EXPECT_EQ(d, g);
    EXPECT_EQ(a12, ga);
    EXPECT_EQ(a21, gb);
  }
}

TEST(Pe_normal_section, direct_problem_cases) {
  double lon, lat, lon_b, lat_b;
  // A zero distance must return the start untouched, even though 7.0 and 2.5 lie outside the usual
  // ranges.
  pe_normal_section_coordinate(wgs84_a, wgs84_e2, 7.0, 2.5, 0, 1.0, &lon, &lat);
  EXPECT_EQ(lon, 7.0);
  EXPECT_EQ(lat, 2.5);
  pe_normal_section_coordinate(wgs84_a, wgs84_e2, 0.2, 0.4, -3e6, 0.9, &lon, &lat);
  pe_normal_section_coordinate(wgs84_a, wgs84_e2, 0.2, 0.4, 3e6, 0.9 - normal_section_pi, &lon_b, &lat_b);
  EXPECT_NEAR(lon, lon_b, 1e-13);
  EXPECT_NEAR(lat, lat_b, 1e-13);
  // Azimuth 0 follows a meridian, so the end point must match the great ellipse bit for bit.
  pe_normal_section_coordinate(wgs84_a, wgs84_e2, 0.2, 0.4, 3e6, 0, &lon, &lat);
  pe_great_elliptic_coordinate(wgs84_a, wgs84_e2, 0.2, 0.4, 3e6, 0, &lon_b, &lat_b);
  EXPECT_EQ(lon, lon_b);
  EXPECT_EQ(lat, lat_b);
}

}  // namespace
