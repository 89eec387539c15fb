// The road name generator: the name keys it takes from a style and their
// failures; over a generated network whose street features carry name
// fields, the names of every record (duplicates dropped, the sort's swaps,
// records without a source), a second leg not inheriting the first's
// names, and the names of adjacent edges and of end junctions.
#include "routing/directions/recognition/directions_name_generator.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "geodatabase/network/transportation_network_view.h"
#include "routing/directions/recognition/record_evaluators.h"
#include "routing/solve/route_settings.h"
#include "routing/solve/traversal_result.h"
#include "tests/routing/directions/recognition/named_street_network.h"
#include "tests/routing/route_test_network.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Name_test_attribute_ = Directions_configuration::Attribute;
using Name_test_part_ = Road_name::Component_type;
using Name_test_definition_ = Geodatabase::Transportation_network_definition;
using Name_test_view_ = Geodatabase::Transportation_network_view;

std::string name_generator_keys(const std::vector<std::string>& attribute_names) {
  std::vector<Name_test_attribute_> attributes;
  for (const std::string& name : attribute_names) attributes.emplace_back(name, "");
  try {
    const auto generator = Directions_name_generator::create(attributes, {}, nullptr);
    std::string keys;
    for (const std::string& key : generator->get_name_keys()) keys += (keys.empty() ? "" : " ") + key;
    return keys;
  } catch (const std::runtime_error& e) {
    return e.what();
  }
}

TEST(Directions_name_generator, name_keys) {
  const char* const range = "Invalid index range of attribute names to access road names.";
  const char* const primary = "Primary name is not defined at configuration file.";
  struct Case {
    std::vector<std::string> attributes;
    std::string expected;
  };
  const Case cases[] = {
      {{"NAME"}, "NAME"},
      {{"LENGTH", "NAME", "ALT_NAME2", "TIME", "ALT_NAME"}, "NAME ALT_NAME ALT_NAME2"},
      {{"NAME", "ALT_NAME", "ALT_NAME3"}, range},
      {{"NAME", "ALT_NAME5"}, "NAME ALT_NAME5"},
      {{"NAME", "ALT_NAME", "ALT_NAME"}, range},
      {{"NAME", "ALT_NAMEX", "ALT_NAME"}, "NAME ALT_NAME ALT_NAMEX"},  // 0 and 1
      {{"NAME", "ALT_NAME2147483647", "ALT_NAME2147483646"}, "NAME ALT_NAME2147483646 ALT_NAME2147483647"},
      {{"NAME", "ALT_NAME2147483647", "ALT_NAME99999999999"}, range},  // both read as the largest int
      {{"ALT_NAME", "ALT_NAME2"}, primary},
      {{"name"}, primary},
      {{}, primary},
  };
  for (const Case& c : cases) EXPECT_EQ(name_generator_keys(c.attributes), c.expected) << c.expected;
}

class Name_generator_leg_ {
 public:
  explicit Name_generator_leg_(const Route_test::Test_network& net) : view_(net.network, 3) {}

  // The edge of street `object` under `position` (0..1), along it.
  void add(std::int32_t object, double position) {
    for (const Name_test_view_::Edge_position& e :
         view_.get_edges_for_source_object(Name_test_view_::Source_object_position{{0, object}, position}, false)) {
      if (view_.get_edge_direction(e.eid) != Name_test_view_::Edge_direction::along_digitized) continue;
      Traversal_result::Traversal_result_record record;
      record.edge = {e.eid, 0.0, 1.0};
      record.edge_source = view_.get_source_object_for_edge(record.edge);
      record.junction_eid = view_.get_from_to_junctions(e.eid).second;
      record.junction_source = view_.get_source_object_for_junction(record.junction_eid);
      traversal.records.push_back(record);
      return;
    }
    FAIL() << "no edge on street " << object;
  }
  void add_without_edge() { traversal.records.emplace_back(); }

  void update(Directions_name_generator& generator) {
    const Evaluators_manager::Evaluators_settings settings{traversal, route_settings_, 0, 1, {0, 1}, 0.0, 0.0, false};
    sid.update(settings);
    eid.update(settings);
    generator.update(settings);
  }

  void set_junction_source(int record, const Name_test_view_::Source_object& source) {
    traversal.records[static_cast<std::size_t>(record)].junction_source = source;
  }

 private:
  Name_test_view_ view_;
  Route_settings route_settings_;

 public:
  Traversal_result traversal{view_};
  Sid_evaluator sid;
  Eid_evaluator eid;
};

std::unique_ptr<Directions_name_generator> named_street_generator(const Route_test::Test_network& net) {
  return Directions_name_generator::create({{"NAME", ""}, {"ALT_NAME", "none"}, {"LENGTH", ""}},
                                           net.network->get_definition().get_directions().source_directions, nullptr);
}

// "full/priority" of every slot of every record ("-" for a name without
// parts).
std::vector<std::string> name_table(const std::vector<std::vector<Road_name>>& records) {
  std::vector<std::string> rows;
  for (const auto& list : records) {
    std::string row;
    for (const Road_name& name : list) {
      if (!row.empty()) row += " | ";
      row += name.has_components()
                 ? name.get_component(Name_test_part_::full_name) + "/" + std::to_string(name.get_priority())
                 : "-";
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(Directions_name_generator, names_per_record) {
  Route_test::Test_network net(Evaluator_test::named_street_network());
  const auto generator = named_street_generator(net);
  Name_generator_leg_ leg(net);
  leg.add(1, 1.0 / 6);  // row street 1: Main St, its alternate dropped
  leg.add(1, 3.0 / 6);
  leg.add(6, 0.25);  // column street 6: N Elm Rd, alternately Main St
  leg.add(6, 0.75);
  leg.add(7, 0.25);  // Pine Ct; its alternate fields are null (read as empty texts)
  leg.add_without_edge();
  leg.update(*generator);
  // Main St goes on along street 6's alternate: the sort shows it there,
  // as a copy of the first Main St (the alternate lacks the prefix
  // direction part, a difference of level 1).
  EXPECT_EQ(name_table(generator->get_road_names()),
            (std::vector<std::string>{"Main St/1 | -", "Main St/1 | -", "Main St/1 | N Elm Rd/1",
                                      "Main St/1 | N Elm Rd/1", "Pine Ct/1 | /2", "- | -"}));
  Road_name& name = generator->generate_road_name(0, 2, leg.sid);
  EXPECT_EQ(name.get_component(Name_test_part_::street_name), "Main");
  EXPECT_EQ(name.get_component(Name_test_part_::suffix_type), "St");
  EXPECT_THROW(generator->generate_road_name(2, 0, leg.sid), std::out_of_range);
  EXPECT_THROW(generator->generate_road_name(0, 6, leg.sid), std::out_of_range);

  // A later leg keeps nothing of this one: its only record's primary is
  // Main St even though the slot held Main St as an alternate before.
  Name_generator_leg_ second(net);
  second.add(6, 0.25);
  second.update(*generator);
  second.traversal.records.clear();
  second.add(1, 1.0 / 6);
  second.update(*generator);
  EXPECT_EQ(name_table(generator->get_road_names()), (std::vector<std::string>{"Main St/1 | -"}));
}

// No source has a third street-name record: ALT_NAME2 has no sources, and
// every record with a source gets an empty full name in its slot.
TEST(Directions_name_generator, name_without_sources) {
  Route_test::Test_network net(Evaluator_test::named_street_network());
  const auto generator = Directions_name_generator::create(
      {{"NAME", ""}, {"ALT_NAME", ""}, {"ALT_NAME2", "x"}},
      net.network->get_definition().get_directions().source_directions, nullptr);
  Name_generator_leg_ leg(net);
  leg.add(1, 1.0 / 6);
  leg.add(6, 0.75);
  leg.add_without_edge();
  leg.update(*generator);
  EXPECT_EQ(name_table(generator->get_road_names()),
            (std::vector<std::string>{"Main St/1 | - | /0", "Main St/1 | N Elm Rd/1 | /0", "- | - | -"}));
}

TEST(Directions_name_generator, adjacent_and_junction_names) {
  Route_test::Test_network net(Evaluator_test::named_street_network());
  const auto generator = named_street_generator(net);
  Name_generator_leg_ leg(net);
  leg.add(1, 3.0 / 6);  // ends at x 200, where street 6 begins
  leg.add(6, 0.25);     // ends at (200, 100)
  leg.update(*generator);
  const std::vector<std::string> expected_next = name_table({generator->get_road_names()[1]});

  const int count = leg.traversal.get_adjacent_edge_count(0);
  ASSERT_GT(count, 1);
  bool next_seen = false;
  for (int a = 0; a < count; ++a) {
    long long edge = -1;
    leg.eid.get_adjacent_info(0, a, edge);
    const auto source = leg.traversal.get_adjacent_edge_source_info(0, a);
    std::vector<Road_name> names;
    for (int k = 0; k < 2; ++k) names.push_back(generator->generate_adjacent_road_name(k, 0, a, leg.sid, leg.eid));
    if (edge == leg.traversal.records[1].edge.eid) {
      next_seen = true;
      EXPECT_EQ(name_table({names}), expected_next) << a;  // the sorted names of the next record
    } else if (source.source_id == 0 && source.object_id == 1) {
      // Adjacent names are not de-duplicated.
      EXPECT_EQ(name_table({names}), (std::vector<std::string>{"Main St/1 | Main Street/2"})) << a;
    } else if (source.source_id == 0 && source.object_id == 6) {
      EXPECT_EQ(name_table({names}), (std::vector<std::string>{"N Elm Rd/1 | Main St/2"})) << a;
    }
  }
  EXPECT_TRUE(next_seen);

  // Record 0 ends at a junction without a feature: names without parts.
  // A crossing reads its name field; a system junction (no name fields)
  // gives each part's default.
  EXPECT_EQ(name_table({{generator->generate_intersection_name(0, 0, leg.sid),
                         generator->generate_intersection_name(1, 0, leg.sid)}}),
            (std::vector<std::string>{"- | -"}));
  leg.set_junction_source(1, {2, 10});
  EXPECT_EQ(generator->generate_intersection_name(0, 1, leg.sid).get_component(Name_test_part_::full_name),
            "Five Corners");
  leg.set_junction_source(0, {3, 1});
  EXPECT_EQ(name_table({{generator->generate_intersection_name(0, 0, leg.sid),
                         generator->generate_intersection_name(1, 0, leg.sid)}}),
            (std::vector<std::string>{"/0 | none none/0"}));
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
