// Geometry::Attribute_stream_of_float: Float stream: normals and texture coordinates.
// See Typed_attribute_stream for ownership and threading.
#pragma once

#include "geometry/storage/typed_attribute_stream.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Attribute_stream_of_float final : public Typed_attribute_stream<float, Attribute_stream_of_float> {
 public:
  using Typed_attribute_stream::Typed_attribute_stream;
};

extern template class Typed_attribute_stream<float, Attribute_stream_of_float>;

}  // namespace Geometry
}  // namespace Kaldo_pelltide
