/*
 * Pins down the bytes that the VQ shape writer produces, mostly by comparing slices of a blob with
 * values worked out by hand. A blob is ten fixed bytes, an optional envelope and part table, an
 * eight-byte data header, and then sections of variable-length integers. Coordinates become
 * integers on the grid of the precision descriptor, and each is stored as the difference from the
 * one before. The remaining tests cover the envelope handed back to the caller and the inputs the
 * writer refuses.
 */
#include "geometry/formats/vq/operator_export_to_vq_shape.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include "geometry/factory/operator_factory_local.h"
#include "geometry/formats/vq/vlint64.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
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

// The false x and y are 0, so a grid integer is just the coordinate times units: at 10 units, 1
// becomes 10 and 2 becomes 20.
Spatial_reference_precision_descriptor export_to_vq_shape_grid(double units, double false_z = 0) {
  Spatial_reference_precision_descriptor d;
  d.set_grid_params(0, 0, units);
  d.set_z_params(false_z, units);
  d.set_m_params(0, units);
  return d;
}

Bytes export_to_vq_shape_blob(const Geometry& g,
                              const Spatial_reference_precision_descriptor& d = export_to_vq_shape_grid(10),
                              const double* z = nullptr, Envelope* stored = nullptr) {
  // The id 0x123456 appears in each blob as the bytes 56 34 12, right after the leading 0x64.
  return bytes_of(*Operator_export_to_vq_shape::local()->execute(&g, 0x123456, d, z, stored, nullptr));
}

// The blob's bytes from the data header on.
Bytes body(const Bytes& b, size_t from) { return Bytes(b.begin() + static_cast<long>(from), b.end()); }

TEST(Operator_export_to_vq_shape, registered_under_its_code) {
  const auto op = Operator_factory_local::get_instance()->get_operator(Operator::type_export_to_vq_shape);
  EXPECT_EQ(Operator::type_export_to_vq_shape, op->get_operator_type());
  EXPECT_EQ(op.get(), Operator_export_to_vq_shape::local().get());
}

TEST(Operator_export_to_vq_shape, point_bytes) {
  // In order: 0x64, the id, the point count 1 in four bytes, shape code 4, entity 1, the data
  // header starting with the section length 2, then 10 and 20 as one byte each. With neither
  // envelope nor part table the sections start at 18.
  const Bytes expected = {0x64, 0x56, 0x34, 0x12, 1, 0, 0, 0, 0x04, 0x01, 2, 0, 0, 0, 1, 0, 0, 0, 0x0A, 0x14};
  EXPECT_EQ(expected, export_to_vq_shape_blob(Point(1, 2)));
  const Bytes empty = export_to_vq_shape_blob(Point());
  EXPECT_EQ((Bytes{0x41, 0x41}), body(empty, 18));
  // z and m of a point: 6.4, and NaN (an empty m interval: no values).
  EXPECT_EQ((Bytes{0x0A, 0x14, 0x80, 0x01, 0x42}),
            body(export_to_vq_shape_blob(point_of(with_zm, {1, 2, 6.4, nan_value})), 18));
  // The shape code is a base for the kind plus 2 for z and 1 for m: 4 for a plain point, 7 here, 6
  // for a point with z only.
  EXPECT_EQ(0x07, export_to_vq_shape_blob(point_of(with_zm, {1, 2}))[8]);
}

TEST(Operator_export_to_vq_shape, empty_multipaths) {
  const Polyline empty(sample_description(with_zm));
  const Bytes b = export_to_vq_shape_blob(empty);
  EXPECT_EQ((Bytes{0, 0, 0, 0}), Bytes(b.begin() + 4, b.begin() + 8));
  // 20 for a polyline plus 2 for z and 1 for m. Attributes are announced even when there is no
  // vertex, and each then takes a section of one byte, 0x42.
  EXPECT_EQ(23, b[8]);
  EXPECT_EQ(4, b[9]);
  EXPECT_EQ((Bytes{2, 0, 0, 0, 1, 3, 0, 0, 0x42, 0x42}), body(b, 10));
  const Multi_point none;
  // Ten fixed bytes and the eight-byte data header, with no sections at all.
  EXPECT_EQ(18u, export_to_vq_shape_blob(none).size());
}

TEST(Operator_export_to_vq_shape, part_tables_and_sequences) {
  const Polyline two = multi_path_of<Polyline>(xy, {{{0, 0}, {1, 0}, {2, 0}}, {{0, 1}, {1, 1}, {2, 1}}});
  const Bytes line = export_to_vq_shape_blob(two);
  // 3 + 1 + 3: the separator between the parts counts as a point. The part table then holds 1, the
  // number of lengths listed, and 4, the first part with its separator; the last length, 7 - 4 =
  // 3, is left out.
  EXPECT_EQ(7, line[4]);
  EXPECT_EQ(68, line[9]);
  EXPECT_EQ((Bytes{0x01, 0x04}), Bytes(line.begin() + 10, line.begin() + 12));
  // XY: 0,0  10,0  10,0  then the separator (-1, 0) as (-21, 0), then 1, 10 ...
  EXPECT_EQ((Bytes{0, 0, 0x0A, 0, 0x0A, 0, 0x55, 0, 0x01, 0x0A}), Bytes(line.begin() + 20, line.begin() + 30));

  const Polygon rings = multi_path_of<Polygon>(xy, {{{0, 0}, {0, 1}, {1, 1}}, {{5, 5}, {5, 6}, {6, 6}}});
  const Bytes polygon = export_to_vq_shape_blob(rings);
  // Each ring of 3 vertices is written with its closing point, so 4 + 1 + 4 = 9, and the listed
  // length is 4 + 1 = 5.
  EXPECT_EQ(9, polygon[4]);
  EXPECT_EQ(72, polygon[9]);
  EXPECT_EQ((Bytes{0x01, 0x05}), Bytes(polygon.begin() + 10, polygon.begin() + 12));
  // The first ring reversed and closed on its first vertex: A, C, B, A.
  EXPECT_EQ((Bytes{0, 0, 0x0A, 0x0A, 0x4A, 0, 0, 0x4A}), Bytes(polygon.begin() + 20, polygon.begin() + 28));

  std::vector<V> eleven;
  for (int i = 0; i < 11; ++i) eleven.push_back({double(i), 2.0 * i});
  const Bytes long_line = export_to_vq_shape_blob(multi_path_of<Polyline>(xy, {eleven}));
  EXPECT_EQ(11, long_line[4]);
  // The header envelope: 0, 0, 100, 200.
  EXPECT_EQ((Bytes{0, 0, 0xA4, 0x01, 0x88, 0x03}), Bytes(long_line.begin() + 10, long_line.begin() + 16));
}

TEST(Operator_export_to_vq_shape, attribute_sections) {
  // False z -100000: the z separator is the integer 0.
  const Polyline two = multi_path_of<Polyline>(with_z, {{{0, 0, 1}, {1, 0, 1}}, {{0, 1, 1}, {1, 1, 1}}});
  const Bytes b = export_to_vq_shape_blob(two, export_to_vq_shape_grid(1, -100000));
  // z integers 100001, 100001, 0, 100001, 100001: differences.
  Bytes z;
  for (long long d : {100001LL, 0LL, -100001LL, 100001LL, 0LL}) VLInt64::Compress(d, z);
  // The z section ends the blob, so comparing the tail needs no knowledge of how long the xy
  // section is.
  EXPECT_EQ(z, Bytes(b.end() - static_cast<long>(z.size()), b.end()));

  // All z NaN: no values.
  const Polyline nan_z = multi_path_of<Polyline>(with_z, {{{0, 0, nan_value}, {1, 0, nan_value}}});
  EXPECT_EQ(0x42, export_to_vq_shape_blob(nan_z).back());

  // Only NaN vertices: no z interval either.
  Polyline nan_xy = multi_path_of<Polyline>(with_z, {{{0, 0, 1}, {1, 0, 2}}});
  // The z values 1 and 2 stay valid; NaN in x alone is enough to leave a vertex out of the z
  // interval.
  nan_xy.set_xy(0, Point_2D(nan_value, 0));
  nan_xy.set_xy(1, Point_2D(nan_value, 0));
  EXPECT_EQ(0x42, export_to_vq_shape_blob(nan_xy).back());

  // A default z gives every vertex that z.
  const double five = 5;
  const Bytes defaulted = export_to_vq_shape_blob(Point(1, 2), export_to_vq_shape_grid(10), &five);
  // The point itself has no z, yet the shape code gains the 2 for z, and 5 at 10 units is 50, or
  // 0x32.
  EXPECT_EQ(0x06, defaulted[8]);
  EXPECT_EQ(0x32, defaulted.back());
}

TEST(Operator_export_to_vq_shape, stored_envelope) {
  Envelope stored;
  // The stored envelope holds the snapped coordinates: 1.04 is 10.4 steps and becomes 10, hence
  // 1.0, while 2.06 is 20.6 steps and becomes 21, hence 2.1.
  export_to_vq_shape_blob(Point(1.04, 2.06), export_to_vq_shape_grid(10), nullptr, &stored);
  Envelope_2D e;
  stored.query_envelope(e);
  EXPECT_DOUBLE_EQ(1.0, e.xmin);
  EXPECT_DOUBLE_EQ(2.1, e.ymin);
  EXPECT_DOUBLE_EQ(1.0, e.xmax);
  EXPECT_DOUBLE_EQ(2.1, e.ymax);
  const double z = 3.33;
  export_to_vq_shape_blob(multi_point_of(xy, {{0, 0}, {1, 1}}), export_to_vq_shape_grid(10), &z, &stored);
  // The default z is snapped too: 3.33 gives 33 steps, so 3.3. The envelope reused from the first
  // call takes on a z interval.
  EXPECT_DOUBLE_EQ(3.3, stored.query_interval(Vertex_description::z, 0).vmax);
}

TEST(Operator_export_to_vq_shape, refusals) {
  const auto writer = Operator_export_to_vq_shape::local();
  const Envelope box(0, 0, 1, 1);
  const Line line(Point_2D(0, 0), Point_2D(1, 1));
  // The casts give both elements one type, which the braced list needs.
  for (const Geometry* g : {static_cast<const Geometry*>(&box), static_cast<const Geometry*>(&line)}) {
    expect_throw_with_message<std::runtime_error>(
        [&] { writer->execute(g, 1, export_to_vq_shape_grid(10), nullptr, nullptr, nullptr); },
        "Unsupported geometry type");
  }
  // Coordinates whose grid integers do not fit the coding.
  const double inf = std::numeric_limits<double>::infinity();
  // At 10 units, 1e18 becomes 1e19, beyond the largest signed 64-bit integer of about 9.22e18. The
  // bad vertex is the second, so checking just the first would not do.
  for (double x : {inf, 1e18, -1e18}) {
    const Multi_point mp = multi_point_of(xy, {{0, 0}, {x, 0}});
    EXPECT_THROW(writer->execute(&mp, 1, export_to_vq_shape_grid(10), nullptr, nullptr, nullptr), std::out_of_range)
        << x;
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
