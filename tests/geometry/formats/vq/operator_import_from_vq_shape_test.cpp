/*
 * Checks the VQ shape reader against blobs from the writer and against blobs assembled by hand.
 * The hand-made ones use varints for the difference-coded integers and import_from_vq_shape_blob
 * for the headers around them, which allows layouts and damage that the writer tests do not show.
 * Both directions use a grid with false origin -1000, so a stored integer 0 means the coordinate
 * -1000. Units must match between writing and reading: written blobs use 1e6 steps per unit,
 * hand-made ones a single step. Results are a geometry, a null pointer for some shape codes, or
 * std::invalid_argument for a corrupted blob.
 */
#include "geometry/formats/vq/operator_import_from_vq_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/factory/operator_factory_local.h"
#include "geometry/formats/vq/operator_export_to_vq_shape.h"
#include "geometry/formats/vq/vlint64.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/spatial_reference/spatial_reference_precision_descriptor.h"
#include "geometry/storage/byte_buffer.h"
#include "tests/geometry/formats/format_samples.h"
#include "tests/geometry/formats/record_builder.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Test_support::expect_throw_with_message;
using namespace Testing;
using Bytes = std::vector<unsigned char>;

Spatial_reference_precision_descriptor import_from_vq_shape_grid(double units) {
  Spatial_reference_precision_descriptor d;
  // The origin -1000 keeps coordinates down to that value at or above 0 on the grid, clear of the
  // separator's x of -1.
  d.set_grid_params(-1000, -1000, units);
  d.set_z_params(-1000, units);
  d.set_m_params(-1000, units);
  return d;
}

std::shared_ptr<Byte_buffer> write(const Geometry& g, const double* z = nullptr) {
  return Operator_export_to_vq_shape::local()->execute(&g, 7, import_from_vq_shape_grid(1e6), z, nullptr, nullptr);
}
// The default of 1e6 units matches write; a blob read with other units would come back scaled.
std::shared_ptr<Geometry> read_vq(Byte_buffer& b, double units = 1e6) {
  return Operator_import_from_vq_shape::local()->execute(import_from_vq_shape_grid(units), b, nullptr);
}
// The default here is 1 unit, unlike the overload above, so expected coordinates are simply the
// running sum minus 1000.
std::shared_ptr<Geometry> read_vq(const Bytes& bytes, double units = 1) {
  return read_vq(*Record_builder().bytes(bytes).buffer(), units);
}

// Nothing is subtracted here: callers pass values that are already differences, with x and y
// alternating in an xy section.
Bytes varints(const std::vector<long long>& values) {
  Bytes out;
  for (long long v : values) VLInt64::Compress(v, out);
  return out;
}

// A blob by hand: the fixed header, the variable part before the data
// header (envelope, part table), and the sections.
Bytes import_from_vq_shape_blob(int count, int shape, int entity, const Bytes& before, const Bytes& sections) {
  // The count is laid out low byte first, so -1 becomes four bytes of 0xFF and serves as a
  // negative count.
  Bytes b = {0x64,
             1,
             0,
             0,
             static_cast<unsigned char>(count),
             static_cast<unsigned char>(count >> 8),
             static_cast<unsigned char>(count >> 16),
             static_cast<unsigned char>(count >> 24),
             static_cast<unsigned char>(shape),
             static_cast<unsigned char>(entity)};
  b.insert(b.end(), before.begin(), before.end());
  // The section length fills just one byte, so sections have to stay under 256 bytes.
  const Bytes header = {static_cast<unsigned char>(sections.size()), 0, 0, 0, 1, 0, 0, 0};
  b.insert(b.end(), header.begin(), header.end());
  b.insert(b.end(), sections.begin(), sections.end());
  return b;
}

void expect_xy(double x, double y, const Point_2D& p) {
  EXPECT_EQ(x, p.x);
  EXPECT_EQ(y, p.y);
}

const Multi_path_impl& paths_of(const std::shared_ptr<Geometry>& g) {
  return static_cast<const Multi_path_impl&>(*g->get_impl_());
}

TEST(Operator_import_from_vq_shape, registered_under_its_code) {
  const auto op = Operator_factory_local::get_instance()->get_operator(Operator::type_import_from_vq_shape);
  EXPECT_EQ(Operator::type_import_from_vq_shape, op->get_operator_type());
  EXPECT_EQ(op.get(), Operator_import_from_vq_shape::local().get());
}

// Every kind with and without attributes comes back within the grid's step:
// identifiers are not stored, closed polyline paths come back open, an empty
// point without attributes.
TEST(Operator_import_from_vq_shape, round_trips) {
  for (const Sample& s : format_samples()) {
    if (s.name.rfind("multipoint_", 0) == 0) continue;  // holds 1e300, which no grid holds
    SCOPED_TRACE(s.name);
    std::shared_ptr<Geometry> expected(s.geometry->clone());
    expected->drop_attribute(Vertex_description::id);
    if (expected->get_geometry_type() == Geometry::point && expected->is_empty()) expected->drop_all_attributes();
    if (expected->get_geometry_type() == Geometry::polyline && !expected->is_empty()) {
      auto& impl = static_cast<Multi_path_impl&>(*expected->get_impl_());
      for (int path = 0; path < impl.get_path_count(); ++path) impl.open_path(path);
    }
    const auto back = read_vq(*write(*s.geometry));
    ASSERT_TRUE(back);
    // The tolerance 1e-6 is one grid step at 1e6 units.
    EXPECT_TRUE(expected->equals(*back, 1e-6));
    // Compared separately so that an attribute gained or lost on the way cannot go unnoticed.
    EXPECT_EQ(expected->get_description(), back->get_description());
  }
  Multi_point with_nan = multi_point_of(xy, {{1, 2}, {0, 3}, {4, 5}});
  with_nan.set_xy(1, Point_2D(nan_value, 3));
  const auto back = read_vq(*write(with_nan));
  EXPECT_TRUE(std::isnan(static_cast<const Multi_point&>(*back).get_xy(1).x));
  // Coordinates are running sums, so a NaN vertex could upset every later one. The vertex after it
  // still reads exactly 4.
  EXPECT_EQ(4.0, static_cast<const Multi_point&>(*back).get_xy(2).x);
}

TEST(Operator_import_from_vq_shape, attributes) {
  // All z NaN: no values; z at its default, an empty z interval.
  const auto nan_z = read_vq(*write(multi_path_of<Polyline>(with_z, {{{0, 0, nan_value}, {1, 1, nan_value}}})));
  EXPECT_TRUE(nan_z->has_attribute(Vertex_description::z));
  EXPECT_EQ(0.0, paths_of(nan_z).get_attribute_as_dbl(Vertex_description::z, 1, 0));
  EXPECT_TRUE(nan_z->query_interval(Vertex_description::z, 0).is_empty());

  const double five = 5;
  const auto defaulted = read_vq(*write(multi_path_of<Polyline>(xy, {{{0, 0}, {1, 1}}}), &five));
  // The source has no z; the value given to the writer reaches each vertex and makes the result
  // one with z.
  EXPECT_EQ(5.0, paths_of(defaulted).get_attribute_as_dbl(Vertex_description::z, 1, 0));

  const auto ring = read_vq(*write(multi_path_of<Polygon>(with_z, {{{0, 0, 3}, {0, 1, 7}, {1, 1, 5}}})));
  const Envelope_1D z = ring->query_interval(Vertex_description::z, 0);
  EXPECT_EQ(3.0, z.vmin);
  EXPECT_EQ(7.0, z.vmax);
}

TEST(Operator_import_from_vq_shape, two_rings_in_one_part) {
  // A, D, C, B, A, E, G, F, E in one part (integers; the false origin is
  // -1000): the second ring comes first.
  const std::vector<Point_2D> sequence = {{0, 0},   {4, 0},   {4, 4},   {0, 4},  {0, 0},
                                          {10, 10}, {10, 12}, {12, 12}, {10, 10}};
  std::vector<long long> xy;
  Point_2D previous(0, 0);
  for (const Point_2D& p : sequence) {
    // Each point is stored as the step from the previous one, and the first as the step from 0, 0.
    // The running sum does not restart between the two rings.
    xy.push_back(static_cast<long long>(p.x - previous.x));
    xy.push_back(static_cast<long long>(p.y - previous.y));
    previous = p;
  }
  // Entity 8 carries no part table, so the reader must find the rings by itself: one ends where
  // its first point comes round again, at the fifth point, and the next begins after it.
  const auto polygon = read_vq(import_from_vq_shape_blob(9, 24, 8, {}, varints(xy)));
  const auto& impl = paths_of(polygon);
  ASSERT_EQ(2, impl.get_path_count());
  // Rings come out reversed and without their closing point: (10,10), (12,12), (10,12) is path 0,
  // and (0,0), (0,4), (4,4), (4,0) is path 1, each shifted by -1000.
  EXPECT_EQ(3, impl.get_path_size(0));
  EXPECT_EQ(4, impl.get_path_size(1));
  expect_xy(-990, -990, impl.get_xy(0));
  expect_xy(-988, -988, impl.get_xy(1));
  expect_xy(-1000, -1000, impl.get_xy(3));
  expect_xy(-1000, -996, impl.get_xy(4));
  EXPECT_TRUE(impl.is_closed_path(0) && impl.is_closed_path(1));
}

TEST(Operator_import_from_vq_shape, z_section_without_separators) {
  // Two paths with z on a grid of false z -1000, one step per unit: vertices
  // (0, 0) (1, 0), separator, (0, 2) (1, 2) with z 5, 6, 7, 8 (integers).
  const Bytes xy = varints({0, 0, 1, 0, -2, 0, 1, 2, 1, 0});
  // With the separator's z (-100000 is the integer -99000), and without it:
  // a value other than the separator's is the next part's first.
  for (const Bytes& z : {varints({5, 1, -99006, 99007, 1}), varints({5, 1, 1, 1})}) {
    Bytes sections = xy;
    sections.insert(sections.end(), z.begin(), z.end());
    // The table 1, 3 lists one length, two vertices and the separator, which leaves 5 - 3 = 2
    // points for the second part. Shape 22 is a polyline with z.
    const auto line = read_vq(import_from_vq_shape_blob(5, 22, 68, varints({1, 3}), sections));
    const auto& impl = paths_of(line);
    ASSERT_EQ(2, impl.get_path_count());
    expect_xy(-1000, -998, impl.get_xy(2));
    EXPECT_EQ(-995.0, impl.get_attribute_as_dbl(Vertex_description::z, 0, 0));
    EXPECT_EQ(-994.0, impl.get_attribute_as_dbl(Vertex_description::z, 1, 0));
    EXPECT_EQ(-993.0, impl.get_attribute_as_dbl(Vertex_description::z, 2, 0));
    EXPECT_EQ(-992.0, impl.get_attribute_as_dbl(Vertex_description::z, 3, 0));
  }
}

TEST(Operator_import_from_vq_shape, shape_codes_and_corrupted_blobs) {
  // The shape codes 3 and 28 give a null pointer, not an exception, so callers have to check the
  // result.
  EXPECT_FALSE(read_vq(import_from_vq_shape_blob(1, 3, 1, {}, varints({1, 1}))));
  EXPECT_FALSE(read_vq(import_from_vq_shape_blob(0, 28, 1, {}, {})));
  // Several cases turn on arithmetic. A listed length of 1 has room for the separator alone, hence
  // an empty part. A ring of length 2 holds one point, which is its own closing point, so no
  // vertex is left; the shape reader keeps such a point. In the overflow case each difference fits
  // 64 bits, but 1 + 2^62 + 2^62 does not. A million points need at least two million bytes, so
  // the count can be refused against the two present.
  const std::vector<std::pair<std::string, Bytes>> cases = {
      {"first byte",
       [] {
         Bytes b = import_from_vq_shape_blob(1, 4, 1, {}, varints({1, 1}));
         // Everything else in this blob is well formed, so the first byte alone has to cause the
         // refusal.
         b[0] = 0x65;
         return b;
       }()},
      {"empty", {}},
      {"short header", {0x64, 1, 0, 0, 1}},
      {"point of two", import_from_vq_shape_blob(2, 4, 1, {}, varints({1, 1, 2, 2}))},
      {"point without y", import_from_vq_shape_blob(1, 4, 1, {}, varints({1}))},
      {"point without z", import_from_vq_shape_blob(1, 6, 1, {}, varints({1, 1}))},
      {"count past the bytes", import_from_vq_shape_blob(1000000, 8, 65, {}, varints({1, 1}))},
      {"negative count", import_from_vq_shape_blob(-1, 8, 65, {}, {})},
      {"truncated points", import_from_vq_shape_blob(3, 8, 65, {}, varints({1, 1, 2, 2, 3}))},
      {"part lengths past the count",
       import_from_vq_shape_blob(4, 20, 68, varints({1, 9}), varints({1, 1, 2, 2, 3, 3, 4, 4}))},
      {"negative part count", import_from_vq_shape_blob(4, 20, 68, varints({-1}), varints({1, 1, 2, 2, 3, 3, 4, 4}))},
      {"empty part", import_from_vq_shape_blob(4, 20, 68, varints({1, 1}), varints({1, 1, -2, -1, 3, 3, 4, 4}))},
      {"separator missing",
       import_from_vq_shape_blob(5, 20, 68, varints({1, 3}), varints({1, 1, 1, 1, 1, 1, 1, 1, 1, 1}))},
      {"separator inside a part", import_from_vq_shape_blob(3, 20, 4, {}, varints({1, 1, -2, -1, 1, 1}))},
      {"ring of no vertex",
       import_from_vq_shape_blob(6, 24, 72, varints({1, 2}), varints({1, 1, -2, -1, 1, 1, 1, 1, 1, 1, 1, 1}))},
      {"running sum overflows",
       import_from_vq_shape_blob(3, 8, 65, {}, varints({1, 1, 4611686018427387904LL, 0, 4611686018427387904LL, 0}))},
      {"z section missing", import_from_vq_shape_blob(2, 10, 65, {}, varints({1, 1, 1, 1}))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    // The message is the same for all the cases; the trace with the case's name tells which one
    // failed.
    expect_throw_with_message<std::invalid_argument>([&] { read_vq(c.second); }, "Corrupted shape.");
  }
}

TEST(Operator_import_from_vq_shape, buffer_left_little_endian) {
  auto b = write(Point(1, 2));
  // The reader switches the buffer to little-endian itself and leaves it so. The shape reader
  // differs here: it gives back the caller's setting.
  b->native_byte_order = false;
  EXPECT_TRUE(Point(1, 2).equals(*read_vq(*b), 1e-6));
  EXPECT_TRUE(b->native_byte_order);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
