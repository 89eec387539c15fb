// A whole route solve against the searches it is made of: ten junction
// stops on a generated grid network of about 10^6 edges, solved by the route
// task with the true shape (attribute resolution, barriers, the solve's
// view, stop checks, sequencing, every leg's search, costs, the shape with
// measures, its projection), against the nine legs' shortest path searches
// alone on a ready view. The ratio is what the solve's set-up and output add;
// the leg costs of both sides must agree. And the same solve asking for
// directions (the default style, every leg's maneuvers with their texts and
// geometry, the streets named) against it without directions: what
// directions add. And a solve with directions in the walking style over a
// network whose streets name a landmark class (a landmark at every
// crossing's corner and one beside each of its streets, the guidance and
// passage searches of every leg) against
// the same solve over the same network without landmark sources: what
// landmarks add.
#include <cmath>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/peers/route_bench_grid.h"
#include "bench/peers/side_by_side.h"
#include "geodatabase/storage/transaction.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "routing/solve/route_result.h"
#include "routing/solve/route_task.h"
#include "routing/solve/ruvalo_exception.h"
#include "routing/solve/shortest_path_search.h"
#include "routing/solve/traversal_result.h"
#include "tests/geodatabase/data_gen/network_generator.h"
#include "tests/routing/directions/assembly/language_documents.h"
#include "tests/routing/route_test_network.h"

namespace {

namespace Bench = Kaldo_pelltide::Bench;
namespace Ruvalo = Kaldo_pelltide::Ruvalo;
namespace Route_test = Kaldo_pelltide::Route_test;
namespace gen = Kaldo_pelltide::Network_index_gen;
using View = Kaldo_pelltide::Geodatabase::Transportation_network_view;

Route_test::Network_options route_solve_options() {
  using Definition = Kaldo_pelltide::Geodatabase::Transportation_network_definition;
  Route_test::Network_options o = Bench::route_bench_grid_options();
  // Streets named "Street <object id>", read as the directions' street names.
  o.edit_definition = [](Definition& definition) { Bench::use_street_names_in_directions(definition, "Height"); };
  o.edit_model = [](gen::Model& model) {
    gen::Feature_field names;
    names.name = "Name";
    for (const gen::Chain& chain : model.chains) {
      if (chain.source == 0) names.texts[chain.object_id] = "Street " + std::to_string(chain.object_id);
    }
    model.feature_fields.push_back(names);
  };
  return o;
}

Ruvalo::Stop route_solve_stop(const gen::Junction& j) {
  Ruvalo::Stop stop("stop", std::make_shared<Kaldo_pelltide::Geometry::Point>(j.x, j.y));
  stop.network_location = Ruvalo::Network_location{j.source, j.object_id, 0.0, true};
  stop.status = Ruvalo::Location_status::located;
  stop.located_point = std::make_shared<Kaldo_pelltide::Geometry::Point>(j.x, j.y);
  return stop;
}

// The solve of both benchmarks: the network, ten random crossings as
// stops, and the task with its settings.
struct Route_solve_set_up {
  explicit Route_solve_set_up(const Route_test::Network_options& options = route_solve_options())
      : net(std::make_unique<Route_test::Test_network>(options)), task(net->network) {
    std::vector<std::size_t> crossings;
    for (std::size_t j = 0; j < net->model.junctions.size(); ++j) {
      if (net->model.junctions[j].source == 2) crossings.push_back(j);
    }
    std::mt19937 rng(29);
    settings.impedance_attribute_name = "Minutes";
    settings.use_hierarchy = false;
    settings.backtrack_policy = 4;
    settings.output_lines = Ruvalo::Route_shape_type::true_shape_with_measures;
    settings.input_spatial_reference = settings.output_spatial_reference =
        Kaldo_pelltide::Geometry::Spatial_reference::create(3857);
    for (int k = 0; k < 10; ++k) {
      settings.stops.push_back(route_solve_stop(net->model.junctions[crossings[rng() % crossings.size()]]));
    }
  }

  std::unique_ptr<Route_test::Test_network> net;
  Ruvalo::Route_task task;
  Ruvalo::Route_settings settings;
};

void BM_route_solve_10_stops_10e6(benchmark::State& state) {
  // Built per run and released inside it: the database must close on the
  // thread that opened it.
  Route_solve_set_up set_up;
  auto& net = set_up.net;
  Ruvalo::Route_task& task = set_up.task;
  const Ruvalo::Route_settings& settings = set_up.settings;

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

std::string route_solve_file_text(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Constant texts for the default style's maneuver and stop groups and its
// instructions' own texts, as a language of its own.
std::string route_solve_group_language() {
  return Ruvalo::Directions_test::language_document(
      "ZA Duruzed", "en-groups",
      Ruvalo::Directions_test::with_instruction_strings(
          "ZA Duruzed", {{"DirectionDrive", "{Drive}"},
                         {"DirectionLength", "{Length}"},
                         {"DirectionTime", "{Time}"},
                         {"DirectionCumulativeLength", "{So far}"},
                         {"StopSummary", "{Stop}"},
                         {"StopFullTime", "{Stop time}"}}));
}

void BM_route_solve_directions_10_stops_10e6(benchmark::State& state) {
  Route_solve_set_up set_up;
  Ruvalo::Route_settings with = set_up.settings, without = set_up.settings;
  with.return_directions = true;
  with.directions_time_attribute_name = "Minutes";
  // The test language when every template it uses can be built; else
  // constant texts.
  bool full_language = true;
  set_up.task.set_directions_json_content(route_solve_file_text(PELLTIDE_TEST_DATA "/directions_language_en.json"));
  try {
    Ruvalo::Route_settings probe = with;
    probe.stops.erase(probe.stops.begin() + 2, probe.stops.end());
    set_up.task.solve(probe, Ruvalo::Route_cancel());
  } catch (const Ruvalo::Ruvalo_exception&) {
    full_language = false;
    set_up.task.set_directions_json_content(route_solve_group_language());
  }
  std::size_t maneuvers = 0, strings = 0;
  double with_minutes = 0, without_minutes = 0;
  Bench::side_by_side(
      state,
      [&] {
        Ruvalo::Route_settings solved = with;
        const Ruvalo::Route_result result = set_up.task.solve(solved, Ruvalo::Route_cancel());
        maneuvers = result.maneuvers.size();
        strings = 0;
        for (const auto& m : result.maneuvers) strings += m.strings.size();
        with_minutes = result.get_total_cost("Minutes");
      },
      [&] {
        Ruvalo::Route_settings solved = without;
        without_minutes = set_up.task.solve(solved, Ruvalo::Route_cancel()).get_total_cost("Minutes");
      });
  if (maneuvers == 0 || std::fabs(with_minutes - without_minutes) > 1e-9 * (1 + without_minutes)) {
    state.SkipWithError("the solves differ");
  }
  state.counters["maneuvers"] = static_cast<double>(maneuvers);
  state.counters["strings"] = static_cast<double>(strings);
  state.counters["full_language"] = full_language ? 1 : 0;
}
BENCHMARK(BM_route_solve_directions_10_stops_10e6)->Unit(benchmark::kMillisecond)->Iterations(3);

// The walking style's groups, its instructions' own texts and the landmark
// events as constant texts.
std::string route_solve_landmark_language() {
  return Ruvalo::Directions_test::language_document(
      "ZE Videdi", "en-landmarks",
      Ruvalo::Directions_test::with_instruction_strings(
          "ZE Videdi", {{"campusDirectionWalk", "{Walk}"},
                        {"DirectionLength", "{Length}"},
                        {"DirectionTime", "{Time}"},
                        {"StopSummary", "{Stop}"},
                        {"campusEventLandmarkManeuverGuidance", "{At the landmark}"},
                        {"campusEventLandmarkPassageVerification", "{Past the landmark}"}}));
}

// A network of 300 x 300 crossings with named streets; with landmark
// sources, its street source searches the class "Landmarks" within 8 m at
// maneuvers and 6 m along the way.
Route_test::Network_options route_solve_landmark_options(bool landmark_sources) {
  using Definition = Kaldo_pelltide::Geodatabase::Transportation_network_definition;
  Route_test::Network_options o = route_solve_options();
  o.columns = 300;
  o.rows = 300;
  const auto named_streets = o.edit_definition;
  o.edit_definition = [named_streets, landmark_sources](Definition& definition) {
    named_streets(definition);
    if (!landmark_sources) return;
    Definition::Directions directions = definition.get_directions();
    const auto landmarks = [](double tolerance) {
      Definition::Directions::Landmark_source l;
      l.feature_class_name = "Landmarks";
      l.label_field_name = "NAME";
      l.search_tolerance = tolerance;
      l.use_spatial_search = true;
      return l;
    };
    directions.source_directions[0].landmark_maneuver_sources = {landmarks(8.0)};
    directions.source_directions[0].landmark_event_sources = {landmarks(6.0)};
    definition.set_directions(directions);
  };
  return o;
}

void route_solve_add_landmarks(Route_solve_set_up& set_up) {
  std::vector<gen::Landmark> landmarks;
  for (const gen::Junction& j : set_up.net->model.junctions) {
    for (const auto& xy :
         {std::make_pair(j.x + 4, j.y + 4), std::make_pair(j.x + 30, j.y + 4), std::make_pair(j.x + 4, j.y + 30)}) {
      gen::Landmark l;
      l.id = static_cast<long long>(landmarks.size() + 1);
      l.x = xy.first;
      l.y = xy.second;
      l.label = "landmark";
      landmarks.push_back(l);
    }
  }
  const auto transaction = set_up.net->db->create_transaction();
  transaction->start();
  gen::create_landmark_feature_class(set_up.net->db, "Landmarks", "NAME", "", landmarks);
  transaction->commit();
  set_up.settings.return_directions = true;
  set_up.settings.directions_time_attribute_name = "Minutes";
  set_up.task.set_directions_json_content(route_solve_landmark_language());
}

void BM_route_solve_landmarks_10_stops(benchmark::State& state) {
  Route_solve_set_up with(route_solve_landmark_options(true)), without(route_solve_landmark_options(false));
  route_solve_add_landmarks(with);
  route_solve_add_landmarks(without);
  std::size_t maneuvers = 0, events = 0, guidance = 0, plain_maneuvers = 0;
  double with_minutes = 0, without_minutes = 0;
  Bench::side_by_side(
      state,
      [&] {
        Ruvalo::Route_settings solved = with.settings;
        const Ruvalo::Route_result result = with.task.solve(solved, Ruvalo::Route_cancel());
        maneuvers = result.maneuvers.size();
        events = guidance = 0;
        for (const auto& m : result.maneuvers) {
          events += m.events.size();
          for (const auto& e : m.events) {
            for (const auto& text : e.strings) guidance += text.first == "At the landmark" ? 1 : 0;
          }
        }
        with_minutes = result.get_total_cost("Minutes");
      },
      [&] {
        Ruvalo::Route_settings solved = without.settings;
        const Ruvalo::Route_result result = without.task.solve(solved, Ruvalo::Route_cancel());
        plain_maneuvers = result.maneuvers.size();
        without_minutes = result.get_total_cost("Minutes");
      });
  if (events == 0 || maneuvers != plain_maneuvers ||
      std::fabs(with_minutes - without_minutes) > 1e-9 * (1 + without_minutes)) {
    state.SkipWithError("the solves differ");
  }
  state.counters["maneuvers"] = static_cast<double>(maneuvers);
  state.counters["landmark_events"] = static_cast<double>(events);
  state.counters["guidance_events"] = static_cast<double>(guidance);
}
BENCHMARK(BM_route_solve_landmarks_10_stops)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
