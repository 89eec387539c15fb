// Unit_type: the distance units of geocoding settings and plugin arguments,
// with the names variant text converts from (variant.h).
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

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
