// Plugin_directed_offset ("DirectedOffset"): places an address a distance
// along a compass bearing from a known candidate, as a new candidate whose
// text says so. Made by the plugin registry; settings (the locator's units)
// set by initialize, read by calculate.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "geocoding/expressions/plugin_method.h"
#include "geocoding/values/unit_type.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Candidate;

class Plugin_directed_offset : public Plugin_method {
 public:
  // Reads "Locator.SpatialReference" (WGS 1984 when absent; "Variant casting
  // issue" for another kind).
  void initialize(Property_set& settings, const std::vector<Equivalency_table*>* tables,
                  const std::unordered_map<std::string, unsigned>& field_indexes) override;
  // Inputs distance, unit name, bearing (clockwise degrees from north), and a
  // candidate or an array of candidates. result: the offset candidate, or
  // an array of them in the same order. Throws Geocode_exception code 10 for
  // another input count or a fourth input of another kind, "Variant casting
  // issue" for a distance or bearing without a number form or an element
  // that is no candidate.
  void calculate(Value_buffer* inputs, Property_set* properties, Variant& result) override;

  // The candidate `distance` `unit` from `source`'s point along `bearing`:
  // in degrees widened by the start latitude's cosine when the reference is
  // geographic, in its linear units otherwise. The text is "Offset <d>
  // <unit> bearing <b> degrees from (<source text or x, y>)"; the properties
  // "Distance", "Units" and "Bearing"; the source's score; the source as its
  // source candidate. Throws Geocode_exception code 10 when the source has
  // no point.
  std::shared_ptr<Candidate> do_calculate(double distance, Unit_type unit, double bearing,
                                          const std::shared_ptr<Candidate>& source) const;

 private:
  // Set by initialize.
  bool is_geographic_ = true;
  double units_per_meter_ = 1.0;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
