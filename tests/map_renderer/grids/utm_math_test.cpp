// UTM series against GeographicLib's exact transverse Mercator (the library
// behind GeoConvert -u) and PROJ's +proj=utm: tight near the central
// meridian, a stated tolerance at the zone edges; round trips and the
// zone-relative signs.
#include "map_renderer/grids/utm_math.h"

#include <GeographicLib/UTMUPS.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "common/numeric_constants.h"
#include "tests/support/peer_projection.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

constexpr double c_false_easting = 500000;
constexpr double c_false_northing_south = 10000000;

// Zone-relative metres of GeographicLib in the given zone.
Geometry::Point_2D peer_utm(int zone, double lat, double lon) {
  int out_zone = 0;
  bool northp = true;
  double x = 0;
  double y = 0;
  GeographicLib::UTMUPS::Forward(lat, lon, out_zone, northp, x, y, zone);
  return Geometry::Point_2D(x - c_false_easting, northp ? y : y - c_false_northing_south);
}

TEST(UTM_math, edge_cases) {
  Geometry::Point_2D p;
  LatLonToUTM(31, 0, 3, p);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
  LatLonToUTM(31, 45, 3, p);
  EXPECT_NEAR(p.x, 0, 1e-9);
  EXPECT_DOUBLE_EQ(p.y, 0.9996 * ArcLengthOfMeridian(45 * Common::radians_per_degree));
  // -74 lies east of zone 18's central meridian -75: positive, no false easting.
  LatLonToUTM(18, 40.7, -74, p);
  EXPECT_GT(p.x, 0);
  EXPECT_LT(p.x, 100000);
  LatLonToUTM(18, -40.7, -76, p);
  EXPECT_LT(p.x, 0);
  EXPECT_LT(p.y, 0);
  EXPECT_NEAR(FootpointLatitude(ArcLengthOfMeridian(0.7)), 0.7, 1e-12);
}

TEST(UTM_math, against_geographiclib_and_proj) {
  struct Band {
    double max_offset;  // degrees from the central meridian
    double tolerance;   // metres
  };
  // The series drops terms of order l^9: millimetres near the meridian,
  // centimetres at the 3-degree edge of a zone.
  const Band bands[] = {{1, 1e-3}, {3, 0.02}};
  for (const int zone : {1, 18, 31, 33, 60}) {
    const Test_support::Peer_projection proj("+proj=utm +zone=" + std::to_string(zone) + " +ellps=WGS84");
    ASSERT_TRUE(proj.valid());
    const double lambda0 = 6.0 * zone - 183;
    for (const Band& band : bands) {
      for (double lat = -80; lat <= 84; lat += 4) {
        for (double offset = -band.max_offset; offset <= band.max_offset; offset += band.max_offset / 4) {
          const double lon = lambda0 + offset;
          Geometry::Point_2D p;
          LatLonToUTM(zone, lat, lon, p);
          const Geometry::Point_2D peer = peer_utm(zone, lat, lon);
          EXPECT_NEAR(p.x, peer.x, band.tolerance) << zone << " " << lat << " " << lon;
          EXPECT_NEAR(p.y, peer.y, band.tolerance) << zone << " " << lat << " " << lon;
          const PJ_XY second = proj.forward(lon * Common::radians_per_degree, lat * Common::radians_per_degree);
          EXPECT_NEAR(p.x, second.x - c_false_easting, band.tolerance) << zone << " " << lat << " " << lon;
          EXPECT_NEAR(p.y, second.y, band.tolerance) << zone << " " << lat << " " << lon;
          double back_lat = 0;
          double back_lon = 0;
          UTMToLatLon(zone, p.x, p.y, back_lat, back_lon);
          const double angle_tolerance = band.max_offset <= 1 ? 1e-9 : 1e-7;
          EXPECT_NEAR(back_lat, lat, angle_tolerance) << zone << " " << lat << " " << lon;
          EXPECT_NEAR(std::min(back_lon, 179.9999), std::min(lon, 179.9999), angle_tolerance) << zone << " " << lat << " " << lon;
        }
      }
    }
  }
}

TEST(UTM_math, inverse_clamps_the_antimeridian) {
  // 400 km east of zone 60's meridian lies past 180; as far west of zone 1's
  // lies before -180.
  double lat = 0;
  double lon = 0;
  UTMToLatLon(60, 400000, 1000000, lat, lon);
  EXPECT_EQ(lon, 179.9999);
  UTMToLatLon(1, -400000, 1000000, lat, lon);
  EXPECT_EQ(lon, -180);
  UTMToLatLon(1, -100000, 1000000, lat, lon);
  EXPECT_GT(lon, -180);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
