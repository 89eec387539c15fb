// The "DENetworkDataset" document: what the writer puts out, round trips
// through the reader, and hand-edited documents the reader accepts or
// refuses with its codes.
#include <gtest/gtest.h>

#include <string>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/network/transportation_network_definition.h"
#include "tests/geodatabase/geodatabase_test_support.h"
#include "tests/geodatabase/schema/xml/xml_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Definition = Transportation_network_definition;
using Geodatabase_test::document_of;
using Geodatabase_test::error_code_of;
using Geodatabase_test::is_well_formed;
using Geodatabase_test::read_document;
using Value = Definition::Attribute_value;

Definition::Source xml_source(const std::string& name, Definition::Element_type type, bool locatable = true) {
  Definition::Source s;
  s.name = name;
  s.element_type = type;
  s.default_locatable = locatable;
  return s;
}

Definition::Attribute xml_attribute(const std::string& name, Definition::Attribute_type usage,
                                Definition::Attribute_value_type type, Definition::Attribute_units units) {
  Definition::Attribute a;
  a.name = name;
  a.usage_type = usage;
  a.data_type = type;
  a.units = units;
  return a;
}

// A definition that uses every part of the document.
Definition full_definition() {
  using E = Definition::Element_type;
  using T = Definition::Attribute_value_type;
  using A = Definition::Attribute_type;
  using U = Definition::Attribute_units;
  Definition d("Streets_ND");
  d.set_dataset_id_(12);
  d.set_spatial_reference_code(4326);
  d.add_source(xml_source("Streets", E::edge));
  d.add_source(xml_source("Ferries", E::edge, false));
  d.add_source(xml_source("Streets_ND_Junctions", E::junction));
  d.add_source(xml_source("Crossings", E::junction));
  d.add_source(xml_source("Turns", E::turn));
  Definition::Attribute minutes = xml_attribute("Minutes", A::cost, T::float64, U::minutes);
  minutes.use_by_default = true;
  Definition::Attribute::Parameter factor;
  factor.name = "Factor";
  factor.value = Value::of_float64(0.1);
  minutes.parameters.push_back(factor);
  Definition::Attribute::Parameter scale;
  scale.name = "Scale";
  scale.value = Value::of_float32(1.25f);
  minutes.parameters.push_back(scale);
  d.add_attribute(minutes);
  Definition::Attribute oneway = xml_attribute("Oneway", A::restriction, T::boolean, U::unknown);
  Definition::Attribute::Parameter prohibited;
  prohibited.name = "Restriction Usage";
  prohibited.usage_type = Definition::Parameter_usage_type::restriction;
  prohibited.value = Value::of_int32(-1);
  oneway.parameters.push_back(prohibited);
  Definition::Attribute::Parameter strict;
  strict.name = "Strict";
  strict.value = Value::of_bool(true);
  oneway.parameters.push_back(strict);
  d.add_attribute(oneway);
  d.add_attribute(xml_attribute("RoadClass", A::descriptor, T::int32, U::unknown));
  d.add_attribute(xml_attribute("Hierarchy", A::hierarchy, T::int32, U::unknown));
  d.add_attribute(xml_attribute("Meters", A::cost, T::float64, U::meters));

  Definition::Assignment by_default;
  by_default.attribute_name = "Minutes";
  by_default.element_type = E::junction;
  by_default.evaluator_clsid = "{8BFDB9A0-0000-0000-0000-000000000001}";
  by_default.evaluator_data = {{"Value", "double", "0"}};
  d.add_assignment(by_default);
  Definition::Assignment against;
  against.attribute_name = "Oneway";
  against.element_type = E::edge;
  against.source_name = "Streets";
  against.edge_direction = Definition::Edge_direction::against_digitized;
  against.evaluator_clsid = "{8BFDB9A0-0000-0000-0000-000000000002}";
  against.evaluator_data = {{"Expression", "string", "[Oneway] = \"TF\" & <x>"}, {"Count", "int", "3"}};
  d.add_assignment(against);
  Definition::Assignment turn;
  turn.attribute_name = "Minutes";
  turn.element_type = E::turn;
  turn.source_name = "Turns";
  turn.evaluator_clsid = "{8BFDB9A0-0000-0000-0000-000000000003}";
  turn.evaluator_data = {{"Flag", "boolean", "true"}};
  d.add_assignment(turn);

  Definition::Directions directions;
  directions.length_units = U::kilometers;
  directions.length_attribute_name = "Meters";
  directions.time_attribute_name = "Minutes";
  directions.road_class_attribute_name = "RoadClass";
  directions.signpost_feature_class_name = "Signposts";
  directions.signpost_streets_table_name = "Signposts_Streets";
  directions.attribute_mappings = {{"Speed", "Minutes"}, {"Hint", ""}};
  Definition::Directions::Source_directions streets;
  streets.source_name = "Streets";
  streets.admin_area_field_name = "Area";
  Definition::Directions::Street_name_fields names;
  names.prefix_direction_field = "PreDir";
  names.prefix_type_field = "PreType";
  names.street_name_field = "Name";
  names.suffix_direction_field = "SufDir";
  names.suffix_type_field = "SufType";
  names.priority = 1;
  names.highway_direction_field = "HwyDir";
  names.language_field = "Lang";
  names.full_name_field = "Full";
  streets.street_name_fields.push_back(names);
  streets.field_mappings.push_back({"Heading", "Dir", "", "AgainstDir"});
  streets.field_mappings.push_back({"Plain", "", "", ""});
  streets.landmark_event_sources.push_back({"Shops", "Label", "Level", 35.5, true});
  streets.landmark_maneuver_sources.push_back({"Towers", "Name", "", 100.0, false});
  directions.source_directions.push_back(streets);
  Definition::Directions::Source_directions ferries;
  ferries.source_name = "Ferries";
  ferries.field_mappings.push_back({"Only", "A", "B", "C"});  // no street names: not written
  directions.source_directions.push_back(ferries);
  d.set_directions(directions);

  Definition::Traffic_data traffic;
  traffic.profiles_table_name = "DailyProfiles";
  traffic.time_slice_minutes = 15;
  traffic.first_time_slice_start = 510;
  traffic.first_time_slice_field_name = "SpeedFactor_0000";
  traffic.last_time_slice_field_name = "SpeedFactor_2345";
  traffic.join_table_travel_time_field_name = "BaseMinutes";
  d.set_traffic_data(traffic);
  d.set_time_zone_attribute_name("TimeZoneID");
  d.set_time_zone_table_name("TimeZones");
  return d;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(Transportation_network_definition_xml, new_definition_writes_the_fixed_children) {
  const std::string text = document_of(Definition("Streets_ND"), false);
  ASSERT_TRUE(is_well_formed(text.data(), text.size()));
  const std::string head =
      "<DENetworkDataset xsi:type=\"typens:DENetworkDataset\"><CatalogPath>\\Streets_ND</CatalogPath>"
      "<Name>Streets_ND</Name><ChildrenExpanded>false</ChildrenExpanded>"
      "<DatasetType>kaldoDTNetworkDataset</DatasetType><DSID>-1</DSID><Versioned>false</Versioned>"
      "<CanVersion>false</CanVersion><ConfigurationKeyword></ConfigurationKeyword><Extent xsi:nil=\"true\" />";
  EXPECT_EQ(text.substr(0, head.size()), head);
  const std::string tail =
      "</SpatialReference><LogicalNetworkName>Streets_ND</LogicalNetworkName><NetworkType>1</NetworkType>"
      "<Buildable>false</Buildable><SupportsTurns>true</SupportsTurns><Properties xsi:nil=\"true\" />"
      "<UserData xsi:nil=\"true\" />"
      "<EdgeFeatureSources xsi:type=\"typens:ArrayOfEdgeFeatureSource\"></EdgeFeatureSources>"
      "<JunctionFeatureSources xsi:type=\"typens:ArrayOfJunctionFeatureSource\"></JunctionFeatureSources>"
      "<SystemJunctionSources xsi:type=\"typens:ArrayOfSystemJunctionSource\"></SystemJunctionSources>"
      "<TurnFeatureSources xsi:type=\"typens:ArrayOfTurnFeatureSource\"></TurnFeatureSources>"
      "<EvaluatedNetworkAttributes xsi:type=\"typens:ArrayOfEvaluatedNetworkAttribute\">"
      "</EvaluatedNetworkAttributes>"
      "<NetworkAssignments xsi:type=\"typens:ArrayOfNetworkAssignment\"></NetworkAssignments>"
      "<HierarchyAttributeName></HierarchyAttributeName><HierarchyMaxValues></HierarchyMaxValues>"
      "<NetworkElevationModel>-1</NetworkElevationModel><LogicalNetworkID>-1</LogicalNetworkID>"
      "<SchemaGeneration>-1</SchemaGeneration><BuildTime>-1</BuildTime></DENetworkDataset>";
  ASSERT_GT(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  EXPECT_NE(document_of(Definition("Streets_ND"), true).find("xmlns:typens="), std::string::npos);

  const Definition back = read_document<Definition>(text);
  EXPECT_EQ(back.get_name(), "Streets_ND");
  EXPECT_EQ(back.get_spatial_reference_code(), 0);
  EXPECT_EQ(back.get_source_count(), 0);
  EXPECT_TRUE(back.get_directions().source_directions.empty());
}

TEST(Transportation_network_definition_xml, writes_tokens_ids_and_fixed_forms) {
  const std::string text = document_of(full_definition(), true);
  ASSERT_TRUE(is_well_formed(text.data(), text.size()));
  const char* expected[] = {
      // Edge sources first, then other junctions, system junctions, turns.
      "<EdgeFeatureSource xsi:type=\"typens:EdgeFeatureSource\"><ID>1</ID><ClassID>-1</ClassID>"
      "<Name>Streets</Name><ElementType>kaldoNETEdge</ElementType><Properties xsi:nil=\"true\" />"
      "<NetworkSourceDirections xsi:type=\"typens:NetworkSourceDirections\"><AdminAreaFieldName>Area",
      "<ID>2</ID><ClassID>-1</ClassID><Name>Ferries</Name><ElementType>kaldoNETEdge</ElementType>"
      "<Properties xsi:type=\"typens:PropertySet\"><PropertyArray xsi:type=\"typens:ArrayOfPropertySetProperty\">"
      "<PropertySetProperty xsi:type=\"typens:PropertySetProperty\"><Key>DefaultLocatable</Key>"
      "<Value xsi:type=\"xs:boolean\">false</Value></PropertySetProperty></PropertyArray></Properties>"
      "<FromElevationFieldName></FromElevationFieldName>",
      "<JunctionFeatureSource xsi:type=\"typens:JunctionFeatureSource\"><ID>3</ID><ClassID>-1</ClassID>"
      "<Name>Crossings</Name>",
      "<SystemJunctionSource xsi:type=\"typens:SystemJunctionSource\"><ID>4</ID><ClassID>-1</ClassID>"
      "<Name>Streets_ND_Junctions</Name><ElementType>kaldoNETJunction</ElementType>"
      "<Properties xsi:nil=\"true\" /><ElevationFieldName></ElevationFieldName></SystemJunctionSource>",
      "<TurnFeatureSource xsi:type=\"typens:TurnFeatureSource\"><ID>5</ID>",
      "<Name>Scale</Name><VarType>11</VarType><Value xsi:type=\"xs:float\">1.25</Value>"
      "<DefaultValue xsi:type=\"xs:float\">1.25</DefaultValue>"
      "<ParameterUsageType>kaldoNAPUTGeneral</ParameterUsageType>",
      "<Name>Factor</Name><VarType>5</VarType><Value xsi:type=\"xs:double\">0.10000000000000001</Value>",
      "<VarType>3</VarType><Value xsi:type=\"xs:int\">-1</Value>",
      "<ParameterUsageType>kaldoNAPUTRestriction</ParameterUsageType>",
      "<ID>2</ID><Name>Oneway</Name><Units>Unknown</Units><DataType>kaldoNADTBoolean</DataType>"
      "<UsageType>kaldoNAUTRestriction</UsageType><UserData xsi:nil=\"true\" />"
      "<UseByDefault>false</UseByDefault>",
      "<IsDefault>true</IsDefault><ID>-1</ID><NetworkAttributeName>Minutes</NetworkAttributeName>"
      "<NetworkElementType>kaldoNETJunction</NetworkElementType>",
      "<NetworkSourceName>Streets</NetworkSourceName><NetworkEvaluatorCLSID>{8BFDB9A0-0000-0000-0000-"
      "000000000002}</NetworkEvaluatorCLSID><NetworkEdgeDirection>kaldoNEDAgainstDigitized</NetworkEdgeDirection>",
      "<Value xsi:type=\"xs:string\">[Oneway] = &quot;TF&quot; &amp; &lt;x&gt;</Value>",
      "<NetworkSourceName>Turns</NetworkSourceName><NetworkEvaluatorCLSID>{8BFDB9A0-0000-0000-0000-"
      "000000000003}</NetworkEvaluatorCLSID><NetworkEdgeDirection>kaldoNEDNone</NetworkEdgeDirection>",
      "<HierarchyAttributeName>Hierarchy</HierarchyAttributeName>",
      "<DefaultOutputLengthUnits>kaldoNAUKilometers</DefaultOutputLengthUnits>",
      "<DirectionsAttributeMapping xsi:type=\"typens:DirectionsAttributeMapping\"><KeyName>Hint</KeyName>"
      "</DirectionsAttributeMapping>",
      "<KeyName>Heading</KeyName><UndirectedFieldName>Dir</UndirectedFieldName>"
      "<AgainstFieldName>AgainstDir</AgainstFieldName></DirectionsFieldMapping>",
      "<SearchTolerance>35.5</SearchTolerance><SearchToleranceUnits>kaldoMeters</SearchToleranceUnits>"
      "<UseSpatialSearch>true</UseSpatialSearch>",
      "<FirstTimeSliceStartTime>1899-12-30T08::30::00</FirstTimeSliceStartTime>",
      "<JoinTableProfileIDFieldNames xsi:type=\"typens:ArrayOfString\" /><TrafficLengthAttributeName>",
      "<TimeZoneAttributeName>TimeZoneID</TimeZoneAttributeName>"
      "<TimeZoneTableName>TimeZones</TimeZoneTableName><BuildTime>-1</BuildTime></DENetworkDataset>",
  };
  for (const char* part : expected) EXPECT_NE(text.find(part), std::string::npos) << part;
  // Only the source with street-name fields gets its directions.
  EXPECT_EQ(text.find("<AdminAreaFieldName>", text.find("<Name>Ferries</Name>")), std::string::npos);
}

TEST(Transportation_network_definition_xml, odd_values_write_their_fallback_tokens) {
  Definition d("N");
  d.add_attribute(xml_attribute("F", Definition::Attribute_type::cost, Definition::Attribute_value_type::float32,
                            static_cast<Definition::Attribute_units>(42)));
  Definition::Directions directions;
  directions.length_attribute_name = "F";
  directions.length_units = Definition::Attribute_units::hours;
  d.set_directions(directions);
  Definition::Traffic_data traffic;
  traffic.profiles_table_name = "P";
  traffic.first_time_slice_start = 0;
  d.set_traffic_data(traffic);
  const std::string text = document_of(d, false);
  EXPECT_NE(text.find("<Units>Unknown</Units><DataType>kaldoNADTBoolean</DataType>"), std::string::npos);
  EXPECT_NE(text.find("<DefaultOutputLengthUnits>kaldoNAUUnknown</DefaultOutputLengthUnits>"), std::string::npos);
  EXPECT_NE(text.find("<FirstTimeSliceStartTime>1899-12-30T00::00::00</FirstTimeSliceStartTime>"),
            std::string::npos);
  // A float32 attribute reads back as boolean, the only float32 token being
  // none.
  EXPECT_EQ(read_document<Definition>(text).get_attributes()[0].data_type, Definition::Attribute_value_type::boolean);
}

TEST(Transportation_network_definition_xml, round_trip_keeps_everything_written) {
  const Definition d = full_definition();
  const std::string text = document_of(d, true);
  const Definition back = read_document<Definition>(text);
  EXPECT_EQ(document_of(back, true), text);
  EXPECT_EQ(back.get_name(), "Streets_ND");
  EXPECT_EQ(back.get_dataset_id(), 12);
  EXPECT_EQ(back.get_spatial_reference_code(), 4326);
  ASSERT_EQ(back.get_source_count(), 5);
  // The writer orders the sources by list.
  const char* order[] = {"Streets", "Ferries", "Crossings", "Streets_ND_Junctions", "Turns"};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(back.get_sources()[k].name, order[k]);
  EXPECT_FALSE(back.get_sources()[1].default_locatable);
  EXPECT_TRUE(back.get_sources()[0].default_locatable);
  ASSERT_EQ(back.get_attribute_count(), 5);
  const auto& params = back.get_attributes()[0].parameters;
  ASSERT_EQ(params.size(), 2u);
  EXPECT_EQ(params[0].value, Value::of_float64(0.1));
  EXPECT_EQ(params[1].value, Value::of_float32(1.25f));
  EXPECT_EQ(back.get_attributes()[1].parameters[1].value, Value::of_bool(true));
  EXPECT_EQ(back.get_attributes()[0].units, Definition::Attribute_units::minutes);
  EXPECT_TRUE(back.get_attributes()[0].use_by_default);
  ASSERT_EQ(back.get_assignments().size(), 3u);
  EXPECT_EQ(back.get_assignments()[1].edge_direction, Definition::Edge_direction::against_digitized);
  EXPECT_EQ(back.get_assignments()[1].evaluator_data[0].value, "[Oneway] = \"TF\" & <x>");
  EXPECT_EQ(back.get_assignments()[2].element_type, Definition::Element_type::turn);
  const auto& dirs = back.get_directions();
  EXPECT_EQ(dirs.length_units, Definition::Attribute_units::kilometers);
  ASSERT_EQ(dirs.attribute_mappings.size(), 2u);
  EXPECT_EQ(dirs.attribute_mappings[1].second, "");
  // One directions entry per source, in source order; only the first has
  // content.
  ASSERT_EQ(dirs.source_directions.size(), 5u);
  EXPECT_EQ(dirs.source_directions[1].source_name, "Ferries");
  EXPECT_TRUE(dirs.source_directions[1].field_mappings.empty());
  const auto& streets = dirs.source_directions[0];
  EXPECT_EQ(streets.street_name_fields[0].full_name_field, "Full");
  EXPECT_EQ(streets.field_mappings[0].against_field, "AgainstDir");
  EXPECT_EQ(streets.landmark_event_sources[0].search_tolerance, 35.5);
  EXPECT_EQ(streets.landmark_maneuver_sources[0].feature_class_name, "Towers");
  EXPECT_EQ(back.get_traffic_data().profiles_table_name, "DailyProfiles");
  EXPECT_EQ(back.get_traffic_data().first_time_slice_start, 510);
  EXPECT_EQ(back.get_time_zone_table_name(), "TimeZones");
  EXPECT_EQ(back.get_time_zone_attribute_name(), "TimeZoneID");
}

TEST(Transportation_network_definition_xml, hand_edited_documents) {
  const std::string base = document_of(full_definition(), false);
  struct Row {
    const char* what;
    const char* from;
    const char* to;
    int code;  // -1: reads
    const char* info;
  };
  const Row rows[] = {
      {"root of another name", "<DENetworkDataset ", "<DENetworkDatasets ", 28, ""},
      {"unknown units token", "<Units>Minutes</Units>", "<Units>Fortnights</Units>", -1, ""},
      {"missing required Versioned", "<Versioned>false</Versioned>", "", 28, ""},
      {"optional client version", "<ConfigurationKeyword></ConfigurationKeyword>",
       "<ConfigurationKeyword></ConfigurationKeyword><RequiredGeodatabaseClientVersion>10"
       "</RequiredGeodatabaseClientVersion>",
       -1, ""},
      {"junction item of edge type", "<Name>Crossings</Name><ElementType>kaldoNETJunction</ElementType>",
       "<Name>Crossings</Name><ElementType>kaldoNETEdge</ElementType>", -1, ""},
      {"traffic data ending at the profile ids",
       "<TrafficLengthAttributeName></TrafficLengthAttributeName>"
       "<JoinTableBaseSpeedFieldName></JoinTableBaseSpeedFieldName><JoinTableBaseSpeedUnits>Unknown"
       "</JoinTableBaseSpeedUnits><DynamicTrafficTableName></DynamicTrafficTableName><DynamicTrafficTMCFieldName>"
       "</DynamicTrafficTMCFieldName><TrafficFeedLocation></TrafficFeedLocation>",
       "", -1, ""},
      {"traffic data without the TMC field", "<DynamicTrafficTMCFieldName></DynamicTrafficTMCFieldName>", "", 28, ""},
      {"short first slice start", "1899-12-30T08::30::00", "08:30", 28, ""},
      {"empty evaluator data",
       "<PropertySetProperty xsi:type=\"typens:PropertySetProperty\"><Key>Flag</Key>"
       "<Value xsi:type=\"xs:boolean\">true</Value></PropertySetProperty>",
       "", 28, ""},
      {"value of an unaccepted type", "<Value xsi:type=\"xs:int\">3</Value>", "<Value xsi:type=\"xs:long\">3</Value>",
       28, ""},
      {"typed parameter value of an unaccepted type", "<DefaultValue xsi:type=\"xs:int\">-1</DefaultValue>",
       "<DefaultValue xsi:type=\"xs:long\">-1</DefaultValue>", 28, ""},
      {"default assignment of an unknown attribute",
       "<IsDefault>true</IsDefault><ID>-1</ID><NetworkAttributeName>Minutes</NetworkAttributeName>",
       "<IsDefault>true</IsDefault><ID>-1</ID><NetworkAttributeName>Hours</NetworkAttributeName>", 93,
       "Transportation_network_definition::read_assignment: an assignment of \"Hours\", none of the definition's "
       "attributes"},
      {"assignment of an unknown source", "<NetworkSourceName>Turns</NetworkSourceName>",
       "<NetworkSourceName>Twists</NetworkSourceName>", 93,
       "Transportation_network_definition::read_network_assignments_: an assignment on source \"Twists\", none of "
       "the definition's sources"},
      {"nil source properties",
       "<Properties xsi:type=\"typens:PropertySet\"><PropertyArray "
       "xsi:type=\"typens:ArrayOfPropertySetProperty\"><PropertySetProperty xsi:type=\"typens:PropertySetProperty\">"
       "<Key>DefaultLocatable</Key><Value xsi:type=\"xs:boolean\">false</Value></PropertySetProperty>"
       "</PropertyArray></Properties>",
       "<Properties xsi:type=\"typens:PropertySet\"><PropertyArray "
       "xsi:type=\"typens:ArrayOfPropertySetProperty\"></PropertyArray></Properties>",
       -1, ""},
      {"root without children", "", "", -1, ""},
  };
  for (const Row& row : rows) {
    std::string text = *row.from ? replaced(base, row.from, row.to) : base;
    std::string info;
    const int code = error_code_of([&] { read_document<Definition>(text); }, &info);
    EXPECT_EQ(code, row.code) << row.what;
    EXPECT_EQ(info, row.info) << row.what;
  }
  EXPECT_EQ(error_code_of([] { read_document<Definition>("<DENetworkDataset></DENetworkDataset>"); }), 28);

  auto read_with = [&](const char* from, const char* to) {
    return read_document<Definition>(replaced(base, from, to));
  };
  EXPECT_EQ(read_with("<Units>Minutes</Units>", "<Units>x</Units>").get_attributes()[0].units,
            Definition::Attribute_units::unknown);
  EXPECT_EQ(read_with("<DataType>kaldoNADTDouble</DataType>", "<DataType>x</DataType>").get_attributes()[0].data_type,
            Definition::Attribute_value_type::boolean);
  EXPECT_EQ(read_with("<UsageType>kaldoNAUTRestriction</UsageType>", "<UsageType>x</UsageType>")
                .get_attributes()[1]
                .usage_type,
            Definition::Attribute_type::cost);
  EXPECT_EQ(read_with("<Name>Crossings</Name><ElementType>kaldoNETJunction</ElementType>",
                      "<Name>Crossings</Name><ElementType>kaldoNETEdge</ElementType>")
                .get_sources()[2]
                .element_type,
            Definition::Element_type::edge);
  EXPECT_TRUE(read_with("<Key>DefaultLocatable</Key><Value xsi:type=\"xs:boolean\">false</Value>",
                        "<Key>DefaultLocatable</Key><Value xsi:type=\"xs:boolean\">TRUE</Value>")
                  .get_sources()[1]
                  .default_locatable == false);
  EXPECT_EQ(read_with("<Name>Streets</Name>", "<Name>main.Streets</Name>").get_sources()[0].name, "Streets");
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
