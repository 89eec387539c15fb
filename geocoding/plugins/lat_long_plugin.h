// Plugin_lat_long ("LatLongPlugin"): a longitude text and a latitude text, in
// decimal degrees or degrees, minutes and seconds with optional marks and
// hemisphere letters, to a point candidate in decimal degrees. No settings,
// no state; any number of locators may share the class.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "geocoding/expressions/plugin_method.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Plugin_lat_long : public Plugin_method {
 public:
  void initialize(Property_set&, const std::vector<Equivalency_table*>*,
                  const std::unordered_map<std::string, unsigned>&) override {}
  // Inputs longitude, (never read), latitude. result: a candidate at
  // (longitude, latitude) without spatial reference, with the text of both
  // values at 17 significant digits joined by a blank, and score 1. Throws
  // Geocode_exception code 7 unless there are exactly 3 inputs, code 10 for
  // an empty coordinate text or one beyond its range, "Variant casting
  // issue" for an input without a text form.
  void calculate(Value_buffer* inputs, Property_set* properties, Variant& result) override;

  // Input `index` in signed decimal degrees: degrees, minutes and seconds
  // split at the marks (degree sign, apostrophe, double quote) or blanks, a
  // leading E dropped, an S or W anywhere negating (a negative degrees
  // number inverts that again); parts without a leading number read 0.
  // Throws as calculate; the limit is 90 for a latitude and 180 otherwise.
  static double parse_coordinate(Value_buffer* inputs, unsigned index, bool is_latitude);
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
