/*
 * Converts a quantity by way of one base unit per kind, miles for lengths and seconds for
 * durations, and refuses with an exception what fits neither. The constructor multiplies into the
 * base and records the kind; the reading methods divide out of it again. A length asked for in a
 * directions unit goes first through the matching attribute unit.
 */
#include "routing/directions/core/attribute_units_converter.h"

#include <stdexcept>

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

using Network_definition_ = Geodatabase::Transportation_network_definition;

[[noreturn]] void throw_unsupported_units_conversion() { throw std::invalid_argument("Unsupported conversion"); }

// The attribute unit a directions unit stands for: feet, miles, meters,
// kilometers.
Network_definition_::Attribute_units attribute_units_of_distance(Distance_units units) {
  switch (units) {
    case Distance_units::feet:
      return Network_definition_::Attribute_units::feet;
    case Distance_units::miles:
      return Network_definition_::Attribute_units::miles;
    case Distance_units::meters:
      return Network_definition_::Attribute_units::meters;
    case Distance_units::kilometers:
      return Network_definition_::Attribute_units::kilometers;
  }
  // Reached for a value outside the four enumerators; the caller turns this unit into the
  // exception.
  return Network_definition_::Attribute_units::unknown;
}

}  // namespace

Attribute_units_converter::Attribute_units_converter(Attribute_units units, double unit_value)
    : value(unit_value), valid(true), is_distance(false) {
  const double seconds = Network_definition_::convert_units_to_seconds(units);
  const double miles = Network_definition_::convert_units_to_miles(units);
  // The table that gives a positive factor decides the kind: at 60 seconds to the minute, 2
  // minutes are stored as 120 and is_distance stays false.
  if (seconds > 0.0) {
    value = seconds * unit_value;
  } else if (miles > 0.0) {
    value = miles * unit_value;
    is_distance = true;
  } else {
    valid = false;
  }
}

double Attribute_units_converter::to(Attribute_units units) const {
  if (valid) {
    const double factor = is_distance ? Network_definition_::convert_units_to_miles(units)
                                      : Network_definition_::convert_units_to_seconds(units);
    if (factor >= 0.0) return value / factor;
  }
  throw_unsupported_units_conversion();
}

double Attribute_units_converter::to(Distance_units units) const {
  if (!valid || !is_distance) throw_unsupported_units_conversion();
  // A directions unit outside the four has no factor (-1): refuse it rather
  // than answer a negative length.
  const double factor = Network_definition_::convert_units_to_miles(attribute_units_of_distance(units));
  if (factor <= 0.0) throw_unsupported_units_conversion();
  // The factor is miles per unit, hence the division: 0.5 miles at 1/5280 mile per foot gives 2640
  // feet.
  return value / factor;
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
