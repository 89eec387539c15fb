/*
 * Reads map symbols from type codes and JSON, and writes line symbols back. The factory looks up
 * the type first and returns null for a type it does not know; once a class is chosen, errors in
 * its members are thrown as shared pointers to exceptions. The tests cover that split, the
 * position in which a shared parser is left, and the defaults and rounding seen when a line symbol
 * is read and written again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/exception.h"
#include "common/json_exception.h"
#include "common/json_parser.h"
#include "map_renderer/symbols/simple_line_symbol.h"
#include "map_renderer/symbols/symbol.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Parser = Common::JSON_parser;

TEST(Symbol_factory, makes_the_kinds_whose_classes_it_knows_by_type) {
  struct Case {
    std::int32_t type;
    bool made;
  };
  // Having a name in the enumeration is not enough: texture_font_symbol and composite_symbol give
  // null, just like 0 and -1. Callers must check the result.
  const Case cases[] = {
      {static_cast<std::int32_t>(Symbol_type::simple_line_symbol), true},
      {static_cast<std::int32_t>(Symbol_type::simple_fill_symbol), true},
      {static_cast<std::int32_t>(Symbol_type::simple_marker_symbol), true},
      {static_cast<std::int32_t>(Symbol_type::picture_marker_symbol), true},
      {static_cast<std::int32_t>(Symbol_type::picture_fill_symbol), true},
      {static_cast<std::int32_t>(Symbol_type::texture_font_symbol), false},
      {static_cast<std::int32_t>(Symbol_type::composite_symbol), false},
      {0, false},
      {-1, false},
      {0x01000000, false},
  };
  for (const Case& c : cases) {
    const auto symbol = Symbol_2D::create(static_cast<Symbol_type>(c.type));
    EXPECT_EQ(symbol != nullptr, c.made) << std::hex << c.type;
    if (symbol) {
      EXPECT_EQ(static_cast<std::int32_t>(symbol->type()), c.type);
    }
  }
  // These are the values a line has before any JSON is read. They show again further down as the
  // members written for a document that holds just a type.
  const auto line = std::dynamic_pointer_cast<Simple_line_symbol>(Symbol_2D::create(Symbol_type::simple_line_symbol));
  ASSERT_TRUE(line);
  EXPECT_EQ(line->color(), Cim_rasterizer::Color_RGBA(255, 0, 0, 255));
  EXPECT_EQ(line->style(), Simple_line_symbol_style::solid);
  EXPECT_EQ(line->reference_scale(), 1);
  EXPECT_TRUE(line->is_scale_dependent());
}

TEST(Symbol_factory, picks_the_class_by_the_type_member_wherever_it_stands) {
  struct Case {
    const char* json;
    bool made;
  };
  // A null type does not end the search: the second document goes on to a later type member. Names
  // are matched exactly, including case, and a numeric type or an array around the object gives
  // null without throwing.
  const Case cases[] = {
      {R"({"color": [1, 2, 3, 4], "width": 2, "type": "kaldoSLS"})", true},
      {R"({"type": null, "nested": {"type": "kaldoSLS"}, "type": "kaldoSLS"})", true},
      {R"({"type": null, "width": 2})", false},
      {R"({"width": 2})", false},
      {R"({})", false},
      {R"({"type": "KALDOSLS"})", false},
      {R"({"type": "kaldoSls"})", false},
      {R"({"type": 5})", false},
      {R"({"type": "somethingElse"})", false},
      {R"({"style": "kaldoSMSSquare", "type": "kaldoSMS"})", true},
      {R"({"type": "kaldoPMS"})", true},
      {R"({"width": 3, "type": "kaldoPFS"})", true},
      {R"({"type": "CIMPointSymbol"})", true},
      {R"({"type": "kaldoMultiPartCIMSymbol"})", true},
      {R"([{"type": "kaldoSLS"}])", false},
  };
  for (const Case& c : cases) {
    const auto symbol = Symbol_2D::create(std::string(c.json));
    EXPECT_EQ(symbol != nullptr, c.made) << c.json;
  }
  // Colour and width stand before the type in this document, yet both are applied, so finding the
  // type must not use up the members passed on the way.
  const auto line =
      std::dynamic_pointer_cast<Simple_line_symbol>(Symbol_2D::create(std::string(cases[0].json)));
  ASSERT_TRUE(line);
  EXPECT_EQ(line->color(), Cim_rasterizer::Color_RGBA(1, 2, 3, 4));
  EXPECT_EQ(line->width_points(), 2);
}

TEST(Symbol_factory, leaves_the_parser_where_the_caller_continues) {
  // Nested in a larger document: after the symbol the parser stands at its end.
  Parser parser(R"({"symbol": {"type": "kaldoSLS", "style": "kaldoSLSDot"}, "next": 7})");
  // Three steps lead past the outer brace and the field name to the start of the inner object,
  // where the factory is called.
  parser.next_token();
  parser.next_token();
  parser.next_token();
  const auto line = std::dynamic_pointer_cast<Simple_line_symbol>(Symbol_2D::create(parser));
  ASSERT_TRUE(line);
  EXPECT_EQ(line->style(), Simple_line_symbol_style::dot);
  EXPECT_EQ(parser.current_token(), Parser::end_object);
  ASSERT_EQ(parser.next_token(), Parser::field_name);
  EXPECT_EQ(parser.current_string(), "next");

  // An array or a string: nothing made and the parser not moved.
  for (const char* json : {R"([[{"type": "kaldoSLS"}]])", R"(["kaldoSLS"])"}) {
    Parser other(json);
    // Two steps reach the inner array in the first document and the string in the second.
    other.next_token();
    other.next_token();
    const auto token = other.current_token();
    EXPECT_FALSE(Symbol_2D::create(other)) << json;
    EXPECT_EQ(other.current_token(), token) << json;
  }
  // An unknown type leaves the parser at the object's start.
  Parser unknown(R"({"type": "other", "width": 1})");
  // This parser has not been advanced at all, so the factory itself moves to the first token. It
  // ends there even though the type was read from inside the object, so the caller can still skip
  // or reread the whole object.
  EXPECT_FALSE(Symbol_2D::create(unknown));
  EXPECT_EQ(unknown.current_token(), Parser::start_object);
}

// The message of the shared Common::Exception that reading throws.
std::string factory_failure_of(const std::string& json) {
  try {
    // The result is dropped, as only the exception matters. Without one the function returns an
    // empty string, which fails the comparison with the expected message.
    Symbol_2D::create(json);
  } catch (const std::shared_ptr<Common::Exception>& e) {
    return e->what();
  }
  return "";
}

TEST(Symbol_factory, failures_inside_the_object_pass_through) {
  EXPECT_EQ(factory_failure_of(R"({"type": "kaldoSLS", "style": "kaldoSLSWavy"})"),
            "Invalid JSON. simpleLineSymbol type unknown");
  EXPECT_EQ(factory_failure_of(R"({"type": "kaldoSLS", "style": 3})"), "Invalid JSON. simpleLineSymbol type unknown");
  // Broken JSON raises a different exception type. C++ does not match a handler for a shared
  // pointer to one class with a shared pointer to another, even for related classes, so code
  // catching these must name each type.
  EXPECT_THROW(Symbol_2D::create(std::string(R"({"type": "kaldoSLS", "width": )")),
               std::shared_ptr<Common::JSON_exception>);

  const auto line = Simple_line_symbol::create();
  try {
    // Called directly on the symbol, an array throws, whereas the factory answers null for one.
    line->from_JSON("[1]");
    // Without this line the test would pass even if nothing were thrown.
    ADD_FAILURE() << "no failure";
  } catch (const std::shared_ptr<Common::Exception>& e) {
    EXPECT_STREQ(e->what(), "Invalid JSON. Current token is not a start object");
    EXPECT_NE(std::string(e->where()).find("Simple_line_symbol::from_JSON"), std::string::npos);
  }
}

TEST(Simple_line_symbol_JSON, reads_members_in_any_order_and_writes_type_first_with_three_digits) {
  struct Case {
    const char* json;
    const char* written;
  };
  // Numbers are written with three significant digits: 12.25 is an exact tie and goes to the even
  // 12.2, while 2.345 held as a float lies slightly above the tie and gives 2.35. Colour parts
  // keep their low 8 bits, so 300 becomes 300 − 256 = 44, and parts after the fourth are ignored.
  // A null member keeps the default, so a null colour stays red, but an array opening with a
  // string gives opaque black.
  const Case cases[] = {
      {R"({"type": "kaldoSLS"})", R"({"type":"kaldoSLS","style":"kaldoSLSSolid","color":[255,0,0,255],"width":1})"},
      {R"({"width": 12.25, "type": "kaldoSLS", "unknown": {"a": [1, {"b": 2}]}, "style": "kaldoSLSDashDot", "color": [300, 2, 3, 4]})",
       R"({"type":"kaldoSLS","style":"kaldoSLSDashDot","color":[44,2,3,4],"width":12.2})"},
      {R"({"color": ["x", 1], "type": "kaldoSLS", "width": 1500, "style": null})",
       R"({"type":"kaldoSLS","style":"kaldoSLSSolid","color":[0,0,0,255],"width":1.5e+03})"},
      {R"({"color": null, "type": "kaldoSLS", "width": 2.345, "style": "kaldoSLSNull"})",
       R"({"type":"kaldoSLS","style":"kaldoSLSNull","color":[255,0,0,255],"width":2.35})"},
      // A value of the wrong kind is skipped whole, nested members and all.
      // (a colour that is no array counts as one without integers).
      {R"({"type": "kaldoSLS", "width": {"style": "kaldoSLSDot", "width": 5}, "color": {"a": 1}})",
       R"({"type":"kaldoSLS","style":"kaldoSLSSolid","color":[0,0,0,255],"width":1})"},
      {R"({"type": "kaldoSLS", "color": [1, 2, 3, 4, 5, [6]], "style": "kaldoSLSDash"})",
       R"({"type":"kaldoSLS","style":"kaldoSLSDash","color":[1,2,3,4],"width":1})"},
  };
  for (const Case& c : cases) {
    const auto symbol = Symbol_2D::create(std::string(c.json));
    ASSERT_TRUE(symbol) << c.json;
    EXPECT_EQ(symbol->to_JSON(), c.written) << c.json;
    // What is written reads back to the same symbol.
    EXPECT_EQ(Symbol_2D::create(symbol->to_JSON())->to_JSON(), c.written) << c.json;
  }
  // Widths no float holds are kept as infinities and left out when written.
  const auto wide = Symbol_2D::create(std::string(R"({"type": "kaldoSLS", "width": 1e39})"));
  // 1e39 is beyond the largest float, about 3.4e38, and JSON has no way to write infinity. Reading
  // the output back would therefore give the default width of 1.
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->to_JSON(), R"({"type":"kaldoSLS","style":"kaldoSLSSolid","color":[255,0,0,255]})");

  const auto null_line =
      std::dynamic_pointer_cast<Simple_line_symbol>(Symbol_2D::create(std::string(R"({"type": "kaldoSLS",
      "style": "kaldoSLSNull"})")));
  ASSERT_TRUE(null_line);
  // The null style turns this off, while the default solid line reports true.
  EXPECT_FALSE(null_line->is_scale_dependent());
  EXPECT_EQ(null_line->width_sub_pixels(), 1);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
