/*
 * Checks the WKB writer by the size and fields of its records, by its refusals and by what GEOS
 * reads back. The helper wkb returns a filled buffer and size_of just the byte count, so expected
 * sizes can be added up by hand from the record layout. The refusal test shares one set of
 * geometries, and its last step changes the simplicity mark of one of them, so the order of its
 * steps matters.
 */
#include "geometry/formats/wkb/operator_export_to_wkb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/factory/operator_factory_local.h"
#include "geometry/formats/ogc_flags.h"
#include "geometry/model/envelope.h"
#include "geometry/storage/byte_buffer.h"
#include "tests/geometry/formats/format_samples.h"
#include "tests/geometry/formats/geos_formats.h"
#include "tests/geometry/formats/record_builder.h"
#include "tests/support/refused_geometries.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using namespace Testing;
using Test_support::expect_refusal;
using Test_support::Refusal;
using Test_support::Refused_geometries;
using Wkb_writer = Operator_export_to_WKB;

// With three arguments execute makes the buffer itself; the overload with a buffer argument, used
// by size_of, returns the number of bytes instead.
std::shared_ptr<Byte_buffer> wkb(const Geometry& g, int flags = 0) {
  return Wkb_writer::local()->execute(flags, g, nullptr);
}
int size_of(const Geometry& g, int flags = 0) { return Wkb_writer::local()->execute(flags, g, nullptr, nullptr); }

TEST(Operator_export_to_WKB, registered_under_its_code) {
  const auto op = Operator_factory_local::get_instance()->get_operator(Operator::type_export_to_WKB);
  EXPECT_EQ(Operator::type_export_to_WKB, op->get_operator_type());
  // The factory and local() must hand out the same object, not two equal ones.
  EXPECT_EQ(op.get(), Wkb_writer::local().get());
}

TEST(Operator_export_to_WKB, records) {
  EXPECT_EQ(Record_builder().u8(1).i32(1).f64(1).f64(2).data(), bytes_of(*wkb(Point(1, 2))));
  const auto empty = wkb(Point(sample_description(with_zm)));
  // The 37 bytes are one for the byte order, four for the type code and four doubles. Code 3001 is
  // 1 for a point plus 3000 for z and m together. A point record has no count that could be zero,
  // so emptiness shows as NaN in the ordinates.
  ASSERT_EQ(37, empty->size());
  EXPECT_EQ(3001, empty->read_int32(1));
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(std::isnan(empty->read_double(5 + 8 * k)));
  // A multipoint header takes 1 + 4 + 4 = 9 bytes and its member is a full point record of 21,
  // hence 30.
  EXPECT_EQ(30, size_of(Point(1, 2), export_as_multi_point));
  EXPECT_EQ((std::vector<unsigned char>{1, 4, 0, 0, 0, 0, 0, 0, 0}), bytes_of(*wkb(Point(), export_as_multi_point)));
  // With z a member takes 5 + 3 * 8 = 29 bytes, so three of them and the header make 96.
  EXPECT_EQ(96, size_of(multi_point_of(with_z, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}})));

  const auto closed = wkb(multi_path_of<Polyline>(xy, {{{0, 0}, {1, 1}, {2, 0}}}, {true}));
  // 9 bytes of outer header, 9 of LineString header and four points of 16 make 82: the closed path
  // of three points gets a fourth.
  ASSERT_EQ(82, closed->size());
  EXPECT_EQ(4, closed->read_int32(14));          // points of the LineString
  EXPECT_EQ(0.0, closed->read_double(18 + 48));  // the start again

  const Polygon square = multi_path_of<Polygon>(xy, {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}});
  // 9 for the multipolygon, 9 for its Polygon, 4 for the ring's point count and 5 * 16 for the
  // closed ring make 102. As a single Polygon the outer 9 bytes go, which leaves 93.
  EXPECT_EQ(102, size_of(square));
  const auto single = wkb(square, export_as_polygon);
  ASSERT_EQ(93, single->size());
  EXPECT_EQ(3, single->read_int32(1));
  EXPECT_EQ(1, single->read_int32(5));
  EXPECT_EQ(5, single->read_int32(9));
  // Counter-clockwise: (0 0), (10 0), (10 10), (0 10), (0 0).
  EXPECT_EQ(10.0, single->read_double(13 + 16));
  EXPECT_EQ(0.0, single->read_double(13 + 16 + 8));

  // An envelope is written as a Polygon by default: an empty one is a header with no rings, and
  // the box with z below takes 9 + 4 + 5 * 24 = 133 bytes.
  EXPECT_EQ(9, size_of(Envelope()));
  Envelope box(sample_description(with_z));
  box.set_coords(0, 0, 2, 1);
  EXPECT_EQ(133, size_of(box));
  EXPECT_EQ(102, size_of(Envelope(0, 0, 2, 1), export_as_multi_polygon));
  EXPECT_EQ(6, wkb(Envelope(), export_as_multi_polygon)->read_int32(1));
}

TEST(Operator_export_to_WKB, byte_order_of_the_buffer) {
  const Point p(1, 2);
  Byte_buffer big(21);
  // The flag picks the byte order of the record, so it has to be set before the write; the reads
  // below go through the same flag.
  big.native_byte_order = false;
  EXPECT_EQ(21, Wkb_writer::local()->execute(0, p, &big, nullptr));
  EXPECT_EQ(0, big.read_byte(0));
  EXPECT_EQ(1, big.read_int32(1));
  EXPECT_EQ(2.0, big.read_double(13));
  EXPECT_FALSE(big.native_byte_order);
}

TEST(Operator_export_to_WKB, refusals_write_nothing) {
  const Refused_geometries g;
  const std::vector<Refusal> cases = {
      {&g.points, export_as_multi_line_string, nullptr},
      {&g.lines, export_as_multi_point, nullptr},
      {&g.two, export_as_point, nullptr},
      {&g.points, export_as_point, nullptr},
      {&g.lines, export_as_line_string, nullptr},
      {&g.two, export_as_polygon, "export_as_polygon: a multipolygon of 2 polygons cannot be written as one POLYGON",
       true},
      {&g.ccw, 0, "corrupted geometry"},
      {&g.two, export_fail_if_not_simple, "non simple geometry"},
      {&g.lines, export_fail_if_not_simple, "corrupted geometry"},
      {&g.segment, 0, "internal error"},
      {&g.two, 0, "buffer is too small"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.flags);
    Byte_buffer buffer(101);
    expect_refusal([&] { Wkb_writer::local()->execute(c.flags, *c.geometry, &buffer, nullptr); }, c.message,
                   c.argument);
    // The buffer must still be all zeros, so a refusal has to come before the first byte is
    // written.
    EXPECT_EQ(std::vector<unsigned char>(101, 0), bytes_of(buffer));
  }
  // A null buffer asks for the size only; one byte short is too small.
  Byte_buffer short_one(size_of(g.two) - 1);
  EXPECT_THROW(Wkb_writer::local()->execute(0, g.two, &short_one, nullptr), std::runtime_error);
  // Known simple: written.
  static_cast<const Multi_vertex_geometry_impl&>(*g.lines.get_impl_()).set_is_simple(1, 0.0, false);
  // The mark is set after the loop because a case there expects g.lines to be refused under this
  // same flag.
  EXPECT_EQ(size_of(g.lines), size_of(g.lines, export_fail_if_not_simple));
}

// GEOS reads what is written here, in both byte orders, into the same geometry.
TEST(Operator_export_to_WKB, read_by_geos) {
  const Geos_formats geos;
  for (const Sample& s : format_samples()) {
    // GEOS 3.11 reads no m from WKB.
    if (s.geometry->has_attribute(Vertex_description::m)) continue;
    for (bool native : {true, false}) {
      // The size does not depend on the byte order, so it can be asked for before the flag is set.
      Byte_buffer buffer(size_of(*s.geometry));
      buffer.native_byte_order = native;
      Wkb_writer::local()->execute(0, *s.geometry, &buffer, nullptr);
      const auto bytes = bytes_of(buffer);
      geos.expect_same(geos.read_wkb(bytes.data(), bytes.size()).get(), *s.geometry, Geos_formats::M_in::nowhere,
                       s.name + (native ? " NDR" : " XDR"));
    }
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
