// The blob readers of the spatial SQL extension: variable-length integers,
// the stored VQ blob's header and extent (also of blobs the engine's own VQ
// writer made), the R*Tree widening, GeoPackage headers, validity and
// extents, the type code maps and the message table.
#include "geodatabase/sql/blob_formats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "geodatabase/sql/coord_ref.h"
#include "geometry/formats/vq/operator_export_to_vq_shape.h"
#include "geometry/formats/wkt/operator_import_from_wkt.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/model/geometry.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "geometry/storage/byte_buffer.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Bytes = std::vector<unsigned char>;

// The first byte holds 6 value bits, with 0x40 as the sign and 0x80 as the mark that more follow;
// later bytes add 7 bits each, lowest first. So A4 01 is 36 + (1 << 6) = 100, and C0 01 is -64.
TEST(Blob_formats, variable_length_integers) {
  struct Case {
    Bytes bytes;
    int64_t value;
  } cases[] = {
      {{0x00}, 0},        {{0x05}, 5},        {{0x45}, -5},       {{0x3F}, 63},
      {{0x80, 0x01}, 64}, {{0xC0, 0x01}, -64}, {{0xA4, 0x01}, 100}, {{0x80, 0x80, 0x01}, 8192},
      {{0x41}, -1},
      {{0xBF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, INT64_MAX},
  };
  for (const Case& c : cases) {
    // 12345 is in none of the rows, so a decoder that returned the right pointer without storing a
    // value would still fail.
    int64_t v = 12345;
    const unsigned char* end = c.bytes.data() + c.bytes.size();
    EXPECT_EQ(SES_decode_varINT64(c.bytes.data(), end, &v), end);
    EXPECT_EQ(v, c.value);
  }
  // Nine bytes carry 6 + 8 * 7 = 62 bits, so the tenth has room for one more: 01 there still gives
  // INT64_MAX, while 02 would be 2^63. An eleventh byte is refused even when the value bits are
  // all zero.
  const Bytes refused[] = {
      {},
      {0x80},                                                         // runs past the end
      {0xBF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02},   // 2^63
      {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00},  // 11 bytes
  };
  for (const Bytes& b : refused) {
    int64_t v = 0;
    EXPECT_EQ(SES_decode_varINT64(b.data(), b.data() + b.size(), &v), nullptr) << b.size();
  }
}

// A stored blob: header, optional stored envelope and part list, the 8-byte
// stream header and the coordinate deltas.
Bytes stored_blob(int srid, int count, int geometry_type, int shape_byte, const Bytes& body) {
  // Ten header bytes: a leading 100, the srid in three bytes and the point count in four, both
  // lowest byte first. Just the low byte of the count is filled, so callers must stay at 255
  // points or fewer.
  Bytes b = {100,
             static_cast<unsigned char>(srid),
             static_cast<unsigned char>(srid >> 8),
             static_cast<unsigned char>(srid >> 16),
             static_cast<unsigned char>(count),
             0,
             0,
             0,
             static_cast<unsigned char>(geometry_type),
             static_cast<unsigned char>(shape_byte)};
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

const Bytes stream_header(8, 0);

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

class Blob_extent : public ::testing::Test {
 protected:
  void SetUp() override {
    // A grid cell is 1/1000, so a stored integer n means -400 + n / 1000 on both axes.
    SgCoordRefSetXY(&grid_, -400, -400, 1000);
    // Blobs below carry other srids, such as 1, and still decode: the extent does not require the
    // blob's srid to match the grid's.
    SgCoordRefSetSrId(&grid_, 4326);
  }
  int extent(const Bytes& blob, db_envelope* e) {
    return db_geometry_blob_get_extent(blob.data(), static_cast<int>(blob.size()), &grid_, e);
  }
  SgCoordRef grid_;
};

TEST_F(Blob_extent, headers_points_and_stored_envelopes) {
  db_envelope e;
  db_blob_header h;
  // Nine bytes are one short of the header. That answers SES_FAILURE, while a whole header with
  // bad content answers SES_INVALID_SHAPE.
  const Bytes nine(9, 100);
  EXPECT_EQ(db_blob_get_compressed_feature_header(nine.data(), 9, &h), SES_FAILURE);
  EXPECT_EQ(extent(nine, &e), SES_FAILURE);
  EXPECT_EQ(extent(stored_blob(4326, 0, 0, 0, {}), &e), 0);
  EXPECT_TRUE(db_envelope_is_empty(e));
  Bytes bad = stored_blob(4326, 1, 4, 1, {});
  bad[0] = 101;
  EXPECT_EQ(extent(bad, &e), SES_INVALID_SHAPE);
  // The first byte is still 101 here, so the missing grid is reported ahead of the bad blob.
  EXPECT_EQ(db_geometry_blob_get_extent(bad.data(), 10, nullptr, &e), SES_INVALID_COORDREF);

  // One point at grid (1500, 2000): plane x = -400 + 1500 / 1000.
  const Bytes point = stored_blob(0x123456, 1, 4, 1, concat({stream_header, {0x9C, 0x17, 0x90, 0x1F}}));
  // The bytes 9C 17 decode to 28 + 23 * 64 = 1500, and 90 1F to 16 + 31 * 64 = 2000.
  ASSERT_EQ(db_blob_get_compressed_feature_header(point.data(), static_cast<int>(point.size()), &h), 0);
  EXPECT_EQ(h.srid, 0x123456);
  EXPECT_EQ(h.point_count, 1);
  EXPECT_EQ(h.shape_type, 1);
  ASSERT_EQ(extent(point, &e), 0);
  EXPECT_DOUBLE_EQ(e.xmin, -398.5);
  EXPECT_DOUBLE_EQ(e.xmax, -398.5);
  EXPECT_DOUBLE_EQ(e.ymin, -398.0);
  EXPECT_DOUBLE_EQ(e.ymax, -398.0);

  // Eleven points: the stored integers decide, whatever the stream holds.
  const Bytes eleven = stored_blob(1, 11, 12, 2, concat({{0x01, 0x02, 0x03, 0x04}, stream_header}));
  // The four stored integers run xmin, ymin, xmax, ymax, so xmin = -400 + 1 / 1000. No coordinates
  // follow the stream header, so an extent taken from the points could not succeed.
  ASSERT_EQ(extent(eleven, &e), 0);
  EXPECT_DOUBLE_EQ(e.xmin, -399.999);
  EXPECT_DOUBLE_EQ(e.ymin, -399.998);
  EXPECT_DOUBLE_EQ(e.xmax, -399.997);
  EXPECT_DOUBLE_EQ(e.ymax, -399.996);
  // Cut anywhere inside what it announces, a blob is refused.
  for (size_t n = 10; n < point.size(); ++n) {
    const Bytes cut(point.begin(), point.begin() + static_cast<long>(n));
    EXPECT_EQ(extent(cut, &e), SES_INVALID_SHAPE) << n;
  }
}

TEST_F(Blob_extent, multipart_separator_is_no_coordinate) {
  // Multi line (byte 66), parts list 2 {2, 2}; points (10,10) (20,20) sep (30,5).
  const Bytes body = concat({{0x02, 0x02, 0x02},
                             stream_header,
                             {0x0A, 0x0A, 0x0A, 0x0A},  // (10,10), +(10,10)
                             {0x80 | 0x40 | 0x15, 0x00, 0x54},  // to (-1, 0): dx -21, dy -20
                             {0x1F, 0x05}});                // to (30, 5)
  // The separator takes one of the 4 counted places. Taken for a point, it would make xmin
  // -400.001 and ymin -400. It still has to be decoded, because the next delta starts from it: -1
  // + 31 = 30 and 0 + 5 = 5.
  const Bytes blob = stored_blob(1, 4, 20, 66, body);
  db_envelope e;
  ASSERT_EQ(extent(blob, &e), 0);
  EXPECT_DOUBLE_EQ(e.xmin, -400 + 0.010);
  EXPECT_DOUBLE_EQ(e.ymin, -400 + 0.005);
  EXPECT_DOUBLE_EQ(e.xmax, -400 + 0.030);
  EXPECT_DOUBLE_EQ(e.ymax, -400 + 0.020);
}

// Blobs of the engine's VQ writer: the extent is the geometry's, on the grid.
TEST(Blob_formats, extent_of_written_blobs) {
  const auto sr = Geometry::Spatial_reference::create(4326);
  Geometry::Spatial_reference_precision_descriptor d;
  sr->query_precision_descriptor(d);
  SgCoordRef grid;
  // The grid uses the same descriptor that the export below gets; another origin or scale would
  // shift or stretch the extent read back.
  SgCoordRefSetXY(&grid, d.get_false_x(), d.get_false_y(), d.get_xy_units());
  for (const char* wkt : {"POINT (10 20)", "MULTILINESTRING ((1 2, 3 4), (-5 6, 7 -8))",
                          "POLYGON ((0 0, 10 0, 10 10, 0 0), (1 1, 2 1, 2 2, 1 1))",
                          "LINESTRING (0 0, 1 1, 2 2, 3 3, 4 4, 5 5, 6 6, 7 7, 8 8, 9 9, 10 10, 11 -11)"}) {
    const auto g = Geometry::Operator_import_from_WKT::local()->execute(0, Geometry::Geometry::Geometry_type(0),
                                                                        wkt, nullptr);
    const auto blob = Geometry::export_to_vq_shape_function(g.get(), 4326, d, nullptr, nullptr);
    Geometry::Envelope_2D expected;
    g->query_envelope(expected);
    db_envelope e;
    ASSERT_EQ(db_geometry_blob_get_extent(reinterpret_cast<const unsigned char*>(blob->data()), blob->size(), &grid, &e),
              0)
        << wkt;
    // Export snaps coordinates to the grid, so the extents are compared to within one cell.
    const double step = 1 / d.get_xy_units();
    EXPECT_NEAR(e.xmin, expected.xmin, step) << wkt;
    EXPECT_NEAR(e.ymin, expected.ymin, step) << wkt;
    EXPECT_NEAR(e.xmax, expected.xmax, step) << wkt;
    EXPECT_NEAR(e.ymax, expected.ymax, step) << wkt;
  }
}

TEST(Blob_formats, rtree_widening) {
  db_envelope whole{1, 2, 3, 4};
  db_expand_envelope_for_rtree(&whole);
  // Small whole numbers are exact as floats, yet the box still grows by 2^-22: the margin has a
  // floor.
  EXPECT_EQ(whole.xmin, 1 - 0x1p-22);
  EXPECT_EQ(whole.ymax, 4 + 0x1p-22);
  // Values whose single-precision error passes 2^-23 widen by twice it.
  db_envelope tenth{1000000.1, 0, 1000001, 1};
  // Floats near a million are 0.0625 apart, so 1000000.1 becomes 1000000.125 and the error is
  // about 0.025. Unwidened, the float box would begin to the right of the value it has to hold.
  const double error = std::fabs(1000000.1 - static_cast<double>(static_cast<float>(1000000.1)));
  db_expand_envelope_for_rtree(&tenth);
  EXPECT_EQ(tenth.xmin, 1000000.1 - 2 * error);
  // 1000001 is exact as a float but moves out by the same margin, which comes from xmin.
  EXPECT_EQ(tenth.xmax, 1000001 + 2 * error);
  // The float boxes of the R*Tree still hold the widened values.
  EXPECT_LE(static_cast<double>(static_cast<float>(tenth.xmin)), 1000000.1);
}

// A GeoPackage blob: "GP", version, flags, srs id, optional envelope, WKB.
Bytes gp_blob(int flags, int32_t srs, const std::vector<double>& envelope, const Bytes& wkb, int version = 0) {
  // Bit 0 of the flags announces little-endian, the order in which the srs id is written, so
  // callers keep it set. Nothing here ties the envelope's length to the indicator in the flags,
  // which lets a case build a blob whose envelope is too short.
  Bytes b = {'G', 'P', static_cast<unsigned char>(version), static_cast<unsigned char>(flags)};
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(static_cast<uint32_t>(srs) >> (8 * i)));
  for (double v : envelope) {
    unsigned char raw[8];
    std::memcpy(raw, &v, 8);
    b.insert(b.end(), raw, raw + 8);
  }
  b.insert(b.end(), wkb.begin(), wkb.end());
  return b;
}

// Little-endian WKB pieces.
Bytes u32(uint32_t v) { return {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)}; }
// Copies the machine's own byte order, so the result is little-endian only on a little-endian
// host.
Bytes f64(double v) {
  Bytes b(8);
  std::memcpy(b.data(), &v, 8);
  return b;
}
Bytes wkb_point(double x, double y) { return concat({{1}, u32(1), f64(x), f64(y)}); }

TEST(Blob_formats, geopackage_header_and_validity) {
  const Bytes point = wkb_point(1, 2);
  // In the cut envelope row, indicator 1 announces 32 bytes but 16 are there, so the envelope runs
  // into the 21-byte WKB and leaves 5 bytes of it. The last row is a collection with Z and M and
  // no members, which counts as valid.
  struct Case {
    Bytes blob;
    int valid;
  } cases[] = {
      {gp_blob(1, 4326, {}, point), 1},
      {gp_blob(0x21, 4326, {}, point), 0},                        // extended type bit
      {gp_blob(1, 4326, {}, concat({{1}, u32(0), f64(1), f64(2)})), 0},  // WKB type 0
      {gp_blob(1, 4326, {}, point, 1), 0},                        // version 1
      {gp_blob(1, -2, {}, point), 0},                             // srs id below -1
      {gp_blob(3, 4326, {1, 1, 2, 2}, point), 1},                 // indicator 1
      {gp_blob(3, 4326, {1, 1}, point), 0},                       // envelope cut short
      {gp_blob(1, 4326, {}, concat({{2}, u32(1), f64(1), f64(2)})), 0},  // bad byte order
      {gp_blob(1, 4326, {}, concat({{1}, u32(3007), u32(0)})), 1},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    const Bytes& b = cases[i].blob;
    EXPECT_EQ(db_geopackage_is_valid(b.data(), static_cast<int>(b.size())), cases[i].valid) << i;
  }
  db_gpkg_header h;
  // The header stores minx, maxx, miny, maxy, unlike db_envelope, whose order is xmin, ymin, xmax,
  // ymax.
  const Bytes b = gp_blob(3, 3857, {1, 2, 3, 4}, point);
  ASSERT_EQ(db_geopackage_blob_get_geometry_header(b.data(), static_cast<int>(b.size()), &h), 0);
  EXPECT_EQ(h.srs_id, 3857);
  EXPECT_EQ(h.envelope_indicator, 1);
  EXPECT_EQ(h.wkb_type, 1u);
  EXPECT_EQ(h.minx, 1);
  EXPECT_EQ(h.maxy, 4);
  const Bytes sixteen(16, 'G');
  EXPECT_EQ(db_geopackage_blob_get_geometry_header(sixteen.data(), 16, &h), SES_INVALID_SHAPE);
}

TEST(Blob_formats, geopackage_extent_from_header_else_body) {
  const Bytes ring = concat({u32(4), f64(0), f64(0), f64(5), f64(-1), f64(3), f64(7), f64(0), f64(0)});
  const Bytes polygon = concat({{1}, u32(3), u32(1), ring});
  // The second polygon has no rings; it must neither change the extent nor count as an error.
  const Bytes multi = concat({{1}, u32(6), u32(2), polygon, concat({{1}, u32(3), u32(0)})});
  // The z values 100 and -100 would show up in the extent if the reader stepped two doubles a
  // point instead of three.
  const Bytes z_line = concat({{1}, u32(1002), u32(2), f64(-1), f64(-2), f64(100), f64(4), f64(5), f64(-100)});
  // In the first row the header's envelope wins over a body at (9, 9). The counts 1000000 and
  // 0x7FFFFFFF are followed by just 16 and 8 bytes, so a count has to be held against the bytes
  // left.
  struct Case {
    Bytes blob;
    int rc;
    db_envelope expected;
  } cases[] = {
      {gp_blob(3, 0, {-1, 1, -2, 2}, wkb_point(9, 9)), 0, {-1, -2, 1, 2}},
      {gp_blob(1, 0, {}, wkb_point(9, 8)), 0, {9, 8, 9, 8}},
      {gp_blob(1, 0, {}, multi), 0, {0, -1, 5, 7}},
      {gp_blob(1, 0, {}, z_line), 0, {-1, -2, 4, 5}},
      // The empty flag, and the empty point of NaN coordinates.
      {gp_blob(0x11, 0, {}, wkb_point(NAN, NAN)), 0, db_empty_envelope()},
      {gp_blob(1, 0, {}, wkb_point(NAN, NAN)), 0, db_empty_envelope()},
      // A count beyond the bytes left, and a cut WKB.
      {gp_blob(1, 0, {}, concat({{1}, u32(2), u32(1000000), f64(0), f64(0)})), SES_INVALID_SHAPE, db_empty_envelope()},
      {gp_blob(1, 0, {}, concat({{1}, u32(6), u32(0x7FFFFFFF), Bytes(8, 0)})), SES_INVALID_SHAPE, db_empty_envelope()},
      {gp_blob(1, 0, {}, concat({{1}, u32(2), u32(2), f64(0), f64(0), f64(1)})), SES_INVALID_SHAPE, db_empty_envelope()},
      {gp_blob(1, 0, {}, concat({{1}, u32(17), Bytes(16, 0)})), SES_INVALID_SHAPE, db_empty_envelope()},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    db_envelope e;
    const Bytes& b = cases[i].blob;
    EXPECT_EQ(db_geopackage_blob_get_extent(b.data(), static_cast<int>(b.size()), &e), cases[i].rc) << i;
    // For a refused blob only the code is checked; the expected envelope in those rows is filler.
    if (cases[i].rc != 0) continue;
    if (db_envelope_is_empty(cases[i].expected)) {
      EXPECT_TRUE(db_envelope_is_empty(e)) << i;
      continue;
    }
    EXPECT_EQ(e.xmin, cases[i].expected.xmin) << i;
    EXPECT_EQ(e.ymin, cases[i].expected.ymin) << i;
    EXPECT_EQ(e.xmax, cases[i].expected.xmax) << i;
    EXPECT_EQ(e.ymax, cases[i].expected.ymax) << i;
  }
  // Nesting deeper than 32 collections is refused, not recursed into.
  Bytes nested = wkb_point(0, 0);
  // Each round puts 9 bytes in front of a valid point, 381 bytes of WKB in the end. The blob is
  // complete at every level, so depth alone is the reason it is refused.
  for (int i = 0; i < 40; ++i) nested = concat({{1}, u32(7), u32(1), nested});
  const Bytes deep = gp_blob(1, 0, {}, nested);
  db_envelope e;
  EXPECT_EQ(db_geopackage_blob_get_extent(deep.data(), static_cast<int>(deep.size()), &e), SES_INVALID_SHAPE);
}

TEST(Blob_formats, type_codes_and_messages) {
  // The thousands select the dimension code (0 gives 2, 1 gives 3, 2 gives 5, 3 gives 4) and the
  // remainder the old type, so 1006 becomes 11 with 3. The unmapped 7 and -1 fall back to type 0
  // with dimension 4.
  struct Iso {
    int iso, old_code, dimension;
  } isos[] = {{0, 0, 2}, {3, 5, 2}, {1006, 11, 3}, {2001, 1, 5}, {3002, 3, 4}, {3000, 0, 4}, {7, 0, 4}, {-1, 0, 4}};
  for (const Iso& c : isos) {
    int old_code = -1, dimension = -1;
    db_new_geo_type_to_old(c.iso, &old_code, &dimension);
    EXPECT_EQ(old_code, c.old_code) << c.iso;
    EXPECT_EQ(dimension, c.dimension) << c.iso;
  }
  EXPECT_EQ(db_ogc_to_shape_sql_type(3, 1, 1), 15);
  EXPECT_EQ(db_ogc_to_shape_sql_type(7, 0, 1), 9);
  EXPECT_EQ(db_ogc_to_shape_sql_type(4, 0, 0), 0);
  EXPECT_EQ(SES_comp_feature_has_3D(14), 1);
  EXPECT_EQ(SES_comp_feature_has_3D(13), 0);
  EXPECT_EQ(SES_comp_feature_has_measure(13), 1);
  // The call takes no length, so the buffer must have room for the longest message.
  char message[192];
  EXPECT_EQ(db_vq_error_get_string(-255, message), 0);
  EXPECT_STREQ(message, "Spatial reference entry does not exist");
  EXPECT_EQ(db_vq_error_get_string(-1020, message), 0);
  // Being negative is not enough: -572 has no entry in the message table and is refused like the
  // positive 1.
  EXPECT_EQ(db_vq_error_get_string(-572, message), SES_INVALID_PARAMETER);
  EXPECT_EQ(db_vq_error_get_string(1, message), SES_INVALID_PARAMETER);
  EXPECT_EQ(db_vq_error_get_string(0, nullptr), SES_INVALID_POINTER);
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
