// Geometry::Attribute_stream_of_int32: 32-bit integer stream: ids, path starts, indices.
// See Typed_attribute_stream for ownership and threading.
#pragma once

#include "geometry/storage/typed_attribute_stream.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Attribute_stream_of_int32 final : public Typed_attribute_stream<int, Attribute_stream_of_int32> {
 public:
  using Typed_attribute_stream::Typed_attribute_stream;
};

extern template class Typed_attribute_stream<int, Attribute_stream_of_int32>;

}  // namespace Geometry
}  // namespace Kaldo_pelltide
