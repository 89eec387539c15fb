// The enumeration texts both ways: table rows, first-row rules where rows
// share a value, exact matching and untouched outputs on failure.
#include "routing/directions/language/enums_converter.h"

#include <gtest/gtest.h>

#include <string>

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Config = Directions_configuration;
using Maneuver = Route_result::Direction_maneuver_type;
using String_type = Route_result::Direction_string_type;

// Text to value: the value as an int, or -1 when the text does not convert.
template <class Enum>
int from_text(const std::string& text) {
  // -99 is a value no row expects and marks the output as untouched. If a failed conversion
  // overwrites it, the result is -2, which no row expects either, so the row fails. -1 stands for
  // a failure that left the output alone.
  Enum value = static_cast<Enum>(-99);
  if (!Enums_converter::convert(text, value)) return value == static_cast<Enum>(-99) ? -1 : -2;
  return static_cast<int>(value);
}

// Value to text, or "<none>" when the value has no text.
template <class Enum>
std::string to_text(int value) {
  // The same check for texts: a failure that altered the output returns "<changed>", which no row
  // expects. An empty text could not be the mark, since "" is a valid text for some values.
  std::string text = "<none>";
  const Enum e = static_cast<Enum>(value);
  if (!Enums_converter::convert(e, text)) return text == "<none>" ? "<none>" : "<changed>";
  return text;
}

TEST(Enums_converter, text_to_value) {
  struct Case {
    const char* text;
    // A pointer to an instance of from_text lets rows for different enumerations share one table.
    int (*convert)(const std::string&);
    int expected;
  };
  // Empty text gives 0 only for enumerations that have a row for it, such as Maneuver, and fails
  // for others, such as Token_type. Case and surrounding spaces count, so "kaldodmtstop" and "
  // kaldoDMTStop" fail. Several texts may share a value: "Yard" and "Second" both give 0.
  const Case cases[] = {
      {"kaldoDMTStop", from_text<Maneuver>, 1},
      {"kaldodmtstop", from_text<Maneuver>, -1},
      {" kaldoDMTStop", from_text<Maneuver>, -1},
      {"kaldoDMTStop ", from_text<Maneuver>, -1},
      {"kaldoDMTTurnLeftLeft", from_text<Maneuver>, 26},
      {"kaldoDMTTurnRightRight", from_text<Maneuver>, 25},
      {"kaldoDMTPassage", from_text<Maneuver>, 31},
      {"", from_text<Maneuver>, 0},
      {"", from_text<Config::Token_resource_key>, 0},
      {"", from_text<Config::Attribute_origin_type>, 0},
      {"", from_text<Config::Token_type>, -1},
      {"", from_text<Config::Evaluator_type>, -1},
      {"", from_text<String_type>, -1},
      {"eTTPosition", from_text<Config::Token_type>, 3},
      {"eTFTLandmarkPosition", from_text<Config::Token_feed_type>, 3},
      {"eSSTOther", from_text<Config::Sector_type>, 2},
      {"SystemKey", from_text<Config::Token_parameter_type>, 6},
      {"SideRight", from_text<Config::Token_resource_key>, 4},
      {"ePTPrevious", from_text<Config::Position_type>, 0},
      {"eSKTDoorPosition", from_text<Config::System_key>, 2},
      {"eCATMergeEnding", from_text<Config::Conflict_resolve_action>, 9},
      {"eCATRestrictContinuation", from_text<Config::Conflict_resolve_action>, 2},
      {"eETMultiple", from_text<Config::Evaluator_type>, 1},
      {"eLRTPassage", from_text<Config::Landmark_recognizer_type>, 1},
      {"source", from_text<Config::Attribute_origin_type>, 2},
      {"Plural", from_text<Config::Unit_style_type>, 1},
      {"Stop", from_text<Config::Output_group_type>, 2},
      {"eITPassage", from_text<Config::Instruction_type>, 13},
      {"eITUTurn", from_text<Config::Instruction_type>, 1},
      {"eRTTimeZone", from_text<Config::Recognizer_type>, 12},
      {"ClosePointsThreshold", from_text<Config::Recognizer_parameter>, 10},
      {"Threshold", from_text<Config::Recognizer_parameter>, -1},  // a token parameter only
      {"kaldoRCWalkway", from_text<Recognition_data::Road_class>, 10},
      {"kaldoRCPedestrianRamp", from_text<Recognition_data::Road_class>, 15},
      {"eSTElevations", from_text<Recognition_data::Source_type>, 3},
      {"eCVTForkSideCenter", from_text<Recognition_result::Fork_side>, 3},
      {"eCVTLandmarkNearCornerRight", from_text<Recognition_result::Landmark_position>, 4},
      {"eDTTPass", from_text<Recognition_result::Door_transition_type>, 3},
      {"eECDown", from_text<Recognition_result::Elevation_course>, 2},
      {"Arrive", from_text<Recognition_result::Stop_type>, 8},
      {"Footer", from_text<Recognition_result::Stop_type>, 4},
      {"Continue", from_text<Recognition_result::Department_type>, 2},
      {"General", from_text<String_type>, 5},
      {"FullTime", from_text<String_type>, 4},
      {"StayTime", from_text<String_type>, 9},
      {"DayEnd", from_text<String_type>, 0},
      {"ViolationTime", from_text<String_type>, 7},
      {"Yard", from_text<Config::Attribute_units>, 0},
      {"Second", from_text<Config::Attribute_units>, 0},
      {"NauticalMile", from_text<Config::Attribute_units>, 5},
      {"Foot", from_text<Config::Attribute_units>, 1},
  };
  // Quotes around the text make an empty one, or a leading or trailing space, visible in a failure
  // message.
  for (const Case& c : cases) EXPECT_EQ(c.convert(c.text), c.expected) << '"' << c.text << '"';
}

// Here a text outside the table is no failure: it succeeds with 2. Since true is returned for a
// misspelt text as well, a caller cannot use the return value to detect one.
TEST(Enums_converter, origin_type_never_fails) {
  for (const char* text : {"eOTBegin", "eOTEnd", "", "SecondSimpleTurn", "eotbegin"}) {
    // Starting from begin, which is 0, shows that the value is written: a conversion that left it
    // alone would fail for the texts that expect 1 or 2.
    auto value = Config::Origin_type::begin;
    EXPECT_TRUE(Enums_converter::convert(std::string(text), value)) << text;
    // The literals are wrapped in std::string because == on two const char pointers would compare
    // addresses, not characters.
    const int expected = std::string(text) == "eOTBegin" ? 0 : std::string(text) == "eOTEnd" ? 1 : 2;
    EXPECT_EQ(static_cast<int>(value), expected) << text;
  }
}

TEST(Enums_converter, value_to_text) {
  struct Case {
    int value;
    std::string (*convert)(int);
    const char* expected;
  };
  const Case cases[] = {
      {0, to_text<Config::Attribute_units>, "Yard"},  // the first row of 0
      {7, to_text<Config::Attribute_units>, "<none>"},
      {4, to_text<Config::Attribute_units>, "Kilometer"},
      {5, to_text<String_type>, "Drive"},
      {4, to_text<String_type>, "Time"},
      {9, to_text<String_type>, "StayTime"},
      {0, to_text<String_type>, "<none>"},  // three texts give 0, none comes back
      {6, to_text<String_type>, "<none>"},
      {1, to_text<Config::Token_feed_type>, "eTFTTurnAngle"},
      {6, to_text<Config::Token_feed_type>, "eTFTElevationCourse"},
      {7, to_text<Config::Token_feed_type>, "<none>"},
      {0, to_text<Maneuver>, ""},
      {26, to_text<Maneuver>, "kaldoDMTTurnLeftLeft"},
      {32, to_text<Maneuver>, "<none>"},
      {0, to_text<Config::Token_resource_key>, ""},
      {1, to_text<Config::Sector_type>, "eSSTNone"},
      {5, to_text<Config::Token_parameter_type>, "ElementType"},
      {6, to_text<Config::Conflict_resolve_action>, "eCATReplacePrimary"},
      {0, to_text<Config::Evaluator_type>, "eETSingle"},
      {12, to_text<Config::Instruction_type>, "eITElevation"},
      {9, to_text<Config::Recognizer_type>, "eRTAreaPassage"},
      {0, to_text<Config::Recognizer_parameter>, "FactClassChange"},
      {2, to_text<Config::Unit_style_type>, "Neutral"},
      {1, to_text<Config::Output_group_type>, "Maneuver"},
      {0, to_text<Config::Landmark_recognizer_type>, "eLRTGuidance"},
      {1, to_text<Config::Attribute_origin_type>, "network"},
      {2, to_text<Config::Token_type>, "eTTSelect"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.convert(c.value), c.expected) << c.value;
}

TEST(Enums_converter, road_classes_seven_to_nine_have_no_text) {
  for (const char* text : {"kaldoRC7", "kaldoRCUnknown7"}) EXPECT_EQ(from_text<Recognition_data::Road_class>(text), -1);
  // Every text converts back to a distinct value, none of them 7, 8 or 9.
  std::vector<int> values;
  // The texts are listed in ascending order of value, the order the vector below expects; a text
  // that failed to convert would put -1 in its place.
  for (const char* text : {"kaldoRCUnknown", "kaldoRCStreet", "kaldoRCHighway", "kaldoRCRamp", "kaldoRCFerry",
                           "kaldoRCRoundabout", "kaldoRCMajorRoad", "kaldoRCWalkway", "kaldoRCTurningArc",
                           "kaldoRCStairs", "kaldoRCEscalator", "kaldoRCElevator", "kaldoRCPedestrianRamp"})
    values.push_back(from_text<Recognition_data::Road_class>(text));
  // Comparing the entire vector checks everything at once: 13 values, none repeated, and the step
  // from 6 to 10.
  EXPECT_EQ(values, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14, 15}));
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
