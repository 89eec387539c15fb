// Factories of the vertex attribute streams.
#include "geometry/storage/attribute_stream_base.h"

#include <climits>
#include <stdexcept>

#include "geometry/storage/attribute_stream_of_dbl.h"
#include "geometry/storage/attribute_stream_of_float.h"
#include "geometry/storage/attribute_stream_of_int32.h"
#include "geometry/storage/attribute_stream_of_int64.h"
#include "geometry/storage/attribute_stream_of_int_8.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

// The fill travels as a pointer so that null can mean "no fill", which no double value could
// signal, since 0 and NaN are legitimate fills. The given value goes through the stream's own
// from_double, so each element type applies its own conversion rule.
template <typename Stream>
std::shared_ptr<Attribute_stream_base> make_(int size, const double* fill) {
  if (fill == nullptr) return std::make_shared<Stream>(size);
  return std::make_shared<Stream>(size, Stream::from_double(*fill));
}

// Turns the runtime persistence code into a compile-time stream type; both public overloads that
// take a persistence end here, so a new element type needs its case in this switch. The fill is
// converted per type: -1.7 stays -1.7 in a double stream but becomes -1 in an int32 one.
std::shared_ptr<Attribute_stream_base> make_by_persistence_(Vertex_description::Persistence persistence, int size,
                                                            const double* fill) {
  switch (persistence) {
    case Vertex_description::persist_float:
      return make_<Attribute_stream_of_float>(size, fill);
    case Vertex_description::persist_double:
      return make_<Attribute_stream_of_dbl>(size, fill);
    case Vertex_description::persist_int32:
      return make_<Attribute_stream_of_int32>(size, fill);
    case Vertex_description::persist_int64:
      return make_<Attribute_stream_of_int64>(size, fill);
    case Vertex_description::persist_int8:
      return make_<Attribute_stream_of_int_8>(size, fill);
  }
  // Reached only when the code matches none of the cases, for example an integer cast to the enum.
  throw std::logic_error("");
}

}  // namespace

std::shared_ptr<Attribute_stream_base> Attribute_stream_base::create_byte_stream(int size) {
  return std::make_shared<Attribute_stream_of_int_8>(size);
}

std::shared_ptr<Attribute_stream_base> Attribute_stream_base::create_byte_stream(int size, signed char fill) {
  // The fill already has the element type, so no conversion from double takes place.
  return std::make_shared<Attribute_stream_of_int_8>(size, fill);
}

std::shared_ptr<Attribute_stream_base> Attribute_stream_base::create_index_stream(int size) {
  return std::make_shared<Attribute_stream_of_int32>(size);
}

std::shared_ptr<Attribute_stream_base> Attribute_stream_base::create_index_stream(int size, int fill) {
  return std::make_shared<Attribute_stream_of_int32>(size, fill);
}

std::shared_ptr<Attribute_stream_base> Attribute_stream_base::create_double_stream(int size) {
  return std::make_shared<Attribute_stream_of_dbl>(size);
}

std::shared_ptr<Attribute_stream_base> Attribute_stream_base::create_double_stream(int size, double fill) {
  return std::make_shared<Attribute_stream_of_dbl>(size, fill);
}

std::shared_ptr<Attribute_stream_base> Attribute_stream_base::create_attribute_stream(
    Vertex_description::Persistence persistence, int size) {
  return make_by_persistence_(persistence, size, nullptr);
}

std::shared_ptr<Attribute_stream_base> Attribute_stream_base::create_attribute_stream(
    Vertex_description::Persistence persistence, int size, double fill) {
  // The address of the parameter is enough, because make_ reads the value before this call returns
  // and keeps no pointer to it.
  return make_by_persistence_(persistence, size, &fill);
}

std::shared_ptr<Attribute_stream_base> Attribute_stream_base::create_attribute_stream(
    Vertex_description::Semantics semantics, int vertex_count) {
  // Widened before multiplying, as the product can exceed int: 1,500,000,000 vertices of a
  // two-component attribute need 3,000,000,000 elements, above INT_MAX (2,147,483,647), and are
  // rejected below instead of wrapping.
  const long long size = static_cast<long long>(vertex_count) * Vertex_description::get_component_count(semantics);
  if (size > INT_MAX) throw std::invalid_argument("");
  return create_attribute_stream(Vertex_description::get_persistence(semantics), static_cast<int>(size),
                                 Vertex_description::get_default_value(semantics));
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
