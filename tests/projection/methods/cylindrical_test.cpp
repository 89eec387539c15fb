/*
 * Checks the cylindrical projections against a peer library, GeographicLib's meridian arcs and
 * closed formulas, and checks how their parameters are validated. The first test projects a grid
 * both ways and compares it with the peer on the way out and with the input on the way back. The
 * others take single points at poles, seams and standard parallels where the expected value can be
 * written down. Points are longitude and latitude pairs in radians that forward and inverse
 * replace in place, and both return the number of points projected.
 */
#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <cmath>
#include <string>
#include <vector>

#include "projection/errors/errors.h"
#include "projection/geodesy/latitudes.h"
#include "projection/methods/vectors.h"
#include "projection/objects/parameter.h"
#include "tests/projection/methods/method_test_support.h"
#include "tests/support/peer_projection.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

using Test_support::Peer_projection;
using namespace Method_test;

// The angles must match those in the definition string. A phi1 of 0 beside a definition with
// lat_ts=30, as in the Behrmann rows, means that the projection has to bring its own parallel.
struct Cylindrical_case_ {
  const pe_prj_vector_t* vector;
  const char* definition;  // the peer's projection of the same parameters
  double a, e2;
  double lambda0, phi1;  // degrees
  double tolerance;      // metres
};

// Against the peer on the same definitions, forward, and back to the input
// within 1e-9 degrees.
TEST(Cylindrical, agree_with_the_oracle) {
  const double r = 6371000.0;
  // Plate carree on the ellipsoid is compared with a peer sphere of the same semimajor axis,
  // because the projection ignores the flattening. The ellipsoidal equidistant form runs here on a
  // sphere only; its meridian arcs on the ellipsoid have their own test.
  const Cylindrical_case_ cases[] = {
      {&pe_prj_plate_carree_vector, "+proj=eqc +R=6371000 +lon_0=-20", r, 0.0, -20.0, 0.0, 1e-6},
      {&pe_prj_plate_carree_vector, "+proj=eqc +a=6378137 +b=6378137 +lon_0=0", wgs84_a, wgs84_e2, 0.0, 0.0, 1e-6},
      {&pe_prj_equidistant_cylindrical_vector, "+proj=eqc +R=6371000 +lat_ts=35 +lon_0=10", r, 0.0, 10.0, 35.0, 1e-6},
      {&pe_prj_equidistant_cylindrical_ellipsoidal_vector, "+proj=eqc +R=6371000 +lat_ts=-25 +lon_0=0", r, 0.0, 0.0,
       -25.0, 1e-6},
      {&pe_prj_miller_cylindrical_vector, "+proj=mill +R=6371000 +lon_0=30", r, 0.0, 30.0, 0.0, 1e-6},
      {&pe_prj_gall_stereographic_vector, "+proj=gall +R=6371000 +lon_0=0", r, 0.0, 0.0, 0.0, 1e-6},
      {&pe_prj_behrmann_vector, "+proj=cea +R=6371000 +lat_ts=30 +lon_0=0", r, 0.0, 0.0, 0.0, 1e-6},
      {&pe_prj_behrmann_vector, "+proj=cea +ellps=WGS84 +lat_ts=30 +lon_0=0", wgs84_a, wgs84_e2, 0.0, 0.0, 1e-6},
      {&pe_prj_cylindrical_eqarea_vector, "+proj=cea +R=6371000 +lat_ts=45 +lon_0=-100", r, 0.0, -100.0, 45.0, 1e-6},
      {&pe_prj_cylindrical_eqarea_vector, "+proj=cea +ellps=WGS84 +lat_ts=12 +lon_0=0", wgs84_a, wgs84_e2, 0.0, 12.0,
       1e-6},
  };
  for (const Cylindrical_case_& c : cases) {
    SCOPED_TRACE(std::string(c.vector->name) + " " + c.definition);
    double parm[16] = {};
    parm[2] = c.lambda0 * kDeg;
    parm[3] = c.phi1 * kDeg;
    parm[5] = 1.0;
    Routines routines(*c.vector, c.a, c.e2, parm);
    Peer_projection oracle(c.definition);
    ASSERT_TRUE(oracle.valid());
    // The grid stops 5 degrees short of the seam on both sides, where rounding could swap the
    // map's edges.
    const std::vector<double> input = grid(c.lambda0 - 175.0, c.lambda0 + 175.0, -89.0, 89.0, 3.5);
    std::vector<double> ours = input, theirs = input;
    const int n = static_cast<int>(input.size() / 2);
    ASSERT_EQ(routines.forward(&ours), n);
    oracle.forward(&theirs);
    EXPECT_LT(max_difference(ours, theirs), c.tolerance);
    ASSERT_EQ(routines.inverse(&ours), n);
    std::vector<double> back = ours;
    // A longitude may come back a whole turn away. With the central meridian at -100 the grid
    // starts at -275, which is the same meridian as 85, so each longitude is moved next to its
    // input before comparing.
    for (size_t i = 0; i < back.size(); i += 2) back[i] = pe_delta_center(back[i], input[i]);
    // The tolerance is an angle in radians, unlike the metres used for the forward results.
    EXPECT_LT(max_difference(back, input), 1e-9 * kDeg);
    // No constants given: the same results.
    std::vector<double> loaded = {0.4, 0.3}, temporary = loaded;
    routines.forward(&loaded);
    routines.forward(&temporary, false);
    EXPECT_EQ(loaded, temporary);
  }
}

TEST(Cylindrical, equidistant_on_the_ellipsoid) {
  double parm[16] = {};
  parm[3] = 40 * kDeg;
  Routines ellipsoidal(pe_prj_equidistant_cylindrical_ellipsoidal_vector, wgs84_a, wgs84_e2, parm);
  const GeographicLib::Geodesic& geodesic = GeographicLib::Geodesic::WGS84();
  // The radius of the 40 degree parallel. The test points have longitude 1 radian, so this is also
  // their x.
  const double parallel = wgs84_a * std::cos(40 * kDeg) / pe_w(wgs84_e2, 40 * kDeg);
  for (double lat : {-89.0, -45.0, 0.0, 10.0, 60.0, 89.5}) {
    SCOPED_TRACE(lat);
    std::vector<double> point = {1.0, lat * kDeg};
    ellipsoidal.forward(&point);
    double arc;
    geodesic.Inverse(0.0, 0.0, lat, 0.0, arc);  // the meridian arc from the equator
    EXPECT_NEAR(point[0], parallel, 1e-6);
    // The arc length has no sign, so it takes that of the latitude.
    EXPECT_NEAR(point[1], std::copysign(arc, lat), 1e-6);
    ellipsoidal.inverse(&point);
    EXPECT_NEAR(point[1], lat * kDeg, 1e-14);
    EXPECT_NEAR(point[0], 1.0, 1e-14);
  }
  // The spherical formula keeps y = a phi on an ellipsoid.
  Routines spherical(pe_prj_equidistant_cylindrical_vector, wgs84_a, wgs84_e2, parm);
  std::vector<double> point = {0.0, 0.5};
  spherical.forward(&point);
  // The true meridian arc to 0.5 radian is about 19 km shorter, so this tells the two formulas
  // apart clearly.
  EXPECT_DOUBLE_EQ(point[1], wgs84_a * 0.5);
}

TEST(Cylindrical, limits) {
  const double r = 6371000.0;
  double parm[16] = {};
  // Miller: the pole is finite and comes back.
  Routines miller(pe_prj_miller_cylindrical_vector, r, 0.0, parm);
  std::vector<double> pole = {0.0, M_PI / 2};
  miller.forward(&pole);
  // Miller's y is 1.25 r ln tan(pi/4 + 0.4 phi). At the pole the angle is pi/4 + pi/5 = 0.45 pi,
  // short of the right angle where the tangent has no bound, so y is finite, about 2.30 r.
  EXPECT_NEAR(pole[1], 1.25 * r * std::log(std::tan(0.45 * M_PI)), 1e-6);
  miller.inverse(&pole);
  EXPECT_NEAR(pole[1], M_PI / 2, 1e-15);

  // Gall: 45 degrees and one radian of longitude.
  Routines gall(pe_prj_gall_stereographic_vector, r, 0.0, parm);
  std::vector<double> p = {1.0, M_PI / 4};
  gall.forward(&p);
  EXPECT_NEAR(p[0], r * std::sqrt(2.0) / 2, 1e-6);
  EXPECT_NEAR(p[1], (r * std::sqrt(2.0) / 2 + r) * std::tan(M_PI / 8), 1e-6);

  // Plate carree: longitudes reduce.
  Routines plate(pe_prj_plate_carree_vector, r, 0.0, parm);
  std::vector<double> lons = {M_PI, 0.0, 3 * M_PI, 0.0};
  plate.forward(&lons);
  EXPECT_DOUBLE_EQ(lons[0], M_PI * r);
  // 3 pi is pi plus one full turn, so both points must land on the same right-hand edge.
  EXPECT_DOUBLE_EQ(lons[2], lons[0]);

  // Cylindrical equal-area: a pole for standard parallel projects nothing.
  parm[3] = M_PI / 2;
  Routines polar(pe_prj_cylindrical_eqarea_vector, r, 0.0, parm);
  EXPECT_EQ(polar.constants_result(), -1);
  std::vector<double> nan = {0.1, 0.2, 0.3, 0.4};
  // At a polar standard parallel the cosine is zero, which makes the map zero wide and its height
  // unbounded. Both points become NaN and neither is counted.
  EXPECT_EQ(polar.forward(&nan, false), 0);
  for (double v : nan) EXPECT_TRUE(std::isnan(v));
  // Beyond the pole's y the inverse gives the pole.
  parm[3] = 0.0;
  Routines cea(pe_prj_cylindrical_eqarea_vector, r, 0.0, parm);
  // With the parallel at 0 on a sphere, y = r sin phi. A y of -3 r would need a sine of -3, so the
  // inverse has to limit the value before taking the arcsine.
  std::vector<double> beyond = {0.0, 1.5 * cea.dvals()[1], 0.0, -3.0 * r};
  cea.inverse(&beyond);
  EXPECT_EQ(beyond[1], M_PI / 2);
  EXPECT_EQ(beyond[3], -M_PI / 2);

  // Behrmann is the equal-area cylinder cut at 30 degrees.
  parm[3] = 30 * kDeg;
  Routines thirty(pe_prj_cylindrical_eqarea_vector, r, 0.0, parm);
  Routines behrmann(pe_prj_behrmann_vector, r, 0.0, parm);
  std::vector<double> a = {1.0, 0.7}, b = a;
  thirty.forward(&a);
  behrmann.forward(&b);
  EXPECT_NEAR(a[0], b[0], 1e-8);
  EXPECT_NEAR(a[1], b[1], 1e-8);
}

TEST(Cylindrical, validation) {
  pe_parameter_t* p = pe_parameter_new("x", 0.0);
  // One parameter object fills the first three slots and the rest are null. That is enough for
  // these checks, which look at whether a slot is filled.
  pe_parameter_t* entries[16] = {p, p, p};
  for (const pe_prj_vector_t* needs_parallel :
       {&pe_prj_equidistant_cylindrical_vector, &pe_prj_equidistant_cylindrical_ellipsoidal_vector,
        &pe_prj_cylindrical_eqarea_vector}) {
    pe_err_t err;
    pe_err_clear(&err);
    // Slot 3, the first standard parallel, is empty, so validation must fail and name it.
    EXPECT_EQ(needs_parallel->valid(entries, "C", &err), 0) << needs_parallel->name;
    EXPECT_STREQ(err.message, "Missing parameter: Standard_Parallel_1");
  }
  for (const pe_prj_vector_t* vector : {&pe_prj_plate_carree_vector, &pe_prj_miller_cylindrical_vector,
                                        &pe_prj_gall_stereographic_vector, &pe_prj_behrmann_vector}) {
    pe_err_t err;
    pe_err_clear(&err);
    EXPECT_EQ(vector->valid(entries, "C", &err), 1) << vector->name;
    entries[2] = nullptr;
    EXPECT_EQ(vector->valid(entries, "C", &err), 0) << vector->name;
    EXPECT_STREQ(err.message, "Missing parameter: Central_Meridian");
    // Put back for the next projection, whose first check expects slots 0 to 2 to be filled.
    entries[2] = p;
  }
  // Freed once, although three slots point to it.
  pe_parameter_del(p);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
