/*
 * Checks the conic projections (Lambert conformal, Albers and equidistant) against a peer library,
 * against formulas worked out in place and at their limits. conic_parm_ fills a parameter array,
 * Routines is built from a projection's vector and that array, and its forward and inverse then
 * overwrite a list of longitude and latitude pairs in place. Angles go in as radians and projected
 * coordinates are metres. The later tests cover the inputs where a cone degenerates: symmetric
 * parallels, parallels at a pole, the apex and points outside the map. Several of them run once
 * with e2 zero and once with the WGS84 value, and compare results with and without loaded
 * constants.
 */
#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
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

// The squared eccentricity from the inverse flattening: with f = 1/298.257222101, e2 = (2 - f) *
// f, about 0.0066944.
constexpr double kGrs80_e2 = (2.0 - 1.0 / 298.257222101) / 298.257222101;

// parm from degrees: central meridian, standard parallels, latitude of
// origin, scale factor.
void conic_parm_(double parm[16], double lambda0, double phi1, double phi2, double phi0, double k0 = 1.0) {
  // Clearing all sixteen slots lets one array be refilled for several projections in a test
  // without values left over from the previous one.
  for (int i = 0; i < 16; ++i) parm[i] = 0.0;
  parm[2] = lambda0 * kDeg;
  parm[3] = phi1 * kDeg;
  parm[4] = phi2 * kDeg;
  parm[6] = phi0 * kDeg;
  parm[5] = k0;
}

// One comparison with the peer. The numbers must state the same projection as the definition
// string, since nothing ties the two together. Angles are in degrees, and a row that leaves out
// the last field gets a tolerance of one micrometre.
struct Conic_case_ {
  const pe_prj_vector_t* vector;
  const char* definition;
  double a, e2;
  double lambda0, phi1, phi2, phi0, k0;
  double lat_min, lat_max;
  double metres = 1e-6;
};

TEST(Conics, agree_with_the_oracle) {
  // A conformal cone sends the pole away from its parallels to infinity, so the Lambert rows stop
  // at -60, or at 60 when the parallels are southern. The other two projections keep both poles
  // finite and run from -89 to 89. In the last rows the parallels are 30 and -30: on the sphere
  // the Albers cone constant is (sin 30 + sin -30) / 2 = 0, so a cylinder is expected, whichever
  // parallel comes first.
  const Conic_case_ cases[] = {
      {&pe_prj_lambert_conformal_conic_vector, "+proj=lcc +ellps=GRS80 +lat_1=33 +lat_2=45 +lat_0=23 +lon_0=-96",
       6378137, kGrs80_e2, -96, 33, 45, 23, 1, -60, 89},
      {&pe_prj_lambert_conformal_conic_vector, "+proj=lcc +ellps=WGS84 +lat_1=40 +lat_0=40 +lon_0=10 +k_0=0.9996",
       wgs84_a, wgs84_e2, 10, 40, 40, 40, 0.9996, -60, 89},
      {&pe_prj_lambert_conformal_conic_vector, "+proj=lcc +R=6371000 +lat_1=30 +lat_2=60 +lat_0=0 +lon_0=0", 6371000, 0,
       0, 30, 60, 0, 1, -60, 89},
      {&pe_prj_lambert_conformal_conic_vector, "+proj=lcc +ellps=WGS84 +lat_1=-30 +lat_2=-60 +lat_0=-45 +lon_0=140",
       wgs84_a, wgs84_e2, 140, -30, -60, -45, 1, -89, 60},
      {&pe_prj_albers_vector, "+proj=aea +ellps=GRS80 +lat_1=29.5 +lat_2=45.5 +lat_0=23 +lon_0=-96", 6378137, kGrs80_e2,
       -96, 29.5, 45.5, 23, 1, -89, 89},
      {&pe_prj_albers_vector, "+proj=aea +R=6371000 +lat_1=20 +lat_2=60 +lat_0=10 +lon_0=30", 6371000, 0, 30, 20, 60,
       10, 1, -89, 89},
      {&pe_prj_albers_vector, "+proj=aea +ellps=WGS84 +lat_1=40 +lat_2=40 +lat_0=0 +lon_0=0", wgs84_a, wgs84_e2, 0, 40,
       40, 0, 1, -89, 89},
      {&pe_prj_albers_vector, "+proj=aea +ellps=WGS84 +lat_1=-20 +lat_2=-40 +lat_0=-30 +lon_0=-60", wgs84_a, wgs84_e2,
       -60, -20, -40, -30, 1, -89, 89},
      // The peer's meridian distance series is good to a few parts in 1e13
      // only, which far from the cone's parallels shows by tens of
      // micrometres; the exact meridian distances are checked below.
      {&pe_prj_equidistant_conic_vector, "+proj=eqdc +ellps=WGS84 +lat_1=20 +lat_2=60 +lat_0=0 +lon_0=0", wgs84_a,
       wgs84_e2, 0, 20, 60, 0, 1, -89, 89, 5e-5},
      {&pe_prj_equidistant_conic_vector, "+proj=eqdc +R=6371000 +lat_1=30 +lat_2=50 +lat_0=40 +lon_0=-100", 6371000, 0,
       -100, 30, 50, 40, 1, -89, 89},
      {&pe_prj_equidistant_conic_vector, "+proj=eqdc +ellps=intl +lat_1=45 +lat_2=45 +lat_0=45 +lon_0=20", 6378388,
       (2.0 - 1.0 / 297.0) / 297.0, 20, 45, 45, 45, 1, -89, 89, 5e-5},
      {&pe_prj_equidistant_conic_vector, "+proj=eqdc +ellps=WGS84 +lat_1=-15 +lat_2=-45 +lat_0=-30 +lon_0=130", wgs84_a,
       wgs84_e2, 130, -15, -45, -30, 1, -89, 89, 5e-5},
      // The cylindrical limits.
      {&pe_prj_albers_vector, "+proj=cea +ellps=WGS84 +lat_ts=30 +lon_0=10", wgs84_a, wgs84_e2, 10, 30, -30, 0, 1, -89,
       89},
      {&pe_prj_albers_vector, "+proj=cea +R=6371000 +lat_ts=30 +lon_0=10", 6371000, 0, 10, -30, 30, 0, 1, -89, 89},
      {&pe_prj_equidistant_conic_vector, "+proj=eqc +R=6371000 +lat_ts=30 +lon_0=10", 6371000, 0, 10, 30, -30, 0, 1,
       -89, 89},
  };
  for (const Conic_case_& c : cases) {
    double parm[16];
    conic_parm_(parm, c.lambda0, c.phi1, c.phi2, c.phi0, c.k0);
    Oracle_expectation expect;
    expect.metres = c.metres;
    // Longitudes reach 170 degrees to either side of the central meridian, which leaves out the
    // seam at 180, where a rounding error could put a point on the opposite edge of the map.
    expect_oracle(*c.vector, c.a, c.e2, parm, c.definition,
                  grid(c.lambda0 - 170, c.lambda0 + 170, c.lat_min, c.lat_max, 4.0), expect);
  }
}

// The equidistant conic on the spheroid from exact meridian distances
// (GeographicLib's geodesics along a meridian), Snyder's eqs. 16-1 to 16-5.
TEST(Conics, equidistant_conic_from_exact_meridian_distances) {
  const GeographicLib::Geodesic wgs84(wgs84_a, wgs84_f);
  // Inverse gives a length without a sign, so southern latitudes get theirs back here. Both ends
  // lie on meridian 0, so the geodesic is the meridian arc from the equator.
  auto meridian = [&](double lat) {
    double s = 0;
    wgs84.Inverse(0, 0, lat, 0, s);
    return lat < 0 ? -s : s;
  };
  // The radius of the parallel at this latitude, as a fraction of the semimajor axis.
  auto m = [](double lat) { return std::cos(lat * kDeg) / pe_w(wgs84_e2, lat * kDeg); };
  const double phi1 = 20, phi2 = 60, phi0 = 5;
  // The cone constant: the change in parallel radius between the standard parallels over the
  // meridian distance between them. The factor wgs84_a turns the unitless m into metres, so n has
  // no unit. Here it is about 0.63.
  const double n = wgs84_a * (m(phi1) - m(phi2)) / (meridian(phi2) - meridian(phi1));
  // Also unitless: a radius on the map is wgs84_a * g less the meridian distance, so it shrinks
  // evenly towards the north.
  const double g = m(phi1) / n + meridian(phi1) / wgs84_a;
  const double rho0 = wgs84_a * g - meridian(phi0);
  double parm[16];
  conic_parm_(parm, 0, phi1, phi2, phi0);
  Routines cone(pe_prj_equidistant_conic_vector, wgs84_a, wgs84_e2, parm);
  // Both loops step through 0 and end exactly on their limits, so the equator, the central
  // meridian and the outermost points are included.
  for (double lat = -85; lat <= 85; lat += 17)
    for (double lon = -170; lon <= 170; lon += 34) {
      std::vector<double> p = {lon * kDeg, lat * kDeg};
      cone.forward(&p);
      // The central meridian is 0, so lon is already the offset from it. At lon = 170 the angle on
      // the map is about 0.63 * 170 = 107 degrees.
      const double rho = wgs84_a * g - meridian(lat), theta = n * lon * kDeg;
      EXPECT_NEAR(p[0], rho * std::sin(theta), 2e-6) << lon << " " << lat;
      // Subtracting from rho0 puts y = 0 at the latitude of origin on the central meridian, with
      // north upwards.
      EXPECT_NEAR(p[1], rho0 - rho * std::cos(theta), 2e-6) << lon << " " << lat;
    }
}

// The equidistant conic's cylindrical limit on the spheroid keeps the
// meridian distance from the latitude of origin.
TEST(Conics, equidistant_cylindrical_limit_keeps_meridian_distances) {
  const GeographicLib::Geodesic wgs84(wgs84_a, wgs84_f);
  double parm[16];
  // Parallels 30 and -30 have equal radii, so the cone constant is zero and the radius formulas of
  // the cone would divide by it.
  conic_parm_(parm, 10, 30, -30, 20);
  Routines r(pe_prj_equidistant_conic_vector, wgs84_a, wgs84_e2, parm);
  for (double lat = -80; lat <= 80; lat += 10) {
    std::vector<double> p = {15 * kDeg, lat * kDeg};
    ASSERT_EQ(r.forward(&p), 1);
    double s = 0;
    // Measured from latitude 20, the latitude of origin, and along the point's own meridian, since
    // y must not depend on longitude here.
    wgs84.Inverse(20, 15, lat, 15, s);
    // The geodesic length has no sign, so the size of y is compared.
    EXPECT_NEAR(std::fabs(p[1]), s, 1e-6) << lat;
    // x is the radius of the 30 degree parallel times the 5 degrees between longitude 15 and the
    // central meridian, about 482 km at every latitude.
    EXPECT_NEAR(p[0], wgs84_a * std::cos(30 * kDeg) / pe_w(wgs84_e2, 30 * kDeg) * 5 * kDeg, 1e-6);
  }
}

TEST(Lambert_conformal_conic, origin_scale_and_degenerate_forms) {
  // One parallel at the latitude of origin: the origin maps to (0, 0).
  double parm[16];
  conic_parm_(parm, 10, 40, 40, 40, 0.9996);
  Routines one(pe_prj_lambert_conformal_conic_vector, wgs84_a, wgs84_e2, parm);
  // With a single standard parallel the cone constant is the sine of its latitude; the scale
  // factor 0.9996 must not enter it.
  EXPECT_DOUBLE_EQ(one.dvals()[0], std::sin(40 * kDeg));
  std::vector<double> p = {10 * kDeg, 40 * kDeg};
  ASSERT_EQ(one.forward(&p), 1);
  EXPECT_NEAR(p[0], 0, 1e-9);
  EXPECT_NEAR(p[1], 0, 1e-9);

  // The scale factor scales both coordinates.
  conic_parm_(parm, 0, 30, 60, 0, 1.0);
  Routines unit(pe_prj_lambert_conformal_conic_vector, wgs84_a, wgs84_e2, parm);
  conic_parm_(parm, 0, 30, 60, 0, 0.5);
  Routines half(pe_prj_lambert_conformal_conic_vector, wgs84_a, wgs84_e2, parm);
  std::vector<double> a = {0.3, 0.7}, b = a;
  unit.forward(&a);
  half.forward(&b);
  EXPECT_NEAR(b[0], a[0] / 2, 1e-9);
  EXPECT_NEAR(b[1], a[1] / 2, 1e-9);

  // Parallels at one pole: the polar stereographic, moved so that the
  // latitude of origin lies on y = 0.
  for (double phi0 : {90.0, 60.0}) {
    conic_parm_(parm, 20, 90, 90, phi0, 0.994);
    Routines polar(pe_prj_lambert_conformal_conic_vector, wgs84_a, wgs84_e2, parm);
    // The reference uses the same slots as conic_parm_, but its latitude of origin stays at the
    // pole whatever phi0 is.
    double stere[16] = {};
    stere[2] = 20 * kDeg;
    stere[5] = 0.994;
    stere[6] = 90 * kDeg;
    Routines reference(pe_prj_stereographic_vector, wgs84_a, wgs84_e2, stere);
    // The second point lies on the central meridian at phi0. Its y in the reference is the shift
    // between the two projections: zero for phi0 = 90, but not for 60.
    std::vector<double> q = {25 * kDeg, 70 * kDeg, 20 * kDeg, phi0 * kDeg}, expected = q;
    ASSERT_EQ(polar.forward(&q), 2);
    reference.forward(&expected);
    EXPECT_NEAR(q[0], expected[0], 1e-9);
    EXPECT_NEAR(q[1], expected[1] - expected[3], 1e-9);
    EXPECT_NEAR(q[3], 0, 1e-9);
    ASSERT_EQ(polar.inverse(&q), 2);
    // Only the first point is read back, because for phi0 = 90 the second one is the pole, which
    // has no definite longitude.
    EXPECT_NEAR(q[0], 25 * kDeg, 1e-12);
    EXPECT_NEAR(q[1], 70 * kDeg, 1e-12);
  }

  // Parallels symmetric about the equator: the Mercator, moved and scaled.
  conic_parm_(parm, 5, 30, -30, 10, 0.9);
  Routines cylinder(pe_prj_lambert_conformal_conic_vector, wgs84_a, wgs84_e2, parm);
  // The peer gets neither the scale 0.9 nor the origin latitude 10. The test applies both itself:
  // it subtracts the y of the second point, at latitude 10, and multiplies by 0.9.
  Peer_projection mercator("+proj=merc +ellps=WGS84 +lat_ts=30 +lon_0=5");
  std::vector<double> q = {25 * kDeg, 50 * kDeg, 5 * kDeg, 10 * kDeg}, expected = q;
  ASSERT_EQ(cylinder.forward(&q), 2);
  mercator.forward(&expected);
  EXPECT_NEAR(q[0], 0.9 * expected[0], 1e-6);
  EXPECT_NEAR(q[1], 0.9 * (expected[1] - expected[3]), 1e-6);
  ASSERT_EQ(cylinder.inverse(&q), 2);
  EXPECT_NEAR(q[1], 50 * kDeg, 1e-12);
  // With loaded or with no constants alike.
  std::vector<double> bare = {25 * kDeg, 50 * kDeg};
  ASSERT_EQ(cylinder.forward(&bare, false), 1);
  EXPECT_NEAR(bare[1], 0.9 * (expected[1] - expected[3]), 1e-6);
}

TEST(Lambert_conformal_conic, poles_apex_and_rejected_parallels) {
  double parm[16];
  // A parallel at a pole with the other elsewhere describes no cone.
  conic_parm_(parm, 0, 90, 45, 0);
  Routines rejected(pe_prj_lambert_conformal_conic_vector, wgs84_a, wgs84_e2, parm);
  EXPECT_EQ(rejected.constants_result(), -1);
  std::vector<double> p = {0.1, 0.2};
  // A rejected cone reports no points projected and leaves the coordinates as they were, which the
  // comparison with the starting values below confirms.
  EXPECT_EQ(rejected.forward(&p, false), 0);
  EXPECT_EQ(rejected.inverse(&p, false), 0);
  EXPECT_EQ(p, (std::vector<double>{0.1, 0.2}));
  // Opposite poles are the Mercator form.
  conic_parm_(parm, 0, 90, -90, 0);
  Routines opposite(pe_prj_lambert_conformal_conic_vector, wgs84_a, wgs84_e2, parm);
  EXPECT_EQ(opposite.constants_result(), 20);

  for (double e2 : {0.0, wgs84_e2}) {
    conic_parm_(parm, 0, 30, 60, 10, 0.9);
    Routines cone(pe_prj_lambert_conformal_conic_vector, wgs84_a, e2, parm);
    // The map radius of the latitude of origin before scaling, hence the factor 0.9 wherever it
    // serves as the y of the apex.
    const double rho0 = cone.dvals()[2];
    // The pole and beyond: the same finite point next to the apex.
    std::vector<double> poles = {0.3, M_PI / 2, 0.3, 95 * kDeg};
    ASSERT_EQ(cone.forward(&poles), 2);
    EXPECT_TRUE(std::isfinite(poles[0]) && std::isfinite(poles[1]));
    // Exact equality: latitude 95 must be treated as the pole itself, not carried over to the far
    // side.
    EXPECT_EQ(poles[0], poles[2]);
    EXPECT_EQ(poles[1], poles[3]);
    EXPECT_NEAR(poles[1], 0.9 * rho0, 1e-3);
    std::vector<double> apex = {0.0, 0.9 * rho0};
    ASSERT_EQ(cone.inverse(&apex), 1);
    // Longitude is not compared, since at the apex the radius is zero and the angle has no
    // meaning.
    EXPECT_NEAR(apex[1], M_PI / 2, 1e-12);
    // The far edge of a cone about meridian 0 reads back as +pi.
    std::vector<double> edge = {M_PI, 0.5};
    cone.forward(&edge);
    cone.inverse(&edge);
    // The tolerance tells pi from -pi, so the sign of the edge is tested too.
    EXPECT_NEAR(edge[0], M_PI, 1e-9);
    // Loaded or missing constants give the same coordinates.
    std::vector<double> loaded = grid(-170, 170, -50, 80, 10), bare = loaded;
    cone.forward(&loaded);
    cone.forward(&bare, false);
    EXPECT_EQ(max_difference(loaded, bare), 0.0);
  }
}

TEST(Albers, rejected_poles_limits_and_far_points) {
  double parm[16];
  // Here the sines of the parallels cancel and both parallels have zero radius, so not even the
  // cylinder that other symmetric parallels give is left.
  conic_parm_(parm, 0, 90, -90, 0);
  Routines poles(pe_prj_albers_vector, wgs84_a, wgs84_e2, parm);
  EXPECT_EQ(poles.constants_result(), -1);
  std::vector<double> p = {0.1, 0.2};
  EXPECT_EQ(poles.forward(&p, false), 0);
  EXPECT_EQ(poles.inverse(&p, false), 0);
  EXPECT_EQ(p, (std::vector<double>{0.1, 0.2}));
  // The equidistant conic takes the same parameters.
  Routines eqdc(pe_prj_equidistant_conic_vector, wgs84_a, wgs84_e2, parm);
  EXPECT_EQ(eqdc.constants_result(), 21);

  for (double e2 : {0.0, wgs84_e2}) {
    conic_parm_(parm, 10, 20, 60, 30);
    Routines cone(pe_prj_albers_vector, wgs84_a, e2, parm);
    // Beyond the outer circle: a pole. A longitude within 2^-48 of 0: 0.
    std::vector<double> far = {0.0, -1e8, 1e-3, 0.0};
    cone.forward(&far);  // the second point: any point
    // forward has overwritten the list, so the points for the inverse are set afresh.
    far[0] = 0.0;
    far[1] = -1e8;
    far[2] = 1e-20;
    far[3] = 0.0;
    ASSERT_EQ(cone.inverse(&far), 2);
    // On the sphere the south pole's circle has a radius of about 16.7 million metres, while y =
    // -1e8 lies some 109 million metres from the apex.
    EXPECT_EQ(far[1], -M_PI / 2);
    // Central meridian 0 leaves the tiny angle standing alone; added to 10 degrees it would vanish
    // in rounding and the test would show nothing.
    conic_parm_(parm, 0, 20, 60, 30);
    Routines centred(pe_prj_albers_vector, wgs84_a, e2, parm);
    std::vector<double> zero = {1e-20, 1e5};
    ASSERT_EQ(centred.inverse(&zero), 1);
    EXPECT_EQ(zero[0], 0.0);
    std::vector<double> loaded = grid(-170, 170, -80, 80, 10), bare = loaded;
    cone.forward(&loaded);
    cone.forward(&bare, false);
    EXPECT_EQ(max_difference(loaded, bare), 0.0);
  }
}

TEST(Equidistant_conic, apex_and_null_constants) {
  for (double e2 : {0.0, wgs84_e2}) {
    double parm[16];
    conic_parm_(parm, 10, 20, 60, 30);
    Routines cone(pe_prj_equidistant_conic_vector, wgs84_a, e2, parm);
    // The scale is 1 here, so the third constant is the y of the apex as it stands.
    std::vector<double> apex = {0.0, cone.dvals()[2]};
    ASSERT_EQ(cone.inverse(&apex), 1);
    // At the apex every meridian meets, and the inverse must settle on the central one.
    EXPECT_NEAR(apex[0], 10 * kDeg, 1e-15);
    std::vector<double> loaded = grid(-170, 170, -80, 80, 10), bare = loaded;
    cone.forward(&loaded);
    cone.forward(&bare, false);
    EXPECT_EQ(max_difference(loaded, bare), 0.0);
    // Both lists were just found identical, so any difference after this comes from the inverse
    // alone.
    cone.inverse(&loaded);
    cone.inverse(&bare, false);
    EXPECT_EQ(max_difference(loaded, bare), 0.0);
  }
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
