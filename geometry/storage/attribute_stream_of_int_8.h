// Geometry::Attribute_stream_of_int_8: Byte stream: path and segment flags.
// See Typed_attribute_stream for ownership and threading.
#pragma once

#include "geometry/storage/typed_attribute_stream.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Attribute_stream_of_int_8 final : public Typed_attribute_stream<signed char, Attribute_stream_of_int_8> {
 public:
  using Typed_attribute_stream::Typed_attribute_stream;

  // element |= mask; unchecked.
  void set_bits(int index, signed char mask) { write(index, static_cast<signed char>(read(index) | mask)); }
  // element &= ~mask; unchecked.
  void clear_bits(int index, signed char mask) { write(index, static_cast<signed char>(read(index) & ~mask)); }
};

extern template class Typed_attribute_stream<signed char, Attribute_stream_of_int_8>;

}  // namespace Geometry
}  // namespace Kaldo_pelltide
