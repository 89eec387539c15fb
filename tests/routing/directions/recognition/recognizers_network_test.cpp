// The recognizers through the recognition launcher over legs of generated
// networks built to contain each situation: a time-zone boundary, restricted
// edges and turns, a double turn, U-turns (in place and through a
// roundabout) and a fork with the road style "ZA Duruzed"; stairs, an
// elevator, a turning arc and a door into a building with the campus style
// "ZE Videdi", whose recognizers the road style does not list.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "geodatabase/network/transportation_network_view.h"
#include "geometry/model/point.h"
#include "routing/directions/recognition/evaluators_manager.h"
#include "routing/directions/recognition/recognition_launcher.h"
#include "routing/solve/route_settings.h"
#include "routing/solve/traversal_result.h"
#include "tests/routing/directions/recognition/recognition_test_leg.h"
#include "tests/routing/route_test_network.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Config = Directions_configuration;
using Definition = Geodatabase::Transportation_network_definition;
using View = Geodatabase::Transportation_network_view;
using Recognition_test::extra_int;
using Recognition_test::extra_text;

constexpr std::size_t s_height_row = 2 * static_cast<std::size_t>(Route_test::meters_attribute);
constexpr std::size_t s_class_row = 2 * static_cast<std::size_t>(Route_test::time_zone_attribute);

void set_row_value_(Network_index_gen::Row& row, std::size_t element, double value) {
  row.values[element] = value;
  row.stored[element] = static_cast<std::uint32_t>(value);
}

// A grid of 5 x 3 junctions 100 m apart whose edges are 100 m long ("Height",
// the directions length) and streets (road class 1, ferries 4, read from
// "TimeZoneID"; with time zones instead, elements west of x = 200 lie in
// UTC+1 and the others in UTC+2, and no class is read); `classes` gives
// other classes to segments (street object id, segment index). Street
// features, named "Street <object id>" ("Name"): rows 1..3 along y = 0,
// 100, 200 (row 2 lacks its segment 2); columns 4..8 along x = 0 .. 400. `buildings` names the building ("Building",
// the administrative-area field) of street features; others are outdoors. `crossings` names crossing features (source
// 2: the junctions at x = 400 are objects 10, 11, 12 from south to north). `edit` changes the model last.
Route_test::Network_options network_options_(std::vector<std::tuple<int, int, Recognition_data::Road_class>> classes,
                                             bool time_zones = false,
                                             std::map<std::int32_t, std::string> buildings = {},
                                             std::map<std::int32_t, std::string> crossings = {},
                                             std::function<void(Network_index_gen::Model&)> edit = nullptr) {
  Route_test::Network_options options;
  options.columns = 5;
  options.rows = 3;
  if (time_zones) options.time_zones = {"W. Europe Standard Time", "GTB Standard Time"};
  options.edit_definition = [time_zones, buildings, crossings](Definition& definition) {
    Definition::Directions directions = definition.get_directions();
    directions.length_attribute_name = "Height";
    if (!time_zones) directions.road_class_attribute_name = "TimeZoneID";
    directions.source_directions.clear();
    for (const Definition::Source& source : definition.get_sources()) {
      directions.source_directions.emplace_back();
      directions.source_directions.back().source_name = source.name;
    }
    directions.source_directions[0].street_name_fields.emplace_back();
    directions.source_directions[0].street_name_fields[0].street_name_field = "Name";
    if (!buildings.empty()) directions.source_directions[0].admin_area_field_name = "Building";
    if (!crossings.empty()) {
      directions.source_directions[2].street_name_fields.emplace_back();
      directions.source_directions[2].street_name_fields[0].street_name_field = "CrossName";
    }
    definition.set_directions(directions);
  };
  options.edit_model = [classes, time_zones, buildings, crossings, edit](Network_index_gen::Model& model) {
    Network_index_gen::Feature_field names;
    names.name = "Name";
    for (std::int32_t id = 1; id <= 8; ++id) names.texts[id] = "Street " + std::to_string(id);
    model.feature_fields.push_back(names);
    if (!buildings.empty()) {
      Network_index_gen::Feature_field building;
      building.name = "Building";
      building.texts = buildings;
      model.feature_fields.push_back(building);
    }
    if (!crossings.empty()) {
      Network_index_gen::Feature_field crossing;
      crossing.source = 2;
      crossing.name = "CrossName";
      crossing.texts = crossings;
      model.feature_fields.push_back(crossing);
    }
    for (std::size_t d = 0; d < 2; ++d) {
      for (std::size_t e = 0; e < model.edges.size(); ++e) {
        set_row_value_(model.edge_rows[s_height_row + d], e, 100.0);
        // West of x = 200 in the first zone, east of it in the second.
        const double x = model.junctions[static_cast<std::size_t>(model.edges[e].from - 1)].x;
        set_row_value_(model.edge_rows[s_class_row + d], e, time_zones ? (x < 200.0 ? 1 : 2) : 1);
      }
      if (time_zones) {
        for (std::size_t j = 0; j < model.junctions.size(); ++j)
          set_row_value_(model.junction_rows[s_class_row + d], j, model.junctions[j].x < 200.0 ? 1 : 2);
        for (std::size_t t = 0; t < model.turn_rows[s_class_row + d].values.size(); ++t)
          set_row_value_(model.turn_rows[s_class_row + d], t, 1);
      }
      for (const auto& chain : model.chains) {
        if (chain.source != 1 || time_zones) continue;
        for (const std::int32_t edge : chain.base)
          set_row_value_(model.edge_rows[s_class_row + d], static_cast<std::size_t>(edge - 1),
                         static_cast<int>(Recognition_data::Road_class::ferry));
      }
      for (const auto& c : classes) {
        const std::int32_t edge =
            model.chains[static_cast<std::size_t>(std::get<0>(c) - 1)].base[static_cast<std::size_t>(std::get<1>(c))];
        set_row_value_(model.edge_rows[s_class_row + d], static_cast<std::size_t>(edge - 1),
                       static_cast<int>(std::get<2>(c)));
      }
    }
    if (edit) edit(model);
  };
  return options;
}

// "Oneway" restricts travel against the digitized direction of `edges`
// (model edge ids) and nothing else.
void only_oneway_(Network_index_gen::Model& model, const std::vector<std::int32_t>& edges) {
  const std::size_t row = 2 * static_cast<std::size_t>(Route_test::oneway_attribute);
  const auto oneway = [&](std::int32_t edge) { return std::find(edges.begin(), edges.end(), edge) != edges.end(); };
  for (Network_index_gen::Junction& junction : model.junctions) {
    for (Network_index_gen::Adjacency& a : junction.adjacencies) {
      std::fill(a.junction_bits.begin(), a.junction_bits.end(), false);
      // At the from junction forward is along the edge, at the to junction against it.
      if (!a.forward_bits.empty()) a.forward_bits[0] = !a.orientation && oneway(a.edge);
      if (!a.backward_bits.empty()) a.backward_bits[0] = a.orientation && oneway(a.edge);
    }
    for (Network_index_gen::Turn_record& t : junction.turns) std::fill(t.bits.begin(), t.bits.end(), false);
  }
  for (std::vector<Network_index_gen::Row>* rows : {&model.junction_rows, &model.edge_rows, &model.turn_rows})
    for (std::size_t d = 0; d < 2; ++d)
      for (std::size_t e = 0; e < (*rows)[row + d].values.size(); ++e) set_row_value_((*rows)[row + d], e, 0.0);
  for (const std::int32_t edge : edges)
    set_row_value_(model.edge_rows[row + 1], static_cast<std::size_t>(edge - 1), 1.0);
}

// One leg over the network: whole segments of street features, travelled
// along or against their digitized direction, from the first stop to the
// second; run through the evaluators manager and the launcher of a style.
struct Network_situation {
  Network_situation(const std::string& style_id, const Route_test::Network_options& options)
      : net(options), view(net.network, 3), traversal(view), style(Config::create_by_id(style_id)) {
    for (const char* name : {"Start", "End"})
      settings.stops.emplace_back(name, std::make_shared<Geometry::Point>(0, 0));
    settings.impedance_attribute_name = "Minutes";
    settings.directions_time_attribute_name = "Minutes";
    manager = Evaluators_manager::create(*style, net.network, settings);
    traversal.start_editing({"Minutes", "Height"});
  }

  /// Appends segment k of street `object_id`, in the given direction.
  void add(int object_id, int segment, bool along) {
    const auto& chain = net.model.chains[static_cast<std::size_t>(object_id - 1)];
    const double segments = static_cast<double>(chain.base.size());
    std::int64_t eid = -1;
    for (const View::Edge_position& e : view.get_edges_for_source_object(
             View::Source_object_position{{0, object_id}, (segment + 0.5) / segments}, false)) {
      if ((view.get_edge_direction(e.eid) == View::Edge_direction::along_digitized) == along) eid = e.eid;
    }
    ASSERT_GE(eid, 0) << object_id << " " << segment;
    Traversal_result::Traversal_result_record record;
    record.edge = {eid, 0.0, 1.0};
    record.edge_source = view.get_source_object_for_edge(record.edge);
    record.junction_eid = view.get_from_to_junctions(eid).second;
    record.junction_source = view.get_source_object_for_junction(record.junction_eid);
    record.edge_costs = {view.get_edge_cost(eid, Route_test::minutes_attribute),
                         view.get_edge_cost(eid, Route_test::meters_attribute)};
    record.junction_costs = {0.0, 0.0};
    record.turn_costs = {0.0, 0.0};
    traversal.add_record(record);
    // The features of the other edges at its end, as a solve queues them.
    std::vector<View::Adjacency> adjacencies;
    view.query_traversable_adjacencies(record.junction_eid, eid, -1, true, 3, adjacencies);
    for (const View::Adjacency& a : adjacencies)
      traversal.add_adjacent_record(view.get_source_object_for_edge(a.edge.eid));
  }

  /// Recognizes the leg: the result groups.
  const Recognition_launcher::Result_groups& run() {
    std::vector<double> totals(2, 0.0);
    for (const auto& record : traversal.records)
      for (std::size_t a = 0; a < totals.size(); ++a) totals[a] += record.edge_costs[a];
    traversal.stop_editing(totals);
    manager->update(traversal, settings, 0, 1, {0, 1}, 0.0, 0.0, false);
    data = std::make_unique<Recognition_data>(manager->get_evaluator_references(), manager->get_road_names(),
                                              manager->get_restriction_names());
    launcher.set_style(*style, *data, Definition::Attribute_units::meters);
    launcher.execute(*data, groups);
    return groups;
  }

  /// (record, recognizer id, maneuver type) of every result, in group order.
  std::vector<std::tuple<int, std::string, int>> summary() const {
    std::vector<std::tuple<int, std::string, int>> all;
    for (std::size_t r = 0; r < groups.size(); ++r)
      for (const auto& result : groups[r])
        all.emplace_back(static_cast<int>(r), result->recognizer_name(), result->maneuver_type);
    return all;
  }

  const Recognition_result* find(const std::string& recognizer) const {
    for (const auto& group : groups)
      for (const auto& result : group)
        if (result->recognizer_name() == recognizer) return result.get();
    return nullptr;
  }

  Route_test::Test_network net;
  View view;
  Traversal_result traversal;
  Route_settings settings;
  std::unique_ptr<Config::Style> style;
  std::unique_ptr<Evaluators_manager> manager;
  std::unique_ptr<Recognition_data> data;
  Recognition_launcher launcher;
  Recognition_launcher::Result_groups groups;
};

using Summary = std::vector<std::tuple<int, std::string, int>>;

TEST(Recognizers_network_test, time_zone_boundary) {
  // East along row street 1 from x = 0 to 400: the zone changes at x = 200.
  Network_situation leg("ZA Duruzed", network_options_({}, true));
  leg.settings.start_time = Common::Date_time::from_time_t(1768464000);  // 2026-01-15 08:00
  for (int k = 0; k < 4; ++k) leg.add(1, k, true);
  leg.run();
  EXPECT_EQ(leg.summary(), (Summary{{0, "Stop", 18}, {0, "Department", 2}, {2, "TZChanged", 0}, {3, "Stop", 1}}));
  const Recognition_result* change = leg.find("TZChanged");
  ASSERT_NE(change, nullptr);
  EXPECT_EQ(change->type, Recognition_result::Result_type::event);
  EXPECT_EQ(change->start, Recognition_result::Position(2, 0.0));
  EXPECT_EQ(extra_int(*change, Recognition_result::Extra_data_type::maneuver_record), 2);
  EXPECT_EQ(change->instruction_type, static_cast<int>(Config::Instruction_type::event));
  EXPECT_EQ(change->string_id, "EventTimeChanged");
}

TEST(Recognizers_network_test, restricted_edge_and_turn) {
  Network_situation leg("ZA Duruzed", network_options_({}));
  for (int k = 0; k < 4; ++k) leg.add(1, k, true);
  // The solve had to accept them: what the search writes into the records.
  leg.traversal.records[1].edge_restriction_names = {"NoTrucks"};
  leg.traversal.records[2].edge_restriction_names = {"NoTrucks"};
  leg.traversal.records[3].turn_restriction_names = {"Oneway", "NoTrucks"};
  leg.run();
  std::vector<std::pair<int, std::string>> events;
  for (std::size_t r = 0; r < leg.groups.size(); ++r)
    for (const auto& result : leg.groups[r])
      if (result->recognizer_name() == "ViolatedRestriction")
        events.emplace_back(static_cast<int>(r),
                            extra_text(*result, Recognition_result::Extra_data_type::restriction_text));
  EXPECT_EQ(events, (std::vector<std::pair<int, std::string>>{{1, "NoTrucks"}, {3, "NoTrucks"}, {3, "Oneway"}}));
}

TEST(Recognizers_network_test, stairs_and_elevators) {
  using Class = Recognition_data::Road_class;
  using Extra = Recognition_result::Extra_data_type;
  struct Case {
    const char* name;
    std::vector<std::tuple<int, int, Class>> classes;  // of row street 1's segments
    int maneuver_type;
  };
  const Case cases[] = {
      {"stairs over two segments", {{1, 1, Class::stairs}, {1, 2, Class::stairs}}, 30},
      // The elevation starts at the arc; it restricts the arc's own turn.
      {"an elevator after a turning arc", {{1, 1, Class::turning_arc}, {1, 2, Class::elevator}}, 28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Network_situation leg("ZE Videdi", network_options_(c.classes));
    for (int k = 0; k < 4; ++k) leg.add(1, k, true);
    leg.run();
    EXPECT_EQ(leg.summary(),
              (Summary{{0, "Stop", 18}, {0, "Department", 2}, {1, "Elevation", c.maneuver_type}, {3, "Stop", 1}}));
    const Recognition_result* elevation = leg.find("Elevation");
    ASSERT_NE(elevation, nullptr);
    EXPECT_EQ(elevation->start, Recognition_result::Position(1, 0.0));
    EXPECT_EQ(extra_int(*elevation, Extra::destination_record), 2);
    EXPECT_EQ(extra_int(*elevation, Extra::elevation), 1);
    EXPECT_EQ(elevation->instruction_type, static_cast<int>(Config::Instruction_type::elevation));
  }
}

TEST(Recognizers_network_test, turning_arc_in_a_building) {
  // Row street 1, a turning arc north on column street 5, then east on row
  // street 2, all in one building.
  Network_situation leg("ZE Videdi", network_options_({{5, 0, Recognition_data::Road_class::turning_arc}}, false,
                                                      {{1, "Hall"}, {2, "Hall"}, {5, "Hall"}}));
  leg.add(1, 0, true);
  leg.add(5, 0, true);
  leg.add(2, 1, true);
  leg.run();
  EXPECT_EQ(leg.summary(), (Summary{{0, "Stop", 18}, {0, "Department", 2}, {1, "TurningArc", 0}, {2, "Stop", 1}}));
  const Recognition_result* arc = leg.find("TurningArc");
  ASSERT_NE(arc, nullptr);
  EXPECT_EQ(arc->start, Recognition_result::Position(1, 0.0));
  EXPECT_EQ(extra_int(*arc, Recognition_result::Extra_data_type::turning_arc), 1);
  EXPECT_EQ(extra_int(*arc, Recognition_result::Extra_data_type::destination_record), 2);
  EXPECT_EQ(arc->instruction_type, static_cast<int>(Config::Instruction_type::turn));
}

TEST(Recognizers_network_test, uturn_in_place) {
  // East along row street 1 for two segments, then back the same way.
  Network_situation leg("ZA Duruzed", network_options_({}));
  leg.add(1, 0, true);
  leg.add(1, 1, true);
  leg.add(1, 1, false);
  leg.add(1, 0, false);
  leg.run();
  EXPECT_EQ(leg.summary(), (Summary{{0, "Stop", 18}, {0, "Department", 2}, {2, "UTurn", 9}, {3, "Stop", 1}}));
  const Recognition_result* uturn = leg.find("UTurn");
  ASSERT_NE(uturn, nullptr);
  EXPECT_EQ(uturn->start, Recognition_result::Position(2, 0.0));
  EXPECT_EQ(extra_int(*uturn, Recognition_result::Extra_data_type::maneuver_record), 2);
  EXPECT_EQ(uturn->instruction_type, static_cast<int>(Config::Instruction_type::u_turn));
  EXPECT_EQ(uturn->string_id, "ManeuverUTurn");
}

TEST(Recognizers_network_test, double_turn_over_a_short_street) {
  // East on row street 1, left onto column street 5 at x = 100, right onto
  // row street 2 after `length` meters (junction (100, 100) moved there).
  struct Case {
    double length;
    Summary expected;
  };
  const Case cases[] = {
      {50.0, {{0, "Stop", 18}, {0, "Department", 2}, {1, "ComplexTurn", 23}, {2, "Stop", 1}}},
      // Beyond 0.04 miles (64.4 m): two turns.
      {70.0, {{0, "Stop", 18}, {0, "Department", 2}, {1, "SimpleTurn", 0}, {2, "SimpleTurn", 0}, {2, "Stop", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const double length = c.length;
    Network_situation leg("ZA Duruzed", network_options_({}, false, {}, {}, [length](Network_index_gen::Model& model) {
                            model.junctions[6].y = length;
                            const std::size_t edge = static_cast<std::size_t>(model.chains[4].base[0] - 1);
                            for (std::size_t d = 0; d < 2; ++d)
                              set_row_value_(model.edge_rows[s_height_row + d], edge, length);
                          }));
    leg.add(1, 0, true);
    leg.add(5, 0, true);
    leg.add(2, 1, true);
    leg.run();
    EXPECT_EQ(leg.summary(), c.expected);
  }
}

TEST(Recognizers_network_test, uturn_through_a_roundabout) {
  using Class = Recognition_data::Road_class;
  // West along row street 1 into a roundabout round the block between
  // x = 100 and 200, y = 0 and 100: out east the way it came, or north.
  struct Case {
    const char* name;
    std::vector<std::tuple<int, int, bool>> exit;  // street, segment, along
    Summary expected;
  };
  const Case cases[] = {
      {"back the way it came",
       {{6, 0, false}, {1, 2, true}, {1, 3, true}},
       {{0, "Stop", 18}, {0, "Department", 2}, {1, "UTurnViaRoundabout", 9}, {6, "Stop", 1}}},
      {"on northwards", {{6, 1, true}}, {{0, "Stop", 18}, {0, "Department", 2}, {1, "Roundabout", 11}, {4, "Stop", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Network_situation leg("ZA Duruzed", network_options_({{1, 1, Class::roundabout},
                                                          {5, 0, Class::roundabout},
                                                          {2, 1, Class::roundabout},
                                                          {6, 0, Class::roundabout}}));
    leg.add(1, 2, false);
    leg.add(1, 1, false);
    leg.add(5, 0, true);
    leg.add(2, 1, true);
    for (const auto& e : c.exit) leg.add(std::get<0>(e), std::get<1>(e), std::get<2>(e));
    leg.run();
    EXPECT_EQ(leg.summary(), c.expected);
  }
}

TEST(Recognizers_network_test, fork_of_one_way_branches) {
  // Junction (100, 100) moves to (200, 40): column street 5 leaves row
  // street 1 at (100, 0) 22 degrees left of it; both branches are one-way
  // away from the fork, so the route meets no other road coming in.
  const auto fork = [](Network_index_gen::Model& model) {
    model.junctions[6].x = 200.0;
    model.junctions[6].y = 40.0;
    only_oneway_(model, {model.chains[0].base[1], model.chains[4].base[0]});
  };
  for (const bool one_way : {true, false}) {
    SCOPED_TRACE(one_way ? "one-way branches" : "two-way branches");
    Network_situation leg("ZA Duruzed", network_options_({}, false, {}, {}, fork));
    if (one_way) leg.settings.restriction_attribute_names = {"Oneway"};
    for (int k = 0; k < 4; ++k) leg.add(1, k, true);
    leg.run();
    const Recognition_result* found = leg.find("Fork");
    if (!one_way) {
      // Traffic may come in from both branches: no fork side, no fork.
      EXPECT_EQ(found, nullptr);
      continue;
    }
    EXPECT_EQ(leg.summary(), (Summary{{0, "Stop", 18}, {0, "Department", 2}, {1, "Fork", 0}, {3, "Stop", 1}}));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->start, Recognition_result::Position(1, 0.0));
    // The other branch bears left: the route keeps right.
    EXPECT_EQ(extra_int(*found, Recognition_result::Extra_data_type::fork_side),
              static_cast<int>(Recognition_result::Fork_side::right));
    EXPECT_EQ(found->instruction_type, static_cast<int>(Config::Instruction_type::fork));
  }
}

TEST(Recognizers_network_test, door_into_a_building) {
  // East along row street 1 to the crossing "Door 10" at (400, 0), then
  // north on column street 8 inside the building "Hall".
  Network_situation leg("ZE Videdi", network_options_({}, false, {{8, "Hall"}}, {{10, "Door 10"}}));
  leg.add(1, 2, true);
  leg.add(1, 3, true);
  leg.add(8, 0, true);
  leg.run();
  // The door and the turn there merge; entering the building is an event.
  EXPECT_EQ(leg.summary(), (Summary{{0, "Stop", 18},
                                    {0, "Department", 2},
                                    {2, "DoorPassageAndTurn", 0},
                                    {2, "EnterBuilding", 0},
                                    {2, "Stop", 1}}));
  const Recognition_result* door = leg.find("DoorPassageAndTurn");
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->start, Recognition_result::Position(2, 0.0));
  EXPECT_EQ(extra_int(*door, Recognition_result::Extra_data_type::door_transition_type),
            static_cast<int>(Recognition_result::Door_transition_type::enter));
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
