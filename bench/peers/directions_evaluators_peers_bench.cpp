// Evaluating a leg for the directions against the leg's shortest path
// search alone, on the same generated network (a grid of 2,001 x 2
// junctions): the search writes the traversal result of a 2,000-record leg;
// the evaluation updates every evaluator of the directions over it (in the
// order the evaluators manager does) and asks each, for every record, what
// the recognizers ask: ids, positions, road class, restrictions, stops,
// lengths and times, cumulative length, shape, change of height, azimuths,
// turn and curve angles, adjacencies, valencies, one-way, fork side,
// arrival times and the zone shift, signposts. The goal: evaluation <= 0.5
// of the search.
#include <memory>
#include <string>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "routing/directions/recognition/arrival_time_evaluators.h"
#include "routing/directions/recognition/azimuth_evaluators.h"
#include "routing/directions/recognition/cost_evaluators.h"
#include "routing/directions/recognition/fact_evaluators.h"
#include "routing/directions/recognition/junction_evaluators.h"
#include "routing/directions/recognition/record_evaluators.h"
#include "routing/directions/recognition/signpost_evaluators.h"
#include "routing/directions/recognition/stop_evaluators.h"
#include "routing/solve/shortest_path_search.h"
#include "routing/solve/traversal_result.h"
#include "tests/routing/route_test_network.h"

namespace {

namespace Ruvalo = Kaldo_pelltide::Ruvalo;
namespace Route_test = Kaldo_pelltide::Route_test;
namespace gen = Kaldo_pelltide::Network_index_gen;
using View = Kaldo_pelltide::Geodatabase::Transportation_network_view;
using Kaldo_pelltide::Common::Date_time;

Ruvalo::Stop junction_stop(const gen::Junction& j) {
  Ruvalo::Stop stop("stop", std::make_shared<Kaldo_pelltide::Geometry::Point>(j.x, j.y));
  stop.network_location = Ruvalo::Network_location{j.source, j.object_id, 0.0, true};
  stop.status = Ruvalo::Location_status::located;
  return stop;
}

// Every evaluator over one traversal, wired as the manager wires them.
struct Leg_evaluators {
  Ruvalo::Records_count_evaluator records;
  Ruvalo::Sid_evaluator sid;
  Ruvalo::Oid_evaluator oid;
  Ruvalo::Eid_evaluator eid;
  Ruvalo::Position_difference_evaluator difference;
  Ruvalo::From_position_evaluator from_position;
  Ruvalo::To_position_evaluator to_position;
  Ruvalo::Road_class_evaluator road_class{-1};
  Ruvalo::Violated_restrictions_evaluator restrictions;
  Ruvalo::Stops_evaluator stops{records};
  Ruvalo::Stops_position_evaluator begin{stops, Ruvalo::Stops_evaluator::Stop_position_type::begin};
  Ruvalo::Stop_type_evaluator stop_type{stops};
  Ruvalo::Cost_evaluator_ex length;
  Ruvalo::Cost_evaluator_ex time;
  Ruvalo::Cumulative_length_evaluator cumulative{length, stops, stop_type};
  Ruvalo::Shape_evaluator shape{true, ""};  // output and impedance from each update
  Ruvalo::Delta_Z_evaluator delta_z{eid, shape};
  std::shared_ptr<Ruvalo::Azimuth_calculator> calculator;
  Ruvalo::Azimuth_evaluator from_azimuth;
  Ruvalo::Azimuth_evaluator to_azimuth;
  Ruvalo::Turn_angle_evaluator turn{from_azimuth, to_azimuth};
  Ruvalo::Curve_angle_evaluator curve{from_azimuth, to_azimuth};
  Ruvalo::Adjacencies_evaluator adjacencies;
  Ruvalo::Valency_evaluator from_valency{adjacencies, true};
  Ruvalo::Valency_evaluator to_valency{adjacencies, false};
  Ruvalo::Intersection_evaluator intersection{from_valency};
  Ruvalo::Oneway_fact_evaluator oneway;
  Ruvalo::Fork_side_evaluator fork{turn, adjacencies};
  Ruvalo::Stop_depart_time_evaluator depart{stops};
  Ruvalo::UTC_arrival_time_evaluator utc{records, begin, depart, time};
  Ruvalo::Local_arrival_time_evaluator local{utc};
  Ruvalo::UTC_shift_evaluator shift{utc, local};
  std::shared_ptr<Ruvalo::Signpost_cache> signposts = std::make_shared<Ruvalo::Signpost_cache>();
  Ruvalo::Signpost_evaluator sign{signposts};

  Leg_evaluators(const Kaldo_pelltide::Geodatabase::Transportation_network_definition& d)
      : length("LENGTH", Route_test::meters_attribute, d.get_attributes()[Route_test::meters_attribute]),
        time("TIME", Route_test::minutes_attribute, d.get_attributes()[Route_test::minutes_attribute]),
        calculator(std::make_shared<Ruvalo::Azimuth_calculator>(shape, road_class, nullptr)),
        from_azimuth(true, calculator),
        to_azimuth(false, calculator) {}

  void update(const Ruvalo::Evaluators_manager::Evaluators_settings& s) {
    calculator->reset(s.traversal);
    signposts->update(s.traversal);
    for (Ruvalo::Evaluators_manager::Observer_base* e :
         std::initializer_list<Ruvalo::Evaluators_manager::Observer_base*>{
             &records, &sid, &oid, &eid, &difference, &from_position, &to_position, &road_class, &restrictions,
             &stops, &begin, &stop_type, &length, &time, &cumulative, &shape, &delta_z, &from_azimuth, &to_azimuth,
             &turn, &curve, &adjacencies, &from_valency, &to_valency, &intersection, &oneway, &fork, &depart, &utc,
             &local, &shift, &sign}) {
      e->update(s);
    }
  }

  // What the recognizers ask of every record; the sum keeps it observable.
  double evaluate(int count) {
    double sum = 0;
    for (int r = 0; r < count; ++r) {
      int i = 0;
      long long l = 0;
      double d = 0;
      std::vector<int> list;
      std::vector<std::string> texts;
      std::shared_ptr<Kaldo_pelltide::Geometry::Polyline> line;
      Date_time t;
      sid.get_edge_info(r, i);
      oid.get_edge_info(r, l);
      eid.get_edge_info(r, l);
      difference.get_edge_info(r, d);
      sum += d;
      from_position.get_edge_info(r, d);
      to_position.get_edge_info(r, d);
      road_class.get_edge_info(r, i);
      restrictions.get_edge_info(r, texts);
      stops.get_edge_info(r, list);
      length.get_edge_info(r, d);
      sum += d;
      time.get_edge_info(r, d);
      cumulative.get_edge_info(r, d);
      sum += d;
      shape.get_edge_info(r, line);
      sum += line->get_point_count();
      delta_z.get_edge_info(r, d);
      from_azimuth.get_edge_info(r, d);
      to_azimuth.get_edge_info(r, d);
      turn.get_edge_info(r, d);
      sum += d;
      curve.get_edge_info(r, d);
      adjacencies.get_edge_info(r, list);
      from_valency.get_edge_info(r, i);
      to_valency.get_edge_info(r, i);
      sum += i;
      sum += intersection.get_fact(r, r);
      bool b = false;
      oneway.get_edge_info(r, b);
      fork.get_edge_info(r, i);
      sum += i;
      utc.get_edge_info(r, t);
      local.get_edge_info(r, t);
      shift.get_edge_info(r, i);
      sign.get_edge_info(r, i);
      sum += i;
    }
    return sum;
  }
};

void BM_directions_evaluation_2000_records(benchmark::State& state) {
  Route_test::Network_options o;
  o.columns = 2001;
  o.rows = 2;
  o.every_storage_form = false;
  o.turn_costs = false;
  const auto net = std::make_unique<Route_test::Test_network>(o);
  // The two feature junctions farthest apart along the grid.
  const gen::Junction* west = nullptr;
  const gen::Junction* east = nullptr;
  for (const gen::Junction& j : net->model.junctions) {
    if (j.source != 2) continue;
    if (west == nullptr || j.x < west->x) west = &j;
    if (east == nullptr || j.x > east->x) east = &j;
  }
  View view(net->network, 4);
  Ruvalo::Traversal_result result(view);
  Ruvalo::Shortest_path_search::Search_settings search_settings;
  search_settings.cost_attribute_ids = {Route_test::minutes_attribute, Route_test::meters_attribute};
  search_settings.seconds_per_unit = {60.0, 0.0};
  const Ruvalo::Stop from = junction_stop(*west), to = junction_stop(*east);
  const auto& names = net->network->get_definition().get_attributes();
  search_settings.cost_attribute_names = {names[Route_test::minutes_attribute].name,
                                          names[Route_test::meters_attribute].name};
  auto solve = [&] {
    std::vector<Ruvalo::Solve_condition> conditions;
    Ruvalo::Shortest_path_search search(view, {});
    if (!search.find_shortest_path(from, to, search_settings, result, conditions, true)) {
      state.SkipWithError("no path");
    }
  };
  solve();
  Ruvalo::Route_settings settings;
  settings.stops = {from, to};
  settings.start_time = Date_time::from_time_t(1768464000);
  settings.impedance_attribute_name = names[Route_test::minutes_attribute].name;
  settings.stops[0].depart_time = settings.start_time;
  Leg_evaluators evaluators(net->network->get_definition());
  double sink = 0;
  const int count = static_cast<int>(result.records.size());
  Kaldo_pelltide::Bench::side_by_side(
      state,
      [&] {
        evaluators.update({result, settings, 0, 1, {0, 1}, 0.0, 0.0, false});
        sink += evaluators.evaluate(count);
      },
      solve);
  benchmark::DoNotOptimize(sink);
  state.counters["records"] = count;
}

}  // namespace

BENCHMARK(BM_directions_evaluation_2000_records)->Unit(benchmark::kMillisecond)->Iterations(10);
