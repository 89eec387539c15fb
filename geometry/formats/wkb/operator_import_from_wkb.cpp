/*
 * Builds a geometry from a WKB record. import_from_WKB sets the byte order, splits the type code
 * and dispatches. The line and polygon readers first walk the record, checking counts and headers
 * against the buffer and noting a Run for each part that has coordinates; a Builder sized from
 * those totals then copies the runs, finish() completes its streams, and an install function hands
 * them to the geometry. Multi-points skip the runs because their members have a fixed size, and a
 * point is read directly. A shared Layout holds the dimensions and bounds that these steps check
 * against.
 */
#include "geometry/formats/wkb/operator_import_from_wkb.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include "geometry/formats/format_streams.h"
#include "geometry/formats/ogc_reading.h"
#include "geometry/formats/wkb/wkb_types.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/storage/byte_buffer.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

using Format_streams::Vertex_streams;

[[noreturn]] void corrupted() { throw std::invalid_argument("Corrupted shape."); }
[[noreturn]] void invalid_type() { throw std::invalid_argument("invalid shapetype"); }

// NaN must equal NaN here, or a ring with NaN in z or m would never count as closed.
bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// What every record of one call shares: the byte order of the outermost
// record and the coordinate layout.
struct Layout {
  // Any first byte other than 1 is taken as big-endian, the same test that import_from_WKB
  // applies. The caller must have made sure that byte 0 exists.
  Layout(const Byte_buffer& buffer, bool has_z, bool has_m)
      : z(has_z),
        m(has_m),
        coordinate(16 + (has_z ? 8 : 0) + (has_m ? 8 : 0)),
        big_endian(buffer.read_byte(0) != 1),
        size(buffer.size()) {}

  // "Corrupted shape." unless [offset, offset + bytes) lies in the buffer.
  void need(long long offset, long long bytes) const {
    // Offsets and sizes are 64-bit so that a count from the record times a coordinate size cannot
    // overflow before it is compared.
    if (offset < 0 || bytes < 0 || offset + bytes > size) corrupted();
  }
  // The most items of `item_bytes` each that fit from `offset` on.
  long long room(long long offset, long long item_bytes) const {
    // Lets a count be refused before it sizes an allocation or a loop: from offset 9 in a 93-byte
    // buffer, 21-byte members give room for 84 / 21 = 4.
    return offset >= size ? 0 : (size - offset) / item_bytes;
  }
  // A member record's header: the outer byte order and the member type of
  // the outer's dimensions.
  void check_member(const Byte_buffer& buffer, long long offset, Wkb_type::Base base) const {
    // Both must match the outer record, since the buffer's byte order is set once and the Layout
    // fixes one coordinate size for the whole walk.
    need(offset, 5);
    const int at = static_cast<int>(offset);
    if ((buffer.read_byte(at) != 1) != big_endian) corrupted();
    if (buffer.read_int32(at + 1) != Wkb_type::code(base, z, m)) invalid_type();
  }

  bool z, m;
  int coordinate;
  bool big_endian;
  long long size;
};

// One run of coordinates to copy into the vertex streams.
struct Run {
  int offset;  // of its first coordinate
  int count;   // coordinates copied
  bool twice;  // a single coordinate stored as two equal vertices
  bool starts_polygon;
};

// Fills the streams front to back with two cursors, vertex and path_index. The constructor takes
// final totals, since the streams are not grown here; -1 for paths means a multi-point, which gets
// no path streams. Call path() or coordinates() for all parts, then finish() once, then install
// the streams.
struct Builder {
  Builder(const Layout& layout, int vertices, int paths, bool polygon) : layout(layout) {
    streams.xy = Format_streams::new_double_stream(2 * vertices);
    if (layout.z) streams.z = Format_streams::new_double_stream(vertices);
    if (layout.m) streams.m = Format_streams::new_double_stream(vertices);
    if (paths >= 0) {
      streams.path_starts = Format_streams::new_index_stream(paths + 1);
      streams.path_flags = Format_streams::new_byte_stream(paths + 1, 0);
    }
    flag = polygon ? Multi_path_impl::path_closed : 0;
  }

  void coordinates(const Byte_buffer& buffer, int offset, int count) {
    if (!layout.z && !layout.m) {
      Format_streams::read_doubles(buffer, offset, *streams.xy, 2 * vertex, 2 * count);
      vertex += count;
      return;
    }
    for (int i = 0; i < count; ++i, ++vertex, offset += layout.coordinate) {
      streams.xy->write(2 * vertex, buffer.read_double(offset));
      streams.xy->write(2 * vertex + 1, buffer.read_double(offset + 8));
      int at = offset + 16;
      if (layout.z) {
        streams.z->write(vertex, buffer.read_double(at));
        at += 8;
      }
      if (layout.m) streams.m->write(vertex, buffer.read_double(at));
    }
  }
  void path(const Byte_buffer& buffer, const Run& run) {
    // The start is noted before the coordinates advance vertex; paths of 4 and 3 vertices leave
    // starts 0 and 4, and finish() adds 7.
    streams.path_starts->write(path_index, vertex);
    streams.path_flags->write(
        path_index, static_cast<signed char>(flag | (run.starts_polygon ? Multi_path_impl::path_exterior : 0)));
    ++path_index;
    coordinates(buffer, run.offset, run.count);
    // Reads the same coordinate again, so that a path of one point becomes a segment of zero
    // length with two vertices.
    if (run.twice) coordinates(buffer, run.offset, 1);
  }
  // An attribute stream is kept only when some value is not the default.
  static void drop_defaults(std::shared_ptr<Attribute_stream_of_dbl>& stream, Vertex_description::Semantics s,
                            int count) {
    if (!stream) return;
    for (int i = 0; i < count; ++i)
      if (!Vertex_description::is_default_value(s, stream->read(i))) return;
    stream.reset();
  }
  void finish() {
    // Needs the final vertex count, so it comes after the last path; a stream holding only
    // defaults is dropped although the record declared the ordinate.
    drop_defaults(streams.z, Vertex_description::z, vertex);
    drop_defaults(streams.m, Vertex_description::m, vertex);
    if (streams.path_starts) streams.path_starts->write(path_index, vertex);
  }

  // A reference, so the Layout must outlive the Builder.
  const Layout& layout;
  Vertex_streams streams;
  signed char flag = 0;
  int vertex = 0;
  int path_index = 0;
};

Format_streams::Description_ref description_of(const Layout& layout) {
  return Format_streams::description_of(layout.z, layout.m, false);
}

// A member, ring or point count: an unsigned 32-bit number, so one of 2^31
// or more (negative as an int) cannot fit in any buffer.
int read_member_count(const Byte_buffer& buffer, int offset) {
  const int count = buffer.read_int32(offset);
  if (count < 0) corrupted();
  return count;
}

// The coordinates of one LineString body or ring: count at `offset`, then
// the coordinates. Returns the offset after it.
long long read_count(const Byte_buffer& buffer, const Layout& layout, long long offset, int& n) {
  layout.need(offset, 4);
  n = buffer.read_int32(static_cast<int>(offset));
  if (n < 0) corrupted();
  layout.need(offset + 4, static_cast<long long>(n) * layout.coordinate);
  return offset + 4 + static_cast<long long>(n) * layout.coordinate;
}

// Whether the last coordinate of a ring repeats its first in every ordinate.
bool closes_on_first(const Byte_buffer& buffer, const Layout& layout, int first, int n) {
  // Needs n >= 1 and a ring already checked by read_count, as nothing is bounds-checked here.
  const int last = first + (n - 1) * layout.coordinate;
  for (int k = 0; k < layout.coordinate; k += 8)
    if (!same(buffer.read_double(first + k), buffer.read_double(last + k))) return false;
  return true;
}

}  // namespace

std::shared_ptr<Geometry> Operator_import_from_WKB_local::execute(int import_flags, Geometry::Geometry_type type,
                                                                  Byte_buffer& buffer, Progress_tracker*) {
  return OperatorImportFromWKBCursor::import_from_WKB(import_flags, type, buffer);
}

std::shared_ptr<Geometry> OperatorImportFromWKBCursor::import_from_WKB(int import_flags, Geometry::Geometry_type type,
                                                                       Byte_buffer& buffer) {
  if (!buffer.contains(0, 5)) corrupted();
  // Must come before the first read_int32, which depends on the order taken from byte 0.
  const Format_streams::Byte_order_scope order(buffer, buffer.read_byte(0) == 1);
  const int code = buffer.read_int32(1);
  // 1003 splits into dims 1 and base 3, hence z without m; 3001 has both bits of dims set and
  // carries z and m.
  const int dims = code / 1000, base = code % 1000;
  if (code < 0 || dims > 3 || base < Wkb_type::point || base > Wkb_type::multi_polygon) invalid_type();
  const bool z = (dims & 1) != 0, m = (dims & 2) != 0;
  const int requested = type;
  // A requested type of 0 accepts whatever the record holds; otherwise a single and a multi line
  // record both count as polyline, and likewise for polygons.
  const auto check = [requested](Geometry::Geometry_type built) {
    if (requested != 0 && requested != built) invalid_type();
  };
  switch (base) {
    case Wkb_type::point:
      check(Geometry::point);
      return ImportFromWKBPoint(import_flags, z, m, buffer);
    case Wkb_type::multi_point:
      check(Geometry::multi_point);
      return ImportFromWKBMultiPoint(import_flags, z, m, buffer);
    case Wkb_type::line_string:
    case Wkb_type::multi_line_string:
      check(Geometry::polyline);
      return ImportFromWKBPolyline(base == Wkb_type::multi_line_string, import_flags, z, m, buffer);
    default:
      check(Geometry::polygon);
      return ImportFromWKBPolygon(base == Wkb_type::multi_polygon, import_flags, z, m, buffer);
  }
}

std::shared_ptr<Geometry> OperatorImportFromWKBCursor::ImportFromWKBPoint(int, bool has_z, bool has_m,
                                                                          const Byte_buffer& buffer) {
  const Layout layout(buffer, has_z, has_m);
  layout.need(0, 5 + layout.coordinate);
  const Format_streams::Description_ref description = description_of(layout);
  auto point = std::make_shared<Point>(description.get());
  const double x = buffer.read_double(5);
  // NaN in x marks the empty point, so the point is returned with its description but no
  // coordinates.
  if (std::isnan(x)) return point;
  point->set_xy(x, buffer.read_double(13));
  int at = 21;
  if (has_z) {
    point->set_z(buffer.read_double(at));
    at += 8;
  }
  if (has_m) point->set_m(buffer.read_double(at));
  return point;
}

std::shared_ptr<Geometry> OperatorImportFromWKBCursor::ImportFromWKBMultiPoint(int, bool has_z, bool has_m,
                                                                               const Byte_buffer& buffer) {
  const Layout layout(buffer, has_z, has_m);
  layout.need(0, 9);
  const Format_streams::Description_ref description = description_of(layout);
  auto multi_point = std::make_shared<Multi_point>(description.get());
  const int count = read_member_count(buffer, 5);
  if (count < 1) return multi_point;
  const int member = 5 + layout.coordinate;
  // This bound also keeps 9 + i * member inside the buffer for each i below count.
  if (count > layout.room(9, member)) corrupted();
  Builder builder(layout, count, -1, false);
  for (int i = 0; i < count; ++i) {
    const int offset = 9 + i * member;
    layout.check_member(buffer, offset, Wkb_type::point);
    builder.coordinates(buffer, offset + 5, 1);
  }
  builder.finish();
  Format_streams::install_multi_point(static_cast<Multi_vertex_geometry_impl&>(*multi_point->get_impl_()), count,
                                      builder.streams);
  return multi_point;
}

std::shared_ptr<Geometry> OperatorImportFromWKBCursor::ImportFromWKBPolyline(bool multi, int, bool has_z, bool has_m,
                                                                             const Byte_buffer& buffer) {
  const Layout layout(buffer, has_z, has_m);
  layout.need(0, 9);
  const Format_streams::Description_ref description = description_of(layout);
  auto polyline = std::make_shared<Polyline>(description.get());
  const int members = multi ? read_member_count(buffer, 5) : 1;
  if (members < 1) return polyline;
  // The shortest member, an empty line, has 5 bytes of header and 4 of count.
  if (multi && members > layout.room(9, 9)) corrupted();
  // The walk: one run per member with coordinates.
  std::vector<Run> runs;
  long long vertices = 0;
  // For a single line the record itself plays the member: from offset 0 its count is at 5, just as
  // a member's is at offset + 5, so one loop serves both.
  long long offset = multi ? 9 : 0;
  for (int k = 0; k < members; ++k) {
    if (multi) layout.check_member(buffer, offset, Wkb_type::line_string);
    int n = 0;
    const long long next = read_count(buffer, layout, offset + 5, n);
    // Empty members leave no path; a lone coordinate counts as two vertices to match path(), which
    // reads it twice.
    if (n > 0) {
      runs.push_back({static_cast<int>(offset + 9), n, n == 1, false});
      vertices += n == 1 ? 2 : n;
    }
    offset = next;
  }
  if (runs.empty()) return polyline;
  if (vertices > (1LL << 30)) corrupted();
  Builder builder(layout, static_cast<int>(vertices), static_cast<int>(runs.size()), false);
  for (const Run& run : runs) builder.path(buffer, run);
  builder.finish();
  Format_streams::install_multi_path(static_cast<Multi_path_impl&>(*polyline->get_impl_()), builder.streams);
  return polyline;
}

std::shared_ptr<Geometry> OperatorImportFromWKBCursor::ImportFromWKBPolygon(bool multi, int import_flags, bool has_z,
                                                                            bool has_m, const Byte_buffer& buffer) {
  const Layout layout(buffer, has_z, has_m);
  layout.need(0, 9);
  const Format_streams::Description_ref description = description_of(layout);
  auto polygon = std::make_shared<Polygon>(description.get());
  auto& impl = static_cast<Multi_path_impl&>(*polygon->get_impl_());
  const int polygons = multi ? read_member_count(buffer, 5) : 1;
  if (multi && polygons > layout.room(9, 9)) corrupted();
  std::vector<Run> runs;
  long long vertices = 0;
  long long offset = multi ? 9 : 0;
  for (int k = 0; k < polygons; ++k) {
    if (multi) layout.check_member(buffer, offset, Wkb_type::polygon);
    layout.need(offset, 9);
    const int rings = read_member_count(buffer, static_cast<int>(offset + 5));
    offset += 9;
    if (rings > 0 && rings > layout.room(offset, 4)) corrupted();
    // Cleared by the first ring that has coordinates, so a leading empty ring does not take the
    // exterior flag with it.
    bool first = true;
    for (int r = 0; r < rings; ++r) {
      int n = 0;
      const long long next = read_count(buffer, layout, offset, n);
      const int at = static_cast<int>(offset + 4);
      offset = next;
      if (n == 0) continue;
      // The closing coordinate goes when it repeats the first; one or two
      // coordinates make a ring of two vertices.
      const int kept = n >= 3 && closes_on_first(buffer, layout, at, n) ? n - 1 : n;
      // A square of five coordinates, the last equal to the first, is kept as four. Two equal
      // coordinates stay as they are, because dropping one would leave a ring of a single vertex.
      runs.push_back({at, kept, n == 1, first});
      vertices += n == 1 ? 2 : kept;
      first = false;
    }
  }
  if (!runs.empty()) {
    if (vertices > (1LL << 30)) corrupted();
    Builder builder(layout, static_cast<int>(vertices), static_cast<int>(runs.size()), true);
    for (const Run& run : runs) builder.path(buffer, run);
    builder.finish();
    Format_streams::install_multi_path(impl, builder.streams);
  }
  // Also runs for a polygon without runs, and only after the streams are installed, because it
  // works on the filled impl.
  Ogc_reading::finish_polygon(impl, import_flags);
  return polygon;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
