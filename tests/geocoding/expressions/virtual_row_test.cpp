// Virtual rows: real and virtual fields (texts, scores, clones), geometry
// rules, and the row as a record and as the host of its fields.
#include "geocoding/expressions/virtual_row.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "geocoding/values/property_set.h"
#include "geometry/model/point.h"
#include "tests/geocoding/expressions/expression_test_support.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using Expression_test::Test_plugin;
using Expression_test::Test_record;
using Test_support::expect_throw_with_message;

// A method whose plugin answers its first input: the score is then whatever
// that parameter yields.
Virtual_value_method* echo_method_(Virtual_value* parameter) {
  auto* method = new Virtual_value_method();
  // The plugin's echo_index is 0 by default, so the node's value is that of the one parameter
  // added below.
  method->set_method(std::make_shared<Test_plugin>());
  method->add_parameter(parameter);
  // The caller must take ownership of the node; the parameter is left to the node, as callers keep
  // no pointer to it.
  return method;
}

TEST(Virtual_row, fields_texts_and_scores) {
  auto row = std::make_shared<Virtual_row_impl>();
  // Ownership stays with this pointer: the fields receive the bare address, and the same
  // expression serves fields 0 and 2.
  std::unique_ptr<Virtual_value_method> input_score(echo_method_(new Virtual_value_input()));
  // Position 0 in the row maps to field 1 of the record, so the two numbers must not be mixed up.
  row->add_data_field(new Real_field("Street", 1, input_score.get()));
  row->add_data_field(new Virtual_field("Addr_type", nullptr));
  row->add_data_field(new Virtual_field("", input_score.get()));
  // Stops the test here if the count is off, because the code below indexes fields 0 to 2.
  ASSERT_EQ(row->get_data_fields_count(), 3u);
  expect_throw_with_message<std::out_of_range>([&] { row->get_data_field(3); }, "Field index is out of range");
  std::wstring t;
  expect_throw_with_message<std::out_of_range>([&] { row->get_value(3, t); }, "Field index is out of range");

  // No record: the real field has no text, the virtual field an empty one.
  EXPECT_EQ(row->get_id(), 0u);
  EXPECT_FALSE(row->get_value(0, t));
  t = L"x";
  // A virtual field answers true even with no properties bound, while the real field above needs a
  // record.
  EXPECT_TRUE(row->get_value(1, t));
  EXPECT_EQ(t, L"");

  Property_set_impl properties;
  properties.set_property("Addr_type", Variant(L"StreetAddress"));
  properties.set_property("", Variant(L"never read"));
  row->set_data(std::make_shared<Test_record>(9, std::vector<std::pair<unsigned, std::wstring>>{{1, L"Elm"}}),
                &properties);
  EXPECT_EQ(row->get_id(), 9u);
  EXPECT_TRUE(row->get_value(0, t));
  EXPECT_EQ(t, L"Elm");
  EXPECT_TRUE(row->get_value(1, t));
  EXPECT_EQ(t, L"StreetAddress");
  EXPECT_TRUE(row->get_value(2, t));
  EXPECT_EQ(t, L"");

  // Scores: the score expression's value as a number.
  struct Case {
    const wchar_t* input;
    double score;
  };
  // Leading digits decide the score: "7 Main" gives 7, and "abc", which has none, gives 0 instead
  // of an error.
  const Case cases[] = {{L"12.5", 12.5}, {L"abc", 0.0}, {L"7 Main", 7.0}};
  for (const Case& c : cases) {
    // Starts at -1 so that the 0.0 expected for "abc" proves that the score was written.
    double score = -1.0;
    // The input is placed on the row as host, the input node reads it from there, the plugin
    // echoes it, and the field turns the text into a number.
    EXPECT_TRUE(row->get_data_field(0)->score(c.input, Variant(L"ext"), &score));
    // A failure prints the input's length, which tells the cases apart: 4, 3 and 6.
    EXPECT_EQ(score, c.score) << std::wstring(c.input).size();
  }
  double untouched = -1.0;
  // A field without a score expression returns false and leaves the output alone.
  EXPECT_FALSE(row->get_data_field(1)->score(L"1", Variant(), &untouched));
  EXPECT_EQ(untouched, -1.0);
  double score = -1.0;
  EXPECT_TRUE(row->get_data_field(2)->score(L"3", Variant(), &score));
  EXPECT_EQ(score, 3.0);

  // A boolean score is 1; a geometry score cannot be a number.
  std::unique_ptr<Virtual_value_method> boolean_score(echo_method_(new Virtual_value_variant(Variant(true))));
  Virtual_field boolean_field("b", boolean_score.get());
  // This field stands outside the row, so it must be given its host by hand before it can score.
  boolean_field.set_host(row.get());
  EXPECT_TRUE(boolean_field.score(L"", Variant(), &score));
  EXPECT_EQ(score, 1.0);
  std::unique_ptr<Virtual_value_method> geometry_score(
      echo_method_(new Virtual_value_variant(Variant(std::make_shared<Geometry::Point>()))));
  Virtual_field geometry_field("g", geometry_score.get());
  geometry_field.set_host(row.get());
  expect_throw_with_message<std::runtime_error>([&] { geometry_field.score(L"", Variant(), &score); },
                                                "Variant casting issue");
}

TEST(Virtual_row, clones_hosting_and_reverse_geometry) {
  std::unique_ptr<Virtual_value_method> method(echo_method_(new Virtual_value_input()));
  Real_field field("Street", 0, method.get());
  Virtual_value_host host;
  field.set_host(&host);
  // The host's address merely serves as a non-null marker. It does not point to a Symbol and must
  // not be dereferenced.
  field.set_mapped_symbol(reinterpret_cast<Symbol*>(&host));
  std::unique_ptr<Data_field_base> copy(field.clone());
  // A clone keeps the name and field number but drops the host and the mapped symbol, so it must
  // be hosted again before use.
  EXPECT_EQ(copy->get_host(), nullptr);
  EXPECT_EQ(copy->get_mapped_symbol(), nullptr);
  std::string name;
  copy->get_name(name);
  EXPECT_EQ(name, "Street");
  EXPECT_EQ(static_cast<Real_field&>(*copy).get_field_number(), 0u);
  // The copy has its own expression: it still scores once hosted.
  Virtual_value_host other;
  copy->set_host(&other);
  double score = 0.0;
  EXPECT_TRUE(copy->score(L"4", Variant(), &score));
  EXPECT_EQ(score, 4.0);

  // set_reverse_geometry keeps the extended input a score set.
  Virtual_row_impl row;
  row.add_data_field(new Real_field("a", 0, method.get()));
  // Scoring has a lasting side effect: the input and the extended input stay on the row after the
  // call returns.
  row.get_data_field(0)->score(L"1", Variant(L"parsed"), &score);
  row.set_reverse_geometry(std::make_shared<Geometry::Point>(1.0, 1.0));
  EXPECT_EQ(row.get_input_value_ex().text, L"parsed");
}

TEST(Virtual_row, geometry_rules) {
  auto point = std::make_shared<Geometry::Point>(5.0, 6.0);
  auto record = std::make_shared<Test_record>(1, std::vector<std::pair<unsigned, std::wstring>>{}, point);
  Virtual_row_impl row;
  std::shared_ptr<Geometry::Geometry> g;
  // Geometry needs both a method and a record; the call returns false while either is missing,
  // without throwing.
  EXPECT_FALSE(row.get_geometry(&g));
  row.set_get_geometry_method(new Get_db_geometry_method());
  EXPECT_FALSE(row.get_geometry(&g));
  row.set_data(record, nullptr);
  EXPECT_TRUE(row.get_geometry(&g));
  // The row passes on the record's own object, whereas a candidate hands out a copy.
  EXPECT_EQ(g, point);

  auto plugin = std::make_shared<Test_plugin>();
  // A negative index makes the plugin return its result member, so the test can change the
  // geometry between calls.
  plugin->echo_index = -1;
  Virtual_value_method method;
  method.set_method(plugin);
  // The node lives on the stack, so the geometry method must not own it. The row becomes the host
  // of this very node, not of a clone.
  row.set_get_geometry_method(new Get_virtual_geometry_method(&method));
  EXPECT_EQ(method.get_host(), &row);
  plugin->result = Variant(point);
  // Clears the point left by the earlier read, which would otherwise let the comparison below pass
  // by itself.
  g.reset();
  EXPECT_TRUE(row.get_geometry2(&g));
  EXPECT_EQ(g, point);
  // The plugin is asked again on the next call, and a result of the wrong type throws where a
  // missing one would return false.
  plugin->result = Variant(L"not a shape");
  expect_throw_with_message<std::runtime_error>([&] { row.get_geometry(&g); }, "Variant casting issue");
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
