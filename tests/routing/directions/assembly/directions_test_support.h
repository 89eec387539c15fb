// What the directions assembly tests share: a generated grid network whose
// "Height" attribute is the directions length (each edge's length in
// meters, junctions and turns 0) and whose "Minutes" is the time at 30 km/h
// (junctions and turns 0), so a route's totals are the sums of its edges;
// and language resources documents for the default style.
#pragma once

#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "geodatabase/network/transportation_network_definition.h"
#include "tests/routing/route_test_network.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace Directions_test {

constexpr double meters_per_minute = 500.0;

inline Route_test::Network_options directions_network_options() {
  using Definition = Geodatabase::Transportation_network_definition;
  Route_test::Network_options options;
  options.turn_costs = false;
  options.edit_definition = [](Definition& definition) {
    Definition::Directions directions = definition.get_directions();
    directions.length_attribute_name = "Height";
    definition.set_directions(directions);
  };
  options.edit_model = [](Route_test::gen::Model& model) {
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

/// A language resources document of one language for a style, with the
/// given (string id, template) pairs.
inline std::string language_document(const std::string& style_id, const std::string& language_id,
                                     const std::vector<std::pair<std::string, std::string>>& strings) {
  std::string list;
  for (const auto& s : strings) {
    if (!list.empty()) list += ",";
    list += R"({"id":")" + s.first + R"(","rule":")" + s.second + R"("})";
  }
  return R"({"directions":{"settings":{"style":[{"id":")" + style_id + R"(","language":{"id":")" + language_id +
         R"(","strings":[)" + list + "]}}]}}}";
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

}  // namespace Directions_test
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
