/*
 * Writes one geometry as a WKB record in a single forward pass, after its exact size has been
 * worked out. export_to_WKB checks the flags and picks the function for the type; that function
 * computes the size, returns it when the buffer is null, and else verifies the room and writes
 * through a Record_writer. Record_writer keeps the running offset, and Ordinates decides for size
 * and writing alike whether z and m are present. The size formula and the writing calls of a
 * function must therefore change together, or the record would run past the size checked or fall
 * short of it.
 */
#include "geometry/formats/wkb/operator_export_to_wkb.h"

#include <climits>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "geometry/formats/format_streams.h"
#include "geometry/formats/ogc_flags.h"
#include "geometry/formats/ogc_writing.h"
#include "geometry/formats/wkb/wkb_types.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/storage/byte_buffer.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

using Format_streams::Attribute_values;
constexpr double nan_ = std::numeric_limits<double>::quiet_NaN();

// The record sizes are counted in 64 bits; a record must stay below 2^31 - 1.
int checked_size(long long size) {
  if (size >= INT_MAX) throw std::runtime_error("invalid call");
  return static_cast<int>(size);
}

// Writes a record from offset 0 on, in the buffer's byte order.
class Record_writer {
 public:
  Record_writer(Byte_buffer& buffer, const Ogc_writing::Ordinates& ordinates)
      : buffer_(buffer), ordinates_(ordinates), order_(buffer.native_byte_order ? 1 : 0) {}

  // Five bytes: the order mark, then the type code with the z and m of the whole record, so
  // members carry the same dimensions as their container, as the importer demands.
  void header(Wkb_type::Base base) {
    buffer_.write_byte(offset_, static_cast<char>(order_));
    buffer_.write_int32(offset_ + 1, Wkb_type::code(base, ordinates_.z, ordinates_.m));
    offset_ += 5;
  }
  void count(int n) {
    buffer_.write_int32(offset_, n);
    offset_ += 4;
  }
  // Values for z and m are ignored when the record lacks them, so callers may pass anything there;
  // the stride is 16, 24 or 32 bytes.
  void coordinate(double x, double y, double z, double m) {
    buffer_.write_double(offset_, x);
    buffer_.write_double(offset_ + 8, y);
    offset_ += 16;
    if (ordinates_.z) {
      buffer_.write_double(offset_, z);
      offset_ += 8;
    }
    if (ordinates_.m) {
      buffer_.write_double(offset_, m);
      offset_ += 8;
    }
  }
  // Vertices [first, first + count) of a multi-vertex geometry in order.
  void run(const Attribute_stream_of_dbl& xy, const Attribute_values& z, const Attribute_values& m, int first,
           int count) {
    // Without z and m the record has the same x, y, x, y layout as the position stream, so the
    // doubles go over in one call; vertex v starts at double 2 * v.
    if (!ordinates_.z && !ordinates_.m) {
      Format_streams::write_doubles(buffer_, offset_, xy, 2 * first, 2 * count);
      offset_ += 16 * count;
      return;
    }
    for (int v = first; v < first + count; ++v) coordinate(xy.read(2 * v), xy.read(2 * v + 1), z[v], m[v]);
  }
  void vertex(const Attribute_stream_of_dbl& xy, const Attribute_values& z, const Attribute_values& m, int v) {
    coordinate(xy.read(2 * v), xy.read(2 * v + 1), z[v], m[v]);
  }

 private:
  Byte_buffer& buffer_;
  Ogc_writing::Ordinates ordinates_;
  int order_;
  int offset_ = 0;
};

int coordinate_size(const Ogc_writing::Ordinates& o) { return 16 + (o.z ? 8 : 0) + (o.m ? 8 : 0); }

void check_room(const Byte_buffer& buffer, int size) {
  if (buffer.size() < size) throw std::runtime_error("buffer is too small");
}

// The vertices of a multi-vertex geometry and their attributes.
struct Vertices {
  // xy is null for an empty geometry, so it may be dereferenced only where a vertex is known to
  // exist; the loops and empty-path checks of the writers see to that.
  explicit Vertices(const Multi_vertex_geometry_impl& impl)
      : xy(impl.is_empty() ? nullptr : &Format_streams::positions_of(impl)),
        z(impl, Vertex_description::z),
        m(impl, Vertex_description::m) {}
  const Attribute_stream_of_dbl* xy;
  Attribute_values z, m;
};

}  // namespace

int Operator_export_to_WKB_local::execute(int export_flags, const Geometry& geometry, Byte_buffer* buffer,
                                          Progress_tracker*) {
  return OperatorExportToWKBCursor::export_to_WKB(export_flags, geometry, buffer);
}

std::shared_ptr<Byte_buffer> Operator_export_to_WKB_local::execute(int export_flags, const Geometry& geometry,
                                                                   Progress_tracker*) {
  // The first call only measures; the second repeats the same checks and fills the buffer, which
  // is allocated at exactly that size.
  const int size = OperatorExportToWKBCursor::export_to_WKB(export_flags, geometry, nullptr);
  auto buffer = std::make_shared<Byte_buffer>(size);
  OperatorExportToWKBCursor::export_to_WKB(export_flags, geometry, buffer.get());
  return buffer;
}

int OperatorExportToWKBCursor::export_to_WKB(int export_flags, const Geometry& geometry, Byte_buffer* buffer) {
  const Geometry::Geometry_type type = geometry.get_geometry_type();
  Ogc_writing::check_flags(export_flags, type);
  switch (type) {
    case Geometry::point:
      return ExportPointToWKB(export_flags, static_cast<const Point&>(geometry), buffer);
    case Geometry::envelope:
      return ExportEnvelopeToWKB(export_flags, static_cast<const Envelope&>(geometry), buffer);
    case Geometry::multi_point:
      return ExportMultiPointToWKB(export_flags, static_cast<const Multi_point&>(geometry), buffer);
    case Geometry::polyline:
      return ExportPolylineToWKB(export_flags, static_cast<const Multi_path&>(geometry), buffer);
    case Geometry::polygon:
      return ExportPolygonToWKB(export_flags, static_cast<const Multi_path&>(geometry), buffer);
    default:
      throw std::logic_error("internal error");
  }
}

int OperatorExportToWKBCursor::ExportPointToWKB(int export_flags, const Point& point, Byte_buffer* buffer) {
  const Ogc_writing::Ordinates o(export_flags, point);
  const bool multi = (export_flags & export_as_multi_point) != 0;
  const bool empty = point.is_empty();
  // An empty point as a multi-point is just the 9 bytes of header and zero count. With x, y and z
  // a plain point takes 5 + 24 = 29 bytes and a multi-point of it 38.
  const int size = (multi ? 9 : 0) + (multi && empty ? 0 : 5 + coordinate_size(o));
  if (!buffer) return size;
  check_room(*buffer, size);
  Record_writer w(*buffer, o);
  if (multi) {
    w.header(Wkb_type::multi_point);
    w.count(empty ? 0 : 1);
    if (empty) return size;
  }
  w.header(Wkb_type::point);
  // A point record has no count to set to zero, so emptiness is shown by NaN ordinates, which the
  // importer recognises by x.
  if (empty) {
    w.coordinate(nan_, nan_, nan_, nan_);
  } else {
    const Point_2D xy = point.get_xy();
    w.coordinate(xy.x, xy.y, o.z ? point.get_z() : 0.0, o.m ? point.get_m() : 0.0);
  }
  return size;
}

int OperatorExportToWKBCursor::ExportMultiPointToWKB(int export_flags, const Multi_point& multi_point,
                                                     Byte_buffer* buffer) {
  const Ogc_writing::Ordinates o(export_flags, multi_point);
  const auto& impl = static_cast<const Multi_vertex_geometry_impl&>(*multi_point.get_impl_());
  const int n = impl.get_point_count();
  const bool single = (export_flags & export_as_point) != 0;
  if (single && n > 1) throw std::invalid_argument("");
  // Held in 64 bits so that n * point_size cannot overflow before checked_size sees it; three x, y
  // points need 9 + 3 * 21 = 72 bytes.
  const long long point_size = 5 + coordinate_size(o);
  const int size = single ? static_cast<int>(point_size) : checked_size(9 + n * point_size);
  if (!buffer) return size;
  check_room(*buffer, size);
  Record_writer w(*buffer, o);
  const Vertices v(impl);
  if (!single) {
    w.header(Wkb_type::multi_point);
    w.count(n);
  }
  // The loop below has nothing to write here, yet the size already counts one point, so a NaN
  // point fills it.
  if (single && n == 0) {
    w.header(Wkb_type::point);
    w.coordinate(nan_, nan_, nan_, nan_);
  }
  for (int i = 0; i < n; ++i) {
    w.header(Wkb_type::point);
    w.vertex(*v.xy, v.z, v.m, i);
  }
  return size;
}

int OperatorExportToWKBCursor::ExportPolylineToWKB(int export_flags, const Multi_path& polyline, Byte_buffer* buffer) {
  const Ogc_writing::Ordinates o(export_flags, polyline);
  const auto& impl = static_cast<const Multi_path_impl&>(*polyline.get_impl_());
  if ((export_flags & export_fail_if_not_simple) != 0) {
    double tolerance = 0;
    if (impl.get_is_simple(0.0, tolerance) < 1) throw std::runtime_error("corrupted geometry");
  }
  const auto& starts = impl.get_path_starts_stream_();
  // The starts stream has one entry more than there are paths, the last marking the end; a
  // geometry without the stream has no paths.
  const int paths = starts ? starts->size() - 1 : 0;
  const bool single = (export_flags & export_as_line_string) != 0;
  if (single && paths > 1) throw std::invalid_argument("");
  // A closed path repeats its start; an empty one has none to repeat.
  const auto closes = [&impl](int path) { return impl.get_path_size(path) > 0 && impl.is_closed_path(path); };
  long long n = impl.get_point_count();
  for (int path = 0; path < paths; ++path) n += closes(path) ? 1 : 0;
  // Each path costs 9 bytes of header and count, and the outer record 9 more unless single. An
  // open path of 3 and a closed one of 4 vertices give n = 3 + 5 = 8, so with x and y 18 + 128 + 9
  // = 155 bytes.
  const int size = single && paths == 0 ? 9 : checked_size(9LL * paths + n * coordinate_size(o) + (single ? 0 : 9));
  if (!buffer) return size;
  check_room(*buffer, size);
  Record_writer w(*buffer, o);
  if (single && paths == 0) {
    w.header(Wkb_type::line_string);
    w.count(0);
    return size;
  }
  if (!single) {
    w.header(Wkb_type::multi_line_string);
    w.count(paths);
  }
  const Vertices v(impl);
  for (int path = 0; path < paths; ++path) {
    const int start = impl.get_path_start(path), count = impl.get_path_size(path);
    w.header(Wkb_type::line_string);
    w.count(count + (closes(path) ? 1 : 0));
    // Skips the vertex access: v.xy is null when the geometry has paths but no vertices.
    if (count == 0) continue;
    w.run(*v.xy, v.z, v.m, start, count);
    if (closes(path)) w.vertex(*v.xy, v.z, v.m, start);
  }
  return size;
}

int OperatorExportToWKBCursor::ExportPolygonToWKB(int export_flags, const Multi_path& polygon, Byte_buffer* buffer) {
  const Ogc_writing::Ordinates o(export_flags, polygon);
  const auto& impl = static_cast<const Multi_path_impl&>(*polygon.get_impl_());
  if ((export_flags & export_fail_if_not_simple) != 0) {
    double tolerance = 0;
    if (impl.get_is_simple(0.0, tolerance) != 2) throw std::runtime_error("non simple geometry");
  }
  // A polygon whose rings are all empty is written as having no rings at all, so groups and rings
  // are both zero.
  const bool has_vertices = impl.get_point_count() > 0;
  const int ogc_count = has_vertices ? impl.get_OGC_polygon_count() : 0;
  const bool single = (export_flags & export_as_polygon) != 0;
  const std::vector<int> starts = has_vertices ? Ogc_writing::polygon_starts(impl) : std::vector<int>();
  Ogc_writing::check_single_polygon(export_flags, starts.size());
  const long long groups = static_cast<long long>(starts.size());
  const int rings = has_vertices ? impl.get_path_count() : 0;
  // A ring is written closed; an empty ring has no vertex to close it with.
  long long n = impl.get_point_count();
  for (int ring = 0; ring < rings; ++ring) n += impl.get_path_size(ring) > 0 ? 1 : 0;
  if (has_vertices && ogc_count == 0) throw std::runtime_error("corrupted geometry");
  // Each polygon has 9 bytes of header and ring count, each ring a 4-byte count of its own. One
  // polygon with a ring of 4 and a ring of 3 vertices gives n = 9, so as a multi-polygon with x
  // and y 9 + 8 + 144 + 9 = 170 bytes.
  const int size =
      single && groups == 0
          ? 9
          : checked_size(9 * (single ? 1 : groups) + 4LL * rings + n * coordinate_size(o) + (single ? 0 : 9));
  if (!buffer) return size;
  check_room(*buffer, size);
  Record_writer w(*buffer, o);
  if (!single) {
    w.header(Wkb_type::multi_polygon);
    w.count(static_cast<int>(groups));
  } else if (groups == 0) {
    w.header(Wkb_type::polygon);
    w.count(0);
    return size;
  }
  const Vertices v(impl);
  const auto write_polygon = [&](int first, int last) {
    w.header(Wkb_type::polygon);
    w.count(last - first);
    for (int ring = first; ring < last; ++ring) {
      const int start = impl.get_path_start(ring), end = impl.get_path_end(ring);
      if (end == start) {
        w.count(0);
        continue;
      }
      // Reversed and closed: the start, the vertices from the last back to
      // the second, the start again.
      w.count(end - start + 1);
      w.vertex(*v.xy, v.z, v.m, start);
      for (int i = end - 1; i > start; --i) w.vertex(*v.xy, v.z, v.m, i);
      w.vertex(*v.xy, v.z, v.m, start);
    }
  };
  if (single) {
    write_polygon(0, rings);
  } else {
    // Polygon k owns the rings from its start up to the next one's; with starts 0 and 2 and five
    // rings the calls are (0, 2) and (2, 5).
    for (size_t k = 0; k < starts.size(); ++k) write_polygon(starts[k], k + 1 < starts.size() ? starts[k + 1] : rings);
  }
  return size;
}

int OperatorExportToWKBCursor::ExportEnvelopeToWKB(int export_flags, const Envelope& envelope, Byte_buffer* buffer) {
  const Ogc_writing::Ordinates o(export_flags, envelope);
  const bool multi = (export_flags & export_as_multi_polygon) != 0;
  const bool empty = envelope.is_empty();
  // Five corners close the rectangle: with x and y 9 + 4 + 80 = 93 bytes, or 102 in a
  // multi-polygon. An empty envelope takes 9 either way, as only the outer header and a zero count
  // are written.
  const int size = empty ? 9 : (multi ? 9 : 0) + 9 + 4 + 5 * coordinate_size(o);
  if (!buffer) return size;
  check_room(*buffer, size);
  Record_writer w(*buffer, o);
  if (multi) {
    w.header(Wkb_type::multi_polygon);
    w.count(empty ? 0 : 1);
  }
  if (empty) {
    if (!multi) {
      w.header(Wkb_type::polygon);
      w.count(0);
    }
    return size;
  }
  Envelope_2D e;
  envelope.query_envelope(e);
  const Envelope_1D z = o.z ? envelope.query_interval(Vertex_description::z, 0) : Envelope_1D();
  const Envelope_1D m = o.m ? envelope.query_interval(Vertex_description::m, 0) : Envelope_1D();
  w.header(Wkb_type::polygon);
  w.count(1);
  w.count(5);
  // Counter-clockwise from (xmin, ymin); z and m alternate min and max.
  const double xs[5] = {e.xmin, e.xmax, e.xmax, e.xmin, e.xmin};
  const double ys[5] = {e.ymin, e.ymin, e.ymax, e.ymax, e.ymin};
  // The fifth corner has an even index like the first, so it gets the same z and m and the ring
  // closes in every ordinate, as closes_on_first in the importer expects.
  for (int i = 0; i < 5; ++i) {
    const bool max = (i & 1) != 0;
    w.coordinate(xs[i], ys[i], max ? z.vmax : z.vmin, max ? m.vmax : m.vmin);
  }
  return size;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
