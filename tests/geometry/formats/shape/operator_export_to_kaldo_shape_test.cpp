/*
 * Checks the binary shape records the exporter writes, by reading numbers back at fixed byte
 * offsets. A record of paths starts with a 4-byte type word, 32 bytes of x, y extent, the part
 * count at 36 and the point count at 40; the part starts follow from 44, then 16 bytes for each
 * point. After the points come the z and m sections, each a 16-byte range and 8 bytes a point, and
 * last the identifiers, 4 bytes a point with no range. The tests compute their offsets from this
 * layout, so a change to one section moves all that follow it.
 */
#include "geometry/formats/shape/operator_export_to_kaldo_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include "geometry/core/geometry_exception.h"
#include "geometry/factory/operator_factory_local.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/storage/byte_buffer.h"
#include "tests/geometry/formats/format_samples.h"
#include "tests/geometry/formats/record_builder.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using namespace Testing;
using Shape_writer = Operator_export_to_kaldo_shape;

// The lowest finite double, which the records hold where a NaN would otherwise be written. Being
// finite, it can be compared with EXPECT_EQ, which a NaN would fail.
constexpr double no_data = -1.7976931348623157e308;

// Takes a pointer because a null geometry is a valid input with a record of its own. This overload
// returns the buffer; the one with a buffer argument, used further down, returns the size.
std::shared_ptr<Byte_buffer> write(const Geometry* g, int flags = 0) {
  return Shape_writer::local()->execute(flags, g, nullptr);
}

// The factory and local() must give the same object, not merely two of the same type.
TEST(Operator_export_to_kaldo_shape, registered_under_its_code) {
  const auto op = Operator_factory_local::get_instance()->get_operator(Operator::type_export_to_kaldo_shape);
  EXPECT_EQ(Operator::type_export_to_kaldo_shape, op->get_operator_type());
  EXPECT_EQ(op.get(), Shape_writer::local().get());
}

// A null geometry is four zero bytes, while an empty one keeps its type word.
TEST(Operator_export_to_kaldo_shape, null_and_empty_records) {
  EXPECT_EQ(std::vector<unsigned char>(4, 0), bytes_of(*write(nullptr)));

  const Polyline empty_line;
  const auto line = write(&empty_line);
  // The fixed header alone: 4 + 32 + 4 + 4 bytes, with no part starts or points.
  ASSERT_EQ(44, line->size());
  EXPECT_EQ(3, line->read_int32(0));
  // The four extent values lie at bytes 4, 12, 20 and 28. They stay NaN here, unlike the
  // coordinates of the empty point below.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(std::isnan(line->read_double(4 + 8 * i)));
  EXPECT_EQ(0, line->read_int32(36));
  EXPECT_EQ(0, line->read_int32(40));

  const Point empty_point;
  const auto point = write(&empty_point);
  ASSERT_EQ(20, point->size());
  EXPECT_EQ(1, point->read_int32(0));
  EXPECT_EQ(no_data, point->read_double(4));
  EXPECT_EQ(no_data, point->read_double(12));
  // With this flag the coordinates of the empty point stay NaN instead of becoming no_data.
  const auto kept = write(&empty_point, Shape_writer::export_shape_keep_nan);
  EXPECT_TRUE(std::isnan(kept->read_double(4)) && std::isnan(kept->read_double(12)));
}

// Without identifiers each mix of attributes has a small type number of its own. With them the
// word has a general type in its low byte and attribute bits at the top: a polygon is 0x10000033
// with identifiers alone and 0xD0000033 with z and m as well.
TEST(Operator_export_to_kaldo_shape, type_words) {
  const std::vector<V> ring = {{0, 0}, {0, 1}, {1, 1}};
  struct Case {
    std::shared_ptr<Geometry> geometry;
    int flags;
    unsigned type_word;
  };
  const std::vector<Case> cases = {
      {std::make_shared<Point>(point_of(xy, {1, 2})), 0, 1},
      {std::make_shared<Point>(point_of(with_z, {1, 2})), 0, 9},
      {std::make_shared<Point>(point_of(with_m, {1, 2})), 0, 21},
      {std::make_shared<Point>(point_of(with_zm, {1, 2})), 0, 11},
      {std::make_shared<Point>(point_of(with_id, {1, 2})), 0, 0x10000034},
      {std::make_shared<Multi_point>(multi_point_of(with_zm, {{1, 2}})), 0, 18},
      {std::make_shared<Multi_point>(multi_point_of(with_zmid, {{1, 2}})), 0, 0xD0000035},
      {std::make_shared<Polyline>(multi_path_of<Polyline>(with_m, {ring})), 0, 23},
      {std::make_shared<Polygon>(multi_path_of<Polygon>(with_z, {ring})), 0, 19},
      {std::make_shared<Polygon>(multi_path_of<Polygon>(with_id, {ring})), 0, 0x10000033},
      {std::make_shared<Polygon>(multi_path_of<Polygon>(with_zmid, {ring})), 0, 0xD0000033},
      // Stripping gives the record of the geometry without the attribute.
      {std::make_shared<Polygon>(multi_path_of<Polygon>(with_zmid, {ring})), Shape_writer::export_shape_strip_ids, 15},
      {std::make_shared<Polygon>(multi_path_of<Polygon>(with_zm, {ring})), Shape_writer::export_shape_strip_zs, 25},
      {std::make_shared<Polygon>(multi_path_of<Polygon>(with_zmid, {ring})),
       Shape_writer::export_shape_strip_zs | Shape_writer::export_shape_strip_ms, 0x10000033},
      {std::make_shared<Envelope>(1, 2, 3, 4), 0, 5},
  };
  for (const Case& c : cases) {
    const auto record = write(c.geometry.get(), c.flags);
    // The word is read as a signed int, so 0xD0000035 comes back negative and has to be cast
    // before it is compared.
    EXPECT_EQ(c.type_word, static_cast<unsigned>(record->read_int32(0))) << std::hex << c.type_word;
    // With a null buffer the operator writes nothing and returns the size needed, which must agree
    // with the record it really makes.
    EXPECT_EQ(record->size(), Shape_writer::local()->execute(c.flags, c.geometry.get(), nullptr, nullptr));
  }
}

// Rings and closed paths store their first point again at the end, so point counts and part starts
// count more points than the geometry has vertices.
TEST(Operator_export_to_kaldo_shape, closing_points_and_part_starts) {
  const std::vector<V> square = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  const Polyline closed = multi_path_of<Polyline>(xy, {square}, {true});
  const Polyline open = multi_path_of<Polyline>(xy, {square});
  // The same four vertices give five points when the path is closed and four when it is open.
  EXPECT_EQ(5, write(&closed)->read_int32(40));
  EXPECT_EQ(4, write(&open)->read_int32(40));

  const Polygon two = multi_path_of<Polygon>(xy, {square, {{5, 5}, {5, 6}, {6, 6}, {6, 5}}});
  const auto record = write(&two);
  EXPECT_EQ(2, record->read_int32(36));
  // Two rings of four vertices, each with its closing point, give 2 * 5 = 10 points, so the second
  // ring starts at point 5.
  EXPECT_EQ(10, record->read_int32(40));
  EXPECT_EQ(0, record->read_int32(44));
  EXPECT_EQ(5, record->read_int32(48));
  // Ring 0: its vertices, then the first again.
  const int points = 52;
  // Point 3 is the last vertex, (1, 0), point 4 repeats (0, 0), and point 5 opens the second ring.
  EXPECT_EQ(1.0, record->read_double(points + 16 * 3));
  EXPECT_EQ(0.0, record->read_double(points + 16 * 4));
  EXPECT_EQ(0.0, record->read_double(points + 16 * 4 + 8));
  EXPECT_EQ(5.0, record->read_double(points + 16 * 5));
  EXPECT_EQ(44 + 8 + 160, record->size());
}

// Finds each section from the sizes of those before it. An attribute that was never set still gets
// its full section.
TEST(Operator_export_to_kaldo_shape, attribute_sections) {
  // z never set: 0 for every point, then the m section (all NaN: no-data).
  Polyline line(sample_description(with_zm));
  line.start_path(0, 0);
  line.line_to(3, 4);
  const auto record = write(&line);
  const int p = 1, n = 2;
  // 44 + 4 + 32 = 80: two range values, then a z for each point. The m section starts at 80 + 16 +
  // 16 = 112 and the record ends at 144.
  const int z = 44 + 4 * p + 16 * n;
  EXPECT_EQ(0.0, record->read_double(z));
  EXPECT_EQ(0.0, record->read_double(z + 8));
  EXPECT_EQ(0.0, record->read_double(z + 16));
  const int m = z + 16 + 8 * n;
  EXPECT_EQ(no_data, record->read_double(m));
  EXPECT_EQ(no_data, record->read_double(m + 16 + 8));
  EXPECT_EQ(m + 16 + 8 * n, record->size());

  // Closing points carry the values of the vertex they repeat.
  const Polygon ring = multi_path_of<Polygon>(with_zmid, {{{0, 0, 7, 1, 11}, {0, 1, 8, 2, 12}, {1, 1, 9, 3, 13}}});
  const auto r = write(&ring);
  // Three vertices become four points, so z starts at 44 + 4 + 64 = 112 and the identifiers at 112
  // + 2 * 48 = 208.
  const int zs = 44 + 4 + 16 * 4;
  EXPECT_EQ(7.0, r->read_double(zs));  // z range
  EXPECT_EQ(9.0, r->read_double(zs + 8));
  EXPECT_EQ(7.0, r->read_double(zs + 16 + 8 * 3));
  const int ids = zs + 2 * (16 + 8 * 4);
  EXPECT_EQ(11, r->read_int32(ids));
  // The fourth identifier belongs to the closing point and repeats that of the first vertex.
  EXPECT_EQ(11, r->read_int32(ids + 12));
  EXPECT_EQ(ids + 16, r->size());
}

// A multipoint has no parts: its count is at 36 and its points start at 40, so with one point the
// z range is at 56 and the z value at 72.
TEST(Operator_export_to_kaldo_shape, only_nan_vertices) {
  // Their x, y extent is empty, and so are the z and m ranges.
  Multi_point points = multi_point_of(with_z, {{0, 0, 5}});
  // A NaN in x alone is enough to take the vertex out of the ranges, though its own z is still
  // written.
  points.set_xy(0, Point_2D(nan_value, 1));
  const auto record = write(&points);
  EXPECT_EQ(no_data, record->read_double(56));
  EXPECT_EQ(5.0, record->read_double(72));
}

// An envelope is written as a polygon of one ring with five points, from the lower left corner up
// and around, clockwise: 44 + 4 + 80 = 128 bytes.
TEST(Operator_export_to_kaldo_shape, envelopes) {
  const Envelope plain(1, 2, 3, 4);
  const auto record = write(&plain);
  ASSERT_EQ(128, record->size());
  const double corners[5][2] = {{1, 2}, {1, 4}, {3, 4}, {3, 2}, {1, 2}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(corners[i][0], record->read_double(48 + 16 * i));
    EXPECT_EQ(corners[i][1], record->read_double(56 + 16 * i));
  }

  Envelope with(sample_description(with_zmid));
  with.set_coords(1, 2, 3, 4);
  with.set_interval(Vertex_description::z, 0, 5, 6);
  with.set_interval(Vertex_description::id, 0, -2.7, 8.9);
  const auto full = write(&with);
  // The z and m sections take 16 + 5 * 8 = 56 bytes each, and the five identifiers 20.
  ASSERT_EQ(128 + 2 * (16 + 40) + 20, full->size());
  // This is the z of the second corner, past the range and the first value. The corners take the
  // two ends of an interval in turn, as the identifiers -2 and 8 below show too.
  EXPECT_EQ(6.0, full->read_double(128 + 16 + 8));
  EXPECT_EQ(no_data, full->read_double(128 + 56));  // the m range of NaN
  EXPECT_EQ(-2, full->read_int32(128 + 112));       // truncated toward zero
  EXPECT_EQ(8, full->read_int32(128 + 116));

  // An empty envelope: no parts, no points, the ranges, no identifiers.
  const Envelope empty(sample_description(with_zmid));
  EXPECT_EQ(44 + 32, write(&empty)->size());
}

// A lone segment has no record type of its own. Its end point's y is at 48 + 16 + 8 = 72.
TEST(Operator_export_to_kaldo_shape, segment_as_polyline_of_one_part) {
  const Line line(Point_2D(0, 0), Point_2D(2, 3));
  const auto record = write(&line);
  EXPECT_EQ(3, record->read_int32(0));
  EXPECT_EQ(1, record->read_int32(36));
  EXPECT_EQ(2, record->read_int32(40));
  EXPECT_EQ(3.0, record->read_double(48 + 24));
}

// The size is checked before the first byte is written, so a caller whose buffer is too small gets
// it back unchanged.
TEST(Operator_export_to_kaldo_shape, buffer_too_small_writes_nothing) {
  const Polygon ring = multi_path_of<Polygon>(xy, {{{0, 0}, {0, 1}, {1, 1}}});
  const int size = Shape_writer::local()->execute(0, &ring, nullptr, nullptr);
  Byte_buffer small(size - 1);
  // Set to the value that is not the default, so that a writer which changed the order and then
  // threw without restoring it would be noticed.
  small.native_byte_order = false;
  try {
    Shape_writer::local()->execute(0, &ring, &small, nullptr);
    FAIL();
  } catch (const Geometry_exception& e) {
    EXPECT_EQ(Geometry_exception::buffer_too_small, e.reason);
  }
  EXPECT_EQ(std::vector<unsigned char>(size - 1, 0), bytes_of(small));
  EXPECT_FALSE(small.native_byte_order);
  Byte_buffer tiny(3);
  // Even the record of a null geometry needs four bytes, one more than this buffer has.
  EXPECT_THROW(Shape_writer::local()->execute(0, nullptr, &tiny, nullptr), Geometry_exception);
}

// The flag on the buffer decides how its numbers are read, so reading the same bytes under both
// settings shows the order they were written in. The expected values hold on a little-endian
// machine.
TEST(Operator_export_to_kaldo_shape, byte_order_of_the_caller_buffer) {
  const Point p = point_of(xy, {1, 2});
  Byte_buffer swapped(20);
  swapped.native_byte_order = false;
  // Little-endian unless told to keep the buffer's order; the flag is kept.
  Shape_writer::local()->execute(0, &p, &swapped, nullptr);
  EXPECT_FALSE(swapped.native_byte_order);
  swapped.native_byte_order = true;
  // Read in the machine's order, the type word is 1, so the first write ignored the buffer's
  // swapped order.
  EXPECT_EQ(1, swapped.read_int32(0));
  swapped.native_byte_order = false;
  Shape_writer::local()->execute(Shape_writer::export_shape_keep_byte_order, &p, &swapped, nullptr);
  EXPECT_EQ(1, swapped.read_int32(0));
  EXPECT_EQ(2.0, swapped.read_double(12));
  swapped.native_byte_order = true;
  // The second write followed the buffer's order and stored the bytes 00 00 00 01, which read as
  // 0x01000000 in the machine's order.
  EXPECT_EQ(0x01000000, swapped.read_int32(0));
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
