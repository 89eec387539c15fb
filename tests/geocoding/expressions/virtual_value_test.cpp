// Virtual values over the standard host: each kind's two getters with and
// without record, input and properties; method nodes as value buffers;
// re-hosting and cloning of trees; the plugin registry.
#include "geocoding/expressions/virtual_value.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "geocoding/expressions/plugin_method.h"
#include "geocoding/plugins/plugin_registry.h"
#include "geocoding/values/geocode_exception.h"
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
using Type = Variant::Variant_type;

// Evaluates value nodes against a host that supplies the record, the input and the properties.
// Nodes hold no such data themselves, so the same node gives different answers as its host
// changes, and hosting must come before reading. The fixture keeps building and attaching apart,
// which lets a test read the nodes first without data and then with it. Method nodes add a second
// layer: they act as the buffer through which a plugin reads their parameters. The last test
// covers looking up plugins by name.
struct Host_fixture {
  Virtual_record_base host;
  Property_set_impl properties;
  // Must be declared before the record, whose initializer uses it, because members are initialized
  // in order of declaration.
  std::shared_ptr<Geometry::Geometry> point = std::make_shared<Geometry::Point>(1.0, 2.0);
  // Fields 0 and 2 exist and the numbers between and after them do not, so a read of field 5 finds
  // no value.
  std::shared_ptr<Test_record> record =
      std::make_shared<Test_record>(7, std::vector<std::pair<unsigned, std::wstring>>{{0, L"Main"}, {2, L"12"}}, point);
  Host_fixture() { properties.set_property(".City", Variant(L"Springfield")); }
  // The host gets the address of the properties, so the fixture has to outlive its use.
  void attach() { host.set_data(record, &properties); }
};

TEST(Virtual_value, kinds_with_and_without_data) {
  Host_fixture f;
  Virtual_value_db db(2);
  Virtual_value_db missing_field(5);
  Virtual_value_geometry geometry;
  // The first argument is the fallback, used when the host has no property under the key.
  Virtual_value_component component(Variant(L"none"), ".City");
  Virtual_value_component absent_component(Variant(3), "Zip");
  Virtual_value_search search("City", false);
  Virtual_value_search double_dot("City", true);
  Virtual_value* nodes[] = {&db, &missing_field, &geometry, &component, &absent_component, &search, &double_dot};
  for (Virtual_value* n : nodes) n->set_host(&f.host);
  // The flag chooses between one and two dots in front of the name. The fixture sets ".City"
  // alone, so the two-dot search finds nothing even once attached.
  EXPECT_EQ(search.key, ".City");
  EXPECT_EQ(double_dot.key, "..City");

  // Detached host: no record, no properties.
  Variant v(L"kept");
  std::wstring t = L"kept";
  EXPECT_FALSE(db.get_value(v));
  // A failed read differs by kind: the field node leaves the variant as it was, while the geometry
  // node empties it before returning false.
  EXPECT_EQ(v.text, L"kept");
  EXPECT_FALSE(db.get_value(t));
  EXPECT_FALSE(geometry.get_value(v));
  EXPECT_EQ(v.type, Type::empty);
  EXPECT_TRUE(component.get_value(v));
  EXPECT_EQ(v.text, L"none");
  EXPECT_FALSE(search.get_value(v));

  f.attach();
  EXPECT_TRUE(db.get_value(v));
  EXPECT_EQ(v.type, Type::text);
  EXPECT_EQ(v.text, L"12");
  EXPECT_FALSE(missing_field.get_value(t));
  EXPECT_TRUE(geometry.get_value(v));
  EXPECT_EQ(v.type, Type::geometry);
  EXPECT_EQ(v.geometry, f.point);
  t = L"kept";
  // The argument's type selects the getter. A geometry node has no text to give, so this one fails
  // although the variant getter above succeeded.
  EXPECT_FALSE(geometry.get_value(t));
  EXPECT_EQ(t, L"kept");
  EXPECT_TRUE(component.get_value(t));
  EXPECT_EQ(t, L"Springfield");
  // No "Zip" property exists, so the fallback number 3 is turned into text.
  EXPECT_TRUE(absent_component.get_value(t));
  EXPECT_EQ(t, L"3");
  EXPECT_TRUE(search.get_value(v));
  EXPECT_EQ(v.text, L"Springfield");
  // The search node found the same property through the variant getter, but its text getter gives
  // no value.
  EXPECT_FALSE(search.get_value(t));
  EXPECT_FALSE(double_dot.get_value(v));
}

TEST(Virtual_value, constant_texts) {
  struct Case {
    Variant value;
    const wchar_t* text;
  };
  const Case cases[] = {
      {Variant(true), L"true"}, {Variant(0.5), L"0.5"}, {Variant(-3), L"-3"}, {Variant(), L""}, {Variant(L"x"), L"x"}};
  for (const Case& c : cases) {
    Virtual_value_variant node(c.value);
    std::wstring t;
    EXPECT_TRUE(node.get_value(t));
    EXPECT_EQ(t, c.text);
  }
  Virtual_value_variant geometry_constant{Variant(std::make_shared<Geometry::Point>(0.0, 0.0))};
  std::wstring t;
  // A geometry constant throws here, unlike the geometry node above, which returns false for text.
  expect_throw_with_message<std::runtime_error>([&] { geometry_constant.get_value(t); }, "Variant casting issue");
  // Asking a constant for its value into its own variant changes nothing.
  Virtual_value_variant self(Variant(L"same"));
  // Source and target are the same object, so emptying the target before copying would lose the
  // text.
  EXPECT_TRUE(self.get_value(self.value));
  EXPECT_EQ(self.value.text, L"same");
}

TEST(Virtual_value, input_forward_and_reverse) {
  Virtual_value_host host;
  Virtual_value_input input;
  input.set_host(&host);
  Variant v;
  // With no input set yet, reading is an error in the order of calls and throws; it does not
  // return false.
  EXPECT_THROW(input.get_value(v), std::logic_error);
  // A named string, because the host is handed a bare character pointer that must stay valid while
  // the input is read.
  const std::wstring text = L"12 Main St";
  host.do_set_input_value(text.c_str(), Variant(L"parsed"));
  std::wstring t;
  EXPECT_TRUE(input.get_value(t));
  EXPECT_EQ(t, text);
  EXPECT_EQ(input.get_value_ex().text, L"parsed");
  auto location = std::make_shared<Geometry::Point>(3.0, 4.0);
  // The location replaces the text as the input and also empties the extended value, whereas
  // set_reverse_geometry on a row keeps it. A later text input switches back.
  host.do_set_reverse_geometry_value(location);
  EXPECT_TRUE(input.get_value(v));
  EXPECT_EQ(v.type, Type::geometry);
  EXPECT_EQ(v.geometry, location);
  EXPECT_EQ(input.get_value_ex().type, Type::empty);
  host.do_set_input_value(text.c_str(), Variant());
  EXPECT_TRUE(input.get_value(v));
  EXPECT_EQ(v.type, Type::text);
}

TEST(Virtual_value, method_buffer_hosting_and_clones) {
  Host_fixture f;
  f.attach();
  auto plugin = std::make_shared<Test_plugin>();
  // The plugin asks its buffer for parameter 1, the node for field 0, so the method's text is
  // "Main".
  plugin->echo_index = 1;
  Virtual_value_method method;
  method.set_method(plugin);
  method.add_parameter(new Virtual_value_variant(Variant(1)));
  method.add_parameter(new Virtual_value_db(0));
  // The null parameter still takes a slot, which keeps the positions of the others and makes the
  // size 3.
  method.add_parameter(nullptr);  // a method the definition left absent
  method.set_host(&f.host);
  EXPECT_EQ(method.size(), 3u);

  std::wstring t;
  EXPECT_TRUE(method.get_value(t));
  EXPECT_EQ(t, L"Main");
  EXPECT_EQ(plugin->last_properties, &f.properties);
  Variant v(L"reset");
  // With an index the call reads one parameter and does not run the plugin. An empty slot returns
  // false and clears the variant.
  EXPECT_FALSE(method.get_value(2u, v));
  EXPECT_EQ(v.type, Type::empty);
  // Addresses are compared because the empty slot yields a reference to the shared null value, not
  // a fresh one.
  EXPECT_EQ(&method.get_value_ex(2u), &s_null);
  v = Variant(L"reset");
  expect_throw_with_message<std::out_of_range>([&] { method.get_value(3u, v); }, "Field index is out of range");
  // The variant is cleared even when the index is out of range, so its old content is lost despite
  // the exception.
  EXPECT_EQ(v.type, Type::empty);
  expect_throw_with_message<std::out_of_range>([&] { method.get_value_ex(3u); }, "Field index is out of range");

  // A plugin that gives nothing still counts as a value.
  plugin->echo_index = -1;
  plugin->result = Variant();
  EXPECT_TRUE(method.get_value(v));
  EXPECT_EQ(v.type, Type::empty);

  // The clone shares the plugin, keeps the empty slot and, re-hosted,
  // leaves the original's host alone.
  std::unique_ptr<Virtual_value> copy(method.clone());
  // The cast is valid because cloning a method node yields a method node.
  auto* copy_method = static_cast<Virtual_value_method*>(copy.get());
  // Sharing means that a change to the plugin's settings shows in both nodes.
  EXPECT_EQ(copy_method->get_method(), plugin);
  EXPECT_EQ(copy_method->size(), 3u);
  EXPECT_EQ(copy_method->get_parameter(2), nullptr);
  EXPECT_EQ(copy->get_host(), nullptr);
  Virtual_record_base other_host;
  copy->set_host(&other_host);
  // The parameters are cloned as well; if they were shared, hosting the copy would have moved this
  // one to the other host.
  EXPECT_EQ(method.get_parameter(1)->get_host(), &f.host);
  EXPECT_EQ(copy_method->get_parameter(1)->get_host(), &other_host);
  plugin->echo_index = 1;
  EXPECT_FALSE(copy_method->get_value(1u, v));  // the other host has no record
}

TEST(Plugin_registry, names_compare_ascii_case_insensitively) {
  register_plugin("TestEcho", [] { return std::make_shared<Test_plugin>(); });
  EXPECT_NE(create_plugin("testecho"), nullptr);
  // Both results are alive during the comparison, so different addresses prove two objects.
  EXPECT_NE(create_plugin("TESTECHO"), create_plugin("TestEcho"));  // a new object each time
  // Spaces are not trimmed and a shortened name does not match. The last name is given its length,
  // 8 letters plus a zero character and "x", because without it the string would end at the zero
  // and equal the registered name.
  for (const std::string& name : {std::string(), std::string(" TestEcho"), std::string("Test Echo"),
                                 std::string("TestEch"), std::string("TestEcho\0x", 10)}) {
    // Caught by hand so that the code can be checked as well as the type; a name that is wrongly
    // accepted is reported and the loop goes on.
    try {
      create_plugin(name);
      ADD_FAILURE() << name;
    } catch (const Geocode_exception& e) {
      EXPECT_EQ(e.code, 7);
    }
  }
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
