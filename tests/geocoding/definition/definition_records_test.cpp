// Value-expression records and the text settings of Prop, from bytes.
#include "geocoding/definition/orbisk_configuration.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "geocoding/definition/data_reader.h"
#include "geocoding/expressions/virtual_value.h"
#include "geocoding/values/geocode_exception.h"
#include "tests/geocoding/definition/definition_test_support.h"
#include "tests/geocoding/geocode_error_code.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using Test_codes::geocode_error_code;
using Type = Variant::Variant_type;

// The smallest definition that loads: the header and a schema of points.
std::shared_ptr<Orbisk_configuration> minimal_configuration_() {
  std::vector<unsigned char> bytes = {'O', 'L', 'B', 'S', 1, 0, 0, 0, 1, 0, 3, 19, 0, 0, 0, 0, 0, 0, 0, 1};
  bytes.resize(64, 0);
  return std::make_shared<Orbisk_configuration>(bytes, nullptr);
}

std::vector<unsigned char> text_(std::initializer_list<unsigned char> head, const std::string& s) {
  std::vector<unsigned char> out(head);
  out.push_back(static_cast<unsigned char>(s.size()));
  out.push_back(0);
  out.insert(out.end(), s.begin(), s.end());
  return out;
}

TEST(Definition_records, value_expressions) {
  auto c = minimal_configuration_();
  EXPECT_EQ(c->get_mapping_schema().geometry_type, 0x201u);
  struct Case {
    std::vector<unsigned char> bytes;
    Type type;  // of the constant or default
    const wchar_t* text;
  };
  const Case constants[] = {
      {text_({0, 2}, "true"), Type::boolean, L"true"},
      {text_({0, 3}, "12"), Type::text, L"12"},
      {text_({0, 1}, "-3"), Type::integer, L"-3"},
      {text_({0, 4}, "0.5"), Type::real, L"0.5"},
      {text_({0, 8}, "7"), Type::integer, L"7"},
  };
  for (const Case& k : constants) {
    Data_reader in(k.bytes);
    std::unique_ptr<Virtual_value> v(c->load_virtual_value(in));
    auto* constant = dynamic_cast<Virtual_value_variant*>(v.get());
    ASSERT_NE(constant, nullptr);
    EXPECT_EQ(constant->value.type, k.type);
    std::wstring t;
    constant->get_value(t);
    EXPECT_EQ(t, k.text);
  }
  Data_reader geometry(std::vector<unsigned char>{1, 0, 0});
  std::unique_ptr<Virtual_value> g(c->load_virtual_value(geometry));
  EXPECT_NE(dynamic_cast<Virtual_value_geometry*>(g.get()), nullptr);
  Data_reader field(std::vector<unsigned char>{1, 3, 0});
  std::unique_ptr<Virtual_value> f(c->load_virtual_value(field));
  ASSERT_NE(dynamic_cast<Virtual_value_db*>(f.get()), nullptr);
  EXPECT_EQ(static_cast<Virtual_value_db*>(f.get())->field_number, 2u);
  Data_reader absent(std::vector<unsigned char>{2, 0});
  EXPECT_EQ(c->load_virtual_value(absent), nullptr);
  auto component_bytes = text_({4}, "City");
  component_bytes.push_back(1);
  component_bytes.insert(component_bytes.end(), {1, 0, '5'});
  Data_reader component(component_bytes);
  std::unique_ptr<Virtual_value> comp(c->load_virtual_value(component));
  auto* cv = dynamic_cast<Virtual_value_component*>(comp.get());
  ASSERT_NE(cv, nullptr);
  EXPECT_EQ(cv->name, "City");
  EXPECT_EQ(cv->default_value.type, Type::integer);
  auto search_bytes = text_({5}, "Zip");
  search_bytes.push_back(1);
  Data_reader search(search_bytes);
  std::unique_ptr<Virtual_value> sv(c->load_virtual_value(search));
  EXPECT_EQ(static_cast<Virtual_value_search*>(sv.get())->key, "..Zip");
  Data_reader bad(std::vector<unsigned char>{6});
  EXPECT_EQ(geocode_error_code([&] { c->load_virtual_value(bad); }), 1);
  // A record that the bytes end inside is refused, not read as zeros.
  for (const std::vector<unsigned char>& cut : {std::vector<unsigned char>{}, std::vector<unsigned char>{0, 3, 5, 0}})
    EXPECT_EQ(geocode_error_code([&] { Data_reader in(cut); c->load_virtual_value(in); }), 1);
}

TEST(Definition_records, mapping_schema_members) {
  Mapping_schema::Output_field fresh;
  EXPECT_TRUE(fresh.result_output);
  EXPECT_TRUE(fresh.candidate_output);
  EXPECT_FALSE(fresh.enabled);
  EXPECT_EQ(fresh.data_field_index, 0xFFFFFFFFu);

  auto c = minimal_configuration_();
  Mapping_schema& schema = c->get_mapping_schema();
  EXPECT_EQ(schema.find_datasource_field("a"), -1);
  for (const char* name : {"House", "Street", "City"}) {
    Mapping_schema::Datasource_field f;
    f.name = name;
    schema.datasource_fields.push_back(std::move(f));
  }
  Mapping_schema::Dictionary_info both;
  both.field_index = 0;
  both.kind_1_flag = both.kind_2_flag = true;
  Mapping_schema::Dictionary_info first;
  first.field_index = 2;
  first.kind_1_flag = true;
  schema.dictionaries = {both, first};
  std::vector<Data_manager_impl::Parameters::Search_mode> modes;
  c->get_dictionaries_search_modes(modes);
  ASSERT_EQ(modes.size(), 3u);
  EXPECT_EQ(static_cast<int>(modes[0]), 1);
  EXPECT_EQ(static_cast<int>(modes[1]), 0);
  EXPECT_EQ(static_cast<int>(modes[2]), 2);
  EXPECT_EQ(schema.find_datasource_field("CITY"), 2);

  // A dictionary past the fields: the indexed-symbol query fails.
  Mapping_schema::Dictionary_info past;
  past.field_index = 3;
  schema.dictionaries.push_back(past);
  std::set<Symbol*> symbols;
  EXPECT_EQ(geocode_error_code([&] { c->get_indexed_symbols(false, symbols); }), 1);

  // A moved schema takes the lists and owned pointers and leaves empty ones.
  schema.geometry_method = new Virtual_value_method();
  Mapping_schema moved(std::move(schema));
  EXPECT_EQ(moved.datasource_fields.size(), 3u);
  EXPECT_NE(moved.geometry_method, nullptr);
  EXPECT_TRUE(schema.datasource_fields.empty());
  EXPECT_EQ(schema.geometry_method, nullptr);
}

TEST(Definition_records, prop_settings) {
  const std::multimap<std::string, std::string> settings = {
      {"A", "TRUE"}, {"B", "1"}, {"C", "-1"}, {"D", "yes"}, {"E", "false"}, {"F", "first"}, {"F", "second"}};
  using Prop::get_property_bool;
  EXPECT_TRUE(get_property_bool(settings, "A", false));
  EXPECT_TRUE(get_property_bool(settings, "B", true));
  EXPECT_TRUE(get_property_bool(settings, "C", false));
  EXPECT_FALSE(get_property_bool(settings, "D", false));
  EXPECT_FALSE(get_property_bool(settings, "E", false));
  EXPECT_FALSE(get_property_bool(settings, "a", false));
  EXPECT_EQ(geocode_error_code([&] { get_property_bool(settings, "Z", true); }), 1);
  EXPECT_EQ(Prop::get_property_string(settings, "F", true), "first");
  EXPECT_EQ(Prop::get_property_string(settings, "Z", false), "");
  EXPECT_EQ(geocode_error_code([&] { Prop::get_property_string(settings, "Z", true); }), 1);
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
