// Plugin_generate_houses_from_range ("GenerateHousesFromRange"): reverse
// geocoding at house level. For a query point and a candidate of a street
// feature with an address range it finds the house number of the range whose
// interpolated place lies nearest the point and returns a new candidate there
// with "House", "Pct_along", "Distance", "X" and "Y". Made by the plugin
// registry, shared by every evaluation of its method, used by one query at a
// time; calculate changes nothing.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "geocoding/expressions/plugin_method.h"
#include "geocoding/plugins/house_number_ranges.h"
#include "geocoding/plugins/street_offsets.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Plugin_generate_houses_from_range : public Plugin_method {
 public:
  // Reads the side texts, both offsets with their units, the from, to and
  // side fields ("FromField", "ToField", "SideField", looked up in
  // `field_indexes`) and the spatial reference. Throws Geocode_exception
  // code 7 for a field name that is empty or unknown, std::runtime_error
  // "Variant casting issue" for a spatial-reference setting of another kind.
  void initialize(Property_set& settings, const std::vector<Equivalency_table*>* tables,
                  const std::unordered_map<std::string, unsigned>& field_indexes) override;
  // Inputs: the query point, the maximum distance, the street candidate.
  // result: the house candidate, or empty when the range does not split into
  // a varying number, the point lies beyond the street's envelope inflated
  // by the maximum distance and the side offset, or no house lies closer
  // than the maximum distance. Throws Geocode_exception code 10 for other
  // than 3 inputs, a first input that is no point, or a street without
  // geometry; std::runtime_error "Variant casting issue" for a third input
  // that is no candidate or a distance without a number form.
  void calculate(Value_buffer* inputs, Property_set* properties, Variant& result) override;

  // Splits a from/to pair of house numbers ('N100', 'N198') into the
  // common prefix ('N'), the varying numbers (100, 198; letters by their
  // codes, `type` alpha), and the common suffix. `from_number` and
  // `to_number` are written only when a varying group is found. False when a
  // text does not parse, both are empty or both are 0, or the groups do not
  // line up. Requires: both buffers writable and NUL-terminated.
  static bool USPS_range_parse(wchar_t* from, wchar_t* to, int& from_number, int& to_number, std::wstring& prefix,
                               std::wstring& suffix, Range_type& type);

  const Street_offsets& get_offsets() const { return offsets_; }
  bool is_geographic() const { return is_geographic_; }

 private:
  // Set by initialize.
  Street_offsets offsets_;
  bool is_geographic_ = true;
  int from_field_index_ = -1;
  int to_field_index_ = -1;
  int side_field_index_ = -1;
  std::shared_ptr<Geometry::Spatial_reference> spatial_reference_;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
