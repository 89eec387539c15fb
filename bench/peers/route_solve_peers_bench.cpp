// A whole route solve against the searches it is made of: ten junction
// stops on a generated grid network of about 10^6 edges, solved by the route
// task with the true shape (attribute resolution, barriers, the solve's
// view, stop checks, sequencing, every leg's search, costs, the shape with
// measures, its projection), against the nine legs' shortest path searches
// alone on a ready view. The ratio is what the solve's set-up and output add;
// the leg costs of both sides must agree.
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "routing/solve/route_result.h"
#include "routing/solve/route_task.h"
#include "routing/solve/shortest_path_search.h"
#include "routing/solve/traversal_result.h"
#include "tests/routing/route_test_network.h"

namespace {

namespace Bench = Kaldo_pelltide::Bench;
namespace Ruvalo = Kaldo_pelltide::Ruvalo;
namespace Route_test = Kaldo_pelltide::Route_test;
namespace gen = Kaldo_pelltide::Network_index_gen;
using View = Kaldo_pelltide::Geodatabase::Transportation_network_view;

Route_test::Network_options route_solve_options() {
  Route_test::Network_options o;
  o.columns = 708;
  o.rows = 708;
  o.every_storage_form = false;
  o.turn_costs = false;
  return o;
}

Ruvalo::Stop route_solve_stop(const gen::Junction& j) {
  Ruvalo::Stop stop("stop", std::make_shared<Kaldo_pelltide::Geometry::Point>(j.x, j.y));
  stop.network_location = Ruvalo::Network_location{j.source, j.object_id, 0.0, true};
  stop.status = Ruvalo::Location_status::located;
  stop.located_point = std::make_shared<Kaldo_pelltide::Geometry::Point>(j.x, j.y);
  return stop;
}

void BM_route_solve_10_stops_10e6(benchmark::State& state) {
  // Built per run and released inside it: the database must close on the
  // thread that opened it.
  auto net = std::make_unique<Route_test::Test_network>(route_solve_options());
  std::vector<std::size_t> crossings;
  for (std::size_t j = 0; j < net->model.junctions.size(); ++j) {
    if (net->model.junctions[j].source == 2) crossings.push_back(j);
  }
  std::mt19937 rng(29);
  Ruvalo::Route_task task(net->network);
  Ruvalo::Route_settings settings;
  settings.impedance_attribute_name = "Minutes";
  settings.use_hierarchy = false;
  settings.backtrack_policy = 4;
  settings.output_lines = Ruvalo::Route_shape_type::true_shape_with_measures;
  settings.input_spatial_reference = settings.output_spatial_reference =
      Kaldo_pelltide::Geometry::Spatial_reference::create(3857);
  for (int k = 0; k < 10; ++k) {
    settings.stops.push_back(route_solve_stop(net->model.junctions[crossings[rng() % crossings.size()]]));
  }

  // The view as the solve makes it: no restrictions in use, no parameter
  // values, barriers or adjustments.
  const std::vector<std::int32_t> no_restrictions;
  const std::vector<View::Attribute_parameter_value> no_parameters;
  const View::Network_barriers no_barriers;
  const View::Network_cost_adjustments no_adjustments;
  View view(net->network, 4, &no_restrictions, &no_parameters, &no_barriers, &no_adjustments);
  Ruvalo::Traversal_result traversal(view);
  Ruvalo::Shortest_path_search::Search_settings search_settings;
  search_settings.cost_attribute_names = {"Minutes"};
  search_settings.cost_attribute_ids = {Route_test::minutes_attribute};
  search_settings.seconds_per_unit = {60.0};
  std::vector<double> engine_legs, peer_legs;
  std::size_t shape_vertices = 0;
  Bench::side_by_side(
      state,
      [&] {
        Ruvalo::Route_settings solved = settings;
        const Ruvalo::Route_result result = task.solve(solved, Ruvalo::Route_cancel());
        engine_legs.clear();
        for (std::size_t k = 1; k < solved.stops.size(); ++k) {
          engine_legs.push_back(solved.stops[k].cumulative_costs.at("Minutes") -
                                solved.stops[k - 1].cumulative_costs.at("Minutes"));
        }
        shape_vertices = static_cast<std::size_t>(result.shape->get_point_count());
      },
      [&] {
        Ruvalo::Shortest_path_search search(view, {});
        peer_legs.clear();
        for (std::size_t k = 1; k < settings.stops.size(); ++k) {
          std::vector<Ruvalo::Solve_condition> conditions;
          peer_legs.push_back(search.find_shortest_path(settings.stops[k - 1], settings.stops[k], search_settings,
                                                        traversal, conditions, true)
                                  ? traversal.total_costs[0]
                                  : -1.0);
        }
      });
  for (std::size_t k = 0; k < peer_legs.size(); ++k) {
    if (k >= engine_legs.size() || std::fabs(engine_legs[k] - peer_legs[k]) > 1e-9 * (1 + std::fabs(peer_legs[k]))) {
      state.SkipWithError(("leg " + std::to_string(k) + " differs").c_str());
      break;
    }
  }
  state.counters["shape_vertices"] = static_cast<double>(shape_vertices);
  state.counters["edges"] = static_cast<double>(net->model.edges.size());
}
BENCHMARK(BM_route_solve_10_stops_10e6)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
