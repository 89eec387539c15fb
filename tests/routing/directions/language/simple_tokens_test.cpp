// The simple tokens as a table: the result's extra data and the context's
// additional texts in, the rendered text and the generate result out.
#include "routing/directions/language/simple_tokens.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/routing/directions/language/token_test_leg.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Extra = Recognition_result::Extra_data_type;
using Generator = std::shared_ptr<Text_generator>;

Generator constant(const std::string& text) { return std::make_shared<Constant_generator>(text); }
// A token that renders nothing (and so fails): no additional text 5.
Generator nothing() { return std::make_shared<String_paramater>(5u); }

struct Simple_token_case {
  const char* name;
  // The generator is built when the case runs, so building the table creates no tokens.
  std::function<Generator()> make;
  std::function<void(Recognition_result&)> prepare;
  std::vector<std::string> texts;
  std::string expected;
  // Kept apart from the text because an empty text can come with either result: stop side 2 gives
  // "" and true, an empty stop name gives "" and false.
  bool generated;
};

TEST(Simple_tokens, render) {
  Token_test::Leg leg;
  leg.key("STOP_NAME").stop_texts = {{0, "Depot"}, {1, ""}};
  const auto none = [](Recognition_result&) {};
  // The inner lambda must copy index: the outer call has returned, and its parameter is gone, by
  // the time prepare runs.
  const auto stop = [](int index) { return [index](Recognition_result& r) { r.set_extra(Extra::stop_index, index); }; };
  const auto side = [](int value) { return [value](Recognition_result& r) { r.set_extra(Extra::stop_side, value); }; };
  const auto stop_name = [] { return std::make_shared<Stop_name>(); };
  // Side 1 takes the first template and 3 the second. Side 2 or no side still succeeds, with an
  // empty text.
  const auto stop_side = [] { return std::make_shared<Stop_side>(constant("left"), constant("right")); };
  // Select_token goes by the text of its first template, not by the result: constant("") succeeds,
  // yet the second is tried. When that is empty too, its own result is returned, true for a
  // constant and false for nothing(). First_upper_token fails on an empty text even from a
  // constant, and leaves a leading digit or non-ASCII byte as it is.
  const Simple_token_case cases[] = {
      {"name without stop", stop_name, none, {}, "", false},
      {"name of stop 0", stop_name, stop(0), {}, "Depot", true},
      {"empty name", stop_name, stop(1), {}, "", false},
      {"side left", stop_side, side(1), {}, "left", true},
      {"side right", stop_side, side(3), {}, "right", true},
      {"side 2", stop_side, side(2), {}, "", true},
      {"no side", stop_side, none, {}, "", true},
      {"arrival", [] { return std::make_shared<Stop_arrival>(constant("a"), constant("b")); }, none, {}, "", false},
      {"string 0", [] { return std::make_shared<String_paramater>(0u); }, none, {"x"}, "x", true},
      {"string 1 of one", [] { return std::make_shared<String_paramater>(1u); }, none, {"x"}, "", false},
      {"restriction",
       [] { return std::make_shared<Restriction_token>(); },
       [](Recognition_result& r) { r.set_extra(Extra::restriction_text, std::string("No trucks")); },
       {},
       "No trucks",
       true},
      {"no restriction", [] { return std::make_shared<Restriction_token>(); }, none, {}, "", false},
      {"select first", [] { return std::make_shared<Select_token>(constant("a"), constant("b")); }, none, {}, "a",
       true},
      {"select falls back", [] { return std::make_shared<Select_token>(nothing(), constant("b")); }, none, {}, "b",
       true},
      {"select empty constant first",
       [] { return std::make_shared<Select_token>(constant(""), constant("b")); },
       none,
       {},
       "b",
       true},
      {"select both empty, token second", [] { return std::make_shared<Select_token>(constant(""), nothing()); },
       none, {}, "", false},
      {"select both empty, constant second", [] { return std::make_shared<Select_token>(nothing(), constant("")); },
       none, {}, "", true},
      {"upper", [] { return std::make_shared<First_upper_token>(constant("left turn")); }, none, {}, "Left turn",
       true},
      {"upper of digit", [] { return std::make_shared<First_upper_token>(constant("9 ab")); }, none, {}, "9 ab",
       true},
      {"upper of utf-8", [] { return std::make_shared<First_upper_token>(constant("\xC3\xA9t\xC3\xA9")); }, none, {},
       "\xC3\xA9t\xC3\xA9", true},
      {"upper of nothing", [] { return std::make_shared<First_upper_token>(nothing()); }, none, {}, "", false},
      {"upper of empty", [] { return std::make_shared<First_upper_token>(constant("")); }, none, {}, "", false},
  };
  for (const auto& c : cases) {
    // Extra data stays in a result, so each case gets a new one. Otherwise "no restriction" would
    // find the text of the case before it, and "no side" the side 2. The stop names live in the
    // leg and are shared by the cases.
    leg.result = std::make_unique<Recognition_result>("Stop", Recognition_result::Result_type::maneuver);
    c.prepare(*leg.result);
    // The pointer returned by make is a temporary that lives until the end of this statement, so
    // the token exists throughout the render. The rendered pair holds its own string and can be
    // checked afterwards.
    const auto rendered = leg.render(*c.make(), Distance_units::miles, Token_test::Leg::Units::miles,
                                     Token_test::Leg::Units::minutes, {}, c.texts);
    EXPECT_EQ(rendered.second, c.expected) << c.name;
    EXPECT_EQ(rendered.first, c.generated) << c.name;
  }
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
