// The arithmetic and boolean plugins and the numeric conversions they use.
#include "geocoding/plugins/arithmetic_plugins.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "geocoding/plugins/boolean_plugins.h"
#include "geocoding/plugins/plugin_registry.h"
#include "geocoding/values/property_set.h"
#include "geometry/model/point.h"
#include "tests/geocoding/geocode_error_code.h"
#include "tests/geocoding/plugins/plugin_test_support.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using Plugin_test::Test_inputs;
using Plugin_test::text;
using Test_codes::geocode_error_code;
using Type = Variant::Variant_type;

// Runs one plugin from creation to result. Each call creates and initialises its own plugin
// through the registry, so the table cases below do not depend on their order.
Variant plugin_run(const std::string& name, std::vector<Variant> inputs, Property_set_impl settings = {}) {
  std::shared_ptr<Plugin_method> plugin = create_plugin(name);
  plugin->initialize(settings, nullptr, {});
  Test_inputs buffer(std::move(inputs));
  // Starts as a text that no case expects, so a plugin that returned without writing its result
  // would fail the type check instead of passing on a default value.
  Variant result(L"stale");
  plugin->calculate(&buffer, nullptr, result);
  return result;
}

// A value with no numeric reading. The arithmetic fold counts it as 0 (1 + geometry + 2 gives 3),
// while the boolean plugins and the cast to int throw on it.
Variant geometry_value() { return Variant(std::shared_ptr<Geometry::Geometry>(new Geometry::Point(1.0, 2.0))); }

// The running result stays an integer until a double arrives, so order shows in the answer: 7 / 2
// / 0.5 is first 3, then 3 / 0.5 = 6.0, not 7.0. Integer steps wrap to 32 bits, as in 65536 *
// 65536 = 2^32, which leaves 0.
TEST(Arithmetic_plugins, folds_left_promoting_to_double_at_the_first_double) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    std::vector<Variant> inputs;
    Type type;
    double expected;
  } cases[] = {
      {"OpAdd", {}, Type::integer, 0},
      {"OpAdd", {text(L" 42 ")}, Type::integer, 42},
      {"OpAdd", {text(L"4.5")}, Type::real, 4.5},
      {"OpAdd", {text(L"abc")}, Type::integer, 0},
      {"OpAdd", {Variant()}, Type::integer, 0},
      {"OpAdd", {Variant(true), Variant(1)}, Type::integer, 1},  // a boolean counts as 0
      {"OpAdd", {Variant(1), geometry_value(), Variant(2)}, Type::integer, 3},
      {"OpAdd", {Variant(INT_MAX), Variant(1)}, Type::integer, INT_MIN},  // wraps around
      {"OpDivide", {Variant(7), Variant(2), Variant(0.5)}, Type::real, 6.0},
      {"OpDivide", {Variant(7.0), Variant(2)}, Type::real, 3.5},
      {"OpDivide", {Variant(-7), Variant(2)}, Type::integer, -3},
      {"OpDivide", {Variant(INT_MIN), Variant(-1)}, Type::integer, INT_MIN},
      {"OpDivide", {Variant(1.0), Variant(0)}, Type::real, std::numeric_limits<double>::infinity()},
      {"OpDivide", {Variant(0.0), Variant(0)}, Type::real, nan},
      {"OpSubtract", {text(L"10"), text(L"2.5")}, Type::real, 7.5},
      {"OpSubtract", {Variant(10), Variant(3), Variant(2)}, Type::integer, 5},
      {"OpSubtract", {Variant(INT_MIN), Variant(1)}, Type::integer, INT_MAX},
      {"OpMultiply", {Variant(6), text(L"7"), Variant(0.5)}, Type::real, 21.0},
      {"OpMultiply", {Variant(65536), Variant(65536)}, Type::integer, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " on " << c.inputs.size() << " inputs, expecting " << c.expected);
    const Variant r = plugin_run(c.name, c.inputs);
    // The type is asserted first because it decides which value member is read below. A mismatch
    // ends the whole test, so the remaining cases do not run.
    ASSERT_EQ(r.type, c.type);
    if (c.type == Type::integer) {
      EXPECT_EQ(r.value.i, static_cast<int>(c.expected));
    } else if (std::isnan(c.expected)) {
      // NaN compares unequal even to itself, so this case cannot use EXPECT_EQ.
      EXPECT_TRUE(std::isnan(r.value.d));
    } else {
      EXPECT_EQ(r.value.d, c.expected);
    }
  }
}

// Only the integer form of division by zero is an error: 7 / 0 fails here, while 1.0 / 0 in the
// table above gives infinity.
TEST(Arithmetic_plugins, integer_division_by_zero_and_missing_buffer_fail_with_code_10) {
  EXPECT_EQ(geocode_error_code([] { plugin_run("OpDivide", {Variant(7), Variant(0)}); }), 10);
  for (const char* name : {"OpAdd", "OpAnd", "OpNot"}) {
    // These plugins are deliberately not initialised: the null buffer must be reported without any
    // settings having been read.
    std::shared_ptr<Plugin_method> plugin = create_plugin(name);
    Variant result;
    EXPECT_EQ(geocode_error_code([&] { plugin->calculate(nullptr, nullptr, result); }), 10) << name;
  }
}

// A number is true only when above zero, so -5, 0 and NaN are false and 0.5 is true. A null is
// false, and so is OpAnd over no inputs. OpXor follows parity: three trues give true, two give
// false.
TEST(Boolean_plugins, fold_truth_values) {
  Property_set_impl keep_spaces;
  // With spaces kept, a text of blanks counts as non-empty and is therefore true. The default
  // settings treat the same text as empty, hence false.
  keep_spaces.set_property("IgnoreSpaces", Variant(false));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    std::vector<Variant> inputs;
    bool ignore_spaces;
    bool expected;
  } cases[] = {
      {"OpAnd", {}, true, false},
      {"OpOr", {text(L"false"), Variant(0)}, true, true},  // any non-empty text is true
      {"OpXor", {Variant(true), Variant(true), Variant(true)}, true, true},
      {"OpXor", {Variant(true), Variant(1)}, true, false},
      {"OpAnd", {text(L"   ")}, true, false},
      {"OpAnd", {text(L"   ")}, false, true},
      {"OpAnd", {Variant(1), Variant(2.5), text(L"x")}, true, true},
      {"OpOr", {Variant(-1), Variant(nan), Variant(), text(L"")}, true, false},
      {"OpNot", {Variant(nan)}, true, true},
      {"OpNot", {Variant(-5)}, true, true},
      {"OpNot", {Variant()}, true, true},
      {"OpNot", {text(L" ")}, false, false},
      {"OpNot", {text(L" ")}, true, true},
      {"OpNot", {Variant(0.5)}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " on " << c.inputs.size() << " inputs");
    // Either branch yields a fresh property set, a copy in the case of keep_spaces, so no case can
    // alter the settings of another.
    const Variant r = plugin_run(c.name, c.inputs, c.ignore_spaces ? Property_set_impl() : keep_spaces);
    ASSERT_EQ(r.type, Type::boolean);
    EXPECT_EQ(r.value.b, c.expected);
  }
}

// Guards against short-circuiting: 0 already makes OpAnd false, but stopping there would hide the
// failure of the second input.
TEST(Boolean_plugins, every_input_is_read_and_unconvertible_kinds_fail) {
  std::shared_ptr<Plugin_method> plugin = create_plugin("OpAnd");
  Property_set_impl settings;
  plugin->initialize(settings, nullptr, {});
  Test_inputs buffer({Variant(0), geometry_value()});
  Variant result;
  // The first input already decides, yet the geometry is read and refused.
  try {
    plugin->calculate(&buffer, nullptr, result);
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Variant casting issue");
  }
  // One read for each input, including the one whose conversion threw.
  EXPECT_EQ(buffer.reads, (std::vector<int>{1, 1}));
  // OpNot takes exactly one input. A wrong count is a geocoding error with code 10, unlike the
  // plain runtime_error of the failed conversion above.
  EXPECT_EQ(geocode_error_code([] { plugin_run("OpNot", {Variant(1), Variant(2)}); }), 10);
  EXPECT_EQ(geocode_error_code([] { plugin_run("OpNot", {}); }), 10);
}

// to_numeric converts in place, ignores surrounding white space and needs the rest of the text to
// be a number. With keep set, an unreadable text is left alone and the answer is false; without
// it, the text becomes integer 0 and the answer is true. Whole numbers outside the int range are
// clamped, so 2147483648 becomes INT_MAX.
TEST(Numeric_conversions, to_numeric_reads_whole_texts) {
  const struct {
    const wchar_t* text;
    bool keep;
    bool answer;
    Type type;
    double value;
  } cases[] = {
      {L"12abc", true, false, Type::text, 0},
      {L"12abc", false, true, Type::integer, 0},
      {L" 2147483648 ", true, true, Type::integer, INT_MAX},
      {L"-99999999999", true, true, Type::integer, INT_MIN},
      {L"1e3", true, true, Type::real, 1000.0},
      {L"\t-12\n", true, true, Type::integer, -12},
      {L"  ", true, false, Type::text, 0},
      {L"", false, true, Type::integer, 0},
      {L"0x10", true, true, Type::real, 16.0},  // strtod reads hexadecimal
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "text '" << std::string(c.text, c.text + std::wcslen(c.text)) << "'");
    Variant v(c.text);
    EXPECT_EQ(to_numeric(v, c.keep), c.answer);
    ASSERT_EQ(v.type, c.type);
    if (c.type == Type::integer) {
      EXPECT_EQ(v.value.i, static_cast<int>(c.value));
    } else if (c.type == Type::real) {
      EXPECT_EQ(v.value.d, c.value);
    } else {
      // A refused text must come back unchanged, blanks included.
      EXPECT_EQ(v.text, c.text);
    }
  }
  // A boolean is refused and keeps its type, whereas the empty variant below converts to an
  // integer even with keep set.
  Variant b(true);
  EXPECT_FALSE(to_numeric(b, true));
  EXPECT_EQ(b.type, Type::boolean);
  Variant e;
  EXPECT_TRUE(to_numeric(e, true));
  EXPECT_EQ(e.type, Type::integer);
  // The literal is split so that the 3 is not absorbed into the octal escape, and the length of 4
  // carries the text past the embedded NUL. The 3 behind it must still count, so "12" alone is not
  // accepted.
  Variant text_with_nul(std::wstring(L"12\0" L"3", 4));
  EXPECT_FALSE(to_numeric(text_with_nul, true));
}

// Unlike to_numeric, the casts take the longest numeric start and ignore the rest, giving 0 when
// there is none.
TEST(Numeric_conversions, operators_read_a_leading_number) {
  EXPECT_EQ(static_cast<int>(Variant(L"12abc")), 12);
  EXPECT_EQ(static_cast<double>(Variant(L"12.5abc")), 12.5);
  EXPECT_EQ(static_cast<int>(Variant(L"abc")), 0);
  // 4294967297 is 2^32 + 1, so 1 remains; to_numeric would clamp such a value instead.
  EXPECT_EQ(static_cast<int>(Variant(L"4294967297")), 1);  // the low 32 bits
  EXPECT_EQ(static_cast<int>(Variant(-2.9)), -2);
  // The cast reads true as 1, although OpAdd counts a boolean as 0.
  EXPECT_EQ(static_cast<double>(Variant(true)), 1.0);
  EXPECT_THROW(static_cast<void>(static_cast<int>(geometry_value())), std::runtime_error);
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
