// Street_offsets: the side and end offsets with which the interpolating
// plugins place a house along its street ("SideOffset", "EndOffset", their
// units, the side texts), read from plugin settings and converted to the
// locator's units; and the locator's spatial reference setting. Plain values
// owned by their plugin; set by initialize, read by calculate.
#pragma once

#include <memory>
#include <string>

#include "geocoding/values/unit_type.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Spatial_reference;
}  // namespace Geometry

namespace Geocoding {

class Property_set;

// The locator's spatial reference ("Locator.SpatialReference"), or WGS 1984
// when the settings have none. Throws std::runtime_error "Variant casting
// issue" for a value of another kind.
std::shared_ptr<Geometry::Spatial_reference> locator_spatial_reference(Property_set& settings);

struct Street_offsets {
  std::wstring side_value_left = L"L";
  std::wstring side_value_right = L"R";
  // In the units of the spatial reference after read().
  double side_offset = 0.0;
  // In the units of the spatial reference, or a ratio of the street's length
  // in [0, 0.5] when end_offset_units is Unit_type::none (which an unknown
  // unit name also gives).
  double end_offset = 0.0;
  Unit_type side_offset_units = Unit_type::meters;
  Unit_type end_offset_units = Unit_type::meters;

  // Reads "Interpolate.SideValue.Left", "Interpolate.SideValue.Right",
  // "SideOffset", "EndOffset", "EndOffsetUnits", "SideOffsetUnits" (a missing
  // key keeps the default) and converts both offsets into the units of
  // `reference`. Throws std::runtime_error "Variant casting issue" for a
  // setting of a kind that does not convert.
  void read(Property_set& settings, const std::shared_ptr<Geometry::Spatial_reference>& reference);

  bool end_offset_is_ratio() const { return end_offset_units == Unit_type::none; }

  // `offset` for the left side text, its negation for the right one (case
  // ignored, right tested first), 0 (on the line) for any other text.
  double side_offset_for(const std::wstring& side_text, double offset) const;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
