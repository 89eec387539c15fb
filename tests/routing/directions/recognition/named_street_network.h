// A generated network for road-name tests whose street and crossing
// features carry name fields (made through the geodatabase API by the
// network generator), with the directions' street-name fields naming them.
#pragma once

#include <map>
#include <string>

#include "geodatabase/network/transportation_network_definition.h"
#include "tests/routing/route_test_network.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace Evaluator_test {

/// The definition's directions with the length attribute "Height" and one
/// entry per source (position = source index), naming no field.
inline Geodatabase::Transportation_network_definition::Directions directions_per_source(
    const Geodatabase::Transportation_network_definition& definition) {
  auto directions = definition.get_directions();
  directions.length_attribute_name = "Height";
  directions.source_directions.clear();
  for (const auto& source : definition.get_sources()) {
    directions.source_directions.emplace_back();
    directions.source_directions.back().source_name = source.name;
  }
  return directions;
}

// Streets (source 0) carry a primary name (prefix direction, base, suffix
// type) and an alternate (base, suffix type); crossings (source 2) a
// junction name. Row street 1 is "Main St" whose alternate "Main Street"
// is the same road; column street 6 (x 200) is "N Elm Rd", alternately
// "Main St"; column street 7 (x 300) "Pine Ct" without an alternate;
// column street 5 (x 100) has no name. Streets map the key "Level" to
// their "Level" field (row street 1: 2, column street 6: 3).
inline Route_test::Network_options named_street_network() {
  Route_test::Network_options options;
  options.columns = 4;
  options.rows = 3;
  options.edit_model = [](Route_test::gen::Model& m) {
    const auto text_field = [](std::int32_t source, const char* name,
                               const std::map<std::int32_t, std::string>& texts) {
      Route_test::gen::Feature_field f;
      f.source = source;
      f.name = name;
      f.texts = texts;
      return f;
    };
    m.feature_fields = {text_field(0, "PreDir", {{6, "N"}}),
                        text_field(0, "StName", {{1, "Main"}, {6, "Elm"}, {7, "Pine"}}),
                        text_field(0, "StType", {{1, "St"}, {6, "Rd"}, {7, "Ct"}}),
                        text_field(0, "AltBase", {{1, "Main"}, {6, "Main"}}),
                        text_field(0, "AltType", {{1, "Street"}, {6, "St"}}),
                        text_field(2, "CrossName", {{10, " Five Corners "}})};
    Route_test::gen::Feature_field level;
    level.name = "Level";
    level.integer = true;
    level.integers = {{1, 2}, {6, 3}};
    m.feature_fields.push_back(level);
  };
  options.edit_definition = [](Geodatabase::Transportation_network_definition& definition) {
    auto directions = directions_per_source(definition);
    Geodatabase::Transportation_network_definition::Directions::Street_name_fields primary, alternate, crossing;
    primary.prefix_direction_field = "PreDir";
    primary.street_name_field = "StName";
    primary.suffix_type_field = "StType";
    primary.priority = 1;
    alternate.street_name_field = "AltBase";
    alternate.suffix_type_field = "AltType";
    alternate.priority = 2;
    crossing.street_name_field = "CrossName";
    directions.source_directions[0].street_name_fields = {primary, alternate};
    directions.source_directions[2].street_name_fields = {crossing};
    directions.source_directions[0].field_mappings = {{"Level", "", "Level", "Level"}};
    definition.set_directions(directions);
  };
  return options;
}

}  // namespace Evaluator_test
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
