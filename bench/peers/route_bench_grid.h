// The generated grid network the route benchmarks search: one storage form
// and turns that cost nothing, so that a peer's plain graph of edge and
// junction minutes is the same graph. The options are values; any thread.
#pragma once

#include <string>

#include "geodatabase/network/transportation_network_definition.h"
#include "tests/routing/route_test_network.h"

namespace Kaldo_pelltide {
namespace Bench {

/// The side of the square grid of about 10^6 edges (2 x 708 x 707).
constexpr int s_route_bench_grid_side = 708;

/// The options of a grid `columns` by `rows` (by default the 10^6-edge one)
/// with one storage form and no turn costs; the rest as the test networks'.
inline Route_test::Network_options route_bench_grid_options(int columns = s_route_bench_grid_side,
                                                            int rows = s_route_bench_grid_side) {
  Route_test::Network_options o;
  o.columns = columns;
  o.rows = rows;
  o.every_storage_form = false;
  o.turn_costs = false;
  return o;
}

/// Makes `length_attribute` the directions' length and the streets source's
/// "Name" field its street names (every source listed, the others unnamed).
inline void use_street_names_in_directions(Geodatabase::Transportation_network_definition& definition,
                                           const std::string& length_attribute) {
  using Definition = Geodatabase::Transportation_network_definition;
  Definition::Directions directions = definition.get_directions();
  directions.length_attribute_name = length_attribute;
  directions.source_directions.clear();
  for (const Definition::Source& source : definition.get_sources()) {
    directions.source_directions.emplace_back();
    directions.source_directions.back().source_name = source.name;
  }
  directions.source_directions[0].street_name_fields.emplace_back();
  directions.source_directions[0].street_name_fields[0].street_name_field = "Name";
  definition.set_directions(directions);
}

}  // namespace Bench
}  // namespace Kaldo_pelltide
