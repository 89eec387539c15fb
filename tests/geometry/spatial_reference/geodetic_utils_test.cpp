// Geodetic distances and moved points against GeographicLib as an
// independent oracle, through geographic and projected references.
#include "geometry/spatial_reference/geodetic_utils.h"

#include <GeographicLib/Geodesic.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "geometry/core/geometry_exception.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "geometry/spatial_reference/unit.h"
#include "tests/geometry/spatial_reference/sr_texts.h"
#include "tests/support/peer_projection.h"
#include "tests/support/wgs84.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Test_support::Peer_projection;
using Test_support::wgs84_a;

constexpr double geodetic_utils_deg = M_PI / 180.0;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

const GeographicLib::Geodesic& geodetic_utils_wgs84() { return GeographicLib::Geodesic::WGS84(); }

double geodetic_utils_az_diff(double a, double b) {
  const double d = std::remainder(a - b, 360.0);
  return std::fabs(d);
}

std::shared_ptr<Spatial_reference> geodetic_utils_gcs() { return Spatial_reference::create(4326); }
std::shared_ptr<Spatial_reference> utm33() { return Spatial_reference::create(32633); }

// Geographic degrees in the units of a geographic sr.
Point_2D to_sr(const std::shared_ptr<Spatial_reference>& sr, double lon, double lat) {
  const double per_degree = geodetic_utils_deg / sr->get_unit()->get_unit_factor();
  return {lon * per_degree, lat * per_degree};
}

struct Pair {
  const char* what;
  double lon1, lat1, lon2, lat2;
};

// The geodesic in degrees and in a radian-based system agrees with
// GeographicLib; the two azimuths are the engine's (the second points back).
TEST(Geodetic_utils, geodesic_distance_and_azimuths_agree_with_geographiclib) {
  const Pair pairs[] = {
      {"continental", -74.0, 40.7, -0.1, 51.5},
      {"across the antimeridian", 170, 20, -160, -15},
      {"meridional", 30, 10, 30, 70},
      {"short", 21.0, 52.2, 21.0002, 52.2001},
  };
  const std::shared_ptr<Spatial_reference> references[] = {geodetic_utils_gcs(),
                                                           Spatial_reference::create(Testing::wgs84_radians)};
  for (const auto& sr : references) {
    for (const Pair& c : pairs) {
      SCOPED_TRACE(c.what);
      Point_2D p1 = to_sr(sr, c.lon1, c.lat1), p2 = to_sr(sr, c.lon2, c.lat2);
      double az12 = 0, az21 = 0;
      const double dist =
          Geodetic_utils::calculate_distance_and_azimuth(sr, p1, p2, Geodetic_curve::geodesic, az12, az21);
      double s12, azi1, azi2;
      geodetic_utils_wgs84().Inverse(c.lat1, c.lon1, c.lat2, c.lon2, s12, azi1, azi2);
      EXPECT_NEAR(dist, s12, 1e-4);
      EXPECT_LT(geodetic_utils_az_diff(az12 / geodetic_utils_deg, azi1), 1e-8);
      EXPECT_LT(geodetic_utils_az_diff(az21 / geodetic_utils_deg, azi2 + 180), 1e-8);
    }
  }
}

TEST(Geodetic_utils, distance_special_cases) {
  double az12 = -1, az21 = -1;
  Point_2D same{12, 34};
  EXPECT_EQ(Geodetic_utils::calculate_distance_and_azimuth(geodetic_utils_gcs(), same, same, Geodetic_curve::geodesic,
                                                           az12, az21),
            0.0);

  // A rhumb line along the equator: a quarter of its circumference, due east.
  Point_2D p1{0, 0}, p2{90, 0};
  EXPECT_NEAR(Geodetic_utils::calculate_distance_and_azimuth(geodetic_utils_gcs(), p1, p2, Geodetic_curve::loxodrome,
                                                             az12, az21),
              wgs84_a * M_PI / 2, 1e-6);
  EXPECT_NEAR(az12, M_PI / 2, 1e-12);
}

// A projected reference converts its points first: a UTM pair measures as
// its geographic ends (PROJ's inverse) do; a point the inverse cannot convert
// gives NaN and leaves the azimuths alone.
TEST(Geodetic_utils, projected_input) {
  const auto sr = utm33();
  Point_2D p1{500000, 5000000}, p2{600000, 5300000};
  double az12 = 0, az21 = 0;
  const double dist = Geodetic_utils::calculate_distance_and_azimuth(sr, p1, p2, Geodetic_curve::geodesic, az12, az21);
  const Peer_projection utm("+proj=utm +zone=33 +ellps=WGS84");
  ASSERT_TRUE(utm.valid());
  const PJ_LP g1 = utm.inverse_degrees(p1.x, p1.y);
  const PJ_LP g2 = utm.inverse_degrees(p2.x, p2.y);
  double s12, azi1, azi2;
  geodetic_utils_wgs84().Inverse(g1.phi, g1.lam, g2.phi, g2.lam, s12, azi1, azi2);
  EXPECT_NEAR(dist, s12, 1e-3);
  EXPECT_LT(geodetic_utils_az_diff(az12 / geodetic_utils_deg, azi1), 1e-8);

  Point_2D far{1e12, 1e12};
  az12 = 7;
  az21 = 8;
  EXPECT_TRUE(std::isnan(
      Geodetic_utils::calculate_distance_and_azimuth(sr, p1, far, Geodetic_curve::geodesic, az12, az21)));
  EXPECT_EQ(az12, 7);
  EXPECT_EQ(az21, 8);
}

// 250 points go in three batches; each lands where GeographicLib's direct
// problem puts it; a NaN point stays NaN and is not counted.
TEST(Geodetic_utils, move_points_by_distance) {
  std::vector<Point_2D> points;
  for (int i = 0; i < 250; ++i) points.push_back({-170.0 + i * 1.3, -60.0 + i * 0.47});
  const std::vector<Point_2D> start = points;
  const double distance = 123456.0, azimuth = 0.7;
  EXPECT_EQ(Geodetic_utils::move_points_by_distance(geodetic_utils_gcs(), points.data(), 250, distance, azimuth,
                                                    Geodetic_curve::geodesic),
            250);
  for (int i = 0; i < 250; ++i) {
    double lat2, lon2;
    geodetic_utils_wgs84().Direct(start[i].y, start[i].x, azimuth / geodetic_utils_deg, distance, lat2, lon2);
    EXPECT_NEAR(points[i].y, lat2, 1e-9) << i;
    EXPECT_NEAR(std::remainder(points[i].x - lon2, 360.0), 0.0, 1e-9) << i;
  }

  // Moved in a projected system and back: a NaN point stays NaN and is not
  // counted; the round trip through the geographic system keeps the
  // distance.
  const auto sr = utm33();
  Point_2D two[2] = {{nan, 5000000}, {500000, 5000000}};
  EXPECT_EQ(Geodetic_utils::move_points_by_distance(sr, two, 2, 1000, 0, Geodetic_curve::loxodrome), 1);
  EXPECT_TRUE(std::isnan(two[0].x));
  EXPECT_NEAR(two[1].x, 500000, 1e-6);
  EXPECT_NEAR(two[1].y, 5001000, 1.0);
  Point_2D p{500000, 5000000};
  Point_2D q = p;
  ASSERT_EQ(Geodetic_utils::move_points_by_distance(sr, &q, 1, 5000, M_PI / 2, Geodetic_curve::geodesic), 1);
  double az12, az21;
  EXPECT_NEAR(Geodetic_utils::calculate_distance_and_azimuth(sr, p, q, Geodetic_curve::geodesic, az12, az21), 5000,
              1e-6);
  EXPECT_NEAR(az12, M_PI / 2, 1e-9);
}

TEST(Geodetic_utils, errors) {
  Point_2D p1{0, 0}, p2{1, 1};
  double az12, az21;
  try {
    Geodetic_utils::calculate_distance_and_azimuth(geodetic_utils_gcs(), p1, p2, Geodetic_curve::shape_preserving, az12,
                                                   az21);
    FAIL();
  } catch (const Geometry_exception& e) {
    EXPECT_EQ(e.reason, Geometry_exception::not_implemented);
  }
  try {
    Geodetic_utils::move_points_by_distance(geodetic_utils_gcs(), &p1, 1, 1, 0, Geodetic_curve::shape_preserving);
    FAIL();
  } catch (const Geometry_exception& e) {
    EXPECT_EQ(e.reason, Geometry_exception::not_implemented);
  }
  EXPECT_THROW(Geodetic_utils::calculate_distance_and_azimuth(nullptr, p1, p2, Geodetic_curve::geodesic, az12, az21),
               std::invalid_argument);
  EXPECT_THROW(Geodetic_utils::move_points_by_distance(Spatial_reference::create_local(), &p1, 1, 1, 0,
                                                       Geodetic_curve::geodesic),
               std::invalid_argument);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
