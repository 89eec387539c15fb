// Plugin_intersection ("Intersection"): the street intersections of two
// candidate arrays, one per street name, where an end vertex of a street of
// one array coincides with an end vertex of a street of the other. Made by
// the plugin registry; no settings and no state, but calculate marks on the
// input street candidates at which end the intersection lies ("Pct_along").
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "geocoding/expressions/plugin_method.h"
#include "geometry/model/point.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Plugin_intersection : public Plugin_method {
 public:
  static constexpr unsigned max_other_entries = 16;

  // One end vertex of one or more street candidates.
  // Invariants: own_count <= 16, other_count <= max_other_entries; entries
  // below the counts hold positions in the matching input array.
  struct Street_end {
    Geometry::Point point;
    std::int32_t own_count = 1;
    std::int32_t other_count = 0;
    std::int32_t own_index[16] = {};
    std::int32_t other_index[max_other_entries] = {};
    bool own_is_start[16] = {};
    bool other_is_start[max_other_entries] = {};
  };

  void initialize(Property_set&, const std::vector<Equivalency_table*>*,
                  const std::unordered_map<std::string, unsigned>&) override {}
  // Inputs: the candidate arrays of the first and of the second street.
  // result: an array of intersection candidates, one per matched pair of
  // street ends (sorted by x, y, z, each end matched at most once), each with
  // the point, the text "A & B", the mean score and both street candidates as
  // sources; left as passed when either array is empty. Throws
  // Geocode_exception code 7 unless there are exactly 2 inputs, code 10 for a
  // non-array input, a shape that is no polyline or polygon, or more than 16
  // matches at one end; "Variant casting issue" for an element that is no
  // candidate or a shape that is no geometry.
  void calculate(Value_buffer* inputs, Property_set* properties, Variant& result) override;

  // Appends the first and the last vertex of every candidate of the array
  // `candidates` (nothing when it is no array). Throws as calculate.
  static void collect_street_ends(const Variant& candidates, std::vector<Street_end>& ends);
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
