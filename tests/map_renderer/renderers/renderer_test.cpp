/*
 * Checks what the renderer kinds share through their base: creation by type number, by token and
 * from JSON, the rotation expression, and the attributes a renderer reports as used. Most tests
 * walk a table of inputs and expected results and make a new renderer for each row, so no state
 * passes between rows. Rotation works in two steps: setting the expression collects the bracketed
 * field names, and evaluation reads the first of them and converts it by the rotation type.
 * Creation from a parser also has to leave the parser on a definite token, because the caller
 * reads on from there.
 */
#include "map_renderer/renderers/renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "common/json_parser.h"
#include "map_renderer/renderers/class_breaks_renderer.h"
#include "map_renderer/renderers/simple_renderer.h"
#include "map_renderer/renderers/unique_value_renderer.h"
#include "tests/map_renderer/renderers/renderer_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Renderer_test::graphic;
using Renderer_test::message_of;

TEST(Renderer, makes_the_kinds_it_knows_by_type) {
  struct Case {
    int type;
    bool made;
  };
  // The dictionary kind registers itself from the military library, which
  // this program does not link.
  const Case cases[] = {{1, true}, {2, true}, {3, true}, {4, false}, {5, true}, {0, false}, {6, false}, {-1, false}};
  for (const Case& c : cases) {
    // Stays null when create throws, because the assignment inside the lambda is then never
    // reached.
    std::shared_ptr<Renderer> renderer;
    const std::string message = message_of([&] { renderer = Renderer::create(static_cast<Renderer_type>(c.type)); });
    if (c.made) {
      // ASSERT leaves the test here, so the lines below never dereference a null renderer.
      ASSERT_TRUE(renderer) << c.type;
      EXPECT_EQ(static_cast<int>(renderer->renderer_type()), c.type);
      EXPECT_EQ(renderer->rotation_type(), Renderer::geographic);
      EXPECT_EQ(renderer->rotation_expression(), "");
    } else {
      EXPECT_EQ(message, "Invalid renderer type.") << c.type;
    }
  }
}

TEST(Renderer, maps_the_type_tokens) {
  struct Case {
    const char* token;
    int type;  // 0: throws
  };
  // Tokens match exactly, including case and trailing blanks. "temporal" is refused as a token
  // although Renderer::create makes that kind from its enum value.
  const Case cases[] = {{"simple", 1}, {"uniqueValue", 2}, {"classBreaks", 3}, {"", 0},
                        {"Simple", 0}, {"temporal", 0},    {"dictionary", 0},  {"simple ", 0}};
  for (const Case& c : cases) {
    Renderer_type type = Renderer_type::simple;
    const std::string message = message_of([&] { type = Renderer::type_from_string(c.token); });
    if (c.type != 0) {
      // The message has to be checked as well: for "simple" the starting value of type is already
      // the expected one, so a throw would otherwise go unnoticed.
      EXPECT_EQ(message, "") << c.token;
      EXPECT_EQ(static_cast<int>(type), c.type) << c.token;
    } else {
      EXPECT_EQ(message, "Unrecognized renderer type.") << c.token;
    }
  }
}

TEST(Renderer, picks_the_class_by_the_type_member_wherever_it_stands) {
  struct Case {
    const char* json;
    int type;  // 0: no renderer
  };
  // Only a text "type" member of the outermost object counts. A null one is passed over and a
  // later duplicate is used, while one inside a nested object is ignored. Unlike type_from_string,
  // an unknown type gives a null renderer here and no exception.
  const Case cases[] = {
      {R"({"type": "simple"})", 1},
      {R"({"label": "x", "nested": {"type": "simple"}, "type": "uniqueValue"})", 2},
      {R"({"type": null, "type": "classBreaks"})", 3},
      {R"({"type": "Simple"})", 0},
      {R"({"type": "temporal"})", 0},
      {R"({"type": "dictionary"})", 0},
      {R"({"type": null})", 0},
      {R"({"type": 1})", 0},
      {R"({"nested": {"type": "simple"}})", 0},
      {R"({})", 0},
      {R"([{"type": "simple"}])", 0},
  };
  for (const Case& c : cases) {
    const auto renderer = Renderer::create(std::string(c.json));
    EXPECT_EQ(renderer ? static_cast<int>(renderer->renderer_type()) : 0, c.type) << c.json;
  }
}

TEST(Renderer, leaves_the_parser_where_the_caller_continues) {
  // Each renderer is read from inside a larger document; the unique value
  // renderer reads its entries after the object and must still end there.
  const char* const renderers[] = {
      R"({"type": "simple", "label": "a"})",
      R"({"uniqueValueInfos": [{"value": "A"}], "type": "uniqueValue", "field1": "f", "defaultLabel": "d"})",
      R"({"type": "classBreaks", "classBreakInfos": [{"classMaxValue": 1}], "field": "f"})",
  };
  for (const char* renderer : renderers) {
    Common::JSON_parser parser(std::string(R"({"renderer": )") + renderer + R"(, "next": 7})");
    // Three calls lead to the renderer: the outer object's start, the name "renderer", then the
    // start of its value. Creation begins with the parser on that last token.
    parser.next_token();
    ASSERT_EQ(parser.next_token(), Common::JSON_parser::field_name);
    parser.next_token();
    ASSERT_TRUE(Renderer::create(parser)) << renderer;
    // The parser rests on the renderer's own end token, not past it, so the caller's next call
    // yields the name "next". Stopping one token further would make the caller skip a member.
    EXPECT_EQ(parser.current_token(), Common::JSON_parser::end_object) << renderer;
    ASSERT_EQ(parser.next_token(), Common::JSON_parser::field_name) << renderer;
    EXPECT_EQ(parser.current_string(), "next");
  }
  // A type it does not make leaves the parser at the object's start.
  Common::JSON_parser parser(R"({"type": "dictionary", "a": 1})");
  // No token has been read from this parser yet, so create itself moves to the object's start, and
  // it stays there when no renderer is made.
  EXPECT_FALSE(Renderer::create(parser));
  EXPECT_EQ(parser.current_token(), Common::JSON_parser::start_object);
}

TEST(Renderer, parses_the_rotation_fields_out_of_the_expression) {
  struct Case {
    const char* expression;
    std::vector<std::string> fields;
    const char* message;
  };
  const char* const no_closing =
      "There is no closing bracket to match the opening bracket of the renderer rotation expression.";
  const char* const missing = "the renderer rotation expression is missing a closing bracket.";
  // A closing bracket before the first opening one is ignored, and "[]" yields one empty name. An
  // opening bracket that is never closed gets the first message; one opened inside another, as in
  // "[a[b]", gets the second and yields no field.
  const Case cases[] = {
      {"[heading]", {"heading"}, ""},
      {"angle = [a] + [b]", {"a", "b"}, ""},
      {"", {}, ""},
      {"heading", {}, ""},
      {"[]", {""}, ""},
      {"a] [b]", {"b"}, ""},
      {"[heading", {}, no_closing},
      {"[a] [b", {"a"}, no_closing},
      {"[a[b]", {}, missing},
  };
  for (const Case& c : cases) {
    const auto renderer = Simple_renderer::create();
    EXPECT_EQ(message_of([&] { renderer->set_rotation_expression(c.expression); }), c.message) << c.expression;
    // The expression is stored even when parsing throws, and fields found before the fault are
    // kept: "[a] [b" fails but leaves "a".
    EXPECT_EQ(renderer->rotation_expression(), c.expression);
    EXPECT_EQ(renderer->rotation_fields(), c.fields) << c.expression;
  }
}

TEST(Renderer, turns_the_rotation_attribute_into_an_angle) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* rotation_type;
    Variant value;
    float angle;
  };
  // Results are wrapped to stay from 0 up to but below 360. Geographic keeps the value: 725.5 -
  // 720 = 5.5 and -540 + 720 = 180. Arithmetic takes 90 minus it: 90 - 180 = -90, wrapped to 270.
  // "Arithmetic" with a capital is not recognised and counts as geographic. An empty variant gives
  // 0, but an empty text gives NaN.
  const Case cases[] = {
      {"arithmetic", Variant(30), 60},    {"geographic", Variant(-30), 330},    {"geographic", Variant(360), 0},
      {"geographic", Variant(-180), 180}, {"arithmetic", Variant(0), 90},       {"arithmetic", Variant(180.0), 270},
      {"geographic", Variant(-90), 270},  {"geographic", Variant(540), 180},    {"geographic", Variant(180), 180},
      {"geographic", Variant(-540), 180}, {"geographic", Variant(725.5), 5.5f}, {"Arithmetic", Variant(30), 30},
      {"geographic", Variant("45"), 45},  {"geographic", Variant(""), nan},     {"geographic", Variant(true), 1},
      {"geographic", Variant(), 0},       {"geographic", Variant(nan), nan},
  };
  for (const Case& c : cases) {
    const auto renderer = Simple_renderer::create();
    renderer->set_rotation_type(std::string(c.rotation_type));
    // Only the first field turns the symbol; the 7 in "other" must not show in any result.
    renderer->set_rotation_expression("[angle] [other]");
    const float angle = renderer->evaluate_rotation_expression(graphic({{"angle", c.value}, {"other", Variant(7)}}));
    // NaN is unequal even to itself, so it needs a check of its own.
    if (std::isnan(c.angle))
      EXPECT_TRUE(std::isnan(angle)) << c.value.value_as_string();
    else
      EXPECT_FLOAT_EQ(angle, c.angle) << c.rotation_type << " " << c.value.value_as_string();
  }
  // No graphic, no attribute, no expression: 0.
  const auto renderer = Unique_value_renderer::create();
  renderer->set_rotation_expression("[angle]");
  EXPECT_EQ(renderer->evaluate_rotation_expression(nullptr), 0);
  // Graphics are searched with the case of the name, so "ANGLE" does not serve [angle]. The row
  // form finds its column in either case.
  EXPECT_EQ(renderer->evaluate_rotation_expression(graphic({{"ANGLE", Variant(10)}})), 0);
  renderer->set_rotation_expression("");
  EXPECT_EQ(renderer->evaluate_rotation_expression(graphic({{"angle", Variant(10)}})), 0);
}

TEST(Renderer, tells_which_attributes_it_uses) {
  struct Case {
    const char* field;
    const char* name;
    bool used;
  };
  // The name asked for may be shorter than the field, and case is ignored: "HEAD" fits "heading",
  // but "headings" does not. An empty name fits whenever there is a field.
  const Case cases[] = {{"heading", "HEAD", true}, {"heading", "headings", false}, {"heading", "", true},
                        {"rotation", "ROT", true}, {"rot", "rotation", false},     {"heading", "x", false}};
  for (const Case& c : cases) {
    const auto renderer = Simple_renderer::create();
    renderer->set_rotation_expression(std::string("[") + c.field + "]");
    EXPECT_EQ(renderer->uses_attribute(c.name), c.used) << c.field << " " << c.name;
    // One fitting attribute is enough; "zzz" fits none of the fields, so the answer depends on the
    // first entry alone.
    EXPECT_EQ(renderer->uses_attributes({{c.name, Variant(1)}, {"zzz", Variant(1)}}), c.used);
  }
  const auto simple = Simple_renderer::create();
  EXPECT_FALSE(simple->uses_attributes({}));
  // Without a rotation expression there is no field to compare with, so even the empty name is
  // unused.
  EXPECT_FALSE(simple->uses_attribute(""));
  // These two kinds report use for an empty set and before any field is configured, so callers
  // cannot rely on them to rule attributes out.
  EXPECT_TRUE(Unique_value_renderer::create()->uses_attributes({}));
  EXPECT_TRUE(Class_breaks_renderer::create()->uses_attributes({}));
}

TEST(Renderer, copies_parse_the_rotation_fields_again) {
  const auto simple = Simple_renderer::create();
  simple->set_rotation_type(Renderer::arithmetic);
  simple->set_rotation_expression("[a]");
  // Makes one copy by clone and one by assignment. The lambda is called on the spot and returns
  // the base pointer type, so both fit in the array.
  const std::shared_ptr<Renderer> copies[] = {simple->clone(), [&] {
                                                const auto target = Simple_renderer::create();
                                                *target = *simple;
                                                return std::static_pointer_cast<Renderer>(target);
                                              }()};
  for (const auto& copy : copies) {
    // The query appends to the list it is given, so the entry already there has to survive in
    // front of "a".
    std::vector<std::string> fields{"first"};
    copy->query_required_fields(fields);
    EXPECT_EQ(fields, (std::vector<std::string>{"first", "a"}));
    EXPECT_EQ(copy->rotation_type(), Renderer::arithmetic);
    EXPECT_EQ(copy->renderer_type(), Renderer_type::simple);
  }
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
