// Ruvalo::Enums_converter: the fixed texts of the directions enumerations
// ("kaldoDMTTurnLeft", "eRTStop", "Plural") both ways, as the style
// documents, the rule language and the text templates write them. The tables
// are constants; any thread may convert.
#pragma once

#include <string>

#include "routing/directions/core/recognition_data.h"
#include "routing/directions/core/recognition_result.h"
#include "routing/directions/language/directions_configuration.h"
#include "routing/solve/route_result.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

struct Enums_converter {
  /// Text to enumeration: true when a row's text equals the text byte for
  /// byte (no folding or trimming), the first such row's value then stored;
  /// false, the value untouched, when none does. Origin_type never fails: a
  /// text other than its two gives Origin_type::other.
  /// Enumeration to text: the text of the first row holding the value;
  /// false, the text untouched, when no row does. The instances (and no
  /// others) are made in enums_converter.cpp: text to every enumeration of
  /// Directions_configuration, Recognition_data and Recognition_result and to
  /// Route_result's maneuver and string types and the network's attribute
  /// units; back to text for the enumerations of the style documents, the
  /// maneuver and string types and the attribute units.
  template <class Source, class Target>
  static bool convert(const Source& source, Target& target);
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
