// The GeoPackage geometry blob writer, judged by the spatial SQL's own reader
// of those blobs (header, validity, extent) and by reading the WKB back.
#include "geodatabase/core/geopackage_blob.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "geodatabase/sql/blob_formats.h"
#include "geometry/formats/ogc_flags.h"
#include "geometry/formats/wkb/operator_import_from_wkb.h"
#include "geometry/formats/wkt/operator_export_to_wkt.h"
#include "geometry/formats/wkt/operator_import_from_wkt.h"
#include "geometry/model/geometry.h"
#include "geometry/storage/byte_buffer.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

std::shared_ptr<Geometry::Geometry> from_wkt(const std::string& wkt) {
  return Geometry::Operator_import_from_WKT::local()->execute(0, Geometry::Geometry::Geometry_type(0), wkt, nullptr);
}

TEST(Geopackage_blob, header_envelope_and_wkb_read_back) {
  const struct {
    const char* wkt;
    int flags;
    unsigned char flags_byte;  // little-endian, then xy envelope or empty
    db_envelope extent;
  } cases[] = {
      {"POINT (1 2)", 0, 0x03, {1, 2, 1, 2}},
      {"LINESTRING (4 7, 6 4)", Geometry::export_as_line_string, 0x03, {4, 4, 6, 7}},
      {"POLYGON ((0 0, 0 3, 2 3, 0 0))", Geometry::export_as_polygon, 0x03, {0, 0, 2, 3}},
      {"POINT EMPTY", 0, 0x11, db_empty_envelope()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wkt);
    const auto geometry = from_wkt(c.wkt);
    const auto blob = geopackage_geometry_blob(*geometry, 3857, c.flags);
    ASSERT_GE(blob.size(), 8u);
    EXPECT_EQ(std::string(blob.begin(), blob.begin() + 3), std::string("GP\0", 3));
    EXPECT_EQ(blob[3], c.flags_byte);
    std::int32_t srs = 0;
    std::memcpy(&srs, blob.data() + 4, 4);
    EXPECT_EQ(srs, 3857);
    const int size = static_cast<int>(blob.size());
    EXPECT_EQ(db_geopackage_is_valid(blob.data(), size), 1);
    db_gpkg_header header;
    ASSERT_EQ(db_geopackage_blob_get_geometry_header(blob.data(), size, &header), 0);
    db_envelope extent;
    ASSERT_EQ(db_geopackage_blob_get_extent(blob.data(), size, &extent), 0);
    if (db_envelope_is_empty(c.extent)) {
      EXPECT_TRUE(db_envelope_is_empty(extent));
    } else {
      EXPECT_EQ(extent.xmin, c.extent.xmin);
      EXPECT_EQ(extent.ymin, c.extent.ymin);
      EXPECT_EQ(extent.xmax, c.extent.xmax);
      EXPECT_EQ(extent.ymax, c.extent.ymax);
    }
    std::vector<char> wkb(blob.begin() + header.header_length, blob.end());
    Geometry::Byte_buffer buffer(static_cast<int>(wkb.size()), wkb.data());
    const auto back =
        Geometry::Operator_import_from_WKB::local()->execute(0, Geometry::Geometry::Geometry_type(0), buffer, nullptr);
    const auto wkt = Geometry::Operator_export_to_WKT::local();
    EXPECT_EQ(wkt->execute(c.flags, *back, nullptr), wkt->execute(c.flags, *geometry, nullptr));
  }
}

// The WKB type a blob carries, by the flags a column of one type asks for:
// the defaults write a polygon as a MULTIPOLYGON and a polyline as a
// MULTILINESTRING (what MULTIPOLYGON and MULTILINESTRING columns take), the
// single-type flags a POLYGON or a LINESTRING, and refuse a shape of more
// parts than that type holds.
TEST(Geopackage_blob, flags_give_the_type_of_a_column) {
  const struct {
    const char* wkt;
    int flags;
    std::uint32_t wkb_type;  // 0: refused
  } cases[] = {
      {"POLYGON ((0 0, 0 3, 2 3, 0 0))", 0, 6},
      {"POLYGON ((0 0, 0 3, 2 3, 0 0))", Geometry::export_as_polygon, 3},
      {"MULTIPOLYGON (((0 0, 0 3, 2 3, 0 0)), ((5 5, 5 6, 6 6, 5 5)))", Geometry::export_as_polygon, 0},
      {"LINESTRING (4 7, 6 4)", 0, 5},
      {"LINESTRING (4 7, 6 4)", Geometry::export_as_line_string, 2},
      {"MULTILINESTRING ((4 7, 6 4), (0 0, 1 1))", Geometry::export_as_line_string, 0},
      {"MULTIPOINT ((1 2))", Geometry::export_as_point, 1},
      {"POINT (1 2)", Geometry::export_as_multi_point, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wkt);
    const auto geometry = from_wkt(c.wkt);
    if (c.wkb_type == 0) {
      EXPECT_THROW(geopackage_geometry_blob(*geometry, 3857, c.flags), std::invalid_argument);
      continue;
    }
    const auto blob = geopackage_geometry_blob(*geometry, 3857, c.flags);
    // After the 8 bytes of the header and the 32 of the envelope: the byte
    // order (little-endian), then the type.
    ASSERT_GT(blob.size(), 45u);
    EXPECT_EQ(blob[40], 1);
    std::uint32_t type = 0;
    std::memcpy(&type, blob.data() + 41, 4);
    EXPECT_EQ(type, c.wkb_type);
  }
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
