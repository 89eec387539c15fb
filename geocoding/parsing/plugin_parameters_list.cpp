/*
 * Evaluates plugin parameters by position, passing each request on to the Virtual_value stored
 * there.
 */
#include "geocoding/parsing/plugin_parameters_list.h"

#include <stdexcept>

#include "geocoding/expressions/virtual_value.h"
#include "geocoding/values/variant.h"

namespace Kaldo_pelltide {
namespace Geocoding {

// The value is emptied before the range check, so a caller that catches the exception finds it
// empty.
bool Plugin_parameters_list::get_value(unsigned index, Variant& value) {
  value = Variant();
  if (index >= values.size()) throw std::out_of_range("Field index is out of range");
  return values[index]->get_value(value);
}

const Variant& Plugin_parameters_list::get_value_ex(unsigned index) {
  if (index >= values.size()) throw std::out_of_range("Field index is out of range");
  return values[index]->get_value_ex();
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
