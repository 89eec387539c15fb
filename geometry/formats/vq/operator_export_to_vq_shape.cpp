/*
 * Encodes a point, multipoint, polyline or polygon into one growing byte vector: a ten-byte
 * header, optional bounds, an optional part table, an eight-byte data header, then the XY, z and m
 * sections. Vertex_source fixes a single visiting order and the sections all run the same walk, so
 * entry k of XY, z and m belongs to the same sequence point. Entries are differences from the
 * entry before, with separators and NaN markers taking part as ordinary values. The data length is
 * known only once the sections exist, so it is patched into its place at the end, before the bytes
 * are copied into the returned buffer.
 */
#include "geometry/formats/vq/operator_export_to_vq_shape.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include "geometry/formats/format_streams.h"
#include "geometry/formats/vq/vlint64.h"
#include "geometry/formats/vq/vq_grid.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/point.h"
#include "geometry/storage/byte_buffer.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

using Format_streams::Attribute_values;

constexpr double export_to_vq_shape_nan_ = std::numeric_limits<double>::quiet_NaN();
// Vertex indices start at 0, so -1 cannot collide with one. Visitors must test for it before
// reading a coordinate, since x(-1) would read stream position -2.
constexpr int separator = -1;  // a vertex index standing for a part separator

// The vertices of the geometry as the sections walk them: x, y, z and m of
// a vertex index, and the walk over the XY sequence.
class Vertex_source {
 public:
  // Keeps pointers into the geometry and to the caller's default z, so both must outlive the
  // source. A point is copied into point_ and leaves impl_ and xy_ null, which is how the
  // accessors tell the two cases apart. The type must already be known to be writable, because
  // whatever is not a point is cast to a multi-vertex implementation.
  Vertex_source(const Geometry& g, const double* default_z)
      : type_(g.get_geometry_type()), default_z_(default_z), own_z_(g.has_attribute(Vertex_description::z)) {
    if (type_ == Geometry::point) {
      const auto& p = static_cast<const Point&>(g);
      if (!p.is_empty()) {
        const Point_2D xy = p.get_xy();
        point_[0] = xy.x;
        point_[1] = xy.y;
        point_[2] = own_z_ ? p.get_z() : export_to_vq_shape_nan_;
        point_[3] = g.has_attribute(Vertex_description::m) ? p.get_m() : export_to_vq_shape_nan_;
      }
      return;
    }
    impl_ = static_cast<const Multi_vertex_geometry_impl*>(g.get_impl_());
    // The streams stay null for an empty geometry; the walk then visits no vertex, so the
    // accessors are not called.
    if (impl_->is_empty()) return;
    xy_ = &Format_streams::positions_of(*impl_);
    z_ = std::make_unique<Attribute_values>(*impl_, Vertex_description::z);
    m_ = std::make_unique<Attribute_values>(*impl_, Vertex_description::m);
  }

  // The XY stream is interleaved: vertex 3 has its x at position 6 and its y at 7.
  double x(int v) const { return xy_ ? xy_->read(2 * v) : point_[0]; }
  double y(int v) const { return xy_ ? xy_->read(2 * v + 1) : point_[1]; }
  double z(int v) const {
    // Requires a non-null default z when the geometry has no z of its own; the writer asks for z
    // only when one of the two exists.
    if (!own_z_) return *default_z_;
    return z_ ? (*z_)[v] : point_[2];
  }
  double m(int v) const { return m_ ? (*m_)[v] : point_[3]; }

  /// Paths with vertices (1 for a point or multipoint, 0 when empty).
  std::vector<int> parts() const {
    std::vector<int> kept;
    if (type_ == Geometry::point || type_ == Geometry::multi_point) {
      kept.push_back(0);
    } else if (!impl_->is_empty()) {
      const auto& mp = static_cast<const Multi_path_impl&>(*impl_);
      // Paths without vertices are dropped because the part table cannot express them: the reader
      // refuses a part of fewer than one vertex.
      for (int path = 0; path < mp.get_path_count(); ++path)
        if (mp.get_path_size(path) > 0) kept.push_back(path);
    }
    return kept;
  }
  // An empty point still counts as one vertex. Its coordinates are NaN, so the blob holds one NaN
  // pair, which the reader turns back into an empty point.
  int vertex_count() const { return type_ == Geometry::point ? 1 : impl_->get_point_count(); }

  /// Visits the XY sequence: vertex indices and `separator` between parts;
  /// a polygon ring as its first vertex, then its vertices from the last
  /// down to the first.
  template <class Visit>
  void walk(const std::vector<int>& parts, Visit visit) const {
    if (type_ == Geometry::point) {
      visit(0);
      return;
    }
    if (type_ == Geometry::multi_point) {
      for (int i = 0, n = vertex_count(); i < n; ++i) visit(i);
      return;
    }
    const auto& mp = static_cast<const Multi_path_impl&>(*impl_);
    for (size_t k = 0; k < parts.size(); ++k) {
      if (k > 0) visit(separator);
      const int start = mp.get_path_start(parts[k]), end = mp.get_path_end(parts[k]);
      // A ring of vertices 0 to 3 is visited as 0, 3, 2, 1, 0. The reader treats the leading 0 as
      // a reference only and fills the vertices from the last down, so both the extra visit and
      // the descending order are needed to restore the ring.
      if (type_ == Geometry::polygon) {
        visit(start);
        for (int v = end - 1; v >= start; --v) visit(v);
      } else {
        for (int v = start; v < end; ++v) visit(v);
      }
    }
  }

 private:
  Geometry::Geometry_type type_;
  const double* default_z_;
  bool own_z_;
  double point_[4] = {export_to_vq_shape_nan_, export_to_vq_shape_nan_, export_to_vq_shape_nan_,
                      export_to_vq_shape_nan_};
  const Multi_vertex_geometry_impl* impl_ = nullptr;
  const Attribute_stream_of_dbl* xy_ = nullptr;
  std::unique_ptr<Attribute_values> z_, m_;
};

// The grid integer of a bound; a NaN bound (an envelope of NaN points only)
// takes the reserved value.
long long bound_to_grid(const Vq_axis& axis, double v) {
  return std::isnan(v) ? Vq_reserved::nan_value : axis.to_grid(v);
}

// An empty interval passes through unchanged, which lets the writer later recognise an attribute
// without values by its still empty stored interval.
Envelope_1D snapped(const Vq_axis& axis, const Envelope_1D& interval) {
  if (interval.is_empty()) return interval;
  Envelope_1D out;
  out.vmin = axis.snapped(interval.vmin);
  out.vmax = axis.snapped(interval.vmax);
  return out;
}

// A z or m section: one difference per sequence point, or the single byte of
// no values.
template <class Value>
void write_attribute_section(std::vector<unsigned char>& out, bool has_values, const Vertex_source& source,
                             const std::vector<int>& parts, const Vq_axis& axis, long long separator_value,
                             Value value) {
  if (!has_values) {
    out.push_back(Vq_reserved::no_values);
    return;
  }
  // The running value starts at 0 and is restarted nowhere: grid values 100, 103, 101 become 100,
  // 3, -2. After a separator or NaN the next difference is taken from that reserved value,
  // matching the reader, which keeps one running sum and compares it with the reserved values.
  long long previous = 0;
  source.walk(parts, [&](int v) {
    long long current = separator_value;
    if (v != separator) {
      const double a = value(v);
      current = std::isnan(a) ? Vq_reserved::nan_value : axis.to_grid(a);
    }
    VLInt64::Compress(current - previous, out);
    previous = current;
  });
}

// The shape type and entity codes of a geometry type; other types are not
// written.
void codes_of(Geometry::Geometry_type type, int& shape_code, int& entity_code) {
  // The base shape codes are multiples of 4, leaving the two low bits free for the m and z flags
  // added later.
  switch (type) {
    case Geometry::point:
      shape_code = 4;
      entity_code = 1;
      break;
    case Geometry::multi_point:
      shape_code = 8;
      entity_code = 65;
      break;
    case Geometry::polyline:
      shape_code = 20;
      entity_code = 4;
      break;
    case Geometry::polygon:
      shape_code = 24;
      entity_code = 8;
      break;
    default:
      throw std::runtime_error("Unsupported geometry type");
  }
}

// The stored envelope's bounds: every bound snapped to the grid, z from the
// geometry or the default z.
void set_stored_bounds(const Geometry& geometry, const Vq_grid& grid, const Envelope_2D& box, bool has_z, bool has_m,
                       bool own_z, const double* default_z, Envelope& stored) {
  stored.set_coords(grid.x.snapped(box.xmin), grid.y.snapped(box.ymin), grid.x.snapped(box.xmax),
                    grid.y.snapped(box.ymax));
  if (has_z) {
    Envelope_1D z;
    if (own_z) {
      z = Format_streams::interval_of(geometry, Vertex_description::z);
    } else {
      // A default z applies to all vertices alike, so its interval is that single value.
      z.vmin = z.vmax = *default_z;
    }
    stored.set_interval(Vertex_description::z, 0, snapped(grid.z, z));
  }
  if (has_m)
    stored.set_interval(Vertex_description::m, 0,
                        snapped(grid.m, Format_streams::interval_of(geometry, Vertex_description::m)));
}

// XY: differences of the grid integers along the sequence.
void write_xy_section(std::vector<unsigned char>& out, const Vertex_source& source, const std::vector<int>& parts,
                      const Vq_grid& grid) {
  long long previous_x = 0, previous_y = 0;
  source.walk(parts, [&](int v) {
    long long x = Vq_reserved::separator_x, y = Vq_reserved::separator_y;
    if (v != separator) {
      const double vx = source.x(v), vy = source.y(v);
      // A NaN in either coordinate marks the whole pair, because the reader looks for the reserved
      // value in x alone and then makes both coordinates NaN.
      if (std::isnan(vx) || std::isnan(vy)) {
        x = y = Vq_reserved::nan_value;
      } else {
        x = grid.x.to_grid(vx);
        y = grid.y.to_grid(vy);
      }
    }
    VLInt64::Compress(x - previous_x, out);
    VLInt64::Compress(y - previous_y, out);
    previous_x = x;
    previous_y = y;
  });
}

}  // namespace

std::shared_ptr<Byte_buffer> Operator_export_to_vq_shape_local::execute(
    const Geometry* geometry, int srid, const Spatial_reference_precision_descriptor& precision,
    const double* default_z, Envelope* stored_envelope, Progress_tracker*) {
  return export_to_vq_shape_function(geometry, srid, precision, default_z, stored_envelope);
}

std::shared_ptr<Byte_buffer> export_to_vq_shape_function(const Geometry* geometry, int srid,
                                                         const Spatial_reference_precision_descriptor& precision,
                                                         const double* default_z, Envelope* stored_envelope) {
  if (!geometry) throw std::invalid_argument("");
  const Geometry::Geometry_type type = geometry->get_geometry_type();
  int shape_code = 0, entity_code = 0;
  // Must come before the Vertex_source is built: it throws for the types whose implementation that
  // constructor could not cast.
  codes_of(type, shape_code, entity_code);
  const Vq_grid grid(precision);
  const bool has_m = geometry->has_attribute(Vertex_description::m);
  const bool own_z = geometry->has_attribute(Vertex_description::z);
  const bool has_z = own_z || default_z != nullptr;
  const Vertex_source source(*geometry, default_z);
  const std::vector<int> parts = source.parts();
  const bool polygon = type == Geometry::polygon;
  const long long n = source.vertex_count();
  const long long p = static_cast<long long>(parts.size());
  // Sequence points, not vertices: one separator between parts and one repeated first vertex per
  // ring. A polygon with rings of 4 and 3 vertices gives 7 + 1 + 2 = 10. The sum is made in 64
  // bits so that it can be checked against the header's signed 32-bit count.
  const long long c = n + (p > 0 ? p - 1 : 0) + (polygon ? p : 0);
  if (c > INT32_MAX) throw std::out_of_range("VQ shape too large");
  // Bit 0x40 announces a part table, turning 4 into 68 and 8 into 72. Single-part shapes go
  // without one, since the reader gives the lone part the whole sequence.
  if (p >= 2 && (type == Geometry::polyline || polygon)) entity_code |= 0x40;
  // A polygon with z but no m gets 24 + 2 = 26; the reader tests the same two bits.
  shape_code += (has_m ? 1 : 0) + (has_z ? 2 : 0);

  // The envelope as stored: every bound snapped to the grid.
  const bool empty = geometry->is_empty();
  const Format_streams::Description_ref description = Format_streams::description_of(has_z, has_m, false);
  Envelope stored(description.get());
  Envelope_2D box;
  geometry->query_envelope(box);
  if (!empty) set_stored_bounds(*geometry, grid, box, has_z, has_m, own_z, default_z, stored);
  // An attribute can be present and still have no values, as in an empty geometry. Its section
  // must then still appear, as one byte, because the shape code has already promised it.
  const bool z_values = has_z && !Format_streams::interval_of(stored, Vertex_description::z).is_empty();
  const bool m_values = has_m && !Format_streams::interval_of(stored, Vertex_description::m).is_empty();

  std::vector<unsigned char> out;
  out.reserve(static_cast<size_t>(20 + 16 * n + (has_z ? 8 * n : 0) + (has_m ? 8 * n : 0) +
                                  (geometry->has_attribute(Vertex_description::id) ? 4 * n : 0) + (n > 10 ? 32 : 0)));
  const auto u32 = static_cast<unsigned>(srid);
  const auto count = static_cast<unsigned>(c);
  // Multi-byte fields are little-endian: the SRID in bytes 1 to 3, the sequence count in bytes 4
  // to 7.
  const unsigned char header[10] = {0x64,
                                    static_cast<unsigned char>(u32),
                                    static_cast<unsigned char>(u32 >> 8),
                                    static_cast<unsigned char>(u32 >> 16),
                                    static_cast<unsigned char>(count),
                                    static_cast<unsigned char>(count >> 8),
                                    static_cast<unsigned char>(count >> 16),
                                    static_cast<unsigned char>(count >> 24),
                                    static_cast<unsigned char>(shape_code),
                                    static_cast<unsigned char>(entity_code)};
  out.insert(out.end(), header, header + 10);
  // Tests the sequence count, not the vertex count, and must agree with the reader, which expects
  // bounds from 11 on. The 10-point polygon above has none; one more vertex would add them.
  if (c > 10) {
    VLInt64::Compress(bound_to_grid(grid.x, box.xmin), out);
    VLInt64::Compress(bound_to_grid(grid.y, box.ymin), out);
    VLInt64::Compress(bound_to_grid(grid.x, box.xmax), out);
    VLInt64::Compress(bound_to_grid(grid.y, box.ymax), out);
  }
  // The multipoint code 65 contains bit 0x40 as well, so it is excluded by value. The last part is
  // left out of the table, as the reader derives it from the remaining count. Lengths include the
  // separator and, for rings, the repeated vertex: the 4-vertex ring is stored as 6.
  if ((entity_code & 0x40) != 0 && entity_code != 65) {
    const auto& mp = static_cast<const Multi_path_impl&>(*geometry->get_impl_());
    VLInt64::Compress(p - 1, out);
    for (long long k = 0; k + 1 < p; ++k)
      VLInt64::Compress(mp.get_path_size(parts[static_cast<size_t>(k)]) + (polygon ? 2 : 1), out);
  }
  const size_t data_header = out.size();
  const unsigned char placeholder[8] = {0, 0, 0, 0, 1, static_cast<unsigned char>((has_z ? 1 : 0) | (has_m ? 2 : 0)),
                                        0, 0};
  out.insert(out.end(), placeholder, placeholder + 8);

  write_xy_section(out, source, parts, grid);
  // No marker separates the sections, so z must precede m, the order in which the reader consumes
  // them.
  if (has_z)
    write_attribute_section(out, z_values, source, parts, grid.z, grid.z_separator(),
                            [&source](int v) { return source.z(v); });
  if (has_m)
    write_attribute_section(out, m_values, source, parts, grid.m, Vq_reserved::m_separator,
                            [&source](int v) { return source.m(v); });

  // The data length in the placeholder: at most four bytes.
  const unsigned long long length = out.size() - data_header - 8;
  // The limit keeps the coded length within the four zero bytes reserved for it; a fifth byte
  // would overwrite the constant 1 that follows. A shorter code leaves the remaining bytes zero.
  if (length >= (1ULL << 27)) throw std::out_of_range("VQ shape too large");
  std::vector<unsigned char> coded;
  VLInt64::Compress(static_cast<long long>(length), coded);
  std::memcpy(out.data() + data_header, coded.data(), coded.size());

  // Assigned only after the type, coordinate and length checks, so a geometry refused by them
  // leaves the caller's envelope untouched.
  if (stored_envelope) *stored_envelope = stored;
  auto buffer = std::make_shared<Byte_buffer>(static_cast<int>(out.size()));
  std::memcpy(buffer->data(), out.data(), out.size());
  return buffer;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
