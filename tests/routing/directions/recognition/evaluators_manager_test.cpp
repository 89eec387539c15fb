// The evaluators manager over the generated network: the evaluator list it
// builds for a style (required keys at their fixed indexes, the rest in
// registration order, the facts that compile), its failures, the style
// entries it refuses, and what an update hands the evaluators.
#include "routing/directions/recognition/evaluators_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/model/point.h"
#include "routing/directions/recognition/evaluator_observer.h"
#include "routing/solve/route_settings.h"
#include "routing/solve/ruvalo_exception.h"
#include "routing/solve/traversal_result.h"
#include "tests/geodatabase/data_gen/network_generator.h"
#include "tests/routing/route_test_network.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Config = Directions_configuration;
using Definition = Geodatabase::Transportation_network_definition;

Route_test::Network_options directions_options(const std::string& length, const std::string& road_class,
                                               bool signposts = false, const std::string& admin_area_field = "") {
  Route_test::Network_options options;
  options.columns = 4;
  options.rows = 3;
  options.edit_definition = [length, road_class, signposts, admin_area_field](Definition& definition) {
    Definition::Directions directions = definition.get_directions();
    directions.length_attribute_name = length;
    directions.road_class_attribute_name = road_class;
    if (signposts) {
      directions.signpost_feature_class_name = "Signposts";
      directions.signpost_streets_table_name = "SignpostStreets";
    }
    // One entry per source; the first names the administrative-area field
    // (a source's directions are stored only with street name fields).
    directions.source_directions.clear();
    for (const Definition::Source& source : definition.get_sources()) {
      directions.source_directions.emplace_back();
      directions.source_directions.back().source_name = source.name;
    }
    directions.source_directions[0].admin_area_field_name = admin_area_field;
    directions.source_directions[0].street_name_fields.emplace_back();
    directions.source_directions[0].street_name_fields[0].street_name_field = "Name";
    definition.set_directions(directions);
  };
  return options;
}

std::unique_ptr<Config::Style> test_style(const std::vector<std::pair<std::string, std::string>>& facts = {}) {
  auto style = std::make_unique<Config::Style>();
  style->id = "Test";
  style->network.attributes.emplace_back("LENGTH", "");
  style->network.attributes.emplace_back("TIME", "");
  for (const auto& fact : facts) style->facts.emplace_back(fact.first, fact.second);
  return style;
}

std::vector<std::string> keys_of(const Evaluators_manager& manager) {
  std::vector<std::string> keys;
  for (const Recognition_data::Evaluator_reference& e : manager.get_evaluator_references()) {
    keys.push_back(e ? e->get_key_name() : std::string("(empty)"));
  }
  return keys;
}

// The message of what create throws, with the Ruvalo_exception's value and
// conditions as "3/14: ".
std::string create_failure(const Config::Style& style, const Route_test::Test_network& net,
                           const Route_settings& settings = Route_settings()) {
  try {
    Evaluators_manager::create(style, net.network, settings);
  } catch (const Ruvalo_exception& e) {
    std::string prefix = std::to_string(static_cast<int>(e.value));
    for (const Solve_condition& c : e.conditions) prefix += "/" + std::to_string(static_cast<int>(c.code));
    return prefix + ": " + e.what();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "created";
}

TEST(Evaluators_manager, evaluator_list) {
  Route_test::Test_network net(directions_options("Height", "Oneway"));
  const auto style = test_style({{"RoadChanged", "changed(ROADGROUP)"},
                                 {"Dropped", "changed(NOKEY)"},
                                 {"OnDropped", "@Dropped Or @RoadChanged"},
                                 {"OnEarlier", "Not @RoadChanged"},
                                 {"Unruled", ""},
                                 {"Intersection", ""},
                                 {"NotADate", "changed(UTC_SHIFT)"}});
  const auto manager = Evaluators_manager::create(*style, net.network, Route_settings());
  const std::vector<std::string> keys = keys_of(*manager);
  const std::vector<std::string> expected = {
      // The fourteen required slots.
      "RECORDS_COUNT", "STOPS", "STOP_NAME", "STOP_TYPE", "STOP_SIDE", "LENGTH", "TIME", "SID", "OID", "EID",
      "POSITION_DIFFERENCE", "CUMULATIVE_LENGTH", "SHAPE", "ROADGROUP",
      // The others in registration order, then the facts that compile.
      "BEGIN_STOPS_POSITION", "END_STOPS_POSITION", "STOP_ARRIVE_TIME", "STOP_DEPART_TIME", "STOP_TIME_WINDOW_START",
      "STOP_TIME_WINDOW_END", "FROM_POSITION", "TO_POSITION", "UTC_ETA", "ETA", "UTC_SHIFT", "FROMAZIMUTH", "TOAZIMUTH",
      "TURNANGLE", "CURVE_ANGLE", "ADJACENCIES", "FROMVALENCY", "TOVALENCY", "RESTRICTIONS", "ONEWAY", "FORK_SIDE",
      "STOP_STAY_TIME", "STOP_WAIT_TIME", "DELTA_Z", "RoadChanged", "OnEarlier", "Intersection"};
  EXPECT_EQ(keys, expected);
  for (const auto& required : Recognition_data::get_required_keys()) {
    EXPECT_EQ(keys[static_cast<std::size_t>(required.second)], required.first);
  }
  const Recognition_data data(manager->get_evaluator_references(), manager->get_road_names(),
                              manager->get_restriction_names());
  EXPECT_EQ(data.find_key("ROADGROUP"), 13);
  EXPECT_EQ(data.find_key("SIGN_ID"), -1);  // no signpost tables
  EXPECT_EQ(data.find_key("Dropped"), -1);
  EXPECT_TRUE(manager->get_restriction_names().empty());
  EXPECT_TRUE(manager->get_road_names().empty());
  manager->set_language("en");
  EXPECT_EQ(manager->get_language(), "en");
}

// CROSSADMINBORDER exists only when a source names an administrative-area
// field; a fact over it is dropped otherwise.
TEST(Evaluators_manager, cross_admin_border) {
  auto style = test_style({{"BorderCrossing", "changed(CROSSADMINBORDER)"}});
  style->network.attributes.emplace_back("CROSSADMINBORDER", "");
  const auto keys_with = [&](const std::string& field) {
    Route_test::Test_network net(directions_options("Height", "", false, field));
    std::vector<std::string> keys = keys_of(*Evaluators_manager::create(*style, net.network, Route_settings()));
    return std::vector<std::string>{keys[14], keys.back()};
  };
  EXPECT_EQ(keys_with("Admin"), (std::vector<std::string>{"CROSSADMINBORDER", "BorderCrossing"}));
  EXPECT_EQ(keys_with(""), (std::vector<std::string>{"BEGIN_STOPS_POSITION", "DELTA_Z"}));
}

// The four signpost keys exist only when the network has signpost tables.
TEST(Evaluators_manager, signposts) {
  Route_test::Test_network net(directions_options("Height", "", true));
  Network_index_gen::create_signpost_tables(net.db, "Signposts", "SignpostStreets", 1, 1,
                                            {{1, std::string("12B"), {}, {}}},
                                            {{1, 1, net.network->get_table_id_for_source(0), 1, 0.0, 1.0}});
  const auto manager = Evaluators_manager::create(*test_style(), net.network, Route_settings());
  std::vector<std::string> keys = keys_of(*manager);
  keys.erase(keys.begin(), keys.begin() + 32);
  EXPECT_EQ(keys, (std::vector<std::string>{"RESTRICTIONS", "ONEWAY", "SIGN_ID", "EXIT_NAME", "BRANCH", "DESTINATION",
                                            "FORK_SIDE", "STOP_STAY_TIME", "STOP_WAIT_TIME", "DELTA_Z"}));
}

TEST(Evaluators_manager, failures) {
  const auto style = test_style();
  auto no_length = std::make_unique<Config::Style>();
  no_length->network.attributes.emplace_back("TIME", "");
  Route_settings with_time;
  with_time.directions_time_attribute_name = "Minutes";
  Route_settings unknown_time;
  unknown_time.directions_time_attribute_name = "Furlongs";
  auto no_time = std::make_unique<Config::Style>();
  no_time->network.attributes.emplace_back("LENGTH", "");

  EXPECT_EQ(create_failure(*style, Route_test::Test_network(directions_options("", ""))),
            "3/14: Directions length attribute cannot be empty.");
  EXPECT_EQ(create_failure(*style, Route_test::Test_network(directions_options("Furlongs", ""))),
            "3/14: Specified directions length attribute cannot be found.");
  EXPECT_EQ(create_failure(*style, Route_test::Test_network(directions_options("Height", "RoadClass"))),
            "3/28: Specified directions road class attribute cannot be found.");
  const Route_test::Test_network net(directions_options("Height", ""));
  EXPECT_EQ(create_failure(*no_length, net), "Invalid cost specified: Height");
  EXPECT_EQ(create_failure(*no_time, net, with_time), "Invalid cost specified: Minutes");
  EXPECT_EQ(create_failure(*style, net, unknown_time), "Invalid cost specified: Furlongs");
  EXPECT_EQ(create_failure(*no_time, net), "created");  // TIME needs no style entry without a time attribute
  EXPECT_EQ(create_failure(*test_style({{"Bad", "changed(ROADGROUP) And"}}), net), "Unexpected rule error.");
}

// A style fact or source field bearing a key of the manager's own
// evaluators would shadow or replace one that others refer to.
TEST(Evaluators_manager, colliding_style_entries) {
  const Route_test::Test_network net(directions_options("Height", ""));
  for (const char* key : {"SHAPE", "ROADGROUP", "LENGTH", "TIME", "SID", "EID", "TURNANGLE", "STOPS"}) {
    EXPECT_EQ(create_failure(*test_style({{key, "changed(ROADGROUP)"}}), net),
              std::string("Style entry collides with a built-in evaluator key: ") + key);
    auto mapped = test_style();
    mapped->network.attributes.emplace_back(key, "", "Field", Config::Attribute_origin_type::source);
    EXPECT_EQ(create_failure(*mapped, net), std::string("Style entry collides with a built-in evaluator key: ") + key);
  }
  // The intersection fact and a LEVEL field are the style's own.
  auto own = test_style({{"Intersection", ""}});
  own->network.attributes.emplace_back("LEVEL", "", "Floor", Config::Attribute_origin_type::source);
  EXPECT_EQ(create_failure(*own, net), "created");
}

TEST(Evaluators_manager, update_reaches_every_evaluator) {
  Route_test::Test_network net(directions_options("Height", ""));
  const auto style = test_style();
  const auto manager = Evaluators_manager::create(*style, net.network, Route_settings());
  Geodatabase::Transportation_network_view view(net.network, 3);
  Traversal_result first(view), second(view);
  for (Traversal_result* t : {&first, &second}) t->start_editing({"Height"});
  Traversal_result::Traversal_result_record record;
  record.edge_costs = {10.0};
  first.records.assign(2, record);
  second.records.assign(5, record);
  Route_settings settings;
  settings.stops.assign(2, Stop("stop", std::make_shared<Geometry::Point>(0.0, 0.0)));
  settings.restriction_attribute_names = {"Oneway"};

  const auto& references = manager->get_evaluator_references();
  const auto records = [&] {
    int count = 0;
    references[0]->get_table_info(count);
    return count;
  };
  manager->update(first, settings, 0, 1, {0, 1}, 0.0, 0.0, false);
  EXPECT_EQ(records(), 2);
  manager->update(second, settings, 0, 1, {0, 1}, 0.0, 0.0, false);
  EXPECT_EQ(records(), 5);
  EXPECT_EQ(manager->get_restriction_names(), std::vector<std::string>{"Oneway"});

  // Without a directions road class attribute ROADGROUP answers 0; without
  // a directions time attribute TIME answers 0.
  int road_class = -1;
  references[13]->get_edge_info(4, road_class);
  EXPECT_EQ(road_class, 0);
  double time = -1.0;
  references[6]->get_edge_info(3, time);
  EXPECT_EQ(time, 0.0);
  references[6]->get_stop_info(1, time);
  EXPECT_EQ(time, 0.0);
}

// The built-in styles build their evaluators over a network whatever of
// their attributes and source fields it has: facts over missing keys are
// dropped, the others kept.
TEST(Evaluators_manager, built_in_styles) {
  Route_test::Test_network net(directions_options("Height", "Oneway"));
  for (const std::string& id : Config::get_styles()) {
    SCOPED_TRACE(id);
    const auto style = Config::create_by_id(id);
    ASSERT_NE(style, nullptr);
    std::unique_ptr<Evaluators_manager> manager;
    ASSERT_NO_THROW(manager = Evaluators_manager::create(*style, net.network, Route_settings()));
    const std::vector<std::string> keys = keys_of(*manager);
    EXPECT_NE(std::find(keys.begin(), keys.end(), "AzimuthChange"), keys.end());
  }
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
