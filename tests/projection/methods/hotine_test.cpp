/*
 * Exercises the Hotine oblique Mercator conversions, in azimuth, rectified and two-point forms, by
 * comparing them with an outside implementation, with closed formulas and with one another. Two
 * builders fill a 16-slot parameter array from degrees; a vector's routines or the raw engines
 * then read it, and points are converted in place as longitude, latitude pairs in radians to x, y
 * and back. Many checks read the constants computed beforehand by slot: 5 and 6 turn a length
 * along the central line into x and y, 7 is the centre's distance u_c along that line, 8 is half
 * of gamma0 and 9 is A/B. A change to that slot order therefore has to be carried through these
 * tests.
 */
#include "projection/methods/hotine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "projection/geodesy/latitudes.h"
#include "projection/methods/vectors.h"
#include "tests/projection/methods/method_test_support.h"
#include "tests/projection/methods/oracle_check.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

using namespace Method_test;

constexpr double kEverest_a = 6377298.556;
constexpr double kEverest_e2 = 0.006637846630199688;  // Everest 1830 (1967 definition), 1/f = 300.8017

// Azimuth forms: centre, azimuth, grid angle (degrees), scale factor.
double* azimuth_parm_(double parm[16], double lonc, double latc, double alpha, double gamma, double k0) {
  // The tests refill one array many times, so slots left from an earlier case, such as a grid
  // angle, must be cleared first.
  for (int i = 0; i < 16; ++i) parm[i] = 0.0;
  parm[5] = k0;
  parm[7] = alpha * kDeg;
  parm[10] = lonc * kDeg;
  parm[11] = latc * kDeg;
  parm[14] = gamma * kDeg;
  // Handing the array back lets a call sit directly in an argument list, as in the azimuth
  // comparisons below.
  return parm;
}

// Two-point forms: the points and the centre's latitude (degrees).
double* two_point_parm_(double parm[16], double lon1, double lat1, double lon2, double lat2, double latc, double k0) {
  // Slots 7, 10 and 14, used by the azimuth forms, stay zero here; the line comes from the two
  // points alone.
  for (int i = 0; i < 16; ++i) parm[i] = 0.0;
  parm[3] = lat1 * kDeg;
  parm[4] = lat2 * kDeg;
  parm[5] = k0;
  parm[8] = lon1 * kDeg;
  parm[9] = lon2 * kDeg;
  parm[11] = latc * kDeg;
  return parm;
}

struct Hotine_oracle_case_ {
  const pe_prj_vector_t* vector;
  const char* definition;
  double a, e2;
  // A copy rather than a pointer: the test refills its one array between cases, and stored
  // pointers would leave the earlier cases reading the last fill.
  double parm[16];
  double lon0, lat0;  // the grid's centre, degrees
};

// Against the peer's oblique Mercator on the same definitions (the
// projection centre and the natural origin forms, the grid angle and the
// two-point line about the centre), and back to the input within 1e-9
// degrees.
TEST(Hotine, agrees_with_the_oracle) {
  std::vector<Hotine_oracle_case_> cases;
  auto add = [&](const pe_prj_vector_t* v, const char* def, double a, double e2, const double* parm, double lon0,
                 double lat0) {
    Hotine_oracle_case_ c{v, def, a, e2, {}, lon0, lat0};
    for (int i = 0; i < 16; ++i) c.parm[i] = parm[i];
    cases.push_back(c);
  };
  double p[16];
  azimuth_parm_(p, -133.6666666666667, 57.0, 323.1301023611111, 0.0, 0.9999);
  add(&pe_prj_hotine_azimuth_center_vector,
      "+proj=omerc +lat_0=57 +lonc=-133.6666666666667 +alpha=323.1301023611111 +k_0=0.9999 +ellps=GRS80", 6378137.0,
      0.0066943800229007876, p, -133.7, 57.0);
  // The parameters are those of the case before; only the vector and +no_uoff change, so this pair
  // isolates where the origin lies.
  add(&pe_prj_hotine_azimuth_natorigin_vector,
      "+proj=omerc +lat_0=57 +lonc=-133.6666666666667 +alpha=323.1301023611111 +k_0=0.9999 +ellps=GRS80 +no_uoff",
      6378137.0, 0.0066943800229007876, p, -133.7, 57.0);
  // Azimuth and grid angle differ by about 0.1 degree here, so exchanging slots 7 and 14 would
  // show up in the coordinates.
  azimuth_parm_(p, 102.25, 4.0, 323.0257905, 323.1301023611111, 0.99984);
  add(&pe_prj_rso_natorigin_vector,
      "+proj=omerc +lat_0=4 +lonc=102.25 +alpha=323.0257905 +gamma=323.1301023611111 +k_0=0.99984 "
      "+a=6377298.556 +rf=300.8017 +no_uoff",
      kEverest_a, kEverest_e2, p, 102.0, 4.0);
  add(&pe_prj_rso_center_vector,
      "+proj=omerc +lat_0=4 +lonc=102.25 +alpha=323.0257905 +gamma=323.1301023611111 +k_0=0.99984 "
      "+a=6377298.556 +rf=300.8017",
      kEverest_a, kEverest_e2, p, 102.0, 4.0);
  // With e2 = 0 this runs the spherical limit, and also a centre south of the equator.
  azimuth_parm_(p, 10.0, -35.0, 70.0, 0.0, 1.0);
  add(&pe_prj_hotine_azimuth_center_vector, "+proj=omerc +lat_0=-35 +lonc=10 +alpha=70 +R=6371000", 6371000.0, 0.0, p,
      10.0, -35.0);
  two_point_parm_(p, -10.0, 40.0, 15.0, 52.0, 45.0, 0.9996);
  add(&pe_prj_hotine_two_point_center_vector,
      "+proj=omerc +lat_0=45 +lon_1=-10 +lat_1=40 +lon_2=15 +lat_2=52 +k_0=0.9996 +ellps=WGS84", wgs84_a, wgs84_e2, p,
      3.0, 46.0);
  for (const Hotine_oracle_case_& c : cases) {
    SCOPED_TRACE(std::string(c.vector->name) + " " + c.definition);
    EXPECT_EQ(Routines(*c.vector, c.a, c.e2, c.parm).constants_result(), 29);
    expect_oracle(*c.vector, c.a, c.e2, c.parm, c.definition, grid_near(c.lon0, c.lat0, 15.0, 1.5));
  }
}

// Takes the pairs by value, so one list of points can feed several forms and stay unchanged. The
// constants are built anew on each call.
std::vector<double> project_(const pe_prj_vector_t& v, const double parm[16], std::vector<double> pairs,
                             double a = wgs84_a, double e2 = wgs84_e2) {
  Routines routines(v, a, e2, parm);
  routines.forward(&pairs);
  return pairs;
}

TEST(Hotine, centres_azimuths_and_poles) {
  double p[16];
  const std::vector<double> points = {0.3, 0.7, 0.5, 0.9, -0.2, 0.1, 1.0, -0.4};

  // The centre form puts the centre at the origin and brings it back.
  azimuth_parm_(p, 17.0, 41.0, 25.0, 0.0, 0.9996);
  Routines centre(pe_prj_hotine_azimuth_center_vector, wgs84_a, wgs84_e2, p);
  std::vector<double> c = {17.0 * kDeg, 41.0 * kDeg};
  centre.forward(&c);
  EXPECT_NEAR(c[0], 0.0, 1e-8);
  EXPECT_NEAR(c[1], 0.0, 1e-8);
  std::vector<double> origin = {0.0, 0.0};
  centre.inverse(&origin);
  EXPECT_NEAR(origin[0], 17.0 * kDeg, 1e-14);
  EXPECT_NEAR(origin[1], 41.0 * kDeg, 1e-14);
  // The natural origin form puts it at u_c along the rotated line.
  const double u_c = centre.dvals()[7];
  // The centre lies on the central line, so its v is 0 and its rotated coordinates are just u_c
  // times slots 5 and 6, the sine and cosine of the grid angle.
  std::vector<double> n = project_(pe_prj_hotine_azimuth_natorigin_vector, p, {17.0 * kDeg, 41.0 * kDeg});
  EXPECT_NEAR(n[0], u_c * centre.dvals()[5], 1e-8);
  EXPECT_NEAR(n[1], u_c * centre.dvals()[6], 1e-8);

  // An azimuth and its opposite name one line; -90 is 90.
  for (const pe_prj_vector_t* v : {&pe_prj_hotine_azimuth_center_vector, &pe_prj_hotine_azimuth_natorigin_vector}) {
    // A second array is needed because both sides sit in one assertion: the compiler may run both
    // builders before either projection, and a shared array would then hold only one azimuth.
    double q[16];
    // 135 and -45 differ by half a turn. Exact equality asks for the same bits from both, not
    // merely close coordinates.
    EXPECT_EQ(project_(*v, azimuth_parm_(p, 17.0, 41.0, 135.0, 0.0, 1.0), points),
              project_(*v, azimuth_parm_(q, 17.0, 41.0, -45.0, 0.0, 1.0), points));
    EXPECT_EQ(project_(*v, azimuth_parm_(p, 17.0, 41.0, -90.0, 0.0, 1.0), points),
              project_(*v, azimuth_parm_(q, 17.0, 41.0, 90.0, 0.0, 1.0), points));
  }

  // On the equator with azimuth 90 the central line is the equator: the
  // normal Mercator.
  azimuth_parm_(p, 20.0, 0.0, 90.0, 0.0, 0.9);
  Routines equator(pe_prj_hotine_azimuth_center_vector, wgs84_a, wgs84_e2, p);
  // Exactly zero, which a plain cosine would not give: cos(M_PI / 2) is about 6e-17 in doubles.
  EXPECT_EQ(equator.dvals()[4], 0.0);  // cos gamma0
  EXPECT_EQ(equator.dvals()[2], 20.0 * kDeg);
  EXPECT_EQ(equator.dvals()[7], 0.0);
  std::vector<double> merc = {35.0 * kDeg, 50.0 * kDeg, -60.0 * kDeg, -20.0 * kDeg};
  const std::vector<double> input = merc;
  equator.forward(&merc);
  for (size_t i = 0; i < merc.size(); i += 2) {
    // The ellipsoid enters y only through the conformal latitude, put into the spherical Mercator
    // formula. In x, longitude 35 is 15 degrees from the centre: 6378137 * 0.9 * 0.261799 is about
    // 1502813 m.
    const double chi = pe_phi_to_chi(wgs84_e2, input[i + 1]);
    EXPECT_NEAR(merc[i], wgs84_a * 0.9 * (input[i] - 20.0 * kDeg), 1e-6);
    EXPECT_NEAR(merc[i + 1], wgs84_a * 0.9 * std::log(std::tan(M_PI / 4 + chi / 2)), 1e-6);
  }

  // A centre at a pole: the azimuth names the line's meridians.
  double q[16];
  // The longitude 77 should have no effect: azimuth 30 selects the meridian 30 and its
  // continuation -150, which is where the comparison centre is put, heading north.
  azimuth_parm_(p, 77.0, 90.0, 30.0, 0.0, 1.0);
  azimuth_parm_(q, -150.0, 0.0, 0.0, 0.0, 1.0);
  // Set in radians over the builder's 0. The offset of 2e-7 is about 1.3 m on the ground, yet the
  // results must agree within 1e-6 m, so a polar centre has to act as a point this far short of
  // the pole.
  q[11] = M_PI / 2 - 2e-7;
  EXPECT_LT(max_difference(project_(pe_prj_hotine_azimuth_center_vector, p, points),
                           project_(pe_prj_hotine_azimuth_center_vector, q, points)),
            1e-6);
  // In the south the comparison centre lies on meridian 30 itself and heads for the pole with
  // azimuth 180; longitude -5 again drops out.
  azimuth_parm_(p, -5.0, -90.0, 30.0, 0.0, 1.0);
  azimuth_parm_(q, 30.0, 0.0, 180.0, 0.0, 1.0);
  q[11] = -(M_PI / 2 - 2e-7);
  std::vector<double> south = {0.3, -0.7, 0.5, -0.9};
  EXPECT_LT(max_difference(project_(pe_prj_hotine_azimuth_center_vector, p, south),
                           project_(pe_prj_hotine_azimuth_center_vector, q, south)),
            1e-6);

  // Unrectified (grid angle 0, natural origin), a pole is u = (A/B) phi and
  // v = (A/B) ln tan(pi/4 -+ gamma0/2).
  azimuth_parm_(p, 17.0, 41.0, 25.0, 0.0, 1.0);
  Routines plain(pe_prj_rso_natorigin_vector, wgs84_a, wgs84_e2, p);
  const double ab = plain.dvals()[9], half_gamma0 = plain.dvals()[8];
  // The longitude 0.4 appears in none of the expected values, since a pole is one point whatever
  // its longitude. With no rotation x is v and y is u.
  std::vector<double> poles = {0.4, M_PI / 2, 0.4, -M_PI / 2};
  plain.forward(&poles);
  EXPECT_DOUBLE_EQ(poles[0], ab * std::log(std::tan(M_PI / 4 - half_gamma0)));
  EXPECT_DOUBLE_EQ(poles[1], ab * M_PI / 2);
  EXPECT_DOUBLE_EQ(poles[2], ab * std::log(std::tan(M_PI / 4 + half_gamma0)));
  EXPECT_DOUBLE_EQ(poles[3], -ab * M_PI / 2);
  std::vector<double> engine = points;
  // The raw engine yields v, u measured from the natural origin; rotation and the shift to the
  // centre are added outside it. A grid angle of 0 with the natural origin must therefore equal it
  // exactly.
  pe_prj_hotine_azimuth_fwd(plain.sphere(), p, 4, engine.data(), nullptr, nullptr);
  EXPECT_EQ(project_(pe_prj_rso_natorigin_vector, p, points), engine);

  // A grid angle of 720 degrees stands for gamma0.
  const double gamma0 = 2.0 * half_gamma0;
  // Read as an ordinary angle, 720 degrees would be two full turns and give the unrotated grid;
  // comparing with gamma0 written out tells the two apart.
  azimuth_parm_(q, 17.0, 41.0, 25.0, 720.0, 1.0);
  std::vector<double> by_720 = project_(pe_prj_rso_center_vector, q, points);
  // Assigned directly because gamma0 is already in radians, while the builder expects degrees.
  p[14] = gamma0;
  std::vector<double> by_gamma0 = project_(pe_prj_rso_center_vector, p, points);
  for (size_t i = 0; i < points.size(); ++i) EXPECT_NEAR(by_720[i], by_gamma0[i], 1e-8);
}

// A null constants pointer makes an engine derive them from the sphere and parameters, and the
// outcome must be bit for bit that of constants passed in.
TEST(Hotine, engines_without_constants) {
  double p[16];
  azimuth_parm_(p, -100.0, 30.0, 50.0, 0.0, 0.9996);
  double d[29];
  pe_constants_t* c = pe_constants_new();
  ASSERT_EQ(pe_prj_hotine_azimuth_constants(c, std::vector<double>{wgs84_a, wgs84_e2}.data(), p), 29);
  // Copied out before the container is deleted, because the engines below still need the values.
  for (int i = 0; i < 29; ++i) d[i] = pe_constants_dvals(c)[i];
  EXPECT_EQ(pe_constants_ivals(c)[0], 2);
  EXPECT_EQ(pe_constants_ivals(c)[1], 29);
  pe_constants_del(c);
  const double sphere[2] = {wgs84_a, wgs84_e2};
  std::vector<double> loaded = {-1.6, 0.6, -1.9, 0.3}, bare = loaded;
  pe_prj_hotine_azimuth_fwd(sphere, p, 2, loaded.data(), nullptr, d);
  pe_prj_hotine_azimuth_fwd(sphere, p, 2, bare.data(), nullptr, nullptr);
  EXPECT_EQ(loaded, bare);
  // The inverse runs on the forward results, which were just shown equal, so a difference here
  // could come only from the inverse.
  pe_prj_hotine_azimuth_inv(sphere, p, 2, loaded.data(), nullptr, d);
  pe_prj_hotine_azimuth_inv(sphere, p, 2, bare.data(), nullptr, nullptr);
  EXPECT_EQ(loaded, bare);
  EXPECT_EQ(pe_prj_hotine_azimuth_fwd(sphere, p, 0, loaded.data(), nullptr, d), 0);
}

TEST(Hotine, two_points) {
  // Two points on an azimuth form's central line give that form's line.
  double p[16];
  azimuth_parm_(p, 12.0, 47.0, 35.0, 0.0, 0.9998);
  Routines azimuth(pe_prj_hotine_azimuth_center_vector, wgs84_a, wgs84_e2, p);
  // Pairs are v, u: v = 0 keeps both points on the central line, 400 km before and 300 km past the
  // centre. Slot 7 is added because the engine counts u from the natural origin.
  std::vector<double> line = {0.0, -400000.0 + azimuth.dvals()[7], 0.0, 300000.0 + azimuth.dvals()[7]};
  pe_prj_hotine_azimuth_inv(azimuth.sphere(), p, 2, line.data(), nullptr, const_cast<double*>(azimuth.dvals()));
  double q[16];
  // Back to degrees, since the builder converts to radians again.
  two_point_parm_(q, line[0] / kDeg, line[1] / kDeg, line[2] / kDeg, line[3] / kDeg, 47.0, 0.9998);
  Routines two(pe_prj_hotine_two_point_center_vector, wgs84_a, wgs84_e2, q);
  ASSERT_EQ(two.constants_result(), 29);
  // The tolerance grows with the value: about 2e-9 for a slot near 1, but about 6 mm for A/B,
  // which is near 6.4e6 m.
  for (int i = 0; i <= 10; ++i)
    EXPECT_NEAR(two.dvals()[i], azimuth.dvals()[i], 1e-9 * (1 + std::fabs(azimuth.dvals()[i]))) << i;
  const std::vector<double> points = {0.2, 0.8, 0.25, 0.85};
  std::vector<double> a = project_(pe_prj_hotine_azimuth_center_vector, p, points);
  std::vector<double> b = project_(pe_prj_hotine_two_point_center_vector, q, points);
  EXPECT_LT(max_difference(a, b), 1e-4);

  // The natural origin form is the centre form moved by u_c along the line
  // (the peer leaves the centre form's offset in place for two points).
  Routines natural(pe_prj_hotine_two_point_natorigin_vector, wgs84_a, wgs84_e2, q);
  std::vector<double> c = points;
  natural.forward(&c);
  for (size_t i = 0; i < c.size(); i += 2) {
    EXPECT_NEAR(c[i], b[i] + two.dvals()[7] * two.dvals()[5], 1e-7);
    EXPECT_NEAR(c[i + 1], b[i + 1] + two.dvals()[7] * two.dvals()[6], 1e-7);
  }
  natural.inverse(&c);
  EXPECT_LT(max_difference(c, points), 1e-14);

  // Points that name no line, or a line that does not reach the centre's
  // latitude: no constants, nothing converted.
  struct Bad_ {
    double lon1, lat1, lon2, lat2, latc;
  };
  // In turn: one point given twice; the north pole under two longitudes; and a great circle that
  // peaks near 12.6 degrees, far short of the centre's latitude 60.
  for (const Bad_& bad :
       {Bad_{5.0, 20.0, 5.0, 20.0, 10.0}, Bad_{5.0, 90.0, 50.0, 90.0, 60.0}, Bad_{0.0, 10.0, 20.0, 12.0, 60.0}}) {
    two_point_parm_(q, bad.lon1, bad.lat1, bad.lon2, bad.lat2, bad.latc, 1.0);
    pe_constants_t* c = pe_constants_new();
    EXPECT_EQ(pe_prj_hotine_two_point_constants(c, azimuth.sphere(), q), -1);
    EXPECT_EQ(pe_constants_ivals(c), nullptr);
    EXPECT_EQ(pe_constants_dvals(c), nullptr);
    // The container stays the caller's to delete even when filling it failed. This c hides the
    // vector of the same name outside the loop.
    pe_constants_del(c);
    std::vector<double> untouched = {0.1, 0.2};
    Routines routines(pe_prj_hotine_two_point_natorigin_vector, wgs84_a, wgs84_e2, q);
    EXPECT_EQ(routines.forward(&untouched, false), 0);
    EXPECT_EQ(routines.inverse(&untouched, false), 0);
    EXPECT_EQ(pe_prj_hotine_two_point_fwd(azimuth.sphere(), q, 1, untouched.data(), nullptr, nullptr), 0);
    // The input survives a refusal unchanged, so only the returned count of 0 tells a caller that
    // nothing was converted.
    EXPECT_EQ(untouched, (std::vector<double>{0.1, 0.2}));
  }
  // Opposite poles are a meridian.
  two_point_parm_(q, 40.0, 90.0, 10.0, -90.0, 30.0, 1.0);
  EXPECT_EQ(Routines(pe_prj_hotine_two_point_center_vector, wgs84_a, wgs84_e2, q).constants_result(), 29);

  // 170 and -170 degrees are 20 degrees apart.
  double r[16];
  two_point_parm_(q, 170.0, 30.0, -170.0, 35.0, 32.0, 1.0);
  // The same point written as 190, so the plain difference is already 20. Unwrapped, -170 - 170
  // would be -340 and could name a different line.
  two_point_parm_(r, 170.0, 30.0, 190.0, 35.0, 32.0, 1.0);
  Routines wrapped(pe_prj_hotine_two_point_natorigin_vector, wgs84_a, wgs84_e2, q);
  Routines straight(pe_prj_hotine_two_point_natorigin_vector, wgs84_a, wgs84_e2, r);
  for (int i = 0; i <= 10; ++i)
    EXPECT_NEAR(wrapped.dvals()[i], straight.dvals()[i], 1e-12 * (1 + std::fabs(straight.dvals()[i])));

  // On a sphere from a point of the equator: the great circle's azimuth.
  two_point_parm_(q, 0.0, 0.0, 90.0, 45.0, 0.0, 1.0);
  // From (0, 0) to (90, 45) the azimuth satisfies tan = sin 90 / tan 45 = 1, hence 45 degrees. The
  // line crosses the equator at longitude 0, and a centre latitude of 0 puts the centre there too,
  // so u_c is 0.
  Routines sphere(pe_prj_hotine_two_point_center_vector, 6371000.0, 0.0, q);
  EXPECT_NEAR(sphere.dvals()[2], 0.0, 1e-15);
  EXPECT_NEAR(2.0 * sphere.dvals()[8], M_PI / 4, 1e-15);
  EXPECT_NEAR(std::asin(sphere.dvals()[5]), M_PI / 4, 1e-15);
  EXPECT_NEAR(sphere.dvals()[7], 0.0, 1e-9);
  std::vector<double> loaded = {0.5, 0.3}, bare = loaded;
  sphere.forward(&loaded);
  pe_prj_hotine_two_point_fwd(sphere.sphere(), q, 1, bare.data(), nullptr, nullptr);
  double unrectified[2] = {0.5, 0.3};
  // Called directly, the engine leaves out the 45 degree rotation even when given constants, so it
  // can be matched with the run that had none.
  pe_prj_hotine_two_point_fwd(sphere.sphere(), q, 1, unrectified, nullptr, const_cast<double*>(sphere.dvals()));
  EXPECT_EQ(bare[0], unrectified[0]);
  EXPECT_EQ(bare[1], unrectified[1]);
}

TEST(Hotine, validation) {
  struct Case_ {
    const pe_prj_vector_t* vector;
    int missing;  // slot left out
    int result;
    const char* message;
  };
  // Result and message are separate: without a scale factor the set is still accepted, though the
  // slot is reported, while a missing azimuth is refused. An empty message marks a slot the form
  // does not need, such as 14 outside the rso vectors or 7 for two points.
  const Case_ cases[] = {
      {&pe_prj_hotine_azimuth_center_vector, 5, 1, "Missing parameter: Scale_Factor"},
      {&pe_prj_hotine_azimuth_natorigin_vector, 7, 0, "Missing parameter: Azimuth"},
      {&pe_prj_hotine_azimuth_natorigin_vector, 14, 1, ""},
      {&pe_prj_rso_center_vector, 14, 0, "Missing parameter: XY_Plane_Rotation"},
      {&pe_prj_rso_natorigin_vector, 10, 0, "Missing parameter: Longitude_Of_Center"},
      {&pe_prj_hotine_two_point_center_vector, 9, 0, "Missing parameter: Longitude_Of_2nd_Point"},
      {&pe_prj_hotine_two_point_natorigin_vector, 7, 1, ""},
      {&pe_prj_hotine_two_point_natorigin_vector, 11, 0, "Missing parameter: Latitude_Of_Center"},
  };
  for (const Case_& c : cases) {
    SCOPED_TRACE(std::string(c.vector->name) + " " + std::to_string(c.missing));
    const Validation v = validate_without(*c.vector, {c.missing});
    EXPECT_EQ(v.result, c.result);
    EXPECT_EQ(v.message, c.message);
  }
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
