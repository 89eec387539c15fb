// The template functions through the text generator factory: what each
// builds and renders, the two-item argument lists, the system tokens they
// read, the style's sector, select and position tokens, and the texts they
// fail with; then the test language's templates over the default style.
#include "routing/directions/language/text_function_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "routing/directions/language/text_generator_factory.h"
#include "tests/routing/directions/language/function_test_fixture.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Extra = Recognition_result::Extra_data_type;
using Resource_key = Directions_configuration::Token_resource_key;
using Maneuver_type = Route_result::Direction_maneuver_type;

using Token_test::system_token;

// A fixture with two system tokens and a few short templates. The tests edit the style and
// language in place, and reach the tokens by position: "StopSide" is at index 0 and "TZChange" at
// index 1, the last.
class Text_function_table_test : public Token_test::Function_fixture {
 protected:
  Text_function_table_test() : Function_fixture({"UTC_SHIFT", "STOP_DEPART_TIME"}) {
    style_.system_tokens.push_back(
        system_token("StopSide", {{Resource_key::side_left, "SideL"}, {Resource_key::side_right, "SideR"}}));
    style_.system_tokens.push_back(system_token("TZChange", {{Resource_key::standard, "Shift"}}));
    add("SideL", "{ on the left}");
    add("SideR", "{ on the right}");
    // The blank between the function and the constant only separates elements; the space in "2 h"
    // comes from inside the braces.
    add("Shift", "#TotalHours(1) { h}");
    add("Word", "{word}");
    // The name belongs to stop 0, but no stop index is set on the result here, so #StopName
    // renders nothing. The #Select rows use it as their empty choice.
    leg_.key("STOP_NAME").stop_texts = {{0, "Depot"}};
    // The shift is in seconds: 7200 / 3600 gives the 2 of "Shift 2 h".
    leg_.key("UTC_SHIFT").ints = {{0, 7200}};
    // Side 1 selects the left template.
    leg_.result->set_extra(Extra::stop_side, 1);
  }
};

// Builds the rows with one factory and compares whole texts. Many rows expect an empty text, which
// means the function built but had nothing to print; a function that can't be built throws
// instead.
TEST_F(Text_function_table_test, renders_functions) {
  const struct {
    const char* id;
    // Braces hold a constant, "@" refers to another template and parentheses make a group. An
    // empty function empties the sequence it stands in, so "{a}#TotalTimeSpan" gives nothing, but
    // inside a group only the group is lost: "{a}({b}#TotalTimeStart)" still gives "a".
    const char* text;
    // Times are in seconds. From 5400 the hours function prints the whole hours, 1, and the
    // minutes function the remaining 30.
    std::vector<double> numbers;
    // #String counts these from 0. An index below zero, past the end or too large for an integer
    // gives an empty text and no failure.
    std::vector<std::string> texts;
    // #Select prints its first item that isn't empty. In the nested row the inner one finds
    // neither a stop name nor a fourth text, so the outer one moves on to the group and prints
    // "word!".
    const char* expected;
  } cases[] = {
      {"Upper", "#FirstUpper({left})", {}, {}, "Left"},
      {"UpperReference", "#FirstUpper @Word", {}, {}, "Word"},
      {"UpperOfConstant", "#FirstUpper{Word}", {}, {}, "Word"},
      {"SelectFirst", "#Select({a}, {b})", {}, {}, "a"},
      {"SelectSecond", "#Select(#StopName, {no stop})", {}, {}, "no stop"},
      {"SelectNested", "#Select(#Select(#StopName, #String(3)), (@Word {!}))", {}, {}, "word!"},
      {"Arrival", "{x}#StopArrival({a}, {b})", {}, {}, ""},
      {"Side", "{Arrive}#StopSide", {}, {}, "Arrive on the left"},
      {"String", "#String(1){/}#String(0)", {}, {"a", "b"}, "b/a"},
      {"StringNegative", "#String(-1)", {}, {"a"}, ""},
      {"StringHuge", "#String(99999999999999999999)", {}, {"a"}, ""},
      {"Zone", "{Shift }#TZChange", {}, {}, "Shift 2 h"},
      {"Restriction", "#Restriction", {}, {}, ""},
      {"Hours", "#TotalHours(1){ h}", {5400}, {}, "1 h"},
      // "Days" takes no argument: "(3)" is the next element of the sequence.
      {"Days", "#Days(3)", {86400}, {}, "13"},
      {"Minutes", "#RoundedMinutesOfHour(5){ min}", {5400}, {}, "30 min"},
      {"EndOfRoute", "{at }#TotalETAEnd", {}, {}, ""},
      {"Placeholder", "{a}#TotalTimeSpan", {}, {}, ""},
      {"Placeholders", "#HoursOfDay#TotalTimeStart#TotalTimeEnd", {}, {}, ""},
      {"PlaceholderInGroup", "{a}({b}#TotalTimeStart)", {}, {}, "a"},
  };
  for (const auto& c : cases) add(c.id, c.text);
  Text_generator_factory factory(style_, language_);
  for (const auto& c : cases) {
    try {
      EXPECT_EQ(render(factory, c.id, c.numbers, c.texts), c.expected) << c.id;
    } catch (const std::runtime_error& error) {
      ADD_FAILURE() << c.id << ": " << error.what();
    }
  }
}

// Compares complete messages, so a change of wording in the parser shows up here. "Zone" is the
// control row that builds.
TEST_F(Text_function_table_test, refused_functions) {
  add("Loop", "{x}#TZChange");
  const struct {
    const char* id;
    const char* text;
    // After a doubled comma the message quotes the rest of the text; when the comma is missing it
    // ends at the word "at". An error inside an item, such as #Foo in a #Select, comes out under
    // its own message and not under that of the outer function.
    const char* expected;
  } cases[] = {
      {"CommaTwice", "#Select(@Word,,@Word)", "Comma symbol is unexpected at \",@Word \""},
      {"NoComma", "#Select(@Word @Word)", "Comma symbol is unexpected at"},
      {"NothingAfterComma", "#Select(@Word,)", "Unexpected expression in the parameters list"},
      {"EmptyList", "#Select()", "Unexpected expression in the parameters list"},
      {"ArrivalNoComma", "#StopArrival({a})", "Comma symbol is unexpected at"},
      {"NoArgument", "{a}#Select", "Failed to parse string: Select"},
      {"UpperNoArgument", "#FirstUpper", "Failed to parse string: FirstUpper"},
      {"Unknown", "#Foo", "Unknown function: Foo"},
      {"CaseMatters", "#stopname", "Unknown function: stopname"},
      {"BadItem", "#Select({a}, #Foo)", "Unknown function: Foo"},
      {"Zone", "#TZChange", "(no failure)"},
      // Functions nest like groups: their depth is bounded too.
      {"DeepUpper", "", "Failed to parse string: FirstUpper"},
  };
  for (const auto& c : cases) add(c.id, c.text);
  std::string deep;
  // Each #FirstUpper takes what follows as its argument, so the text nests 200 levels deep around
  // a single constant.
  for (int i = 0; i < 200; ++i) deep += "#FirstUpper ";
  // Replaces the text of the string added last, so "DeepUpper" has to remain the final row of the
  // table.
  language_.strings.back().second = deep + "{x}";
  for (const auto& c : cases) EXPECT_EQ(failure_of(c.id), c.expected) << c.id;
}

// Damages the two tokens of the fixture step by step. The later checks depend on the earlier
// edits, and on the token order set by the constructor.
TEST_F(Text_function_table_test, system_tokens) {
  // TZChange's template leads back to TZChange: refused like any cycle.
  style_.system_tokens[1].resources = {{Resource_key::standard, "Loop"}};
  add("Loop", "{x}#TZChange");
  // Only the start of the message is compared: rfind with position 0 can match nowhere but at the
  // beginning.
  EXPECT_EQ(failure_of("Loop").rfind("Failed to parse string: ", 0), 0u);

  style_.system_tokens[1].resources = {{Resource_key::standard, "Nowhere"}};
  add("Zone", "#TZChange");
  EXPECT_EQ(failure_of("Zone"), "Failed to parse string: the language \"en\" has no string \"Nowhere\"");
  style_.system_tokens[1].resources.clear();
  EXPECT_EQ(failure_of("Zone"), "Failed to parse string: no string id");
  // Removes "TZChange", the last token. A missing token is reported by the token's name, unlike a
  // token that is present but has no resources.
  style_.system_tokens.pop_back();
  EXPECT_EQ(failure_of("Zone"), "No system token: TZChange");

  add("Side", "#StopSide");
  EXPECT_EQ(failure_of("Side"), "(no failure)");
  // Index 1 is the right side. One missing side is enough to refuse the function, although the
  // left template is still there.
  style_.system_tokens[0].resources[1].second = "Absent";
  EXPECT_EQ(failure_of("Side"), "Resources doesn't contain key: Absent");
  // Now both sides are missing and the left one is named, which shows that it is looked up first.
  style_.system_tokens[0].resources[0].second = "Missing";
  EXPECT_EQ(failure_of("Side"), "Resources doesn't contain key: Missing");
  // Drops the right side's entry altogether, and the next line repairs the left one. The right
  // side then has no id, so the message ends after the colon.
  style_.system_tokens[0].resources.resize(1);
  style_.system_tokens[0].resources[0].second = "SideL";
  EXPECT_EQ(failure_of("Side"), "Resources doesn't contain key: ");
  style_.system_tokens.clear();
  EXPECT_EQ(failure_of("Side"), "No system token: StopSide");
}

// Calls make_threshold_parts directly, without a function around it, to see which parts a token
// yields: the threshold, the generator used below it and the standard one.
TEST_F(Text_function_table_test, threshold_parts) {
  using Parameter = Directions_configuration::Token_parameter_type;
  add("Short", "{short}");
  add("Long", "{long}");
  const Directions_configuration::Token_parameter threshold{Parameter::threshold, "0.1"};
  // Replaces the fixture's tokens. When both ids are named, a template missing for either of them
  // throws; when only the standard id is given, a missing template just leaves that part null, as
  // "StandardMissing" shows.
  style_.system_tokens = {
      system_token("Both", {{Resource_key::below_threshold, "Short"}, {Resource_key::standard, "Long"}}, {threshold}),
      system_token("EmptyParameter", {{Resource_key::standard, "Long"}}, {{Parameter::threshold, ""}}),
      system_token("Letters", {{Resource_key::standard, "Long"}}, {{Parameter::sign_id, "abc"}}),
      system_token("Standard", {{Resource_key::standard, "Long"}}),
      system_token("LastWins", {{Resource_key::standard, "Short"}, {Resource_key::standard, "Long"}}, {threshold}),
      system_token("StandardMissing", {{Resource_key::standard, "Absent"}}, {threshold}),
      system_token("ShortMissing",
                   {{Resource_key::below_threshold, "DistanceShort"}, {Resource_key::standard, "Long"}}),
      system_token("LongMissing", {{Resource_key::below_threshold, "Short"}, {Resource_key::standard, "Absent"}}),
  };
  Text_generator_factory factory(style_, language_);
  // The context keeps a pointer to the factory, which therefore has to be declared before it and
  // outlive it.
  const Text_generator_factory::Parse_context context{nullptr, *leg_.data, 0, &factory, nullptr};
  const auto text_of = [&](const std::shared_ptr<Text_generator>& generator) {
    // A missing part becomes "(none)", so it can't be confused with a generator that renders an
    // empty text.
    return generator ? leg_.render(*generator).second : std::string("(none)");
  };
  const struct {
    const char* id;
    // A token with no usable threshold value gives 0.0. The value is kept even when no short
    // template goes with it: "LastWins" has 0.1 and no part below.
    double threshold;
    const char* below;
    // When a resource key appears twice the later entry counts, so "LastWins" gives "long" and not
    // "short".
    const char* standard;
  } cases[] = {
      {"Both", 0.1, "short", "long"},      {"EmptyParameter", 0.0, "(none)", "long"},
      {"Letters", 0.0, "(none)", "long"},  {"Standard", 0.0, "(none)", "long"},
      {"LastWins", 0.1, "(none)", "long"}, {"StandardMissing", 0.1, "(none)", "(none)"},
  };
  for (const auto& c : cases) {
    const auto parts = context.make_threshold_parts(c.id);
    EXPECT_EQ(parts.threshold, c.threshold) << c.id;
    EXPECT_EQ(text_of(parts.below), c.below) << c.id;
    EXPECT_EQ(text_of(parts.standard), c.standard) << c.id;
  }
  const std::pair<const char*, const char*> failures[] = {
      {"ShortMissing", "Resources doesn't contain key: DistanceShort"},
      {"LongMissing", "Resources doesn't contain key: Absent"},
      {"Nowhere", "No system token: Nowhere"},
  };
  for (const auto& c : failures) {
    try {
      context.make_threshold_parts(c.first);
      // Reached only when the call above didn't throw.
      ADD_FAILURE() << c.first << ": no failure";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), c.second);
    }
  }
}

TEST_F(Text_function_table_test, tells_argument_kinds_apart) {
  // "@W" and "{W}" give one key (the argument's text); the kind still tells
  // the reference from the constant.
  add("W", "{xyz}");
  add("Reference", "#FirstUpper @W");
  add("Constant", "#FirstUpper{W}");
  // The empty constant makes this a different template with the same function and argument.
  add("Again", "{}#FirstUpper @W");
  Text_generator_factory factory(style_, language_);
  EXPECT_EQ(render(factory, "Reference"), "Xyz");
  EXPECT_EQ(render(factory, "Constant"), "W");
  // Rendered after the constant, this shows that building "{W}" didn't replace what was stored for
  // "@W".
  EXPECT_EQ(render(factory, "Again"), "Xyz");
  // Asking twice for one template returns the same generator, so the factory keeps what it has
  // built.
  EXPECT_EQ(factory.create("Reference", *leg_.data), factory.create("Reference", *leg_.data));
}

// Builds a sector by hand. The span defaults to a range; the sectors for other and for no angle
// pass 0 for both limits and their own span type.
Directions_configuration::Sector sector(
    double from, double to, Maneuver_type type, const std::string& string_id,
    Directions_configuration::Sector_type span = Directions_configuration::Sector_type::range) {
  Directions_configuration::Sector result;
  result.span_type = span;
  result.from = from;
  result.to = to;
  result.maneuver_type = type;
  result.string_id = string_id;
  return result;
}

// Takes the parameters by value and moves them into the token, so callers can pass a braced list.
Directions_configuration::Position_token_definition position_token(
    const std::string& id, std::vector<Directions_configuration::Token_parameter> parameters) {
  Directions_configuration::Position_token_definition token;
  token.id = id;
  token.parameters = std::move(parameters);
  return token;
}

// Covers the tokens that a style defines itself: sectors of an angle, choices by a value and
// shifts of position. Rendering them has a side effect, storing the maneuver type in the result,
// so the rows check both the text and the type.
TEST_F(Text_function_table_test, style_tokens) {
  using Feed = Directions_configuration::Token_feed_type;
  using Parameter = Directions_configuration::Token_parameter_type;
  add("Right", "{right}");
  add("Left", "{left}");
  add("Other", "{ahead}");
  // A marker for branches that must not be taken; no row expects this text.
  add("Never", "{never}");
  Directions_configuration::Sector_token turn;
  turn.id = "Turn";
  turn.feed_type = Feed::turn_angle;
  // Out of order on purpose: the token sorts its ranges.
  turn.sectors = {sector(180, 360, Maneuver_type::turn_left, "Left"),
                  sector(0, 180, Maneuver_type::turn_right, "Right")};
  // Catches the angles outside the ranges. A range includes its lower limit and excludes its upper
  // one: 180 is already left, while 360 and -1 both end up here.
  turn.other_sector = sector(0, 0, Maneuver_type::unknown, "Other", Directions_configuration::Sector_type::other);
  turn.none_sector = sector(0, 0, Maneuver_type::unknown, "Never", Directions_configuration::Sector_type::none);
  style_.sector_tokens.push_back(turn);
  Directions_configuration::Select_token fork;
  fork.id = "Fork";
  fork.feed_type = Feed::fork_side;
  // The keys are names of values: side 1 matches the left case and side 2 the right one. The name
  // in the middle is unknown and its case is dropped; were it read as 0, the row with side 0 would
  // print "never".
  fork.cases = {{"eCVTForkSideLeft", Maneuver_type::fork_left, "Left"},
                {"eCVTNoSuchSide", Maneuver_type::fork_right, "Never"},
                {"eCVTForkSideRight", Maneuver_type::fork_right, "Right"}};
  style_.select_tokens.push_back(fork);
  Directions_configuration::Select_token road;
  road.id = "Road";
  road.feed_type = Feed::class_value;
  // The name stands for road class 2, so the row with class 1 finds no case and renders nothing.
  road.cases = {{"kaldoRCHighway", Maneuver_type::unknown, "Other"}};
  style_.select_tokens.push_back(road);
  // A built-in function's name hides the style's token.
  Directions_configuration::Select_token hidden = fork;
  // The copy would print "left" for fork side 1. The "Hidden" row expects an empty text, which can
  // only come from the built-in function.
  hidden.id = "StopName";
  style_.select_tokens.push_back(hidden);
  style_.position_tokens.push_back(position_token("Here", {{Parameter::system_key, "eSKTDepartment"}}));
  style_.position_tokens.push_back(
      position_token("AtEnd", {{Parameter::position, "ePTCurrent"}, {Parameter::origin, "eOTEnd"}}));
  // An origin alone isn't enough for a position token, so this one is refused further down. It has
  // to stay last, because it is changed there through back().
  style_.position_tokens.push_back(position_token("Lonely", {{Parameter::origin, "eOTEnd"}}));
  add("TurnText", "#Turn");
  add("ForkText", "#Fork");
  add("RoadText", "#Road");
  add("Hidden", "#StopName");
  // The argument is rendered at the token's position, and the turn inside it still sets the
  // maneuver type of the result.
  add("HereText", "#Here(#Turn)");
  add("AtEndText", "#AtEnd(#Turn)");
  const struct {
    const char* id;
    double turn_angle;
    int fork_side;  // -1: none
    int road_class;
    const char* expected;
    Maneuver_type maneuver_type;
  } cases[] = {
      {"TurnText", 90, -1, 0, "right", Maneuver_type::turn_right},
      {"TurnText", 180, -1, 0, "left", Maneuver_type::turn_left},
      {"TurnText", 360, -1, 0, "ahead", Maneuver_type::unknown},  // the other sector, which sets no type
      {"TurnText", -1, -1, 0, "ahead", Maneuver_type::unknown},
      {"ForkText", 0, 1, 0, "left", Maneuver_type::fork_left},
      {"ForkText", 0, 2, 0, "right", Maneuver_type::fork_right},
      {"ForkText", 0, 3, 0, "", Maneuver_type::unknown},
      {"ForkText", 0, 0, 0, "", Maneuver_type::unknown},  // the unknown case text was left out, not made 0
      {"RoadText", 0, -1, 2, "ahead", Maneuver_type::unknown},
      {"RoadText", 0, -1, 1, "", Maneuver_type::unknown},
      {"Hidden", 0, 1, 0, "", Maneuver_type::unknown},
      {"HereText", 90, -1, 0, "right", Maneuver_type::turn_right},
      {"AtEndText", 200, -1, 0, "left", Maneuver_type::turn_left},
  };
  for (const auto& c : cases) {
    Text_generator_factory factory(style_, language_);
    // The maneuver type is stored in the result, so a reused one would carry the type of an
    // earlier turn into the rows that expect unknown.
    leg_.result = std::make_unique<Recognition_result>("Turn", Recognition_result::Result_type::maneuver);
    leg_.result->turn_angle = c.turn_angle;
    // A side of -1 leaves the value unset, which differs from storing 0, a side that no case
    // matches.
    if (c.fork_side >= 0) leg_.result->set_extra(Extra::fork_side, c.fork_side);
    leg_.key("ROADGROUP").ints = {{0, c.road_class}};
    try {
      EXPECT_EQ(render(factory, c.id), c.expected) << c.id << " " << c.turn_angle;
      EXPECT_EQ(leg_.result->maneuver_type, static_cast<int>(c.maneuver_type)) << c.id << " " << c.turn_angle;
    } catch (const std::runtime_error& error) {
      ADD_FAILURE() << c.id << ": " << error.what();
    }
  }

  // A style token is built anew at every reference.
  add("Twice", "#Turn #Turn");
  Text_generator_factory factory(style_, language_);
  leg_.result->turn_angle = 10.0;
  // The blank between the two references separates them and prints nothing.
  EXPECT_EQ(render(factory, "Twice"), "rightright");

  add("NoArgument", "#AtEnd");
  add("EmptyArgument", "#AtEnd()");
  add("LonelyText", "#Lonely(#Turn)");
  const std::pair<const char*, const char*> failures[] = {
      {"NoArgument", "Unexpected expression in the parameters list"},
      {"EmptyArgument", "Unexpected expression in the parameters list"},
      {"LonelyText", "Failed to parse string: #Turn"},
  };
  for (const auto& c : failures) EXPECT_EQ(failure_of(c.first), c.second) << c.first;
  // Three parameters that are all origins are refused just like one, so it is the kind of
  // parameter that counts and not the number.
  style_.position_tokens.back().parameters.assign(3, {Parameter::origin, "eOTEnd"});
  EXPECT_EQ(failure_of("LonelyText"), "Failed to parse string: #Turn");
  // A sector token needs an angle and can't work on a fork side; in the same way the select token
  // below can't work on an azimuth.
  style_.sector_tokens[0].feed_type = Feed::fork_side;
  EXPECT_EQ(failure_of("TurnText"), "Unsupported feed type: eTFTForkSide");
  style_.select_tokens[0].feed_type = Feed::azimuth;
  EXPECT_EQ(failure_of("ForkText"), "Unsupported feed type: eTFTAzimuth");
  // A value outside the enumeration has no name, so the message shows the number.
  style_.select_tokens[0].feed_type = static_cast<Feed>(77);
  EXPECT_EQ(failure_of("ForkText"), "Unsupported feed type: 77");
}

TEST(Function_entry, table_rows) {
  for (const char* name : {"Select",
                           "FirstUpper",
                           "StopName",
                           "StopArrival",
                           "StopSide",
                           "String",
                           "Intersection",
                           "Door",
                           "TZChange",
                           "Restriction",
                           "TotalHours",
                           "Days",
                           "TotalETAEnd",
                           "StopTimeWindowStart",
                           "ArriveTime",
                           "DepartTime",
                           "StopTimeWindowEnd",
                           "RoundedMinutesOfHour",
                           "HoursOfDay",
                           "TotalTimeStart",
                           "TotalTimeEnd",
                           "TotalTimeSpan"}) {
    const Function_entry* entry = find_function_entry(name);
    // A missing name ends the whole test here, so the lookups after the loop can read through
    // their pointers unchecked.
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_STREQ(entry->name, name);
    EXPECT_NE(entry->builder, nullptr) << name;
  }
  EXPECT_TRUE(find_function_entry("Select")->takes_argument);
  EXPECT_TRUE(find_function_entry("RoundedMinutesOfHour")->takes_argument);
  EXPECT_FALSE(find_function_entry("Days")->takes_argument);
  // Names match by exact case, and a name that isn't in the table gives null.
  EXPECT_EQ(find_function_entry("select"), nullptr);
  EXPECT_EQ(find_function_entry(""), nullptr);
}

// The test language over the default style: the templates whose functions
// exist build and render.
TEST(Text_function_table, test_language_templates) {
  // Uses the real templates and style together, first to see that they build, then to compare some
  // rendered texts. The test adds strings to the language, so the order of the steps matters.
  const Token_test::Test_language test = Token_test::read_test_language();
  ASSERT_NE(test.language, nullptr);
  ASSERT_NE(test.style, nullptr);
  const auto& language = test.language;
  const auto& style = test.style;
  Token_test::Leg leg({"UTC_SHIFT", "STOP_TIME_WINDOW_START", "STOP_TIME_WINDOW_END", "NAME"});
  // Placed on record 4, where the maneuvers below start. The blanks around the name don't reach
  // the text: "onto Main".
  leg.key("NAME").texts = {{4, " Main "}};
  leg.key("STOP_NAME").stop_texts = {{1, "Depot"}};
  // The sign isn't printed: -5400 seconds comes out as "1 h 30 min".
  leg.key("UTC_SHIFT").ints = {{4, -5400}};
  leg.key("STOP_TIME_WINDOW_START").stop_times = {{1, Common::Date_time::from_time_t(1797327000)}};
  // This time is 14:05:59 and prints as 14:05, so the seconds are cut off and not rounded.
  leg.key("STOP_TIME_WINDOW_END").stop_times = {{1, Common::Date_time::from_time_t(1797343559)}};
  // Every template of the test language builds, and so does every token
  // of the style.
  {
    Text_generator_factory every(*style, *language);
    for (const auto& string : language->strings) {
      // Caught inside the loop, so that one bad template doesn't hide the others.
      try {
        every.create(string.first, *leg.data);
      } catch (const std::runtime_error& error) {
        ADD_FAILURE() << string.first << ": " << error.what();
      }
    }
  }
  std::vector<std::string> uses;
  for (const auto& token : style->sector_tokens) uses.push_back("#" + token.id);
  for (const auto& token : style->select_tokens) uses.push_back("#" + token.id);
  // A position token can't be built without an argument, so it gets a constant one.
  for (const auto& token : style->position_tokens) uses.push_back("#" + token.id + "({x})");
  // The factory builds by string id, so each use is stored as a template of its own: "Use0",
  // "Use1" and so on.
  for (std::size_t i = 0; i < uses.size(); ++i) language->strings.emplace_back("Use" + std::to_string(i), uses[i]);
  Text_generator_factory factory(*style, *language);
  for (std::size_t i = 0; i < uses.size(); ++i) {
    try {
      factory.create("Use" + std::to_string(i), *leg.data);
    } catch (const std::runtime_error& error) {
      ADD_FAILURE() << uses[i] << ": " << error.what();
    }
  }
  const struct {
    const char* id;
    // Values set only for this row. Leaving one out tests its absence: without a stop index the
    // header is empty, and with side 0 the arrival loses just its ", on the right".
    std::vector<std::pair<Extra, int>> extra;
    std::vector<double> numbers;
    const char* expected;
  } cases[] = {
      {"ManeuverHeader", {{Extra::stop_index, 1}}, {}, "Start at Depot"},
      {"ManeuverHeader", {}, {}, ""},
      {"ManeuverArrive", {{Extra::stop_index, 1}, {Extra::stop_side, 3}}, {}, "Arrive at Depot, on the right"},
      {"ManeuverArrive", {{Extra::stop_index, 1}, {Extra::stop_side, 0}}, {}, "Arrive at Depot"},
      {"EventTimeChanged", {}, {}, "Entering a new time zone: 1 h 30 min"},
      {"EventRestrictionViolation", {}, {}, ""},
      {"StopTimeWindow", {{Extra::stop_index, 1}}, {}, "Time window: 12/15/26 09:30 to 12/15/26 14:05"},
      {"StopTimeWindow", {}, {}, ""},
      {"TimeLong", {}, {7200}, "2 h"},
      {"ManeuverFork", {{Extra::fork_side, 1}}, {}, "Keep left at the fork onto Main"},
      {"ManeuverFork", {}, {}, ""},
      {"ManeuverDoubleTurn", {{Extra::second_part_record, 5}}, {}, "Turn right and immediately Turn left onto Main"},
      {"TimeZoneChange", {}, {3600}, "1 h"},
  };
  for (const auto& c : cases) {
    leg.result = std::make_unique<Recognition_result>("Stop", Recognition_result::Result_type::maneuver);
    // The start has to be record 4, where the street name and the time shift are stored.
    leg.result->start = Recognition_result::Position(4, 0.0);
    leg.result->end = Recognition_result::Position(6, 1.0);
    leg.result->turn_angle = 90.0;
    // Set for all rows, but it shows in the double turn: the first angle of 90 gives "Turn right"
    // and the second of 300 "Turn left". It is passed as a floating-point number, unlike the
    // integers from the table.
    leg.result->set_extra(Extra::second_turn_angle, 300.0);
    for (const auto& extra : c.extra) leg.result->set_extra(extra.first, extra.second);
    try {
      EXPECT_EQ(leg.render(*factory.create(c.id, *leg.data), Distance_units::miles, Token_test::Leg::Units::miles,
                           Token_test::Leg::Units::minutes, c.numbers)
                    .second,
                c.expected)
          << c.id;
    } catch (const std::runtime_error& error) {
      ADD_FAILURE() << c.id << ": " << error.what();
    }
  }
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
