/*
 * Checks the shape reader by handing it records and examining what comes back. The records come
 * either from Shape_writer, for the round trip over the samples, or field by field from
 * Record_builder, which can also spell damaged ones. The read_shape helpers ask for kind 0, which
 * lets the record decide, and flags 0 unless a test says otherwise. Three outcomes are told apart:
 * a geometry, a null pointer for a null record, and std::invalid_argument for a kind mismatch or
 * damaged bytes. Two tests also watch the caller's byte order setting, which must come out of a
 * read as it went in.
 */
#include "geometry/formats/shape/operator_import_from_kaldo_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/factory/operator_factory_local.h"
#include "geometry/formats/shape/operator_export_to_kaldo_shape.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/storage/byte_buffer.h"
#include "tests/geometry/formats/format_samples.h"
#include "tests/geometry/formats/record_builder.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Test_support::expect_throw_with_message;
using namespace Testing;
using Shape_reader = Operator_import_from_kaldo_shape;
using Shape_writer = Operator_export_to_kaldo_shape;

// Kind 0 accepts whatever the record holds; any other value is a Geometry_type the record must be
// able to supply, or the read throws. The kind is an int so that 0 and the enumerators fit one
// parameter. Note that execute takes the flags before the kind, the reverse of this helper.
std::shared_ptr<Geometry> read_shape(Byte_buffer& buffer, int type = 0, int flags = 0) {
  return Shape_reader::local()->execute(flags, static_cast<Geometry::Geometry_type>(type), buffer, nullptr);
}
// The buffer is a temporary that lives until the read returns. The record itself is untouched, so
// a test can read it again with another kind or other flags.
std::shared_ptr<Geometry> read_shape(const Record_builder& record, int type = 0, int flags = 0) {
  return read_shape(*record.buffer(), type, flags);
}
// The cast is unchecked: g must be non-null and hold a polyline or polygon. Callers keep g in a
// variable for as long as they use the reference.
const Multi_path_impl& shape_paths_of(const std::shared_ptr<Geometry>& g) {
  return static_cast<const Multi_path_impl&>(*g->get_impl_());
}
// Gives the simplicity recorded on the geometry: the tests expect 1 for known simple and -1 for
// unknown. The tolerance that get_is_simple writes back is dropped.
int shape_simplicity(const Geometry& g) {
  double tolerance = 0;
  return static_cast<const Multi_vertex_geometry_impl&>(*g.get_impl_()).get_is_simple(0.0, tolerance);
}

// A multipath record without attributes: its parts' starts and its points.
Record_builder multi_path_record(int type, const std::vector<int>& starts, const std::vector<Point_2D>& points) {
  Record_builder r;
  // The box is a fixed 0, 0, 10, 10 whatever the points are, so a test can tell an envelope taken
  // from the box from one computed from the points. Both counts precede both lists.
  r.i32(type).f64(0).f64(0).f64(10).f64(10).i32(int(starts.size())).i32(int(points.size()));
  for (int s : starts) r.i32(s);
  for (const Point_2D& p : points) r.f64(p.x).f64(p.y);
  return r;
}

TEST(Operator_import_from_kaldo_shape, registered_under_its_code) {
  const auto op = Operator_factory_local::get_instance()->get_operator(Operator::type_import_from_kaldo_shape);
  EXPECT_EQ(Operator::type_import_from_kaldo_shape, op->get_operator_type());
  // Pointers are compared, not just type codes: the factory and local() must hand out the same
  // instance.
  EXPECT_EQ(op.get(), Shape_reader::local().get());
}

// Every kind with and without z, m and identifiers comes back equal, with
// closed polyline paths open and repeating their start (the record holds no
// closed flag); as envelopes they give the geometry's envelope.
TEST(Operator_import_from_kaldo_shape, round_trips) {
  for (const Sample& s : format_samples()) {
    SCOPED_TRACE(s.name);
    const auto record = Shape_writer::local()->execute(0, s.geometry.get(), nullptr);
    // No kind is requested, so the type word alone has to bring back the right one.
    const auto back = read_shape(*record);
    ASSERT_TRUE(back);
    EXPECT_TRUE(opened(*s.geometry)->equals(*back));
    Envelope expected, got;
    s.geometry->query_envelope(expected);
    const auto as_envelope = read_shape(*record, Geometry::envelope);
    ASSERT_EQ(Geometry::envelope, as_envelope->get_geometry_type());
    as_envelope->query_envelope(got);
    EXPECT_TRUE(expected.equals(got));
    // Kept NaN reads the same.
    EXPECT_TRUE(opened(*s.geometry)
                    ->equals(*read_shape(*Shape_writer::local()->execute(Shape_writer::export_shape_keep_nan,
                                                                         s.geometry.get(), nullptr))));
  }
}

TEST(Operator_import_from_kaldo_shape, rings_lose_their_closing_point) {
  // Four points go in and the last equals the first, so 3 vertices remain and closure becomes a
  // property of the path. Keeping the fourth would leave a zero-length closing segment.
  const auto ring = read_shape(multi_path_record(5, {0}, {{0, 0}, {0, 1}, {1, 1}, {0, 0}}));
  ASSERT_EQ(Geometry::polygon, ring->get_geometry_type());
  EXPECT_EQ(3, ring->get_impl_() ? shape_paths_of(ring).get_point_count() : 0);
  EXPECT_TRUE(shape_paths_of(ring).is_closed_path(0));
  EXPECT_EQ(1, shape_simplicity(*ring));

  // A differing last point stays a vertex; the ring is still closed, its
  // simplicity unknown.
  const auto kept = read_shape(multi_path_record(5, {0}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
  EXPECT_EQ(4, shape_paths_of(kept).get_point_count());
  EXPECT_TRUE(shape_paths_of(kept).is_closed_path(0));
  EXPECT_EQ(-1, shape_simplicity(*kept));

  // A polyline path repeating its start stays open with the repeated point.
  const auto line = read_shape(multi_path_record(3, {0}, {{0, 0}, {0, 1}, {0, 0}}));
  EXPECT_EQ(3, shape_paths_of(line).get_point_count());
  EXPECT_FALSE(shape_paths_of(line).is_closed_path(0));
}

TEST(Operator_import_from_kaldo_shape, parts) {
  // Equal starts drop an empty part.
  const auto two = read_shape(multi_path_record(3, {0, 2, 2}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
  // The starts 0, 2, 2 over four points give parts of 2, 0 and 2 points. The middle one vanishes,
  // so the path that began as the third part is now path 1, starting at vertex 2.
  EXPECT_EQ(2, shape_paths_of(two).get_path_count());
  EXPECT_EQ(2, shape_paths_of(two).get_path_start(1));

  // A one-point ring gives one vertex; the next ring's values stay aligned.
  Record_builder r;
  // Two parts over five points, starting at points 0 and 1: (7, 7) alone, then a ring of four
  // points whose last repeats its first.
  r.i32(19).f64(0).f64(0).f64(1).f64(1).i32(2).i32(5).i32(0).i32(1);
  for (const Point_2D& p : std::vector<Point_2D>{{7, 7}, {0, 0}, {0, 1}, {1, 1}, {0, 0}}) r.f64(p.x).f64(p.y);
  // The z range goes ahead of the values, and there is one value for each stored point, the
  // closing one included. The final 2.0 therefore has to be dropped together with its point.
  r.f64(1).f64(5);
  for (double z : {1.0, 2.0, 3.0, 4.0, 2.0}) r.f64(z);
  const auto ring = read_shape(r);
  const auto& impl = shape_paths_of(ring);
  ASSERT_EQ(2, impl.get_path_count());
  EXPECT_EQ(1, impl.get_path_size(0));
  EXPECT_EQ(3, impl.get_path_size(1));
  // Vertex 0 is the lone point and vertices 1 to 3 are the second ring, so the z values 1, 2, 3, 4
  // must sit at the same indices. Were the lone point taken for a closing point and dropped, the
  // later values would shift by one.
  EXPECT_EQ(1.0, impl.get_attribute_as_dbl(Vertex_description::z, 0, 0));
  EXPECT_EQ(2.0, impl.get_attribute_as_dbl(Vertex_description::z, 1, 0));
  EXPECT_EQ(4.0, impl.get_attribute_as_dbl(Vertex_description::z, 3, 0));
  EXPECT_EQ(-1, shape_simplicity(*ring));
}

TEST(Operator_import_from_kaldo_shape, identifier_interval_and_stored_envelope) {
  Record_builder r;
  r.u32(0x10000035).f64(0).f64(0).f64(2).f64(2).i32(3);
  // The identifiers 9, 7, 5 follow the points directly, with no range before them. The interval 5
  // to 9 can only come from scanning the values, and their descending order shows that the first
  // and last are not simply taken as the bounds.
  r.f64(0).f64(0).f64(1).f64(1).f64(2).f64(2).i32(9).i32(7).i32(5);
  const auto points = read_shape(r);
  const Envelope_1D ids = points->query_interval(Vertex_description::id, 0);
  EXPECT_EQ(5.0, ids.vmin);
  EXPECT_EQ(9.0, ids.vmax);

  // The box is trusted unless the data is not.
  Record_builder liar = multi_path_record(3, {0}, {{0, 0}, {3, 4}});
  const auto trusted = read_shape(liar);
  // The same bytes are read twice and only the flag differs, so every difference below is due to
  // import_shape_non_trusted.
  const auto checked = read_shape(liar, 0, Shape_reader::import_shape_non_trusted);
  Envelope_2D box;
  trusted->query_envelope(box);
  EXPECT_EQ(10.0, box.xmax);
  checked->query_envelope(box);
  EXPECT_EQ(3.0, box.xmax);
  EXPECT_EQ(4.0, box.ymax);
  // The flag governs simplicity as well as the envelope: default flags record the path as simple,
  // the non-trusted read leaves that open.
  EXPECT_EQ(1, shape_simplicity(*trusted));
  EXPECT_EQ(-1, shape_simplicity(*checked));
  // Asking for an envelope directly must not bypass the flag: xmax is 3 from the points, not 10
  // from the box.
  read_shape(liar, Geometry::envelope, Shape_reader::import_shape_non_trusted)->query_envelope(box);
  EXPECT_EQ(3.0, box.xmax);
}

TEST(Operator_import_from_kaldo_shape, points_as_other_kinds) {
  // The lowest finite double, which records use in place of a missing value; the reader turns it
  // into NaN.
  constexpr double no_data = -1.7976931348623157e308;
  Record_builder p;
  // The values are x, y, z, m in that order: z is 3 and m is missing.
  p.i32(11).f64(1).f64(2).f64(3).f64(no_data);
  const auto multi = read_shape(p, Geometry::multi_point);
  ASSERT_EQ(Geometry::multi_point, multi->get_geometry_type());
  EXPECT_EQ(1, static_cast<const Multi_point&>(*multi).get_point_count());
  EXPECT_TRUE(std::isnan(multi->query_interval(Vertex_description::m, 0).vmin));
  const auto envelope = read_shape(p, Geometry::envelope);
  EXPECT_EQ(3.0, envelope->query_interval(Vertex_description::z, 0).vmax);

  // An empty point (the no-data value) stays empty as any kind.
  Record_builder empty;
  empty.i32(1).f64(no_data).f64(no_data);
  // Kind 0 and each explicit kind must agree. A multipoint holding one vertex without coordinates
  // would not be empty, so the conversion must add no vertex.
  for (int type : {0, int(Geometry::point), int(Geometry::multi_point), int(Geometry::envelope)}) {
    const auto g = read_shape(empty, type);
    EXPECT_TRUE(g->is_empty()) << type;
  }
}

TEST(Operator_import_from_kaldo_shape, null_records_and_type_checks) {
  Record_builder null_record;
  null_record.i32(0);
  // The type word 0 is the whole record. The result is a null pointer whatever kind is asked for,
  // so a null record is no kind mismatch.
  for (int type : {0, int(Geometry::point), int(Geometry::polygon)}) EXPECT_FALSE(read_shape(null_record, type));

  struct Case {
    int record_type;
    int requested;
    const char* message;
  };
  // The messages are not uniform: a polyline record asked for as a polygon says "shapetype" in one
  // word, the others say "shape type". The codes 2 and 54 fail with no kind requested, so there
  // the code itself is refused.
  const std::vector<Case> cases = {{3, Geometry::polygon, "invalid shapetype"},
                                   {5, Geometry::polyline, "invalid shape type"},
                                   {8, Geometry::point, "invalid shape type"},
                                   {1, Geometry::polyline, "invalid shape type"},
                                   {2, 0, "invalid shape type"},
                                   {54, 0, "invalid shape type"},
                                   {5, Geometry::multi_point, "invalid shape type"}};
  for (const Case& c : cases) {
    // The body has the multipath layout even for codes of other kinds. The type must therefore be
    // refused before the body is parsed, or a different message could come out.
    const auto record = multi_path_record(c.record_type, {0}, {{0, 0}, {1, 1}});
    SCOPED_TRACE(c.record_type);
    expect_throw_with_message<std::invalid_argument>([&] { read_shape(record, c.requested); }, c.message);
  }
}

TEST(Operator_import_from_kaldo_shape, corrupted_records) {
  const auto good = multi_path_record(5, {0}, {{0, 0}, {0, 1}, {1, 1}, {0, 0}});
  std::vector<Record_builder> cases;
  cases.push_back(Record_builder().u8(5).u8(0));                                         // shorter than the type word
  cases.push_back(Record_builder().i32(1).f64(1));                                       // point without y
  cases.push_back(Record_builder().i32(9).f64(1).f64(2));                                // point without z
  cases.push_back(Record_builder().i32(8).f64(0).f64(0).f64(0).f64(0).i32(-1));          // negative count
  cases.push_back(Record_builder().i32(8).f64(0).f64(0).f64(0).f64(0).i32(0x7FFFFFFF));  // count past the end
  cases.push_back(multi_path_record(3, {1}, {{0, 0}, {0, 1}}));                          // first part not at 0
  cases.push_back(multi_path_record(3, {0, 2, 1}, {{0, 0}, {0, 1}, {1, 1}}));            // descending starts
  cases.push_back(multi_path_record(3, {0, 4}, {{0, 0}, {0, 1}, {1, 1}}));               // start past the end
  cases.push_back(multi_path_record(3, {0, -1}, {{0, 0}, {0, 1}, {1, 1}}));              // negative start
  cases.push_back(multi_path_record(3, {}, {{0, 0}, {0, 1}}));                           // points without parts
  // Sizes past 32 bits.
  cases.push_back(Record_builder().i32(3).f64(0).f64(0).f64(0).f64(0).i32(0x40000000).i32(0x40000000));
  Record_builder truncated;
  const auto& bytes = good.data();
  // One byte less than a readable record: the last y is incomplete although both counts are
  // plausible.
  truncated.bytes(std::vector<unsigned char>(bytes.begin(), bytes.end() - 1));
  cases.push_back(truncated);
  // Curves: an unknown type, a negative count, a record past the end.
  for (int curve_type : {2, 1}) {
    // After the points come the curve count, then for each curve an index, a type and its data.
    // Type 2 is refused for its number. Type 1 takes 20 bytes in the curve test below, so 19 leave
    // it one byte short.
    Record_builder curves = multi_path_record(int(0x20000032), {0}, {{0, 0}, {0, 1}, {1, 1}, {0, 0}});
    curves.i32(1).i32(0).i32(curve_type).bytes(std::vector<unsigned char>(19, 0));
    cases.push_back(curves);
  }
  Record_builder negative = multi_path_record(int(0x20000032), {0}, {{0, 0}, {0, 1}, {1, 1}, {0, 0}});
  cases.push_back(negative.i32(-1));
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto buffer = cases[i].buffer();
    // Set so that the check after the throw means something: the caller's setting has to survive
    // the error path as well as a normal return.
    buffer->native_byte_order = false;
    SCOPED_TRACE(::testing::Message() << "case " << i);
    expect_throw_with_message<std::invalid_argument>([&] { read_shape(*buffer); }, "Corrupted shape.");
    EXPECT_FALSE(buffer->native_byte_order) << "case " << i;
  }
}

TEST(Operator_import_from_kaldo_shape, curves_are_read_as_straight_segments) {
  Record_builder curves = multi_path_record(int(0x20000033), {0}, {{0, 0}, {0, 1}, {1, 1}, {0, 0}});
  // Two curves whose data differ in length, 20 bytes for type 1 and 44 for type 5. The reader has
  // to step over each by its own length, and neither adds a vertex: the ring keeps the 3 it has
  // without curves.
  curves.i32(2).i32(0).i32(1).bytes(std::vector<unsigned char>(20, 0));
  curves.i32(1).i32(5).bytes(std::vector<unsigned char>(44, 0));
  const auto ring = read_shape(curves);
  EXPECT_EQ(3, shape_paths_of(ring).get_point_count());
}

TEST(Operator_import_from_kaldo_shape, byte_order_of_the_caller_buffer) {
  const Point p = point_of(with_z, {1, 2, 3});
  // The size is exact: 4 bytes for the type word and 3 times 8 for x, y and z.
  Byte_buffer big(28);
  big.native_byte_order = false;
  Shape_writer::local()->execute(Shape_writer::export_shape_keep_byte_order, &p, &big, nullptr);
  // Writer and reader both need their keep-byte-order flag here. Without it the reader uses
  // little-endian whatever the buffer says, as the second read shows.
  EXPECT_TRUE(p.equals(*read_shape(big, 0, Shape_reader::import_shape_keep_byte_order)));
  EXPECT_FALSE(big.native_byte_order);
  EXPECT_FALSE(read_shape(big));  // read little-endian, the type word's low byte is 0: a null record
  EXPECT_FALSE(big.native_byte_order);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
