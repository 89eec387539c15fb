// The leg of the directions benchmarks: a grid network of the route solving
// benchmarks' generator (no turn costs, one cost form, "Height" meters as the
// directions length, every street named in a "Name" field), two stops on the junctions with features of their own
// nearest to two points of the grid, and the one-to-one shortest path search
// between them with the directions' adjacent records, which is both the
// leg's maker and the benchmarks' yardstick. Built and released on one
// thread (the database closes on the thread that opened it).
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/peers/route_bench_grid.h"
#include "geodatabase/network/transportation_network_view.h"
#include "geometry/model/point.h"
#include "routing/solve/route_settings.h"
#include "routing/solve/shortest_path_search.h"
#include "routing/solve/traversal_result.h"
#include "tests/routing/route_test_network.h"

namespace Kaldo_pelltide {
namespace Bench {

/// The junction with a feature of its own (a crossing) nearest to (x, y).
inline const Network_index_gen::Junction& directions_bench_junction_near(const Network_index_gen::Model& model,
                                                                         double x, double y) {
  const Network_index_gen::Junction* best = nullptr;
  double best_distance = 0.0;
  for (const Network_index_gen::Junction& j : model.junctions) {
    if (j.source != 2) continue;
    const double d = (j.x - x) * (j.x - x) + (j.y - y) * (j.y - y);
    if (best == nullptr || d < best_distance) {
      best = &j;
      best_distance = d;
    }
  }
  return *best;
}

/// The grid's largest x and y.
inline std::pair<double, double> directions_bench_extent(const Network_index_gen::Model& model) {
  std::pair<double, double> extent(0.0, 0.0);
  for (const Network_index_gen::Junction& j : model.junctions) {
    extent.first = std::max(extent.first, j.x);
    extent.second = std::max(extent.second, j.y);
  }
  return extent;
}

class Directions_bench_leg {
 public:
  /// A point as fractions of the grid's extent.
  struct Grid_point {
    double x = 0.0;
    double y = 0.0;
  };

  /// The options of a grid `columns` by `rows`; `edit_model` (may be empty)
  /// changes the generated model before anything is written.
  static Route_test::Network_options options(int columns, int rows,
                                             std::function<void(Network_index_gen::Model&)> edit_model = {}) {
    using Definition = Geodatabase::Transportation_network_definition;
    Route_test::Network_options o = route_bench_grid_options(columns, rows);
    o.edit_model = [edit_model = std::move(edit_model)](Network_index_gen::Model& model) {
      name_streets_(model);
      if (edit_model) edit_model(model);
    };
    o.edit_definition = [](Definition& definition) {
      use_street_names_in_directions(definition, definition.get_attributes()[Route_test::meters_attribute].name);
    };
    return o;
  }

  /// The stop junctions of a leg from `from` to `to` on `model`.
  static std::pair<const Network_index_gen::Junction*, const Network_index_gen::Junction*> stop_junctions(
      const Network_index_gen::Model& model, Grid_point from, Grid_point to) {
    const std::pair<double, double> extent = directions_bench_extent(model);
    return {&directions_bench_junction_near(model, from.x * extent.first, from.y * extent.second),
            &directions_bench_junction_near(model, to.x * extent.first, to.y * extent.second)};
  }

  Directions_bench_leg(const Route_test::Network_options& network_options, Grid_point from, Grid_point to)
      : net(std::make_unique<Route_test::Test_network>(network_options)), view(net->network, 4), leg(view) {
    search_settings.return_directions = true;
    search_settings.cost_attribute_names = {"Minutes", "Height"};
    search_settings.cost_attribute_ids = {Route_test::minutes_attribute, Route_test::meters_attribute};
    search_settings.seconds_per_unit = {60.0, 0.0};
    settings.impedance_attribute_name = "Minutes";
    settings.directions_time_attribute_name = "Minutes";
    settings.start_time = Common::Date_time::from_unix_milliseconds(1767225600000);
    const auto stops = stop_junctions(net->model, from, to);
    settings.stops.push_back(stop_at_(*stops.first));
    settings.stops.push_back(stop_at_(*stops.second));
  }

  /// Searches the leg between the two stops into `leg`; false when there is
  /// no path.
  bool search() {
    std::vector<Ruvalo::Solve_condition> conditions;
    Ruvalo::Shortest_path_search engine_search(view, {});
    return engine_search.find_shortest_path(settings.stops[0], settings.stops[1], search_settings, leg, conditions,
                                            true);
  }

  std::unique_ptr<Route_test::Test_network> net;
  Geodatabase::Transportation_network_view view;
  Ruvalo::Traversal_result leg;
  Ruvalo::Shortest_path_search::Search_settings search_settings;
  Ruvalo::Route_settings settings;

 private:
  // A "Name" field on the streets: row streets (object ids 1 .. rows) are
  // "Row <n> Street", column streets "Column <n> Avenue".
  static void name_streets_(Network_index_gen::Model& model) {
    Network_index_gen::Feature_field name;
    name.source = 0;
    name.name = "Name";
    const int rows = model.options.rows;
    for (int id = 1; id <= rows + model.options.columns; ++id) {
      name.texts[id] =
          id <= rows ? "Row " + std::to_string(id) + " Street" : "Column " + std::to_string(id - rows) + " Avenue";
    }
    model.feature_fields.push_back(std::move(name));
  }

  static Ruvalo::Stop stop_at_(const Network_index_gen::Junction& j) {
    Ruvalo::Stop stop("stop", std::make_shared<Geometry::Point>(j.x, j.y));
    stop.network_location = Ruvalo::Network_location{j.source, j.object_id, 0.0, true};
    stop.status = Ruvalo::Location_status::located;
    return stop;
  }
};

}  // namespace Bench
}  // namespace Kaldo_pelltide
