#include <gtest/gtest.h>

#include <GeographicLib/TransverseMercator.hpp>
#include <GeographicLib/TransverseMercatorExact.hpp>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "projection/conversions/geog_proj.h"
#include "projection/errors/errors.h"
#include "projection/geodesy/latitudes.h"
#include "projection/methods/vectors.h"
#include "projection/objects/parameter.h"
#include "projection/objects/projcs.h"
#include "tests/projection/methods/method_test_support.h"
#include "tests/projection/methods/peer_systems.h"
#include "tests/support/peer_projection.h"
#include "tests/support/wgs84.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

using Test_support::Peer_projection;
using Test_support::wgs84_gcs;
using namespace Method_test;

std::string tmerc_(double lambda0, double phi0, double k0) {
  char text[160];
  std::snprintf(text, sizeof text, "+proj=tmerc +ellps=WGS84 +lon_0=%.17g +lat_0=%.17g +k_0=%.17g", lambda0, phi0, k0);
  return text;
}

void parm_(double parm[16], double lambda0, double phi0, double k0) {
  for (int i = 0; i < 16; ++i) parm[i] = 0.0;
  parm[2] = lambda0 * kDeg;
  parm[5] = k0;
  parm[6] = phi0 * kDeg;
}

// Within reach of the central meridian both forms agree with the peer's
// exact transverse Mercator; the complex form also far from it.
TEST(Transverse_mercator, agrees_with_the_oracle) {
  const struct {
    const pe_prj_vector_t* vector;
    double lambda0, phi0, k0;
    double reach;      // degrees from the central meridian
    double tolerance;  // metres
  } cases[] = {
      {&pe_prj_transverse_mercator_vector, 15.0, 0.0, 0.9996, 3.0, 1e-5},
      {&pe_prj_gauss_kruger_vector, -117.0, 0.0, 0.9996, 3.0, 1e-5},
      {&pe_prj_transverse_mercator_vector, 9.0, 49.0, 0.9996012717, 3.0, 1e-5},
      {&pe_prj_transverse_mercator_complex_vector, 15.0, 0.0, 0.9996, 3.0, 1e-6},
      {&pe_prj_transverse_mercator_complex_vector, 0.0, 0.0, 1.0, 45.0, 1e-6},
      {&pe_prj_transverse_mercator_complex_vector, -60.0, 45.0, 0.9999, 45.0, 1e-6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.vector->name) + " " + std::to_string(c.lambda0) + " " + std::to_string(c.reach));
    double parm[16];
    parm_(parm, c.lambda0, c.phi0, c.k0);
    Routines tm(*c.vector, wgs84_a, wgs84_e2, parm);
    Peer_projection oracle(tmerc_(c.lambda0, c.phi0, c.k0));
    ASSERT_TRUE(oracle.valid());
    const double step = c.reach / 6.0;
    const std::vector<double> input = grid(c.lambda0 - c.reach, c.lambda0 + c.reach, -84.0, 84.0, step);
    std::vector<double> ours = input, theirs = input;
    const int n = static_cast<int>(input.size() / 2);
    ASSERT_EQ(tm.forward(&ours), n);
    oracle.forward(&theirs);
    EXPECT_LT(max_difference(ours, theirs), c.tolerance);
    ASSERT_EQ(tm.inverse(&ours), n);
    EXPECT_LT(max_difference(ours, input), 1e-9 * kDeg);
  }
}

TEST(Transverse_mercator, series_near_the_exact_form) {
  double parm[16];
  parm_(parm, 0.0, 0.0, 0.9996);
  Routines gk(pe_prj_gauss_kruger_vector, wgs84_a, wgs84_e2, parm);
  Routines exact(pe_prj_transverse_mercator_complex_vector, wgs84_a, wgs84_e2, parm);
  // The inverse takes the series' own points back to 1e-12 radians; the
  // power series stays within 0.5 mm of the exact form up to 6 degrees and
  // Krueger's within 1e-8 m beyond.
  for (double lon : {1.0, 3.0, 6.0, 10.0}) {
    for (double lat : {10.0, 45.0, 60.0}) {
      SCOPED_TRACE(std::to_string(lon) + " " + std::to_string(lat));
      const std::vector<double> input = {lon * kDeg, lat * kDeg};
      std::vector<double> series = input, complex = input;
      gk.forward(&series);
      exact.forward(&complex);
      EXPECT_LT(max_difference(series, complex), lon <= 3.0 ? 1e-5 : lon <= 6.0 ? 5e-4 : 1e-8);
      gk.inverse(&series);
      EXPECT_LT(max_difference(series, input), 1e-12);
      exact.inverse(&complex);
      EXPECT_LT(max_difference(complex, input), 1e-14);
    }
  }
}

// The inverse ends with a single Newton step where the first guess is close:
// that step must still land on the series' own point to rounding, across the
// zone and beyond it (where the full search takes over).
TEST(Transverse_mercator, inverse_inverts_the_series_to_rounding) {
  double parm[16];
  parm_(parm, 15.0, 0.0, 0.9996);
  Routines gk(pe_prj_gauss_kruger_vector, wgs84_a, wgs84_e2, parm);
  const std::vector<double> input = grid(15.0 - 12.0, 15.0 + 12.0, -84.0, 84.0, 0.37);
  std::vector<double> ours = input;
  const int n = static_cast<int>(input.size() / 2);
  ASSERT_EQ(gk.forward(&ours), n);
  ASSERT_EQ(gk.inverse(&ours), n);
  EXPECT_LT(max_difference(ours, input), 4e-15);
}

TEST(Transverse_mercator, origins_and_poles) {
  double parm[16];
  parm_(parm, 20.0, 0.0, 0.9996);
  for (const pe_prj_vector_t* vector : {&pe_prj_gauss_kruger_vector, &pe_prj_transverse_mercator_complex_vector}) {
    SCOPED_TRACE(vector->name);
    Routines tm(*vector, wgs84_a, wgs84_e2, parm);
    // The pole: x at the central meridian, y k0 times the quarter meridian.
    std::vector<double> pole = {1.0, M_PI / 2, -2.0, -M_PI / 2};
    ASSERT_EQ(tm.forward(&pole), 2);
    EXPECT_NEAR(pole[0], 0.0, 1e-6);
    EXPECT_NEAR(pole[1], 0.9996 * pe_q90(wgs84_a, wgs84_e2), 1e-6);
    EXPECT_NEAR(pole[3], -pole[1], 1e-6);
    // The origin comes back from the first guess.
    std::vector<double> origin = {0.0, 0.0};
    ASSERT_EQ(tm.inverse(&origin), 1);
    EXPECT_DOUBLE_EQ(origin[0], 20.0 * kDeg);
    EXPECT_EQ(origin[1], 0.0);
    // No constants given: the same results.
    std::vector<double> loaded = {0.5, 0.8, 0.2, -0.3}, temporary = loaded;
    tm.forward(&loaded);
    tm.forward(&temporary, false);
    EXPECT_EQ(loaded, temporary);
    tm.inverse(&loaded);
    tm.inverse(&temporary, false);
    EXPECT_EQ(loaded, temporary);
    // NaN in, NaN out.
    std::vector<double> nan = {NAN, 0.5};
    tm.forward(&nan);
    EXPECT_TRUE(std::isnan(nan[0]));
    nan = {NAN, 1000.0};
    EXPECT_EQ(tm.inverse(&nan), 0);
    EXPECT_TRUE(std::isnan(nan[0]) && std::isnan(nan[1]));
  }
  // A latitude of origin: its own point has northing 0.
  parm_(parm, 0.0, 45.0, 0.9996);
  Routines exact(pe_prj_transverse_mercator_complex_vector, wgs84_a, wgs84_e2, parm);
  Routines series(pe_prj_gauss_kruger_vector, wgs84_a, wgs84_e2, parm);
  std::vector<double> p = {0.0, 45.0 * kDeg}, q = p;
  exact.forward(&p);
  series.forward(&q);
  EXPECT_NEAR(p[1], 0.0, 1e-9);
  EXPECT_NEAR(q[1], 0.0, 1e-9);
}

// Where the peer's series gives out (beyond some 45 degrees from the
// meridian) the complex form stays exact, up to 75 degrees away and up to
// the poles, where it solves in the polar variable.
TEST(Transverse_mercator, complex_form_far_out_and_near_the_poles) {
  double parm[16];
  parm_(parm, 0.0, 0.0, 0.9996);
  Routines exact(pe_prj_transverse_mercator_complex_vector, wgs84_a, wgs84_e2, parm);
  const GeographicLib::TransverseMercatorExact oracle(wgs84_a, wgs84_f, 0.9996);
  for (double lat : {-90.0, -89.9999999, -89.99, -88.0, -30.0, 0.5, 45.0, 80.0, 87.0, 89.9, 89.9999, 90.0}) {
    for (double lon = 0.0; lon <= 75.0; lon += 7.5) {
      SCOPED_TRACE(std::to_string(lon) + " " + std::to_string(lat));
      const std::vector<double> input = {lon * kDeg, lat * kDeg};
      std::vector<double> ours = input, theirs(2);
      ASSERT_EQ(exact.forward(&ours), 1);
      oracle.Forward(0.0, lat, lon, theirs[0], theirs[1]);
      EXPECT_LT(max_difference(ours, theirs), 1e-7);  // the poles stand 25 ulp short
      ASSERT_EQ(exact.inverse(&ours), 1);
      EXPECT_NEAR(ours[1], input[1], 1e-14);
      if (std::fabs(lat) < 89.9) {
        EXPECT_NEAR(ours[0], input[0], 1e-13);
      }
    }
  }
}

// EPSG systems whose areas of use reach far from their central meridians
// (the boxes in each system's own geographic coordinates), through the
// factory and the pipeline beside the peer's definitions of the same codes:
// points at growing distances from the meridian, forward within 1 mm of the
// peer and back within 1 mm of the input; and within 3.5 degrees of the
// meridian the answers the zones have always had, to 1e-9 m.
TEST(Transverse_mercator, systems_far_from_their_meridian) {
  const struct {
    int code;
    double west, east, south, north;
  } areas[] = {
      {3893, 38.79, 48.61, 29.06, 37.39},        {6646, 38.79, 48.61, 29.06, 37.39},
      {22236, 21.0, 27.0, -26.88, -17.78},       {26591, -6.5223333, -0.4523333, 36.53, 47.04},  // Rome meridian
      {2156, -173.75, -165.2, -17.56, -10.02},   {21817, -79.1, -66.87, -4.23, 13.68},
      {23853, 95.16, 141.01, -10.98, 5.97},      {23886, 95.16, 141.01, -10.98, 5.97},
      {29118, -91.72, -25.28, -55.96, 12.52},    {29119, -91.72, -25.28, -55.96, 12.52},
      {29120, -91.72, -25.28, -55.96, 12.52},    {29121, -91.72, -25.28, -55.96, 12.52},
      {29177, -91.72, -25.28, -55.96, 12.52},    {29178, -91.72, -25.28, -55.96, 12.52},
      {29179, -91.72, -25.28, -55.96, 12.52},    {29180, -91.72, -25.28, -55.96, 12.52},
      {29635, 21.82, 38.66, 3.49, 22.24},        {29636, 21.82, 38.66, 3.49, 22.24},
      {31461, 5.86, 13.84, 47.27, 55.09},
  };
  for (const auto& area : areas) {
    SCOPED_TRACE(area.code);
    pe_projcs_t* pcs = pe_factory_projcs(area.code);
    ASSERT_NE(pcs, nullptr);
    double parm[16];
    pe_projcs_parm_array(pcs, parm);
    pe_projcs_del(pcs);
    const double cm = parm[2] / kDeg;
    std::vector<double> points;
    for (double lat : {area.south, (area.south + area.north) / 2, area.north}) {
      for (double d : {0.5, 2.0, 3.45, 5.0, 6.5, 7.7, 12.0, 15.5, 24.0, 40.0, 56.0})
        for (double side : {-1.0, 1.0})
          if (cm + side * d >= area.west && cm + side * d <= area.east) points.insert(points.end(), {cm + side * d, lat});
      points.insert(points.end(), {area.west, lat, area.east, lat});
    }
    const Peer_agreement agreement = agreement_with_peer(area.code, points);
    ASSERT_TRUE(agreement.made);
    EXPECT_EQ(agreement.refused + agreement.peer_refused, 0);
    EXPECT_LE(agreement.forward, 1e-3) << "at " << agreement.worst_lon << " " << agreement.worst_lat;
    EXPECT_LE(agreement.round_trip, 1e-3);
  }
  // Recorded before Krueger's series took over beyond the zones.
  const struct {
    int code;
    double lon, lat, x, y;
  } recorded[] = {
      {3893, 46, 33.225, 753418.0490032072, 465363.5999761383},
      {3893, 47, 33.225, 846581.9509967928, 465363.5999761383},
      {3893, 43.05, 33.225, 478507.9800135386, 470559.5895170718},
      {6646, 46, 33.225, 753418.4966230736, 465330.7182051254},
      {6646, 47, 33.225, 846581.5033769264, 465330.7182051254},
      {6646, 43.05, 33.225, 478511.0617071806, 470526.6583950592},
      {21817, -77.55, 4.725, 882847.5629128939, 523222.4051200614},
      {23853, 134.5, -2.505, 444414.4216272155, -276891.0716893930},
      {23853, 135.5, -2.505, 555585.5783727845, -276891.0716893930},
      {23853, 131.55, -2.505, 116231.7440585695, -277385.9253138728},
      {23853, 138.45, -2.505, 883768.2559414306, -277385.9253138728},
      {23886, 96.45, -2.505, 883768.2559414320, 9722614.0746861268},
      {29118, -75.5, -21.72, 448288.2105172033, -2401927.0665435819},
      {29118, -74.5, -21.72, 551711.7894827980, -2401927.0665435819},
      {29118, -78.45, -21.72, 143034.2613226802, -2405824.0922428053},
      {29118, -71.55, -21.72, 856965.7386773198, -2405824.0922428053},
      {29177, -81.5, -21.72, 448288.2105172020, 7598072.9334564181},
      {29177, -80.5, -21.72, 551711.7894827967, 7598072.9334564181},
      {29177, -84.45, -21.72, 143034.2613226802, 7594175.9077571947},
      {29177, -77.55, -21.72, 856965.7386773198, 7594175.9077571947},
      {29635, 26.5, 12.865, 445748.4361239333, 1422132.0346475348},
      {29635, 27.5, 12.865, 554251.5638760667, 1422132.0346475348},
      {29635, 23.55, 12.865, 125463.1910363464, 1424592.2514283764},
      {29635, 30.45, 12.865, 874536.8089636540, 1424592.2514283764},
      {31461, 6.45, 51.18, 1741183.1403784498, 5677188.7517669499},
  };
  for (const auto& r : recorded) {
    SCOPED_TRACE(std::to_string(r.code) + " " + std::to_string(r.lon));
    pe_projcs_t* pcs = pe_factory_projcs(r.code);
    ASSERT_NE(pcs, nullptr);
    double point[] = {r.lon, r.lat};
    ASSERT_EQ(pe_geog_to_proj(pcs, 1, point), 1);
    EXPECT_NEAR(point[0], r.x, 1e-9);
    EXPECT_NEAR(point[1], r.y, 1e-9);
    pe_projcs_del(pcs);
  }
}

// Krueger's series answers up to 70 degrees of arc from the central
// meridian on the conformal sphere, within 1e-4 m of the exact projection
// and back to the input; beyond, in both directions, a point is NaN and not
// counted.
TEST(Transverse_mercator, krueger_series_and_its_reach) {
  double parm[16];
  parm_(parm, 0.0, 0.0, 0.9996);
  Routines gk(pe_prj_gauss_kruger_vector, wgs84_a, wgs84_e2, parm);
  const GeographicLib::TransverseMercatorExact oracle(wgs84_a, wgs84_f, 0.9996);
  const struct {
    double lon, lat;
    double tolerance;  // metres from the exact form
    double back;       // radians from the input after the inverse
  } within[] = {
      {6.5, 0.0, 1e-8, 1e-14},    {7.7, 33.0, 1e-8, 1e-14},    {24.0, -10.0, 1e-8, 1e-14},
      {45.0, 70.0, 1e-8, 1e-14},  {56.0, 0.5, 1e-8, 1e-14},    {60.0, 10.0, 1e-7, 1e-13},
      {69.5, 1.0, 1e-4, 1e-11},   {120.0, 70.0, 1e-8, 1e-14},  {179.0, 85.0, 1e-8, 1e-14},
      {-100.0, -80.0, 1e-8, 1e-14}, {90.0, 89.0, 1e-8, 1e-13}, {-6.01, 89.9, 1e-8, 1e-12},
  };
  for (const auto& w : within) {
    SCOPED_TRACE(std::to_string(w.lon) + " " + std::to_string(w.lat));
    const std::vector<double> input = {w.lon * kDeg, w.lat * kDeg};
    std::vector<double> ours = input, theirs(2);
    ASSERT_EQ(gk.forward(&ours), 1);
    oracle.Forward(0.0, w.lat, w.lon, theirs[0], theirs[1]);
    EXPECT_LT(max_difference(ours, theirs), w.tolerance);
    ASSERT_EQ(gk.inverse(&ours), 1);
    EXPECT_LT(max_difference(ours, input), w.back);
  }
  std::vector<double> beyond = {70.5 * kDeg, 0.0, -80.0 * kDeg, 10.0 * kDeg, 1.0 * kDeg, 0.5 * kDeg};
  EXPECT_EQ(gk.forward(&beyond), 1);
  EXPECT_TRUE(std::isnan(beyond[0]) && std::isnan(beyond[1]) && std::isnan(beyond[2]) && std::isnan(beyond[3]));
  EXPECT_FALSE(std::isnan(beyond[4]));
  // x of 71 degrees of arc on the equator, and the point of 69.
  double x71, x69, y;
  oracle.Forward(0.0, 0.0, 71.0, x71, y);
  oracle.Forward(0.0, 0.0, 69.0, x69, y);
  std::vector<double> far = {x71, 0.0, -x71, 1e6, x69, 0.0};
  EXPECT_EQ(gk.inverse(&far), 1);
  EXPECT_TRUE(std::isnan(far[0]) && std::isnan(far[1]) && std::isnan(far[2]) && std::isnan(far[3]));
  EXPECT_NEAR(far[4], 69.0 * kDeg, 1e-12);
}

TEST(Transverse_mercator, sphere) {
  const double r = 6371000.0;
  double parm[16];
  parm_(parm, 0.0, 10.0, 0.9996);
  Routines gk(pe_prj_gauss_kruger_vector, r, 0.0, parm);
  Routines exact(pe_prj_transverse_mercator_complex_vector, r, 0.0, parm);
  // The sphere's Krueger series has no terms beyond the first: exact. (The
  // peer's spherical formula loses digits to an arccosine at the equator.)
  const GeographicLib::TransverseMercator oracle(r, 0.0, 0.9996);
  const std::vector<double> input = grid(-80.0, 80.0, -80.0, 80.0, 10.0);
  std::vector<double> ours = input, theirs = input, complex = input;
  gk.forward(&ours);
  exact.forward(&complex);
  double x0, y0;
  oracle.Forward(0.0, 10.0, 0.0, x0, y0);
  for (size_t i = 0; i < theirs.size(); i += 2) {
    oracle.Forward(0.0, input[i + 1] / kDeg, input[i] / kDeg, theirs[i], theirs[i + 1]);
    theirs[i + 1] -= y0;
  }
  EXPECT_LT(max_difference(ours, theirs), 1e-6);
  EXPECT_EQ(ours, complex);
  gk.inverse(&ours);
  EXPECT_LT(max_difference(ours, input), 1e-9 * kDeg);

  // 90 degrees from the central meridian on the equator: finite.
  parm_(parm, 0.0, 0.0, 0.9996);
  Routines equator(pe_prj_gauss_kruger_vector, r, 0.0, parm);
  std::vector<double> edge = {M_PI / 2, 0.0, -M_PI / 2, 0.0};
  equator.forward(&edge);
  EXPECT_NEAR(edge[0], 16.98210592371866 * r * 0.9996, 1e-6);
  EXPECT_NEAR(edge[2], -16.98210592371866 * r * 0.9996, 1e-6);
  // The inverse keeps its latitudes within the quarter turn.
  std::vector<double> far = {0.0, 5.0 * r, 1e7, 1e8};
  equator.inverse(&far);
  EXPECT_LE(std::fabs(far[1]), M_PI / 2);
  EXPECT_LE(std::fabs(far[3]), M_PI / 2);
}

TEST(Transverse_mercator, validation) {
  pe_parameter_t* p = pe_parameter_new("x", 0.0);
  pe_parameter_t* entries[16] = {p, p, nullptr, nullptr, nullptr, p, p};
  for (const pe_prj_vector_t* vector :
       {&pe_prj_gauss_kruger_vector, &pe_prj_transverse_mercator_vector, &pe_prj_transverse_mercator_complex_vector}) {
    SCOPED_TRACE(vector->name);
    pe_err_t err;
    pe_err_clear(&err);
    EXPECT_EQ(vector->valid(entries, "UTM", &err), 0);
    EXPECT_EQ(err.severity, PE_ERR_ERROR);
    EXPECT_EQ(err.number, 347);
    EXPECT_STREQ(err.message, "Missing parameter: Central_Meridian");
    entries[2] = p;
    entries[5] = nullptr;
    pe_err_clear(&err);
    EXPECT_EQ(vector->valid(entries, "UTM", &err), 1);
    EXPECT_EQ(err.severity, PE_ERR_WARNING);
    EXPECT_STREQ(err.message, "Missing parameter: Scale_Factor");
    entries[2] = nullptr;
    entries[5] = p;
  }
  pe_parameter_del(p);
}

// A UTM zone through the pipeline, in metres and in feet.
TEST(Transverse_mercator, utm_zone_through_the_pipeline) {
  for (const char* unit : {"UNIT[\"Meter\",1.0]", "UNIT[\"Foot\",0.3048]"}) {
    SCOPED_TRACE(unit);
    const std::string text = std::string("PROJCS[\"WGS_1984_UTM_Zone_33N\",") + wgs84_gcs +
                             ",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],"
                             "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",15.0],"
                             "PARAMETER[\"Scale_Factor\",0.9996],PARAMETER[\"Latitude_Of_Origin\",0.0]," +
                             unit + "]";
    pe_projcs_t* pcs = pe_projcs_from_string(text.c_str());
    ASSERT_NE(pcs, nullptr);
    const double foot = std::string(unit).find("Foot") != std::string::npos ? 0.3048 : 1.0;
    double points[] = {15.0, 0.0, 17.5, 52.25, 12.0, -30.0};
    const double input[] = {15.0, 0.0, 17.5, 52.25, 12.0, -30.0};
    ASSERT_EQ(pe_geog_to_proj(pcs, 3, points), 3);
    // The false easting is stated in the system's unit.
    EXPECT_NEAR(points[0], 500000.0, 1e-9);
    std::vector<double> theirs = {17.5 * kDeg, 52.25 * kDeg, 12.0 * kDeg, -30.0 * kDeg};
    Peer_projection("+proj=utm +zone=33 +ellps=WGS84").forward(&theirs);
    EXPECT_NEAR(points[2] * foot, theirs[0] + 500000.0 * (foot - 1.0), 1e-5);
    EXPECT_NEAR(points[3] * foot, theirs[1], 1e-5);
    ASSERT_EQ(pe_proj_to_geog(pcs, 3, points), 3);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(points[i], input[i], 1e-9) << i;
    pe_projcs_del(pcs);
  }
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
