// Unit_type: the distance units of geocoding settings and plugin arguments,
// with the names variant text converts from (variant.h) and unit_name, the
// name written back. Pure; any thread.
#pragma once

namespace Kaldo_pelltide {
namespace Geocoding {

// The numbers are those stored in locator definitions; 0 also stands for
// "ReferenceDataUnits" (the units of the locator's data).
enum class Unit_type : unsigned char {
  none = 0,
  inches = 1,
  points = 2,
  feet = 3,
  yards = 4,
  miles = 5,
  nautical_miles = 6,
  millimeters = 7,
  centimeters = 8,
  meters = 9,
  kilometers = 10,
  decimal_degrees = 11,
  decimeters = 12,
};

// The name a unit is written with in candidate texts and properties
// ("Meters", "ReferenceDataUnits" for none); "Unknown" for any other value.
inline const char* unit_name(Unit_type unit) {
  switch (unit) {
    case Unit_type::none: return "ReferenceDataUnits";
    case Unit_type::inches: return "Inches";
    case Unit_type::points: return "Points";
    case Unit_type::feet: return "Feet";
    case Unit_type::yards: return "Yards";
    case Unit_type::miles: return "Miles";
    case Unit_type::nautical_miles: return "NauticalMiles";
    case Unit_type::millimeters: return "Millimeters";
    case Unit_type::centimeters: return "Centimeters";
    case Unit_type::meters: return "Meters";
    case Unit_type::kilometers: return "Kilometers";
    case Unit_type::decimal_degrees: return "DecimalDegrees";
    case Unit_type::decimeters: return "Decimeters";
  }
  return "Unknown";
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
