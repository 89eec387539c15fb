// tokenize: separators outside brackets and quotes.
#include "geocoding/locators/text_tokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

TEST(Tokenize, separators_outside_brackets_and_quotes) {
  struct Case {
    const char* text;
    char open;
    char close;
    bool balanced;
    std::vector<std::string> tokens;
  };
  const Case cases[] = {
      {"a; (b; c); d", '(', ')', true, {"a", "(b; c)", "d"}},
      {"a; b) ; (c", '(', ')', false, {"a"}},
      {"  ;; a ;", '(', ')', true, {"a"}},
      {"", '(', ')', true, {}},
      {"wks=(path=\"x\"); y", '(', ')', true, {"wks=(path=\"x\")", "y"}},
      {"a; (b; c", '(', ')', false, {"a", "(b; c"}},
      {"x; ((y; z)); w", '(', ')', true, {"x", "((y; z))", "w"}},
      {"\"a; b\"; c", '"', '"', true, {"\"a; b\"", "c"}},
      {"\"a; b; c", '"', '"', false, {"\"a; b; c"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> tokens{"kept"};
    EXPECT_EQ(tokenize(c.text, tokens, ';', c.open, c.close), c.balanced) << c.text;
    std::vector<std::string> expected{"kept"};
    expected.insert(expected.end(), c.tokens.begin(), c.tokens.end());
    EXPECT_EQ(tokens, expected) << c.text;
  }
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
