// What the directions assembly tests share: a generated grid network whose
// "Height" attribute is the directions length (each edge's length in
// meters, junctions and turns 0) and whose "Minutes" is the time at 30 km/h
// (junctions and turns 0), so a route's totals are the sums of its edges,
// its streets optionally named; language resources documents for the
// default style (the English test language among them); and the settings
// of a solve with directions over that network.
#pragma once

#include <cmath>
#include <cstddef>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "geodatabase/network/transportation_network_definition.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "routing/solve/route_settings.h"
#include "test_data_dir.h"
#include "tests/routing/directions/assembly/language_documents.h"
#include "tests/routing/route_test_network.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace Directions_test {

constexpr double meters_per_minute = 500.0;

/// The name of the street feature a test network's "Name" field holds:
/// "Row <k>" for the street along y = 100 k, "Column <k>" along x = 100 k.
inline std::string street_name(bool row, double coordinate) {
  return (row ? "Row " : "Column ") + std::to_string(static_cast<int>(std::lround(coordinate / 100.0)));
}

/// With `named_streets`, the street features carry "Name" and the
/// definition reads it as the street name.
inline Route_test::Network_options directions_network_options(bool named_streets = false) {
  using Definition = Geodatabase::Transportation_network_definition;
  Route_test::Network_options options;
  options.turn_costs = false;
  options.edit_definition = [named_streets](Definition& definition) {
    Definition::Directions directions = definition.get_directions();
    directions.length_attribute_name = "Height";
    if (named_streets) {
      directions.source_directions.clear();
      for (const Definition::Source& source : definition.get_sources()) {
        directions.source_directions.emplace_back();
        directions.source_directions.back().source_name = source.name;
      }
      directions.source_directions[0].street_name_fields.emplace_back();
      directions.source_directions[0].street_name_fields[0].street_name_field = "Name";
    }
    definition.set_directions(directions);
  };
  options.edit_model = [named_streets](Route_test::gen::Model& model) {
    if (named_streets) {
      Route_test::gen::Feature_field names;
      names.name = "Name";
      for (const auto& chain : model.chains) {
        if (chain.source != 0) continue;
        const auto& first = model.junctions[static_cast<std::size_t>(chain.junctions.front() - 1)];
        const auto& last = model.junctions[static_cast<std::size_t>(chain.junctions.back() - 1)];
        const bool row = first.y == last.y;
        names.texts[chain.object_id] = street_name(row, row ? first.y : first.x);
      }
      model.feature_fields.push_back(names);
    }
    for (std::size_t d = 0; d < 2; ++d) {
      const std::size_t minutes = 2 * Route_test::minutes_attribute + d, meters = 2 * Route_test::meters_attribute + d;
      for (std::size_t e = 0; e < model.edges.size(); ++e) {
        const auto& from = model.junctions[static_cast<std::size_t>(model.edges[e].from - 1)];
        const auto& to = model.junctions[static_cast<std::size_t>(model.edges[e].to - 1)];
        const double length = std::hypot(to.x - from.x, to.y - from.y);
        model.edge_rows[meters].values[e] = length;
        model.edge_rows[minutes].values[e] = length / meters_per_minute;
      }
      for (auto* rows : {&model.junction_rows, &model.turn_rows}) {
        for (double& v : (*rows)[minutes].values) v = 0.0;
        for (double& v : (*rows)[meters].values) v = 0.0;
      }
    }
  };
  return options;
}

/// Constant texts for the default style's maneuver and stop groups: each
/// string id renders as its kind ("Drive", "Length", ...).
inline std::vector<std::pair<std::string, std::string>> group_strings() {
  return {{"DirectionDrive", "{Drive}"},
          {"DirectionLength", "{Length}"},
          {"DirectionTime", "{Time}"},
          {"DirectionETA", "{Arrive by}"},
          {"DirectionCumulativeLength", "{So far}"},
          {"DirectionDayEnd", "{End of day}"},
          {"StopSummary", "{Stop}"},
          {"StopLength", "{Stop length}"},
          {"StopFullTime", "{Stop time}"},
          {"StopStayTime", "{Stay}"},
          {"StopWaitTime", "{Wait}"}};
}

/// The English test language for the default style, as a document.
inline std::string test_language_document() {
  std::ifstream file(PELLTIDE_TEST_DATA "/directions_language_en.json");
  std::stringstream language;
  language << file.rdbuf();
  return language.str();
}

/// A solve with directions over the minutes, without hierarchy, in web
/// mercator (the network's reference) both ways; no stops yet.
inline Route_settings directions_solve_settings() {
  Route_settings settings;
  settings.impedance_attribute_name = "Minutes";
  settings.use_hierarchy = false;
  settings.return_directions = true;
  settings.directions_time_attribute_name = "Minutes";
  settings.input_spatial_reference = settings.output_spatial_reference = Geometry::Spatial_reference::create(3857);
  return settings;
}

}  // namespace Directions_test
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
