// The field evaluators: the administrative-border one (made only when the
// style names the attribute and some source names a field), and the
// directed fields of the style's source-mapped attributes (the along or
// against field by the direction of travel, the junction's field, the
// typed defaults); both answer the default where no value of the default's
// type applies.
#include "routing/directions/recognition/field_value_evaluator.h"

#include <gtest/gtest.h>

#include "geodatabase/core/row_value.h"
#include "geodatabase/network/transportation_network_view.h"
#include "routing/solve/route_settings.h"
#include "routing/solve/traversal_result.h"
#include "tests/routing/directions/recognition/named_street_network.h"
#include "tests/routing/route_test_network.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Field_test_sources_ = Field_evaluator_factory::Source_directions;
using Field_test_attribute_ = Directions_configuration::Attribute;

Field_test_sources_ admin_source_(const std::string& field) {
  Field_test_sources_ d;
  d.admin_area_field_name = field;
  return d;
}

TEST(Field_value_evaluators, cross_admin_border_from_style_and_sources) {
  const std::vector<Field_test_attribute_> style{
      {"NAME", ""}, {"CROSSADMINBORDER", "none"}, {"CROSSADMINBORDER", "second"}};
  const auto make = [&](const std::vector<Field_test_attribute_>& attributes,
                        const std::vector<Field_test_sources_>& sources) {
    return Field_evaluator_factory::create("CROSSADMINBORDER", Cross_admin_border_field(), String_field(), attributes,
                                           sources);
  };
  EXPECT_FALSE(make({{"NAME", ""}}, {admin_source_("OBJECTID")}));
  EXPECT_FALSE(make(style, {admin_source_(""), admin_source_("")}));
  EXPECT_FALSE(make(style, {}));
  const auto evaluator = make(style, {admin_source_("OBJECTID"), admin_source_("")});
  ASSERT_TRUE(evaluator);
  EXPECT_EQ(evaluator->get_key_name(), "CROSSADMINBORDER");
  EXPECT_EQ(evaluator->get_value_type(), Geodatabase::Value_type::text);

  Route_test::Test_network net;
  Geodatabase::Transportation_network_view view(net.network, 3);
  Traversal_result traversal(view);
  traversal.records.resize(3);
  traversal.records[0].edge = {Route_test::row_street_edge(view, net, 150, true), 0.0, 1.0};
  traversal.records[0].edge_source = view.get_source_object_for_edge(traversal.records[0].edge);
  traversal.records[1].edge = {-1, 0.0, 0.0};  // no edge
  traversal.records[2].edge = {1, 0.0, 1.0};
  traversal.records[2].edge_source = {{1, 1}, 0.0, 1.0};  // a source without a field
  Route_settings settings;
  evaluator->update({traversal, settings, 0, 1, {0, 1}, 0.0, 0.0, false});
  // Record 0's feature is read, but an object id is no text: the default
  // (the first attribute of that name).
  for (int r = 0; r < 3; ++r) {
    std::string text = "stale";
    evaluator->get_edge_info(r, text);
    EXPECT_EQ(text, "none") << r;
  }
}


using Field_test_origin_ = Directions_configuration::Attribute_origin_type;
using Field_test_mapping_ = Geodatabase::Transportation_network_definition::Directions::Field_mapping;

// Row streets (source 0) carry a level along and against their digitized
// direction and a floor text; crossings (source 2) a junction level. Only
// the streets and the crossings map the key "Level".
Route_test::Network_options mapped_field_network() {
  Route_test::Network_options options;
  options.columns = 6;  // crossings 10 (junction 5) and 11 (junction 15)
  options.rows = 3;
  options.edit_model = [](Route_test::gen::Model& m) {
    const auto field = [](std::int32_t source, const char* name, bool integer) {
      Route_test::gen::Feature_field f;
      f.source = source;
      f.name = name;
      f.integer = integer;
      return f;
    };
    auto along = field(0, "LevelAlong", true), against = field(0, "LevelAgainst", true);
    auto floor = field(0, "FloorText", false), junction = field(2, "JunctionLevel", true);
    for (std::int32_t street = 1; street <= 9; ++street) {
      if (street != 2) along.integers[street] = 10 * street;  // row street 2: null
      against.integers[street] = -10 * street;
      floor.texts[street] = "F" + std::to_string(street);
    }
    junction.integers[10] = 5;
    m.feature_fields = {along, against, floor, junction};
  };
  options.edit_definition = [](Geodatabase::Transportation_network_definition& definition) {
    auto directions = Evaluator_test::directions_per_source(definition);
    for (auto& source : directions.source_directions) source.street_name_fields.emplace_back();
    directions.source_directions[0].field_mappings = {Field_test_mapping_{"Floor", "", "FloorText", "FloorText"},
                                                      Field_test_mapping_{"Level", "", "LevelAlong", "LevelAgainst"},
                                                      Field_test_mapping_{"Level", "", "FloorText", "FloorText"}};
    directions.source_directions[1].field_mappings = {Field_test_mapping_{"Other", "", "FloorText", ""}};
    directions.source_directions[2].field_mappings = {Field_test_mapping_{"Level", "JunctionLevel", "", ""}};
    definition.set_directions(directions);
  };
  return options;
}

// Only source-mapped attributes make evaluators, in attribute order, typed
// by the defaults table (exact names) or as text.
TEST(Field_value_evaluators, mapping_fields_from_style) {
  const std::vector<Field_test_attribute_> style{
      {"LEVEL", "-1", "Level", Field_test_origin_::source},
      {"NAME", ""},
      {"FROM_FLOOR_NAME", "", "Floor", Field_test_origin_::source},
      {"ROADGROUP", "1", "Level", Field_test_origin_::network},
      {"TURNANGLE", "0", "Level", Field_test_origin_::source},
      {"turnangle", "0", "Level", Field_test_origin_::source},
      {"FROMVALENCY", "7x", "Floor", Field_test_origin_::source},
  };
  const auto evaluators = Field_evaluator_factory::create_mapping_fields(style, {});
  std::vector<std::pair<std::string, Geodatabase::Value_type>> got;
  for (const auto& e : evaluators) got.emplace_back(e->get_key_name(), e->get_value_type());
  using Type = Geodatabase::Value_type;
  EXPECT_EQ(got, (std::vector<std::pair<std::string, Type>>{{"LEVEL", Type::int32},
                                                             {"FROM_FLOOR_NAME", Type::text},
                                                             {"TURNANGLE", Type::float64},
                                                             {"turnangle", Type::text},
                                                             {"FROMVALENCY", Type::int32}}));
  EXPECT_TRUE(Field_evaluator_factory::create_mapping_fields({{"NAME", ""}}, {}).empty());
}

TEST(Field_value_evaluators, directed_fields_over_a_network) {
  Route_test::Test_network net(mapped_field_network());
  const std::vector<Field_test_attribute_> style{{"LEVEL", "-1", "Level", Field_test_origin_::source},
                                                 {"FROM_FLOOR_NAME", "", "Floor", Field_test_origin_::source},
                                                 {"FROMVALENCY", "7", "Floor", Field_test_origin_::source}};
  const auto evaluators =
      Field_evaluator_factory::create_mapping_fields(style, net.network->get_definition().get_directions().source_directions);
  ASSERT_EQ(evaluators.size(), 3u);
  Evaluator_observer& level = *evaluators[0];
  Evaluator_observer& floor = *evaluators[1];
  Evaluator_observer& valency = *evaluators[2];

  Geodatabase::Transportation_network_view view(net.network, 3);
  Traversal_result traversal(view);
  traversal.records.resize(6);
  const auto on_street = [&](int record, std::int64_t eid) {
    traversal.records[static_cast<std::size_t>(record)].edge = {eid, 0.0, 1.0};
    traversal.records[static_cast<std::size_t>(record)].edge_source =
        view.get_source_object_for_edge(traversal.records[static_cast<std::size_t>(record)].edge);
    traversal.records[static_cast<std::size_t>(record)].junction_eid = view.get_from_to_junctions(eid).second;
  };
  on_street(0, Route_test::row_street_edge(view, net, 150, true));
  on_street(1, Route_test::row_street_edge(view, net, 150, false));
  traversal.records[1].junction_source = {2, 10};  // a crossing with a level
  traversal.records[2].edge = {-1, 0.0, 0.0};      // no edge, a crossing without a level
  traversal.records[2].junction_source = {2, 11};
  traversal.records[3].edge = {1, 0.0, 1.0};
  traversal.records[3].edge_source = {{1, 5}, 0.0, 1.0};  // a ferry: no "Level" mapping
  traversal.records[4].edge = {1, 0.0, 1.0};
  traversal.records[4].edge_source = {{0, 2}, 0.25, 0.5};  // row street 2 along: null level
  traversal.records[5].edge = {1, 0.0, 1.0};
  traversal.records[5].edge_source = {{0, 2}, 0.5, 0.25};  // against
  ASSERT_LT(traversal.records[0].edge_source.from_position, traversal.records[0].edge_source.to_position);
  ASSERT_GT(traversal.records[1].edge_source.from_position, traversal.records[1].edge_source.to_position);
  // The records' edge features are read with their mapped edge fields in
  // one query per source.
  const std::vector<Traversal_result::Traversal_result_record> records = traversal.records;
  traversal.start_editing({"Height"});
  traversal.add_record(records[0]);
  traversal.stop_editing({0.0});
  const Traversal_result::Field_values* cached = traversal.get_cached_field_values(0, 1, false);
  ASSERT_NE(cached, nullptr);
  EXPECT_EQ(cached->count("LevelAlong") + cached->count("LevelAgainst") + cached->count("FloorText"), 3u);
  traversal.records = records;
  Route_settings settings;
  for (const auto& e : evaluators) e->update({traversal, settings, 0, 1, {0, 1}, 0.0, 0.0, false});

  struct Case {
    int record;
    int level;
    const char* floor;
  };
  const Case cases[] = {{0, 10, "F1"}, {1, -10, "F1"}, {2, -1, ""}, {3, -1, ""}, {4, -1, "F2"}, {5, -20, "F2"}};
  for (const Case& c : cases) {
    int value = 99;
    level.get_edge_info(c.record, value);
    EXPECT_EQ(value, c.level) << c.record;
    std::string text = "stale";
    floor.get_edge_info(c.record, text);
    EXPECT_EQ(text, c.floor) << c.record;
    // A text field where an integer is expected: the default.
    valency.get_edge_info(c.record, value);
    EXPECT_EQ(value, 7) << c.record;
  }
  // Junctions: the crossing's level as text; a crossing without a value,
  // a street junction (no mapping) and no junction give the default.
  std::string text;
  level.get_to_junction_info(1, text);
  EXPECT_EQ(text, "5");
  for (int record : {2, 0}) {
    traversal.records[0].junction_source = {3, 1};
    level.get_to_junction_info(record, text);
    EXPECT_EQ(text, "-1") << record;
  }
  level.get_to_junction_info(4, text);  // junction source -1
  EXPECT_EQ(text, "-1");

  // Adjacent edges at the end of record 0 read along or against by their
  // own direction away from the junction.
  const int adjacent_count = traversal.get_adjacent_edge_count(0);
  ASSERT_GT(adjacent_count, 0);
  int along = 0, against = 0;
  for (int a = 0; a < adjacent_count; ++a) {
    const auto range = traversal.get_adjacent_edge_source_range_info(0, a);
    const bool street = range.source_object.source_id == 0;  // else a ferry, without the mapping
    const int object = static_cast<int>(range.source_object.object_id);
    const bool is_along = range.to_position > range.from_position;
    if (street) (is_along ? along : against) += 1;
    int value = 0;
    level.get_adjacent_info(0, a, value);
    EXPECT_EQ(value, !street || (object == 2 && is_along) ? -1 : (is_along ? 10 : -10) * object) << a;
    level.get_adjacent_info(0, a, text);
    EXPECT_EQ(text, std::to_string(value)) << a;
  }
  EXPECT_GT(along, 0);
  EXPECT_GT(against, 0);
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
