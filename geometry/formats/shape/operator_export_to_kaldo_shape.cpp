/*
 * Turns a geometry into one binary shape record, or only computes that record's size. Both jobs
 * run through the same functions: with a null buffer they return the byte count before touching
 * any output, otherwise they check the room and then write from offset 0. One dispatcher picks the
 * layout by geometry type, and a segment is first wrapped in a polyline. The optional z, m and
 * identifier parts are settled once per call from attributes and flags, and both the size formula
 * and the writing follow that decision, so they must be changed together.
 */
#include "geometry/formats/shape/operator_export_to_kaldo_shape.h"

#include <climits>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "geometry/core/envelope_2d.h"
#include "geometry/core/geometry_exception.h"
#include "geometry/formats/format_streams.h"
#include "geometry/formats/shape/shape_types.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "geometry/model/segment.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

using Format_streams::Attribute_values;
using Semantics = Vertex_description::Semantics;

// The lowest finite double. It stands in for NaN in the record unless export_shape_keep_nan is
// set.
constexpr double no_data = -1.7976931348623157e308;
constexpr double export_to_kaldo_shape_nan_ = std::numeric_limits<double>::quiet_NaN();

// What one record carries, from the geometry and the flags.
struct Written {
  // An optional part needs both the attribute in the geometry and no strip flag, so a strip flag
  // for an absent attribute changes nothing.
  Written(int flags, const Geometry& g)
      : z(g.has_attribute(Vertex_description::z) &&
          (flags & Operator_export_to_kaldo_shape::export_shape_strip_zs) == 0),
        m(g.has_attribute(Vertex_description::m) &&
          (flags & Operator_export_to_kaldo_shape::export_shape_strip_ms) == 0),
        ids(g.has_attribute(Vertex_description::id) &&
            (flags & Operator_export_to_kaldo_shape::export_shape_strip_ids) == 0),
        keep_nan((flags & Operator_export_to_kaldo_shape::export_shape_keep_nan) != 0) {}

  int type_word(Shape_type::Family family) const { return Shape_type::type_word(family, z, m, ids); }
  double value(double v) const { return std::isnan(v) && !keep_nan ? no_data : v; }

  bool z, m, ids, keep_nan;
};

// Sizes are counted in 64 bits; a record must fit a buffer's int size.
int checked_size(long long size) {
  // The formulas must reach this test in 64 bits, or the overflow would happen before it is seen.
  // A plain multipoint of 134,217,725 points needs 2,147,483,640 bytes and fits; one point more
  // gives 2,147,483,656 and throws.
  if (size > INT_MAX) throw std::runtime_error("invalid call");
  return static_cast<int>(size);
}

// Called before the first write of a record, so a buffer that is too small gets no part of it. A
// larger buffer is accepted, and the returned size tells how much of it is used.
void check_room(const Byte_buffer& buffer, int size) {
  if (buffer.size() < size) throw_geometry_exception(Geometry_exception::buffer_too_small);
}

void write_box(Byte_buffer& buffer, const Envelope_2D& box) {
  buffer.write_double(4, box.xmin);
  buffer.write_double(12, box.ymin);
  buffer.write_double(20, box.xmax);
  buffer.write_double(28, box.ymax);
}

// The z or m section (the range, then one value per written vertex) and the
// identifier section, over the vertices `each` visits in written order.
template <class Each>
void write_attribute_sections(Byte_buffer& buffer, int& offset, const Written& w,
                              const Multi_vertex_geometry_impl& impl, Each each) {
  // The order z, m, identifiers is part of the layout. `each` runs once per section and must visit
  // exactly as many vertices as the caller's size formula counted, since nothing checks the room
  // again here. `offset` is left just past the last section written.
  for (const Semantics semantics : {Vertex_description::z, Vertex_description::m}) {
    if (!(semantics == Vertex_description::z ? w.z : w.m)) continue;
    const Envelope_1D range = Format_streams::interval_of(impl, semantics);
    buffer.write_double(offset, w.value(range.vmin));
    buffer.write_double(offset + 8, w.value(range.vmax));
    offset += 16;
    const Attribute_values values(impl, semantics);
    each([&](int v) {
      buffer.write_double(offset, w.value(values[v]));
      offset += 8;
    });
  }
  if (w.ids) {
    const Attribute_values ids(impl, Vertex_description::id);
    each([&](int v) {
      // Identifiers come out of the attribute values as doubles and are stored as 4-byte integers.
      // Their section has no leading range, unlike z and m.
      buffer.write_int32(offset, Format_streams::truncate_to_int(ids[v]));
      offset += 4;
    });
  }
}

// The written vertices of a multipath: each path's vertices, then its first
// vertex again where a closing point is written.
struct Multi_path_walk {
  Multi_path_walk(const Multi_path_impl& impl, bool polygon) : impl(impl), polygon(polygon) {}

  // In a polygon every path with vertices gets a closing point; in a polyline only those marked
  // closed do. An empty path has no first vertex to repeat and is left out.
  bool closes(int path) const { return impl.get_path_size(path) > 0 && (polygon || impl.is_closed_path(path)); }
  template <class Visit>
  void for_each_vertex(Visit visit) const {
    // A path over vertices 10 to 12 that closes is visited as 10, 11, 12, 10. Empty paths yield no
    // visit, so a multipath without points gives none, in step with the zero count in its header.
    for (int path = 0, paths = impl.get_path_count(); path < paths; ++path) {
      const int start = impl.get_path_start(path), end = impl.get_path_end(path);
      for (int v = start; v < end; ++v) visit(v);
      if (closes(path)) visit(start);
    }
  }

  const Multi_path_impl& impl;
  bool polygon;
};

}  // namespace

int Operator_export_to_kaldo_shape_local::execute(int export_flags, const Geometry* geometry, Byte_buffer* buffer,
                                                  Progress_tracker*) {
  // A size request has to leave before the byte order is set, because that step dereferences the
  // buffer.
  if (!buffer) return OperatorExportToKALDOShapeCursor::export_to_kaldo_shape(export_flags, geometry, nullptr);
  const Format_streams::Byte_order_scope order(
      *buffer, (export_flags & export_shape_keep_byte_order) != 0 ? buffer->native_byte_order : true);
  return OperatorExportToKALDOShapeCursor::export_to_kaldo_shape(export_flags, geometry, buffer);
}

std::shared_ptr<Byte_buffer> Operator_export_to_kaldo_shape_local::execute(int export_flags, const Geometry* geometry,
                                                                           Progress_tracker*) {
  // Both calls must get the same flags and geometry: the first fixes the allocation that the
  // second fills to the end.
  const int size = OperatorExportToKALDOShapeCursor::export_to_kaldo_shape(export_flags, geometry, nullptr);
  auto buffer = std::make_shared<Byte_buffer>(size);
  OperatorExportToKALDOShapeCursor::export_to_kaldo_shape(export_flags, geometry, buffer.get());
  return buffer;
}

int OperatorExportToKALDOShapeCursor::export_to_kaldo_shape(int export_flags, const Geometry* geometry,
                                                            Byte_buffer* buffer) {
  // No geometry still makes a record: the 4-byte null shape type alone.
  if (!geometry) {
    if (buffer) {
      check_room(*buffer, 4);
      buffer->write_int32(0, Shape_type::null_shape);
    }
    return 4;
  }
  // Held as an int so that the switch can mix the named types with the plain numbers below.
  const int type = geometry->get_geometry_type();
  switch (type) {
    case Geometry::point:
      return ExportPointToKALDOShape(export_flags, static_cast<const Point&>(*geometry), buffer);
    case Geometry::envelope:
      return ExportEnvelopeToKALDOShape(export_flags, static_cast<const Envelope&>(*geometry), buffer);
    case Geometry::multi_point:
      return ExportMultiPointToKALDOShape(export_flags, static_cast<const Multi_point&>(*geometry), buffer);
    case Geometry::polyline:
    case Geometry::polygon:
      return ExportMultiPathToKALDOShape(type == Geometry::polygon, export_flags,
                                         static_cast<const Multi_path&>(*geometry), buffer);
    case 0x1402:
    case 0x1403:
    case 0x1404:
      return ExportSegmentToKALDOShape(export_flags, static_cast<const Segment&>(*geometry), buffer);
    default:
      throw std::invalid_argument("Not a feature geometry");
  }
}

int OperatorExportToKALDOShapeCursor::ExportPointToKALDOShape(int export_flags, const Point& point,
                                                              Byte_buffer* buffer) {
  const Written w(export_flags, point);
  // The 20 bytes are the type word and two doubles; with z and an identifier the record takes 20 +
  // 8 + 4 = 32. An empty point has the same size, with NaN passed through Written::value for its
  // ordinates and 0 as its identifier.
  const int size = 20 + (w.z ? 8 : 0) + (w.m ? 8 : 0) + (w.ids ? 4 : 0);
  if (!buffer) return size;
  check_room(*buffer, size);
  const bool empty = point.is_empty();
  buffer->write_int32(0, w.type_word(Shape_type::point_family));
  const Point_2D xy = empty ? Point_2D(export_to_kaldo_shape_nan_, export_to_kaldo_shape_nan_) : point.get_xy();
  buffer->write_double(4, w.value(xy.x));
  buffer->write_double(12, w.value(xy.y));
  int offset = 20;
  if (w.z) {
    buffer->write_double(offset, w.value(empty ? export_to_kaldo_shape_nan_ : point.get_z()));
    offset += 8;
  }
  if (w.m) {
    buffer->write_double(offset, w.value(empty ? export_to_kaldo_shape_nan_ : point.get_m()));
    offset += 8;
  }
  if (w.ids) buffer->write_int32(offset, empty ? 0 : point.get_ID());
  return size;
}

int OperatorExportToKALDOShapeCursor::ExportMultiPointToKALDOShape(int export_flags, const Multi_point& multi_point,
                                                                   Byte_buffer* buffer) {
  const Written w(export_flags, multi_point);
  const auto& impl = static_cast<const Multi_vertex_geometry_impl&>(*multi_point.get_impl_());
  const long long n = impl.get_point_count();
  // The 40 bytes are type word, box and point count. Three points with z take 40 + 48 + 16 + 24 =
  // 128; an empty multipoint with z still takes 56, as the range is written without values.
  const int size = checked_size(40 + 16 * n + (w.z ? 16 + 8 * n : 0) + (w.m ? 16 + 8 * n : 0) + (w.ids ? 4 * n : 0));
  if (!buffer) return size;
  check_room(*buffer, size);
  const int count = static_cast<int>(n);
  buffer->write_int32(0, w.type_word(Shape_type::multi_point_family));
  Envelope_2D box;
  impl.query_envelope(box);
  write_box(*buffer, box);
  buffer->write_int32(36, count);
  int offset = 40;
  if (count > 0) Format_streams::write_doubles(*buffer, offset, Format_streams::positions_of(impl), 0, 2 * count);
  offset += 16 * count;
  write_attribute_sections(*buffer, offset, w, impl, [count](auto visit) {
    for (int i = 0; i < count; ++i) visit(i);
  });
  return size;
}

int OperatorExportToKALDOShapeCursor::ExportMultiPathToKALDOShape(bool is_polygon, int export_flags,
                                                                  const Multi_path& multi_path, Byte_buffer* buffer) {
  const Written w(export_flags, multi_path);
  const auto& impl = static_cast<const Multi_path_impl&>(*multi_path.get_impl_());
  const Multi_path_walk walk(impl, is_polygon);
  // Paths without a single point among them count as no paths, so neither part starts nor
  // coordinates are written.
  const int paths = impl.get_point_count() > 0 ? impl.get_path_count() : 0;
  long long closings = 0;
  for (int path = 0; path < paths; ++path) closings += walk.closes(path) ? 1 : 0;
  const long long p = paths;
  const long long n = paths > 0 ? impl.get_point_count() + closings : 0;
  // The header of 44 bytes holds type word, box, path count and point count, followed by 4 bytes
  // per path. A polygon of one four-vertex ring has p = 1 and n = 5, giving 44 + 4 + 80 = 128.
  const int size =
      checked_size(44 + 4 * p + 16 * n + (w.z ? 16 + 8 * n : 0) + (w.m ? 16 + 8 * n : 0) + (w.ids ? 4 * n : 0));
  if (!buffer) return size;
  check_room(*buffer, size);
  buffer->write_int32(0, w.type_word(is_polygon ? Shape_type::polygon_family : Shape_type::polyline_family));
  Envelope_2D box;
  impl.query_envelope(box);
  write_box(*buffer, box);
  buffer->write_int32(36, paths);
  buffer->write_int32(40, static_cast<int>(n));
  int offset = 44;
  // Each closing point shifts the starts of the paths after it. Polygon rings of 4 and 3 vertices
  // start at 0 and 4 in the geometry, but at 0 and 5 in the record.
  int closed_before = 0;
  for (int path = 0; path < paths; ++path, offset += 4) {
    buffer->write_int32(offset, impl.get_path_start(path) + closed_before);
    closed_before += walk.closes(path) ? 1 : 0;
  }
  if (paths > 0) {
    const Attribute_stream_of_dbl& xy = Format_streams::positions_of(impl);
    for (int path = 0; path < paths; ++path) {
      const int start = impl.get_path_start(path), size_of_path = impl.get_path_size(path);
      // The stream holds x and y in turn, hence the doubled indices. Copying the first pair again
      // below makes the closing point equal to the start exactly.
      Format_streams::write_doubles(*buffer, offset, xy, 2 * start, 2 * size_of_path);
      offset += 16 * size_of_path;
      if (walk.closes(path)) {
        Format_streams::write_doubles(*buffer, offset, xy, 2 * start, 2);
        offset += 16;
      }
    }
  }
  // The attribute sections walk the same vertices.
  write_attribute_sections(*buffer, offset, w, impl, [&walk](auto visit) { walk.for_each_vertex(visit); });
  return size;
}

int OperatorExportToKALDOShapeCursor::ExportEnvelopeToKALDOShape(int export_flags, const Envelope& envelope,
                                                                 Byte_buffer* buffer) {
  const Written w(export_flags, envelope);
  const bool empty = envelope.is_empty();
  const int points = empty ? 0 : 5;
  // Written as a polygon of one ring: 44 + 4 + 80 = 128 bytes, or 184 with z. An empty envelope
  // drops the part start and the points but keeps the attribute ranges, so with z it takes 60.
  const int size = 44 + (empty ? 0 : 4) + 16 * points + (w.z ? 16 + 8 * points : 0) + (w.m ? 16 + 8 * points : 0) +
                   (w.ids ? 4 * points : 0);
  if (!buffer) return size;
  check_room(*buffer, size);
  buffer->write_int32(0, w.type_word(Shape_type::polygon_family));
  Envelope_2D box;
  envelope.query_envelope(box);
  write_box(*buffer, box);
  buffer->write_int32(36, empty ? 0 : 1);
  buffer->write_int32(40, points);
  int offset = 44;
  // Corners (xmin, ymin), (xmin, ymax), (xmax, ymax), (xmax, ymin), closed;
  // attributes alternate min, max.
  static constexpr int uses_max_x[5] = {0, 0, 1, 1, 0};
  static constexpr int uses_max_y[5] = {0, 1, 1, 0, 0};
  // For z from 2 to 9 the five values are 2, 9, 2, 9, 2. The first and last entries of all three
  // tables must agree, or the ring would not close.
  static constexpr int uses_max_attribute[5] = {0, 1, 0, 1, 0};
  if (!empty) {
    buffer->write_int32(offset, 0);
    offset += 4;
    for (int i = 0; i < 5; ++i, offset += 16) {
      buffer->write_double(offset, uses_max_x[i] ? box.xmax : box.xmin);
      buffer->write_double(offset + 8, uses_max_y[i] ? box.ymax : box.ymin);
    }
  }
  // Advances the shared `offset`, so the calls below must keep the order z, m, identifiers.
  const auto section = [&](Semantics semantics) {
    const Envelope_1D range = Format_streams::interval_of(envelope, semantics);
    buffer->write_double(offset, w.value(range.vmin));
    buffer->write_double(offset + 8, w.value(range.vmax));
    offset += 16;
    for (int i = 0; i < points; ++i, offset += 8)
      buffer->write_double(offset, w.value(uses_max_attribute[i] ? range.vmax : range.vmin));
  };
  if (w.z) section(Vertex_description::z);
  if (w.m) section(Vertex_description::m);
  if (w.ids) {
    const Envelope_1D range = Format_streams::interval_of(envelope, Vertex_description::id);
    for (int i = 0; i < points; ++i, offset += 4)
      buffer->write_int32(offset, Format_streams::truncate_to_int(uses_max_attribute[i] ? range.vmax : range.vmin));
  }
  return size;
}

int OperatorExportToKALDOShapeCursor::ExportSegmentToKALDOShape(int export_flags, const Segment& segment,
                                                                Byte_buffer* buffer) {
  // Built on the segment's own description so that its attributes reach the record. The polyline
  // is made for a size request too, which keeps both passes on the same path.
  Polyline polyline(segment.get_description());
  polyline.add_segment(segment, true);
  return ExportMultiPathToKALDOShape(false, export_flags, polyline, buffer);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
