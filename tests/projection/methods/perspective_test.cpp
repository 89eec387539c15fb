/*
 * Tests the gnomonic, orthographic and vertical near-side perspective projections, forward and
 * inverse, through their vectors. A test fills a 16-slot parameter array with centre_parm_, binds
 * it to a vector and a spheroid in a Routines object, and converts coordinate pairs in place.
 * Where a whole grid is compared with expected values, visible_ first drops the points that come
 * back NaN, so the comparison covers the shown cap. Expected values come from the oracle, from a
 * ray construction in space, or from closed forms at horizons, poles and unusable heights.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "projection/methods/vectors.h"
#include "tests/projection/methods/method_test_support.h"
#include "tests/projection/methods/oracle_check.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

using namespace Method_test;

// Takes the centre in degrees and stores radians; the height goes in as metres. Clearing all 16
// slots first lets a test refill the same array without keeping the previous case's centre or
// height.
void centre_parm_(double parm[16], double lon, double lat, double height = 0.0) {
  for (int i = 0; i < 16; ++i) parm[i] = 0.0;
  parm[10] = lon * kDeg;
  parm[11] = lat * kDeg;
  parm[15] = height;
}

// Keeps the points the projection shows; the others must come back NaN.
std::vector<double> visible_(const pe_prj_vector_t& v, double a, double e2, const double parm[16],
                             const std::vector<double>& input) {
  // Runs the forward on a copy and uses x alone as the test for a hidden point, then returns the
  // original radians rather than the projected metres, so callers can project the kept points
  // again.
  Routines r(v, a, e2, parm);
  std::vector<double> xy = input, kept;
  r.forward(&xy);
  for (size_t i = 0; i < input.size(); i += 2)
    if (!std::isnan(xy[i])) kept.insert(kept.end(), {input[i], input[i + 1]});
  return kept;
}

TEST(Perspectives, agree_with_the_oracle) {
  struct Case {
    // The numeric columns repeat the centre and height of the definition string, in degrees and
    // metres; a row must change in both places, or the two sides project from different centres.
    const pe_prj_vector_t* vector;
    const char* definition;
    double lon, lat, height;
  } cases[] = {
      {&pe_prj_gnomonic_vector, "+proj=gnom +R=6371000 +lat_0=30 +lon_0=20", 20, 30, 0},
      {&pe_prj_gnomonic_vector, "+proj=gnom +R=6371000 +lat_0=90 +lon_0=0", 0, 90, 0},
      {&pe_prj_gnomonic_vector, "+proj=gnom +R=6371000 +lat_0=0 +lon_0=-60", -60, 0, 0},
      {&pe_prj_orthographic_vector, "+proj=ortho +R=6371000 +lat_0=30 +lon_0=20", 20, 30, 0},
      {&pe_prj_orthographic_vector, "+proj=ortho +R=6371000 +lat_0=-90 +lon_0=0", 0, -90, 0},
      {&pe_prj_orthographic_vector, "+proj=ortho +R=6371000 +lat_0=0 +lon_0=100", 100, 0, 0},
      {&pe_prj_vertical_near_side_perspective_vector, "+proj=nsper +R=6371000 +h=3000000 +lat_0=30 +lon_0=20", 20, 30,
       3000000},
      {&pe_prj_vertical_near_side_perspective_vector, "+proj=nsper +R=6371000 +h=35786000 +lat_0=0 +lon_0=-75", -75, 0,
       35786000},
  };
  for (const Case& c : cases) {
    double parm[16];
    centre_parm_(parm, c.lon, c.lat, c.height);
    // The gnomonic's far points lie far out; they round the peer's way
    // within a part in 1e15.
    const std::vector<double> shown =
        visible_(*c.vector, 6371000, 0, parm, grid_near(c.lon, c.lat, c.vector == &pe_prj_gnomonic_vector ? 70 : 90));
    // The size counts doubles, so this asks for more than ten points. Without it, a forward that
    // hid everything would leave nothing to compare and the test would pass.
    ASSERT_GT(shown.size(), 20u);
    expect_oracle(*c.vector, 6371000, 0, parm, c.definition, shown);
  }
}

// The spheroidal perspective from its geometry: the ray from the view
// point, H above the centre along its normal, to a surface point meets the
// plane tangent at the centre; x and y along east and north there.
TEST(Vertical_near_side_perspective, spheroid_is_the_view_from_the_height) {
  const double a = wgs84_a, e2 = wgs84_e2;
  // Geodetic longitude, latitude and height to earth-centred coordinates. The factor 1 - e2
  // applies to n but not to h, because h is measured along the surface normal.
  auto ecef = [&](double lon, double lat, double h, double out[3]) {
    const double n = a / std::sqrt(1 - e2 * std::sin(lat) * std::sin(lat));
    out[0] = (n + h) * std::cos(lat) * std::cos(lon);
    out[1] = (n + h) * std::cos(lat) * std::sin(lon);
    out[2] = (n * (1 - e2) + h) * std::sin(lat);
  };
  for (double lat0 : {0.0, 40.0, -65.0, 90.0}) {
    const double lon0 = 15, height = 2000000;
    double parm[16];
    centre_parm_(parm, lon0, lat0, height);
    Routines r(pe_prj_vertical_near_side_perspective_vector, a, e2, parm);
    const double l0 = lon0 * kDeg, p0 = lat0 * kDeg;
    double c[3], v[3];
    ecef(l0, p0, 0, c);
    ecef(l0, p0, height, v);
    // Unit vectors at the centre from its geodetic latitude, so v - c is height times up. At
    // latitude 90 they stay defined, since lon0 still fixes which way east and north point.
    const double up[3] = {std::cos(p0) * std::cos(l0), std::cos(p0) * std::sin(l0), std::sin(p0)};
    const double east[3] = {-std::sin(l0), std::cos(l0), 0};
    const double north[3] = {-std::sin(p0) * std::cos(l0), -std::sin(p0) * std::sin(l0), std::cos(p0)};
    const std::vector<double> input =
        visible_(pe_prj_vertical_near_side_perspective_vector, a, e2, parm, grid_near(lon0, lat0, 30, 3.0));
    ASSERT_GT(input.size(), 20u);
    std::vector<double> xy = input;
    // The input was already filtered by visible_, so the count returned must equal the number of
    // pairs.
    ASSERT_EQ(r.forward(&xy), static_cast<int>(input.size() / 2));
    for (size_t i = 0; i < input.size(); i += 2) {
      double p[3];
      ecef(input[i], input[i + 1], 0, p);
      double vp[3], vc[3];
      for (int k = 0; k < 3; ++k) {
        vp[k] = p[k] - v[k];
        vc[k] = c[k] - v[k];
      }
      // Ratio of the two depths below the view point, measured along up; it scales the ray so that
      // it ends on the tangent plane. A point 100000 m below that plane, seen from 2000000 m,
      // gives t = 2000000 / 2100000, about 0.952.
      const double t =
          (vc[0] * up[0] + vc[1] * up[1] + vc[2] * up[2]) / (vp[0] * up[0] + vp[1] * up[1] + vp[2] * up[2]);
      double x = 0, y = 0;
      for (int k = 0; k < 3; ++k) {
        const double q = v[k] + t * vp[k] - c[k];
        x += q * east[k];
        y += q * north[k];
      }
      EXPECT_NEAR(xy[i], x, 1e-6) << lat0 << " at " << input[i] / kDeg << " " << input[i + 1] / kDeg;
      EXPECT_NEAR(xy[i + 1], y, 1e-6) << lat0 << " at " << input[i] / kDeg << " " << input[i + 1] / kDeg;
    }
    std::vector<double> back = xy;
    ASSERT_EQ(r.inverse(&back), static_cast<int>(input.size() / 2));
    for (size_t i = 0; i < input.size(); i += 2) {
      // 1e-9 degrees is about 0.1 mm on the ground.
      EXPECT_NEAR(pe_delta(back[i] - input[i]) / kDeg, 0, 1e-9);
      EXPECT_NEAR((back[i + 1] - input[i + 1]) / kDeg, 0, 1e-9);
    }
  }
}

TEST(Perspectives, horizons_and_centres) {
  const double a = 6371000;
  double parm[16];
  // Gnomonic: a quarter turn away and 1e-16 short of it are not shown;
  // 1e-3 short of it lies about a thousand radii out.
  centre_parm_(parm, 0, 0);
  Routines gnomonic(pe_prj_gnomonic_vector, a, 0, parm);
  std::vector<double> p = {M_PI / 2, 0.0, std::acos(1e-16), 0.0, std::acos(1e-3), 0.0};
  // The return value counts the points shown: one of three here.
  EXPECT_EQ(gnomonic.forward(&p), 1);
  EXPECT_TRUE(std::isnan(p[0]) && std::isnan(p[3]));
  // The tangent is about 999.9995, which puts the point some 6.37e9 m out; hypot checks the
  // distance whatever the direction.
  EXPECT_NEAR(std::hypot(p[4], p[5]), a * std::tan(std::acos(1e-3)), 1e-3);
  // Orthographic: the horizon is shown, just beyond it is not.
  Routines orthographic(pe_prj_orthographic_vector, a, 0, parm);
  p = {M_PI / 2, 0.0, M_PI / 2 + 1e-9, 0.0};
  EXPECT_EQ(orthographic.forward(&p), 1);
  EXPECT_NEAR(p[0], a, 1e-9);
  EXPECT_NEAR(p[1], 0, 1e-9);
  EXPECT_TRUE(std::isnan(p[2]));
  // The first point lies about 6e-6 m outside the disc, where the sine of the angular distance
  // would exceed 1; the second is on the rim, 90 degrees from the centre.
  p = {a * (1 + 1e-12), 0.0, a, 0.0};
  EXPECT_EQ(orthographic.inverse(&p), 1);
  EXPECT_TRUE(std::isnan(p[0]));
  EXPECT_NEAR(p[2], M_PI / 2, 1e-12);
  // Polar centres.
  for (double pole : {90.0, -90.0}) {
    centre_parm_(parm, 10, pole);
    Routines polar(pe_prj_orthographic_vector, a, 0, parm);
    // Half a radius from the pole means sin c = 1/2, so c is 30 degrees and the latitude 60, or pi
    // / 3. The central meridian runs towards negative y from the north pole and positive y from
    // the south, hence the sign.
    p = {0.0, pole > 0 ? -a / 2 : a / 2};
    ASSERT_EQ(polar.inverse(&p), 1);
    EXPECT_NEAR(p[0], 10 * kDeg, 1e-15);
    EXPECT_NEAR(p[1], (pole > 0 ? 1 : -1) * M_PI / 3, 1e-15);
  }
  // A spheroid record changes nothing for the two sphere-only ones.
  centre_parm_(parm, 20, 30);
  for (const pe_prj_vector_t* v : {&pe_prj_gnomonic_vector, &pe_prj_orthographic_vector}) {
    Routines sphere(*v, a, 0, parm), spheroid(*v, a, wgs84_e2, parm);
    std::vector<double> s = grid_near(20, 30, 60), t = s;
    sphere.forward(&s);
    spheroid.forward(&t);
    EXPECT_EQ(max_difference(s, t), 0.0);
  }
  // The centre comes back from the origin.
  for (const pe_prj_vector_t* v :
       {&pe_prj_gnomonic_vector, &pe_prj_orthographic_vector, &pe_prj_vertical_near_side_perspective_vector}) {
    centre_parm_(parm, 20, 30, 1000000);
    Routines r(*v, a, 0, parm);
    p = {0.0, 0.0};
    // At the origin the distance from the centre is zero, so an inverse that divided by it would
    // give 0/0 instead of the centre.
    ASSERT_EQ(r.inverse(&p), 1) << v->name;
    EXPECT_NEAR(p[0], 20 * kDeg, 1e-15);
    EXPECT_NEAR(p[1], 30 * kDeg, 1e-15);
    std::vector<double> loaded = grid_near(20, 30, 25, 5), bare = loaded;
    EXPECT_EQ(r.forward(&loaded), r.forward(&bare, false)) << v->name;
    EXPECT_EQ(max_difference(loaded, bare), 0.0) << v->name;
  }
}

TEST(Vertical_near_side_perspective, heights) {
  const double a = 6371000;
  double parm[16];
  // H = a: the cap of cos c >= 1/2, a disc of radius a / sqrt(3).
  centre_parm_(parm, 0, 0, a);
  Routines r(pe_prj_vertical_near_side_perspective_vector, a, 0, parm);
  // With H = a the view point is P = 2 radii from the sphere's centre. The horizon is at cos c =
  // 1/P, or 60 degrees, and a (P - 1) sin c / (P - cos c) = a * 0.866 / 1.5, about 3678299 m.
  EXPECT_NEAR(r.dvals()[4], a / std::sqrt(3.0), 1e-6);
  std::vector<double> p = {0.0, 0.0, M_PI / 3, 0.0, M_PI / 3 + 1e-6, 0.0};
  EXPECT_EQ(r.forward(&p), 2);
  EXPECT_NEAR(p[0], 0, 1e-9);
  EXPECT_NEAR(p[2], a / std::sqrt(3.0), 1e-6);
  EXPECT_TRUE(std::isnan(p[4]));
  // Beyond the disc on the spheroid: NaN, yet counted.
  Routines spheroid(pe_prj_vertical_near_side_perspective_vector, wgs84_a, wgs84_e2, parm);
  p = {5 * a, 5 * a};
  // The count alone does not reveal this failure, so the coordinates must be tested; a NaN in
  // either one is accepted.
  EXPECT_EQ(spheroid.inverse(&p), 1);
  EXPECT_TRUE(std::isnan(p[0]) || std::isnan(p[1]));
  // No height: nothing shown, no constants.
  for (double h : {0.0, -5.0, 1e-16}) {
    centre_parm_(parm, 0, 0, h);
    // The height 1e-16 is positive, but 1 + h / a rounds to 1, so a test of the sign alone would
    // let it through.
    Routines none(pe_prj_vertical_near_side_perspective_vector, a, 0, parm);
    EXPECT_EQ(none.constants_result(), 0);
    EXPECT_EQ(none.dvals(), nullptr);
    p = {0.1, 0.1, 0.2, 0.2};
    EXPECT_EQ(none.forward(&p), 0);
    EXPECT_TRUE(std::isnan(p[0]) && std::isnan(p[3]));
    p = {0.1, 0.1};
    EXPECT_EQ(none.inverse(&p), 0);
    EXPECT_TRUE(std::isnan(p[0]));
  }
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
