// Plugin_interpolate ("Interpolate"): places an address on its street, at a
// percentage of the street line's length from its first vertex, kept off the
// ends by the end offset and moved sideways by the side offset (left of the
// line's direction for the left side, right for the right side). Made by the
// plugin registry, shared by every evaluation of its method, used by one
// query at a time; calculate changes nothing.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "geocoding/expressions/plugin_method.h"
#include "geocoding/plugins/street_offsets.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Plugin_interpolate : public Plugin_method {
 public:
  // Reads the spatial reference, the side texts and both offsets with their
  // units (street_offsets.h). Throws std::runtime_error "Variant casting
  // issue" for a spatial-reference setting of another kind.
  void initialize(Property_set& settings, const std::vector<Equivalency_table*>* tables,
                  const std::unordered_map<std::string, unsigned>& field_indexes) override;
  // Inputs: the street geometry, the percent along (empty: 50; else clamped
  // to 0-100), the side text, optionally the side offset and the end offset
  // (both in spatial-reference units, used unconverted). result: the point
  // as a geometry; a point geometry is returned itself. Throws
  // Geocode_exception code 7 for fewer than 3 or more than 5 inputs, code 10
  // for a first input that is no geometry, std::runtime_error "Variant
  // casting issue" for a percent or offset without a number form.
  void calculate(Value_buffer* inputs, Property_set* properties, Variant& result) override;

  const Street_offsets& get_offsets() const { return offsets_; }
  bool is_geographic() const { return is_geographic_; }

 private:
  // Set by initialize.
  Street_offsets offsets_;
  bool is_geographic_ = false;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
