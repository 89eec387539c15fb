// Reading and converting the street offsets of street_offsets.h.
#include "geocoding/plugins/street_offsets.h"

#include <algorithm>
#include <stdexcept>

#include "geocoding/store/geometry_utils.h"
#include "geocoding/values/gc_string.h"
#include "geocoding/values/property_set.h"

namespace Kaldo_pelltide {
namespace Geocoding {

// The kind is checked before the object is taken, so a setting of the wrong kind throws instead of
// falling back to the default.
std::shared_ptr<Geometry::Spatial_reference> locator_spatial_reference(Property_set& settings) {
  Variant value;
  std::shared_ptr<Geometry::Spatial_reference> reference;
  if (settings.get_property("Locator.SpatialReference", value)) {
    if (value.type != Variant::Variant_type::spatial_reference) throw std::runtime_error(variant_casting_issue);
    reference = value.spatial_reference;
  }
  // A spatial-reference value without an object is taken as no setting.
  if (!reference) create_default_spatial_reference(reference);
  return reference;
}

// Starting from a fresh object means a repeated read keeps nothing from the previous settings. The
// units are read before any conversion because end_offset_is_ratio() depends on them.
void Street_offsets::read(Property_set& settings, const std::shared_ptr<Geometry::Spatial_reference>& reference) {
  *this = Street_offsets();
  get_property(settings, "Interpolate.SideValue.Left", std::wstring(L"L"), side_value_left);
  get_property(settings, "Interpolate.SideValue.Right", std::wstring(L"R"), side_value_right);
  get_property(settings, "SideOffset", 0.0, side_offset);
  get_property(settings, "EndOffset", 0.0, end_offset);
  get_property(settings, "EndOffsetUnits", Unit_type::meters, end_offset_units);
  get_property(settings, "SideOffsetUnits", Unit_type::meters, side_offset_units);
  // A zero offset is zero in any unit, so the conversion, and with it `reference`, is not needed.
  if (side_offset != 0.0) side_offset = get_distance_in_units(reference, side_offset_units, side_offset);
  if (!end_offset_is_ratio()) {
    if (end_offset != 0.0) end_offset = get_distance_in_units(reference, end_offset_units, end_offset);
  } else {
    // Without a unit the setting is a percentage, capped at half the street: 25 becomes 0.25 and
    // 80 becomes 0.5.
    end_offset = std::min(0.5, end_offset * 0.01);
  }
}

double Street_offsets::side_offset_for(const std::wstring& side_text, double offset) const {
  // With the default side texts and an offset of 10, "r" gives -10 and "l" gives 10. If both
  // settings hold the same text, the right side wins.
  if (gc_stricmp(side_text, side_value_right) == 0) return -offset;
  if (gc_stricmp(side_text, side_value_left) == 0) return offset;
  return 0.0;
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
