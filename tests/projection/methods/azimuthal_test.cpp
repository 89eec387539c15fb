/*
 * Drives the azimuthal equidistant, Lambert azimuthal equal-area and two-point equidistant
 * projections through their method vectors and compares the results with independent values: a
 * peer projection, GeographicLib's geodesics, or plain great-circle distances. Coordinates travel
 * as flat longitude, latitude pairs in radians, and forward overwrites them with x, y in metres,
 * so a test that still needs its input copies it first. Parameters reach the routines through a
 * sixteen-slot array in which the slot number gives the meaning. The tests share no state and can
 * run in any order.
 */
#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <cmath>
#include <string>
#include <vector>

#include "projection/geodesy/great_circle.h"
#include "projection/methods/vectors.h"
#include "tests/projection/methods/method_test_support.h"
#include "tests/projection/methods/oracle_check.h"
#include "tests/support/wgs84.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

using namespace Method_test;

// Takes degrees and stores radians in slots 2 and 6. The other slots are cleared first, because
// callers pass an uninitialised array.
void azimuthal_parm_(double parm[16], double lambda0, double phi0) {
  for (int i = 0; i < 16; ++i) parm[i] = 0.0;
  parm[2] = lambda0 * kDeg;
  parm[6] = phi0 * kDeg;
}

// One system described twice: definition for the peer, and the numeric fields for the routine
// under test. The two must agree, or the comparison measures the mismatch. Angles are in degrees,
// and an e2 of 0 means a sphere of radius a.
struct Azimuthal_case_ {
  const pe_prj_vector_t* vector;
  const char* definition;
  double a, e2, lambda0, phi0;
  double max_distance;  // degrees of arc from the centre
  // Largest accepted distance from the peer, handed on as the metres of the expectation.
  double metres;
};

TEST(Azimuthals, agree_with_the_oracle) {
  // The GRS80 row writes e2 as f(2 - f) with f = 1/298.257222101, about 0.00669438. The latitude
  // 17.188733853924695 is 0.3 radians in degrees.
  const Azimuthal_case_ cases[] = {
      {&pe_prj_azimuthal_equidistant_vector, "+proj=aeqd +R=6371000 +lat_0=40 +lon_0=10", 6371000, 0, 10, 40, 175,
       1e-6},
      {&pe_prj_azimuthal_equidistant_vector, "+proj=aeqd +R=6371000 +lat_0=90 +lon_0=-30", 6371000, 0, -30, 90, 175,
       1e-6},
      {&pe_prj_azimuthal_equidistant_vector, "+proj=aeqd +R=6371000 +lat_0=-90 +lon_0=0", 6371000, 0, 0, -90, 175,
       1e-6},
      // Vincenty's geodesics against the peer's exact ones, within a
      // quarter turn of the centre: farther out Vincenty's azimuths (good to
      // about 1e-8 degrees) move points by more than 0.1 mm.
      {&pe_prj_azimuthal_equidistant_vector, "+proj=aeqd +ellps=WGS84 +lat_0=17.188733853924695 +lon_0=0", wgs84_a,
       wgs84_e2, 0, 17.188733853924695, 90, 1e-4},
      {&pe_prj_azimuthal_equidistant_vector, "+proj=aeqd +ellps=WGS84 +lat_0=-35 +lon_0=150", wgs84_a, wgs84_e2, 150,
       -35, 90, 1e-4},
      {&pe_prj_azimuthal_equidistant_vector, "+proj=aeqd +ellps=WGS84 +lat_0=0 +lon_0=0", wgs84_a, wgs84_e2, 0, 0, 90,
       1e-4},
      {&pe_prj_azimuthal_equidistant_vector, "+proj=aeqd +ellps=WGS84 +lat_0=90 +lon_0=0", wgs84_a, wgs84_e2, 0, 90,
       175, 1e-4},
      {&pe_prj_azimuthal_equidistant_vector, "+proj=aeqd +ellps=WGS84 +lat_0=-90 +lon_0=45", wgs84_a, wgs84_e2, 45, -90,
       175, 1e-4},
      {&pe_prj_lambert_azimuthal_eqarea_vector, "+proj=laea +ellps=GRS80 +lat_0=52 +lon_0=10", 6378137,
       (2.0 - 1.0 / 298.257222101) / 298.257222101, 10, 52, 150, 1e-6},
      {&pe_prj_lambert_azimuthal_eqarea_vector, "+proj=laea +ellps=WGS84 +lat_0=0 +lon_0=-60", wgs84_a, wgs84_e2, -60,
       0, 150, 1e-6},
      {&pe_prj_lambert_azimuthal_eqarea_vector, "+proj=laea +ellps=WGS84 +lat_0=90 +lon_0=0", wgs84_a, wgs84_e2, 0, 90,
       175, 1e-6},
      {&pe_prj_lambert_azimuthal_eqarea_vector, "+proj=laea +ellps=WGS84 +lat_0=-90 +lon_0=0", wgs84_a, wgs84_e2, 0,
       -90, 175, 1e-6},
      {&pe_prj_lambert_azimuthal_eqarea_vector, "+proj=laea +R=6371000 +lat_0=45 +lon_0=-100", 6371000, 0, -100, 45,
       150, 1e-6},
      {&pe_prj_lambert_azimuthal_eqarea_vector, "+proj=laea +R=6371000 +lat_0=0 +lon_0=0", 6371000, 0, 0, 0, 150, 1e-6},
      {&pe_prj_lambert_azimuthal_eqarea_vector, "+proj=laea +R=6371000 +lat_0=90 +lon_0=0", 6371000, 0, 0, 90, 175,
       1e-6},
  };
  for (const Azimuthal_case_& c : cases) {
    double parm[16];
    azimuthal_parm_(parm, c.lambda0, c.phi0);
    Oracle_expectation expect;
    expect.metres = c.metres;
    expect_oracle(*c.vector, c.a, c.e2, parm, c.definition, grid_near(c.lambda0, c.phi0, c.max_distance, 4.0), expect);
  }
}

TEST(Azimuthal_equidistant, distances_from_the_centre) {
  const GeographicLib::Geodesic wgs84(wgs84_a, wgs84_f);
  // The centre is kept in degrees because GeographicLib wants degrees and azimuthal_parm_
  // multiplies by kDeg itself; 0.3 / kDeg therefore reaches the routine as 0.3 radians again.
  for (double phi0 : {0.3 / kDeg, 90.0}) {
    double parm[16];
    azimuthal_parm_(parm, 20, phi0);
    Routines r(pe_prj_azimuthal_equidistant_vector, wgs84_a, wgs84_e2, parm);
    for (double lat = -60; lat <= 80; lat += 20)
      for (double lon = -100; lon <= 140; lon += 40) {
        std::vector<double> p = {lon * kDeg, lat * kDeg};
        r.forward(&p);
        double s = 0;
        // Latitude comes before longitude here, the reverse of the order in p.
        wgs84.Inverse(phi0, 20, lat, lon, s);
        // The centre maps to (0, 0), so the plain length of (x, y) has to equal the geodesic
        // distance in metres.
        EXPECT_NEAR(std::hypot(p[0], p[1]), s, 1e-4) << phi0 << " " << lon << " " << lat;
      }
    if (phi0 == 90.0) {
      // The South Pole lies two quarter meridians away.
      std::vector<double> south = {0.0, -M_PI / 2};
      r.forward(&south);
      // With a polar centre the first loaded constant is thus held to be the quarter meridian,
      // about 10,001,966 m on WGS84.
      EXPECT_NEAR(std::hypot(south[0], south[1]), 2 * r.dvals()[0], 1e-6);
    }
  }
}

TEST(Azimuthals, centres_antipodes_and_null_constants) {
  for (const pe_prj_vector_t* v : {&pe_prj_azimuthal_equidistant_vector, &pe_prj_lambert_azimuthal_eqarea_vector}) {
    for (double e2 : {0.0, wgs84_e2}) {
      for (double phi0 : {0.0, 0.6, M_PI / 2, -M_PI / 2}) {
        SCOPED_TRACE(std::string(v->name) + " " + std::to_string(e2) + " " + std::to_string(phi0));
        double parm[16] = {};
        parm[2] = 0.25;
        parm[6] = phi0;
        Routines r(*v, wgs84_a, e2, parm);
        // The second point lies about 1e-15 m from the origin. At a polar centre its direction
        // alone would turn the longitude by 45 or 135 degrees, so the expected 0.25 requires such
        // an offset to read as the centre itself.
        std::vector<double> origin = {0.0, 0.0, 1e-15, -1e-15};
        ASSERT_EQ(r.inverse(&origin), 2);
        for (int i = 0; i < 4; i += 2) {
          EXPECT_NEAR(origin[i], 0.25, 1e-15);
          EXPECT_NEAR(origin[i + 1], phi0, 1e-15);
        }
        // The grid ends at 150 and 80 degrees and so misses the antipodes of these centres; for
        // the equatorial one that is longitude 0.25 - pi, about -165.7 degrees.
        std::vector<double> loaded = grid(-150, 150, -80, 80, 10), bare = loaded;
        ASSERT_EQ(r.forward(&loaded), static_cast<int>(loaded.size() / 2));
        ASSERT_EQ(r.forward(&bare, false), static_cast<int>(bare.size() / 2));
        // Exact equality: loaded constants may save work but must not change a single bit of the
        // result.
        EXPECT_EQ(max_difference(loaded, bare), 0.0);
        std::vector<double> none;
        EXPECT_EQ(r.forward(&none), 0);
      }
    }
  }
  // The antipode of an oblique or equatorial centre has no place on the
  // equal-area map: NaN, still counted.
  for (double phi0 : {0.0, 0.6}) {
    double parm[16] = {};
    parm[2] = 0.25;
    parm[6] = phi0;
    Routines r(pe_prj_lambert_azimuthal_eqarea_vector, 6371000, 0, parm);
    // Half a turn in longitude and the opposite latitude give cos c = -1, where the equal-area
    // scale sqrt(2 / (1 + cos c)) divides by zero.
    std::vector<double> antipode = {0.25 + M_PI, -phi0};
    ASSERT_EQ(r.forward(&antipode), 1);
    EXPECT_TRUE(std::isnan(antipode[0]) && std::isnan(antipode[1]));
  }
  // Beyond the bounding circle reads as on it.
  double parm[16] = {};
  parm[6] = 0.6;
  Routines r(pe_prj_lambert_azimuthal_eqarea_vector, 6371000, 0, parm);
  // (0.6, 0.8) is a unit vector, so the points lie 3R and 2R out in the same direction. The map
  // radius is 2R sin(c / 2), at most 2R; at 3R the arc sine of 1.5 has no value, so the ratio has
  // to be held at 1.
  std::vector<double> beyond = {3 * 6371000.0 * 0.6, 3 * 6371000.0 * 0.8};
  std::vector<double> on = {2 * 6371000.0 * 0.6, 2 * 6371000.0 * 0.8};
  r.inverse(&beyond);
  r.inverse(&on);
  EXPECT_NEAR(beyond[0], on[0], 1e-12);
  EXPECT_NEAR(beyond[1], on[1], 1e-12);
}

// The control points use slots 8 and 3 for the first and 9 and 4 for the second, longitude before
// latitude in both pairs.
TEST(Two_point_equidistant, true_distances_from_both_points) {
  const double a = 6371000.0;
  double parm[16] = {};
  parm[8] = -80 * kDeg;  // Longitude_Of_1st_Point
  parm[3] = 40 * kDeg;   // Latitude_Of_1st_Point
  parm[9] = 10 * kDeg;
  parm[4] = 50 * kDeg;
  Routines sphere(pe_prj_two_point_equidistant_vector, a, 0, parm);
  double z0 = 0;
  // Radius 1 makes z0 an angle in radians, here about 1.056. The control points are then about
  // 6,727 km apart and map to x = -3,364 km and +3,364 km on the x axis.
  pe_great_circle_distance(1.0, parm[8], parm[3], parm[9], parm[4], &z0, nullptr, nullptr);
  std::vector<double> points = {parm[8], parm[3], parm[9], parm[4]};
  ASSERT_EQ(sphere.forward(&points), 2);
  EXPECT_NEAR(points[0], -a * z0 / 2, 1e-6);
  EXPECT_NEAR(points[1], 0, 1e-6);
  EXPECT_NEAR(points[2], a * z0 / 2, 1e-6);
  EXPECT_NEAR(points[3], 0, 1e-6);
  std::vector<double> input = grid(-170, 170, -80, 80, 10), xy = input;
  ASSERT_EQ(sphere.forward(&xy), static_cast<int>(input.size() / 2));
  for (size_t i = 0; i < input.size(); i += 2) {
    double d1 = 0, d2 = 0;
    pe_great_circle_distance(a, input[i], input[i + 1], parm[8], parm[3], &d1, nullptr, nullptr);
    pe_great_circle_distance(a, input[i], input[i + 1], parm[9], parm[4], &d2, nullptr, nullptr);
    // Two distances fix a point up to the sign of y, so a map mirrored in the x axis would pass
    // here; the comparison with the peer settles the side.
    EXPECT_NEAR(std::hypot(xy[i] + a * z0 / 2, xy[i + 1]), d1, 1e-5);
    EXPECT_NEAR(std::hypot(xy[i] - a * z0 / 2, xy[i + 1]), d2, 1e-5);
  }
  // The peer on the same sphere, away from the control points and their
  // antipodes, where its arc cosines lose up to kilometres (the distances
  // above hold there too).
  std::vector<double> far, ours;
  for (size_t i = 0; i < input.size(); i += 2) {
    double d1 = 0, d2 = 0;
    pe_great_circle_distance(1.0, input[i], input[i + 1], parm[8], parm[3], &d1, nullptr, nullptr);
    pe_great_circle_distance(1.0, input[i], input[i + 1], parm[9], parm[4], &d2, nullptr, nullptr);
    // On the unit sphere 0.02 is an arc of about 127 km at this radius. The larger distance finds
    // points near either antipode, the smaller one points near either control point.
    if (std::fmax(d1, d2) > M_PI - 0.02 || std::fmin(d1, d2) < 0.02) continue;
    // Both lists grow together, so that index i still means the same point after the skipped ones.
    far.insert(far.end(), {input[i], input[i + 1]});
    ours.insert(ours.end(), {xy[i], xy[i + 1]});
  }
  Peer_projection("+proj=tpeqd +R=6371000 +lon_1=-80 +lat_1=40 +lon_2=10 +lat_2=50").forward(&far);
  EXPECT_LT(max_difference(ours, far), 1e-6);
  std::vector<double> back = xy;
  ASSERT_EQ(sphere.inverse(&back), static_cast<int>(input.size() / 2));
  for (size_t i = 0; i < input.size(); i += 2) {
    EXPECT_NEAR(pe_delta(back[i] - input[i]), 0, 1e-11);
    EXPECT_NEAR(back[i + 1], input[i + 1], 1e-11);
  }
  // The same a with a non-zero e2 must give identical coordinates: the method works on the sphere
  // of radius a and ignores the eccentricity.
  Routines spheroid(pe_prj_two_point_equidistant_vector, a, wgs84_e2, parm);
  std::vector<double> same = input;
  spheroid.forward(&same);
  EXPECT_EQ(max_difference(same, xy), 0.0);
}

TEST(Two_point_equidistant, coinciding_and_antipodal_points) {
  const double a = wgs84_a;
  double parm[16] = {};
  // Coinciding points leave no baseline to set the direction of the x axis. The expected result is
  // the azimuthal equidistant map about that point, spherical even though this system is given
  // wgs84_e2, hence the 0 passed for the reference below.
  parm[8] = parm[9] = 0.4;
  parm[3] = parm[4] = 0.7;
  Routines same(pe_prj_two_point_equidistant_vector, a, wgs84_e2, parm);
  double centred[16] = {};
  centred[2] = 0.4;
  centred[6] = 0.7;
  Routines azimuthal(pe_prj_azimuthal_equidistant_vector, a, 0, centred);
  std::vector<double> p = grid(-170, 170, -80, 80, 20), q = p;
  ASSERT_EQ(same.forward(&p), static_cast<int>(p.size() / 2));
  azimuthal.forward(&q);
  EXPECT_EQ(max_difference(p, q), 0.0);
  ASSERT_EQ(same.inverse(&p), static_cast<int>(p.size() / 2));

  // This is the antipode of (0.4, 0.7). Infinitely many great circles join the two points, so no
  // baseline is defined; both directions report zero converted points and leave the array as it
  // was, unlike the equal-area antipode, which becomes NaN and is counted.
  parm[9] = 0.4 - M_PI;
  parm[4] = -0.7;
  Routines antipodal(pe_prj_two_point_equidistant_vector, a, 0, parm);
  std::vector<double> untouched = {0.1, 0.2};
  EXPECT_EQ(antipodal.forward(&untouched), 0);
  EXPECT_EQ(antipodal.inverse(&untouched), 0);
  EXPECT_EQ(untouched, (std::vector<double>{0.1, 0.2}));
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
