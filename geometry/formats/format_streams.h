// What the geometry format readers and writers share: vertex descriptions
// made from attribute flags, the byte-order scope of a caller's buffer,
// default-aware reading of a vertex attribute, bulk copies of doubles between
// a byte buffer and a double stream, and installing freshly read streams in
// a multipoint or multipath. Everything here works on objects the caller owns
// and holds no state of its own.
#pragma once

#include <memory>

#include "geometry/core/vertex_description.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/multi_vertex_geometry_impl.h"
#include "geometry/storage/attribute_stream_of_dbl.h"
#include "geometry/storage/attribute_stream_of_int32.h"
#include "geometry/storage/attribute_stream_of_int_8.h"
#include "geometry/storage/byte_buffer.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace Format_streams {

/// An interned vertex description held by one reference, given back when the
/// holder goes.
using Description_ref = std::unique_ptr<const Vertex_description, void (*)(const Vertex_description*)>;

/// The description of x, y plus the attributes flagged.
Description_ref description_of(bool z, bool m, bool id);

/// Sets a buffer's byte-order flag for the life of the scope and restores the
/// previous setting when it ends, also by an exception.
class Byte_order_scope {
 public:
  Byte_order_scope(Byte_buffer& buffer, bool native) : buffer_(buffer), saved_(buffer.native_byte_order) {
    buffer.native_byte_order = native;
  }
  ~Byte_order_scope() { buffer_.native_byte_order = saved_; }
  Byte_order_scope(const Byte_order_scope&) = delete;
  Byte_order_scope& operator=(const Byte_order_scope&) = delete;

 private:
  Byte_buffer& buffer_;
  bool saved_;
};

/// The values of one vertex attribute (one component) of a multi-vertex
/// geometry: the attribute's default where the geometry lacks the attribute
/// or never allocated its stream. Valid while the geometry is unchanged.
class Attribute_values {
 public:
  Attribute_values(const Multi_vertex_geometry_impl& impl, Vertex_description::Semantics semantics);

  double operator[](int vertex) const {
    if (doubles_) return doubles_->read(vertex);
    if (other_) return other_->read_as_dbl(vertex);
    return default_;
  }

 private:
  const Attribute_stream_of_dbl* doubles_ = nullptr;
  const Attribute_stream_base* other_ = nullptr;
  std::shared_ptr<Attribute_stream_base> stream_;  // keeps the stream alive
  double default_;
};

/// value truncated toward zero, saturated at the int range; NaN gives 0.
inline int truncate_to_int(double value) {
  if (!(value > -2147483649.0)) return value < 0 ? -2147483647 - 1 : 0;
  if (!(value < 2147483648.0)) return 2147483647;
  return static_cast<int>(value);
}

/// The interval of one attribute component over the geometry; empty (NaN
/// bounds) for an empty geometry and one of NaN vertices only.
Envelope_1D interval_of(const Geometry& geometry, Vertex_description::Semantics semantics, int ordinate = 0);

/// The x, y stream of a non-empty multi-vertex geometry.
const Attribute_stream_of_dbl& positions_of(const Multi_vertex_geometry_impl& impl);

/// Writes count doubles of `stream` from element `first` at `offset` of the
/// buffer, in the buffer's byte order. Requires: the buffer holds them.
void write_doubles(Byte_buffer& buffer, int offset, const Attribute_stream_of_dbl& stream, int first, int count);
/// Reads count doubles at `offset` of the buffer, in its byte order, into
/// `stream` from element `first`. Requires: both hold them.
void read_doubles(const Byte_buffer& buffer, int offset, Attribute_stream_of_dbl& stream, int first, int count);

inline std::shared_ptr<Attribute_stream_of_dbl> new_double_stream(int size) {
  return std::static_pointer_cast<Attribute_stream_of_dbl>(Attribute_stream_base::create_double_stream(size));
}
inline std::shared_ptr<Attribute_stream_of_int32> new_index_stream(int size) {
  return std::static_pointer_cast<Attribute_stream_of_int32>(Attribute_stream_base::create_index_stream(size));
}
inline std::shared_ptr<Attribute_stream_of_int_8> new_byte_stream(int size, signed char fill) {
  return std::static_pointer_cast<Attribute_stream_of_int_8>(Attribute_stream_base::create_byte_stream(size, fill));
}

/// The streams a reader fills for one geometry; null where it has none. The
/// vertex streams may be longer than the vertex count.
struct Vertex_streams {
  std::shared_ptr<Attribute_stream_of_dbl> xy;
  std::shared_ptr<Attribute_stream_of_dbl> z;
  std::shared_ptr<Attribute_stream_of_dbl> m;
  std::shared_ptr<Attribute_stream_of_int32> ids;
  std::shared_ptr<Attribute_stream_of_int32> path_starts;  // multipaths: path count + 1 entries
  std::shared_ptr<Attribute_stream_of_int_8> path_flags;   // multipaths: path count + 1 entries
};

/// Makes `point_count` vertices of an empty multipoint out of the streams and
/// marks every cached value stale. Attributes without a stream keep their
/// default values.
void install_multi_point(Multi_vertex_geometry_impl& impl, int point_count, const Vertex_streams& streams);
/// The same for an empty multipath, whose vertex count follows the last path
/// start.
void install_multi_path(Multi_path_impl& impl, const Vertex_streams& streams);

}  // namespace Format_streams
}  // namespace Geometry
}  // namespace Kaldo_pelltide
