/*
 * Checks the WKB reader on hand-built records, on the output of the project's own writer and on
 * records from GEOS. Bytes go through read_wkb into a geometry, which is then compared as a
 * geometry, as WKT text from wkb_text_of or, where text hides the detail, through its vertex data
 * from impl_of. Several tests set the buffer's byte order flag against the record, to show that
 * the reader goes by the record's own first byte and puts the flag back afterwards, also when it
 * throws.
 */
#include "geometry/formats/wkb/operator_import_from_wkb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/factory/operator_factory_local.h"
#include "geometry/formats/ogc_flags.h"
#include "geometry/formats/wkb/operator_export_to_wkb.h"
#include "geometry/formats/wkt/operator_export_to_wkt.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/storage/byte_buffer.h"
#include "tests/geometry/formats/format_samples.h"
#include "tests/geometry/formats/geos_formats.h"
#include "tests/geometry/formats/record_builder.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Test_support::expect_throw_with_message;
using namespace Testing;
using Wkb_reader = Operator_import_from_WKB;

// Type 0 puts no limit on the kind of geometry; another value makes the reader refuse records of a
// different kind.
std::shared_ptr<Geometry> read_wkb(Byte_buffer& b, int type = 0, int flags = 0) {
  return Wkb_reader::local()->execute(flags, static_cast<Geometry::Geometry_type>(type), b, nullptr);
}
std::shared_ptr<Geometry> read_wkb(const Record_builder& r, int type = 0, int flags = 0) {
  return read_wkb(*r.buffer(), type, flags);
}
// A null result becomes the word null, so a comparison fails with a readable text instead of a
// crash.
std::string wkb_text_of(const std::shared_ptr<Geometry>& g) {
  return g ? Operator_export_to_WKT::local()->execute(0, *g, nullptr) : "null";
}
// The cast is unchecked: pass multipoints, polylines or polygons, never a Point, and never a null
// pointer.
const Multi_vertex_geometry_impl& impl_of(const std::shared_ptr<Geometry>& g) {
  return static_cast<const Multi_vertex_geometry_impl&>(*g->get_impl_());
}

// A ring or line string body: its point count and coordinates (x, y only).
Record_builder& coordinates(Record_builder& r, const std::vector<Point_2D>& points) {
  // No header is written here, so the caller adds it first. The builder is returned so that the
  // next record can follow in the same chain, as in the test with two Polygon records.
  r.i32(int(points.size()));
  for (const Point_2D& p : points) r.f64(p.x).f64(p.y);
  return r;
}

TEST(Operator_import_from_WKB, registered_under_its_code) {
  const auto op = Operator_factory_local::get_instance()->get_operator(Operator::type_import_from_WKB);
  EXPECT_EQ(Operator::type_import_from_WKB, op->get_operator_type());
  EXPECT_EQ(op.get(), Wkb_reader::local().get());
}

// Every kind with and without attributes, in both byte orders, comes back
// equal (identifiers are not carried; closed polyline paths come back open).
TEST(Operator_import_from_WKB, round_trips) {
  for (const Sample& s : format_samples()) {
    SCOPED_TRACE(s.name);
    // The record has no place for identifiers or closed paths, so the expected geometry is brought
    // to what can survive before it is compared.
    const auto expected = opened(*s.geometry);
    expected->drop_attribute(Vertex_description::id);
    for (bool native : {true, false}) {
      // The first call, without a buffer, gives the size; the second fills a buffer of exactly
      // that size.
      Byte_buffer buffer(Operator_export_to_WKB::local()->execute(0, *s.geometry, nullptr, nullptr));
      buffer.native_byte_order = native;
      Operator_export_to_WKB::local()->execute(0, *s.geometry, &buffer, nullptr);
      // Were the flag trusted, the type code 1 of a point would be read as 0x01000000.
      buffer.native_byte_order = !native;  // the reader follows the record's byte
      const auto back = read_wkb(buffer);
      // The reader may switch the flag while it works but has to restore the caller's value.
      EXPECT_EQ(!native, buffer.native_byte_order);
      ASSERT_TRUE(back);
      EXPECT_TRUE(expected->equals(*back)) << wkb_text_of(back);
    }
  }
}

TEST(Operator_import_from_WKB, records) {
  EXPECT_EQ("POINT (1 2)", wkb_text_of(read_wkb(Record_builder().u8(1).i32(1).f64(1).f64(2))));
  // Big-endian, and any byte other than 1 reads as big-endian.
  for (unsigned char order : {0, 2}) {
    Byte_buffer big(21);
    big.native_byte_order = false;
    big.write_byte(0, static_cast<char>(order));
    big.write_int32(1, 1);
    big.write_double(5, 1);
    big.write_double(13, 2);
    // From here the flag says the opposite of how the bytes were written.
    big.native_byte_order = true;
    EXPECT_EQ("POINT (1 2)", wkb_text_of(read_wkb(big)));
    EXPECT_TRUE(big.native_byte_order);
  }
  // A NaN in x alone makes the point empty; the 2 in y is dropped, as are z and m in the record
  // below.
  EXPECT_EQ("POINT EMPTY", wkb_text_of(read_wkb(Record_builder().u8(1).i32(1).f64(NAN).f64(2))));
  EXPECT_EQ("POINT ZM EMPTY", wkb_text_of(read_wkb(Record_builder().u8(1).i32(3001).f64(NAN).f64(2).f64(3).f64(4))));

  // z all +0.0: the values are the default; one -0.0 is kept as it is.
  Record_builder zeros;
  zeros.u8(1).i32(1004).i32(2);
  // Members are complete records, so the byte order and the type code 1001 are repeated in front
  // of each point.
  zeros.u8(1).i32(1001).f64(1).f64(2).f64(0.0).u8(1).i32(1001).f64(3).f64(4).f64(0.0);
  const auto flat = read_wkb(zeros);
  // The attribute has to stay in the description even though no value differs from the default.
  EXPECT_TRUE(flat->has_attribute(Vertex_description::z));
  EXPECT_EQ(0.0, impl_of(flat).get_attribute_as_dbl(Vertex_description::z, 1, 0));
  Record_builder negative_zero;
  negative_zero.u8(1).i32(1004).i32(1).u8(1).i32(1001).f64(1).f64(2).f64(-0.0);
  // -0.0 == 0.0 is true, so an equality check would not notice a lost sign; signbit does.
  EXPECT_TRUE(std::signbit(impl_of(read_wkb(negative_zero)).get_attribute_as_dbl(Vertex_description::z, 0, 0)));

  Record_builder line;
  line.u8(1).i32(2);
  // A line string of one point gets that point twice, which gives the path two vertices.
  EXPECT_EQ("MULTILINESTRING ((1 2, 1 2))", wkb_text_of(read_wkb(coordinates(line, {{1, 2}}))));
  Record_builder closed;
  closed.u8(1).i32(2);
  const auto open = read_wkb(coordinates(closed, {{0, 0}, {0, 1}, {1, 1}, {0, 0}}));
  // Unlike a ring, a line string keeps its repeated last point, and the path is not marked closed:
  // four points in, four points held.
  EXPECT_EQ(4, impl_of(open).get_point_count());
  EXPECT_FALSE(static_cast<const Multi_path_impl&>(impl_of(open)).is_closed_path(0));

  // Rings: the closing point goes, unless it differs (here in m).
  Record_builder ring;
  ring.u8(1).i32(3).i32(1);
  EXPECT_EQ("MULTIPOLYGON (((0 0, 10 0, 10 10, 0 10, 0 0)))",
            wkb_text_of(read_wkb(coordinates(ring, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}))));
  Record_builder ring_m;
  ring_m.u8(1).i32(2003).i32(1).i32(5);
  // The points are (0 0), (2 1), (3 0), (4 0) and (0 0) with m of 1, 2, 3, 4 and 9. First and last
  // agree in x and y but not in m, so dropping the last would lose the 9, and five points stay.
  for (double m : {1.0, 2.0, 3.0, 4.0, 9.0}) ring_m.f64(m == 1.0 || m == 9.0 ? 0 : m).f64(m == 2.0 ? 1 : 0).f64(m);
  EXPECT_EQ(5, impl_of(read_wkb(ring_m)).get_point_count());

  // Two Polygon records: one polygon, both groups marked.
  Record_builder two;
  two.u8(1).i32(6).i32(2).u8(1).i32(3).i32(1);
  coordinates(two, {{0, 0}, {1, 0}, {1, 1}, {0, 0}}).u8(1).i32(3).i32(1);
  coordinates(two, {{5, 5}, {6, 5}, {6, 6}, {5, 5}});
  const auto grouped = read_wkb(two);
  const auto& polygons = static_cast<const Multi_path_impl&>(impl_of(grouped));
  // Both rings run the same way round; what counts here is that each came as the first ring of its
  // own Polygon record.
  EXPECT_TRUE(polygons.is_exterior_ring(0) && polygons.is_exterior_ring(1));

  const auto none = read_wkb(Record_builder().u8(1).i32(6).i32(0));
  EXPECT_TRUE(none->is_empty());
  double tolerance = 0;
  // By default polygons are taken as simple on reading, even empty ones; with import_non_trusted
  // the mark stays at -1, not known.
  EXPECT_EQ(1, impl_of(none).get_is_simple(0.0, tolerance));
  EXPECT_EQ(
      -1, impl_of(read_wkb(Record_builder().u8(1).i32(6).i32(0), 0, import_non_trusted)).get_is_simple(0.0, tolerance));
}

TEST(Operator_import_from_WKB, type_errors_and_corrupted_records) {
  Record_builder line;
  line.u8(1).i32(2);
  coordinates(line, {{0, 0}, {1, 1}});
  struct Case {
    Record_builder record;
    int type;
    const char* message;
  };
  // The member's order byte differs from that of the outer record. The message shows that the byte
  // itself is refused: its type code read as big-endian would lead to a shape type error instead.
  Record_builder member_order;
  member_order.u8(1).i32(4).i32(1).u8(0).i32(1).f64(1).f64(2);
  // A LineString code inside a multipoint.
  Record_builder member_type;
  member_type.u8(1).i32(4).i32(1).u8(1).i32(2).f64(1).f64(2);
  // The outer code announces z and the member's does not. The third double is there, so the
  // refusal comes from the codes and not from a lack of bytes.
  Record_builder member_dims;
  member_dims.u8(1).i32(1004).i32(1).u8(1).i32(1).f64(1).f64(2).f64(3);
  // The ring claims five points, 80 bytes, and 16 follow.
  Record_builder ring_past_end;
  ring_past_end.u8(1).i32(3).i32(1).i32(5).f64(0).f64(0);
  Record_builder negative_points;
  negative_points.u8(1).i32(3).i32(1).i32(-1);
  // Some counts are picked to overflow: 0x10000000 points of 16 bytes, or 0x40000000 ring counts
  // of 4 bytes, come to 2^32, which is 0 in 32 bits. A size check in 32-bit arithmetic would let
  // them through.
  const std::vector<Case> cases = {
      {Record_builder().u8(1).i32(7).i32(0), 0, "invalid shapetype"},
      {Record_builder().u8(1).i32(4001).f64(0), 0, "invalid shapetype"},
      {Record_builder().u8(1).i32(1007).f64(0), 0, "invalid shapetype"},
      {line, Geometry::polygon, "invalid shapetype"},
      {line, Geometry::envelope, "invalid shapetype"},
      {member_type, 0, "invalid shapetype"},
      {member_dims, 0, "invalid shapetype"},
      {Record_builder().u8(1).u8(1), 0, "Corrupted shape."},
      {Record_builder(), 0, "Corrupted shape."},
      {Record_builder().u8(1).i32(1).f64(1), 0, "Corrupted shape."},
      {Record_builder().u8(1).i32(4).i32(0x7FFFFFFF), 0, "Corrupted shape."},
      {Record_builder().u8(1).i32(5).i32(0x7FFFFFFF), 0, "Corrupted shape."},
      {Record_builder().u8(1).i32(6).i32(0x40000000), 0, "Corrupted shape."},
      {Record_builder().u8(1).i32(3).i32(0x40000000), 0, "Corrupted shape."},
      {Record_builder().u8(1).i32(2).i32(0x10000000).f64(1).f64(2), 0, "Corrupted shape."},
      {member_order, 0, "Corrupted shape."},
      {ring_past_end, 0, "Corrupted shape."},
      {negative_points, 0, "Corrupted shape."},
      // Counts of 2^31 and more (unsigned in the record) fit in no buffer.
      {Record_builder().u8(1).i32(4).u32(0x80000000u), 0, "Corrupted shape."},
      {Record_builder().u8(1).i32(5).u32(0xFFFFFFFDu), 0, "Corrupted shape."},
      {Record_builder().u8(1).i32(3).u32(0x80000000u), 0, "Corrupted shape."},
      {Record_builder().u8(1).i32(6).u32(0x80000000u), 0, "Corrupted shape."},
      {Record_builder().u8(1).i32(6).i32(1).u8(1).i32(3).u32(0xFFFFFFFFu), 0, "Corrupted shape."},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto buffer = cases[i].record.buffer();
    // The flag must come back as false on the way out of an exception too.
    buffer->native_byte_order = false;
    SCOPED_TRACE(::testing::Message() << "case " << i);
    expect_throw_with_message<std::invalid_argument>([&] { read_wkb(*buffer, cases[i].type); }, cases[i].message);
    EXPECT_FALSE(buffer->native_byte_order) << "case " << i;
  }
}

// GEOS's WKB of polygons with holes, multipolygons, lines, points, empties
// and z, in both byte orders, is read here into the geometries GEOS holds.
TEST(Operator_import_from_WKB, reads_geos_records) {
  const Geos_formats geos;
  for (const char* source :
       {"POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (2 2, 2 4, 4 4, 4 2, 2 2), (6 6, 6 8, 8 8, 6 6))",
        "MULTIPOLYGON (((0 0, 10 0, 10 10, 0 10, 0 0), (2 2, 2 4, 4 4, 4 2, 2 2)), ((20 20, 30 20, 25 28, 20 20)))",
        "MULTIPOLYGON Z (((0 0 1, 10 0 2, 10 10 3, 0 0 1)), ((20 20 4, 30 20 5, 25 28 6, 20 20 4)))",
        "LINESTRING (0.1 0.2, 1e-7 3.5e12, -7 8)", "MULTILINESTRING Z ((0 0 0, 1 1 1), (2 2 2, 3 3 3, 2 2 2))",
        "POINT (-1.5 2.25)", "POINT Z (1 2 3)", "MULTIPOINT (1 2, 3 4, 5 6)", "MULTIPOINT Z (1 2 3, 4 5 6)",
        "LINESTRING EMPTY", "POLYGON EMPTY", "MULTIPOLYGON EMPTY", "MULTIPOINT EMPTY", "MULTILINESTRING EMPTY"}) {
    const auto g = geos.read_wkt(source);
    // GEOS writes the same geometry as little-endian for 1 and as big-endian for 0.
    for (int order : {1, 0}) {
      const auto bytes = geos.write_wkb(g.get(), order);
      const auto ours = read_wkb(Record_builder().bytes(bytes));
      // Stops here on null, because the next step dereferences the result.
      ASSERT_TRUE(ours) << source;
      geos.expect_same(g.get(), *ours, Geos_formats::M_in::nowhere, source);
    }
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
