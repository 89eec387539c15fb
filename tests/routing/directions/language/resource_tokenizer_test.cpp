// The template tokenizer: token rows of template texts, the texts refused
// with their messages, and the token hash.
#include "routing/directions/language/resource_tokenizer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Template_token = Resource_tokenizer::Token_type;

// One line per token: kind value, ':', token text, separated by '|'.
std::string template_token_row(const std::string& text) {
  Resource_tokenizer tokenizer(text.data(), text.data() + text.size());
  std::string row;
  while (tokenizer.move_next()) {
    if (!row.empty()) row += '|';
    // The kind enters the row as its number, so the expected rows also pin the enumerator values:
    // renumbering a kind breaks them even if texts are split as before.
    row += std::to_string(static_cast<int>(tokenizer.get_token_type())) + ':' + tokenizer.get_token_text();
  }
  return row;
}

// An accepted text yields a string that equals none of the expected messages, so a missing throw
// shows up as a mismatch.
std::string template_failure_of(const std::string& text) {
  try {
    template_token_row(text);
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "(no failure)";
}

TEST(Resource_tokenizer, token_rows) {
  const struct {
    const char* text;
    const char* row;
  } cases[] = {
      {"{Turn }{left}", "1:Turn |1:left"},
      {"{a(b}", "1:a(b"},
      {"(x {)} y)", "6:x {)} y"},
      {"((a)(b)) c", "6:(a)(b)|5:c"},
      {"12abc", "7:12|5:abc"},
      {"#12abc", "4:12abc"},
      {"a, b", "5:a|9:|5:b"},
      {"@Name @@_req #Distance(2)", "2:Name|3:_req|4:Distance|6:2"},
      {"{x}\n{y}\n", "1:x|1:y"},
      {"  NAME_2  ", "5:NAME_2"},
      {"{}", "1:"},
      {"", ""},
      {"\n\n", ""},
  };
  // In "(x {)} y)" the parenthesis inside braces does not close the group, whose text comes out
  // raw without its outer pair. "12abc" splits into two tokens, while "#12abc" stays one. "{}" is
  // a token with empty text, but "" gives no token.
  for (const auto& c : cases) EXPECT_EQ(template_token_row(c.text), c.row) << c.text;
}

TEST(Resource_tokenizer, refused_texts) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"{abc", "Unexpected end of expression at \"{abc \""},
      {"x (a {b)", "Unexpected end of expression at \"a {b) \""},
      {"a)", "Unexpected end of expression at"},
      {"a,,b", "Comma symbol is unexpected at \",b \""},
      {"a, ,b", "Comma symbol is unexpected at \",b \""},
      {"-5", "Token identifier is expected"},
      {"a\tb", "Token identifier is expected"},
      {"a\rb", "Token identifier is expected"},
      {"}", "Token identifier is expected"},
      {"\xc3\xa9", "Token identifier is expected"},
      {"# x", "Token identifier is expected"},
      {"#", "Token identifier is expected"},
      {"@", "Variable identifier is expected."},
      {"@@ x", "Variable identifier is expected."},
  };
  // In "x (a {b)" the open brace swallows the parenthesis, so the group never closes and the
  // message quotes its content. Spaces and newlines may separate tokens; a tab or carriage return
  // is refused.
  for (const auto& c : cases) EXPECT_EQ(template_failure_of(c.text), c.message) << c.text;
}

TEST(Resource_tokenizer, deep_group_is_one_token) {
  const std::string text = std::string(100000, '(') + "{x}" + std::string(100000, ')');
  // The text has 200003 characters; the token loses the outer pair and the row adds "6:", which
  // makes 200003 again. A tokenizer that recursed for each parenthesis could run out of stack
  // here.
  EXPECT_EQ(template_token_row(text).size(), 2 + text.size() - 2);
  EXPECT_EQ(template_failure_of(std::string(100000, '(')).substr(0, 31), "Unexpected end of expression at");
}

TEST(Resource_tokenizer, hashes) {
  const std::string abc = "abc";
  EXPECT_EQ(static_cast<std::uint64_t>(Resource_tokenizer::calculate_hash(Template_token::reference, abc)),
            0x6FB5DE8FC7015B64ULL);
  // A fresh tokenizer stands on the whole text as a group.
  Resource_tokenizer fresh(abc.data(), abc.data() + abc.size());
  EXPECT_EQ(fresh.get_token_type(), Template_token::group);
  EXPECT_EQ(fresh.get_token_hash(), Resource_tokenizer::calculate_hash(Template_token::group, abc));
  ASSERT_TRUE(fresh.move_next());
  EXPECT_EQ(fresh.get_token_hash(), Resource_tokenizer::calculate_hash(Template_token::attribute, abc));
  // Running off the end leaves the last token in place, as the type read next shows.
  EXPECT_FALSE(fresh.move_next());
  EXPECT_EQ(fresh.get_token_type(), Template_token::attribute);
  // Bytes are sign-extended before they enter the hash.
  const std::string high = "\xe9";
  // The two bytes differ in their top bit alone. Sign extension turns 0xe9 into -23, so the bits
  // above the byte are set too.
  EXPECT_NE(Resource_tokenizer::calculate_hash(Template_token::constant, high),
            Resource_tokenizer::calculate_hash(Template_token::constant, std::string("\x69")));
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
