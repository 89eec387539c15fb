/*
 * Checks the inverse problem (two points to distance and azimuths), the direct problem (start,
 * distance and azimuth to end point) and the meeting points of a great circle with a meridian or
 * the equator. Two inverse solvers with one signature run through the same cases. Random pairs are
 * judged against GeographicLib on a sphere, and the meeting points by feeding their distance and
 * azimuth back into the direct problem. Angles are radians with longitude first.
 */
#include "projection/geodesy/great_circle.h"

#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <cmath>
#include <random>

namespace {

using namespace Kaldo_pelltide::Projection;

constexpr double great_circle_pi = 3.141592653589793;
constexpr double great_circle_deg = great_circle_pi / 180;
constexpr double r = 6371000.0;

// The remainder brings the difference into [-pi, pi], so directions a full turn apart count as
// equal: 3.1 and -3.1 differ by 6.2, which reduces to about -0.083.
double great_circle_az_diff(double a, double b) { return std::fabs(std::remainder(a - b, 2 * great_circle_pi)); }

// Points written (lon, lat), radius 1 unless said.
TEST(Pe_great_circle, distance_edge_cases) {
  struct Case {
    const char* what;
    // az21 is the direction at point 2 back towards point 1, so an eastward line along the equator
    // has az12 = pi/2 and az21 = -pi/2. At the north pole, azimuth pi - L leads down meridian L.
    double lon1, lat1, lon2, lat2, dist, az12, az21;
  } cases[] = {
      {"quarter of the equator", 0, 0, great_circle_pi / 2, 0, great_circle_pi / 2, great_circle_pi / 2,
       -great_circle_pi / 2},
      {"antipodal on the equator", 0, 0, great_circle_pi, 0, great_circle_pi, 0, 0},
      {"one pole, two longitudes", 0.3, great_circle_pi / 2, 2.0, great_circle_pi / 2, 0, 0, 0},
      {"north to south pole", 0, great_circle_pi / 2, 0.5, -great_circle_pi / 2, great_circle_pi, great_circle_pi - 0.5,
       0.5},
      {"latitude past the pole", 0.1, 2.0, 0.1 + great_circle_pi, great_circle_pi - 2.0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (auto solver : {pe_great_circle_distance, pe_great_circle_distance_by_vectors}) {
      double d, a12, a21;
      solver(1, c.lon1, c.lat1, c.lon2, c.lat2, &d, &a12, &a21);
      EXPECT_NEAR(d, c.dist, 1e-15);
      EXPECT_NEAR(a12, c.az12, 1e-15);
      EXPECT_NEAR(a21, c.az21, 1e-15);
    }
  }
  // The -1 would remain if the call with null azimuth pointers skipped the distance as well.
  double d = -1;
  pe_great_circle_distance(1, 0, 0, 1, 1, nullptr, nullptr, nullptr);
  pe_great_circle_distance(1, 0, 0, 1, 0, &d, nullptr, nullptr);
  EXPECT_NEAR(d, 1, 1e-15);
}

// Both inverse solvers and the direct problem against GeographicLib on the
// sphere.
TEST(Pe_great_circle, agrees_with_geographiclib_on_a_sphere) {
  const GeographicLib::Geodesic sphere(r, 0);
  std::mt19937_64 rng(106);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int i = 0; i < 5000; ++i) {
    // The asin of a uniform number spreads points evenly over the sphere's area; uniform latitudes
    // would crowd the poles.
    const double lat1 = std::asin(u(rng)), lat2 = std::asin(u(rng)), lon1 = great_circle_pi * u(rng),
                 lon2 = great_circle_pi * u(rng);
    double s12, azi1, azi2;
    // GeographicLib takes latitude before longitude, in degrees.
    sphere.Inverse(lat1 / great_circle_deg, lon1 / great_circle_deg, lat2 / great_circle_deg, lon2 / great_circle_deg,
                   s12, azi1, azi2);
    // Within about 20 km of the antipode a tiny shift of either point swings the azimuths widely,
    // so such pairs can't be held to 1e-9.
    if (s12 > 0.999 * great_circle_pi * r) continue;
    SCOPED_TRACE(testing::Message() << lon1 << "," << lat1 << " -> " << lon2 << "," << lat2);
    for (auto solver : {pe_great_circle_distance, pe_great_circle_distance_by_vectors}) {
      double d, a12, a21;
      solver(r, lon1, lat1, lon2, lat2, &d, &a12, &a21);
      ASSERT_NEAR(d, s12, 1e-6);
      ASSERT_LT(great_circle_az_diff(a12, azi1 * great_circle_deg), 1e-9);
      // GeographicLib's azi2 points onward at point 2 while a21 points back, hence the half turn.
      ASSERT_LT(great_circle_az_diff(a21, azi2 * great_circle_deg + great_circle_pi), 1e-9);
    }
    double lon, lat;
    pe_great_circle_coordinate(r, lon1, lat1, s12, azi1 * great_circle_deg, &lon, &lat);
    ASSERT_NEAR(lat, lat2, 1e-9);
    // The cosine turns a longitude error into a length along the parallel; near a pole the raw
    // longitude is poorly determined.
    ASSERT_LT(great_circle_az_diff(lon, lon2) * std::cos(lat2), 1e-9);
  }
}

TEST(Pe_great_circle, vector_solver_on_a_meridian) {
  double d, a12, a21;
  pe_great_circle_distance_by_vectors(1, 0.4, 0.1, 0.4, 0.6, &d, &a12, &a21);
  EXPECT_NEAR(d, 0.5, 1e-15);
  EXPECT_NEAR(a12, 0, 1e-15);
  // Due south may come out as pi or -pi.
  EXPECT_NEAR(std::fabs(a21), great_circle_pi, 1e-15);
}

TEST(Pe_great_circle, direct_from_a_pole) {
  double lon, lat;
  pe_great_circle_coordinate(1, 0, great_circle_pi / 2, great_circle_pi / 4, great_circle_pi - 0.5, &lon, &lat);
  EXPECT_NEAR(lat, great_circle_pi / 4, 1e-15);
  EXPECT_NEAR(lon, 0.5, 1e-15);
  // The end is the south pole, where every longitude names the same point; the expected value
  // equals the azimuth.
  pe_great_circle_coordinate(1, 0, great_circle_pi / 2, great_circle_pi, great_circle_pi - 0.5, &lon, &lat);
  EXPECT_NEAR(lat, -great_circle_pi / 2, 1e-15);
  EXPECT_NEAR(lon, great_circle_pi - 0.5, 1e-15);
  lat = 7;
  pe_great_circle_coordinate(1, 0, 0, 1, 0, &lon, nullptr);
  EXPECT_EQ(lat, 7);
}

TEST(Pe_great_circle, meridian_and_equator_meetings) {
  double lat, dist, az1, az2;
  // Due north from latitude 0.5 meets meridian 1 at the pole, pi/2 - 0.5 away.
  pe_great_circle_longitude_intersect(1, 0, 0.5, 0, 1, &lat, &dist, &az1, &az2);
  EXPECT_EQ(lat, great_circle_pi / 2);
  EXPECT_NEAR(dist, great_circle_pi / 2 - 0.5, 1e-15);
  EXPECT_EQ(az1, 0);
  // General case: the meeting point lies at the meridian and on the circle.
  pe_great_circle_longitude_intersect(r, 0.2, 0.3, 1.1, -2.0, &lat, &dist, &az1, &az2);
  double lon, lat2;
  pe_great_circle_coordinate(r, 0.2, 0.3, dist, az1, &lon, &lat2);
  EXPECT_NEAR(lon, -2.0, 1e-12);
  EXPECT_NEAR(lat2, lat, 1e-12);
  double back;
  // With the meeting point given first, the solver's first azimuth looks back at the start, which
  // is what az2 must hold.
  pe_great_circle_distance(r, -2.0, lat, 0.2, 0.3, nullptr, &back, nullptr);
  EXPECT_NEAR(az2, back, 1e-12);

  // A circle heading due east is at its highest latitude, so it reaches the equator a quarter turn
  // later, crossing it at an angle of 0.4.
  pe_great_circle_equator_intersect(1, 0.2, 0.4, great_circle_pi / 2, &lon, &dist, &az1, &az2);
  EXPECT_NEAR(lon, 0.2 + great_circle_pi / 2, 1e-15);
  EXPECT_NEAR(dist, great_circle_pi / 2, 1e-15);
  EXPECT_NEAR(az2, -(great_circle_pi / 2 - 0.4), 1e-15);
  // One azimuth per quadrant, from both hemispheres, covers headings towards the equator and away
  // from it.
  for (double az : {0.3, 2.5, -0.7, -2.9}) {
    for (double start : {0.6, -0.6}) {
      pe_great_circle_equator_intersect(r, 0.2, start, az, &lon, &dist, &az1, &az2);
      double reached;
      pe_great_circle_coordinate(r, 0.2, start, dist, az1, &reached, &lat2);
      EXPECT_NEAR(lat2, 0, 1e-12) << az << " " << start;
      EXPECT_NEAR(reached, lon, 1e-12) << az << " " << start;
    }
  }
}

}  // namespace
