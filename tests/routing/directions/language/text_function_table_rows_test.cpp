// The template functions of lengths, times, signs and names through the
// text generator factory: the system tokens they read, what they render in
// each unit, and the texts they fail with; then the test language's
// templates of them over the default style.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "routing/directions/language/text_function_table.h"
#include "routing/directions/language/text_generator_factory.h"
#include "tests/routing/directions/language/function_test_fixture.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Rows_extra = Recognition_result::Extra_data_type;
using Rows_key = Directions_configuration::Token_resource_key;
using Rows_units = Text_generator::Attribute_units;
using Rows_config = Directions_configuration;

using Token_test::system_token;

// The unit names two templates, not texts: "Miles" gives the string ids "Miles1" for the singular
// and "Miles" for the neutral style. The language has to hold both, because the functions that
// print a unit look them up by these ids.
Rows_config::Unit rows_unit(Rows_units id, const std::string& neutral) {
  Rows_config::Unit unit;
  unit.id = id;
  unit.resources = {{Rows_config::Unit_style_type::singular, neutral + "1"},
                    {Rows_config::Unit_style_type::neutral, neutral}};
  return unit;
}

// A style whose length and time functions share "Short" and "Long", a
// language with their templates, and a leg of three records of 0.3 miles
// and 20 minutes each, the maneuver on record 1.
class Token_rows_test : public Token_test::Function_fixture {
 protected:
  // The order of the pushes and adds matters: refused_functions erases the first string and the
  // first system token, and counts on them being "Short" and "TotalLength".
  Token_rows_test()
      : Function_fixture({"ADJACENCIES", "NAME", "BRANCH", "DESTINATION", "EXIT_NAME", "STOP_WAIT_TIME"}, {"NAME"}) {
    // A length under 0.1 takes "Short" and prints the threshold; a longer one takes "Long" and
    // prints the length itself.
    const Rows_config::Token_parameter threshold{Rows_config::Token_parameter_type::threshold, "0.1"};
    const std::vector<Rows_config::Token_resource> lengths = {{Rows_key::below_threshold, "Short"},
                                                              {Rows_key::standard, "Long"}};
    const std::vector<Rows_config::Token_resource> times = {{Rows_key::below_threshold, "TimeShort"},
                                                            {Rows_key::standard, "TimeLong"}};
    for (const char* id : {"TotalLength", "ItemLength", "StopLength"})
      style_.system_tokens.push_back(system_token(id, lengths, {threshold}));
    // The times switch at 30. One record's 20 minutes would fall below it, while the 40 of the
    // maneuver and the 60 of the leg stay above and print as they are.
    const Rows_config::Token_parameter minutes{Rows_config::Token_parameter_type::threshold, "30"};
    for (const char* id : {"TravelTime", "ItemTime", "StopStayTime", "StopWaitTime", "StopFullTime"})
      style_.system_tokens.push_back(system_token(id, times, {minutes}));
    // With only a standard resource there is no short form to fall back on, so a violation time of
    // zero prints as "0 min" and not as "under 30 min".
    style_.system_tokens.push_back(system_token("StopViolationTime", {{Rows_key::standard, "TimeLong"}}));
    style_.system_tokens.push_back(system_token("CumulativeDistance", {{Rows_key::standard, "Long"}}));
    style_.system_tokens.push_back(system_token("CrossNames", {{Rows_key::none, "Names"}}));
    style_.system_tokens.push_back(system_token("Branch", {{Rows_key::none, "Names"}}));
    style_.system_tokens.push_back(system_token("Destination", {{Rows_key::none, "Toward"}}));
    style_.formatting.units = {rows_unit(Rows_units::miles, "Miles"), rows_unit(Rows_units::kilometers, "Km")};
    add("Short", "{under }#MinDistance(1){ }#DistanceUnits");
    add("Long", "#Distance(1){ }#DistanceUnits");
    add("TimeShort", "{under }#MinDistance(0){ min}");
    add("TimeLong", "#MinDistance(0){ min}");
    // The parentheses make the second name optional. With one text the group is dropped together
    // with its " and ", so the branch prints plain "I-5 N".
    add("Names", "#String(0)({ and }#String(1))");
    // Only the first text is asked for, so of the two destinations on record 1 just "Springfield"
    // appears.
    add("Toward", "{toward }#String(0)");
    add("Miles", "{mi}");
    add("Miles1", "{mile}");
    add("Km", "{km}");
    add("Km1", "{kilometer}");

    leg_.key("RECORDS_COUNT").table = 3;
    for (int r = 0; r < 3; ++r) {
      // Three records make a total of 0.9 miles, which is 1.448 kilometers and prints as "1.4 km".
      leg_.key("LENGTH").doubles[r] = 0.3;
      leg_.key("TIME").doubles[r] = 20;
      // The running length at record 1 is 0.3, which the cumulative distance prints for a maneuver
      // starting there.
      leg_.key("CUMULATIVE_LENGTH").doubles[r] = 0.3 * r;
    }
    leg_.key("STOPS").table = 2;
    // The two stops differ so that a mix-up shows: stop 1 has 0.3 and prints in full, while stop 0
    // with 0.05 would fall below the threshold.
    leg_.key("LENGTH").stop_doubles = {{0, 0.05}, {1, 0.3}};
    // Stop 1 alone gives 40 minutes; the total over both stops is 12 + 40 = 52.
    leg_.key("STOP_WAIT_TIME").stop_doubles = {{0, 12}, {1, 40}};
    leg_.key("NAME").texts = {{0, "First"}, {1, "Main"}};
    leg_.key("ADJACENCIES").lists[0] = {0, 1, 2};
    leg_.key("ADJACENCIES").outgoing = {{1, {0, 1}}};
    // Of these names the cross names print "Oak and Elm"; "Main", which is also the name of record
    // 1, is left out.
    leg_.key("NAME").adjacent_texts = {{{0, 0}, "Oak"}, {{0, 1}, "Main"}, {{0, 2}, "Elm"}};
    // The blanks around this text and around the exit name below are there to be trimmed: the
    // expected texts are "I-5 N" and "Exit 12B".
    leg_.key("BRANCH").text_lists[1] = {" I-5 N "};
    leg_.key("DESTINATION").text_lists[1] = {"Springfield", "Salem"};
    leg_.key("EXIT_NAME").texts[1] = " 12B ";
    // The maneuver covers records 1 and 2 in full, so its own length is 0.3 + 0.3 = 0.6 and its
    // time 20 + 20 = 40.
    leg_.result->set_position({1, 0.0}, {2, 1.0});
    leg_.result->set_extra(Rows_extra::cross_record, 1);
    leg_.result->set_extra(Rows_extra::stop_index, 1);
    leg_.result->set_extra(Rows_extra::landmark_name, std::string("the mill"));
  }
};

// Renders one template per row with a shared factory. The rows tell apart values of the whole leg,
// of the maneuver and of the stop, which come from the same small set of records.
TEST_F(Token_rows_test, renders_lengths_times_and_names) {
  const struct {
    const char* id;
    // When a function has nothing to print, the constants beside it vanish too: with feet, for
    // which the style has no unit, "{x }#DistanceUnits" gives an empty text and not "x ".
    const char* text;
    // The unit to print in; the leg's lengths are in miles. #Distance converts its number, so 2
    // becomes 3.2 in kilometers, but #MinDistance prints the 2 unchanged, as a threshold must not
    // be converted.
    Distance_units distance;
    // The numbers handed to the template, for functions that print an argument instead of reading
    // the leg.
    std::vector<double> numbers;
    // The stop totals take their templates from "StopStayTime", with its threshold of 30: a total
    // wait of 52 prints in full, a total violation of 0 as "under 30 min".
    const char* expected;
  } cases[] = {
      {"Total", "{Drive }#TotalLength", Distance_units::miles, {}, "Drive 0.9 mi"},
      {"TotalKm", "{Drive }#TotalLength", Distance_units::kilometers, {}, "Drive 1.4 km"},
      {"Item", "#ItemLength", Distance_units::miles, {}, "0.6 mi"},
      {"Stop", "#StopLength", Distance_units::miles, {}, "0.3 mi"},
      {"Travel", "#TravelTime", Distance_units::miles, {}, "60 min"},
      {"ItemTime", "#ItemTime", Distance_units::miles, {}, "40 min"},
      {"Wait", "#StopWaitTime", Distance_units::miles, {}, "40 min"},
      {"Full", "#StopFullTime", Distance_units::miles, {}, "40 min"},  // no stay time key
      {"TotalWait", "#TotalStopWaitTime", Distance_units::miles, {}, "52 min"},
      {"Violation", "#StopViolationTime", Distance_units::miles, {}, "0 min"},
      {"TotalViolation", "#TotalStopViolationTime", Distance_units::miles, {}, "under 30 min"},
      {"Cumulative", "{so far }#CumulativeDistance", Distance_units::miles, {}, "so far 0.3 mi"},
      {"Units", "#DistanceUnits", Distance_units::kilometers, {}, "km"},
      {"NoUnit", "{x }#DistanceUnits", Distance_units::feet, {}, ""},
      {"Distance", "#Distance(1)", Distance_units::kilometers, {2}, "3.2"},
      {"MinDistance", "#MinDistance(1)", Distance_units::kilometers, {2}, "2"},
      {"Sign", "#Sign", Distance_units::miles, {-3}, "-"},
      {"Cross", "{at }#CrossNames", Distance_units::miles, {}, "at Oak and Elm"},
      {"Branch", "#Branch", Distance_units::miles, {}, "I-5 N"},
      {"Destination", "#Destination", Distance_units::miles, {}, "toward Springfield"},
      {"Exit", "{Exit }#SignpostExit", Distance_units::miles, {}, "Exit 12B"},
      {"ExitNumber", "{take exit }#ExitNumber", Distance_units::miles, {}, "take exit 2"},
      {"Landmark", "{past }#LandmarkName", Distance_units::miles, {}, "past the mill"},
  };
  for (const auto& c : cases) add(c.id, c.text);
  Text_generator_factory factory(style_, language_);
  for (const auto& c : cases) {
    // Catching here reports a template that fails to build under its id and lets the remaining
    // rows run.
    try {
      EXPECT_EQ(render(factory, c.id, c.numbers, {}, c.distance), c.expected) << c.id;
    } catch (const std::runtime_error& error) {
      ADD_FAILURE() << c.id << ": " << error.what();
    }
  }
  // Below the threshold the threshold itself prints.
  leg_.key("LENGTH").doubles[1] = 0.01;
  // The range has to shrink to record 1 as well: with record 2 the length would be 0.01 + 0.3 =
  // 0.31, above the threshold.
  leg_.result->set_position({1, 0.0}, {1, 1.0});
  EXPECT_EQ(render(factory, "Item"), "under 0.1 mi");
}

// Starts from templates that build and then breaks the language or the style one step at a time.
// The steps build on each other, so their order can't be changed freely.
TEST_F(Token_rows_test, refused_functions) {
  add("Total", "#TotalLength");
  add("TotalWait", "#TotalStopWaitTime");
  add("Units", "#DistanceUnits");
  add("Cumulative", "#CumulativeDistance");
  add("Branch", "#Branch");
  // These two passing first proves that the later failures come from the edits in between.
  EXPECT_EQ(failure_of("Total"), "(no failure)");
  EXPECT_EQ(failure_of("Units"), "(no failure)");

  // Both ids named: each needs its template.
  language_.strings.erase(language_.strings.begin());  // "Short"
  EXPECT_EQ(failure_of("Total"), "Resources doesn't contain key: Short");
  // The template must be back before the token is removed, or the missing string could be reported
  // in place of the missing token.
  add("Short", "{under }#MinDistance(1)");
  style_.system_tokens.erase(style_.system_tokens.begin());  // "TotalLength"
  EXPECT_EQ(failure_of("Total"), "No system token: TotalLength");

  // The stop totals read "StopStayTime", not tokens of their own names.
  for (auto& token : style_.system_tokens)
    if (token.id == "StopStayTime") token.id = "TotalStopWaitTime";
  EXPECT_EQ(failure_of("TotalWait"), "No system token: StopStayTime");

  // A unit's resource without a template, the cumulative distance's and a
  // sign list's missing template fail to parse, naming the string.
  style_.formatting.units.push_back(rows_unit(Rows_units::feet, "Feet"));
  EXPECT_EQ(failure_of("Units"), "Failed to parse string: the language \"en\" has no string \"Feet1\"");
  for (auto& token : style_.system_tokens) {
    if (token.id == "CumulativeDistance") token.resources = {{Rows_key::standard, "Nowhere"}};
    // With no resource left there is no id to name, so the message differs from the one for an id
    // that the language lacks.
    if (token.id == "Branch") token.resources.clear();
  }
  EXPECT_EQ(failure_of("Cumulative"), "Failed to parse string: the language \"en\" has no string \"Nowhere\"");
  EXPECT_EQ(failure_of("Branch"), "Failed to parse string: no string id");
}

// Pins which names accept an argument. Of these rows only the two distance functions do, taking
// the number in parentheses.
TEST(Function_entry, token_rows) {
  const struct {
    const char* name;
    bool takes_argument;
  } rows[] = {{"SignpostExit", false},
              {"MinDistance", true},
              {"Distance", true},
              {"Sign", false},
              {"DistanceUnits", false},
              {"TotalLength", false},
              {"TravelTime", false},
              {"ItemLength", false},
              {"ItemTime", false},
              {"StopLength", false},
              {"StopStayTime", false},
              {"CumulativeDistance", false},
              {"StopWaitTime", false},
              {"StopViolationTime", false},
              {"StopFullTime", false},
              {"Destination", false},
              {"Branch", false},
              {"CrossNames", false},
              {"ExitNumber", false},
              {"TotalStopViolationTime", false},
              {"TotalStopWaitTime", false},
              {"LandmarkName", false}};
  for (const auto& row : rows) {
    const Function_entry* entry = find_function_entry(row.name);
    // Stops the test at a missing name, since the next line reads through the pointer.
    ASSERT_NE(entry, nullptr) << row.name;
    EXPECT_EQ(entry->takes_argument, row.takes_argument) << row.name;
  }
}

// The test language's length and name templates over the default style.
TEST(Text_function_table, test_language_lengths_and_names) {
  const Token_test::Test_language test = Token_test::read_test_language();
  // Both pointers are dereferenced for the factory below, so the test can't go on without them.
  ASSERT_NE(test.language, nullptr);
  ASSERT_NE(test.style, nullptr);
  Token_test::Leg leg({"ADJACENCIES", "NAME", "DESTINATION"}, {"NAME"});
  leg.key("RECORDS_COUNT").table = 2;
  leg.key("LENGTH").doubles = {{0, 0.04}, {1, 1.26}};  // the network length: kilometers here
  leg.key("NAME").texts = {{0, "First"}, {1, "Main"}};
  leg.key("ADJACENCIES").lists[0] = {0};
  leg.key("NAME").adjacent_texts = {{{0, 0}, "Oak"}};
  leg.key("DESTINATION").text_lists[1] = {"Springfield"};
  Text_generator_factory factory(*test.style, *test.language);
  const struct {
    const char* id;
    // The record that the maneuver both starts and ends on, from offset 0.0 to 1.0.
    int start;
    std::vector<double> numbers;
    // The texts that the name templates would get from their functions; passing them directly
    // tests the separators, " and " for cross names and ", " for destinations, without the leg's
    // own names.
    std::vector<std::string> texts;
    const char* expected;
  } cases[] = {
      // Without a stop the stop's length is 0: below the style's 0.1 mi.
      {"StopLength", 0, {}, {}, "less than 0.1 mi"},
      {"DistanceLong", 0, {1.26}, {}, "0.8 mi"},  // 1.26 km
      // The nested templates of the name functions, with the texts they get.
      {"CrossNames", 1, {}, {"Oak"}, "Oak"},
      {"CrossNames", 1, {}, {"Oak", "Elm"}, "Oak and Elm"},
      {"SignpostDestination", 1, {}, {"Springfield", "Salem"}, "Springfield, Salem"},
  };
  for (const auto& c : cases) {
    // A new result for each row keeps what one rendering stored from reaching the next. No stop
    // index is set, which the stop length row relies on.
    leg.result = std::make_unique<Recognition_result>("Turn", Recognition_result::Result_type::maneuver);
    leg.result->set_position({c.start, 0.0}, {c.start, 1.0});
    leg.result->set_extra(Rows_extra::cross_record, 1);
    try {
      // The leg is in kilometers and the text in miles, so 1.26 is divided by about 1.609 and
      // prints as 0.8.
      EXPECT_EQ(leg.render(*factory.create(c.id, *leg.data), Distance_units::miles, Rows_units::kilometers,
                           Rows_units::minutes, c.numbers, c.texts)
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
