/*
 * Drives a JSON_writer through whole call sequences and compares the finished text character for
 * character. Open containers, commas and a field name waiting for its value are state that passes
 * from call to call, so cases in the tables get a fresh writer. Raw documents go in through
 * add_JSON, with and without a check of their syntax. After a refused call the same writer is
 * carried on to a complete document, which shows that the refusal left neither text nor state
 * behind.
 */
#include "common/json_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

#include "common/json_exception.h"
#include "common/json_value.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Common {
namespace {

using Test_support::expect_throw_with_message;

TEST(JSON_writer, writes_compact_documents) {
  JSON_writer empty;
  empty.start_object();
  empty.end_object();
  EXPECT_EQ(empty.get_JSON_string(), "{}");
  // Reading the finished document does not use it up: a second call gives the same text.
  EXPECT_EQ(empty.get_JSON_string(), "{}");

  JSON_writer array;
  array.start_array();
  array.add_int32(1);
  array.add_string("\"");
  array.add_null();
  // The value lies below the 32-bit minimum of -2147483648, so a cut to 32 bits would show in the
  // text.
  array.add_int64(-5000000000LL);
  array.end_array();
  EXPECT_EQ(array.get_JSON_string(), "[1,\"\\\"\",null,-5000000000]");

  JSON_writer object;
  object.start_object();
  object.add_field_name("a");
  object.start_array();
  object.end_array();
  object.add_field_name("b");
  object.add_bool(false);
  // Names are escaped as string values are: the newline comes out as a backslash and an n.
  object.add_field_name("c\n");
  object.start_object();
  object.add_field_name("d");
  object.add_bool(true);
  object.end_object();
  object.end_object();
  EXPECT_EQ(object.get_JSON_string(), "{\"a\":[],\"b\":false,\"c\\n\":{\"d\":true}}");
}

TEST(JSON_writer, doubles) {
  struct Case {
    double value;
    int precision;
    const char* text;
  };
  // Precisions above 17 act as 17: one third at 40 still prints 17 digits. NaN and the infinities
  // become null at whatever precision, since JSON has no number for them.
  const Case cases[] = {
      {0.1, 17, "0.10000000000000001"},
      {0.1, 6, "0.1"},
      {1.0 / 3.0, 40, "0.33333333333333331"},
      {-2.5e-10, 6, "-2.5e-10"},
      {1e22, 17, "1e+22"},
      {std::numeric_limits<double>::quiet_NaN(), 17, "null"},
      {std::numeric_limits<double>::infinity(), 17, "null"},
      {-std::numeric_limits<double>::infinity(), 3, "null"},
  };
  for (const Case& c : cases) {
    JSON_writer writer;
    writer.start_array();
    writer.add_double(c.value, c.precision);
    writer.end_array();
    EXPECT_EQ(writer.get_JSON_string(), std::string("[") + c.text + "]");
  }
  JSON_writer writer;
  writer.start_array();
  // With no precision given the writer uses 17 digits, enough for a finite double to read back
  // unchanged.
  writer.add_double(0.1);
  writer.add_double(std::numeric_limits<double>::quiet_NaN());
  writer.end_array();
  const std::string text = writer.get_JSON_string();
  EXPECT_EQ(text, "[0.10000000000000001,null]");
  // The null written for NaN counts as an element, hence 2 and not 1.
  EXPECT_EQ(JSON_array(text).size(), 2u) << "reads back";
}

TEST(JSON_writer, inserts_raw_documents) {
  struct Case {
    std::string text;
    bool accepted_with_validation;
  };
  // Inserted text is kept as it stands, inner comments and outer blanks included. A trailing line
  // comment fails validation: the ",0]" that follows on the same line would become part of the
  // comment. Without validation all five texts go in unchanged.
  const Case cases[] = {
      {"{\"a\":[1, /* kept */ 2]}", true},
      {" [1] \n\t", true},
      {"[1] // trailing comment", false},
      {"[1] [2]", false},
      {"{} x", false},
  };
  for (const Case& c : cases) {
    for (bool validate : {true, false}) {
      JSON_writer writer;
      writer.start_array();
      bool refused = false;
      try {
        writer.add_JSON(c.text, validate);
      } catch (const std::logic_error&) {
        refused = true;
      }
      EXPECT_EQ(refused, validate && !c.accepted_with_validation) << c.text;
      // The 0 tests the comma state. After an insertion it follows a comma, and after a refusal it
      // is the first element, giving "[0]".
      writer.add_int32(0);
      writer.end_array();
      EXPECT_EQ(writer.get_JSON_string(), refused ? "[0]" : "[" + c.text + ",0]") << c.text;
    }
  }
  JSON_writer writer;
  writer.start_object();
  writer.add_field_name("x");
  // A syntax error inside the text arrives as the parser's own exception, held by shared_ptr, and
  // not as std::logic_error. Positions count from 0: in {"a":} the closing brace is character 5.
  expect_throw_with_message<std::shared_ptr<JSON_exception>>([&] { writer.add_JSON("{\"a\":}", true); },
                                                             "invalid character : } : 5");
  // The refused text did not use up the name "x", so the next value still belongs to it.
  writer.add_JSON("[]", false);
  writer.end_object();
  EXPECT_EQ(writer.get_JSON_string(), "{\"x\":[]}");

  JSON_writer root;
  // A raw document may be the root itself, with no container opened first.
  root.add_JSON("{\"whole\":1}", true);
  EXPECT_EQ(root.get_JSON_string(), "{\"whole\":1}");
}

TEST(JSON_writer, refuses_calls_out_of_order_and_writes_nothing) {
  using Steps = std::function<void(JSON_writer&)>;
  // One misuse per case: before brings the writer to the state in question, and refused makes the
  // call that must throw.
  struct Case {
    const char* what;
    Steps before;
    Steps refused;
    Steps after;  // completes the document
    const char* text;
  };
  const Case cases[] = {
      {"a scalar root", [](JSON_writer&) {}, [](JSON_writer& w) { w.add_int32(1); },
       [](JSON_writer& w) {
         w.start_array();
         w.end_array();
       },
       "[]"},
      {"a field name as root", [](JSON_writer&) {}, [](JSON_writer& w) { w.add_field_name("a"); },
       [](JSON_writer& w) {
         w.start_object();
         w.end_object();
       },
       "{}"},
      {"finishing an open root", [](JSON_writer& w) { w.start_array(); }, [](JSON_writer& w) { w.get_JSON_string(); },
       [](JSON_writer& w) { w.end_array(); }, "[]"},
      {"a value without a name", [](JSON_writer& w) { w.start_object(); }, [](JSON_writer& w) { w.add_null(); },
       [](JSON_writer& w) { w.end_object(); }, "{}"},
      {"two values after one name",
       [](JSON_writer& w) {
         w.start_object();
         w.add_field_name("a");
         w.add_int32(1);
       },
       [](JSON_writer& w) { w.add_int32(2); }, [](JSON_writer& w) { w.end_object(); }, "{\"a\":1}"},
      {"closing after a name",
       [](JSON_writer& w) {
         w.start_object();
         w.add_field_name("a");
       },
       [](JSON_writer& w) { w.end_object(); },
       [](JSON_writer& w) {
         // The name "a" is still waiting, so a value has to come before the object can close.
         w.add_bool(true);
         w.end_object();
       },
       "{\"a\":true}"},
      {"end_array inside an object", [](JSON_writer& w) { w.start_object(); }, [](JSON_writer& w) { w.end_array(); },
       [](JSON_writer& w) { w.end_object(); }, "{}"},
      {"end_object inside an array",
       [](JSON_writer& w) {
         w.start_array();
         w.add_int32(1);
       },
       [](JSON_writer& w) { w.end_object(); }, [](JSON_writer& w) { w.end_array(); }, "[1]"},
      {"a field name in an array", [](JSON_writer& w) { w.start_array(); },
       [](JSON_writer& w) { w.add_field_name("a"); }, [](JSON_writer& w) { w.end_array(); }, "[]"},
      {"a second root",
       [](JSON_writer& w) {
         w.start_array();
         w.end_array();
       },
       [](JSON_writer& w) { w.start_object(); }, [](JSON_writer&) {}, "[]"},
      {"NaN after a complete root",
       [](JSON_writer& w) {
         // NaN is written as null, a path apart from that of finite numbers, and it too must check
         // the order, or null would land behind the closed root.
         w.start_array();
         w.end_array();
       },
       [](JSON_writer& w) { w.add_double(std::numeric_limits<double>::quiet_NaN()); }, [](JSON_writer&) {}, "[]"},
  };
  for (const Case& c : cases) {
    JSON_writer writer;
    c.before(writer);
    EXPECT_THROW(c.refused(writer), std::logic_error) << c.what;
    // A stray comma, name or bracket from the refused call would show up in the text compared
    // below.
    c.after(writer);
    EXPECT_EQ(writer.get_JSON_string(), c.text) << c.what;
  }
}

}  // namespace
}  // namespace Common
}  // namespace Kaldo_pelltide
