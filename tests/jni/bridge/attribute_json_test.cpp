// The attribute JSON array, the property-set form and the JSON escapes, below
// the natives: what only message properties reach, and the escapes of every
// kind of character (the natives' own round trips are tested from Java).
#include "jni/bridge/attribute_json.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

#include "common/json_parser.h"
#include "map_renderer/values/property_set.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {
namespace {

using Map_renderer::Variant;

TEST(Escape_json_text, every_kind_of_character) {
  struct Case {
    std::string text, escaped;
  };
  const Case cases[] = {
      {"a\"b\\c\td", "a\\\"b\\\\c\\td"},
      {"\x07\x08\x0b\x0c\n\r", "\\u0007\\b\\u000B\\f\\n\\r"},
      {"\x01\x1f\x7f", "\\u0001\\u001F\\u007F"},
      {"\xc3\xa9\xe2\x82\xac", "\\u00E9\\u20AC"},
      {"\xf0\x9f\x98\x80", "\\uD83D\\uDE00"},              // beyond the BMP: a pair
      {"\xed\xa0\xbd\xed\xb8\x80", "\\uD83D\\uDE00"},      // the modified form's pair
      {"\xed\xa0\xbd!", "\\uFFFD!"},                        // a lone surrogate
      {"\x80\xc3", "\\uFFFD\\uFFFD"},                       // bytes that form no character
      {"\xc0\xaf", "\\uFFFD"},                              // an overlong form
      {std::string("ab\0cd", 5), "ab"},                     // up to the first NUL
  };
  for (const Case& c : cases) {
    const std::string escaped = escape_json_text(c.text);
    EXPECT_EQ(escaped, c.escaped) << c.escaped;
    // Every escape is JSON that reads.
    Common::JSON_parser parser("[\"" + escaped + "\"]");
    parser.next_token();
    ASSERT_EQ(parser.next_token(), Common::JSON_parser::string_value);
    EXPECT_NO_THROW(parser.current_string()) << c.escaped;
  }
}

TEST(Attribute_json, values_from_their_text) {
  EXPECT_EQ(attribute_value_from_text(tag_bool, "TRUEish").value_as_bool(), true);
  EXPECT_EQ(attribute_value_from_text(tag_bool, "1").value_as_bool(), false);
  EXPECT_EQ(attribute_value_from_text(tag_int32, "  42 apples").value_as_number<int>(), 42);
  EXPECT_EQ(attribute_value_from_text(tag_int16, "7").value_type(), Map_renderer::type_short);
  EXPECT_EQ(attribute_value_from_text(tag_date, "1.5").value_type(), Map_renderer::type_date);
  EXPECT_EQ(attribute_value_from_text(tag_reserved, "x").value_type(), Map_renderer::type_empty);
  EXPECT_EQ(attribute_value_from_text(42, "x").value_as_string(), "x");
  EXPECT_EQ(attribute_value_from_text(-3, "x").value_as_string(), "x");
  try {
    attribute_value_from_text(tag_int64, "none");
    FAIL() << "no number read";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "none");
  }
  EXPECT_TRUE(attributes_from_json("").empty());
  EXPECT_THROW(attributes_from_json("{\"n\":\"a\",\"v\":\"b\",\"t\":0}"), std::invalid_argument);
  EXPECT_EQ(attributes_to_json({}), "[]");
}

// Numbers are written without a stream but exactly as Variant writes them.
TEST(Attribute_json, numbers_written_as_the_variant_writes_them) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Variant values[] = {Variant(0.1),    Variant(1234567.0), Variant(1e-7),   Variant(1e21),
                            Variant(-0.0),   Variant(123456.5),  Variant(2.0),    Variant(0.1f),
                            Variant(nan),    Variant(-std::numeric_limits<double>::infinity()),
                            Variant(42),     Variant(-7LL)};
  for (const Variant& value : values) {
    const std::string json = attributes_to_json({{"x", value}});
    EXPECT_NE(json.find("\"v\":\"" + value.value_as_string() + "\","), std::string::npos)
        << json << " against " << value.value_as_string();
  }
}

TEST(Property_set_json, written_with_the_property_tags) {
  Map_renderer::Property_set properties;
  properties.set_property("empty", Variant());
  properties.set_property("small", Variant(short(3)));
  properties.set_property("Count", Variant(5));
  EXPECT_EQ(property_set_to_json(properties),
            "[{\"n\":\"Count\",\"v\":\"5\",\"t\":1}, {\"n\":\"empty\",\"v\":\"\",\"t\":0}, "
            "{\"n\":\"small\",\"v\":\"3\",\"t\":0}]");
}

TEST(Property_set_json, the_last_member_decides_what_is_kept) {
  struct Case {
    const char* json;
    const char* kept;  // the set written back
  };
  const Case cases[] = {
      {"[{\"n\":\"a\",\"v\":\"1\",\"t\":1}]", "[{\"n\":\"a\",\"v\":\"1\",\"t\":0}]"},
      {"[{\"n\":\"a\",\"v\":null,\"t\":10}]", "[]"},                        // t last: the value must not be empty
      {"[{\"n\":\"a\",\"t\":10,\"v\":null}]", "[{\"n\":\"a\",\"v\":\"\",\"t\":0}]"},  // v last: the name suffices
      {"[{\"v\":\"x\",\"t\":0,\"n\":\"\"}]", "[{\"n\":\"\",\"v\":\"x\",\"t\":0}]"},    // n last: the value suffices
      {"[{\"v\":\"\",\"t\":0,\"n\":\"b\"}]", "[]"},
  };
  for (const Case& c : cases) {
    Map_renderer::Property_set properties;
    property_set_from_json(properties, c.json);
    EXPECT_EQ(property_set_to_json(properties), c.kept) << c.json;
  }
}

}  // namespace
}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
