// Parameter values handed to a plugin by position: each one is evaluated
// when the plugin asks for it. The values belong to the caller.
#pragma once

#include <vector>

#include "geocoding/expressions/value_buffer.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Virtual_value;

class Plugin_parameters_list : public Value_buffer {
 public:
  Plugin_parameters_list() = default;
  explicit Plugin_parameters_list(std::vector<Virtual_value*> parameters) : values(std::move(parameters)) {}

  unsigned size() const override { return static_cast<unsigned>(values.size()); }
  // Empties `value`, then evaluates parameter `index` into it. Throws
  // std::out_of_range "Field index is out of range" past the end.
  bool get_value(unsigned index, Variant& value) override;
  const Variant& get_value_ex(unsigned index) override;

  // Not owned.
  std::vector<Virtual_value*> values;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
