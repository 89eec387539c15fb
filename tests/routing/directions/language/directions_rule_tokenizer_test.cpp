// The rule tokenizer: the token sequences of rule texts and of function
// calls, and the texts refused as malformed.
#include "routing/directions/language/directions_rule_tokenizer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Type = Directions_rule_tokenizer::Token_type;

const char* type_name(Type type) {
  switch (type) {
    case Type::open_bracket: return "(";
    case Type::close_bracket: return ")";
    case Type::or_operator: return "Or";
    case Type::and_operator: return "And";
    case Type::not_operator: return "Not";
    case Type::function: return "fn";
    case Type::function_name: return "name";
    case Type::function_parameter: return "par";
    case Type::fact: return "fact";
    default: return "none";
  }
}

// "type[data] ..." for every token; "error" when go_next throws the
// tokenizer's message.
template <class Tokens>
std::string tokens_of(const std::string& text) {
  Tokens tokens(text.data(), text.data() + text.size());
  std::string out;
  try {
    while (tokens.go_next()) {
      if (!out.empty()) out += ' ';
      out += type_name(tokens.get_token_type());
      const Type t = tokens.get_token_type();
      if (t == Type::fact || t == Type::function || t == Type::function_name || t == Type::function_parameter) {
        out += "[" + tokens.get_token_data() + "]";
      }
    }
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Unexpected rule error.");
    return "error";
  }
  return out;
}

struct Tokens_case {
  const char* text;
  const char* tokens;
};

TEST(Directions_rule_tokenizer, rule_texts) {
  const Tokens_case cases[] = {
      {"@Intersection Or @NameChanged", "fact[Intersection] Or fact[NameChanged]"},
      {"checkRange(TURNANGLE, 45, 315)", "fn[checkRange(TURNANGLE, 45, 315)]"},
      {"checkKey(keyStopInfo, Header) And checkKey(keyStopInfo, Depart)",
       "fn[checkKey(keyStopInfo, Header)] And fn[checkKey(keyStopInfo, Depart)]"},
      {"@Intersection Or @NameChanged Or (@AzimuthChange And @TurnAzimuth)",
       "fact[Intersection] Or fact[NameChanged] Or ( fact[AzimuthChange] And fact[TurnAzimuth] )"},
      {"Not (Not @a)", "Not ( Not fact[a] )"},
      {"  Not   @a_1  ", "Not fact[a_1]"},
      {"f(x)And @b", "fn[f(x)] And fact[b]"},  // a keyword may follow a call's ")" directly
      {"f()", "fn[f()]"},
      {"(((@a)))", "( ( ( fact[a] ) ) )"},
      // Malformed texts.
      {"", "error"},
      {"    ", "error"},
      {"@a And ", "error"},
      {"@a Or", "error"},
      {"Not ", "error"},
      {"(@a", "error"},
      {"@a)", "error"},
      {"()", "error"},
      {"Not Not @a", "error"},
      {"@a and @b", "error"},  // keywords are case-sensitive
      {"@a AND @b", "error"},
      {"Not(@a)", "error"},    // a keyword needs its space
      {"@a Or(@b)", "error"},
      {"@aAnd @b", "error"},   // the fact takes in the keyword's letters
      {"@ a", "error"},
      {"@1a", "error"},
      {"1f(x)", "error"},
      {"checkRange(TURNANGLE, 4.5, 315)", "error"},  // no "." inside a call
      {"f(-1)", "error"},
      {"@a\tAnd @b", "error"},  // a tab is not a space
      {"@a @b", "error"},
      {"f(x", "error"},
      {"@caf\xc3\xa9", "error"},  // bytes above 127 are not letters
  };
  for (const Tokens_case& c : cases) {
    EXPECT_EQ(tokens_of<Directions_rule_tokenizer>(c.text), c.tokens) << c.text;
  }
}

TEST(Directions_rule_tokenizer, nesting_is_bounded) {
  const int limit = Directions_rule_tokenizer::s_max_nesting_level;
  const auto nested = [](int depth) {
    return std::string(static_cast<std::size_t>(depth), '(') + "@a" + std::string(static_cast<std::size_t>(depth), ')');
  };
  EXPECT_NE(tokens_of<Directions_rule_tokenizer>(nested(limit)), "error");
  EXPECT_EQ(tokens_of<Directions_rule_tokenizer>(nested(limit + 1)), "error");
  EXPECT_EQ(tokens_of<Directions_rule_tokenizer>(std::string(100000, '(')), "error");
}

TEST(Directions_rule_tokenizer, function_calls) {
  using Function_tokenizer = Directions_rule_tokenizer::Function_tokenizer;
  const Tokens_case cases[] = {
      {"checkRange(TURNANGLE, 45, 315)", "name[checkRange] par[TURNANGLE] par[45] par[315]"},
      {"f()", "name[f]"},
      {"f(  a  ,  b  )", "name[f] par[a] par[b]"},
      {"f(a.b)", "name[f] par[a.b]"},
      {"f(a,)", "error"},
      {"f(a b)", "error"},  // asked for the token after them
      {"f(,a)", "error"},
      {" f(a)", "error"},
      {"f (a)", "error"},
      {"", "error"},
      {"f(a,", "error"},
  };
  for (const Tokens_case& c : cases) EXPECT_EQ(tokens_of<Function_tokenizer>(c.text), c.tokens) << c.text;

  // What follows the last parameter read is never examined.
  const std::string text = "f(a b)";
  Function_tokenizer tokens(text.data(), text.data() + text.size());
  ASSERT_TRUE(tokens.go_next());
  ASSERT_TRUE(tokens.go_next());
  EXPECT_EQ(tokens.get_token_data(), "a");
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
