/*
 * Drives a WKT_parser over short texts and checks the token stream, the value of the literal it
 * stands on, and the exception for text it rejects. The parser is pulled one token at a time and
 * shares ownership of its text, so a test steps it with next_token until it stands where the check
 * applies. tokens_of does this up to the end of the text, and both the sequence and the syntax
 * error tests rest on it. A syntax error comes out as a throw from whichever next_token call meets
 * it.
 */
#include "geometry/formats/wkt/wkt_parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Test_support::expect_throw_with_message;

// Short names let an expected row read like its text: "POINT (1 2)" becomes 1, open, x, y, close,
// end. Geometry types and dimension tags stay plain numbers in the rows.
constexpr unsigned x = WKT_parser::token_x_literal, y = WKT_parser::token_y_literal, z = WKT_parser::token_z_literal,
                   m = WKT_parser::token_m_literal, open = WKT_parser::token_left_paren,
                   close = WKT_parser::token_right_paren, empty = WKT_parser::token_empty, end = WKT_parser::token_end;

// The tokens up to and including the first token_end.
std::vector<unsigned> tokens_of(const std::string& text) {
  WKT_parser parser(std::make_shared<const std::string>(text));
  std::vector<unsigned> tokens;
  // The loop has no condition of its own: it ends at token_end or by an exception out of
  // next_token.
  for (unsigned t = parser.next_token();; t = parser.next_token()) {
    tokens.push_back(t);
    if (t == end) break;
  }
  // Reading past the end must be harmless: a finished parser keeps answering token_end.
  EXPECT_EQ(end, parser.next_token());
  return tokens;
}

TEST(WKT_parser, token_sequences) {
  struct Case {
    const char* text;
    std::vector<unsigned> tokens;
  };
  // In these rows 1 to 7 are the geometry types, POINT to GEOMETRYCOLLECTION, and 1000, 2000 and
  // 3000 are the tags Z, M and ZM. Text after the outermost geometry is complete is not read,
  // which is why "EMPTYX" and "trailing words" still end normally. A sign starts a new literal, so
  // "1-2" gives an x and a y without a space.
  const std::vector<Case> cases = {
      {"POINT (1 2)", {1, open, x, y, close, end}},
      {"MULTIPOINT Z (1 2 3, 4 5 6)", {4, 1000, open, x, y, z, x, y, z, close, end}},
      {"POLYGON EMPTY", {3, empty, end}},
      {"point(1 2)", {1, open, x, y, close, end}},
      {"PoInT z (1 2 3)", {1, 1000, open, x, y, z, close, end}},
      {"POINTZ(1 2 3)", {1, 1000, open, x, y, z, close, end}},
      {"POINT ZM (1 2 3 4)", {1, 3000, open, x, y, z, m, close, end}},
      {"POINT m(1 2 3)", {1, 2000, open, x, y, m, close, end}},
      {"POINT EMPTYX", {1, empty, end}},
      {"POINT (1 2) trailing words", {1, open, x, y, close, end}},
      {"\t LINESTRING\n(1 2,3 4 )", {2, open, x, y, x, y, close, end}},
      {"MULTIPOINT ((1 2), EMPTY, (3 4))", {4, open, open, x, y, close, empty, open, x, y, close, close, end}},
      {"MULTIPOINT (EMPTY, (1 2))", {4, open, empty, open, x, y, close, close, end}},
      {"MULTILINESTRING (EMPTY, (1 2, 3 4))", {5, open, empty, open, x, y, x, y, close, close, end}},
      {"MULTIPOLYGON (((0 0, 1 1, 0 0)), EMPTY)",
       {6, open, open, open, x, y, x, y, x, y, close, close, empty, close, end}},
      {"GEOMETRYCOLLECTION Z (POINT Z (1 2 3), POINT Z EMPTY)",
       {7, 1000, open, 1, 1000, open, x, y, z, close, 1, 1000, empty, close, end}},
      {"GEOMETRYCOLLECTION EMPTY", {7, empty, end}},
      {"POINT (1-2)", {1, open, x, y, close, end}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.tokens, tokens_of(c.text)) << c.text;
}

TEST(WKT_parser, literals) {
  struct Case {
    const char* text;
    double x, y;
  };
  const std::vector<Case> cases = {{"POINT (1. 2)", 1, 2},           {"POINT (.5 -.5)", 0.5, -0.5},
                                   {"POINT (1e5 +2E-3)", 1e5, 2e-3}, {"POINT (1-2)", 1, -2},
                                   {"POINT (nAn 2)", NAN, 2},        {"POINT (-0 1.5e+2)", -0.0, 150}};
  for (const Case& c : cases) {
    WKT_parser parser(std::make_shared<const std::string>(c.text));
    // Three steps pass the type and the parenthesis and stop on the x literal, where read_point
    // takes over. It consumes the whole point and returns the token that follows it.
    parser.next_token();
    parser.next_token();
    parser.next_token();
    // 7 and 8 appear in none of the texts, so a write to z or m of a 2D point would show.
    double px = 0, py = 0, pz = 7, pm = 8;
    EXPECT_EQ(WKT_parser::token_right_paren, parser.read_point(px, py, pz, pm)) << c.text;
    // NaN compares unequal even to itself, so it needs its own check.
    if (std::isnan(c.x))
      EXPECT_TRUE(std::isnan(px)) << c.text;
    else
      EXPECT_EQ(c.x, px) << c.text;
    EXPECT_EQ(c.y, py) << c.text;
    // -0.0 == 0.0 holds, so only the sign bit shows that "-0" kept its sign.
    EXPECT_EQ(std::signbit(c.x), std::signbit(px)) << c.text;
    EXPECT_EQ(7, pz);  // absent ordinates keep the caller's values
    EXPECT_EQ(8, pm);
  }
  // "1.5.5" is 1.5 and .5; a literal is converted from its first 99 characters.
  WKT_parser parser(std::make_shared<const std::string>("POINT (1.5.5)"));
  for (int i = 0; i < 3; ++i) parser.next_token();
  EXPECT_EQ(1.5, parser.current_numeric_literal());
  parser.next_token();
  EXPECT_EQ(0.5, parser.current_numeric_literal());
  // The literal has 100 digits, and its last, the 9, is dropped: the value is about 1.1e98, not
  // 1.1e99.
  const std::string long_digits = "POINT (" + std::string(99, '1') + "9 2)";
  WKT_parser long_parser(std::make_shared<const std::string>(long_digits));
  for (int i = 0; i < 3; ++i) long_parser.next_token();
  EXPECT_EQ(std::stod(std::string(99, '1')), long_parser.current_numeric_literal());
  // Not at a literal.
  WKT_parser at_keyword(std::make_shared<const std::string>("POINT (1 2)"));
  // The parser now stands on POINT. Asking for a number there is misuse by the caller and gives a
  // runtime_error, whereas bad text gives an invalid_argument.
  at_keyword.next_token();
  EXPECT_THROW(at_keyword.current_numeric_literal(), std::runtime_error);
}

TEST(WKT_parser, syntax_errors) {
  // Besides broken numbers and cut-off text, the list holds rules between parts: the ordinate
  // count must fit the tag, a multipoint may not mix bare and parenthesised points, and members of
  // a collection must carry the collection's own tag.
  for (const char* text : {"",
                           "   ",
                           "POINTS",
                           "CIRCLE (1 2)",
                           "POINT Z M (1 2 3 4)",
                           "POINT (1 2",
                           "POINT (1 2 3)",
                           "POINT Z (1 2)",
                           "POINT (1e 2)",
                           "POINT (. 2)",
                           "POINT (-nan 2)",
                           "POINT (1 2,",
                           "POINT 1 2",
                           "POINT ((1 2))",
                           "MULTIPOINT ((1 2), 3 4)",
                           "MULTIPOINT (1 2, (3 4))",
                           "GEOMETRYCOLLECTION Z (POINT (1 2))",
                           "GEOMETRYCOLLECTION (POINT Z (1 2 3))",
                           "LINESTRING (1 2, 3 4",
                           "POLYGON ((1 2, 3 4)",
                           "POINT (1",
                           "POINT (1 -",
                           "POINT (1 2e",
                           "POINT (1 2.",
                           "POINT Z"}) {
    SCOPED_TRACE(text);
    try {
      tokens_of(text);
      ADD_FAILURE() << "parsed";
    } catch (const std::invalid_argument& e) {
      // rfind with start position 0 can match only at the front, so this is a test for the prefix;
      // the offset after it is left open here.
      EXPECT_EQ(std::string(e.what()).rfind("WKT syntax error at offset ", 0), 0u) << e.what();
    }
  }
  // The offset is where the text stopped making sense, or its end.
  const std::pair<const char*, const char*> at[] = {
      {"MULTIPOINT (1 2, (3 4))", "WKT syntax error at offset 17"},
      {"POINT (1 -", "WKT syntax error at offset 10"},
      {"POINTX (1 2)", "WKT syntax error at offset 5"},
      {"", "WKT syntax error at offset 0"},
  };
  // Offsets count from 0: 17 is the second "(" of the multipoint, 5 the X of POINTX, and 10 the
  // length of "POINT (1 -". The copy text = text is needed because C++17 lambdas cannot capture a
  // structured binding.
  for (const auto& [text, message] : at) {
    SCOPED_TRACE(text);
    expect_throw_with_message<std::invalid_argument>([&, text = text] { tokens_of(text); }, message);
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
