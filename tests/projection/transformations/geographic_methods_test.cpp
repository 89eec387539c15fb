/*
 * Checks coordinate transformations between geographic systems against an independent peer
 * library, and against their own inverses and edge cases. In the main comparisons a list of {lon,
 * lat, h} triples is copied, one copy goes through a routine found in the method registry, the
 * other through a peer definition, and the two are compared with separate tolerances for angles
 * and heights. The routines take radians, metres and a scale given as a fraction, while the peer
 * strings take arc-seconds and parts per million, so the table values are converted on the way.
 * Two tests go through pe_geog_to_geog instead, which works in degrees.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "projection/conversions/geog_geog.h"
#include "projection/core/methlist.h"
#include "projection/factory/factory.h"
#include "projection/objects/object.h"
#include "projection/objects/geogtran.h"
#include "projection/objects/method.h"
#include "projection/objects/parameter.h"
#include "tests/support/peer_projection.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

using Test_support::Peer_projection;

constexpr double kGeographic_methods_deg_ = 0.017453292519943295;
// One arc-second in radians, pi / 648000.
constexpr double kArc_second_ = 4.84813681109536e-6;
constexpr double kHalf_pi_ = 1.5707963267948966;

// An ellipsoid in the two forms needed here: text for the peer's definitions and a numeric pair
// for the routines.
struct Spheroid_ {
  double a;
  double rf;
  // std::to_string keeps six decimals, so 298.257223563 reaches the peer as 298.257224. That moves
  // the polar radius by about 3e-5 m, which stays below the 1e-4 m height tolerance of the
  // comparisons.
  std::string proj() const { return "+a=" + std::to_string(a) + " +rf=" + std::to_string(rf); }
  double f() const { return 1.0 / rf; }
  // Fills {semi-major axis, eccentricity squared}, with e2 = 2f - f*f, about 0.00669438 for
  // wgs84_. The routines expect this pair, not the flattening.
  void sphere(double s[2]) const {
    s[0] = a;
    s[1] = (2.0 - f()) * f();
  }
};

const Spheroid_ wgs84_{6378137.0, 298.257223563};
const Spheroid_ intl1924_{6378388.0, 297.0};
const Spheroid_ clarke1866_{6378206.4, 294.9786982};
const Spheroid_ bessel_{6377397.155, 299.1528128};

// Points {lon, lat, h}: radians and metres, away from the exact poles
// where the longitude is a convention.
std::vector<double> geographic_methods_points_() {
  std::vector<double> p;
  const double lats[] = {-89.9, -60, -30, 0, 30, 45, 60, 89.9};
  const double lons[] = {-179.9, -120, -45, 0, 45, 120, 179.9};
  // The counter cycles the heights through -200, 1300 and 2800 m. With seven longitudes per
  // latitude the cycle shifts by one from row to row, so a given longitude meets different
  // heights. The list holds 8 * 7 = 56 points.
  int k = 0;
  for (double lat : lats)
    for (double lon : lons)
      p.insert(p.end(), {lon * kGeographic_methods_deg_, lat * kGeographic_methods_deg_, (k++ % 3) * 1500.0 - 200.0});
  return p;
}

// The peer library's definition applied to {lon, lat, h} triples in place.
void proj_apply_(const std::string& definition, PJ_DIRECTION direction, std::vector<double>* xyz) {
  const Peer_projection peer(definition);
  // A fatal assertion leaves just this helper. The triples then stay untransformed and the
  // caller's comparison still runs.
  ASSERT_TRUE(peer.valid()) << definition;
  // Longitude, latitude and height are interleaved, so both the horizontal pointer and the height
  // pointer advance by three doubles per point.
  peer.transform(direction, xyz->data(), xyz->size() / 3, 3, xyz->data() + 2, 3);
}

// The registry's routine of that method and direction on triples.
int apply_(int code, int direction, const Spheroid_& from, const Spheroid_& to, const double parm[16],
           std::vector<double>* xyz, bool with_heights = true) {
  const pe_mth_vector_t* v = pe_methlist_from_code(code);
  // Not fatal, because ASSERT macros cannot be used in a function that returns a value.
  EXPECT_NE(v, nullptr);
  const size_t n = xyz->size() / 3;
  // The routines take {lon, lat} pairs and a separate height array, so the triples are split here
  // and merged again after the call.
  std::vector<double> coord(2 * n);
  std::vector<double> heights(n);
  for (size_t i = 0; i < n; ++i) {
    coord[2 * i] = (*xyz)[3 * i];
    coord[2 * i + 1] = (*xyz)[3 * i + 1];
    heights[i] = (*xyz)[3 * i + 2];
  }
  double s1[2];
  double s2[2];
  from.sphere(s1);
  to.sphere(s2);
  // The spheroids are passed in the same order for both directions. For the inverse the points
  // therefore lie on the second spheroid and the result on the first; the choice of routine alone
  // carries the direction.
  pe_mth_fwd_rtn routine = direction == 0 ? v->forward : v->inverse;
  const int done =
      routine(nullptr, s1, s2, parm, static_cast<int>(n), coord.data(), with_heights ? heights.data() : nullptr);
  for (size_t i = 0; i < n; ++i) {
    (*xyz)[3 * i] = coord[2 * i];
    (*xyz)[3 * i + 1] = coord[2 * i + 1];
    // Without heights the routine was given null, and the caller's third values stay as they were.
    if (with_heights) (*xyz)[3 * i + 2] = heights[i];
  }
  return done;
}

// Compares triples: angle is the tolerance in radians for longitude and latitude, height the one
// in metres.
void expect_near_(const std::vector<double>& got, const std::vector<double>& want, double angle, double height) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); i += 3) {
    SCOPED_TRACE(i / 3);
    // Longitudes are compared modulo a full turn, so 180 degrees and -180 degrees count as equal.
    // Latitudes have no such wrap and are compared directly.
    EXPECT_NEAR(std::remainder(got[i] - want[i], 2 * M_PI), 0.0, angle);
    EXPECT_NEAR(got[i + 1], want[i + 1], angle);
    EXPECT_NEAR(got[i + 2], want[i + 2], height);
  }
}

// In radians. On the ground this is about 0.1 mm, which matches the 1e-4 m used for heights beside
// it.
const double kOne_nano_degree_ = 1e-9 * kGeographic_methods_deg_;

// The seven-parameter methods and the translation against the peer's
// exact Helmert between its Earth-centred conversions, both directions.
// Position_Vector is Coordinate_Frame with the rotations negated, so its
// oracle is the peer's coordinate-frame form of the negated angles: the
// peer's own position-vector form transposes the exact matrix instead,
// which differs in the second order of the angles (some 5e-9 degrees for
// rotations of a few arc-seconds).
TEST(Geographic_methods, similarity_methods_agree_with_the_peer) {
  struct Case {
    int code;
    Spheroid_ from, to;
    double t[3];
    double r[3];  // arc-seconds
    double ds;    // parts per million
  } cases[] = {
      {9607, intl1924_, wgs84_, {-89.5, -93.8, -123.1}, {0, 0, -0.156}, 1.2},
      {9606, wgs84_, wgs84_, {0, 0, 4.5}, {0, 0, 0.554}, 0.219},
      {109607, bessel_, wgs84_, {598.1, 73.7, 418.2}, {0.202, 0.045, -2.455}, 6.7},
      // Rotations of degrees, where only the exact matrix agrees.
      {9607, clarke1866_, bessel_, {-120, 300, 40}, {5000, 3000, -8000}, 50},
      {9606, bessel_, clarke1866_, {-120, 300, 40}, {-7000, 9000, 4000}, -30},
      {9603, clarke1866_, wgs84_, {-8, 160, 176}, {0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " " + std::to_string(c.r[0]));
    // Changes the signs in the peer's text only; the routine's own parameters below keep the signs
    // of the table.
    const double turn = c.code == 9606 ? -1.0 : 1.0;
    const std::string peer =
        "+proj=pipeline +step +proj=cart " + c.from.proj() + " +step +proj=helmert +x=" + std::to_string(c.t[0]) +
        " +y=" + std::to_string(c.t[1]) + " +z=" + std::to_string(c.t[2]) + " +rx=" + std::to_string(turn * c.r[0]) +
        " +ry=" + std::to_string(turn * c.r[1]) + " +rz=" + std::to_string(turn * c.r[2]) +
        " +s=" + std::to_string(c.ds) + " +exact +convention=coordinate_frame +step +inv +proj=cart " + c.to.proj();
    // Slots 0 to 2 hold the translations in metres, 3 to 5 the rotations in radians and 6 the
    // scale difference as a fraction, so 1.2 parts per million becomes 1.2e-6. The remaining slots
    // are zero.
    double parm[16] = {c.t[0],     c.t[1], c.t[2], c.r[0] * kArc_second_, c.r[1] * kArc_second_, c.r[2] * kArc_second_,
                       c.ds * 1e-6};
    for (int direction = 0; direction < 2; ++direction) {
      SCOPED_TRACE(direction);
      std::vector<double> mine = geographic_methods_points_();
      // Copied before apply_ overwrites its argument, so both sides start from the same input.
      std::vector<double> want = mine;
      EXPECT_EQ(apply_(c.code, direction, c.from, c.to, parm, &mine), static_cast<int>(mine.size() / 3));
      proj_apply_(peer, direction == 0 ? PJ_FWD : PJ_INV, &want);
      expect_near_(mine, want, kOne_nano_degree_, 1e-4);
    }
  }
}

// A database step with large rotations, 15772 (Fatu Iva 72 to WGS 84,
// Coordinate_Frame, 33.9", -70.7", 9.4"): the engine turns by the exact
// rotation matrix, the peer's +exact, and so stands 0.28 m from EPSG's
// small-angle formula (the peer's default), which the published parameters
// were fitted with.
TEST(Geographic_methods, database_steps_turn_by_the_exact_matrix) {
  pe_geogtran_t* gt = pe_factory_geogtran(15772);
  ASSERT_NE(gt, nullptr);
  double point[] = {-138.541908, -10.366017};
  ASSERT_EQ(pe_geog_to_geog(gt, 1, point, nullptr, 0), 1);
  pe_object_del(gt);
  // The definition is cut at the end of the Helmert step, so that +exact can be inserted there and
  // the two peer results differ in nothing else.
  const std::string step =
      "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step +proj=cart +ellps=intl "
      "+step +proj=helmert +x=347.103 +y=1078.125 +z=2623.922 +rx=33.8875 +ry=-70.6773 +rz=9.3943 +s=186.074 "
      "+convention=coordinate_frame";
  const std::string back = " +step +inv +proj=cart +ellps=WGS84 +step +proj=unitconvert +xy_in=rad +xy_out=deg";
  const PJ_XY exact = Peer_projection(step + " +exact" + back).forward(-138.541908, -10.366017);
  const PJ_XY small_angle = Peer_projection(step + back).forward(-138.541908, -10.366017);
  EXPECT_NEAR(point[0], exact.x, 1e-10);
  EXPECT_NEAR(point[1], exact.y, 1e-10);
  // Metres per degree along a meridian on a sphere of this radius, about 111319. Longitude
  // differences are further scaled by the cosine of the latitude.
  const double metres = 6378137.0 * kGeographic_methods_deg_;
  const double gap = std::hypot((point[0] - small_angle.x) * metres * std::cos(point[1] * kGeographic_methods_deg_),
                                (point[1] - small_angle.y) * metres);
  // The lower bound shows that the engine does not use the small-angle form; the upper bound keeps
  // the gap at the size expected for these parameters.
  EXPECT_GT(gap, 0.27);
  EXPECT_LT(gap, 0.28);
}

TEST(Geographic_methods, molodensky_forms_agree_with_the_peer) {
  struct Case {
    int code;
    Spheroid_ from, to;
    double t[3];
  } cases[] = {
      {9604, intl1924_, wgs84_, {-87, -98, -121}},
      {9605, intl1924_, wgs84_, {-87, -98, -121}},
      {9604, clarke1866_, wgs84_, {-8, 160, 176}},
      {9605, wgs84_, bessel_, {-598.1, -73.7, -418.2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    char peer[512];
    // The flattening difference needs the full 17 digits: from intl1924_ to wgs84_ it is about
    // -1.419e-5, which six decimals would cut to -0.000014. The axis difference there is 6378137 -
    // 6378388 = -251 m.
    std::snprintf(peer, sizeof peer, "+proj=molodensky %s +da=%.10f +df=%.17g +dx=%g +dy=%g +dz=%g%s",
                  c.from.proj().c_str(), c.to.a - c.from.a, c.to.f() - c.from.f(), c.t[0], c.t[1], c.t[2],
                  c.code == 9605 ? " +abridged" : "");
    const double parm[16] = {c.t[0], c.t[1], c.t[2]};
    std::vector<double> mine = geographic_methods_points_();
    std::vector<double> want = mine;
    apply_(c.code, 0, c.from, c.to, parm, &mine);
    proj_apply_(peer, PJ_FWD, &want);
    expect_near_(mine, want, kOne_nano_degree_, 1e-4);

    // The inverse is the formula run back: close, not exact (and poorer
    // near the poles, left out here).
    apply_(c.code, 1, c.from, c.to, parm, &mine);
    std::vector<double> start = geographic_methods_points_();
    // Points beyond 61 degrees have longitude and latitude zeroed on both sides, so they compare
    // equal. This drops the rows at 89.9 degrees and keeps those at 60. Heights are left alone and
    // are still compared near the poles.
    for (size_t i = 0; i < start.size(); i += 3) {
      if (std::fabs(start[i + 1]) > 61 * kGeographic_methods_deg_)
        mine[i] = start[i] = mine[i + 1] = start[i + 1] = 0.0;
    }
    // The angle tolerance is about 1 m on the ground, far wider than for the forward check, since
    // the approximate inverse does not return exactly to the start.
    expect_near_(mine, start, 1e-5 * kGeographic_methods_deg_, 2.0);
  }
}

TEST(Geographic_methods, molodensky_badekas_turns_about_its_origin) {
  const double p[3] = {3996000.0, 430000.0, 4930000.0};
  const double t[3] = {-0.2, 0.1, 1.3};
  // Arc-seconds; the last one is 3000 / 3600, or about 0.83 degrees, large enough for a
  // small-angle matrix to show.
  const double r[3] = {1.5, -2.25, 3000.0};
  const double ds = 4.5;
  char peer[512];
  std::snprintf(peer, sizeof peer,
                "+proj=pipeline +step +proj=cart %s +step +proj=molobadekas +x=%g +y=%g +z=%g +rx=%g +ry=%g +rz=%g "
                "+s=%g +px=%g +py=%g +pz=%g +exact +convention=coordinate_frame +step +inv +proj=cart %s",
                bessel_.proj().c_str(), t[0], t[1], t[2], r[0], r[1], r[2], ds, p[0], p[1], p[2],
                wgs84_.proj().c_str());
  double parm[16] = {t[0], t[1], t[2], r[0] * kArc_second_, r[1] * kArc_second_, r[2] * kArc_second_, ds * 1e-6};
  // The rotation origin follows the seven parameters, in slots 7 to 9, in metres.
  for (int i = 0; i < 3; ++i) parm[7 + i] = p[i];
  for (int direction = 0; direction < 2; ++direction) {
    SCOPED_TRACE(direction);
    std::vector<double> mine = geographic_methods_points_();
    std::vector<double> want = mine;
    apply_(9636, direction, bessel_, wgs84_, parm, &mine);
    proj_apply_(peer, direction == 0 ? PJ_FWD : PJ_INV, &want);
    expect_near_(mine, want, kOne_nano_degree_, 1e-4);
  }

  // With the origin at the Earth's centre it is Bursa_Wolf, and for any
  // rotation the inverse undoes the forward.
  double large[16] = {t[0], t[1], t[2], r[0] * kArc_second_, r[1] * kArc_second_, r[2] * kArc_second_, ds * 1e-6};
  std::vector<double> badekas = geographic_methods_points_();
  std::vector<double> bursa_wolf = badekas;
  // Slots 7 to 9 of large are still zero at this point, which puts the origin at the centre. They
  // must be filled only after this comparison.
  apply_(9636, 0, bessel_, wgs84_, large, &badekas);
  apply_(109607, 0, bessel_, wgs84_, large, &bursa_wolf);
  expect_near_(badekas, bursa_wolf, 1e-15, 1e-9);
  large[7] = p[0];
  large[8] = p[1];
  large[9] = p[2];
  for (int code : {9636, 109607, 9606}) {
    SCOPED_TRACE(code);
    std::vector<double> round = geographic_methods_points_();
    apply_(code, 0, bessel_, wgs84_, large, &round);
    apply_(code, 1, bessel_, wgs84_, large, &round);
    // The points are built afresh because round has been overwritten twice.
    expect_near_(round, geographic_methods_points_(), 1e-13, 1e-6);
  }
}

TEST(Geographic_methods, poles_missing_heights_and_empty_arrays) {
  // Molodensky at a pole keeps the longitude instead of dividing by 0.
  const double shift[16] = {-87, -98, -121};
  for (int code : {9604, 9605}) {
    // One point at each pole, with different longitudes and heights, so a longitude reset to a
    // fixed value would be noticed.
    std::vector<double> pole = {0.75, kHalf_pi_, 0.0, -0.5, -kHalf_pi_, 10.0};
    apply_(code, 0, intl1924_, wgs84_, shift, &pole);
    EXPECT_EQ(pole[0], 0.75);
    EXPECT_EQ(pole[3], -0.5);
    // The shifted latitude may move off the pole but must not pass it.
    EXPECT_LE(std::fabs(pole[1]), kHalf_pi_);
  }

  // Without heights the geocentric methods take height 0 and write none.
  const double seven[16] = {598.1, 73.7, 418.2, 1e-6, 2e-7, -1.2e-5, 6.7e-6, 10, 20, 30};
  for (int code : {9603, 9606, 9607, 109607, 9636, 9604, 9605}) {
    SCOPED_TRACE(code);
    std::vector<double> zero = geographic_methods_points_();
    for (size_t i = 2; i < zero.size(); i += 3) zero[i] = 0.0;
    std::vector<double> none = zero;
    for (size_t i = 2; i < none.size(); i += 3) none[i] = -7.0;
    apply_(code, 0, bessel_, wgs84_, seven, &zero);
    EXPECT_EQ(apply_(code, 0, bessel_, wgs84_, seven, &none, false), static_cast<int>(none.size() / 3));
    for (size_t i = 0; i < none.size(); i += 3) {
      // Exact equality is intended: a null height array has to lead to the same arithmetic as an
      // array of zeros.
      EXPECT_EQ(none[i], zero[i]);
      EXPECT_EQ(none[i + 1], zero[i + 1]);
      EXPECT_EQ(none[i + 2], -7.0);
    }
  }

  // n <= 0 touches nothing.
  for (const pe_mth_vector_t* const* v = pe_methlist_tbl; *v != nullptr; ++v) {
    // Entries without a forward routine are skipped. An entry that has one must have an inverse
    // too, since that is called without a further test.
    if ((*v)->forward == nullptr) continue;
    SCOPED_TRACE((*v)->name);
    double coord[] = {1.0, 2.0};
    // The spheroid pointers are null here, so a routine has to look at the count before it reads
    // the axes. Zero and a negative count are both tried, and both must return 0.
    EXPECT_EQ((*v)->forward(nullptr, nullptr, nullptr, seven, 0, coord, nullptr), 0);
    EXPECT_EQ((*v)->inverse(nullptr, nullptr, nullptr, seven, -1, coord, nullptr), 0);
    EXPECT_EQ(coord[0], 1.0);
    EXPECT_EQ(coord[1], 2.0);
  }
}

TEST(Geographic_methods, geographic_2d_offset_stops_at_the_poles) {
  double parm[16] = {};
  // Slot 10 is the longitude offset, here 1 degree, and slot 11 the latitude offset, here 2
  // degrees.
  parm[10] = 3600 * kArc_second_;
  parm[11] = 2 * 3600 * kArc_second_;
  const pe_mth_vector_t* v = pe_methlist_from_code(9619);
  double coord[] = {179.5 * kGeographic_methods_deg_, 89.0 * kGeographic_methods_deg_, 10 * kGeographic_methods_deg_,
                    -20 * kGeographic_methods_deg_};
  ASSERT_EQ(v->forward(nullptr, nullptr, nullptr, parm, 2, coord, nullptr), 2);
  // 179.5 + 1 = 180.5 wraps to -179.5. The latitude 89 + 2 = 91 is held at exactly 90 instead of
  // being carried over the pole.
  EXPECT_NEAR(coord[0], -179.5 * kGeographic_methods_deg_, 1e-15);
  EXPECT_EQ(coord[1], kHalf_pi_);
  EXPECT_NEAR(coord[2], 11 * kGeographic_methods_deg_, 1e-15);
  EXPECT_NEAR(coord[3], -18 * kGeographic_methods_deg_, 1e-15);
  ASSERT_EQ(v->inverse(nullptr, nullptr, nullptr, parm, 2, coord, nullptr), 2);
  EXPECT_NEAR(coord[0], 179.5 * kGeographic_methods_deg_, 1e-15);
  // The clamp loses information: the way back gives 90 - 2 = 88, not the 89 it started from. The
  // second point was not clamped and returns to -20.
  EXPECT_NEAR(coord[1], 88.0 * kGeographic_methods_deg_, 1e-15);
  EXPECT_NEAR(coord[3], -20 * kGeographic_methods_deg_, 1e-15);
  parm[11] = -parm[11];
  // With the latitude offset negated, -89.5 - 2 = -91.5 is held at the south pole.
  double south[] = {0.0, -89.5 * kGeographic_methods_deg_};
  v->forward(nullptr, nullptr, nullptr, parm, 1, south, nullptr);
  EXPECT_EQ(south[1], -kHalf_pi_);
}

// The whole road: a transformation made from its text, in degrees with
// its parameters in arc-seconds and parts per million, through the datum
// conversion, against the peer.
TEST(Geographic_methods, through_the_datum_conversion) {
  const char* text =
      "GEOGTRAN[\"T\",GEOGCS[\"GCS_A\",DATUM[\"D_A\",SPHEROID[\"Bessel\",6377397.155,299.1528128]],"
      "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],"
      "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
      "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],"
      "METHOD[\"Position_Vector\"],PARAMETER[\"X_Axis_Translation\",582.0],PARAMETER[\"Y_Axis_Translation\",105.0],"
      "PARAMETER[\"Z_Axis_Translation\",414.0],PARAMETER[\"X_Axis_Rotation\",1.04],"
      "PARAMETER[\"Y_Axis_Rotation\",0.35],PARAMETER[\"Z_Axis_Rotation\",-3.08],"
      "PARAMETER[\"Scale_Difference\",8.3]]";
  pe_geogtran_t* gt = pe_geogtran_from_string(text);
  ASSERT_NE(gt, nullptr);
  double coord[] = {9.5, 48.25, -3.0, 40.0};
  double heights[] = {500.0, 0.0};
  ASSERT_EQ(pe_geog_to_geog(gt, 2, coord, heights, 0), 2);
  // The peer works in radians, so its copy of the input is converted, and the engine's result is
  // converted likewise before the comparison.
  std::vector<double> want = {9.5 * kGeographic_methods_deg_,  48.25 * kGeographic_methods_deg_, 500.0,
                              -3.0 * kGeographic_methods_deg_, 40.0 * kGeographic_methods_deg_,  0.0};
  // The text names Position_Vector, so its rotations appear here with opposite signs under the
  // coordinate-frame convention: 1.04 becomes -1.04 and -3.08 becomes 3.08.
  proj_apply_("+proj=pipeline +step +proj=cart " + bessel_.proj() +
                  " +step +proj=helmert +x=582 +y=105 +z=414 +rx=-1.04 +ry=-0.35 +rz=3.08 +s=8.3 +exact"
                  " +convention=coordinate_frame +step +inv +proj=cart " +
                  wgs84_.proj(),
              PJ_FWD, &want);
  const std::vector<double> got = {
      coord[0] * kGeographic_methods_deg_, coord[1] * kGeographic_methods_deg_, heights[0],
      coord[2] * kGeographic_methods_deg_, coord[3] * kGeographic_methods_deg_, heights[1]};
  expect_near_(got, want, kOne_nano_degree_, 1e-4);
  // The last argument selects the inverse. It runs on the forward result in place, so the starting
  // degrees and heights should come back.
  ASSERT_EQ(pe_geog_to_geog(gt, 2, coord, heights, 1), 2);
  EXPECT_NEAR(coord[0], 9.5, 1e-11);
  EXPECT_NEAR(coord[1], 48.25, 1e-11);
  EXPECT_NEAR(heights[0], 500.0, 1e-6);
  pe_geogtran_del(gt);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
