/*
 * Walks JSON values already in memory with the token interface that the text parser offers, and
 * checks that both give the same sequence. The parser serves as the reference: one instance
 * supplies the expected tokens and a second builds the value tree the walker runs over. Further
 * tests check member names with their values, stepping over a container, and reads that do not fit
 * the current token. Errors arrive as a shared pointer to the JSON exception, so that pointer type
 * is what the tests catch.
 */
#include "geometry/formats/json/json_document_sequential.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/json_exception.h"
#include "common/json_parser.h"
#include "common/json_value.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Common::JSON_iterator;
using Test_support::expect_throw_with_message;
using JSON_error = std::shared_ptr<Common::JSON_exception>;

std::vector<int> tokens_of(JSON_iterator& it) {
  std::vector<int> tokens;
  for (int t = it.next_token(); t != JSON_iterator::end_of_data; t = it.next_token()) tokens.push_back(t);
  // Reads twice more after the end, so the comparison also covers what an iterator answers once it
  // is exhausted.
  tokens.push_back(it.next_token());
  tokens.push_back(it.next_token());
  return tokens;
}

TEST(JSON_document_sequential, tokens_as_the_parser_gives_them) {
  // One member per object, so that member order cannot differ.
  for (const char* text : {R"({"a":[1,{"b":null},2.5,"s",true,false,123456789012,[],{}]})", "{}", "[[1],[2,[3]]]"}) {
    Common::JSON_parser parser{std::string(text)};
    const std::vector<int> expected = tokens_of(parser);
    // tokens_of has used up the first parser, so the tree comes from a new one.
    Common::JSON_parser builder{std::string(text)};
    // Moves onto the opening bracket, whose kind decides whether an object or an array is built.
    builder.next_token();
    std::shared_ptr<Common::JSON_value> root;
    if (builder.current_token() == JSON_iterator::start_object)
      root = builder.current_JSON_object();
    else
      root = builder.current_JSON_array();
    JSON_document_sequential document(*root);
    EXPECT_EQ(expected, tokens_of(document)) << text;
  }
}

TEST(JSON_document_sequential, members_and_values) {
  const Common::JSON_object object(R"({"a":[1,{"b":null}],"c":"x","d":-7.5})");
  JSON_document_sequential it(object);
  ASSERT_EQ(JSON_iterator::start_object, it.next_token());
  // Collected in a set because the order of an object's members is not fixed.
  std::set<std::pair<std::string, int>> members;
  while (it.next_token() == JSON_iterator::field_name) {
    const std::string name = it.current_string();
    const int token = it.next_token();
    members.insert({name, token});
    // Without this the next token would be the 1 inside the array, which is not a field name, and
    // the loop would end before the remaining members.
    if (name == "a") it.skip_children();  // the container is stepped over whole
    if (name == "c") {
      EXPECT_EQ("x", it.current_string());
    }
    if (name == "d") {
      EXPECT_EQ(-7.5, it.current_double_value());
      // A double is refused as an integer rather than truncated to -7.
      expect_throw_with_message<JSON_error>([&] { it.current_int32_value(); }, "invalid call with current token type");
      EXPECT_EQ(-7.5, it.current_double_value());  // unchanged by the failed read
    }
  }
  EXPECT_EQ(JSON_iterator::end_object, it.current_token());
  const std::set<std::pair<std::string, int>> expected = {
      {"a", JSON_iterator::start_array}, {"c", JSON_iterator::string_value}, {"d", JSON_iterator::double_value}};
  EXPECT_EQ(expected, members);
  EXPECT_EQ(JSON_iterator::end_of_data, it.next_token());
}

TEST(JSON_document_sequential, value_reads_of_the_wrong_kind) {
  // 12345678901 exceeds the int32 maximum of 2147483647 and so becomes an int64 token, while 7
  // fits int32 and can be read as all three number types.
  const Common::JSON_array array("[7,null,12345678901]");
  JSON_document_sequential it(array);
  // Steps onto the opening bracket, so the next call gives the first element.
  it.next_token();
  EXPECT_EQ(JSON_iterator::int32_value, it.next_token());
  EXPECT_EQ(7.0, it.current_double_value());
  EXPECT_EQ(7, it.current_int32_value());
  EXPECT_EQ(7, it.current_int64_value());
  EXPECT_EQ(JSON_iterator::null_value, it.next_token());
  expect_throw_with_message<JSON_error>([&] { it.current_string(); }, "invalid call with current token type");
  expect_throw_with_message<JSON_error>([&] { it.current_double_value(); }, "invalid call with current token type");
  EXPECT_EQ(JSON_iterator::int64_value, it.next_token());
  EXPECT_EQ(12345678901LL, it.current_int64_value());
  expect_throw_with_message<JSON_error>([&] { it.current_int32_value(); }, "invalid call with current token type");

  const Common::JSON_string scalar("x");
  // Construction from a scalar succeeds; the error comes with the first next_token.
  JSON_document_sequential not_a_container(scalar);
  expect_throw_with_message<JSON_error>([&] { not_a_container.next_token(); },
                                        "invalid start of json - expecting { or [");
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
