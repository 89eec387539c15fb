/*
 * Turns one shape record at offset 0 of a byte buffer into a new geometry. The operator sets the
 * byte order for the length of the call, then the dispatcher decodes the type word, checks that
 * the requested type suits the record's family and calls that family's reader. A reader first lays
 * out the sections in record order, so that counts are checked against the buffer before arrays
 * are allocated from them. The multi-vertex readers then copy points and attributes into vertex
 * streams, install these in the geometry, and use the stored box and ranges as its envelope unless
 * the data is flagged as not trusted.
 */
#include "geometry/formats/shape/operator_import_from_kaldo_shape.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "geometry/formats/format_streams.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/storage/byte_buffer.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

using Format_streams::Description_ref;
using Format_streams::Vertex_streams;

constexpr double import_from_kaldo_shape_nan_ = std::numeric_limits<double>::quiet_NaN();

[[noreturn]] void corrupted() { throw std::invalid_argument("Corrupted shape."); }

// Values below -1e38 are the no-data value.
double from_no_data(double v) { return v < -1e38 ? import_from_kaldo_shape_nan_ : v; }

// Consecutive sections of a record, each checked against the buffer in 64
// bits before anything of it is read.
class Sections {
 public:
  // The start is the offset just past the part of the record with fixed layout: 4 for a point, 40
  // for a multipoint, 44 for a multipath.
  Sections(const Byte_buffer& buffer, long long start) : size_(buffer.size()), next_(start) {}
  // The offset of the next `bytes` bytes; "Corrupted shape." when they do not fit.
  int take(long long bytes) {
    // With 100 bytes and the next offset at 40, taking 48 returns 40 and moves on to 88; taking 16
    // more would end at 104 and throws. Ending exactly at the buffer's size is accepted.
    const long long at = next_;
    next_ += bytes;
    if (bytes < 0 || next_ > size_) corrupted();
    return static_cast<int>(at);
  }

 private:
  long long size_;
  // Each offset is the sum of the sizes taken before it, so sections must be taken in the order
  // the record stores them, including those whose content is not used.
  long long next_;
};

bool is_non_trusted(int flags) { return (flags & Operator_import_from_kaldo_shape::import_shape_non_trusted) != 0; }

Description_ref description_of(const Shape_type::Decoded& a) { return Format_streams::description_of(a.z, a.m, a.ids); }

// A z or m range (16 bytes at offset), no-data bounds read as NaN.
Envelope_1D read_range(const Byte_buffer& buffer, int offset) {
  Envelope_1D range;
  range.vmin = from_no_data(buffer.read_double(offset));
  range.vmax = from_no_data(buffer.read_double(offset + 8));
  return range;
}

// The envelope a record stores: its box, its z and m ranges and the
// identifier interval.
struct Stored_envelope {
  // Elements 0 and 2 are x, 1 and 3 are y, in the order set_coords takes them.
  double box[4] = {import_from_kaldo_shape_nan_, import_from_kaldo_shape_nan_, import_from_kaldo_shape_nan_,
                   import_from_kaldo_shape_nan_};
  Envelope_1D z, m, ids;

  // The box fills bytes 4 to 35, right after the type word. Callers must have checked the fixed
  // header first, since nothing is checked here.
  void read_box(const Byte_buffer& buffer) {
    for (int i = 0; i < 4; ++i) box[i] = buffer.read_double(4 + 8 * i);
  }
  // The identifier interval is not stored in the record, so it grows with the identifiers read: 7,
  // 3, 9 give 7..7, then 3..7, then 3..9. The first one sets both bounds, which lets the later
  // tests exclude each other.
  void take_id(int id) {
    const double v = id;
    if (ids.is_empty()) {
      ids.vmin = ids.vmax = v;
    } else if (v < ids.vmin) {
      ids.vmin = v;
    } else if (v > ids.vmax) {
      ids.vmax = v;
    }
  }
  // Call this only after the last take_id, or the identifier interval will lack the values still
  // to come.
  Envelope make(const Vertex_description* description, const Shape_type::Decoded& a) const {
    Envelope e(description);
    e.set_coords(box[0], box[1], box[2], box[3]);
    if (a.z) e.set_interval(Vertex_description::z, 0, z);
    if (a.m) e.set_interval(Vertex_description::m, 0, m);
    if (a.ids) e.set_interval(Vertex_description::id, 0, ids);
    return e;
  }
};

std::shared_ptr<Geometry> empty_of(Geometry::Geometry_type type, const Vertex_description* description) {
  return std::shared_ptr<Geometry>(Geometry::create(type, description));
}

// The geometry's envelope with its attribute intervals: as the record
// stores it, or computed from the vertices when the data is not trusted.
std::shared_ptr<Geometry> envelope_result(int flags, const Geometry& geometry, const Stored_envelope& stored,
                                          const Shape_type::Decoded& a) {
  const Description_ref description = description_of(a);
  auto envelope = std::make_shared<Envelope>(description.get());
  if (is_non_trusted(flags))
    geometry.query_envelope(*envelope);
  else
    *envelope = stored.make(description.get(), a);
  return envelope;
}

// One attribute's values of the points [first, first + count) of a section
// of 8-byte values at `offset`, stored from vertex `vertex` on.
void read_values(const Byte_buffer& buffer, int offset, int first, int count, Attribute_stream_of_dbl& stream,
                 int vertex) {
  // The source index counts points of the record, the target index vertices of the result. They
  // drift apart once a closing point is dropped: after a closed ring of 5 points the next part has
  // first = 5 but vertex = 4, so the value at offset + 40 goes to index 4.
  for (int i = 0; i < count; ++i) stream.write(vertex + i, from_no_data(buffer.read_double(offset + 8 * (first + i))));
}

// Identifiers take 4 bytes each and have no no-data value, so they are stored as read. Each one
// also widens the identifier interval.
void read_ids(const Byte_buffer& buffer, int offset, int first, int count, Attribute_stream_of_int32& stream,
              int vertex, Stored_envelope& stored) {
  for (int i = 0; i < count; ++i) {
    const int id = buffer.read_int32(offset + 4 * (first + i));
    stream.write(vertex + i, id);
    stored.take_id(id);
  }
}

}  // namespace

std::shared_ptr<Geometry> Operator_import_from_kaldo_shape_local::execute(int import_flags,
                                                                          Geometry::Geometry_type type,
                                                                          Byte_buffer& buffer, Progress_tracker*) {
  // The scope object must stay a named local: it holds the chosen byte order until the function is
  // left, by return or by exception. With the keep flag it is given the buffer's own setting, so
  // nothing changes.
  const Format_streams::Byte_order_scope order(
      buffer, (import_flags & import_shape_keep_byte_order) != 0 ? buffer.native_byte_order : true);
  return OperatorImportFromKALDOShapeCursor::import_from_kaldo_shape(import_flags, type, buffer);
}

std::shared_ptr<Geometry> OperatorImportFromKALDOShapeCursor::import_from_kaldo_shape(int import_flags,
                                                                                      Geometry::Geometry_type type,
                                                                                      const Byte_buffer& buffer) {
  if (!buffer.contains(0, 4)) corrupted();
  Shape_type::Decoded a;
  if (!Shape_type::decode(buffer.read_int32(0), a)) throw std::invalid_argument("invalid shape type");
  // Held as an int so that 0, which asks for whatever the record holds, can be compared beside the
  // enumerators.
  const int requested = type;
  const bool any_or_envelope = requested == 0 || requested == Geometry::envelope;
  switch (a.family) {
    case Shape_type::null_family:
      // The requested type plays no part here. This differs from a record with zero points, which
      // gives an empty geometry and not an empty pointer.
      return nullptr;
    case Shape_type::point_family:
      if (!any_or_envelope && requested != Geometry::point && requested != Geometry::multi_point)
        throw std::invalid_argument("invalid shape type");
      return ImportFromKALDOShapePoint(import_flags, type, a, buffer);
    case Shape_type::multi_point_family:
      if (!any_or_envelope && requested != Geometry::multi_point) throw std::invalid_argument("invalid shape type");
      return ImportFromKALDOShapeMultiPoint(import_flags, type, a, buffer);
    case Shape_type::polyline_family:
      if (!any_or_envelope && requested != Geometry::polyline) throw std::invalid_argument("invalid shapetype");
      return ImportFromKALDOShapeMultiPath(false, import_flags, type, a, buffer);
    case Shape_type::polygon_family:
      if (!any_or_envelope && requested != Geometry::polygon) throw std::invalid_argument("invalid shape type");
      return ImportFromKALDOShapeMultiPath(true, import_flags, type, a, buffer);
  }
  // Not reached for the families decode sets. As corrupted() never returns, the function needs no
  // return value here.
  corrupted();
}

// The flags are unnamed because they change nothing for a point: the record has no stored envelope
// to trust, and no simplicity is set.
std::shared_ptr<Geometry> OperatorImportFromKALDOShapeCursor::ImportFromKALDOShapePoint(int,
                                                                                        Geometry::Geometry_type type,
                                                                                        const Shape_type::Decoded& a,
                                                                                        const Byte_buffer& buffer) {
  // The order is x and y, z, m, identifier; with all of them the record is 4 + 16 + 8 + 8 + 4 = 40
  // bytes. An offset of -1 marks an absent attribute and is never read, because the reads below
  // test the same attribute.
  Sections sections(buffer, 4);
  const int xy_at = sections.take(16);
  const int z_at = a.z ? sections.take(8) : -1;
  const int m_at = a.m ? sections.take(8) : -1;
  const int id_at = a.ids ? sections.take(4) : -1;
  const double x = from_no_data(buffer.read_double(xy_at));
  const double y = from_no_data(buffer.read_double(xy_at + 8));
  const double z = a.z ? from_no_data(buffer.read_double(z_at)) : 0.0;
  const double m = a.m ? from_no_data(buffer.read_double(m_at)) : import_from_kaldo_shape_nan_;
  const int id = a.ids ? buffer.read_int32(id_at) : 0;
  // One missing coordinate makes the whole point empty, and its z, m and identifier are then
  // discarded: x = -2e38 reads as NaN, whatever y is.
  const bool empty = std::isnan(x) || std::isnan(y);

  const Description_ref description = description_of(a);
  Point point(description.get());
  if (!empty) {
    point.set_xy(x, y);
    if (a.z) point.set_z(z);
    if (a.m) point.set_m(m);
    if (a.ids) point.set_ID(id);
  }
  if (type == Geometry::multi_point) {
    auto multi_point = std::make_shared<Multi_point>(description.get());
    if (!empty) multi_point->add(point);
    return multi_point;
  }
  if (type == Geometry::envelope) {
    auto envelope = std::make_shared<Envelope>(description.get());
    if (!empty) {
      // The envelope of one point has no extent: (3, 4) gives 3, 4, 3, 4, and each attribute
      // interval likewise starts and ends at the same value.
      envelope->set_coords(x, y, x, y);
      if (a.z) envelope->set_interval(Vertex_description::z, 0, z, z);
      if (a.m) envelope->set_interval(Vertex_description::m, 0, m, m);
      if (a.ids) envelope->set_interval(Vertex_description::id, 0, id, id);
    }
    return envelope;
  }
  return std::make_shared<Point>(std::move(point));
}

std::shared_ptr<Geometry> OperatorImportFromKALDOShapeCursor::ImportFromKALDOShapeMultiPoint(
    int import_flags, Geometry::Geometry_type type, const Shape_type::Decoded& a, const Byte_buffer& buffer) {
  // The fixed header is the type word (4 bytes), the box (32) and the point count (4), which puts
  // the count at offset 36.
  if (!buffer.contains(0, 40)) corrupted();
  const int n = buffer.read_int32(36);
  if (n < 0) corrupted();
  const Description_ref description = description_of(a);
  const Geometry::Geometry_type result_type = type == Geometry::envelope ? Geometry::envelope : Geometry::multi_point;
  // Returns before the sections are laid out, so an empty record needs no bytes after its count.
  // The empty result still has the attributes of the type word in its description.
  if (n == 0) return empty_of(result_type, description.get());

  Sections sections(buffer, 40);
  // The products are formed in 64 bits: a count of 2^28 asks for 2^32 bytes, which would wrap to 0
  // in 32 bits and pass the check. For n = 3 with all attributes, points start at 40, z at 88, m
  // at 128 and identifiers at 168, and the record ends at 180.
  const int xy_at = sections.take(16LL * n);
  const int z_at = a.z ? sections.take(16 + 8LL * n) : -1;
  const int m_at = a.m ? sections.take(16 + 8LL * n) : -1;
  const int id_at = a.ids ? sections.take(4LL * n) : -1;

  Stored_envelope stored;
  stored.read_box(buffer);
  Vertex_streams streams;
  streams.xy = Format_streams::new_double_stream(2 * n);
  Format_streams::read_doubles(buffer, xy_at, *streams.xy, 0, 2 * n);
  if (a.z) {
    stored.z = read_range(buffer, z_at);
    streams.z = Format_streams::new_double_stream(n);
    // The values start 16 bytes into the section, behind the range that read_range has just read.
    read_values(buffer, z_at + 16, 0, n, *streams.z, 0);
  }
  if (a.m) {
    stored.m = read_range(buffer, m_at);
    streams.m = Format_streams::new_double_stream(n);
    read_values(buffer, m_at + 16, 0, n, *streams.m, 0);
  }
  if (a.ids) {
    streams.ids = Format_streams::new_index_stream(n);
    read_ids(buffer, id_at, 0, n, *streams.ids, 0, stored);
  }
  auto multi_point = std::make_shared<Multi_point>(description.get());
  auto& impl = static_cast<Multi_vertex_geometry_impl&>(*multi_point->get_impl_());
  Format_streams::install_multi_point(impl, n, streams);
  // This has to follow read_ids, which completes the identifier interval that make() uses.
  if (!is_non_trusted(import_flags)) impl.SetEnvelopeForImport(stored.make(description.get(), a));
  // The multipoint is built even when only its envelope is wanted, because untrusted data needs
  // the vertices to compute it.
  if (type == Geometry::envelope) return envelope_result(import_flags, *multi_point, stored, a);
  return multi_point;
}

namespace {

// The curve section of a multipath record (its curves are not read): each
// curve's record is skipped by its type; another type is corrupted data.
void skip_curves(const Byte_buffer& buffer, Sections& sections) {
  const int count = buffer.read_int32(sections.take(4));
  if (count < 0) corrupted();
  // The count needs no upper limit of its own: each round takes at least 28 bytes, so an excessive
  // count ends at the first record that does not fit.
  for (int c = 0; c < count; ++c) {
    // Each curve starts with 8 bytes whose second integer is its type; the type gives the length
    // of the rest, for 28, 40 or 52 bytes in all.
    const int record = sections.take(8);
    switch (buffer.read_int32(record + 4)) {
      case 1:
        sections.take(20);
        break;
      case 4:
        sections.take(32);
        break;
      case 5:
        sections.take(44);
        break;
      default:
        corrupted();
    }
  }
}

struct Part {
  int first;     // its first point
  int points;    // points in the record
  int vertices;  // vertices it gives
};

// Parts: starts from 0, never descending, none past the end; an empty part
// is dropped. The writer always starts the first part at 0.
// simple_unknown is set when a kept closing point or a part too short for a
// path leaves the simplicity unknown.
std::vector<Part> read_parts(const Byte_buffer& buffer, int starts_at, int parts, int n, int xy_at, bool is_polygon,
                             bool& simple_unknown) {
  std::vector<Part> kept;
  // A kept part has at least one point, so there can be no more of them than points.
  kept.reserve(static_cast<size_t>(std::min(parts, n)));
  if (parts == 0 || buffer.read_int32(starts_at) != 0) corrupted();
  for (int k = 0; k < parts; ++k) {
    const int start = buffer.read_int32(starts_at + 4 * k);
    // A part ends where the next one starts, the last one at n. Starts 0, 5, 5 with n = 9 give
    // points 0 to 4, an empty part that is dropped, and points 5 to 8.
    const int end = k + 1 < parts ? buffer.read_int32(starts_at + 4 * (k + 1)) : n;
    if (start < 0 || end < start || end > n) corrupted();
    if (end == start) continue;
    Part part{start, end - start, end - start};
    // A single point cannot be its own closing point and is kept. Only x and y are compared, so a
    // dropped point takes its z, m and identifier with it.
    if (is_polygon && part.points > 1) {
      // The closing point is dropped when it repeats the first exactly; a
      // differing one stays as a vertex of its own.
      const int last = xy_at + 16 * (end - 1), first = xy_at + 16 * start;
      if (buffer.read_double(last) == buffer.read_double(first) &&
          buffer.read_double(last + 8) == buffer.read_double(first + 8))
        --part.vertices;
      else
        simple_unknown = true;
    }
    // For a polygon the last point is left out of the count whether it was dropped or not: 2
    // points count as 1 and leave simplicity unknown, 3 count as 2. The flag is only ever set
    // here, so one such part decides for the whole geometry and the caller must start it at false.
    const int counted = is_polygon && part.points > 1 ? part.points - 1 : part.points;
    if (counted < 2) simple_unknown = true;
    kept.push_back(part);
  }
  return kept;
}

}  // namespace

std::shared_ptr<Geometry> OperatorImportFromKALDOShapeCursor::ImportFromKALDOShapeMultiPath(
    bool is_polygon, int import_flags, Geometry::Geometry_type type, const Shape_type::Decoded& a,
    const Byte_buffer& buffer) {
  if (!buffer.contains(0, 44)) corrupted();
  const int parts = buffer.read_int32(36);
  const int n = buffer.read_int32(40);
  if (parts < 0 || n < 0) corrupted();
  Sections sections(buffer, 44);
  // For one part of 5 points with z, the starts are at 44, the points at 48 and the z section at
  // 128, and the record ends at 184.
  const int starts_at = sections.take(4LL * parts);
  const int xy_at = sections.take(16LL * n);
  const int z_at = a.z ? sections.take(16 + 8LL * n) : -1;
  const int m_at = a.m ? sections.take(16 + 8LL * n) : -1;
  // The curves lie between the m values and the identifiers, and their length is known only by
  // walking them. Without this step id_at would point into the curve data.
  if (a.curves) skip_curves(buffer, sections);
  const int id_at = a.ids ? sections.take(4LL * n) : -1;

  const Description_ref description = description_of(a);
  const Geometry::Geometry_type kind = is_polygon ? Geometry::polygon : Geometry::polyline;
  // Unlike for a multipoint, the sections have been checked by now, so an empty record that lacks
  // its announced ranges is already rejected.
  if (n == 0) return empty_of(type == Geometry::envelope ? Geometry::envelope : kind, description.get());

  bool simple_unknown = false;
  const std::vector<Part> kept = read_parts(buffer, starts_at, parts, n, xy_at, is_polygon, simple_unknown);

  Stored_envelope stored;
  stored.read_box(buffer);
  if (a.z) stored.z = read_range(buffer, z_at);
  if (a.m) stored.m = read_range(buffer, m_at);
  // This total can be below n by one for each dropped closing point. It is at least 1, since the
  // parts cover 0 to n without gaps and n is positive here.
  int vertices = 0;
  for (const Part& part : kept) vertices += part.vertices;
  const int path_count = static_cast<int>(kept.size());

  Vertex_streams streams;
  streams.xy = Format_streams::new_double_stream(2 * vertices);
  if (a.z) streams.z = Format_streams::new_double_stream(vertices);
  if (a.m) streams.m = Format_streams::new_double_stream(vertices);
  if (a.ids) streams.ids = Format_streams::new_index_stream(vertices);
  // One entry more than there are paths, so that the end of each path, the last included, is the
  // entry after its start.
  streams.path_starts = Format_streams::new_index_stream(path_count + 1);
  streams.path_flags = Format_streams::new_byte_stream(path_count + 1, 0);
  int vertex = 0;
  for (int k = 0; k < path_count; ++k) {
    const Part& part = kept[static_cast<size_t>(k)];
    streams.path_starts->write(k, vertex);
    if (is_polygon) streams.path_flags->write(k, Multi_path_impl::path_closed);
    // Copies part.vertices points and not part.points, which is what leaves out a repeated closing
    // point; the closed flag stands in for it. Offsets into the stream are doubled because each
    // vertex takes two doubles.
    Format_streams::read_doubles(buffer, xy_at + 16 * part.first, *streams.xy, 2 * vertex, 2 * part.vertices);
    if (a.z) read_values(buffer, z_at + 16, part.first, part.vertices, *streams.z, vertex);
    if (a.m) read_values(buffer, m_at + 16, part.first, part.vertices, *streams.m, vertex);
    if (a.ids) read_ids(buffer, id_at, part.first, part.vertices, *streams.ids, vertex, stored);
    vertex += part.vertices;
  }
  // Closes the list of starts with the total: two closed rings of 5 points each give 0, 4, 8.
  streams.path_starts->write(path_count, vertex);

  std::shared_ptr<Multi_path> multi_path;
  if (is_polygon)
    multi_path = std::make_shared<Polygon>(description.get());
  else
    multi_path = std::make_shared<Polyline>(description.get());
  auto& impl = static_cast<Multi_path_impl&>(*multi_path->get_impl_());
  Format_streams::install_multi_path(impl, streams);
  if (!is_non_trusted(import_flags)) {
    impl.SetEnvelopeForImport(stored.make(description.get(), a));
    // The caller vouches for the data; a kept closing point or a part too
    // short for a path leaves the state unknown.
    if (!simple_unknown) impl.set_is_simple(1, 0.0, false);
  }
  // As with a multipoint, the envelope is taken only once the full geometry exists, so malformed
  // parts are rejected for this request too.
  if (type == Geometry::envelope) return envelope_result(import_flags, *multi_path, stored, a);
  return multi_path;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
