/*
 * Checks how the plugin registry turns names into plugin objects, and how a plugin then draws its
 * inputs. The tests ask create_plugin for names in several spellings and compare the dynamic type
 * of the object, so a name tied to the wrong class fails even though both share the base
 * Plugin_method. Small plugin classes defined here serve as probes: one is recognised by its type,
 * one reads its input twice, one counts its calls. Registrations are kept outside the test that
 * makes them, so the order of the register_plugin calls matters.
 */
#include "geocoding/plugins/plugin_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "geocoding/expressions/plugin_method.h"
#include "geocoding/expressions/virtual_value.h"
#include "geocoding/plugins/arithmetic_plugins.h"
#include "geocoding/plugins/boolean_plugins.h"
#include "geocoding/plugins/house_generation_plugin.h"
#include "geocoding/plugins/house_to_range_plugins.h"
#include "geocoding/plugins/directed_offset_plugin.h"
#include "geocoding/plugins/interpolate_plugin.h"
#include "geocoding/plugins/intersection_plugin.h"
#include "geocoding/plugins/lat_long_plugin.h"
#include "geocoding/plugins/mgrs_plugins.h"
#include "geocoding/plugins/point_plugins.h"
#include "geocoding/plugins/score_plugins.h"
#include "geocoding/plugins/text_plugins.h"
#include "geocoding/values/property_set.h"
#include "geocoding/values/variant.h"
#include "tests/geocoding/geocode_error_code.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using Test_codes::geocode_error_code;

// Works on its own copy and changes only the bytes a to z, whatever the locale: "OpAdd" gives
// "OPADD", and digits as in "MatchZipPlus4ToRange" stay.
std::string plugin_name_upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string plugin_name_lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

TEST(Plugin_registry, standard_names_make_their_classes_in_any_case) {
  const struct {
    const char* name;
    // A reference is enough, as type_info objects live until the program ends.
    const std::type_info& type;
  } cases[] = {
      {"MatchHouseToRange", typeid(Plugin_match_house_to_range)},
      {"MatchZipPlus4ToRange", typeid(Plugin_match_ZIP4_to_range)},
      {"Interpolate", typeid(Plugin_interpolate)},
      {"GenerateHousesFromRange", typeid(Plugin_generate_houses_from_range)},
      {"CalculateScore", typeid(Plugin_calculate_score)},
      {"CalculatePermutableScore", typeid(Plugin_calculate_permutable_score)},
      {"OpAdd", typeid(Plugin_op_add)},
      {"OpSubtract", typeid(Plugin_op_sub)},
      {"OpMultiply", typeid(Plugin_op_mul)},
      {"OpDivide", typeid(Plugin_op_div)},
      {"OpAnd", typeid(Plugin_op_and)},
      {"OpOr", typeid(Plugin_op_or)},
      {"OpXor", typeid(Plugin_op_xor)},
      {"OpNot", typeid(Plugin_op_not)},
      {"Select", typeid(Plugin_select)},
      {"NoOp", typeid(Plugin_NOP)},
      {"Concatenate", typeid(Plugin_concatenate)},
      {"Substring", typeid(Plugin_substring)},
      {"Translate", typeid(Plugin_translate)},
      {"Compare", typeid(Plugin_compare)},
      {"CreatePoint", typeid(Plugin_create_point)},
      {"CalculatePolygonCentroid", typeid(Plugin_calculate_polygon_centroid)},
      {"LatLongPlugin", typeid(Plugin_lat_long)},
      {"CreatePointMGRS", typeid(Plugin_MGRS)},
      {"ReverseMGRS", typeid(Plugin_MGRS_reverse)},
      {"Intersection", typeid(Plugin_intersection)},
      {"DirectedOffset", typeid(Plugin_directed_offset)},
  };
  for (const auto& c : cases) {
    // Three spellings of each name, for example "OpAdd", "OPADD" and "opadd", must all lead to the
    // same class.
    for (const std::string& name : {std::string(c.name), plugin_name_upper(c.name), plugin_name_lower(c.name)}) {
      const std::shared_ptr<Plugin_method> plugin = create_plugin(name);
      // ASSERT rather than EXPECT: the next line dereferences the pointer, so a null must end the
      // test here.
      ASSERT_NE(plugin, nullptr) << name;
      // typeid gives the dynamic type only for an expression of polymorphic class type. Applied to
      // the shared_ptr it would give the pointer's own type, the same for every plugin.
      const Plugin_method& p = *plugin;
      EXPECT_EQ(typeid(p), c.type) << name;
      EXPECT_FALSE(plugin->requires_session()) << name;
    }
    // Both temporaries live until the end of the statement, so the two objects cannot share an
    // address by reuse of freed memory.
    EXPECT_NE(create_plugin(c.name), create_plugin(c.name));  // a new object each time
  }
}

TEST(Plugin_registry, near_names_are_unknown) {
  // The names differ from a standard one by a space, a missing or doubled letter, or one byte. The
  // length 6 keeps the trailing NUL in the string, and 0xCF is the letter O (0x4F) with its top
  // bit set, so a lookup that stopped at NUL or dropped that bit would wrongly find OpAdd.
  for (const std::string& name : {std::string(), std::string(" OpAdd"), std::string("OpAdd "), std::string("Op Add"),
                                 std::string("OpAd"), std::string("OpAddd"), std::string("OpAdd\0", 6),
                                 std::string("Calculate Score"), std::string("\xCF" "pAdd"),
                                 std::string(" NoOp"), std::string("No Op"), std::string("LatLong")})
    EXPECT_EQ(geocode_error_code([&] { create_plugin(name); }), 7) << name;
}

// Told apart from the standard class by typeid alone; the test that registers it does not call
// calculate.
class Plugin_registry_stand_in : public Plugin_method {
 public:
  void initialize(Property_set&, const std::vector<Equivalency_table*>*,
                  const std::unordered_map<std::string, unsigned>&) override {}
  void calculate(Value_buffer*, Property_set*, Variant& result) override { result = Variant(L"stand-in"); }
};

TEST(Plugin_registry, a_registered_name_stands_in_for_the_standard_one) {
  // Registered in lower case and asked for below as "OpXor", so registration must ignore case just
  // as lookup does.
  register_plugin("opxor", [] { return std::make_shared<Plugin_registry_stand_in>(); });
  const std::shared_ptr<Plugin_method> plugin = create_plugin("OpXor");
  const Plugin_method& p = *plugin;
  EXPECT_EQ(typeid(p), typeid(Plugin_registry_stand_in));
  // The standard class comes back when the stand-in's factory makes nothing.
  register_plugin("OPXOR", [] { return std::shared_ptr<Plugin_method>(); });
  // The registration in capitals has replaced the one in lower case. This also puts OpXor back to
  // its standard class for tests that run later in the same process.
  const std::shared_ptr<Plugin_method> standard = create_plugin("OpXor");
  const Plugin_method& s = *standard;
  EXPECT_EQ(typeid(s), typeid(Plugin_op_xor));
}

// Reads input 0 twice and nothing else.
class Plugin_registry_reader : public Plugin_method {
 public:
  void initialize(Property_set&, const std::vector<Equivalency_table*>*,
                  const std::unordered_map<std::string, unsigned>&) override {}
  void calculate(Value_buffer* inputs, Property_set*, Variant& result) override {
    // The second read overwrites the first, so the result shows what input 0 gave last.
    inputs->get_value(0, result);
    inputs->get_value(0, result);
  }
};

class Plugin_registry_counter : public Plugin_method {
 public:
  void initialize(Property_set&, const std::vector<Equivalency_table*>*,
                  const std::unordered_map<std::string, unsigned>&) override {}
  // Counts before storing, so the first call yields 1 and the second 2; a value cached between
  // reads would show as 1.
  void calculate(Value_buffer*, Property_set*, Variant& result) override { result = Variant(++calls); }
  int calls = 0;
};

TEST(Plugin_registry, inputs_are_evaluated_when_asked_for) {
  Virtual_record_base host;
  // The test keeps its own shared pointer so that it can look at the count after the evaluation.
  auto counter = std::make_shared<Plugin_registry_counter>();
  auto* counted = new Virtual_value_method;
  counted->set_method(counter);
  // "OpNot" on two inputs fails when evaluated.
  auto* failing = new Virtual_value_method;
  failing->set_method(create_plugin("OpNot"));
  failing->add_parameter(new Virtual_value_variant(Variant(1)));
  failing->add_parameter(new Virtual_value_variant(Variant(2)));
  Virtual_value_method method;
  method.set_method(std::make_shared<Plugin_registry_reader>());
  method.add_parameter(counted);
  method.add_parameter(failing);
  method.set_host(&host);
  Variant v;
  // Succeeds although input 1 cannot be evaluated, because the reader never asks for it.
  // Evaluating all inputs up front would fail here.
  EXPECT_TRUE(method.get_value(v));
  EXPECT_EQ(v.value.i, 2);  // input 0 evaluated at each of the two reads
  EXPECT_EQ(counter->calls, 2);
  // Asking for input 1 directly does evaluate it, and the error of the nested OpNot comes through.
  EXPECT_EQ(geocode_error_code([&] { method.get_value(1u, v); }), 10);
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
