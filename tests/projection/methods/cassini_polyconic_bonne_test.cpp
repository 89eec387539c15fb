#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <cmath>
#include <string>
#include <vector>

#include "projection/geodesy/latitudes.h"
#include "projection/methods/vectors.h"
#include "tests/projection/methods/method_test_support.h"
#include "tests/projection/methods/oracle_check.h"
#include "tests/projection/methods/peer_systems.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

using namespace Method_test;

constexpr double kCassini_polyconic_bonne_R = 6371000.0;

double* cassini_polyconic_bonne_parameters_(double parm[16], double lambda0, double phi0, double phi1 = 0.0,
                                            double k0 = 1.0) {
  for (int i = 0; i < 16; ++i) parm[i] = 0.0;
  parm[2] = lambda0 * kDeg;
  parm[3] = phi1 * kDeg;
  parm[5] = k0;
  parm[6] = phi0 * kDeg;
  return parm;
}

struct Cassini_polyconic_bonne_case_ {
  const pe_prj_vector_t* vector;
  const char* definition;
  double a, e2;
  double lambda0, phi0, phi1;  // degrees
  double half_width;           // of the grid about the central meridian, degrees
  Oracle_expectation expect;
};

// The peer's meridian arc series is good to 5 micrometres; these use the
// rectifying latitude, exact to a nanometre, so 1e-5 m on the ellipsoid.
// The Cassini ellipsoid is the forward series to the fifth power of the
// longitude difference, the peer's; its inverse returns the input to 1e-9
// degrees 10 degrees out, where the reverse series alone missed it by 1e-4
// degrees (6 m).
TEST(Cassini_polyconic_bonne, agree_with_the_oracle) {
  const Cassini_polyconic_bonne_case_ cases[] = {
      {&pe_prj_cassini_vector,
       "+proj=cass +R=6371000 +lon_0=10 +lat_0=30",
       kCassini_polyconic_bonne_R,
       0.0,
       10.0,
       30.0,
       0.0,
       60.0,
       {}},
      {&pe_prj_cassini_vector,
       "+proj=cass +ellps=WGS84 +lon_0=-3 +lat_0=52",
       wgs84_a,
       wgs84_e2,
       -3.0,
       52.0,
       0.0,
       10.0,
       {1e-5}},
      {&pe_prj_polyconic_vector,
       "+proj=poly +R=6371000 +lon_0=-96 +lat_0=23",
       kCassini_polyconic_bonne_R,
       0.0,
       -96.0,
       23.0,
       0.0,
       50.0,
       {}},
      {&pe_prj_polyconic_vector,
       "+proj=poly +ellps=clrk66 +lon_0=-96 +lat_0=0",
       6378206.4,
       0.006768657997291094,
       -96.0,
       0.0,
       0.0,
       50.0,
       {1e-5}},
      {&pe_prj_bonne_vector,
       "+proj=bonne +R=6371000 +lon_0=0 +lat_1=45",
       kCassini_polyconic_bonne_R,
       0.0,
       0.0,
       0.0,
       45.0,
       175.0,
       {}},
      {&pe_prj_bonne_vector,
       "+proj=bonne +ellps=WGS84 +lon_0=20 +lat_1=-40",
       wgs84_a,
       wgs84_e2,
       20.0,
       0.0,
       -40.0,
       175.0,
       {1e-5}},
  };
  for (const Cassini_polyconic_bonne_case_& c : cases) {
    SCOPED_TRACE(c.vector->name);
    double parm[16];
    cassini_polyconic_bonne_parameters_(parm, c.lambda0, c.phi0, c.phi1);
    expect_oracle(*c.vector, c.a, c.e2, parm, c.definition,
                  grid(c.lambda0 - c.half_width, c.lambda0 + c.half_width, -85.0, 85.0, 2.5), c.expect);
  }
}

TEST(Cassini_polyconic_bonne, cassini) {
  double parm[16];
  for (double e2 : {0.0, wgs84_e2}) {
    // The origin maps to (0, 0).
    cassini_polyconic_bonne_parameters_(parm, 10.0, 30.0, 0.0, 0.9996);
    Routines cass(pe_prj_cassini_vector, wgs84_a, e2, parm);
    EXPECT_EQ(cass.constants_result(), e2 == 0.0 ? 0 : 20);
    std::vector<double> origin = {10.0 * kDeg, 30.0 * kDeg};
    cass.forward(&origin);
    EXPECT_NEAR(origin[0], 0.0, 1e-9);
    EXPECT_NEAR(origin[1], 0.0, 1e-9);
  }
  // Sphere: a quarter turn from the central meridian is exact, the pole is
  // on the central meridian; with or without (empty) constants alike.
  cassini_polyconic_bonne_parameters_(parm, 0.0, 20.0, 0.0, 0.9996);
  Routines sphere(pe_prj_cassini_vector, kCassini_polyconic_bonne_R, 0.0, parm);
  std::vector<double> p = {M_PI / 2, 0.0, 0.3, M_PI / 2};
  sphere.forward(&p);
  EXPECT_DOUBLE_EQ(p[0], 0.9996 * kCassini_polyconic_bonne_R * M_PI / 2);
  EXPECT_DOUBLE_EQ(p[1], -0.9996 * kCassini_polyconic_bonne_R * 20.0 * kDeg);
  EXPECT_NEAR(p[2], 0.0, 1e-6);
  EXPECT_NEAR(p[3], 0.9996 * kCassini_polyconic_bonne_R * (M_PI / 2 - 20.0 * kDeg), 1e-6);
  // Ellipsoid: the inverse inverts the forward series to 1e-12 degrees 20
  // degrees out; far beyond, where the series fold over and no pass
  // settles, a point is NaN and not counted. The central meridian is the
  // meridian arc times k0.
  cassini_polyconic_bonne_parameters_(parm, 5.0, 40.0, 0.0, 0.9996);
  Routines ellipsoid(pe_prj_cassini_vector, wgs84_a, wgs84_e2, parm);
  const std::vector<double> near = grid(-15.0, 25.0, -80.0, 80.0, 2.5);
  std::vector<double> back = near;
  ellipsoid.forward(&back);
  EXPECT_EQ(ellipsoid.inverse(&back), static_cast<int>(near.size() / 2));
  EXPECT_LT(max_difference(back, near), 1e-12 * kDeg);
  std::vector<double> far = {55.0 * kDeg, 30.0 * kDeg, 6.0 * kDeg, 41.0 * kDeg};
  ellipsoid.forward(&far);
  EXPECT_EQ(ellipsoid.inverse(&far), 1);
  EXPECT_TRUE(std::isnan(far[0]) && std::isnan(far[1]));
  EXPECT_NEAR(far[2], 6.0 * kDeg, 1e-15);
  std::vector<double> q = {5.0 * kDeg, 61.0 * kDeg};
  ellipsoid.forward(&q);
  double arc;
  GeographicLib::Geodesic::WGS84().Inverse(40.0, 5.0, 61.0, 5.0, arc);
  EXPECT_EQ(q[0], 0.0);
  EXPECT_NEAR(q[1], 0.9996 * arc, 1e-6);
  const Validation v = validate_without(pe_prj_cassini_vector, {0, 1, 5, 6});
  EXPECT_EQ(v.result, 1);
  EXPECT_EQ(v.message, "Missing parameter: False_Easting");
  EXPECT_EQ(validate_without(pe_prj_cassini_vector, {2}).result, 0);
}

// EPSG's Cassini-Soldner systems through the factory and the pipeline
// beside the peer's, over their areas of use (28191, Palestine, reaches 4
// degrees from its meridian): the forward within 1 mm of the peer, the
// inverse back to the input within 1 mm.
TEST(Cassini_polyconic_bonne, cassini_systems_beside_the_peer) {
  for (int code : {28191, 28193, 2099, 3068, 3140, 30200, 24500, 3377}) {
    SCOPED_TRACE(code);
    double box[4];
    ASSERT_TRUE(peer_area(code, box));
    const Peer_agreement agreement = agreement_with_peer(code, box_points(box[0], box[1], box[2], box[3], 9));
    ASSERT_TRUE(agreement.made);
    EXPECT_EQ(agreement.refused + agreement.peer_refused, 0);
    EXPECT_LE(agreement.forward, 1e-3);
    EXPECT_LE(agreement.round_trip, 1e-3);
  }
}

TEST(Cassini_polyconic_bonne, polyconic) {
  double parm[16];
  cassini_polyconic_bonne_parameters_(parm, 10.0, 30.0);
  Routines sphere(pe_prj_polyconic_vector, kCassini_polyconic_bonne_R, 0.0, parm);
  // The equator is true, the pole a point.
  std::vector<double> p = {10.0 * kDeg + 0.5, 0.0, 1.0, M_PI / 2};
  sphere.forward(&p);
  EXPECT_DOUBLE_EQ(p[0], kCassini_polyconic_bonne_R * 0.5);
  EXPECT_DOUBLE_EQ(p[1], -kCassini_polyconic_bonne_R * 30.0 * kDeg);
  EXPECT_EQ(p[2], 0.0);
  // Back from the equator without iterating, and from the central
  // meridian.
  std::vector<double> q = {2e6, -sphere.dvals()[0], 0.0, 3e6};
  EXPECT_EQ(sphere.inverse(&q), 2);
  EXPECT_EQ(q[1], 0.0);
  EXPECT_DOUBLE_EQ(q[0], 10.0 * kDeg + 2e6 / kCassini_polyconic_bonne_R);
  EXPECT_EQ(q[2], 10.0 * kDeg);

  // A point Newton's method cannot settle is NaN and left out; the others
  // are converted.
  Routines ellipsoid(pe_prj_polyconic_vector, wgs84_a, wgs84_e2, parm);
  std::vector<double> r = {1e5, 2e5, NAN, 1e6, 3e5, 4e5};
  EXPECT_EQ(ellipsoid.inverse(&r), 2);
  EXPECT_TRUE(std::isnan(r[2]) && std::isnan(r[3]));
  EXPECT_FALSE(std::isnan(r[4]) || std::isnan(r[5]));
  const Validation v = validate_without(pe_prj_polyconic_vector, {0, 1, 6});
  EXPECT_EQ(v.result, 1);
  EXPECT_EQ(validate_without(pe_prj_polyconic_vector, {2}).result, 0);
}

TEST(Cassini_polyconic_bonne, bonne) {
  double parm[16];
  // The standard parallel on the central meridian is the origin.
  for (double e2 : {0.0, wgs84_e2}) {
    cassini_polyconic_bonne_parameters_(parm, 20.0, 0.0, 50.0);
    Routines bonne(pe_prj_bonne_vector, wgs84_a, e2, parm);
    std::vector<double> p = {20.0 * kDeg, 50.0 * kDeg};
    bonne.forward(&p);
    EXPECT_NEAR(p[0], 0.0, 1e-9);
    EXPECT_NEAR(p[1], 0.0, 1e-9);
  }
  // The equator as standard parallel is the sinusoidal.
  cassini_polyconic_bonne_parameters_(parm, 0.0, 0.0, 0.0);
  for (double e2 : {0.0, wgs84_e2}) {
    Routines bonne(pe_prj_bonne_vector, wgs84_a, e2, parm);
    Routines sinusoidal(pe_prj_sinusoidal_vector, wgs84_a, e2, parm);
    std::vector<double> a = {1.0, 0.7, -2.5, -0.3}, b = a;
    bonne.forward(&a);
    sinusoidal.forward(&b);
    EXPECT_LT(max_difference(a, b), 1e-6);
    bonne.inverse(&a);
    EXPECT_NEAR(a[0], 1.0, 1e-12);
    EXPECT_NEAR(a[3], -0.3, 1e-12);
  }
  EXPECT_EQ(validate_without(pe_prj_bonne_vector, {3}).message, "Missing parameter: Standard_Parallel_1");
  EXPECT_EQ(validate_without(pe_prj_bonne_vector, {6}).result, 1);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
