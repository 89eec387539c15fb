/*
 * Tests four stereographic vectors: the general one, the double one and the two polar forms. They
 * are compared with a peer over a cap around each centre, then tried where formulas change or
 * degenerate: origins close to the equator and the poles, the centre itself, the antipode, empty
 * input and the far meridian. Parameters go in by slot, in radians: 2 the central meridian, 3 the
 * standard parallel of the polar forms, 5 the scale factor, 6 the latitude of origin of the other
 * two.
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

constexpr double kBessel_a = 6377397.155;
// The eccentricity squared from the reciprocal flattening, f (2 - f): about 0.0066744 here and
// 0.0067227 for the next ellipsoid. Both must match the ellipsoids the peer knows by name, or the
// comparison measures the ellipsoids instead of the formulas.
constexpr double kBessel_e2 = (2.0 - 1.0 / 299.1528128) / 299.1528128;
constexpr double kIntl_a = 6378388.0;
constexpr double kIntl_e2 = (2.0 - 1.0 / 297.0) / 297.0;

// parm from degrees: central meridian, latitude of origin (or standard
// parallel for the polar forms), scale factor.
struct Stereographic_case_ {
  const pe_prj_vector_t* vector;
  // The peer's string repeats the numbers below, and nothing ties the two together: change them as
  // a pair.
  const char* definition;
  double a, e2;
  double lambda0, phi0, k0;
  // The radius grows as 2 tan(c / 2) and has no bound at the antipode. At 120 degrees, the largest
  // used here, it is about 3.46 times the sphere's radius.
  double max_distance;  // degrees of arc from the centre
  // Metres. Only the universal polar rows set these, since the peer adds them and parm does not
  // carry them.
  double false_easting = 0.0, false_northing = 0.0;
};

TEST(Stereographic, agrees_with_the_oracle) {
  const Stereographic_case_ cases[] = {
      {&pe_prj_stereographic_vector, "+proj=stere +R=6371000 +lat_0=30 +lon_0=10 +k=1", 6371000, 0, 10, 30, 1, 100},
      {&pe_prj_stereographic_vector, "+proj=stere +R=6371000 +lat_0=0 +lon_0=-20 +k=0.99", 6371000, 0, -20, 0, 0.99,
       100},
      {&pe_prj_stereographic_vector, "+proj=stere +R=6371000 +lat_0=90 +lon_0=0 +k=1", 6371000, 0, 0, 90, 1, 120},
      {&pe_prj_stereographic_vector, "+proj=stere +ellps=WGS84 +lat_0=0 +lon_0=0 +k=1", wgs84_a, wgs84_e2, 0, 0, 1, 90},
      {&pe_prj_stereographic_vector, "+proj=stere +ellps=intl +lat_0=46.5 +lon_0=25 +k=0.99975", kIntl_a, kIntl_e2, 25,
       46.5, 0.99975, 90},
      {&pe_prj_stereographic_vector, "+proj=stere +ellps=WGS84 +lat_0=-33 +lon_0=140 +k=0.9999", wgs84_a, wgs84_e2, 140,
       -33, 0.9999, 90},
      {&pe_prj_stereographic_vector, "+proj=stere +ellps=WGS84 +lat_0=90 +lon_0=0 +k=0.994", wgs84_a, wgs84_e2, 0, 90,
       0.994, 100},
      {&pe_prj_stereographic_vector, "+proj=stere +ellps=WGS84 +lat_0=-90 +lon_0=30 +k=0.97", wgs84_a, wgs84_e2, 30,
       -90, 0.97, 100},
      // The universal polar stereographic, false origin and all.
      {&pe_prj_stereographic_vector, "+proj=ups +ellps=WGS84", wgs84_a, wgs84_e2, 0, 90, 0.994, 30, 2000000, 2000000},
      {&pe_prj_stereographic_vector, "+proj=ups +south +ellps=WGS84", wgs84_a, wgs84_e2, 0, -90, 0.994, 30, 2000000,
       2000000},
      {&pe_prj_stereographic_north_pole_vector, "+proj=stere +ellps=WGS84 +lat_0=90 +lat_ts=70 +lon_0=-45", wgs84_a,
       wgs84_e2, -45, 70, 1, 100},
      {&pe_prj_stereographic_north_pole_vector, "+proj=stere +R=6371000 +lat_0=90 +lat_ts=60 +lon_0=10", 6371000, 0, 10,
       60, 1, 100},
      {&pe_prj_stereographic_south_pole_vector, "+proj=stere +ellps=WGS84 +lat_0=-90 +lat_ts=-71 +lon_0=0", wgs84_a,
       wgs84_e2, 0, -71, 1, 100},
      {&pe_prj_stereographic_south_pole_vector, "+proj=stere +R=6371000 +lat_0=-90 +lat_ts=-60 +lon_0=0", 6371000, 0, 0,
       -60, 1, 100},
      {&pe_prj_double_stereographic_vector,
       "+proj=sterea +ellps=bessel +lat_0=52.15616055555555 +lon_0=5.38763888888889 +k=0.9999079", kBessel_a,
       kBessel_e2, 5.38763888888889, 52.15616055555555, 0.9999079, 60},
      {&pe_prj_double_stereographic_vector, "+proj=sterea +ellps=WGS84 +lat_0=-20 +lon_0=-60 +k=1", wgs84_a, wgs84_e2,
       -60, -20, 1, 60},
      {&pe_prj_double_stereographic_vector, "+proj=sterea +R=6371000 +lat_0=40 +lon_0=10 +k=0.9999", 6371000, 0, 10, 40,
       0.9999, 100},
  };
  for (const Stereographic_case_& c : cases) {
    // Polar by exclusion: a further vector in the table counts as polar unless it is named here.
    const bool polar = c.vector != &pe_prj_stereographic_vector && c.vector != &pe_prj_double_stereographic_vector;
    double parm[16] = {};
    parm[2] = c.lambda0 * kDeg;
    parm[polar ? 3 : 6] = c.phi0 * kDeg;
    parm[5] = c.k0;
    // The polar forms are centred on the pole, not on their standard parallel: 70 gives 90 and -71
    // gives -90. The parallel's sign picks the pole.
    const double centre_lat = polar ? (c.phi0 > 0 ? 90 : -90) : c.phi0;
    Oracle_expectation expect;
    expect.false_easting = c.false_easting;
    expect.false_northing = c.false_northing;
    expect_oracle(*c.vector, c.a, c.e2, parm, c.definition, grid_near(c.lambda0, centre_lat, c.max_distance, 3.0),
                  expect);
  }
}

TEST(Stereographic, aspects_follow_the_latitude_of_origin) {
  // Just off 0 and the poles the equatorial and polar formulas are used:
  // the same coordinates as at 0 and the poles themselves.
  struct Case {
    double phi0, limit;
  } cases[] = {{1e-15, 0.0}, {M_PI / 2 - 5e-15, M_PI / 2}, {-M_PI / 2 + 5e-15, -M_PI / 2}};
  for (const Case& c : cases) {
    for (double e2 : {0.0, wgs84_e2}) {
      double near[16] = {}, at[16] = {};
      // The arrays start at zero, and a scale factor of 0 would leave no coordinates to compare.
      near[5] = at[5] = 1.0;
      near[6] = c.phi0;
      at[6] = c.limit;
      Routines off(pe_prj_stereographic_vector, wgs84_a, e2, near), on(pe_prj_stereographic_vector, wgs84_a, e2, at);
      std::vector<double> p = {0.3, 0.4, -0.2, -0.1}, q = p;
      off.forward(&p);
      on.forward(&q);
      // Moving the origin by 5e-15 radians shifts the ground by some 3e-8 m, so a difference of
      // 1e-6 m would come from digits lost near the limit.
      EXPECT_LT(max_difference(p, q), 1e-6) << c.phi0 << " " << e2;
    }
  }
}

// The centre (and the pole of the polar forms) comes back from the origin
// and from points closer than the tolerance.
TEST(Stereographic, inverse_of_the_origin_is_the_centre) {
  struct Case {
    const pe_prj_vector_t* vector;
    // Where latitude goes in parm: 6 as the latitude of origin, 3 as the standard parallel.
    int slot;
    // expected is the latitude the inverse must give. For the polar forms it is the pole, whatever
    // the parallel.
    double latitude, expected;
  } cases[] = {
      {&pe_prj_stereographic_vector, 6, 0.7, 0.7},
      {&pe_prj_double_stereographic_vector, 6, 0.7, 0.7},
      {&pe_prj_stereographic_north_pole_vector, 3, 1.2, M_PI / 2},
      {&pe_prj_stereographic_south_pole_vector, 3, -1.2, -M_PI / 2},
  };
  for (const Case& c : cases) {
    for (double e2 : {0.0, wgs84_e2}) {
      double parm[16] = {};
      parm[2] = 0.25;
      parm[5] = 1.0;
      parm[c.slot] = c.latitude;
      Routines r(*c.vector, wgs84_a, e2, parm);
      std::vector<double> p = {0.0, 0.0, 1e-15, -2e-15};
      // The second point is not quite the origin. Read as a direction from the north pole it would
      // lie about 0.46 radians off the central meridian, yet the meridian is expected.
      ASSERT_EQ(r.inverse(&p), 2);
      for (int i = 0; i < 4; i += 2) {
        EXPECT_NEAR(p[i], 0.25, 1e-12) << c.vector->name << " " << e2;
        EXPECT_NEAR(p[i + 1], c.expected, 1e-12) << c.vector->name << " " << e2;
      }
    }
  }
}

TEST(Stereographic, antipode_null_constants_and_empty_calls) {
  for (const pe_prj_vector_t* v : {&pe_prj_stereographic_vector, &pe_prj_double_stereographic_vector,
                                   &pe_prj_stereographic_north_pole_vector, &pe_prj_stereographic_south_pole_vector}) {
    for (double e2 : {0.0, wgs84_e2}) {
      SCOPED_TRACE(std::string(v->name) + (e2 == 0 ? " sphere" : " spheroid"));
      // One parm serves all four vectors, so both latitude slots are filled.
      double parm[16] = {};
      parm[2] = 0.1;
      parm[3] = 1.1;
      parm[5] = 0.9996;
      parm[6] = 0.6;
      Routines r(*v, wgs84_a, e2, parm);
      // The antipode of the centre is converted and counted, whatever it gives.
      std::vector<double> antipode = {0.1 - M_PI, -0.6};
      // The point is opposite (0.1, 0.6), the centre of the general and double forms. For the
      // polar forms it is an ordinary point.
      EXPECT_EQ(r.forward(&antipode), 1);
      std::vector<double> loaded = grid(-150, 150, -60, 80, 10), bare = loaded;
      // The grid starts at -150 degrees, clear of that antipode near -174.3, so its points stay
      // finite for the oblique forms.
      ASSERT_EQ(r.forward(&loaded), static_cast<int>(loaded.size() / 2));
      ASSERT_EQ(r.forward(&bare, false), static_cast<int>(bare.size() / 2));
      // Exactly 0: constants worked out for a single call must give the same bits as loaded ones.
      // The inverse below therefore starts from equal coordinates on both sides.
      EXPECT_EQ(max_difference(loaded, bare), 0.0);
      ASSERT_EQ(r.inverse(&loaded), static_cast<int>(loaded.size() / 2));
      ASSERT_EQ(r.inverse(&bare, false), static_cast<int>(bare.size() / 2));
      EXPECT_EQ(max_difference(loaded, bare), 0.0);
      std::vector<double> none;
      EXPECT_EQ(r.forward(&none), 0);
      EXPECT_EQ(r.inverse(&none), 0);
    }
  }
}

TEST(Double_stereographic, polar_centres_and_the_far_meridian) {
  // A polar centre: n = 1, no compression, and the polar stereographic.
  double parm[16] = {};
  parm[5] = 0.994;
  parm[6] = M_PI / 2;
  Routines polar(pe_prj_double_stereographic_vector, wgs84_a, wgs84_e2, parm);
  // Slot 6 of the constants is n, the factor on longitude differences from the ellipsoid to the
  // Gauss sphere.
  EXPECT_EQ(polar.dvals()[6], 1.0);
  std::vector<double> p = {3.0, 1.2, -2.9, 0.1};
  const std::vector<double> input = p;
  ASSERT_EQ(polar.forward(&p), 2);
  ASSERT_EQ(polar.inverse(&p), 2);
  EXPECT_LT(max_difference(p, input), 1e-11);

  // n > 1: pi from the central meridian maps to the Gauss sphere's +-pi
  // and back to pi; the Gauss sphere's south pole is the south pole.
  parm[6] = 0.9;
  parm[2] = 0.2;
  Routines oblique(pe_prj_double_stereographic_vector, wgs84_a, wgs84_e2, parm);
  // n is sqrt(1 + e2 cos^4(phi0) / (1 - e2)), about 1.0005 at 0.9 radians. Unlimited, pi from the
  // meridian would become about pi + 0.0016 and come out on the other side.
  EXPECT_GT(oblique.dvals()[6], 1.0);
  std::vector<double> far = {0.2 + M_PI, 0.3};
  ASSERT_EQ(oblique.forward(&far), 1);
  ASSERT_EQ(oblique.inverse(&far), 1);
  // pi and -pi from the central meridian are the same line, so either sign is accepted.
  EXPECT_NEAR(std::fabs(pe_delta(far[0] - 0.2)), M_PI, 1e-9);
  EXPECT_NEAR(far[1], 0.3, 1e-9);
  std::vector<double> south = {0.2, -M_PI / 2};
  ASSERT_EQ(oblique.forward(&south), 1);
  ASSERT_EQ(oblique.inverse(&south), 1);
  // Only the latitude is checked, as a pole has no longitude of its own.
  EXPECT_NEAR(south[1], -M_PI / 2, 1e-12);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
