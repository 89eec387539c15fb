// Value_buffer: the positional list of values a plugin method reads its
// arguments from (a method node's parameters, a candidate). Values are
// evaluated when they are asked for; nothing is cached.
#pragma once

#include "geocoding/values/variant.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Value_buffer {
 public:
  virtual ~Value_buffer() = default;
  virtual unsigned size() const = 0;
  virtual bool get_value(unsigned index, Variant& value) = 0;
  virtual const Variant& get_value_ex(unsigned index) = 0;
};

// The message of every positional access past the end of a list of values.
extern const char* const field_index_out_of_range;

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
