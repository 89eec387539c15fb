// The text plugins: NoOp, Concatenate, Substring, Translate, Compare, Select.
#include "geocoding/plugins/text_plugins.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "geometry/model/point.h"
#include "tests/geocoding/geocode_error_code.h"
#include "tests/geocoding/plugins/plugin_test_support.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using Plugin_test::run_plugin;
using Plugin_test::runtime_error_message;
using Plugin_test::Test_inputs;
using Plugin_test::text;
using Test_codes::geocode_error_code;
using Type = Variant::Variant_type;

// The pointer is built as one to the Geometry base type, so the Variant receives a geometry and
// not a Point.
Variant text_plugin_geometry() { return Variant(std::shared_ptr<Geometry::Geometry>(new Geometry::Point(1.0, 2.0))); }

// Holds a single property; a test that needs a second one sets it on the returned object, as the
// Translate test does.
Property_set_impl text_plugin_settings(const char* name, Variant value) {
  Property_set_impl settings;
  settings.set_property(name, std::move(value));
  return settings;
}

// The three spellings of NoOp show that plugin lookup ignores case. The pointer comparison shows
// that the geometry passes through as the same shared object, not as a copy.
TEST(Text_plugins, noop_and_concatenate) {
  EXPECT_EQ(run_plugin("NoOp", {}).type, Type::empty);
  const Variant g = text_plugin_geometry();
  const Variant passed = run_plugin("noop", {g, text(L"x")});
  ASSERT_EQ(passed.type, Type::geometry);
  EXPECT_EQ(passed.geometry, g.geometry);
  // Test_inputs counts the reads of each input, so {1, 0} means that the second input was never
  // evaluated.
  Test_inputs buffer({Variant(1), Variant(2)});
  Variant result;
  create_plugin("NOOP")->calculate(&buffer, nullptr, result);
  EXPECT_EQ(buffer.reads, (std::vector<int>{1, 0}));

  EXPECT_EQ(run_plugin("Concatenate", {}).type, Type::empty);
  // Numbers and booleans are written as text and an empty value adds nothing: "A" + "12" + "0.5" +
  // "true" + "". A geometry has no text form and throws.
  const Variant joined =
      run_plugin("Concatenate", {text(L"A"), Variant(12), Variant(0.5), Variant(true), Variant()});
  ASSERT_EQ(joined.type, Type::text);
  EXPECT_EQ(joined.text, L"A120.5true");
  EXPECT_EQ(runtime_error_message([&] { run_plugin("Concatenate", {text(L"A"), g}); }), "Variant casting issue");
}

// A negative count takes the characters before the start: 2, -2 covers indexes 0 and 1. A start of
// -1 stands for the end of the text, so -1, -2 gives "DE". A start before the text moves to 0
// without shortening the count, which is why -10, 3 still yields three characters.
TEST(Text_plugins, substring_counts_from_either_end_and_clamps) {
  const struct {
    int start;
    int count;
    const wchar_t* expected;
  } cases[] = {
      {0, 3, L"ABC"},  {1, 3, L"BCD"},   {-1, -2, L"DE"}, {2, -2, L"AB"},
      {-10, 3, L"ABC"}, {10, 3, L""},    {0, 0, L""},     {1, std::numeric_limits<int>::max(), L"BCDE"},
      // Both negative at the limit: 64-bit arithmetic, the piece clamps to the whole text.
      {std::numeric_limits<int>::min(), std::numeric_limits<int>::min(), L"ABCDE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << ", " << c.count);
    const Variant r = run_plugin("Substring", {text(L"ABCDE"), Variant(c.start), Variant(c.count)});
    // A start past the end must still give a text value, an empty one, and not an empty Variant.
    ASSERT_EQ(r.type, Type::text);
    EXPECT_EQ(r.text, c.expected);
  }
  // Inputs are converted to integers first: "1x" yields its leading 1 and 2.9 is cut to 2, so two
  // characters from index 1 remain.
  EXPECT_EQ(run_plugin("Substring", {text(L"ABCDE"), text(L"1x"), Variant(2.9)}).text, L"BC");
  EXPECT_EQ(geocode_error_code([] { run_plugin("Substring", {text(L"ABCDE"), Variant(1)}); }), 10);
}

TEST(Text_plugins, translate_by_settings_or_by_inputs) {
  // "To" is one character shorter than "From", so 'c' has no counterpart and is deleted from the
  // text. Without settings the text comes back unchanged.
  Property_set_impl settings = text_plugin_settings("Translate::From", text(L"abc"));
  settings.set_property("Translate::To", text(L"xy"));
  EXPECT_EQ(run_plugin("Translate", {text(L"aabbcc-z")}, settings).text, L"xxyy-z");
  EXPECT_EQ(run_plugin("Translate", {text(L"aabbcc-z")}).text, L"aabbcc-z");
  // A character listed twice takes its last translation; 0xFFFF keeps it;
  // a character sharing a listed one's page stays.
  EXPECT_EQ(run_plugin("Translate", {text(L"aab"), text(L"aab"), Variant(std::wstring(L"xy\xFFFF"))}).text, L"yyb");
  // The text ends at its embedded null: 'c' is lost although the wstring holds four characters.
  EXPECT_EQ(run_plugin("Translate", {Variant(std::wstring(L"ab\0c", 4)), text(L"b"), text(L"B")}).text, L"aB");

  // Three inputs use a table of that call only.
  std::shared_ptr<Plugin_method> plugin = create_plugin("Translate");
  plugin->initialize(settings, nullptr, {});
  // With the table from the settings, 'b' would become 'y' and 'c' would vanish. Both survive
  // here, and the call with one input that follows must find the settings' table intact.
  Test_inputs three({text(L"abc"), text(L"a"), text(L"q")});
  Variant result;
  plugin->calculate(&three, nullptr, result);
  EXPECT_EQ(result.text, L"qbc");
  Test_inputs one({text(L"abc")});
  plugin->calculate(&one, nullptr, result);
  EXPECT_EQ(result.text, L"xy");

  Plugin_translate::Table table;
  EXPECT_EQ(table.get(L'a'), static_cast<std::uint32_t>(L'a'));  // not initialized
  table.initialize(nullptr, L"x");
  EXPECT_EQ(table.get(L'a'), static_cast<std::uint32_t>(L'a'));
  // The literal is split because the hex escape would otherwise take the 'a' as one more digit.
  table.initialize(L"\x1F600" L"a", L"zq");  // above 0xFFFF: skipped, 'a' takes 'z'
  EXPECT_EQ(table.get(L'a'), static_cast<std::uint32_t>(L'z'));
  EXPECT_EQ(table.get(L'\x1F600'), 0x1F600u);

  // Only one input (text) or three (text, from, to) are accepted.
  for (unsigned n : {0u, 2u, 4u}) {
    std::vector<Variant> inputs(n, text(L"a"));
    EXPECT_EQ(geocode_error_code([&] { run_plugin("Translate", inputs); }), 10) << n;
  }
}

TEST(Text_plugins, compare_numbers_and_texts) {
  // The cases below keep pointers to these two sets, so both must outlive the table.
  const Property_set_impl as_text = text_plugin_settings("AsText", Variant(true));
  const Property_set_impl ignore_case = text_plugin_settings("CaseSensitive", Variant(false));
  // In C++ each ordered comparison with NaN is false, but the plugin answers true for > and >=.
  // The NaN cases pin that down, so rewriting the comparison with plain operators would break
  // them.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Texts that read as numbers are compared as numbers unless AsText is set: 10 > "9" holds by
  // value, but as text "10" sorts before "9".
  const struct {
    Variant left;
    const wchar_t* op;
    Variant right;
    const Property_set_impl* settings;
    bool expected;
  } cases[] = {
      {Variant(10), L">", text(L"9"), nullptr, true},
      {Variant(10), L">", text(L"9"), &as_text, false},
      {text(L"abc"), L"=", text(L"ABC"), nullptr, false},
      {text(L"abc"), L"=", text(L"ABC"), &ignore_case, true},
      {text(L"ab"), L"<", text(L"abc"), nullptr, true},
      {text(L"007"), L"=", text(L"7"), nullptr, true},
      {text(L"007"), L"<", text(L"abc"), nullptr, true},  // the left text became 7
      {Variant(2), L"<=", Variant(2.5), nullptr, true},
      {Variant(nan), L">", Variant(1), nullptr, true},
      {Variant(nan), L">=", Variant(1), nullptr, true},
      {Variant(nan), L"<", Variant(1), nullptr, false},
      {Variant(nan), L"<=", Variant(1), nullptr, false},
      {Variant(nan), L"=", Variant(1), nullptr, false},
  };
  for (const auto& c : cases) {
    // The index identifies a failing case, as a Variant has no short printed form here.
    SCOPED_TRACE(testing::Message() << static_cast<int>(&c - cases));
    const Variant r = run_plugin("Compare", {c.left, text(c.op), c.right}, c.settings ? *c.settings : Property_set_impl());
    ASSERT_EQ(r.type, Type::boolean);
    EXPECT_EQ(r.value.b, c.expected);
  }
  // Operators must match exactly; surrounding spaces are not trimmed.
  for (const wchar_t* op : {L"==", L"<>", L" >", L"> ", L""})
    EXPECT_EQ(geocode_error_code([&] { run_plugin("Compare", {Variant(1), text(op), Variant(2)}); }), 10);
  EXPECT_EQ(geocode_error_code([] { run_plugin("Compare", {Variant(1), text(L"=")}); }), 10);
}

TEST(Text_plugins, select_evaluates_only_the_chosen_input) {
  const Property_set_impl keep_spaces = text_plugin_settings("IgnoreSpaces", Variant(false));
  // A text of spaces counts as false by default and as true once IgnoreSpaces is off.
  EXPECT_EQ(run_plugin("Select", {text(L"  "), text(L"yes"), text(L"no")}).text, L"no");
  EXPECT_EQ(run_plugin("Select", {text(L"  "), text(L"yes"), text(L"no")}, keep_spaces).text, L"yes");
  EXPECT_EQ(run_plugin("Select", {Variant(-1), text(L"yes"), text(L"no")}).text, L"no");
  // A text that starts with a null character counts as empty, even when spaces are kept.
  EXPECT_EQ(run_plugin("Select", {Variant(std::wstring(L"\0x", 2)), text(L"yes"), text(L"no")}, keep_spaces).text,
            L"no");
  // The third input may be absent as long as the condition is true; a false condition then asks
  // for index 2 and fails.
  EXPECT_EQ(run_plugin("Select", {Variant(true), text(L"yes")}).text, L"yes");
  EXPECT_EQ(runtime_error_message([] { run_plugin("Select", {Variant(false), text(L"yes")}); }),
            "Field index is out of range");
  EXPECT_EQ(runtime_error_message([] { run_plugin("Select", {text_plugin_geometry(), text(L"a"), text(L"b")}); }),
            "Variant casting issue");
  Test_inputs buffer({Variant(1), text(L"a"), text(L"b")});
  Variant result;
  create_plugin("Select")->calculate(&buffer, nullptr, result);
  // The condition and the chosen input are read once each, the rejected one not at all.
  EXPECT_EQ(buffer.reads, (std::vector<int>{1, 1, 0}));
  EXPECT_EQ(geocode_error_code([&] { create_plugin("Select")->calculate(nullptr, nullptr, result); }), 10);
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
