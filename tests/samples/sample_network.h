// The options of the sample network dataset installed with the engine: the
// directions tests' network of named streets, its length attribute named
// "Meters" for what it holds, its adjacency groups as streets have them (so
// the default U-turn policy takes no turn away from a route), a street with
// a gap stored as the pieces it has (so its features are its network). The
// sample writer writes it; the routing tests route on it.
#pragma once

#include <vector>

#include "geodatabase/network/transportation_network_definition.h"
#include "tests/routing/directions/assembly/directions_test_support.h"
#include "tests/routing/route_test_network.h"

namespace Kaldo_pelltide {
namespace Route_test {

inline Network_options sample_network_options() {
  using Definition = Geodatabase::Transportation_network_definition;
  Network_options options = Ruvalo::Directions_test::directions_network_options(true);
  options.street_groups = true;
  options.gaps_as_pieces = true;
  const auto named = options.edit_definition;
  options.edit_definition = [named](Definition& definition) {
    named(definition);
    std::vector<Definition::Attribute> attributes = definition.get_attributes();
    attributes[meters_attribute].name = "Meters";
    replace_attributes(definition, attributes);
    Definition::Directions directions = definition.get_directions();
    directions.length_attribute_name = "Meters";
    definition.set_directions(directions);
  };
  return options;
}

}  // namespace Route_test
}  // namespace Kaldo_pelltide
