// Geometry::Attribute_stream_of_int64: 64-bit integer stream.
// See Typed_attribute_stream for ownership and threading.
#pragma once

#include "geometry/storage/typed_attribute_stream.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Attribute_stream_of_int64 final : public Typed_attribute_stream<long long, Attribute_stream_of_int64> {
 public:
  using Typed_attribute_stream::Typed_attribute_stream;
};

extern template class Typed_attribute_stream<long long, Attribute_stream_of_int64>;

}  // namespace Geometry
}  // namespace Kaldo_pelltide
