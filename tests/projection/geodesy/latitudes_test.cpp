/*
 * Checks the angle helpers, the auxiliary latitudes, the radii and meridian arcs, the cartesian
 * conversions and the surface area between parallels. GeographicLib supplies most of the reference
 * values; it works in degrees and takes the flattening, so inputs are converted from radians and
 * e2. Eccentricities on both sides of the series limit exercise both ways of computing, and exact
 * comparisons mark the inputs that must pass through unchanged.
 */
#include "projection/geodesy/latitudes.h"

#include <gtest/gtest.h>

#include <GeographicLib/Ellipsoid.hpp>
#include <GeographicLib/Geocentric.hpp>
#include <algorithm>
#include <cmath>
#include <limits>

#include "tests/support/wgs84.h"

namespace {

using Kaldo_pelltide::Test_support::wgs84_a;
using Kaldo_pelltide::Test_support::wgs84_e2;
using namespace Kaldo_pelltide::Projection;

constexpr double latitudes_pi = 3.141592653589793;
constexpr double latitudes_deg = latitudes_pi / 180;
const double latitudes_nan_ = std::numeric_limits<double>::quiet_NaN();

// Solves e2 = f * (2 - f) for the smaller root; an e2 of 0.1 gives about 0.0513.
double flattening(double e2) { return 1 - std::sqrt(1 - e2); }

TEST(Pe_angles, tolerance_and_normalisation) {
  // The tolerance lies between these two cases: a gap of 2^-48 counts as equal, one of 2^-47 does
  // not.
  EXPECT_EQ(pe_eq(1, 1 + std::ldexp(1.0, -48)), 1);
  EXPECT_EQ(pe_eq(0, std::ldexp(1.0, -47)), 0);
  EXPECT_EQ(pe_eq(latitudes_nan_, latitudes_nan_), 0);
  // The values differ by about 1e285, so the tolerance has to grow with the operands.
  EXPECT_EQ(pe_eq(1e300, 1e300 * (1 + 1e-15)), 1);
  EXPECT_EQ(pe_eq(INFINITY, 1), 0);
  // Infinity minus infinity is NaN, so a test on the difference alone could not find these equal.
  EXPECT_EQ(pe_eq(INFINITY, INFINITY), 1);

  // Both ends of the range are kept as they are; neither is folded onto the other.
  EXPECT_EQ(pe_delta(latitudes_pi), latitudes_pi);
  EXPECT_EQ(pe_delta(-latitudes_pi), -latitudes_pi);
  EXPECT_NEAR(pe_delta(3 * latitudes_pi / 2), -latitudes_pi / 2, 1e-15);
  EXPECT_DOUBLE_EQ(pe_delta(7), 7 - 2 * latitudes_pi);
  EXPECT_TRUE(std::isnan(pe_delta(INFINITY)));
  // The result is brought within pi of the centre: -3 becomes about 3.283, which is 0.283 from 3.
  EXPECT_DOUBLE_EQ(pe_delta_center(-3, 3), 2 * latitudes_pi - 3);
}

// Each auxiliary latitude against GeographicLib on both sides of the series
// limit (0.006884661117170036) and on a strongly flattened spheroid. The series
// are good to rounding; the closed forms lose a few digits near the poles
// (asin of a ratio close to 1), within the 1e-14 the conversions promise.
TEST(Pe_latitudes, agree_with_independent_computation) {
  struct Conversion {
    const char* name;
    double (*forward)(double, double);
    double (*inverse)(double, double);
    // A pointer to a member function, so one loop can call a different Ellipsoid method per row;
    // it takes and returns degrees.
    double (GeographicLib::Ellipsoid::*oracle)(double) const;
  };
  const Conversion conversions[] = {
      {"conformal", pe_phi_to_chi, pe_chi_to_phi, &GeographicLib::Ellipsoid::ConformalLatitude},
      {"authalic", pe_phi_to_beta, pe_beta_to_phi, &GeographicLib::Ellipsoid::AuthalicLatitude},
      {"rectifying", pe_phi_to_mu, pe_mu_to_phi, &GeographicLib::Ellipsoid::RectifyingLatitude},
      {"parametric", pe_phi_to_eta, pe_eta_to_phi, &GeographicLib::Ellipsoid::ParametricLatitude},
      {"geocentric", pe_phi_to_phig, pe_phig_to_phi, &GeographicLib::Ellipsoid::GeocentricLatitude},
  };
  for (double e2 : {0.0068, wgs84_e2, 0.0069, 0.1}) {
    // Repeats the limit stated above to choose the tolerance; it must follow the limit used by the
    // conversions.
    const bool series = e2 < 0.006884661117170036;
    const GeographicLib::Ellipsoid ellipsoid(1, flattening(e2));
    for (const Conversion& c : conversions) {
      for (double lat = -89.5; lat <= 89.5; lat += 3.5) {
        SCOPED_TRACE(testing::Message() << c.name << " e2=" << e2 << " lat=" << lat);
        // The cosine term overtakes 1e-14 beyond about 87 degrees; at -89.5 it allows about
        // 5.7e-14.
        const double tolerance = series ? 2e-15 : std::max(1e-14, 5e-16 / std::cos(lat * latitudes_deg));
        const double expected = (ellipsoid.*c.oracle)(lat)*latitudes_deg;
        EXPECT_NEAR(c.forward(e2, lat * latitudes_deg), expected, tolerance);
        // The inverse gets the reference value, not the forward result, so errors in the two
        // directions can't cancel.
        EXPECT_NEAR(c.inverse(e2, expected), lat * latitudes_deg, tolerance);
      }
    }
  }
}

TEST(Pe_latitudes, guards_return_input_unchanged) {
  double (*const conversions[])(double, double) = {pe_phi_to_chi,  pe_chi_to_phi, pe_phi_to_beta,
                                                   pe_beta_to_phi, pe_phi_to_mu,  pe_mu_to_phi};
  // A few representable steps short of pi/2, so the exact comparison also shows that the input
  // isn't snapped to the pole.
  const double near_pole = latitudes_pi / 2 - 1e-15;
  for (auto convert : conversions) {
    for (double lat : {0.0, latitudes_pi / 2, -latitudes_pi / 2, near_pole, -near_pole}) {
      EXPECT_EQ(convert(0.0069, lat), lat);
      EXPECT_EQ(convert(0.0068, lat), lat);
    }
    EXPECT_EQ(convert(0, 0.7), 0.7);
  }
}

TEST(Pe_latitudes, parametric_latitude_crosses_the_pole) {
  // 100 degrees is 10 past the pole and folds back to the value for 80; the southern case mirrors
  // it.
  EXPECT_DOUBLE_EQ(pe_phi_to_eta(wgs84_e2, 100 * latitudes_deg), pe_phi_to_eta(wgs84_e2, 80 * latitudes_deg));
  EXPECT_DOUBLE_EQ(pe_phi_to_eta(wgs84_e2, -100 * latitudes_deg), -pe_phi_to_eta(wgs84_e2, 80 * latitudes_deg));
  EXPECT_EQ(pe_phi_to_eta(wgs84_e2, latitudes_pi / 2), latitudes_pi / 2);
}

TEST(Pe_radii, meridian_arc_and_radii) {
  for (double e2 : {0.0, 0.0068, wgs84_e2, 0.0069, 0.1}) {
    SCOPED_TRACE(e2);
    const GeographicLib::Ellipsoid ellipsoid(wgs84_a, flattening(e2));
    EXPECT_NEAR(pe_q90(wgs84_a, e2), ellipsoid.QuarterMeridian(), 1e-8);
    EXPECT_NEAR(pe_q(wgs84_a, e2, latitudes_pi / 2), pe_q90(wgs84_a, e2), 1e-8);
    for (double lat : {-75.0, -10.0, 33.3, 89.0}) {
      EXPECT_NEAR(pe_q(wgs84_a, e2, lat * latitudes_deg), ellipsoid.MeridianDistance(lat), 3e-8);
      EXPECT_NEAR(pe_m(wgs84_a, e2, lat * latitudes_deg), ellipsoid.MeridionalCurvatureRadius(lat), 1e-8);
      EXPECT_NEAR(pe_n(wgs84_a, e2, lat * latitudes_deg), ellipsoid.TransverseCurvatureRadius(lat), 1e-8);
    }
    if (e2 > 0) {
      // The authalic radius is that of the sphere with the spheroid's surface area, and the
      // rectifying radius that of the sphere with its quarter meridian.
      EXPECT_NEAR(pe_auth_r(wgs84_a, e2), std::sqrt(ellipsoid.Area() / (4 * latitudes_pi)), 1e-8);
      EXPECT_NEAR(pe_rect_r(wgs84_a, e2), ellipsoid.QuarterMeridian() / (latitudes_pi / 2), 1e-8);
    }
  }
  EXPECT_DOUBLE_EQ(pe_q(wgs84_a, 0, 0.5), wgs84_a * 0.5);
  // An e2 of 1e-16 counts as a sphere, so the semi-major axis comes back exactly.
  EXPECT_EQ(pe_auth_r(wgs84_a, 1e-16), wgs84_a);
  EXPECT_EQ(pe_rect_r(wgs84_a, 1e-16), wgs84_a);
}

TEST(Pe_cartesian, agrees_with_independent_computation_and_round_trips) {
  const GeographicLib::Geocentric earth(wgs84_a, flattening(wgs84_e2));
  for (double lat : {-89.9, -45.0, 0.0, 12.5, 60.0, 89.99}) {
    for (double h : {0.0, 1000.0, 1e5, 1e7}) {
      SCOPED_TRACE(testing::Message() << lat << " " << h);
      const double lon = 123.4;
      double x, y, z, ex, ey, ez;
      pe_curv_to_cart(wgs84_a, wgs84_e2, lat * latitudes_deg, lon * latitudes_deg, h, &x, &y, &z);
      earth.Forward(lat, lon, h, ex, ey, ez);
      EXPECT_NEAR(x, ex, 1e-8);
      EXPECT_NEAR(y, ey, 1e-8);
      EXPECT_NEAR(z, ez, 1e-8);
      double phi, lambda, height;
      pe_cart_to_curv(wgs84_a, wgs84_e2, x, y, z, &phi, &lambda, &height);
      EXPECT_NEAR(phi, lat * latitudes_deg, 1e-15);
      EXPECT_NEAR(lambda, lon * latitudes_deg, 1e-15);
      EXPECT_NEAR(height, h, 1e-8);
    }
  }
  // The polar semi-axis. On the axis x and y are zero and longitude is undetermined, so the
  // expected value is fixed at 0.
  const double b = wgs84_a * std::sqrt(1 - wgs84_e2);
  for (double sign : {1.0, -1.0}) {
    double phi, lambda, h;
    pe_cart_to_curv(wgs84_a, wgs84_e2, 0, 0, sign * b, &phi, &lambda, &h);
    EXPECT_EQ(phi, sign * latitudes_pi / 2);
    EXPECT_EQ(lambda, 0);
    EXPECT_EQ(h, 0);
  }
}

TEST(Pe_radii, lune_surface_area) {
  const double r = pe_auth_r(wgs84_a, wgs84_e2);
  const double whole = pe_lune_surface_area(wgs84_a, wgs84_e2, -latitudes_pi / 2, latitudes_pi / 2, 2 * latitudes_pi);
  // The bound is 1e-15 of the whole area, roughly half a square metre.
  EXPECT_NEAR(whole, 4 * latitudes_pi * r * r, 1e-6 * whole * 1e-9);
  EXPECT_NEAR(whole, GeographicLib::Ellipsoid(wgs84_a, flattening(wgs84_e2)).Area(), 1.0);
  const double band = pe_lune_surface_area(wgs84_a, wgs84_e2, 0.2, 0.9, 0.3);
  // Swapping the latitudes and negating the width each flip the sign, so the area is unchanged.
  EXPECT_EQ(pe_lune_surface_area(wgs84_a, wgs84_e2, 0.9, 0.2, -0.3), band);
}

}  // namespace
