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
#include "tests/routing/directions/recognition/named_street_network.h"
#include "tests/routing/route_test_network.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Config = Directions_configuration;
using Definition = Geodatabase::Transportation_network_definition;

// Options for a 4 by 3 network whose directions name the given length and road class attributes.
// An empty string leaves that attribute unnamed, and a name the network lacks is passed on as it
// is, which is how the failure tests get their bad definitions.
Route_test::Network_options directions_options(const std::string& length, const std::string& road_class,
                                               bool signposts = false, const std::string& admin_area_field = "") {
  Route_test::Network_options options;
  options.columns = 4;
  options.rows = 3;
  // The captures are by value because the function is stored in the options and runs after this
  // call has returned; references to the parameters would dangle by then.
  options.edit_definition = [length, road_class, signposts, admin_area_field](Definition& definition) {
    // This is a copy, so nothing below takes effect until set_directions puts it back at the end.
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
    // Index 0 is the entry just added for the first source, so the definition must have at least
    // one source.
    directions.source_directions[0].admin_area_field_name = admin_area_field;
    directions.source_directions[0].street_name_fields.emplace_back();
    directions.source_directions[0].street_name_fields[0].street_name_field = "Name";
    definition.set_directions(directions);
  };
  return options;
}

// A style with the three plain attributes, NAME first, which the failure test relies on when it
// erases the first one. Facts keep the order given, and this matters because a rule can refer to
// another fact with @. Callers own the style and may change it before passing it on.
std::unique_ptr<Config::Style> test_style(const std::vector<std::pair<std::string, std::string>>& facts = {}) {
  auto style = std::make_unique<Config::Style>();
  style->id = "Test";
  style->network.attributes.emplace_back("NAME", "");
  style->network.attributes.emplace_back("LENGTH", "");
  style->network.attributes.emplace_back("TIME", "");
  for (const auto& fact : facts) style->facts.emplace_back(fact.first, fact.second);
  return style;
}

std::vector<std::string> keys_of(const Evaluators_manager& manager) {
  std::vector<std::string> keys;
  for (const Recognition_data::Evaluator_reference& e : manager.get_evaluator_references()) {
    // An unfilled slot becomes visible text, so a gap in the list shows up as a mismatch in the
    // comparison instead of a null dereference.
    keys.push_back(e ? e->get_key_name() : std::string("(empty)"));
  }
  return keys;
}

// The message of what create throws, with the Ruvalo_exception's value and
// conditions as "3/14: ".
std::string create_failure(const Config::Style& style, const Route_test::Test_network& net,
                           const Route_settings& settings = Route_settings()) {
  // Ruvalo_exception has its own handler ahead of the general one because the value and conditions
  // can be read only there. Other exceptions give their bare message, and success gives "created",
  // so one string comparison covers each outcome.
  try {
    Evaluators_manager::create(style, net.network, settings);
  } catch (const Ruvalo_exception& e) {
    std::string prefix = std::to_string(static_cast<int>(e.value));
    // Each condition adds its own part: value 3 with codes 14 and 28 would give "3/14/28: ".
    for (const Solve_condition& c : e.conditions) prefix += "/" + std::to_string(static_cast<int>(c.code));
    return prefix + ": " + e.what();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "created";
}

TEST(Evaluators_manager, evaluator_list) {
  Route_test::Test_network net(directions_options("Height", "Oneway"));
  // The facts cover the ways to be kept or dropped. NOKEY is no evaluator, so Dropped goes, and
  // OnDropped goes with it although its other operand exists. OnEarlier refers to a kept fact and
  // stays. An empty rule drops Unruled but not Intersection. NotADate is dropped even though
  // UTC_SHIFT is in the list, so a present key alone is not enough.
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
      "NAME", "BASE_NAME", "DIRECTION", "BEGIN_STOPS_POSITION", "END_STOPS_POSITION", "STOP_ARRIVE_TIME", "STOP_DEPART_TIME",
      "STOP_TIME_WINDOW_START", "STOP_TIME_WINDOW_END", "FROM_POSITION", "TO_POSITION", "UTC_ETA", "ETA",
      "UTC_SHIFT", "FROMAZIMUTH", "TOAZIMUTH", "TURNANGLE", "CURVE_ANGLE", "ADJACENCIES", "FROMVALENCY",
      "TOVALENCY", "RESTRICTIONS", "ONEWAY", "FORK_SIDE", "STOP_STAY_TIME", "STOP_WAIT_TIME", "DELTA_Z",
      "RoadChanged", "OnEarlier", "Intersection"};
  EXPECT_EQ(keys, expected);
  // Checks the fixed indexes against the table the recognition code itself uses, so the literal
  // list above and that table cannot drift apart unnoticed.
  for (const auto& required : Recognition_data::get_required_keys()) {
    EXPECT_EQ(keys[static_cast<std::size_t>(required.second)], required.first);
  }
  const Recognition_data data(manager->get_evaluator_references(), manager->get_road_names(),
                              manager->get_restriction_names());
  // Slots 0 to 13 are the required ones, so ROADGROUP holds the last of them; find_key gives -1
  // for a key that has no evaluator.
  EXPECT_EQ(data.find_key("ROADGROUP"), 13);
  EXPECT_EQ(data.find_key("SIGN_ID"), -1);  // no signpost tables
  EXPECT_EQ(data.find_key("Dropped"), -1);
  // No update has run yet, and the restriction names come from the settings of an update.
  EXPECT_TRUE(manager->get_restriction_names().empty());
  EXPECT_EQ(manager->get_road_names(), std::vector<std::string>{"NAME"});
  manager->set_language("en");
  EXPECT_EQ(manager->get_language(), "en");
}

// CROSSADMINBORDER exists only when a source names an administrative-area
// field; a fact over it is dropped otherwise.
TEST(Evaluators_manager, cross_admin_border) {
  // The fact is in the style for both networks, so whether it survives depends on the network's
  // field alone.
  auto style = test_style({{"BorderCrossing", "changed(CROSSADMINBORDER)"}});
  style->network.attributes.emplace_back("CROSSADMINBORDER", "");
  const auto keys_with = [&](const std::string& field) {
    Route_test::Test_network net(directions_options("Height", "", false, field));
    std::vector<std::string> keys = keys_of(*Evaluators_manager::create(*style, net.network, Route_settings()));
    // Index 14 is the first place after the required slots 0 to 13, and the last key is a fact if
    // one compiled. With the field the border evaluator comes before NAME and the fact ends the
    // list; without it NAME moves up to 14 and DELTA_Z is last. The keys are copied strings, so
    // they outlive the network and the temporary manager.
    return std::vector<std::string>{keys[14], keys.back()};
  };
  EXPECT_EQ(keys_with("Admin"), (std::vector<std::string>{"CROSSADMINBORDER", "BorderCrossing"}));
  EXPECT_EQ(keys_with(""), (std::vector<std::string>{"NAME", "DELTA_Z"}));
}

// The four signpost keys exist only when the network has signpost tables.
TEST(Evaluators_manager, signposts) {
  Route_test::Test_network net(directions_options("Height", "", true));
  // The definition merely names the two tables; they are created here, before the manager is built
  // over the network.
  Network_index_gen::create_signpost_tables(net.db, "Signposts", "SignpostStreets", 1, 1,
                                            {{1, std::string("12B"), {}, {}}},
                                            {{1, 1, net.network->get_table_id_for_source(0), 1, 0.0, 1.0}});
  const auto manager = Evaluators_manager::create(*test_style(), net.network, Route_settings());
  std::vector<std::string> keys = keys_of(*manager);
  // Cuts the 14 required keys and the 21 from NAME to TOVALENCY, which the list test already
  // covers. What is left starts at RESTRICTIONS and shows the four sign keys placed between ONEWAY
  // and FORK_SIDE.
  keys.erase(keys.begin(), keys.begin() + 35);
  EXPECT_EQ(keys, (std::vector<std::string>{"RESTRICTIONS", "ONEWAY", "SIGN_ID", "EXIT_NAME", "BRANCH",
                                            "DESTINATION", "FORK_SIDE", "STOP_STAY_TIME", "STOP_WAIT_TIME",
                                            "DELTA_Z"}));
}

// Each case departs from a working style, network or settings in one respect, so the message can
// be tied to that single change.
TEST(Evaluators_manager, failures) {
  const auto style = test_style();
  auto no_length = std::make_unique<Config::Style>();
  no_length->network.attributes.emplace_back("NAME", "");
  no_length->network.attributes.emplace_back("TIME", "");
  Route_settings with_time;
  with_time.directions_time_attribute_name = "Minutes";
  Route_settings unknown_time;
  unknown_time.directions_time_attribute_name = "Furlongs";
  auto no_time = std::make_unique<Config::Style>();
  no_time->network.attributes.emplace_back("NAME", "");
  no_time->network.attributes.emplace_back("LENGTH", "");
  auto no_name = test_style();
  // NAME is the first attribute that test_style adds, so this removes the primary name and leaves
  // LENGTH and TIME.
  no_name->network.attributes.erase(no_name->network.attributes.begin());
  auto alternates_apart = test_style();
  alternates_apart->network.attributes.emplace_back("ALT_NAME", "");
  // ALT_NAME followed by ALT_NAME3 skips the second alternate, and the name keys must run without
  // a gap.
  alternates_apart->network.attributes.emplace_back("ALT_NAME3", "");
  auto fix_unnamed = test_style();
  fix_unnamed->network.plugins.push_back({"FixUnnamed", 0.5});

  // The temporary network lives until the end of the full expression, so passing it by const
  // reference is fine here.
  EXPECT_EQ(create_failure(*style, Route_test::Test_network(directions_options("", ""))),
            "3/14: Directions length attribute cannot be empty.");
  EXPECT_EQ(create_failure(*style, Route_test::Test_network(directions_options("Furlongs", ""))),
            "3/14: Specified directions length attribute cannot be found.");
  EXPECT_EQ(create_failure(*style, Route_test::Test_network(directions_options("Height", "RoadClass"))),
            "3/28: Specified directions road class attribute cannot be found.");
  const Route_test::Test_network net(directions_options("Height", ""));
  // The message gives the network's attribute, Height, and not the style key LENGTH that is
  // missing.
  EXPECT_EQ(create_failure(*no_length, net), "Invalid cost specified: Height");
  EXPECT_EQ(create_failure(*no_time, net, with_time), "Invalid cost specified: Minutes");
  // Here the style does have TIME; it is the attribute named in the settings that the network
  // lacks, and the message is the same as for a missing key.
  EXPECT_EQ(create_failure(*style, net, unknown_time), "Invalid cost specified: Furlongs");
  EXPECT_EQ(create_failure(*no_time, net), "created");  // TIME needs no style entry without a time attribute
  // A rule that does not parse stops the whole creation, unlike a rule over an unknown key, which
  // just loses its fact.
  EXPECT_EQ(create_failure(*test_style({{"Bad", "changed(ROADGROUP) And"}}), net), "Unexpected rule error.");
  EXPECT_EQ(create_failure(*no_name, net), "Primary name is not defined at configuration file.");
  EXPECT_EQ(create_failure(*alternates_apart, net), "Invalid index range of attribute names to access road names.");
  EXPECT_EQ(create_failure(*fix_unnamed, net), "created");  // "Height" is in meters
  // A length attribute in minutes has no length to measure gaps with.
  EXPECT_EQ(create_failure(*fix_unnamed, Route_test::Test_network(directions_options("Minutes", ""))),
            "Unsupported conversion");
  // The same network works without the plugin, so the unit of the length attribute matters to
  // creation only when FixUnnamed is asked for.
  EXPECT_EQ(create_failure(*test_style(), Route_test::Test_network(directions_options("Minutes", ""))), "created");
}

// A style fact or source field bearing a key of the manager's own
// evaluators would shadow or replace one that others refer to.
TEST(Evaluators_manager, colliding_style_entries) {
  const Route_test::Test_network net(directions_options("Height", ""));
  // The keys include required slots, later evaluators and name keys. ALT_NAME2 is refused although
  // this style registers no alternate names at all.
  for (const char* key : {"SHAPE", "ROADGROUP", "LENGTH", "TIME", "SID", "EID", "TURNANGLE", "STOPS", "NAME",
                          "ALT_NAME2", "BASE_NAME", "DIRECTION"}) {
    // The rule itself would compile, as RoadChanged does in the list test, so the refusal can come
    // only from the fact's key.
    EXPECT_EQ(create_failure(*test_style({{key, "changed(ROADGROUP)"}}), net),
              std::string("Style entry collides with a built-in evaluator key: ") + key);
    auto mapped = test_style();
    // The same key now arrives as an attribute read from a source field. It is the source origin
    // that makes it collide: test_style already lists NAME, LENGTH and TIME without one and is
    // accepted.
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
  // Height is the directions length attribute, so both traversals must carry it; a cost evaluator
  // whose attribute the solve did not carry throws when queried. Each record then holds one edge
  // cost, matching the one name given here.
  for (Traversal_result* t : {&first, &second}) t->start_editing({"Height"});
  Traversal_result::Traversal_result_record record;
  record.edge_costs = {10.0};
  first.records.assign(2, record);
  second.records.assign(5, record);
  Route_settings settings;
  // Two stops, because stop 1 is queried at the end of the test.
  settings.stops.assign(2, Stop("stop", std::make_shared<Geometry::Point>(0.0, 0.0)));
  // The manager was created from empty settings, so this name can reach it only through update.
  settings.restriction_attribute_names = {"Oneway"};

  // Taken once and used across both updates: the evaluators already in the list must take on the
  // new traversal, with no need to fetch the list again.
  const auto& references = manager->get_evaluator_references();
  const auto records = [&] {
    int count = 0;
    // Slot 0 is RECORDS_COUNT, whose answer is the size of the traversal last handed over.
    references[0]->get_table_info(count);
    return count;
  };
  manager->update(first, settings, 0, 1, {0, 1}, 0.0, 0.0, false);
  EXPECT_EQ(records(), 2);
  // Going from 2 to 5 records shows that the second update replaced the first traversal and did
  // not add to it.
  manager->update(second, settings, 0, 1, {0, 1}, 0.0, 0.0, false);
  EXPECT_EQ(records(), 5);
  EXPECT_EQ(manager->get_restriction_names(), std::vector<std::string>{"Oneway"});

  // Without a directions road class attribute ROADGROUP answers 0; without
  // a directions time attribute TIME answers 0.
  int road_class = -1;
  // Slot 13 is ROADGROUP. Record 4 exists only in the second traversal, and the starting value of
  // -1 proves that the 0 was written by the evaluator.
  references[13]->get_edge_info(4, road_class);
  EXPECT_EQ(road_class, 0);
  double time = -1.0;
  // Slot 6 is TIME; both its edge and its stop query must give 0, not throw, when no time
  // attribute is set.
  references[6]->get_edge_info(3, time);
  EXPECT_EQ(time, 0.0);
  references[6]->get_stop_info(1, time);
  EXPECT_EQ(time, 0.0);
}

// The road names and mapped fields the manager registers, read through the
// recognition data after an update; with the style's FixUnnamed plugin a
// short unnamed record between two of one street's records takes its name.
TEST(Evaluators_manager, road_names_and_mapped_fields) {
  Route_test::Test_network net(Evaluator_test::named_street_network());
  const auto named_style = [] {
    auto s = test_style();
    s->network.attributes.emplace_back("ALT_NAME", "");
    // LEVEL is read from the source field Level, with "-1" as the default for records that yield
    // no value.
    s->network.attributes.emplace_back("LEVEL", "-1", "Level", Config::Attribute_origin_type::source);
    return s;
  };
  const auto style = named_style();
  const auto fixing = named_style();
  // The plugin is the one difference between the two styles, so differing NAME results below come
  // from it.
  fixing->network.plugins.push_back({"FixUnnamed", 0.5});

  Geodatabase::Transportation_network_view view(net.network, 3);
  Traversal_result traversal(view);
  traversal.start_editing({"Height"});
  // (street, length in meters): Main St, unnamed 50 m, Main St, N Elm Rd
  // (alternately Main St), an unnamed end of 50 m (more than 10 m).
  const std::pair<std::int32_t, double> legs[] = {{1, 1000.0}, {5, 50.0}, {1, 1000.0}, {6, 1000.0}, {5, 50.0}};
  for (const auto& leg : legs) {
    Traversal_result::Traversal_result_record record;
    // All five records share one edge; what tells them apart is the source object, which decides
    // names and fields, and the Height cost, which the plugin measures gaps with.
    record.edge = {1, 0.0, 1.0};
    record.edge_source = {{0, leg.first}, 0.0, 1.0};
    record.edge_costs = {leg.second};
    traversal.records.push_back(record);
  }
  Route_settings settings;
  settings.stops.assign(2, Stop("stop", std::make_shared<Geometry::Point>(0.0, 0.0)));

  const auto texts = [&](const Config::Style& s, const char* key) {
    // A fresh manager for each query, so no names settled for one style or key can carry over into
    // the next.
    const auto manager = Evaluators_manager::create(s, net.network, settings);
    manager->update(traversal, settings, 0, 1, {0, 1}, 0.0, 0.0, false);
    const Recognition_data data(manager->get_evaluator_references(), manager->get_road_names(),
                                manager->get_restriction_names());
    std::vector<std::string> values;
    for (int r = 0; r < 5; ++r) {
      // The starting text must be overwritten even when the answer is empty; an evaluator that
      // returned without writing would leave "stale" in the result.
      std::string text = "stale";
      data.get_evaluator(data.find_key(key)).get_edge_info(r, text);
      values.push_back(text);
    }
    return values;
  };
  {
    const auto manager = Evaluators_manager::create(*style, net.network, settings);
    EXPECT_EQ(manager->get_road_names(), (std::vector<std::string>{"NAME", "ALT_NAME"}));
    const std::vector<std::string> keys = keys_of(*manager);
    // Six keys from index 14: the mapped LEVEL field is registered ahead of the road names, and
    // the names ahead of the parts taken from them.
    EXPECT_EQ(std::vector<std::string>(keys.begin() + 14, keys.begin() + 20),
              (std::vector<std::string>{"LEVEL", "NAME", "ALT_NAME", "BASE_NAME", "DIRECTION",
                                        "BEGIN_STOPS_POSITION"}));
  }
  // Record 3 lies on N Elm Rd but answers Main St, because the name carried on from the record
  // before is sorted into the primary slot.
  EXPECT_EQ(texts(*style, "NAME"), (std::vector<std::string>{"Main St", "", "Main St", "Main St", ""}));
  // Record 1 lies between two Main St records and takes that name. Record 4 is just as short but
  // has no record after it, so it stays unnamed.
  EXPECT_EQ(texts(*fixing, "NAME"), (std::vector<std::string>{"Main St", "Main St", "Main St", "Main St", ""}));
  // The name displaced from the primary slot in record 3 is not lost; it moves to the alternate
  // one.
  EXPECT_EQ(texts(*style, "ALT_NAME"), (std::vector<std::string>{"", "", "", "N Elm Rd", ""}));
  EXPECT_EQ(texts(*style, "BASE_NAME"), (std::vector<std::string>{"Main", "", "Main", "Main", ""}));
  // Empty in record 3 as well, since its primary name is now Main St and not N Elm Rd.
  EXPECT_EQ(texts(*style, "DIRECTION"), (std::vector<std::string>(5, "")));
  // Records 1 and 4, on street 5, give the style's default. Record 3 gives 3, the value of its own
  // street, so sorting the names does not touch mapped fields.
  EXPECT_EQ(texts(*style, "LEVEL"), (std::vector<std::string>{"2", "-1", "2", "3", "-1"}));
}

// The built-in styles build their evaluators over a network whatever of
// their attributes and source fields it has: facts over missing keys are
// dropped, the others kept.
TEST(Evaluators_manager, built_in_styles) {
  // This network has no signpost tables and no administrative-area field, so style facts that need
  // those keys have nothing to refer to and must not make creation fail.
  Route_test::Test_network net(directions_options("Height", "Oneway"));
  for (const std::string& id : Config::get_styles()) {
    SCOPED_TRACE(id);
    const auto style = Config::create_by_id(id);
    ASSERT_NE(style, nullptr);
    std::unique_ptr<Evaluators_manager> manager;
    // The manager is declared outside the macro because the assertion wraps the assignment in its
    // own block, and the keys are read after it.
    ASSERT_NO_THROW(manager = Evaluators_manager::create(*style, net.network, Route_settings()));
    const std::vector<std::string> keys = keys_of(*manager);
    // A fact expected from each built-in style; finding it shows that dropping facts over missing
    // keys did not take the usable ones with them.
    EXPECT_NE(std::find(keys.begin(), keys.end(), "AzimuthChange"), keys.end());
  }
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
