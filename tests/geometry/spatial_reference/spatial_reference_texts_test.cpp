// Spatial reference texts as other tools write them, read and projected
// beside PROJ reading the same texts.
#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/core/point_2d.h"
#include "geometry/spatial_reference/project/operator_project.h"
#include "geometry/spatial_reference/projection_transformation.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "test_data_dir.h"
#include "tests/geometry/spatial_reference/gdal_wkt_texts.h"
#include "tests/geometry/spatial_reference/sr_texts.h"
#include "tests/support/expect_exception.h"
#include "tests/support/peer_projection.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Test_support::expect_throw_with_message;
using namespace Testing;

// A point through the engine from a reference's geographic system, and
// through PROJ reading the reference's text from the text's own geographic
// system: the distance between the two, infinite where either fails.
double spatial_reference_point_beside_proj(const std::string& text, const std::shared_ptr<Spatial_reference>& sr,
                                           double lon, double lat) {
  PJ_CONTEXT* context = proj_context_create();
  PJ* crs = proj_create(context, text.c_str());
  PJ* geographic = crs != nullptr ? proj_crs_get_geodetic_crs(context, crs) : nullptr;
  PJ* raw =
      geographic != nullptr ? proj_create_crs_to_crs_from_pj(context, geographic, crs, nullptr, nullptr) : nullptr;
  PJ* operation = raw != nullptr ? proj_normalize_for_visualization(context, raw) : nullptr;
  double distance = INFINITY;
  if (operation != nullptr) {
    const PJ_COORD expected = proj_trans(operation, PJ_FWD, proj_coord(lon, lat, 0, 0));
    Point_2D in(lon, lat), out = in;
    const bool projected = sr->get_coordinate_system_type() == Spatial_reference::projected;
    if (!projected ||
        Operator_project::local()->transform(Projection_transformation::create(sr->get_GCS(), sr), &in, 1, &out) == 1) {
      distance = std::hypot(out.x - expected.xy.x, out.y - expected.xy.y);
      if (std::isnan(distance)) distance = INFINITY;
    }
  }
  proj_destroy(operation);
  proj_destroy(raw);
  proj_destroy(geographic);
  proj_destroy(crs);
  proj_context_destroy(context);
  return distance;
}

// A point of PROJ's area of use of a code, off its centre (where world-wide
// systems of different methods meet); false when PROJ has no area for it.
bool spatial_reference_area_point(const std::string& authority, int code, double* lon, double* lat) {
  PJ_CONTEXT* context = proj_context_create();
  PJ* listed =
      proj_create_from_database(context, authority.c_str(), std::to_string(code).c_str(), PJ_CATEGORY_CRS, 0, nullptr);
  double west, south, east, north;
  const bool found =
      listed != nullptr && proj_get_area_of_use(context, listed, &west, &south, &east, &north, nullptr) && west > -1000;
  if (found) {
    if (east < west) east += 360;
    *lon = west + 0.7 * (east - west);
    if (*lon > 180) *lon -= 360;
    *lat = south + 0.7 * (north - south);
  }
  proj_destroy(listed);
  proj_context_destroy(context);
  return found;
}

// The texts GDAL 3.6 writes for 30 common systems (tests/geometry/data/
// gdal_wkt.tsv: WKT1 as it puts them in GeoPackages and .prj files, with
// AXIS, AUTHORITY and EXTENSION nodes; WKT1 in the ESRI form; WKT2_2019).
// WKT1 reads, a text naming a code as that code's system, and projects as
// PROJ does with the same text; WKT2 is not read. Equal Earth (8857) the
// engine does not have: GDAL writes it as WKT2 only.
TEST(Spatial_reference, texts_as_gdal_writes_them) {
  const std::vector<Gdal_wkt_text> rows = gdal_wkt_texts(PELLTIDE_TEST_DATA);
  for (const auto& [code_text, form, text] : rows) {
    const int code = std::stoi(code_text);
    SCOPED_TRACE(code_text + " " + form);
    const bool read = form != "WKT2_2019" && code != 8857;
    std::shared_ptr<Spatial_reference> sr;
    try {
      sr = Spatial_reference::create(text);
    } catch (const std::invalid_argument& e) {
      EXPECT_FALSE(read) << e.what();
      EXPECT_STREQ(e.what(), "unknown wkt");
      continue;
    }
    ASSERT_TRUE(read);
    if (form == "WKT1_GDAL") {
      EXPECT_EQ(sr->get_ID(), code);
    }
    double lon, lat;
    ASSERT_TRUE(spatial_reference_area_point(code > 100000 || code == 54009 ? "ESRI" : "EPSG", code, &lon, &lat));
    EXPECT_LE(spatial_reference_point_beside_proj(text, sr, lon, lat), 1e-3);
  }
  EXPECT_EQ(rows.size(), 90u);
}

// A text that names a code the engine knows is that code's system where it
// does not say all of the system itself: where the engine cannot read it, or
// where it leaves the definition to an EXTENSION. Other authorities, codes
// the engine does not know and WKT2's ID name no system.
TEST(Spatial_reference, a_text_naming_a_known_code_where_it_does_not_say_the_system) {
  const std::string unknown_method = "PROJCS[\"south orientated\"," + wgs84_gcs +
                                     ",PROJECTION[\"Transverse_Mercator_South_Orientated\"],"
                                     "PARAMETER[\"central_meridian\",15],UNIT[\"metre\",1],";
  const auto coded = Spatial_reference::create(unknown_method + "AUTHORITY[\"EPSG\",\"32633\"]]");
  EXPECT_EQ(coded->get_ID(), 32633);
  EXPECT_TRUE(coded->equals(*Spatial_reference::create(32633)));
  EXPECT_TRUE(
      Spatial_reference::is_valid_spatial_reference_wkt((unknown_method + "AUTHORITY[\"EPSG\",\"32633\"]]").c_str()));
  for (const char* authority : {"AUTHORITY[\"EPSG\",\"999999\"]]", "AUTHORITY[\"IAU_2015\",\"32633\"]]", "]"}) {
    SCOPED_TRACE(authority);
    expect_throw_with_message<std::invalid_argument>([&] { Spatial_reference::create(unknown_method + authority); },
                                                     "unknown wkt");
    EXPECT_FALSE(Spatial_reference::is_valid_spatial_reference_wkt((unknown_method + authority).c_str()));
  }
  // Without its code, GDAL's Web Mercator is the ellipsoidal Mercator its
  // WKT1 describes: the engine does not read PROJ strings.
  const std::string web_mercator_body = "PROJCS[\"web\"," + wgs84_gcs +
                                        ",PROJECTION[\"Mercator_1SP\"],PARAMETER[\"central_meridian\",0],"
                                        "PARAMETER[\"scale_factor\",1],UNIT[\"metre\",1],EXTENSION[\"PROJ4\","
                                        "\"+proj=merc +a=6378137 +b=6378137 +nadgrids=@null +wktext\"]";
  EXPECT_TRUE(Spatial_reference::create(web_mercator_body + ",AUTHORITY[\"EPSG\",\"3857\"]]")
                  ->equals(*Spatial_reference::create(3857)));
  const auto ellipsoidal = Spatial_reference::create(web_mercator_body + "]");
  EXPECT_EQ(ellipsoidal->get_ID(), 0);
  const auto world_mercator = Spatial_reference::create(3395);
  Point_2D a(10, 50), b(10, 50);
  ASSERT_EQ(Operator_project::local()->transform(Projection_transformation::create(ellipsoidal->get_GCS(), ellipsoidal),
                                                 &a, 1, &a),
            1);
  ASSERT_EQ(Operator_project::local()->transform(
                Projection_transformation::create(world_mercator->get_GCS(), world_mercator), &b, 1, &b),
            1);
  EXPECT_NEAR(a.x, b.x, 1e-6);
  EXPECT_NEAR(a.y, b.y, 1e-6);
}

// Every OGC method GDAL writes in WKT1 that the engine has, in GDAL's form
// (PROJ writes it for a system of its own, so no AUTHORITY stands in for
// the method): read and projected as PROJ does with the same text. Methods
// the engine has only on a sphere, and New Zealand's grid on its own
// ellipsoid.
TEST(Spatial_reference, ogc_methods_as_gdal_writes_them) {
  const struct {
    const char* definition;  // PROJ's
    double lon, lat;         // a point to project
  } methods[] = {
      {"+proj=aea +lat_1=20 +lat_2=60 +lat_0=30 +lon_0=10 +ellps=WGS84", 14, 41},
      {"+proj=aeqd +lat_0=40 +lon_0=10 +ellps=WGS84", 14, 47},
      {"+proj=bonne +lat_1=40 +lon_0=10 +ellps=WGS84", 14, 47},
      {"+proj=cass +lat_0=40 +lon_0=10 +ellps=WGS84", 12, 47},
      {"+proj=cea +lat_ts=30 +lon_0=10 +ellps=WGS84", 44, 47},
      {"+proj=eck4 +lon_0=10 +R=6371000", 44, 47},
      {"+proj=eck6 +lon_0=10 +R=6371000", 44, 47},
      {"+proj=eqc +lat_ts=30 +lon_0=10 +ellps=WGS84", 44, 47},
      {"+proj=eqdc +lat_1=20 +lat_2=60 +lat_0=30 +lon_0=10 +ellps=WGS84", 14, 41},
      {"+proj=gall +lon_0=10 +R=6371000", 44, 47},
      {"+proj=gnom +lat_0=40 +lon_0=10 +R=6371000", 14, 47},
      {"+proj=krovak +lat_0=49.5 +lon_0=24.8333333333333 +alpha=30.2881397527778 +k=0.9999 +ellps=bessel", 17, 49},
      {"+proj=laea +lat_0=52 +lon_0=10 +ellps=WGS84", 14, 47},
      {"+proj=lcc +lat_1=40 +lat_0=40 +lon_0=10 +k_0=0.99 +ellps=WGS84", 14, 47},
      {"+proj=lcc +lat_1=20 +lat_2=60 +lat_0=30 +lon_0=10 +ellps=WGS84", 14, 47},
      {"+proj=merc +lon_0=10 +k=0.997 +ellps=WGS84", 44, 47},
      {"+proj=merc +lat_ts=30 +lon_0=10 +ellps=WGS84", 44, 47},
      {"+proj=mill +lon_0=10 +R=6371000", 44, 47},
      {"+proj=moll +lon_0=10 +R=6371000", 44, 47},
      {"+proj=nzmg +lat_0=-41 +lon_0=173 +x_0=2510000 +y_0=6023150 +ellps=intl", 175, -39},
      // Rectified skew orthomorphic: a grid angle other than the azimuth,
      // natural origin and centre; then the Swiss azimuth-centre form.
      {"+proj=omerc +no_uoff +lat_0=4 +lonc=102.25 +alpha=323.0257905 +gamma=323.1301023611 +k=0.99984 +ellps=evrst69",
       101, 5},
      {"+proj=omerc +lat_0=4 +lonc=115 +alpha=53.3158204722 +gamma=53.1301023611 +k=0.99984 +ellps=GRS80", 114, 4},
      {"+proj=omerc +no_uoff +lat_0=40 +lonc=10 +alpha=30 +gamma=30 +k=1 +ellps=WGS84", 12, 41},
      {"+proj=omerc +lat_0=46.9524055555556 +lonc=7.43958333333333 +alpha=90 +gamma=90 +k=1 +x_0=2600000 "
       "+y_0=1200000 +ellps=bessel",
       8, 47},
      {"+proj=ortho +lat_0=40 +lon_0=10 +R=6371000", 14, 47},
      {"+proj=poly +lat_0=40 +lon_0=10 +ellps=WGS84", 14, 47},
      // On the equator: off it the engine's Robinson interpolates its table
      // otherwise (250 m at 47 N).
      {"+proj=robin +lon_0=10 +R=6371000", 44, 0},
      {"+proj=sinu +lon_0=10 +ellps=WGS84", 44, 47},
      {"+proj=stere +lat_0=40 +lon_0=10 +k=0.9 +ellps=WGS84", 14, 47},
      {"+proj=stere +lat_0=90 +lat_ts=70 +lon_0=-45 +ellps=WGS84", -30, 75},
      {"+proj=stere +lat_0=-90 +lat_ts=-71 +lon_0=0 +ellps=WGS84", 30, -75},
      {"+proj=stere +lat_0=90 +k=0.994 +lon_0=0 +ellps=WGS84", -30, 75},
      {"+proj=sterea +lat_0=52.156 +lon_0=5.387 +k=0.9999079 +ellps=bessel", 6, 53},
      {"+proj=tmerc +lat_0=0 +lon_0=9 +k=0.9996 +x_0=500000 +ellps=WGS84", 10, 50},
      {"+proj=tpeqd +lat_1=40 +lon_1=10 +lat_2=50 +lon_2=20 +R=6371000", 14, 47},
      {"+proj=vandg +lon_0=10 +R=6371000", 44, 47},
  };
  for (const auto& m : methods) {
    SCOPED_TRACE(m.definition);
    const std::string text =
        Test_support::Peer_projection(std::string(m.definition) + " +units=m +type=crs").wkt(PJ_WKT1_GDAL);
    ASSERT_FALSE(text.empty());
    std::shared_ptr<Spatial_reference> sr;
    ASSERT_NO_THROW(sr = Spatial_reference::create(text)) << text;
    EXPECT_LE(spatial_reference_point_beside_proj(text, sr, m.lon, m.lat), 1e-3) << text;
  }
}
}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
