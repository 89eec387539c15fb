#include "common/json_parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/json_value.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Common {
namespace {

using Test_support::expect_throw_with_message;
using Test_support::message_of;
using JSON_error = std::shared_ptr<JSON_exception>;

using Tokens = std::vector<int>;

enum class Mode { string, stream };
const Mode both_modes[] = {Mode::string, Mode::stream};

const char* name(Mode mode) { return mode == Mode::string ? "string" : "stream"; }

std::unique_ptr<JSON_parser> make_parser(const std::string& text, Mode mode) {
  if (mode == Mode::string) return std::make_unique<JSON_parser>(text);
  return std::make_unique<JSON_parser>(std::shared_ptr<std::istream>(std::make_shared<std::istringstream>(text)));
}

// Reads tokens until end_of_data (which is included) or a syntax error,
// whose message is returned in error.
Tokens read_tokens(JSON_parser& parser, std::string& error) {
  Tokens tokens;
  error = message_of<JSON_error>([&] {
    do {
      tokens.push_back(parser.next_token());
    } while (tokens.back() != JSON_iterator::end_of_data);
  });
  return tokens;
}

TEST(JSON_parser, token_sequences) {
  struct Case {
    const char* text;
    Tokens tokens;
  };
  const Case cases[] = {
      {"[]", {2, 4, 0}},
      {"{}", {1, 3, 0}},
      {" \t\r\n{ } ", {1, 3, 0}},
      {"[2147483647, 2147483648, -2147483648, -2147483649]", {2, 8, 9, 8, 9, 4, 0}},
      {"[9223372036854775807, 9223372036854775808, -9223372036854775808, 12345678901234567890]", {2, 9, 7, 9, 7, 4, 0}},
      {"[1.0, 1e5, 1E+5, 2e-3, -0, 0]", {2, 7, 7, 7, 7, 8, 8, 4, 0}},
      {"[NaN]", {2, 7, 4, 0}},
      {"{\"a\":[true,false,null],\"b\":{},\"c\":\"s\"}", {1, 5, 2, 11, 12, 10, 4, 5, 1, 3, 5, 6, 3, 0}},
      {"/* before */ [1, // to the end of the line\n 2 /**/]", {2, 8, 8, 4, 0}},
      {"[/*/ still open */1]", {2, 8, 4, 0}},
      {"[1] anything after the root, even {", {2, 8, 4, 0}},
      {"[[[]],[{}]]", {2, 2, 2, 4, 4, 2, 1, 3, 4, 4, 0}},
  };
  for (Mode mode : both_modes) {
    for (const Case& c : cases) {
      auto parser = make_parser(c.text, mode);
      std::string error;
      EXPECT_EQ(read_tokens(*parser, error), c.tokens) << c.text << " (" << name(mode) << ")";
      EXPECT_EQ(error, "") << c.text;
      EXPECT_EQ(parser->next_token(), JSON_iterator::end_of_data) << "end_of_data for ever";
    }
  }
}

TEST(JSON_parser, syntax_errors_with_exact_messages) {
  struct Case {
    std::string text;
    Tokens tokens_before;
    std::string message;
    std::string stream_message;  // when it differs in stream mode
  };
  const Case cases[] = {
      {"", {}, "reached end of data : 0", ""},
      {"   ", {}, "reached end of data : 3", ""},
      {"1", {}, "invalid start of json - expecting { or [ : 1 : 0", ""},
      {" \"s\"", {}, "invalid start of json - expecting { or [ : \" : 1", ""},
      {"[1,]", {2, 8}, "invalid character : ] : 3", ""},
      {"[+1]", {2}, "invalid character : + : 1", ""},
      {"[1 2]", {2, 8}, "invalid end of element - expecting , or ] : 2 : 3", ""},
      {"[01]", {2, 8}, "invalid end of element - expecting , or ] : 1 : 2", ""},
      {"{\"a\":1,}", {1, 5, 8}, "invalid start of field name - expecting \" : } : 7", ""},
      {"{a:1}", {1}, "invalid start of field name - expecting \" : a : 1", ""},
      {"{\"a\" 1}", {1, 5}, "invalid end of field name - expecting a colon : 1 : 5", ""},
      {"{\"a\":1 x", {1, 5, 8}, "invalid end of pair - expecting , or } : x : 7", ""},
      {"[-]", {2}, "invalid decimal digit : ] : 2", ""},
      {"[1.]", {2}, "invalid decimal digit : ] : 3", ""},
      {"[1e]", {2}, "invalid decimal digit : ] : 3", ""},
      {"[1e+x]", {2}, "invalid decimal digit : x : 4", ""},
      {"[nan,1]", {2}, "expecting null : nan, : 1", ""},
      {"[nan]", {2}, "reached end of data : nan] : 1", ""},
      {"[truE,1]", {2}, "expecting true : truE : 1", ""},
      {"[falsy]", {2}, "expecting false : falsy : 1", ""},
      {"[Nan,1]", {2}, "expecting NaN : Nan : 1", ""},
      {"[Infinity]", {2}, "invalid character : I : 1", ""},
      {"['a']", {2}, "invalid character : ' : 1", ""},
      {"[1 /x]",
       {2, 8},
       "invalid start of comment - expecting c/c++ comment : /x : 3",
       "invalid start of comment - expecting c/c++ comment : / : 3"},
      {"[\"a\\q\"]", {2}, "invalid escape sequence - expecting \", \\, /, b, f, n, r, t, or u : q : 4", ""},
      {"[\"\\u12g4\"]", {2}, "invalid hexadecimal digit : g : 6", ""},
      // Input that ends early: never read past the end, never wait.
      {"[", {2}, "reached end of data : 1", ""},
      {"[1,", {2, 8}, "reached end of data : 3", ""},
      {"{\"a\":", {1, 5}, "reached end of data : 5", ""},
      {"[\"abc", {2}, "reached end of data : \"abc : 1", ""},
      {"[\"ab\\", {2}, "reached end of data : \"ab\\ : 1", ""},
      {"[\"\\u12", {2}, "reached end of data : \"\\u12 : 1", ""},
      {"[12", {2}, "reached end of data : 12 : 1", ""},
      {"[0", {2}, "reached end of data : 0 : 1", ""},
      {"[1.5e", {2}, "reached end of data : 1.5e : 1", ""},
      {"[-", {2}, "reached end of data : - : 1", ""},
      {"[tr", {2}, "reached end of data : tr : 1", ""},
      {"[NaN", {2, 7}, "reached end of data : 4", ""},
      {"[1 /* open", {2, 8}, "reached end of data : /* open : 3", ""},
      {"[1 /", {2, 8}, "reached end of data : / : 3", ""},
      {"[1, // comment", {2, 8}, "reached end of data : // comment : 4", ""},
      // The nearby text of damaged input: a short excerpt, other bytes than
      // printable ASCII written as \xNN.
      {"[\"" + std::string(40, 'a'), {2}, "reached end of data : \"" + std::string(31, 'a') + "... : 1", ""},
      {"[\"\xFF\xFE\x80", {2}, "reached end of data : \"\\xFF\\xFE\\x80 : 1", ""},
      {"[\x01]", {2}, "invalid character : \\x01 : 1", ""},
      {"[1]", {2, 8, 4, 0}, "", ""},
  };
  for (Mode mode : both_modes) {
    for (const Case& c : cases) {
      auto parser = make_parser(c.text, mode);
      std::string error;
      Tokens tokens = read_tokens(*parser, error);
      if (!c.message.empty()) tokens.push_back(-1);  // the call that threw
      Tokens expected = c.tokens_before;
      if (!c.message.empty()) expected.push_back(-1);
      EXPECT_EQ(tokens, expected) << c.text << " (" << name(mode) << ")";
      const std::string& message = mode == Mode::stream && !c.stream_message.empty() ? c.stream_message : c.message;
      EXPECT_EQ(error, message) << c.text << " (" << name(mode) << ")";
    }
  }
}

// Steps to the first token after the opening bracket of an array root.
std::unique_ptr<JSON_parser> at_first_element(const std::string& text, Mode mode) {
  auto parser = make_parser(text, mode);
  parser->next_token();
  parser->next_token();
  return parser;
}

TEST(JSON_parser, number_values) {
  for (Mode mode : both_modes) {
    auto parser = make_parser("[2147483647, -2147483649, 1.5e2, NaN, 9223372036854775808, -7]", mode);
    parser->next_token();
    ASSERT_EQ(parser->next_token(), JSON_iterator::int32_value);
    EXPECT_EQ(parser->current_int32_value(), 2147483647);
    EXPECT_EQ(parser->current_int64_value(), 2147483647);
    EXPECT_EQ(parser->current_double_value(), 2147483647.0);
    EXPECT_EQ(parser->current_text(), "2147483647");
    ASSERT_EQ(parser->next_token(), JSON_iterator::int64_value);
    EXPECT_EQ(parser->current_int64_value(), -2147483649LL);
    expect_throw_with_message<JSON_error>([&] { parser->current_int32_value(); },
                                          "invalid call with current token type");
    ASSERT_EQ(parser->next_token(), JSON_iterator::double_value);
    EXPECT_EQ(parser->current_double_value(), 150.0);
    EXPECT_EQ(parser->current_text(), "1.5e2");
    expect_throw_with_message<JSON_error>([&] { parser->current_int64_value(); },
                                          "invalid call with current token type");
    ASSERT_EQ(parser->next_token(), JSON_iterator::double_value);
    EXPECT_TRUE(std::isnan(parser->current_double_value()));
    EXPECT_EQ(parser->current_text(), "NaN");
    ASSERT_EQ(parser->next_token(), JSON_iterator::double_value);
    EXPECT_EQ(parser->current_double_value(), 9223372036854775808.0);
    ASSERT_EQ(parser->next_token(), JSON_iterator::int32_value);
    EXPECT_EQ(parser->current_int32_value(), -7);
    ASSERT_EQ(parser->next_token(), JSON_iterator::end_array);
    EXPECT_TRUE(std::isnan(parser->current_double_value()));
  }
}

// The value is gathered while the digits are scanned: it must be the one the
// correctly rounding conversion of the text gives, also for numbers it cannot
// gather (too many digits, exponents) and for a number restored by
// pop_position after another was read.
TEST(JSON_parser, number_values_equal_the_conversion_of_their_text) {
  const char* const numbers[] = {"0",
                                 "-0",
                                 "0.5",
                                 "0.000123",
                                 "-12973456.1234567",
                                 "100.000",
                                 "1234567890123456789",
                                 "12345678901234567890",
                                 "0.1234567890123456789",
                                 "9007199254740993",
                                 "4.35e-7",
                                 "-2E+3",
                                 "123456.78e1",
                                 "7.0000000000000000001"};
  for (Mode mode : both_modes) {
    for (const char* number : numbers) {
      SCOPED_TRACE(std::string(number) + " " + name(mode));
      const std::string text = std::string("[") + number + ",1.25]";
      auto parser = make_parser(text, mode);
      parser->next_token();
      const JSON_iterator::JSON_token token = parser->next_token();
      ASSERT_TRUE(token == JSON_iterator::int32_value || token == JSON_iterator::int64_value ||
                  token == JSON_iterator::double_value);
      const double expected = std::strtod(number, nullptr);
      EXPECT_EQ(std::signbit(parser->current_double_value()), std::signbit(expected));
      EXPECT_EQ(parser->current_double_value(), expected);
      ASSERT_TRUE(parser->push_position());
      parser->next_token();
      EXPECT_EQ(parser->current_double_value(), 1.25);
      ASSERT_TRUE(parser->pop_position());
      EXPECT_EQ(parser->current_double_value(), expected);
    }
  }
}

// Numbers are read on a short path where the text goes on long enough after
// them, and a stream reads every number on the full one: both must give the
// same tokens, places, values and errors, on either side of the short path's
// limits (digit counts, leading zeros, points, exponents, the end of the text).
TEST(JSON_parser, numbers_read_alike_on_every_path) {
  const char* const numbers[] = {"0",
                                 "-0",
                                 "7",
                                 "-7",
                                 "00",
                                 "01",
                                 "-01",
                                 "0.5",
                                 "-0.25",
                                 "12345678",
                                 "-12345678",
                                 "123456789",
                                 "-99999999",
                                 "1.2345678",
                                 "1.23456789",
                                 "12345678.1",
                                 "12345678.12345678",
                                 "1.",
                                 "-",
                                 "-x",
                                 "1.x",
                                 "1e5",
                                 "1E5",
                                 "1.5e-3",
                                 "2.5E",
                                 "1.e5",
                                 "0.00000001",
                                 "99999999.99999999",
                                 ".5",
                                 "1.5.5",
                                 "--1",
                                 "0x10",
                                 "1234567812345678",
                                 "-1234567",
                                 "1234567.1234567",
                                 "7654321.12345678",
                                 "12345678.1234567",
                                 "1234567.123456"};
  struct Read {
    std::vector<std::tuple<int, unsigned, unsigned, std::string, double>> tokens;
    std::string error;
    bool operator==(const Read& other) const {
      if (error != other.error || tokens.size() != other.tokens.size()) return false;
      for (std::size_t i = 0; i < tokens.size(); ++i) {
        const auto& [t, start, end, text, value] = tokens[i];
        const auto& [t2, start2, end2, text2, value2] = other.tokens[i];
        if (t != t2 || start != start2 || end != end2 || text != text2) return false;
        if (std::memcmp(&value, &value2, sizeof value) != 0) return false;
      }
      return true;
    }
  };
  auto read = [](const std::string& text, Mode mode) {
    auto parser = make_parser(text, mode);
    Read result;
    result.error = message_of<JSON_error>([&] {
      for (int t = parser->next_token(); t != JSON_iterator::end_of_data; t = parser->next_token()) {
        const bool number = t == JSON_iterator::int32_value || t == JSON_iterator::int64_value ||
                            t == JSON_iterator::double_value;
        result.tokens.emplace_back(t, parser->current_token_start_index(), parser->current_token_end_index(),
                                   number ? parser->current_text() : "", parser->current_double_value());
        if (t != JSON_iterator::double_value && number) {
          EXPECT_EQ(static_cast<double>(parser->current_int64_value()), parser->current_double_value()) << text;
        }
      }
    });
    return result;
  };
  for (const char* number : numbers) {
    for (const std::string& text : {std::string("[") + number + "]", std::string("[") + number + ",1]" +
                                                                           std::string(40, ' '),
                                    std::string("{\"a\":") + number + "}" + std::string(40, ' ')}) {
      SCOPED_TRACE(text);
      const Read expected = read(text, Mode::stream);
      EXPECT_TRUE(read(text, Mode::string) == expected);
    }
  }
}

TEST(JSON_parser, strings_and_escapes) {
  struct Case {
    const char* text;
    std::string expected;
  };
  const Case cases[] = {
      {"[\"plain\"]", "plain"},
      {"[\"\"]", ""},
      {"[\"\\u00e9\"]", "\xC3\xA9"},
      {"[\"\\ud83d\\ude00\"]", "\xF0\x9F\x98\x80"},
      {"[\"x\\u0041\\u00E9y\\u20ac\"]", "xA\xC3\xA9y\xE2\x82\xAC"},
      {"[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"]", "\"\\/\b\f\n\r\t"},
      {"[\"raw \xC3\xA9 and \x01 bytes\"]", "raw \xC3\xA9 and \x01 bytes"},
  };
  for (Mode mode : both_modes) {
    for (const Case& c : cases) {
      auto parser = at_first_element(c.text, mode);
      ASSERT_EQ(parser->current_token(), JSON_iterator::string_value) << c.text;
      EXPECT_EQ(parser->current_string(), c.expected) << c.text << " (" << name(mode) << ")";
      EXPECT_TRUE(std::isnan(parser->current_double_value()));
      const std::string text = c.text;
      EXPECT_EQ(parser->current_text(), text.substr(1, text.size() - 2)) << "as written";
    }
    auto parser = make_parser("{\"k\\u0065y\":1}", mode);
    parser->next_token();
    ASSERT_EQ(parser->next_token(), JSON_iterator::field_name);
    EXPECT_EQ(parser->current_string(), "key");
    EXPECT_EQ(parser->current_text(), "\"k\\u0065y\"");
  }
}

TEST(JSON_parser, invalid_unicode_fails_when_decoded) {
  struct Case {
    const char* text;
    std::string message;
  };
  const Case cases[] = {
      {"[\"\\ud83d\"]", "invalid unicode : d83d : 4"},          {"[\"ab\\ude00\"]", "invalid unicode : de00 : 6"},
      {"[\"\\ud83d\\u0041\"]", "invalid unicode : d83d : 4"},   {"[\"\\u0041\\u0000\"]", "invalid unicode : 0000 : 10"},
      {"[\"\\u0041x\\ud800\"]", "invalid unicode : d800 : 11"},
  };
  for (Mode mode : both_modes) {
    for (const Case& c : cases) {
      auto parser = at_first_element(c.text, mode);
      ASSERT_EQ(parser->current_token(), JSON_iterator::string_value) << "scanning accepts it";
      SCOPED_TRACE(::testing::Message() << c.text << " (" << name(mode) << ")");
      expect_throw_with_message<JSON_error>([&] { parser->current_string(); }, c.message);
    }
  }
}

// The view gives current_string's characters; it is the text itself only for
// a string without escapes in memory, and then outlives its token, while a
// decoded or streamed one stays valid until the next view is asked for.
TEST(JSON_parser, current_string_view) {
  struct Case {
    const char* text;
    const char* expected;
    bool in_text;  // in memory
  };
  const Case cases[] = {
      {"[\"plain\",0]", "plain", true},
      {"[\"\",0]", "", true},
      {"[\"\\u00e9 and \\n\",0]", "\xC3\xA9 and \n", false},
      {"[\"a name longer than the short string buffer\",0]", "a name longer than the short string buffer", true},
      {"{\"k\\u0065y\":0}", "key", false},
      {"{\"key\":0}", "key", true},
  };
  for (Mode mode : both_modes) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.text) + " (" + name(mode) + ")");
      auto parser = at_first_element(c.text, mode);
      const std::string_view view = parser->current_string_view();
      EXPECT_EQ(view, c.expected);
      EXPECT_EQ(parser->current_string(), c.expected);
      EXPECT_EQ(parser->current_string_in_text(), mode == Mode::string && c.in_text);
      parser->next_token();  // a number: the view is kept until the next view
      EXPECT_FALSE(parser->current_string_in_text());
      EXPECT_EQ(view, c.expected);
    }
    auto parser = at_first_element("[\"\\ud83d\"]", mode);
    expect_throw_with_message<JSON_error>([&] { parser->current_string_view(); }, "invalid unicode : d83d : 4");
    parser->next_token();
    expect_throw_with_message<JSON_error>([&] { parser->current_string_view(); },
                                          "invalid call with current token type");
  }
}

TEST(JSON_parser, reads_that_do_not_fit_the_token) {
  const std::string invalid_call = "invalid call with current token type";
  for (Mode mode : both_modes) {
    auto parser = make_parser("[1, true]", mode);
    expect_throw_with_message<JSON_error>([&] { parser->current_text(); }, invalid_call);
    expect_throw_with_message<JSON_error>([&] { parser->current_string(); }, invalid_call);
    EXPECT_TRUE(std::isnan(parser->current_double_value()));
    parser->next_token();
    EXPECT_EQ(parser->current_text(), "[");
    parser->next_token();
    expect_throw_with_message<JSON_error>([&] { parser->current_string(); }, invalid_call);
    parser->next_token();
    EXPECT_EQ(parser->current_text(), "true");
    expect_throw_with_message<JSON_error>([&] { parser->current_int64_value(); }, invalid_call);
    EXPECT_TRUE(std::isnan(parser->current_double_value()));
  }
}

TEST(JSON_parser, without_a_source) {
  JSON_parser parser;
  EXPECT_EQ(parser.next_token(), JSON_iterator::end_of_data);
  EXPECT_FALSE(parser.push_position());
  EXPECT_FALSE(parser.pop_position());
  EXPECT_FALSE(parser.reset_to_position(0));
  EXPECT_TRUE(std::isnan(parser.current_double_value()));
  EXPECT_EQ(parser.JSON_string(), "");
  parser.reset_parser(std::string("[]"));
  EXPECT_EQ(parser.next_token(), JSON_iterator::start_array);
}

TEST(JSON_parser, sources_and_token_indices) {
  const std::string text = "{\"a\": 12}";
  auto shared = std::make_shared<const std::string>(text);
  JSON_parser parser(shared);
  EXPECT_EQ(parser.JSON_string(), text);
  parser.next_token();
  parser.next_token();
  EXPECT_EQ(parser.current_token_start_index(), 1u);
  EXPECT_EQ(parser.current_token_end_index(), 4u);
  parser.next_token();
  EXPECT_EQ(parser.current_token_start_index(), 6u);
  EXPECT_EQ(parser.current_token_end_index(), 8u);

  // A stream is read from its current offset; positions are absolute in it.
  auto stream = std::make_shared<std::istringstream>("xx[7]");
  stream->get();
  stream->get();
  parser.reset_parser(std::shared_ptr<std::istream>(stream));
  EXPECT_EQ(parser.JSON_string(), "");
  EXPECT_EQ(parser.next_token(), JSON_iterator::start_array);
  EXPECT_EQ(parser.current_token_start_index(), 2u);
  EXPECT_EQ(parser.next_token(), JSON_iterator::int32_value);
  EXPECT_EQ(parser.current_int32_value(), 7);
  EXPECT_EQ(parser.current_token_start_index(), 3u);
}

TEST(JSON_parser, push_and_pop_position) {
  for (Mode mode : both_modes) {
    auto parser = make_parser("{\"type\":\"x\",\"list\":[1,{\"b\":2}]}", mode);
    EXPECT_FALSE(parser->pop_position());
    ASSERT_EQ(parser->next_token(), JSON_iterator::start_object);
    ASSERT_TRUE(parser->push_position());
    parser->skip_children();
    EXPECT_EQ(parser->current_token(), JSON_iterator::end_object);
    ASSERT_TRUE(parser->pop_position());
    EXPECT_EQ(parser->current_token(), JSON_iterator::start_object);
    ASSERT_EQ(parser->next_token(), JSON_iterator::field_name);
    EXPECT_EQ(parser->current_string(), "type") << name(mode);

    // Saved at a field name, the name reads the same after coming back.
    parser->next_token();
    ASSERT_EQ(parser->next_token(), JSON_iterator::field_name);
    ASSERT_TRUE(parser->push_position());
    parser->next_token();
    parser->next_token();
    EXPECT_EQ(parser->current_int32_value(), 1);
    ASSERT_TRUE(parser->pop_position());
    EXPECT_EQ(parser->current_token(), JSON_iterator::field_name);
    EXPECT_EQ(parser->current_string(), "list") << name(mode);
    EXPECT_EQ(parser->next_token(), JSON_iterator::start_array);
    EXPECT_FALSE(parser->pop_position());
  }
}

// Text in memory is scanned ahead in blocks of tokens: a position saved at
// any token, popped after reading past one block end or several, or after a
// reset, must give back the same tokens (and the same error) as a plain read.
TEST(JSON_parser, saved_positions_across_tokens_scanned_ahead) {
  std::string text = "{\"list\":[";
  for (int i = 0; i < 300; ++i) text += (i ? "," : "") + std::to_string(i * 7 - 900) + (i % 3 ? ".5" : "");
  text += "],\"nested\":[";
  for (int i = 0; i < 150; ++i) text += std::string(i ? "," : "") + "{\"k\\n\":[[\"s" + std::to_string(i) + "\"],{}]}";
  text += "],\"end\":true}";
  // One token per entry: type, start, end, and what reading its value gives.
  using Token = std::tuple<int, unsigned, unsigned, std::string>;
  const auto read = [](JSON_parser& parser, size_t limit, std::string* error) {
    std::vector<Token> tokens;
    const std::string message = message_of<JSON_error>([&] {
      while (tokens.size() < limit) {
        const JSON_iterator::JSON_token token = parser.next_token();
        const bool named = token == JSON_iterator::field_name || token == JSON_iterator::string_value;
        tokens.emplace_back(token, parser.current_token_start_index(), parser.current_token_end_index(),
                            named ? parser.current_string() : std::to_string(parser.current_double_value()));
        if (token == JSON_iterator::end_of_data) break;
      }
    });
    if (error != nullptr) *error = message;
    return tokens;
  };
  const size_t all = std::numeric_limits<size_t>::max();
  struct Case {
    size_t before;  // tokens read before the save
    size_t ahead;   // read after it, before the pop
    size_t inner;   // tokens read after a second save on top, popped first
    bool reset;     // a reset to the start after reading ahead, before the pop
  };
  const Case cases[] = {{0, 0, 0, false},      {0, 300, 0, false},  {1, 1, 0, false},   {100, 155, 0, false},
                        {100, 156, 0, false},  {255, 1, 0, false},  {256, 1, 0, false}, {257, 600, 0, false},
                        {300, 10, 400, false}, {10, 20, 30, false}, {120, 5, 0, true},  {500, 700, 20, true},
                        {900, all, 0, false}};
  for (const std::string& document : {text, text.substr(0, text.size() - 9)}) {  // whole, and cut in a name
    JSON_parser plain(document);
    std::string expected_error;
    const std::vector<Token> expected = read(plain, all, &expected_error);
    ASSERT_GT(expected.size(), 1200u);
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.before << " " << c.ahead << " " << c.inner << " " << c.reset << " "
                                        << document.size());
      JSON_parser parser(document);
      ASSERT_EQ(read(parser, c.before, nullptr), std::vector<Token>(expected.begin(), expected.begin() + c.before));
      const JSON_iterator::JSON_token saved = parser.current_token();
      ASSERT_TRUE(parser.push_position());
      read(parser, c.ahead, nullptr);
      if (c.inner != 0) {
        ASSERT_TRUE(parser.push_position());
        read(parser, c.inner, nullptr);
        ASSERT_TRUE(parser.pop_position());
      }
      if (c.reset) {
        ASSERT_TRUE(parser.reset_to_position(0));
        read(parser, 3, nullptr);
      }
      ASSERT_TRUE(parser.pop_position());
      EXPECT_EQ(parser.current_token(), saved);
      std::string error;
      EXPECT_EQ(read(parser, all, &error), std::vector<Token>(expected.begin() + c.before, expected.end()));
      EXPECT_EQ(error, expected_error);
    }
  }
}

TEST(JSON_parser, reset_to_position) {
  for (Mode mode : both_modes) {
    auto parser = make_parser("[1] {\"x\":2}", mode);
    ASSERT_TRUE(parser->reset_to_position(4));
    std::string error;
    EXPECT_EQ(read_tokens(*parser, error), (Tokens{1, 5, 8, 3, 0})) << name(mode);
    EXPECT_EQ(error, "");
    ASSERT_TRUE(parser->reset_to_position(0));
    EXPECT_EQ(read_tokens(*parser, error), (Tokens{2, 8, 4, 0}));
  }
  auto parser = make_parser("[1]", Mode::string);
  EXPECT_FALSE(parser->reset_to_position(3));
  EXPECT_EQ(parser->next_token(), JSON_iterator::end_of_data);
}

TEST(JSON_parser, skip_children) {
  for (Mode mode : both_modes) {
    auto parser = make_parser("{\"skip\":{\"a\":[1,{}],\"b\":{}},\"list\":[[],[1]],\"keep\":3}", mode);
    parser->next_token();
    parser->next_token();
    parser->skip_children();  // a field name: nothing to skip
    EXPECT_EQ(parser->current_token(), JSON_iterator::field_name);
    ASSERT_EQ(parser->next_token(), JSON_iterator::start_object);
    parser->skip_children();
    EXPECT_EQ(parser->current_token(), JSON_iterator::end_object);
    parser->next_token();
    ASSERT_EQ(parser->next_token(), JSON_iterator::start_array);
    parser->skip_children();
    EXPECT_EQ(parser->current_token(), JSON_iterator::end_array);
    ASSERT_EQ(parser->next_token(), JSON_iterator::field_name);
    EXPECT_EQ(parser->current_string(), "keep");
  }
  auto parser = make_parser("[{\"a\":[1,}]", Mode::string);
  parser->next_token();
  parser->next_token();
  expect_throw_with_message<JSON_error>([&] { parser->skip_children(); }, "invalid character : } : 9");
}

TEST(JSON_parser, children_as_string) {
  const std::string inner = "{ \"a\" : [1, /* note */ -2.5e1], \"b\":\"x\\n\", \"c\" : {\"d\":[]} }";
  const std::string text = "{\"o\": " + inner + ", \"n\": 1}";
  for (Mode mode : both_modes) {
    auto parser = make_parser(text, mode);
    parser->next_token();
    parser->next_token();
    EXPECT_EQ(parser->children_as_string(), "") << "not at a container";
    EXPECT_EQ(parser->current_token(), JSON_iterator::field_name);
    ASSERT_EQ(parser->next_token(), JSON_iterator::start_object);
    const std::string expected = mode == Mode::string ? inner : "{\"a\":[1,-2.5e1],\"b\":\"x\\n\",\"c\":{\"d\":[]}}";
    EXPECT_EQ(parser->children_as_string(), expected) << name(mode);
    EXPECT_EQ(parser->current_token(), JSON_iterator::end_object);
    ASSERT_EQ(parser->next_token(), JSON_iterator::field_name);
    EXPECT_EQ(parser->current_string(), "n");
  }
}

TEST(JSON_parser, documents_from_the_current_token) {
  auto parser = make_parser("{\"o\":{\"a\":1},\"l\":[true],\"s\":\"x\"}", Mode::stream);
  parser->next_token();
  parser->next_token();
  parser->next_token();
  const std::shared_ptr<JSON_object> object = parser->current_JSON_object();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->get_int32("a"), 1);
  EXPECT_EQ(parser->current_token(), JSON_iterator::end_object);
  parser->next_token();
  parser->next_token();
  EXPECT_EQ(parser->current_JSON_object(), nullptr);
  const std::shared_ptr<JSON_array> array = parser->current_JSON_array();
  ASSERT_NE(array, nullptr);
  EXPECT_TRUE(array->get_bool(0));
  parser->next_token();
  parser->next_token();
  EXPECT_EQ(parser->current_JSON_array(), nullptr);
  EXPECT_EQ(parser->current_string(), "x");
}

}  // namespace
}  // namespace Common
}  // namespace Kaldo_pelltide
