// Ruvalo::Attribute_units_converter: a length or a duration carried between
// the units of network attributes and the distance units of directions,
// through miles or seconds. A small copyable value; any thread.
#pragma once

#include "geodatabase/network/transportation_network_definition.h"
#include "routing/solve/route_settings.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

class Attribute_units_converter {
 public:
  using Attribute_units = Geodatabase::Transportation_network_definition::Attribute_units;

  /// A quantity already in the base unit: miles when is_distance, else
  /// seconds.
  Attribute_units_converter(bool is_distance_value, double base_value)
      : value(base_value), valid(true), is_distance(is_distance_value) {}
  /// A quantity in a network attribute unit: a duration for minutes and
  /// hours, a length for feet, miles, meters, kilometers, nautical miles and
  /// decimal degrees; any other unit leaves the value unconverted and the
  /// quantity not valid.
  Attribute_units_converter(Attribute_units units, double unit_value);

  /// The quantity in a network attribute unit of its own kind. Throws
  /// std::invalid_argument "Unsupported conversion" when it is not valid or
  /// the unit is of the other kind or unknown.
  double to(Attribute_units units) const;
  /// The length in a directions unit. Throws std::invalid_argument
  /// "Unsupported conversion" for a duration or a quantity not valid.
  double to(Distance_units units) const;

  double value;      // miles for a length, seconds for a duration
  bool valid;        // the unit given was a length or duration unit
  bool is_distance;  // a length, else a duration
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
