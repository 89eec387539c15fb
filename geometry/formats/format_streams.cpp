#include "geometry/formats/format_streams.h"

#include <algorithm>
#include <cstring>

#include "geometry/core/vertex_description_designer.h"
#include "geometry/model/envelope.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace Format_streams {

Description_ref description_of(bool z, bool m, bool id) {
  const int mask = 1 | (z ? 1 << Vertex_description::z : 0) | (m ? 1 << Vertex_description::m : 0) |
                   (id ? 1 << Vertex_description::id : 0);
  return Description_ref(Vertex_description_designer::get_vertex_description(mask),
                         &Vertex_description_designer::release_vertex_description);
}

Attribute_values::Attribute_values(const Multi_vertex_geometry_impl& impl, Vertex_description::Semantics semantics)
    : default_(Vertex_description::get_default_value(semantics)) {
  if (impl.is_empty() || !impl.has_attribute(semantics) || !impl.attribute_stream_is_allocated_(semantics)) return;
  stream_ = impl.get_attribute_stream_ref(semantics);
  if (Vertex_description::get_persistence(semantics) == Vertex_description::persist_double)
    doubles_ = static_cast<const Attribute_stream_of_dbl*>(stream_.get());
  else
    other_ = stream_.get();
}

Envelope_1D interval_of(const Geometry& geometry, Vertex_description::Semantics semantics, int ordinate) {
  // A geometry whose x, y extent is empty (only NaN vertices) has no
  // intervals either; the envelope's query would throw.
  if (geometry.is_empty()) return Envelope_1D();
  Envelope envelope;
  geometry.query_envelope(envelope);
  if (envelope.is_empty()) return Envelope_1D();
  return envelope.query_interval(semantics, ordinate);
}

const Attribute_stream_of_dbl& positions_of(const Multi_vertex_geometry_impl& impl) {
  return static_cast<const Attribute_stream_of_dbl&>(*impl.get_attribute_stream_ref(Vertex_description::position));
}

void write_doubles(Byte_buffer& buffer, int offset, const Attribute_stream_of_dbl& stream, int first, int count) {
  if (!buffer.native_byte_order) {
    for (int i = 0; i < count; ++i) buffer.write_double(offset + 8 * i, stream.read(first + i));
    return;
  }
  // Block by block: the doubles of one block are contiguous.
  char* out = buffer.data() + offset;
  while (count > 0) {
    const int run = std::min(count, stream.get_block_run(first));
    std::memcpy(out, stream.get_element_address(first), sizeof(double) * static_cast<size_t>(run));
    out += sizeof(double) * static_cast<size_t>(run);
    first += run;
    count -= run;
  }
}

void read_doubles(const Byte_buffer& buffer, int offset, Attribute_stream_of_dbl& stream, int first, int count) {
  if (!buffer.native_byte_order) {
    for (int i = 0; i < count; ++i) stream.write(first + i, buffer.read_double(offset + 8 * i));
    return;
  }
  const char* in = buffer.data() + offset;
  while (count > 0) {
    const int run = std::min(count, stream.get_block_run(first));
    std::memcpy(stream.get_element_address(first), in, sizeof(double) * static_cast<size_t>(run));
    in += sizeof(double) * static_cast<size_t>(run);
    first += run;
    count -= run;
  }
}

namespace {

void install_vertex_streams_(Multi_vertex_geometry_impl& impl, const Vertex_streams& streams) {
  impl.set_attribute_stream_ref(Vertex_description::position, streams.xy);
  if (streams.z) impl.set_attribute_stream_ref(Vertex_description::z, streams.z);
  if (streams.m) impl.set_attribute_stream_ref(Vertex_description::m, streams.m);
  if (streams.ids) impl.set_attribute_stream_ref(Vertex_description::id, streams.ids);
}

}  // namespace

void install_multi_point(Multi_vertex_geometry_impl& impl, int point_count, const Vertex_streams& streams) {
  install_vertex_streams_(impl, streams);
  impl.resize_impl_(point_count);
  impl.notify_modified(Multi_vertex_geometry_impl::dirty_everything);
}

void install_multi_path(Multi_path_impl& impl, const Vertex_streams& streams) {
  install_vertex_streams_(impl, streams);
  impl.set_path_stream_ref(streams.path_starts);
  impl.set_path_flags_stream_ref(streams.path_flags);
  impl.notify_modified(Multi_vertex_geometry_impl::dirty_everything);
}

}  // namespace Format_streams
}  // namespace Geometry
}  // namespace Kaldo_pelltide
