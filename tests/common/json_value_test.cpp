/*
 * Checks the JSON value types from the outside: a test builds a document from text or through
 * setters, acts on it, and compares what the getters, iterators or writer give back. Two groups of
 * tests go deeper. The lifetime tests keep handles to inner values, let the document die in an
 * inner block and read the handles afterwards, so the order of scopes and resets is part of what
 * they test. The alike-reading tests take their first readings before handles are made and repeat
 * them afterwards, so their statements can't be reordered either. Helpers turn values into text or
 * lists of readings, which makes whole documents comparable in one step.
 */
#include "common/json_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/json_parser.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Common {
namespace {

using Test_support::expect_throw_with_message;
using JSON_error = std::shared_ptr<JSON_exception>;

// The buffer starts with old content so that a writer that appended would show up as a "stale"
// prefix in every comparison. Precision 17 is enough significant digits for a double to survive
// the trip through text.
std::string text_of(const JSON_object& object, int precision = 17) {
  std::string out = "stale";
  object.to_JSON_string(precision, out);
  return out;
}

std::string text_of(const JSON_array& array) {
  std::string out = "stale";
  array.to_JSON_string(out);
  return out;
}

TEST(JSON_value, builds_from_text_stream_and_parser) {
  // The text has nine distinct names, one for each kind of value plus two edge cases: 5000000000
  // is above the int32 maximum of 2147483647, and NaN, which standard JSON lacks, is accepted as a
  // double.
  const JSON_object object(
      "{\"i\":-5,\"big\":5000000000,\"d\":2.5,\"nan\":NaN,\"s\":\"\\u00e9\","
      "\"t\":true,\"n\":null,\"o\":{\"x\":[1,[2]]},\"a\":[]}");
  EXPECT_EQ(object.size(), 9u);
  EXPECT_EQ(object.get_int32("i"), -5);
  EXPECT_EQ(object.get_int64("big"), 5000000000LL);
  EXPECT_EQ(object.get_double("d"), 2.5);
  EXPECT_TRUE(std::isnan(object.get_double("nan")));
  EXPECT_EQ(object.get_JSON_value("nan")->get_value_type(), JSON_value::value_double);
  // The escape for code point E9 is decoded into its two UTF-8 bytes, so strings are held as UTF-8
  // and not as escaped text.
  EXPECT_EQ(object.get_string("s"), "\xC3\xA9");
  EXPECT_TRUE(object.get_bool("t"));
  EXPECT_EQ(object["n"]->get_value_type(), JSON_value::value_null);
  EXPECT_EQ(object.get_JSON_object("o")->get_JSON_array("x")->get_JSON_array(1)->get_int32(0), 2);
  EXPECT_EQ(object.get_JSON_array("a")->size(), 0u);

  // Reading from a stream ends at the bracket that closes the root, so the word after it is no
  // error.
  std::istringstream stream("[1, \"two\", [3]] trailing");
  const JSON_array array(stream);
  EXPECT_EQ(text_of(array), "[1,\"two\",[3]]");

  JSON_parser parser(std::string("{\"inner\":[4,5],\"after\":6}"));
  // The constructor needs the parser to stand on the opening token of the array. Three steps get
  // there: the opening brace, the name "inner", then the opening bracket.
  parser.next_token();
  parser.next_token();
  parser.next_token();
  const JSON_array from_parser(parser);
  EXPECT_EQ(text_of(from_parser), "[4,5]");
  // The constructor leaves the parser on the closing bracket and not beyond it. A caller must
  // advance once more to continue, which here gives the name "after".
  EXPECT_EQ(parser.current_token(), JSON_iterator::end_array);
  parser.next_token();
  EXPECT_EQ(parser.current_string(), "after");
}

TEST(JSON_value, root_of_the_wrong_kind_and_syntax_errors) {
  expect_throw_with_message<JSON_error>([] { JSON_object("[1]"); },
                                        "expecting the current token of the JSON_parser to be start_object");
  expect_throw_with_message<JSON_error>([] { JSON_array("{}"); },
                                        "expecting the current token of the JSON_parser to be start_array");
  // The number in the message is a zero-based offset: counting from the first brace at 0, the
  // brace that stands where a value is expected is at 13.
  expect_throw_with_message<JSON_error>([] { JSON_object("{\"a\":[1,{\"b\":}]}"); }, "invalid character : } : 13");
  // The text ends straight after the digit 2, and the message gives that character with its offset
  // 8.
  expect_throw_with_message<JSON_error>([] { JSON_object("{\"a\":[1,2"); }, "reached end of data : 2 : 8");
}

TEST(JSON_value, first_of_two_equal_names_wins) {
  // The later value is dropped whole, even when it is a nested object as for "a", and parsing goes
  // on correctly behind it. For "b" the array of one element stays and the number 2 is dropped.
  const JSON_object object("{\"a\":1,\"a\":{\"deep\":[1,2]},\"b\":[{}],\"b\":2}");
  EXPECT_EQ(object.size(), 2u);
  EXPECT_EQ(object.get_int32("a"), 1);
  EXPECT_EQ(object.get_JSON_array("b")->size(), 1u);
}

TEST(JSON_value, typed_getters_refuse_other_types) {
  const JSON_object object("{\"big\":5000000000,\"d\":1.5,\"s\":\"x\",\"n\":null,\"b\":false,\"i\":3}");
  struct Case {
    std::function<void()> call;
    std::string message;
  };
  // A getter goes by the stored type, not by whether the value would fit: a number made from 7LL
  // refuses get_int32 although 7 is small enough. A missing name is an error of its own, reported
  // before any type matters.
  const Case cases[] = {
      {[&] { object.get_int32("big"); }, "expecting value type to be value_int32"},
      {[&] { object.get_int64("d"); }, "expecting value type to be value_int32 or value_int64"},
      {[&] { object.get_double("s"); }, "expecting value type to be value_int32, value_int64, or value_double"},
      {[&] { object.get_string("i"); }, "expecting value type to be value_string"},
      {[&] { object.get_bool("n"); }, "expecting value type to be value_bool"},
      {[&] { object.get_JSON_object("b"); }, "expecting value type to be value_object"},
      {[&] { object.get_JSON_array("s"); }, "expecting value type to be value_array"},
      {[&] { object.get_int32("missing"); }, "key not found"},
      {[&] { object["missing"]; }, "key not found"},
      {[&] { JSON_number(7LL).get_int32(); }, "expecting value type to be value_int32"},
      {[&] { JSON_number(0.5).get_int64(); }, "expecting value type to be value_int32 or value_int64"},
  };
  for (const Case& c : cases) expect_throw_with_message<JSON_error>(c.call, c.message);

  // Widening is allowed where narrowing is refused: an int32 reads as int64 or double, and an
  // int64 as double. Null reads as NaN through get_double, while get_bool on the same member
  // throws.
  EXPECT_EQ(object.get_int64("i"), 3);
  EXPECT_EQ(object.get_double("i"), 3.0);
  EXPECT_EQ(object.get_double("big"), 5e9);
  EXPECT_TRUE(std::isnan(object.get_double("n")));
  EXPECT_EQ(JSON_number(7LL).get_double(), 7.0);
  EXPECT_EQ(JSON_number(-7).get_int64(), -7);

  // A null member reads as a new empty container that the parent does not hold.
  const std::shared_ptr<JSON_object> empty = object.get_JSON_object("n");
  // Must stop the test on failure, because the next check dereferences the pointer.
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->size(), 0u);
  EXPECT_EQ(object.get_JSON_array("n")->size(), 0u);
  EXPECT_EQ(object["n"]->get_value_type(), JSON_value::value_null);

  const JSON_array array("[null, 1]");
  EXPECT_TRUE(std::isnan(array.get_double(0)));
  // The array has two elements, so index 2 is the first one past the end. Reading there throws,
  // unlike the typed setters, which can write past the end.
  expect_throw_with_message<JSON_error>([&] { array.get_int32(2); }, "index is out of range");
  expect_throw_with_message<JSON_error>([&] { array[2]; }, "index is out of range");
  expect_throw_with_message<JSON_error>([&] { array.get_string(1); }, "expecting value type to be value_string");
}

TEST(JSON_value, edits) {
  JSON_array array;
  array.put_element_int32(0, 1);
  array.put_element_string(1, "b");
  // Writing past the end fills the gap with nulls: the array holds two elements, so indexes 2, 3
  // and 4 become null before true lands at 5.
  array.put_element_bool(5, true);
  EXPECT_EQ(text_of(array), "[1,\"b\",null,null,null,true]");
  // A null pointer means removal, not a JSON null: "b" disappears and the later elements move
  // down, leaving five.
  array.put_element(1, nullptr);
  EXPECT_EQ(text_of(array), "[1,null,null,null,true]");
  array.put_element_double(0, 0.5);
  array.put_element_int64(1, -5000000000LL);
  EXPECT_EQ(text_of(array), "[0.5,-5000000000,null,null,true]");
  // Five elements are left, so 5 is out of range for removal. Putting a null pointer there counts
  // as removal too and throws, where a value would have been appended.
  expect_throw_with_message<JSON_error>([&] { array.remove_element(5); }, "index is out of range");
  expect_throw_with_message<JSON_error>([&] { array.put_element(5, nullptr); }, "index is out of range");
  EXPECT_EQ(array.remove_element(4)->get_value_type(), JSON_value::value_bool);
  EXPECT_EQ(array.size(), 4u);

  JSON_object object;
  // Removing a name that isn't there by way of a null pointer does nothing and creates no member.
  object.put_pair(std::string("missing"), nullptr);
  EXPECT_EQ(object.size(), 0u);
  object.put_pair_int32("k", 1);
  // Setting an existing name replaces its value even when the type changes, so the object still
  // has one member.
  object.put_pair_string("k", "replaced");
  EXPECT_EQ(text_of(object), "{\"k\":\"replaced\"}");
  object.put_pair_int64("k", 9);
  object.put_pair_double("k", 1.5);
  object.put_pair_bool("k", false);
  EXPECT_FALSE(object.get_bool("k"));
  // Removing a missing name returns null, whereas reading one throws. Removing an existing name
  // hands back the value, as remove_element does.
  EXPECT_EQ(object.remove_pair("missing"), nullptr);
  EXPECT_EQ(object.remove_pair("k")->get_value_type(), JSON_value::value_bool);
  EXPECT_FALSE(object.has_pair("k"));
  object.put_pair("shared", std::make_shared<JSON_array>(array));
  EXPECT_TRUE(object.has_pair("shared"));
  object.put_pair("shared", nullptr);
  EXPECT_FALSE(object.has_pair("shared"));
}

// The values of a parsed document share its storage: each handle must keep
// what it refers to alive after the document is gone, and growth and edits
// after the build must neither lose nor corrupt values.
TEST(JSON_value, handles_outlive_a_parsed_document) {
  std::shared_ptr<JSON_value> number, string, inner;
  {
    const JSON_object document("{\"n\":7,\"s\":\"a string longer than the small buffer\",\"o\":{\"a\":[1,2]}}");
    number = document["n"];
    string = document["s"];
    inner = document["o"];
  }
  EXPECT_EQ(static_cast<const JSON_number&>(*number).get_int32(), 7);
  EXPECT_EQ(static_cast<const JSON_string&>(*string).get_string(), "a string longer than the small buffer");
  auto& object = static_cast<JSON_object&>(*inner);
  const std::shared_ptr<JSON_array> array = object.get_JSON_array("a");
  // Element i gets the value i + 1, continuing the parsed 1 and 2 up to 200 at index 199. The
  // growth goes far beyond the two elements that came from the document.
  for (unsigned i = 2; i < 200; ++i) array->put_element_int32(i, static_cast<int>(i) + 1);
  for (int i = 0; i < 100; ++i) object.put_pair_string("k" + std::to_string(i), "value number " + std::to_string(i));
  for (int i = 0; i < 100; i += 2) object.remove_pair("k" + std::to_string(i));
  // Everything moves down by one, so the last index is 198 and still holds 200.
  array->remove_element(0);
  EXPECT_EQ(array->size(), 199u);
  EXPECT_EQ(array->get_int32(198), 200);
  // One parsed member plus 100 added, less the 50 with even numbers, leaves 51. The name "k99" is
  // odd and so survives.
  EXPECT_EQ(object.size(), 51u);
  EXPECT_EQ(object.get_string("k99"), "value number 99");

  // A copy of a parsed container and a value moved between documents.
  const JSON_object copy(object);
  JSON_array other("[[\"x\"]]");
  // The array has one element, so index 1 appends. The first number is later read as 2 because the
  // 1 was removed through the array handle before the copy was made: handle and member are the
  // same array.
  other.put_element(1, copy.get_JSON_value("a"));
  // The reference named object points at what inner held, so it must not be used from here on.
  inner.reset();
  EXPECT_EQ(other.get_JSON_array(1)->get_int32(0), 2);
  EXPECT_EQ(copy.get_string("k1"), "value number 1");

  // A document that fails half way gives back what it had built.
  expect_throw_with_message<JSON_error>([] { JSON_array("[[1,2],{\"a\":[3,\"four\"]},[5,"); },
                                        "reached end of data : 27");
}

// A parsed array keeps its elements in the document's storage and makes
// their handles when first asked: every handle, made before or after the
// document is gone, keeps what it refers to alive.
TEST(JSON_value, handles_into_parsed_arrays_outlive_the_document) {
  std::shared_ptr<JSON_value> number, string, object, member;
  std::shared_ptr<JSON_array> kept;
  {
    const JSON_array document(
        "[1.5,\"a string longer than the small buffer\",{\"k\":[1,[2,3]]},[[4,[5,\"x\"]],{\"m\":[6]}]]");
    number = document[0];
    string = document[1];
    object = document[2];
    kept = document.get_JSON_array(3);  // its own elements have no handles yet
    const JSON_object root_object("{\"a\":[[1],{\"b\":[2]}],\"c\":3}");
    member = root_object["a"];
  }
  EXPECT_EQ(static_cast<const JSON_number&>(*number).get_double(), 1.5);
  EXPECT_EQ(static_cast<const JSON_string&>(*string).get_string(), "a string longer than the small buffer");
  EXPECT_EQ(static_cast<const JSON_object&>(*object).get_JSON_array("k")->get_JSON_array(1)->get_int32(1), 3);
  EXPECT_EQ(text_of(static_cast<const JSON_array&>(*member)), "[[1],{\"b\":[2]}]");

  std::shared_ptr<JSON_value> nested = kept->get_JSON_value(0);
  const std::shared_ptr<JSON_array> inner = static_cast<const JSON_array&>(*nested).get_JSON_array(1);
  const std::shared_ptr<JSON_object> last = kept->get_JSON_object(1);
  // The outer handles go before the first read of the inner ones, so inner and last have to keep
  // their storage alive by themselves.
  kept.reset();
  nested.reset();
  EXPECT_EQ(inner->get_int32(0), 5);
  EXPECT_EQ(inner->get_string(1), "x");
  inner->put_element_int32(0, 9);
  EXPECT_EQ(text_of(*inner), "[9,\"x\"]");
  EXPECT_EQ(last->get_JSON_array("m")->get_int32(0), 6);

  // The innermost value of a document, kept alone: what it was made in
  // outlives every container of the document.
  for (const char* text : {"{\"g\":{\"o\":{\"w\":1081}}}", "[[[[1081]]]]", "[{\"a\":[[{\"b\":1081}]]}]",
                           "{\"a\":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,{\"b\":{\"c\":{\"d\":[1081]}}}]}"}) {
    std::shared_ptr<JSON_value> innermost;
    {
      std::shared_ptr<JSON_value> value =
          text[0] == '[' ? std::shared_ptr<JSON_value>(std::make_shared<JSON_array>(std::string(text)))
                         : std::make_shared<JSON_object>(std::string(text));
      // Each assignment to value gives up the handle to the container just left, so at the end no
      // container is held from here. The local array reference is not to be used after that
      // assignment.
      while (value->get_value_type() == JSON_value::value_array ||
             value->get_value_type() == JSON_value::value_object) {
        if (value->get_value_type() == JSON_value::value_array) {
          const auto& array = static_cast<const JSON_array&>(*value);
          value = array[array.size() - 1];
        } else {
          auto it = static_cast<const JSON_object&>(*value).get_iterator();
          // An iterator starts in front of the first member, so it must be advanced before the
          // current value is asked for.
          it.next();
          value = it.get_current_value();
        }
      }
      innermost = value;
    }
    EXPECT_EQ(static_cast<const JSON_number&>(*innermost).get_int32(), 1081) << text;
  }

  // A chain of arrays made one inside the other dies without a deep call
  // stack, its innermost one kept.
  const int depth = 100000;
  std::shared_ptr<JSON_array> innermost =
      std::make_shared<JSON_array>(std::string(depth, '[') + std::string(depth, ']'));
  // Takes one level off per step and lets go of the outer handle each time. With depth 3 the text
  // is [[[]]] and two steps leave [], which is why the loop starts at 1.
  for (int i = 1; i < depth; ++i) innermost = innermost->get_JSON_array(0);
  EXPECT_EQ(text_of(*innermost), "[]");

  // Documents that fail half way give back what they had built.
  for (const char* text : {"[[{\"a\":1},\"a string longer than the small buffer\"],[[{\"b\":[1,\"x\"]}]],[2,",
                           "{\"a\":[[{\"b\":\"a string longer than the small buffer\"}]],\"c\":[1,[\"y\","}) {
    const std::string message = Test_support::message_of<JSON_error>([&] {
      if (text[0] == '[') {
        JSON_array{std::string(text)};
      } else {
        JSON_object{std::string(text)};
      }
    });
    EXPECT_NE(message.find("reached end of data"), std::string::npos) << text;
  }
}

// A parsed object visits and writes its members in the document's order,
// before and after its members are made; an edited one, as its setters fill it.
TEST(JSON_value, parsed_objects_keep_the_document_order) {
  for (const int count : {3, 60}) {  // a scan, and an index by name
    std::string text = "{";
    std::string expected = "{";
    for (int i = 0; i < count; ++i) {
      // Since 61 is prime and does not divide 7919, the names are distinct for up to 61 members,
      // yet they come in scattered order: 0, 50, 39 and so on. Sorting by name or number would
      // therefore be noticed.
      const std::string name = "member " + std::to_string(i * 7919 % 61);
      const std::string pair = "\"" + name + "\":" + std::to_string(i);
      text += (i == 0 ? "" : ",") + pair;
      expected += (i == 0 ? "" : ",") + pair;
    }
    // The first member is "member 0" for both counts, so this last pair is always a duplicate. It
    // is left out of the expected text and doesn't count towards the size.
    text += ",\"member 0\":\"a later name is dropped\"}";
    expected += "}";
    const JSON_object object(text);
    const JSON_array array("[" + text + "," + text + "]");
    EXPECT_EQ(object.size(), unsigned(count));
    EXPECT_EQ(text_of(object), expected);
    EXPECT_EQ(text_of(array), "[" + expected + "," + expected + "]");
    std::string visited = "{";
    for (JSON_object::Iterator it = object.get_iterator(); it.next();) {
      visited += (it.is_first() ? "\"" : ",\"") + it.get_current_key() + "\":";
      visited += std::to_string(static_cast<const JSON_number&>(*it.get_current_value()).get_int32());
    }
    EXPECT_EQ(visited + "}", expected);
    EXPECT_EQ(text_of(object), expected);  // once made
    // Fetching the second object from the array makes its handle, after which the array is written
    // again and must give the same text.
    EXPECT_EQ(text_of(*array.get_JSON_object(1)), expected);
    EXPECT_EQ(text_of(array), "[" + expected + "," + expected + "]");
    for (int i = 0; i < count; ++i) EXPECT_EQ(object.get_int32("member " + std::to_string(i * 7919 % 61)), i);
    // The names end in a remainder of division by 61, so 61 itself can't occur.
    EXPECT_FALSE(object.has_pair("member 61"));
    EXPECT_FALSE(object.has_pair(""));

    JSON_object edited(text);
    JSON_object filled;
    for (JSON_object::Iterator it = object.get_iterator(); it.next();) filled.put_pair(it.get_current_key(), it.get_current_value());
    // Covers both kinds of edit: with 3 members the name is new and gets added, with 60 it exists,
    // holding 11, and is replaced. Either way the parsed object must write the same order as one
    // filled by setters.
    edited.put_pair_int32("member 1", -1);
    filled.put_pair_int32("member 1", -1);
    EXPECT_EQ(text_of(edited), text_of(filled));
    EXPECT_EQ(edited.get_int32("member 1"), -1);
  }
}

// Writes value by visiting its arrays through their handles only.
void write_through_handles(const std::shared_ptr<JSON_value>& value, std::string& out) {
  if (value->get_value_type() != JSON_value::value_array) {
    // A value that is no array is put into a one-element array, written, and stripped of the two
    // brackets: 2.5 becomes [2.5], and the three characters from index 1 are 2.5 again. Objects
    // take this path too and are written whole.
    JSON_array one;
    one.put_element(0, value);
    const std::string text = text_of(one);
    out += text.substr(1, text.size() - 2);
    return;
  }
  const auto& array = static_cast<const JSON_array&>(*value);
  out += '[';
  for (JSON_array::Iterator it = array.get_iterator(); it.next();) {
    if (!it.is_first()) out += ',';
    write_through_handles(it.get_current_value(), out);
  }
  out += ']';
}

// What the typed getters answer for each element: a value or a message.
std::vector<std::string> readings(const JSON_array& array) {
  std::vector<std::string> out;
  for (unsigned i = 0; i < array.size(); ++i) {
    // Both reads share one guard, so when get_double throws, get_int64 isn't tried. For 2.5 the
    // double is recorded and the message comes from get_int64.
    const std::string message = Test_support::message_of<JSON_error>([&] {
      out.push_back(std::to_string(array.get_double(i)));
      out.push_back(std::to_string(array.get_int64(i)));
    });
    out.push_back(message);
    // The inner push happens while the argument is being evaluated, so a value that was read
    // always precedes its message in the list.
    out.push_back(Test_support::message_of<JSON_error>([&] { out.push_back(std::to_string(array.get_int32(i))); }));
    out.push_back(Test_support::message_of<JSON_error>([&] { out.push_back(array.get_string(i)); }));
    out.push_back(Test_support::message_of<JSON_error>([&] { out.push_back(std::to_string(array.get_bool(i))); }));
  }
  return out;
}

// A parsed array answers alike before its elements' handles are made
// (typed getters, writing), through the handles, once they are made, and in
// a copy after the original is edited.
TEST(JSON_value, parsed_arrays_read_alike_through_handles_and_getters) {
  // The texts are already in the compact form the writer produces, so each serves as its own
  // expected output.
  const std::string cases[] = {
      "[]",
      "[[],[[]],{}]",
      "[1,-2147483648,5000000000,2.5,true,false,null,\"s\",[]]",
      "[[1,[2,{\"a\":[3,\"a string longer than the small buffer\"]}]],[{\"b\":[]},\"t\"],[[4]]]",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    const auto array = std::make_shared<JSON_array>(text);
    // Has to come before the walk through handles, so that the getters are first tried on elements
    // as the parser left them. The same readings are taken again after the walk.
    const std::vector<std::string> before = readings(*array);
    EXPECT_EQ(text_of(*array), text);
    std::string through_handles;
    write_through_handles(array, through_handles);
    EXPECT_EQ(through_handles, text);
    EXPECT_EQ(text_of(*array), text);
    EXPECT_EQ(readings(*array), before);
    // This compares pointers and not contents: both ways of access must return the same handle.
    for (unsigned i = 0; i < array->size(); ++i) EXPECT_EQ(array->get_JSON_value(i), (*array)[i]);  // made once

    const JSON_array copy(*array);
    // Appends after the copy was made. The expected text drops the closing bracket and adds the 7,
    // with a comma unless the array was empty; the copy must still write the original text.
    array->put_element_int32(array->size(), 7);
    EXPECT_EQ(text_of(*array), text.substr(0, text.size() - 1) + (text == "[]" ? "7]" : ",7]"));
    EXPECT_EQ(text_of(copy), text);
  }
  // Some of the readings are errors, as for values made by hand.
  EXPECT_EQ(readings(JSON_array("[\"s\"]")), readings([] {
              JSON_array made;
              made.put_element_string(0, "s");
              return made;
            }()));
}

TEST(JSON_value, iterators) {
  const std::string not_started = "iterator has not been started";
  const std::string finished = "iterator is finished";

  const JSON_array empty_array;
  JSON_array::Iterator empty = empty_array.get_iterator();
  expect_throw_with_message<JSON_error>([&] { empty.get_current_value(); }, not_started);
  expect_throw_with_message<JSON_error>([&] { empty.is_first(); }, not_started);
  expect_throw_with_message<JSON_error>([&] { empty.is_last(); }, not_started);
  // Advancing over an empty array goes straight from not started to finished, and from then on
  // is_last answers instead of throwing.
  EXPECT_FALSE(empty.next());
  EXPECT_TRUE(empty.is_last());
  expect_throw_with_message<JSON_error>([&] { empty.get_current_value(); }, finished);

  const JSON_array array("[10, 20]");
  JSON_array::Iterator it = array.get_iterator();
  ASSERT_TRUE(it.next());
  EXPECT_TRUE(it.is_first());
  EXPECT_EQ(std::static_pointer_cast<JSON_number>(it.get_current_value())->get_int32(), 10);
  ASSERT_TRUE(it.next());
  EXPECT_FALSE(it.is_first());
  // The iterator stands on 20, the final element, and is_last is still false. It turns true once
  // next has returned false, so it reports that the iteration is over. Calling next again after
  // that does no harm.
  EXPECT_FALSE(it.is_last());
  EXPECT_FALSE(it.next());
  EXPECT_FALSE(it.next());
  EXPECT_TRUE(it.is_last());
  expect_throw_with_message<JSON_error>([&] { it.get_current_value(); }, finished);

  const JSON_object object("{\"a\":1,\"b\":2,\"c\":3}");
  JSON_object::Iterator members = object.get_iterator();
  expect_throw_with_message<JSON_error>([&] { members.get_current_key(); }, not_started);
  // A set makes this check independent of order, and the counter shows that is_first holds for
  // exactly one of the three members.
  std::set<std::string> keys;
  int firsts = 0;
  while (members.next()) {
    keys.insert(members.get_current_key());
    firsts += members.is_first();
    EXPECT_EQ(object.get_JSON_value(members.get_current_key()), members.get_current_value());
  }
  EXPECT_EQ(keys, (std::set<std::string>{"a", "b", "c"}));
  EXPECT_EQ(firsts, 1);
  EXPECT_TRUE(members.is_last());
  expect_throw_with_message<JSON_error>([&] { members.get_current_key(); }, finished);
  const JSON_object empty_object;
  JSON_object::Iterator none = empty_object.get_iterator();
  EXPECT_FALSE(none.next());
}

TEST(JSON_value, writes_compact_text) {
  EXPECT_EQ(text_of(JSON_object()), "{}");
  EXPECT_EQ(text_of(JSON_array()), "[]");
  // Whitespace is dropped and numbers are written from their value, not copied from the source: -0
  // comes out as 0 and 1e2 as 100.
  EXPECT_EQ(text_of(JSON_array("[ {\"a\" : [ ] } , [ [ ] , { } ] , -0 , 1e2 , true , null ]")),
            "[{\"a\":[]},[[],{}],0,100,true,null]");

  std::string out;
  // A slash is escaped when it follows a less-than sign and left alone in a/b. The two UTF-8 bytes
  // pass through unchanged.
  JSON_value::quote(std::string("tab\t quote\" backslash\\ </ a/b \x01 \xC3\xA9 \b\f\n\r"), out);
  EXPECT_EQ(out, "\"tab\\t quote\\\" backslash\\\\ <\\/ a/b \x01 \xC3\xA9 \\b\\f\\n\\r\"");
  JSON_value::append_quote("/", out);
  EXPECT_EQ(out.substr(out.size() - 3), "\"/\"");

  JSON_object pi;
  pi.put_pair_double("pi", 3.14159);
  // Precision counts significant digits, not decimals: 3 gives 3.14. The default of 17 shows the
  // nearest double in full, ending in a run of nines.
  EXPECT_EQ(text_of(pi, 3), "{\"pi\":3.14}");
  EXPECT_EQ(text_of(pi), "{\"pi\":3.1415899999999999}");
}

TEST(JSON_value, non_finite_doubles_write_as_null_and_read_back) {
  JSON_array array;
  // JSON has no literal for NaN or the infinities, so all three become null. Null reads as NaN
  // through get_double, which means an infinity doesn't come back as one. The finite 1e308, close
  // to the largest double, is kept.
  array.put_element_double(0, std::numeric_limits<double>::quiet_NaN());
  array.put_element_double(1, std::numeric_limits<double>::infinity());
  array.put_element_double(2, -std::numeric_limits<double>::infinity());
  array.put_element_double(3, 1e308);
  const std::string text = text_of(array);
  EXPECT_EQ(text, "[null,null,null,1e+308]");
  const JSON_array again(text);
  EXPECT_TRUE(std::isnan(again.get_double(0)));
  EXPECT_EQ(again.get_double(3), 1e308);
}

TEST(JSON_value, deep_nesting_needs_no_deep_call_stack) {
  const int depth = 100000;
  const std::string text = std::string(depth, '[') + std::string(depth, ']');
  {
    // The inner block destroys the array before the object text is built, so parsing, writing and
    // destruction are all tried at 100000 levels. Code that recursed once per level could exhaust
    // the stack in any of these steps.
    const JSON_array array(text);
    EXPECT_EQ(text_of(array), text);
  }
  std::string objects;
  for (int i = 0; i < depth; ++i) objects += "{\"a\":";
  objects += "1" + std::string(depth, '}');
  const JSON_object object(objects);
  EXPECT_EQ(text_of(object), objects);
}

// Objects inside parsed arrays inside objects: built, written and dropped
// without a deep call stack.
TEST(JSON_value, deep_nesting_of_objects_in_arrays_needs_no_deep_call_stack) {
  const int depth = 50000;
  std::string text;
  // Each round opens two levels, an array and an object, so 50000 rounds nest as deep as the
  // 100000 levels of the plain arrays, and the innermost string sits in one more array.
  for (int i = 0; i < depth; ++i) text += "[{\"a\":";
  text += "[\"a string longer than the small buffer\"]";
  for (int i = 0; i < depth; ++i) text += "}]";
  const JSON_array array(text);
  EXPECT_EQ(text_of(array), text);
}

}  // namespace
}  // namespace Common
}  // namespace Kaldo_pelltide
