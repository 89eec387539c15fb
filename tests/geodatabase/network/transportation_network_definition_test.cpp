// The network dataset definition as a value: lookups by name, the unit
// factors, table-name unqualifying, copies and moves.
#include "geodatabase/network/transportation_network_definition.h"

#include <gtest/gtest.h>

#include <string>

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Definition = Transportation_network_definition;
using Units = Definition::Attribute_units;

Definition::Source model_source(const std::string& name, Definition::Element_type type) {
  Definition::Source s;
  s.name = name;
  s.element_type = type;
  return s;
}

TEST(Transportation_network_definition, new_definition_finds_nothing) {
  const Definition d;
  EXPECT_EQ(d.get_source_count(), 0);
  EXPECT_EQ(d.get_attribute_count(), 0);
  EXPECT_EQ(d.find_source(""), -1);
  EXPECT_EQ(d.find_attribute(""), -1);
  EXPECT_EQ(d.get_dataset_id(), -1);
  EXPECT_EQ(d.get_spatial_reference_code(), 0);
  EXPECT_EQ(d.get_traffic_data().time_slice_minutes, -1);
  EXPECT_EQ(d.get_traffic_data().first_time_slice_start, -1);
  EXPECT_EQ(d.get_directions().length_units, Units::unknown);
  EXPECT_EQ(static_cast<int>(d.get_item_type()), 7);
}

TEST(Transportation_network_definition, find_takes_the_first_exact_name) {
  Definition d;
  d.add_source(model_source("Streets", Definition::Element_type::edge));
  d.add_source(model_source("Junctions", Definition::Element_type::junction));
  d.add_source(model_source("Streets", Definition::Element_type::junction));
  Definition::Attribute a;
  a.name = "Minutes";
  d.add_attribute(a);
  d.add_attribute(a);
  EXPECT_EQ(d.find_source("Streets"), 0);
  EXPECT_EQ(d.find_source("Junctions"), 1);
  EXPECT_EQ(d.find_source("streets"), -1);
  EXPECT_EQ(d.find_source("Street"), -1);
  EXPECT_EQ(d.find_attribute("Minutes"), 0);
  EXPECT_EQ(d.find_attribute("MINUTES"), -1);
}

TEST(Transportation_network_definition, unit_factors) {
  struct Row {
    int units;
    double meters, miles, seconds;
  };
  const Row rows[] = {
      {0, -1, -1, -1},
      {1, 0.3048, 0.0001893939393939394, -1},
      {2, 1609.344, 1.0, -1},
      {3, 1.0, 0.0006213711922373339, -1},
      {4, 1000.0, 0.621371192237334, -1},
      {5, 1852.0, 1.1507794480235425, -1},
      {6, 111120.0, 69.04676688141255, -1},
      {7, -1, -1, 60.0},
      {8, -1, -1, 3600.0},
      {9, -1, -1, -1},
      {-1, -1, -1, -1},
  };
  for (const Row& r : rows) {
    const auto u = static_cast<Units>(r.units);
    EXPECT_EQ(Definition::convert_units_to_meters(u), r.meters) << r.units;
    EXPECT_EQ(Definition::convert_units_to_miles(u), r.miles) << r.units;
    EXPECT_EQ(Definition::convert_units_to_seconds(u), r.seconds) << r.units;
  }
}

TEST(Transportation_network_definition, unqualify_table_name_cuts_at_the_first_dot) {
  const std::pair<const char*, const char*> rows[] = {
      {"Streets", "Streets"}, {"main.Streets", "Streets"}, {"db.main.Streets", "main.Streets"},
      {".Streets", "Streets"}, {"Streets.", ""},           {"\"a.b\".c", "b\".c"},
      {"", ""},
  };
  for (const auto& r : rows) EXPECT_EQ(Definition::unqualify_table_name(r.first), r.second) << r.first;
}

TEST(Transportation_network_definition, traffic_data_is_present_by_its_profiles_table) {
  Definition d;
  Definition::Traffic_data t;
  t.time_slice_minutes = 15;
  t.first_time_slice_field_name = "SliceFirst";
  d.set_traffic_data(t);
  EXPECT_TRUE(d.get_traffic_data().profiles_table_name.empty());
  EXPECT_EQ(d.get_traffic_data().time_slice_minutes, 15);
}

TEST(Transportation_network_definition, copies_are_deep_and_moves_empty_the_source) {
  Definition d("Streets_ND");
  d.set_dataset_id_(4);
  d.add_source(model_source("Streets", Definition::Element_type::edge));
  Definition::Attribute a;
  a.name = "Minutes";
  Definition::Attribute::Parameter p;
  p.name = "Factor";
  p.value = Definition::Attribute_value::of_float64(1.5);
  a.parameters.push_back(p);
  d.add_attribute(a);
  Definition::Assignment s;
  s.attribute_name = "Minutes";
  d.add_assignment(s);
  d.set_time_zone_table_name("Zones");

  Definition copy(d);
  EXPECT_EQ(copy.get_name(), "Streets_ND");
  EXPECT_EQ(copy.get_dataset_id(), 4);
  ASSERT_EQ(copy.get_attribute_count(), 1);
  EXPECT_EQ(copy.get_attributes()[0].parameters[0].value, Definition::Attribute_value::of_float64(1.5));

  Definition moved(std::move(d));
  EXPECT_EQ(moved.get_source_count(), 1);
  EXPECT_EQ(moved.get_assignments().size(), 1u);
  EXPECT_EQ(moved.get_time_zone_table_name(), "Zones");
  EXPECT_EQ(d.get_source_count(), 0);  // NOLINT(bugprone-use-after-move): the moved-from state is the contract
  EXPECT_EQ(d.get_attribute_count(), 0);
  EXPECT_EQ(d.get_assignments().size(), 0u);
  EXPECT_EQ(d.get_time_zone_table_name(), "");
  EXPECT_EQ(copy.get_source_count(), 1);
}

TEST(Transportation_network_definition, catalog_row_has_no_path_subtypes_or_infos) {
  const Definition d("Streets_ND");
  std::string path = "x", info1 = "x", info2 = "x", text1 = "x", text2 = "x";
  int subtype1 = 5, subtype2 = 5, properties = 5;
  d.get_catalog_dataset_fields_(path, subtype1, subtype2, info1, info2, text1, text2, properties);
  EXPECT_EQ(path + info1 + info2 + text1 + text2, "");
  EXPECT_EQ(subtype1, -1);
  EXPECT_EQ(subtype2, -1);
  EXPECT_EQ(properties, 0);
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
