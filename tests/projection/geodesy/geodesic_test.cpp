/*
 * Checks the inverse and direct geodesic problems, the reusable line form, and crossings with a
 * meridian or the equator. GeographicLib is the reference on fixed and seeded random lines, while
 * the great-ellipse and great-circle routines are the reference where the geodesic hands over to
 * them. The tested functions take longitude before latitude, in radians; GeographicLib takes
 * latitude first, in degrees, so each comparison converts. The back azimuth is measured at point 2
 * looking towards point 1, which is a half turn from GeographicLib's arrival azimuth.
 */
#include "projection/geodesy/geodesic.h"

#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <cmath>
#include <iomanip>
#include <limits>
#include <random>

#include "projection/geodesy/great_circle.h"
#include "projection/geodesy/great_ellipse.h"
#include "projection/geodesy/latitudes.h"
#include "tests/support/wgs84.h"

namespace {

using Kaldo_pelltide::Test_support::wgs84_a;
using Kaldo_pelltide::Test_support::wgs84_f;
using namespace Kaldo_pelltide::Projection;

constexpr double geodesic_pi = 3.141592653589793;
constexpr double geodesic_deg = geodesic_pi / 180;
// The tested functions take the squared eccentricity rather than the flattening, and e^2 = f (2 -
// f) links the two.
const double geodesic_wgs_e2 = wgs84_f * (2 - wgs84_f);
const double geodesic_nan_ = std::numeric_limits<double>::quiet_NaN();

// Difference of two azimuths in degrees, across the +-180 seam.
double geodesic_az_diff(double a_deg, double b_deg) { return std::fabs(std::remainder(a_deg - b_deg, 360.0)); }

// The reference is built on first use and then shared by the tests, which only read it.
const GeographicLib::Geodesic& wgs84() {
  static const GeographicLib::Geodesic g(wgs84_a, wgs84_f);
  return g;
}

// The table below fills these by position, so the field order matters. Tolerances are set for each
// line because nearly antipodal ones converge to fewer digits.
struct Line {
  const char* what;
  double lat1, lon1, lat2, lon2;  // degrees
  double dist_tol, az_tol;        // metres, degrees
};

// Lines of every kind against GeographicLib's inverse problem: distance,
// forward azimuth and back azimuth (GeographicLib's arrival azimuth turned
// by a half turn).
TEST(Pe_geodesic, inverse_agrees_with_geographiclib) {
  // On the equator the shortest path stays on it only up to (1 - f) pi, about 179.396 degrees. At
  // 179.8 it leaves the equator, so that row cannot be answered by a plain equatorial arc.
  const Line lines[] = {
      {"short", 52.2, 21.0, 52.2001, 21.0002, 1e-4, 1e-8},
      {"a few km", -33.9, 18.4, -33.95, 18.48, 1e-4, 1e-8},
      {"continental", 40.7, -74.0, 51.5, -0.1, 1e-4, 1e-8},
      {"long", -37.8, 144.9, 55.7, 37.6, 1e-4, 1e-8},
      {"across the antimeridian", 20, 170, -15, -160, 1e-4, 1e-8},
      {"meridional", 10, 30, 70, 30, 1e-4, 1e-8},
      {"meridional across the pole", 60, 30, 70, -150, 1e-4, 1e-8},
      {"from the pole", 90, 0, 45, 77, 1e-4, 1e-8},
      {"equatorial", 0, 10, 0, 100, 1e-4, 1e-8},
      {"equator, beyond (1 - f) pi", 0, 0, 0, 179.8, 1e-3, 1e-6},
      {"opposite latitudes, one meridian", 30, 40, -30, 40, 1e-4, 1e-8},
      {"nearly antipodal", 10, 0, -10.5, 179.5, 1e-3, 1e-6},
      {"nearly antipodal, oscillating", -12.108384, 0, 12.317235, 180.548391, 1e-3, 1e-6},
      {"nearly antipodal, damped", 30.586805237, 0, -30.591170718, 180.494028781, 1e-3, 1e-5},
  };
  for (const Line& l : lines) {
    SCOPED_TRACE(l.what);
    double s12, azi1, azi2;
    wgs84().Inverse(l.lat1, l.lon1, l.lat2, l.lon2, s12, azi1, azi2);
    double dist, az12, az21;
    pe_geodesic_distance(wgs84_a, geodesic_wgs_e2, l.lon1 * geodesic_deg, l.lat1 * geodesic_deg, l.lon2 * geodesic_deg,
                         l.lat2 * geodesic_deg, &dist, &az12, &az21);
    EXPECT_NEAR(dist, s12, l.dist_tol);
    if (std::fabs(l.lat1) == 90) continue;  // GeographicLib measures a pole azimuth on its own meridian
    // Azimuths are compared modulo a full turn, because the two libraries may write one direction
    // as, say, 270 and -90.
    EXPECT_LT(geodesic_az_diff(az12 / geodesic_deg, azi1), l.az_tol);
    EXPECT_LT(geodesic_az_diff(az21 / geodesic_deg, azi2 + 180), l.az_tol);
  }
}

// Random pairs: away from the antipode Vincenty's method is good to 0.1 mm
// and 1e-8 degree; the point at the distance agrees likewise.
TEST(Pe_geodesic, random_pairs_agree_with_geographiclib) {
  // The fixed seed makes a failure repeatable, and the trace below prints the pair that caused it.
  std::mt19937_64 rng(19);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int i = 0; i < 20000; ++i) {
    // The arcsine of a uniform number spreads points evenly over a sphere; uniform latitudes would
    // crowd them at the poles.
    const double lat1 = std::asin(u(rng)) / geodesic_deg, lat2 = std::asin(u(rng)) / geodesic_deg;
    const double lon1 = 180 * u(rng), lon2 = 180 * u(rng);
    double s12, azi1, azi2;
    wgs84().Inverse(lat1, lon1, lat2, lon2, s12, azi1, azi2);
    // Leaves out pairs more than about 18,034 km apart, nine tenths of half the equator; the
    // nearly antipodal test covers those with its own tolerances.
    if (s12 > 0.9 * geodesic_pi * wgs84_a) continue;
    SCOPED_TRACE(testing::Message() << lat1 << "," << lon1 << " -> " << lat2 << "," << lon2);
    double dist, az12, az21;
    pe_geodesic_distance(wgs84_a, geodesic_wgs_e2, lon1 * geodesic_deg, lat1 * geodesic_deg, lon2 * geodesic_deg,
                         lat2 * geodesic_deg, &dist, &az12, &az21);
    // ASSERT rather than EXPECT, so the first bad pair ends the test instead of flooding the log.
    ASSERT_NEAR(dist, s12, 1e-4);
    ASSERT_LT(geodesic_az_diff(az12 / geodesic_deg, azi1), 1e-8);
    ASSERT_LT(geodesic_az_diff(az21 / geodesic_deg, azi2 + 180), 1e-8);
    double lon, lat;
    // The direct problem starts from GeographicLib's distance and azimuth, so an error in the
    // inverse above cannot hide one here.
    pe_geodesic_coordinate(wgs84_a, geodesic_wgs_e2, lon1 * geodesic_deg, lat1 * geodesic_deg, s12, azi1 * geodesic_deg, &lon,
                           &lat);
    ASSERT_NEAR(lat / geodesic_deg, lat2, 1e-9);
    // Meridians converge towards the poles, so the longitude error is scaled by cos(lat) to an arc
    // on the ground; 1e-9 degree is about 0.1 mm.
    ASSERT_LT(geodesic_az_diff(lon / geodesic_deg, lon2) * std::cos(lat2 * geodesic_deg), 1e-9);
  }
}

// Within a degree of the antipode, where Vincenty's iteration swings, the
// answer is still the shortest geodesic: a seeded table of such pairs, half
// of them near the equator (where the antipodal iteration fell kilometres
// short), against GeographicLib to 0.1 mm, with the point the direct
// problem reaches from the answer on the target.
TEST(Pe_geodesic, nearly_antipodal_pairs_agree_with_geographiclib) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int i = 0; i < 20000; ++i) {
    // Even rounds stay within one degree of the equator. Odd rounds cover the globe up to 88.2
    // degrees, which leaves lat2 at most 89.2 after its shift and so short of the pole.
    const double lat1 = i % 2 == 0 ? u(rng) : std::asin(u(rng)) / geodesic_deg * 0.98;
    const double lat2 = -lat1 + u(rng), lon2 = 180 + u(rng);
    SCOPED_TRACE(testing::Message() << std::setprecision(17) << lat1 << " 0 -> " << lat2 << " " << lon2);
    double s12, azi1, azi2;
    wgs84().Inverse(lat1, 0, lat2, lon2, s12, azi1, azi2);
    double dist, az12, az21;
    pe_geodesic_distance(wgs84_a, geodesic_wgs_e2, 0, lat1 * geodesic_deg, lon2 * geodesic_deg, lat2 * geodesic_deg, &dist,
                         &az12, &az21);
    ASSERT_NEAR(dist, s12, 1e-4);
    if (std::fabs(std::fabs(lat1) - 90) < 1e-6 || std::fabs(std::fabs(lat2) - 90) < 1e-6) continue;
    // The azimuth tolerance is a hundred times wider than for ordinary pairs, because close to the
    // antipode a tiny move of the end point swings the direction strongly.
    ASSERT_LT(geodesic_az_diff(az12 / geodesic_deg, azi1), 1e-6);
    ASSERT_LT(geodesic_az_diff(az21 / geodesic_deg, azi2 + 180), 1e-6);
    double lon, lat;
    // Unlike the random pairs, this feeds the tested distance and azimuth back in, so it shows
    // that the two answers belong to one line that reaches the target.
    pe_geodesic_coordinate(wgs84_a, geodesic_wgs_e2, 0, lat1 * geodesic_deg, dist, az12, &lon, &lat);
    ASSERT_NEAR(lat / geodesic_deg, lat2, 1e-8);
    ASSERT_LT(geodesic_az_diff(lon / geodesic_deg, lon2) * std::cos(lat2 * geodesic_deg), 1e-8);
  }
}

TEST(Pe_geodesic, special_pairs) {
  // The meridian length from equator to pole; twice this joins the two poles, and also any two
  // exact antipodes.
  const double q90 = pe_q90(wgs84_a, geodesic_wgs_e2);
  struct Case {
    const char* what;
    // Angles are in radians. At a pole the azimuth names the meridian to follow: longitude 0.7 is
    // azimuth 0.7 at the south pole and pi - 0.7 at the north pole, whatever longitude the pole
    // itself was given. Where the points coincide, distance and both azimuths are 0.
    double lon1, lat1, lon2, lat2, dist, az12, az21;
  } cases[] = {
      {"same point", 0.3, 0.4, 0.3, 0.4, 0, 0, 0},
      {"one pole, two longitudes", 0.3, geodesic_pi / 2, 2.0, geodesic_pi / 2, 0, 0, 0},
      {"south to north pole", 0, -geodesic_pi / 2, 0.7, geodesic_pi / 2, 2 * q90, 0.7, geodesic_pi - 0.7},
      {"north to south pole", 0, geodesic_pi / 2, 0.7, -geodesic_pi / 2, 2 * q90, geodesic_pi - 0.7, 0.7},
      {"antipodal", 0, 0.3, geodesic_pi, -0.3, 2 * q90, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double dist, az12, az21;
    pe_geodesic_distance(wgs84_a, geodesic_wgs_e2, c.lon1, c.lat1, c.lon2, c.lat2, &dist, &az12, &az21);
    EXPECT_NEAR(dist, c.dist, 1e-6);
    EXPECT_NEAR(az12, c.az12, 1e-15);
    EXPECT_NEAR(az21, c.az21, 1e-15);
  }
  // Two points on the equator closer than (1 - f) pi: the equatorial arc.
  double dist, az12, az21;
  // The points are 2.0 radians apart, below (1 - f) pi, about 3.131, so the length is simply 2 a.
  pe_geodesic_distance(wgs84_a, geodesic_wgs_e2, 0.1, 0, 2.1, 0, &dist, &az12, &az21);
  EXPECT_NEAR(dist, 2 * wgs84_a, 1e-6);
  EXPECT_NEAR(az12, geodesic_pi / 2, 1e-12);
  EXPECT_NEAR(az21, -geodesic_pi / 2, 1e-12);
}

// Meridians and poles are the meridian ellipse of the great-ellipse
// routines; a sphere is the great circle, exactly.
TEST(Pe_geodesic, hands_meridians_and_spheres_on) {
  double d1, a1, b1, d2, a2, b2;
  pe_geodesic_distance(wgs84_a, geodesic_wgs_e2, 0.4, 0.3, 0.4, 0.5, &d1, &a1, &b1);
  pe_great_elliptic_distance(wgs84_a, geodesic_wgs_e2, 0.4, 0.3, 0.4, 0.5, &d2, &a2, &b2);
  // Exact equality, not closeness: it holds only while both calls go through the same arithmetic.
  EXPECT_EQ(d1, d2);
  EXPECT_NEAR(d1, pe_q(wgs84_a, geodesic_wgs_e2, 0.5) - pe_q(wgs84_a, geodesic_wgs_e2, 0.3), 1e-6);
  // An e2 of 1e-16 must be treated like 0, down to the last bit of each output.
  for (double e2 : {0.0, 1e-16}) {
    pe_geodesic_distance(1000, e2, 0.1, 0.2, 1.3, -0.4, &d1, &a1, &b1);
    pe_great_circle_distance(1000, 0.1, 0.2, 1.3, -0.4, &d2, &a2, &b2);
    EXPECT_EQ(d1, d2);
    EXPECT_EQ(a1, a2);
    EXPECT_EQ(b1, b2);
    double lon1, lat1, lon2, lat2;
    pe_geodesic_coordinate(1000, e2, 0.1, 0.2, 700, 2.0, &lon1, &lat1);
    pe_great_circle_coordinate(1000, 0.1, 0.2, 700, 2.0, &lon2, &lat2);
    EXPECT_EQ(lon1, lon2);
    EXPECT_EQ(lat1, lat2);
  }
  // 2^-48 is no longer a sphere.
  pe_geodesic_distance(1000, std::ldexp(1.0, -48), 0.1, 0.2, 1.3, -0.4, &d1, nullptr, nullptr);
  // The azimuth outputs may be null when only the distance is wanted.
  pe_great_circle_distance(1000, 0.1, 0.2, 1.3, -0.4, &d2, nullptr, nullptr);
  EXPECT_NE(d1, d2);
  double lon, lat;
  pe_geodesic_coordinate(wgs84_a, geodesic_wgs_e2, 0.4, 0.3, 1e6, 0, &lon, &lat);
  // Due north the path is a meridian arc, so the difference of the two meridian distances must be
  // the length asked for.
  EXPECT_NEAR(pe_q(wgs84_a, geodesic_wgs_e2, lat) - pe_q(wgs84_a, geodesic_wgs_e2, 0.3), 1e6, 1e-6);
  EXPECT_NEAR(lon, 0.4, 1e-15);
}

TEST(Pe_geodesic, not_a_number_ends) {
  for (double bad : {geodesic_nan_, std::numeric_limits<double>::infinity()}) {
    // Zero is finite, so a distance call that left dist untouched would fail the check below.
    double dist = 0, lon = 0, lat = 0;
    // An infinite latitude must also end as NaN. Returning at all is part of the test, since an
    // iteration that waits for a small step may never see one.
    pe_geodesic_distance(wgs84_a, geodesic_wgs_e2, 0, bad, 1, 0.5, &dist, nullptr, nullptr);
    EXPECT_TRUE(std::isnan(dist));
    pe_geodesic_coordinate(wgs84_a, geodesic_wgs_e2, 0, 0.5, bad, 0.3, &lon, &lat);
    // Requires only that at least one output is not finite; which one depends on the input.
    EXPECT_FALSE(std::isfinite(lon) && std::isfinite(lat));
    pe_geodesic_coordinate(wgs84_a, geodesic_wgs_e2, 0, 0.5, 1e6, bad, &lon, &lat);
    EXPECT_FALSE(std::isfinite(lon) && std::isfinite(lat));
    pe_geodesic_longitude_intersect(wgs84_a, geodesic_wgs_e2, 0, 0.5, 0.3, bad, &lat, &dist, nullptr, nullptr);
    EXPECT_FALSE(std::isfinite(lat) && std::isfinite(dist));
  }
}

// A line's points are exactly the one-shot direct problem's, on the
// ellipsoid, on a sphere, from a pole and along meridians, at distances
// from 0 past half the globe, one output or both.
TEST(Pe_geodesic, line_points_equal_the_direct_problem) {
  const struct {
    // The last row has a NaN azimuth, to show that the line form passes it on just as the one-shot
    // call does.
    double e2, lon1, lat1, az;
  } starts[] = {{geodesic_wgs_e2, 0.3, 0.7, 1.1},
                {geodesic_wgs_e2, -3.0, -1.2, 4.0},
                {geodesic_wgs_e2, 1.0, geodesic_pi / 2, 2.0},
                {geodesic_wgs_e2, 1.0, 0.4, 0},
                {geodesic_wgs_e2, 1.0, 0.4, geodesic_pi},
                {0, 0.2, 0.5, 0.8},
                {geodesic_wgs_e2, 0.0, 0.0, geodesic_pi / 2},
                {geodesic_wgs_e2, 2.0, 0.1, geodesic_nan_}};
  for (const auto& s : starts) {
    Pe_geodesic_line line;
    // One initialisation serves all the distances below, which shows that computing a point does
    // not disturb the line.
    pe_geodesic_line_init(wgs84_a, s.e2, s.lon1, s.lat1, s.az, &line);
    // Half a meridian is about 20,004 km, so 2.1e7 goes beyond the far side of the globe.
    for (double dist : {0.0, 1.0, 1234.5, 1e6, 1.5e7, 2.1e7}) {
      double lon = 0, lat = 0, lon_line = 0, lat_line = 0, lat_only = 0;
      pe_geodesic_coordinate(wgs84_a, s.e2, s.lon1, s.lat1, dist, s.az, &lon, &lat);
      pe_geodesic_line_coordinate(&line, dist, &lon_line, &lat_line);
      pe_geodesic_line_coordinate(&line, dist, nullptr, &lat_only);
      // Nothing is left to compare here; the call must merely accept two null outputs.
      pe_geodesic_line_coordinate(&line, dist, nullptr, nullptr);
      // NaN never equals itself, so a plain comparison would reject the row where both sides are
      // rightly NaN.
      const auto same = [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); };
      // Any change to the arithmetic of the one-shot routine has to be made in the line form too,
      // or these exact comparisons fail.
      EXPECT_TRUE(same(lon, lon_line) && same(lat, lat_line) && same(lat, lat_only))
          << s.lat1 << " " << s.az << " " << dist;
    }
  }
}

// The meeting point with a meridian lies on the geodesic: GeographicLib's
// direct problem from point 1 along the returned azimuth and distance reaches
// it, and the azimuth is the given one, turned at most by a half turn.
TEST(Pe_geodesic, meridian_and_equator_intersections) {
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int i = 0; i < 3000; ++i) {
    const double lat1 = std::asin(u(rng)) / geodesic_deg * 0.98, lon1 = 180 * u(rng);
    const double az = 180 * u(rng), meridian = 180 * u(rng);
    SCOPED_TRACE(testing::Message() << lat1 << " " << lon1 << " az " << az << " to " << meridian);
    double lat, dist, az1, az2;
    pe_geodesic_longitude_intersect(wgs84_a, geodesic_wgs_e2, lon1 * geodesic_deg, lat1 * geodesic_deg, az * geodesic_deg,
                                    meridian * geodesic_deg, &lat, &dist, &az1, &az2);
    // Taken modulo 180 because the crossing may lie behind the start: for az = 30, an az1 of 30 or
    // of -150 both leave 0.
    EXPECT_LT(std::fabs(std::remainder(az1 / geodesic_deg - az, 180.0)), 1e-12);
    double lt, ln, azi2;
    wgs84().Direct(lat1, lon1, az1 / geodesic_deg, dist, lt, ln, azi2);
    double miss, x1, x2;
    // Measuring the gap as a geodesic length gives metres directly, with no care needed for the
    // longitude seam or for converging meridians.
    wgs84().Inverse(lt, ln, lat / geodesic_deg, meridian, miss, x1, x2);
    // Near-meridional lines pass the pole, where the integrals lose digits.
    ASSERT_LT(miss, std::fabs(std::sin(az1)) < 1e-3 ? 0.05 : 1e-5);

    double lon;
    // No meridian is passed in; the longitude of the crossing is the answer, and its latitude is
    // 0.
    pe_geodesic_equator_intersect(wgs84_a, geodesic_wgs_e2, lon1 * geodesic_deg, lat1 * geodesic_deg, az * geodesic_deg, &lon,
                                  &dist, &az1, &az2);
    wgs84().Direct(lat1, lon1, az1 / geodesic_deg, dist, lt, ln, azi2);
    wgs84().Inverse(lt, ln, 0, lon / geodesic_deg, miss, x1, x2);
    ASSERT_LT(miss, 1e-5);
    double back, b1, b2;
    wgs84().Inverse(0, lon / geodesic_deg, lat1, lon1, back, b1, b2);
    // az2 is the direction at the crossing back to the start, so it is compared with the forward
    // azimuth of the reversed line.
    EXPECT_LT(geodesic_az_diff(az2 / geodesic_deg, b1), 1e-8);
  }
}

TEST(Pe_geodesic, intersection_edge_cases) {
  const double q90 = pe_q90(wgs84_a, geodesic_wgs_e2);
  double lat, dist, az1, az2;
  // The start already lies on the wanted meridian, so it is returned unchanged with distance 0
  // whatever the azimuth.
  pe_geodesic_longitude_intersect(wgs84_a, geodesic_wgs_e2, 0.2, 0.5, 1.0, 0.2, &lat, &dist, &az1, &az2);
  EXPECT_EQ(lat, 0.5);
  EXPECT_EQ(dist, 0);
  // Heading due north, the line meets meridian 1.0 at the pole, where all meridians join.
  pe_geodesic_longitude_intersect(wgs84_a, geodesic_wgs_e2, 0.2, 0.5, 0, 1.0, &lat, &dist, &az1, &az2);
  EXPECT_EQ(lat, geodesic_pi / 2);
  EXPECT_NEAR(dist, q90 - pe_q(wgs84_a, geodesic_wgs_e2, 0.5), 1e-6);
  // Back down meridian 0.2 from the north pole, by the rule that longitude is pi minus azimuth
  // there.
  EXPECT_NEAR(az2, geodesic_pi - 0.2, 1e-15);
  double lon;
  pe_geodesic_equator_intersect(wgs84_a, geodesic_wgs_e2, 0.2, 0, 1.0, &lon, &dist, &az1, &az2);
  EXPECT_EQ(lon, 0.2);
  EXPECT_EQ(dist, 0);
  // Starting at the north pole, azimuth pi - 0.4 selects meridian 0.4, and the given longitude 0.2
  // plays no part.
  pe_geodesic_equator_intersect(wgs84_a, geodesic_wgs_e2, 0.2, geodesic_pi / 2, geodesic_pi - 0.4, &lon, &dist, &az1, &az2);
  EXPECT_NEAR(lon, 0.4, 1e-15);
  EXPECT_NEAR(dist, q90, 1e-6);
  EXPECT_EQ(az2, 0);
}

}  // namespace
