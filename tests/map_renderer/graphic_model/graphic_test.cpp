// The state every graphic has: attributes, the time interval, the attribute
// JSON reader and the deep copy (through Graphic_2D, the concrete graphic).
#include "map_renderer/graphic_model/graphic.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/json_exception.h"
#include "common/json_parser.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/symbols/simple_line_symbol.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Types = Graphic::Attribute_types;
// The ends of the range stand for "no bound": a graphic without a time is expected to cover
// [t_min, t_max], and so to meet the extent it is tested with.
constexpr std::int64_t t_min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t t_max = std::numeric_limits<std::int64_t>::max();

// "name:kind:text" of every attribute, in map order, joined by ",".
std::string describe(const Graphic::Attributes& attributes) {
  std::string text;
  for (const auto& a : attributes) {
    // An entry holds at least its two colons, so text is empty only before the first one, even if
    // a name and its value are both empty.
    if (!text.empty()) text += ',';
    text += a.first + ':' + std::to_string(a.second.value_type()) + ':' + a.second.value_as_string();
  }
  return text;
}

TEST(Graphic, attributes_by_exact_name) {
  auto graphic = Graphic_2D::create();
  graphic->set_attribute("Name", Variant("upper"));
  graphic->set_attribute("name", Variant("lower"));
  EXPECT_EQ(graphic->get_attribute("Name").value_as_string(), "upper");
  EXPECT_EQ(graphic->get_attribute("name").value_as_string(), "lower");
  // A name that differs only in case is a miss, and a miss is no error: it gives a variant of type
  // 14, the one the JSON table below shows for type_empty.
  EXPECT_EQ(graphic->get_attribute("NAME").value_type(), 14);
  graphic->set_attribute("name", Variant(3));
  graphic->remove_attribute("absent");
  graphic->remove_attribute("Name");
  EXPECT_EQ(describe(graphic->get_attributes()), "name:3:3");
  // set_attributes replaces the whole map instead of merging into it, so "name" is gone
  // afterwards.
  graphic->set_attributes({{"x", Variant(1.5)}});
  EXPECT_EQ(describe(graphic->get_attributes()), "x:5:1.5");
}

TEST(Graphic, state_defaults) {
  auto graphic = Graphic_2D::create();
  EXPECT_EQ(graphic->id(), -1);
  EXPECT_EQ(graphic->draw_index(), 0);
  EXPECT_TRUE(graphic->visible());
  EXPECT_TRUE(graphic->text_visible());
  EXPECT_FALSE(graphic->selected());
  EXPECT_FALSE(graphic->scale_dependent());
  EXPECT_EQ(graphic->alpha(), 255);
  EXPECT_EQ(graphic->orientation_angle(), 0.0f);
  EXPECT_EQ(graphic->scale_factor(), 1.0f);
  EXPECT_EQ(graphic->symbol_type(), -1);
  EXPECT_EQ(graphic->geometry_type(), 0);
  EXPECT_TRUE(graphic->get_attributes().empty());
  EXPECT_TRUE(graphic->in_time_extent());
  EXPECT_EQ(graphic->selection_draw_mode(), Graphic::halo);

  auto line = Simple_line_symbol::create();
  graphic = Graphic_2D::create(line, std::make_shared<Geometry::Point>(1.0, 2.0));
  EXPECT_EQ(graphic->symbol_type(), 0x2000010);
  EXPECT_EQ(graphic->query_symbol(), line);
  EXPECT_EQ(graphic->geometry_type(), 0x201);
}

struct Time_case {
  const char* label;
  Graphic::Attributes attributes;
  const char* start_field;
  const char* end_field;
  // Added to the time read from the attributes before the comparison; it plays no part when no
  // time is found.
  std::int64_t offset;
  Time_extent expected_interval;
  Time_extent extent;
  bool meets;
};

TEST(Graphic, time_interval_and_extent) {
  const Graphic::Attributes both = {{"t0", Variant(100)}, {"t1", Variant(200)}};
  const Graphic::Attributes end_only = {{"t1", Variant(200LL)}};
  // A graphic's time is an instant: the start field decides when it has a value, otherwise the end
  // field. With t0 = 100 and t1 = 200 the interval is {100, 100}, so the extent {150, 300} misses
  // it although t1 lies inside. Extents include both ends, so {0, 100} and {100, 150} both meet
  // 100. With t1 alone and offset 10 the time is 210. Near the limits the sum must stop at t_max
  // or t_min, as a wrapped sum would land at the other end of the range.
  const std::vector<Time_case> cases = {
      {"start wins: later extent", both, "t0", "t1", 0, {100, 100}, {150, 300}, false},
      {"start wins: extent ending at it", both, "t0", "t1", 0, {100, 100}, {0, 100}, true},
      {"extent starting at it", both, "t0", "t1", 0, {100, 100}, {100, 150}, true},
      {"end alone, moved", end_only, "t0", "t1", 10, {210, 210}, {210, 210}, true},
      {"end alone, before", end_only, "t0", "t1", 10, {210, 210}, {0, 209}, false},
      {"no field names", both, "", "", 10, {t_min, t_max}, {5, 6}, true},
      {"absent attributes", {}, "t0", "t1", 10, {t_min, t_max}, {5, 6}, true},
      {"text time", {{"t0", Variant("42")}}, "t0", "", -2, {40, 40}, {40, 41}, true},
      {"offset at the top saturates", {{"t0", Variant(t_max - 1)}}, "t0", "", 10, {t_max, t_max}, {0, t_max}, true},
      {"offset at the bottom saturates", {{"t0", Variant(t_min + 1)}}, "t0", "", -10, {t_min, t_min}, {0, 5},
       false},
  };
  for (const Time_case& c : cases) {
    SCOPED_TRACE(c.label);
    auto graphic = Graphic_2D::create();
    graphic->set_attributes(c.attributes);
    const Time_extent interval = graphic->graphic_time(c.start_field, c.end_field, c.offset);
    EXPECT_EQ(interval.start, c.expected_interval.start);
    EXPECT_EQ(interval.end, c.expected_interval.end);
    EXPECT_EQ(graphic->intersects_time_extent(c.extent, c.start_field, c.end_field, c.offset), c.meets);
  }
}

struct Read_case {
  const char* json;
  // The type to read a named attribute as. Left empty, the JSON value decides the type; once it
  // has entries, names it doesn't list are dropped, as "b" is in the row that types only "a".
  Types types;
  // In describe's form; failed_reads_keep_the_attributes uses this field as a label instead.
  const char* expected;
};

TEST(Graphic, attributes_from_JSON) {
  // With no types given, integers come out as type 3, or as 6 when they need 64 bits (5000000000);
  // nulls, nested objects and arrays are skipped. For a repeated name the last value that can be
  // kept wins, so a later null or {} leaves the 1 in place. Integers wrap to the requested width:
  // 70000 as a short is 70000 - 65536 = 4464, and -1 as an unsigned short is 65535. Output follows
  // the order of names, not that of the JSON.
  const std::vector<Read_case> cases = {
      {R"({"a":1,"b":"text","c":true,"d":null,"e":2.5})", {}, "a:3:1,b:0:text,c:8:true,e:5:2.5"},
      {R"({"e":2.5,"a":1})", {}, "a:3:1,e:5:2.5"},
      {R"({"big":5000000000,"f":false,"n":NaN})", {}, "big:6:5000000000,f:8:false,n:5:nan"},
      {R"({"o":{"x":[1,{"y":2}]},"arr":[1,[2]],"k":2})", {}, "k:3:2"},
      {R"({"a":1,"a":null,"a":"t"})", {}, "a:0:t"},
      {R"({"a":1,"a":null,"a":{}})", {}, "a:3:1"},
      {R"([{"a":1}])", {}, ""},
      {R"({})", {}, ""},
      {R"({"a":0,"b":false,"c":"x","d":null})",
       {{"a", type_bool}, {"b", type_bool}, {"c", type_bool}, {"d", type_bool}},
       "a:8:true,b:8:false,c:8:true"},
      {R"({"a":1400000000000.0})", {{"a", type_date}}, "a:10:1.4e+12"},
      {R"({"a":1,"b":2})", {{"a", type_int}}, "a:3:1"},
      {R"({"s":70000,"us":-1,"ui":-1,"ull":-1,"ll":-5})",
       {{"s", type_short}, {"us", type_unsigned_short}, {"ui", type_unsigned_int}, {"ull", type_unsigned_long_long},
        {"ll", type_long_long}},
       "ll:6:-5,s:1:4464,ui:4:4294967295,ull:7:18446744073709551615,us:2:65535"},
      {R"({"f":0.1,"d":3,"t":"3"})", {{"f", type_float}, {"d", type_double}, {"t", type_string}},
       "d:5:3,f:9:0.1,t:0:3"},
      {R"({"u":5,"e":"x","none":1,"odd":1})",
       {{"u", type_unknown}, {"e", type_empty}, {"none", type_no_attribute}, {"odd", Attribute_type(99)}},
       "e:14:,u:13:"},
      {R"({"a":"{00112233-4455-6677-8899-AABBCCDDEEFF}","b":"00112233445566778899aabbccddeeff"})",
       {{"a", type_uuid}, {"b", type_uuid}},
       "a:12:00112233-4455-6677-8899-aabbccddeeff,b:12:00112233-4455-6677-8899-aabbccddeeff"},
  };
  for (const Read_case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(describe(Graphic::attributes_from_JSON(std::string(c.json), c.types)), c.expected);
  }
}

TEST(Graphic, attributes_from_a_started_parser) {
  // The parser stands at the object's start inside a larger document.
  Common::JSON_parser parser(std::string(R"({"attributes":{"a":1},"after":2})"));
  // Three steps: the outer object's start, the name "attributes", then the inner object's start,
  // where the reader expects to be.
  parser.next_token();
  parser.next_token();
  parser.next_token();
  EXPECT_EQ(describe(Graphic::attributes_from_JSON(parser, {})), "a:3:1");
  // The read must stop on the inner object's closing token, so that the caller's next step lands
  // on the following field; one token more would swallow "after".
  EXPECT_EQ(parser.next_token(), Common::JSON_iterator::field_name);
  EXPECT_EQ(parser.current_string(), "after");
  // At any other token nothing is read.
  parser.next_token();
  EXPECT_TRUE(Graphic::attributes_from_JSON(parser, {}).empty());
}

TEST(Graphic, malformed_uuid_text) {
  // Accepted forms are 32 hex digits, bare or with all four dashes, the dashed one also within a
  // pair of braces. The texts depart from these by too few or too many digits, a lone brace, some
  // dashes without the others, a letter beyond f, or text after the closing brace.
  for (const char* text :
       {"", "0011", "{00112233445566778899aabbccddeeff", "00112233445566778899aabbccddeeff}",
        "00112233-445566778899aabbccddeeff", "0011223344556677-8899-aabbccddeeff",
        "00112233-4455-6677-8899aabbccddeeff", "00112233445566778899aabbccddeeffa",
        "0g112233445566778899aabbccddeeff", "{00112233-4455-6677-8899-aabbccddeeff}x", "00112233-4455-6677-8899-aabbccddeef"}) {
    SCOPED_TRACE(text);
    const std::string json = std::string(R"({"id":")") + text + "\"}";
    try {
      Graphic::attributes_from_JSON(json, {{"id", type_uuid}});
      ADD_FAILURE();
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "invalid uuid string");
    }
  }
}

TEST(Graphic, failed_reads_keep_the_attributes) {
  // The first two rows are broken JSON; the others are well formed but hold a value that doesn't
  // convert to the requested type, as 1.5 is not cut to a long long.
  const std::vector<Read_case> cases = {
      {R"({"a":})", {}, "malformed"},
      {R"({"a":1)", {}, "unclosed"},
      {R"({"a":"x"})", {{"a", type_int}}, "text read as an int"},
      {R"({"a":5000000000})", {{"a", type_int}}, "64-bit value read as an int"},
      {R"({"a":1.5})", {{"a", type_long_long}}, "fraction read as a long long"},
      {R"({"a":1})", {{"a", type_string}}, "number read as text"},
  };
  for (const Read_case& c : cases) {
    SCOPED_TRACE(c.expected);
    auto graphic = Graphic_2D::create();
    // Shows whether a failed read touched the map: the new attributes have to be complete before
    // they replace the old ones.
    graphic->set_attribute("kept", Variant(1));
    // JSON errors are thrown as a shared_ptr, which a handler for std::exception doesn't catch. A
    // bad uuid throws std::runtime_error instead, hence its own check after the loop.
    EXPECT_THROW(graphic->from_JSON(std::string(c.json), c.types), std::shared_ptr<Common::JSON_exception>);
    EXPECT_EQ(describe(graphic->get_attributes()), "kept:3:1");
  }
  auto graphic = Graphic_2D::create();
  graphic->set_attribute("kept", Variant(1));
  EXPECT_THROW(graphic->from_JSON(std::string(R"({"a":"{0011}"})"), {{"a", type_uuid}}), std::runtime_error);
  EXPECT_EQ(describe(graphic->get_attributes()), "kept:3:1");
  graphic->from_JSON(std::string(R"({"b":"x"})"), {});
  EXPECT_EQ(describe(graphic->get_attributes()), "b:0:x");
}

TEST(Graphic, deep_copy) {
  auto symbol = Simple_line_symbol::create();
  symbol->set_width_points(3.0f);
  auto source = Graphic_2D::create(symbol, std::make_shared<Geometry::Point>(1.0, 2.0));
  // The id, flags, draw index, alpha and selection mode set here differ from the values in
  // state_defaults, so one that a copy leaves out shows up below.
  source->set_id(7);
  source->set_attribute("a", Variant("x"));
  source->set_visible(false);
  source->set_text_visible(false);
  source->set_selected(true);
  source->set_info_template_name("name");
  source->set_info_template_string("text");
  source->set_draw_index(4);
  source->set_alpha(9);
  source->set_selection_draw_mode(Graphic::selection_symbol);

  // The assignment goes through a const Graphic&, so it uses the overload for the base class,
  // which must still bring over the symbol, the geometry and the selection draw mode.
  auto target = Graphic_2D::create();
  *target = static_cast<const Graphic&>(*source);
  for (const std::shared_ptr<Graphic>& copy : {std::static_pointer_cast<Graphic>(target), source->clone()}) {
    EXPECT_EQ(copy->id(), 7);
    EXPECT_EQ(describe(copy->get_attributes()), "a:0:x");
    EXPECT_FALSE(copy->visible());
    EXPECT_FALSE(copy->text_visible());
    EXPECT_TRUE(copy->selected());
    EXPECT_EQ(copy->info_template_name(), "name");
    EXPECT_EQ(copy->info_template_string(), "text");
    EXPECT_EQ(copy->draw_index(), 4);
    EXPECT_EQ(copy->alpha(), 9);
    EXPECT_EQ(std::static_pointer_cast<Graphic_2D>(copy)->selection_draw_mode(), Graphic::selection_symbol);
    ASSERT_NE(copy->query_symbol(), nullptr);
    EXPECT_NE(copy->query_symbol(), symbol);
    EXPECT_EQ(std::static_pointer_cast<Simple_line_symbol>(copy->query_symbol())->width_points(), 3.0f);
    ASSERT_NE(copy->geometry(), nullptr);
    EXPECT_NE(copy->geometry(), source->geometry());
    EXPECT_TRUE(copy->geometry()->equals(*source->geometry()));
    // Changing the copy's symbol and geometry would reach the source if either were shared; the
    // checks after the loop look for that.
    copy->query_symbol()->set_color(Cim_rasterizer::Color_RGBA(1, 2, 3, 4));
    copy->set_geometry(std::make_shared<Geometry::Polygon>());
  }
  EXPECT_EQ(symbol->color(), Cim_rasterizer::Color_RGBA(255, 0, 0, 255));
  EXPECT_EQ(source->geometry_type(), 0x201);

  // A graphic without symbol and geometry copies as such; self-assignment keeps the state.
  auto empty = Graphic_2D::create();
  *target = *empty;
  // target held a symbol and a polygon until now, so copying an empty graphic has to clear them.
  EXPECT_EQ(target->query_symbol(), nullptr);
  EXPECT_EQ(target->geometry(), nullptr);
  *source = *source;
  // The very same symbol object is expected, not a fresh clone of it.
  EXPECT_EQ(source->query_symbol(), symbol);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
