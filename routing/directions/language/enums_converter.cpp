/*
 * Translates between the texts of a directions configuration and the enumeration values they stand
 * for, by searching constant tables in order. Enums_converter::convert picks the direction at
 * compile time from its source type, takes the table from the Enum_texts_ specialization of the
 * enumeration involved, and runs enum_from_text or enum_to_text over it. A failed search returns
 * false and leaves the target as it was; origin texts are the exception and always succeed. A new
 * enumeration needs a table, a specialization and an explicit instance for each direction at the
 * end of the file.
 */
#include "routing/directions/language/enums_converter.h"

#include <cstddef>
#include <string_view>
#include <type_traits>

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

using Config_ = Directions_configuration;
using Maneuver_type_ = Route_result::Direction_maneuver_type;
using String_type_ = Route_result::Direction_string_type;

// One row of a table: a text and its value. The tables are constants, so
// there is nothing to build and nothing to guard; rows are searched in order,
// which decides the text of a value that several rows share.
template <class Enum>
struct Enum_row_ {
  // A view of a string literal, which lives as long as the program, so the rows own nothing and
  // need no construction at run time.
  std::string_view text;
  Enum value;
};

// The array is taken by reference so that Count is deduced from the table, and adding a row needs
// no other change. The whole text must match, including case: "length" or " Length" does not find
// "Length".
template <class Enum, std::size_t Count>
bool enum_from_text(const Enum_row_<Enum> (&rows)[Count], const std::string& text, Enum& value) {
  for (const Enum_row_<Enum>& row : rows) {
    if (row.text == text) {  // lengths first, then bytes
      // Written only on a match, so a caller may preset a default and keep it when the text is
      // unknown.
      value = row.value;
      return true;
    }
  }
  // An unknown text is reported by the return value alone; nothing is thrown and `value` is
  // unchanged.
  return false;
}

// The reverse search compares values and stops at the first row that fits. A value without a row
// gives false, which differs from a value whose text is empty: that one gives true.
template <class Enum, std::size_t Count>
bool enum_to_text(const Enum_row_<Enum> (&rows)[Count], Enum value, std::string& text) {
  for (const Enum_row_<Enum>& row : rows) {
    if (row.value == value) {
      // Replaces whatever the string held, so a reused string does not keep earlier text.
      text.assign(row.text);
      return true;
    }
  }
  return false;
}

// Each value has one row here, so a text turned into a value and back comes out the same.
constexpr Enum_row_<Config_::Token_type> token_type_rows[] = {
    {"eTTPosition", Config_::Token_type::position},
    {"eTTSector", Config_::Token_type::sector},
    {"eTTSelect", Config_::Token_type::select},
    {"eTTSystem", Config_::Token_type::system},
};

// Sorted by text, while the table after it is sorted by value. Both must list the same pairs: a
// feed type added to one alone would convert in one direction only.
constexpr Enum_row_<Config_::Token_feed_type> token_feed_type_rows[] = {
    {"eTFTAzimuth", Config_::Token_feed_type::azimuth},
    {"eTFTClassValue", Config_::Token_feed_type::class_value},
    {"eTFTDoorTransition", Config_::Token_feed_type::door_transition},
    {"eTFTElevationCourse", Config_::Token_feed_type::elevation_course},
    {"eTFTForkSide", Config_::Token_feed_type::fork_side},
    {"eTFTLandmarkPosition", Config_::Token_feed_type::landmark_position},
    {"eTFTTurnAngle", Config_::Token_feed_type::turn_angle},
};
// The same rows in value order, for the text of a feed type.
constexpr Enum_row_<Config_::Token_feed_type> token_feed_type_text_rows[] = {
    {"eTFTAzimuth", Config_::Token_feed_type::azimuth},
    {"eTFTTurnAngle", Config_::Token_feed_type::turn_angle},
    {"eTFTForkSide", Config_::Token_feed_type::fork_side},
    {"eTFTLandmarkPosition", Config_::Token_feed_type::landmark_position},
    {"eTFTClassValue", Config_::Token_feed_type::class_value},
    {"eTFTDoorTransition", Config_::Token_feed_type::door_transition},
    {"eTFTElevationCourse", Config_::Token_feed_type::elevation_course},
};

// "eSSTNone" and "eSSTOther" are ordinary texts with their own rows. A misspelled sector type does
// not fall back to either of them; it fails.
constexpr Enum_row_<Config_::Sector_type> sector_type_rows[] = {
    {"eSSTRange", Config_::Sector_type::range},
    {"eSSTNone", Config_::Sector_type::none},
    {"eSSTOther", Config_::Sector_type::other},
};

// "SignIDAttribute" and "SignID" are separate parameters. Since whole texts are compared, the
// shorter one cannot be taken for the longer, whatever the row order.
constexpr Enum_row_<Config_::Token_parameter_type> token_parameter_type_rows[] = {
    {"SignIDAttribute", Config_::Token_parameter_type::sign_id_attribute},
    {"ElementType", Config_::Token_parameter_type::element_type},
    {"Origin", Config_::Token_parameter_type::origin},
    {"Position", Config_::Token_parameter_type::position},
    {"SignID", Config_::Token_parameter_type::sign_id},
    {"SystemKey", Config_::Token_parameter_type::system_key},
    {"Threshold", Config_::Token_parameter_type::threshold},
};

// The empty text is a valid key: it converts to none with true, and none converts back to "".
// "BelowThreshold" and "Standard" name the two templates a threshold token chooses between.
constexpr Enum_row_<Config_::Token_resource_key> token_resource_key_rows[] = {
    {"", Config_::Token_resource_key::none},
    {"BelowThreshold", Config_::Token_resource_key::below_threshold},
    {"SideLeft", Config_::Token_resource_key::side_left},
    {"SideRight", Config_::Token_resource_key::side_right},
    {"Standard", Config_::Token_resource_key::standard},
};

// Origin_type::other has no row on purpose of the lookup: convert supplies it for any text that
// matches neither of these.
constexpr Enum_row_<Config_::Origin_type> origin_type_rows[] = {
    {"eOTBegin", Config_::Origin_type::begin},
    {"eOTEnd", Config_::Origin_type::end},
};

// Used from text only. Unlike an origin, a position text that is neither of the two makes the
// conversion fail.
constexpr Enum_row_<Config_::Position_type> position_type_rows[] = {
    {"ePTCurrent", Config_::Position_type::current},
    {"ePTPrevious", Config_::Position_type::previous},
};

// Used from text only; the empty text has no row and is refused.
constexpr Enum_row_<Config_::System_key> system_key_rows[] = {
    {"eSKTDepartment", Config_::System_key::department},
    {"eSKTDestination", Config_::System_key::destination},
    {"eSKTDoorPosition", Config_::System_key::door_position},
};

// Several texts begin alike, such as "eCATMerge", "eCATMergeBeginning" and "eCATMergeEnding". A
// match needs equal length, so their order plays no part.
constexpr Enum_row_<Config_::Conflict_resolve_action> conflict_resolve_action_rows[] = {
    {"eCATAbsorb", Config_::Conflict_resolve_action::absorb},
    {"eCATExtend", Config_::Conflict_resolve_action::extend},
    {"eCATMerge", Config_::Conflict_resolve_action::merge},
    {"eCATMergeBeginning", Config_::Conflict_resolve_action::merge_beginning},
    {"eCATMergeEnding", Config_::Conflict_resolve_action::merge_ending},
    {"eCATReplacePrimary", Config_::Conflict_resolve_action::replace_primary},
    {"eCATReplaceSecondary", Config_::Conflict_resolve_action::replace_secondary},
    {"eCATRestrict", Config_::Conflict_resolve_action::restrict},
    {"eCATRestrictBeginning", Config_::Conflict_resolve_action::restrict_beginning},
    {"eCATRestrictContinuation", Config_::Conflict_resolve_action::restrict_continuation},
};

// Converts both ways, with one row for each value listed.
constexpr Enum_row_<Config_::Evaluator_type> evaluator_type_rows[] = {
    {"eETMultiple", Config_::Evaluator_type::multiple},
    {"eETSingle", Config_::Evaluator_type::single},
};

// These name kinds of landmark recognizer and are separate from recognizer_type_rows, whose texts
// carry the prefix "eRT".
constexpr Enum_row_<Config_::Landmark_recognizer_type> landmark_recognizer_type_rows[] = {
    {"eLRTGuidance", Config_::Landmark_recognizer_type::guidance},
    {"eLRTPassage", Config_::Landmark_recognizer_type::passage},
};

// A missing origin, given as the empty text, is accepted as none. Any other text besides "network"
// and "source" is refused, and case matters: "Network" fails.
constexpr Enum_row_<Config_::Attribute_origin_type> attribute_origin_type_rows[] = {
    {"", Config_::Attribute_origin_type::none},
    {"network", Config_::Attribute_origin_type::network},
    {"source", Config_::Attribute_origin_type::source},
};

// Distance_units_token prints the resource of the neutral style, so "Neutral" is the text that
// makes a unit's name available to it.
constexpr Enum_row_<Config_::Unit_style_type> unit_style_type_rows[] = {
    {"Neutral", Config_::Unit_style_type::neutral},
    {"Plural", Config_::Unit_style_type::plural},
    {"Singular", Config_::Unit_style_type::singular},
};

// The texts carry no prefix, and they are matched as strictly as the prefixed ones: "summary" does
// not find "Summary".
constexpr Enum_row_<Config_::Output_group_type> output_group_type_rows[] = {
    {"Summary", Config_::Output_group_type::summary},
    {"Maneuver", Config_::Output_group_type::maneuver},
    {"Stop", Config_::Output_group_type::stop},
};

// The prefix "eIT" belongs to the text. "eITTurn" and "eITUTurn" are distinct rows, and "Turn"
// alone is not found.
constexpr Enum_row_<Config_::Instruction_type> instruction_type_rows[] = {
    {"eITArrive", Config_::Instruction_type::arrive},
    {"eITComplex", Config_::Instruction_type::complex},
    {"eITDepart", Config_::Instruction_type::depart},
    {"eITElevation", Config_::Instruction_type::elevation},
    {"eITEvent", Config_::Instruction_type::event},
    {"eITFerry", Config_::Instruction_type::ferry},
    {"eITFooter", Config_::Instruction_type::footer},
    {"eITFork", Config_::Instruction_type::fork},
    {"eITHeader", Config_::Instruction_type::header},
    {"eITPassage", Config_::Instruction_type::passage},
    {"eITRamp", Config_::Instruction_type::ramp},
    {"eITRoundabout", Config_::Instruction_type::roundabout},
    {"eITTurn", Config_::Instruction_type::turn},
    {"eITUTurn", Config_::Instruction_type::u_turn},
};

// Some endings also occur among the instruction types, as in "eRTFork" and "eITFork". The prefixes
// keep the two sets apart, so a text of one is refused as the other.
constexpr Enum_row_<Config_::Recognizer_type> recognizer_type_rows[] = {
    {"eRTAreaPassage", Config_::Recognizer_type::area_passage},
    {"eRTComplex", Config_::Recognizer_type::complex},
    {"eRTDepart", Config_::Recognizer_type::depart},
    {"eRTElevation", Config_::Recognizer_type::elevation},
    {"eRTEvent", Config_::Recognizer_type::event},
    {"eRTFork", Config_::Recognizer_type::fork},
    {"eRTRestrictionViolation", Config_::Recognizer_type::restriction_violation},
    {"eRTSequence", Config_::Recognizer_type::sequence},
    {"eRTSimple", Config_::Recognizer_type::simple},
    {"eRTStop", Config_::Recognizer_type::stop},
    {"eRTTimeZone", Config_::Recognizer_type::time_zone},
    {"eRTTurningArc", Config_::Recognizer_type::turning_arc},
    {"eRTUTurn", Config_::Recognizer_type::u_turn},
};

// Three texts start with "Fact", and so do their enumerators; the rows are ordered with that word
// left out. The order has no effect on the result, as no text or value repeats.
constexpr Enum_row_<Config_::Recognizer_parameter> recognizer_parameter_rows[] = {
    {"BuildingNameAttribute", Config_::Recognizer_parameter::building_name_attribute},
    {"FactClassChange", Config_::Recognizer_parameter::fact_class_change},
    {"ClassValue", Config_::Recognizer_parameter::class_value},
    {"ClosePointsThreshold", Config_::Recognizer_parameter::close_points_threshold},
    {"FactConnectionRoad", Config_::Recognizer_parameter::fact_connection_road},
    {"ConnectionThreshold", Config_::Recognizer_parameter::connection_threshold},
    {"DepartTowardThreshold", Config_::Recognizer_parameter::depart_toward_threshold},
    {"DistanceThreshold", Config_::Recognizer_parameter::distance_threshold},
    {"FactIntersection", Config_::Recognizer_parameter::fact_intersection},
    {"Origin", Config_::Recognizer_parameter::origin},
    {"RoundaboutThreshold", Config_::Recognizer_parameter::roundabout_threshold},
};

// The texts a rule can name as a road class, as in checkValue(ROADGROUP, kaldoRCRamp). Unknown has
// a text of its own, so a misspelled class returns false and does not become unknown.
constexpr Enum_row_<Recognition_data::Road_class> road_class_rows[] = {
    {"kaldoRCUnknown", Recognition_data::Road_class::unknown},
    {"kaldoRCStreet", Recognition_data::Road_class::street},
    {"kaldoRCHighway", Recognition_data::Road_class::highway},
    {"kaldoRCRamp", Recognition_data::Road_class::ramp},
    {"kaldoRCFerry", Recognition_data::Road_class::ferry},
    {"kaldoRCRoundabout", Recognition_data::Road_class::roundabout},
    {"kaldoRCMajorRoad", Recognition_data::Road_class::major_road},
    {"kaldoRCWalkway", Recognition_data::Road_class::walkway},
    {"kaldoRCTurningArc", Recognition_data::Road_class::turning_arc},
    {"kaldoRCStairs", Recognition_data::Road_class::stairs},
    {"kaldoRCEscalator", Recognition_data::Road_class::escalator},
    {"kaldoRCElevator", Recognition_data::Road_class::elevator},
    {"kaldoRCPedestrianRamp", Recognition_data::Road_class::pedestrian_ramp},
};

// As with road classes, unknown is reached by its own text "eSTUnknown", not by a failed search.
constexpr Enum_row_<Recognition_data::Source_type> source_type_rows[] = {
    {"eSTUnknown", Recognition_data::Source_type::unknown},
    {"eSTStreets", Recognition_data::Source_type::streets},
    {"eSTWalkways", Recognition_data::Source_type::walkways},
    {"eSTElevations", Recognition_data::Source_type::elevations},
};

// Texts with the prefix "eCVT" are shared out over two tables, this one and the landmark
// positions. The enumeration asked for decides which is searched, so "eCVTForkSideLeft" fails as a
// landmark position.
constexpr Enum_row_<Recognition_result::Fork_side> fork_side_rows[] = {
    {"eCVTForkSideCenter", Recognition_result::Fork_side::center},
    {"eCVTForkSideLeft", Recognition_result::Fork_side::left},
    {"eCVTForkSideRight", Recognition_result::Fork_side::right},
};

// A plain side and a corner are different values: "eCVTLandmarkSideLeft" is not a shorter form of
// the far or near left corner.
constexpr Enum_row_<Recognition_result::Landmark_position> landmark_position_rows[] = {
    {"eCVTLandmarkSideLeft", Recognition_result::Landmark_position::side_left},
    {"eCVTLandmarkSideRight", Recognition_result::Landmark_position::side_right},
    {"eCVTLandmarkFarCornerLeft", Recognition_result::Landmark_position::far_corner_left},
    {"eCVTLandmarkFarCornerRight", Recognition_result::Landmark_position::far_corner_right},
    {"eCVTLandmarkNearCornerLeft", Recognition_result::Landmark_position::near_corner_left},
    {"eCVTLandmarkNearCornerRight", Recognition_result::Landmark_position::near_corner_right},
};

// The texts have the prefix "eDTT"; the feed type that goes with them is spelled
// "eTFTDoorTransition" and is found in another table.
constexpr Enum_row_<Recognition_result::Door_transition_type> door_transition_type_rows[] = {
    {"eDTTEnter", Recognition_result::Door_transition_type::enter},
    {"eDTTExit", Recognition_result::Door_transition_type::exit},
    {"eDTTPass", Recognition_result::Door_transition_type::pass},
};

// Up and down are the only courses with a text; anything else returns false and leaves the course
// unchanged.
constexpr Enum_row_<Recognition_result::Elevation_course> elevation_course_rows[] = {
    {"eECUp", Recognition_result::Elevation_course::up},
    {"eECDown", Recognition_result::Elevation_course::down},
};

// "Depart" and "Arrive" are stop types here, while the instruction types spell theirs "eITDepart"
// and "eITArrive". Header and footer are handled as stop types as well.
constexpr Enum_row_<Recognition_result::Stop_type> stop_type_rows[] = {
    {"Depart", Recognition_result::Stop_type::depart},
    {"Arrive", Recognition_result::Stop_type::arrive},
    {"Header", Recognition_result::Stop_type::header},
    {"Footer", Recognition_result::Stop_type::footer},
};

// The enumerator is `continued` because `continue` is a C++ keyword; the text remains "Continue",
// and "Continued" is not found.
constexpr Enum_row_<Recognition_result::Department_type> department_type_rows[] = {
    {"Start", Recognition_result::Department_type::start},
    {"Continue", Recognition_result::Department_type::continued},
};

// Unknown has the empty text, so converting it back succeeds with "" and the caller sees true. The
// text need not resemble the enumerator: "kaldoDMTPassage" stands for door_passage.
constexpr Enum_row_<Maneuver_type_> maneuver_type_rows[] = {
    {"", Maneuver_type_::unknown},
    {"kaldoDMTStop", Maneuver_type_::stop},
    {"kaldoDMTStraight", Maneuver_type_::straight},
    {"kaldoDMTBearLeft", Maneuver_type_::bear_left},
    {"kaldoDMTBearRight", Maneuver_type_::bear_right},
    {"kaldoDMTTurnLeft", Maneuver_type_::turn_left},
    {"kaldoDMTTurnRight", Maneuver_type_::turn_right},
    {"kaldoDMTSharpLeft", Maneuver_type_::sharp_left},
    {"kaldoDMTSharpRight", Maneuver_type_::sharp_right},
    {"kaldoDMTUTurn", Maneuver_type_::u_turn},
    {"kaldoDMTFerry", Maneuver_type_::ferry},
    {"kaldoDMTRoundabout", Maneuver_type_::roundabout},
    {"kaldoDMTHighwayMerge", Maneuver_type_::highway_merge},
    {"kaldoDMTHighwayExit", Maneuver_type_::highway_exit},
    {"kaldoDMTHighwayChange", Maneuver_type_::highway_change},
    {"kaldoDMTForkCenter", Maneuver_type_::fork_center},
    {"kaldoDMTForkLeft", Maneuver_type_::fork_left},
    {"kaldoDMTForkRight", Maneuver_type_::fork_right},
    {"kaldoDMTDepart", Maneuver_type_::depart},
    {"kaldoDMTTripItem", Maneuver_type_::trip_item},
    {"kaldoDMTEndOfFerry", Maneuver_type_::end_of_ferry},
    {"kaldoDMTRampRight", Maneuver_type_::ramp_right},
    {"kaldoDMTRampLeft", Maneuver_type_::ramp_left},
    {"kaldoDMTTurnLeftRight", Maneuver_type_::turn_left_right},
    {"kaldoDMTTurnRightLeft", Maneuver_type_::turn_right_left},
    {"kaldoDMTTurnLeftLeft", Maneuver_type_::turn_left_left},
    {"kaldoDMTTurnRightRight", Maneuver_type_::turn_right_right},
    {"kaldoDMTPedestrianRamp", Maneuver_type_::pedestrian_ramp},
    {"kaldoDMTElevator", Maneuver_type_::elevator},
    {"kaldoDMTEscalator", Maneuver_type_::escalator},
    {"kaldoDMTStairs", Maneuver_type_::stairs},
    {"kaldoDMTPassage", Maneuver_type_::door_passage},
};

// Several texts share 0, 4 and 5; only the 14 rows of string_type_text_rows
// turn back into text.
constexpr Enum_row_<String_type_> string_type_rows[] = {
    {"Drive", String_type_::summary},
    {"Length", String_type_::length},
    {"Time", String_type_::time},
    {"ETA", String_type_::estimated_arrival_time},
    {"CumulLength", String_type_::cumulative_length},
    {"Branch", String_type_::branch},
    {"Toward", String_type_::toward},
    {"CrossStreet", String_type_::cross_street},
    {"Exit", String_type_::exit},
    {"Street", String_type_::street_name},
    {"AltNames", String_type_::alt_name},
    {"DayEnd", String_type_::general},
    {"RestBreak", String_type_::general},
    {"AfterBreak", String_type_::general},
    {"General", String_type_::summary},
    {"StayTime", String_type_::service_time},
    {"FullTime", String_type_::time},
    {"WaitTime", String_type_::wait_time},
    {"ViolationTime", String_type_::violation_time},
};
// The values in this table have one text each. A round trip can change the text: "General" reads
// as summary and comes back as "Drive", "FullTime" reads as time and comes back as "Time". general
// has no row, so a value read from "DayEnd" gives false when turned into text.
constexpr Enum_row_<String_type_> string_type_text_rows[] = {
    {"Drive", String_type_::summary},
    {"Length", String_type_::length},
    {"Time", String_type_::time},
    {"ETA", String_type_::estimated_arrival_time},
    {"CumulLength", String_type_::cumulative_length},
    {"Branch", String_type_::branch},
    {"Toward", String_type_::toward},
    {"CrossStreet", String_type_::cross_street},
    {"Exit", String_type_::exit},
    {"Street", String_type_::street_name},
    {"AltNames", String_type_::alt_name},
    {"StayTime", String_type_::service_time},
    {"WaitTime", String_type_::wait_time},
    {"ViolationTime", String_type_::violation_time},
};

// "Yard" and "Second" have no network unit: both give unknown, whose text is
// "Yard" (its first row).
constexpr Enum_row_<Config_::Attribute_units> attribute_units_rows[] = {
    {"Mile", Config_::Attribute_units::miles},
    {"Kilometer", Config_::Attribute_units::kilometers},
    {"Meter", Config_::Attribute_units::meters},
    {"Foot", Config_::Attribute_units::feet},
    {"Yard", Config_::Attribute_units::unknown},
    {"NauticalMile", Config_::Attribute_units::nautical_miles},
    {"Second", Config_::Attribute_units::unknown},
};

// Which tables an enumeration converts with: rows from text, text_rows back
// to text (each only where that direction exists).
template <class Enum>
struct Enum_texts_;

// The primary template is declared but not defined, so converting an enumeration without a
// specialization fails to compile.
template <>
struct Enum_texts_<Config_::Token_type> {
  // A reference keeps the array type, and with it the row count that the search functions deduce.
  // The tables have static storage, which a constexpr reference requires.
  static constexpr const auto& rows = token_type_rows;
  static constexpr const auto& text_rows = token_type_rows;
};

// The one specialization besides that of the string types that uses different tables for the two
// directions.
template <>
struct Enum_texts_<Config_::Token_feed_type> {
  static constexpr const auto& rows = token_feed_type_rows;
  // Each feed type occurs once in either table, so the value order changes the order of the search
  // and not the text found.
  static constexpr const auto& text_rows = token_feed_type_text_rows;
};

// One table serves both directions, which is possible because no sector value is shared by two
// texts.
template <>
struct Enum_texts_<Config_::Sector_type> {
  static constexpr const auto& rows = sector_type_rows;
  static constexpr const auto& text_rows = sector_type_rows;
};

template <>
struct Enum_texts_<Config_::Token_parameter_type> {
  static constexpr const auto& rows = token_parameter_type_rows;
  static constexpr const auto& text_rows = token_parameter_type_rows;
};

// Both directions include the empty text, so a resource without a key survives being read and
// written back.
template <>
struct Enum_texts_<Config_::Token_resource_key> {
  static constexpr const auto& rows = token_resource_key_rows;
  static constexpr const auto& text_rows = token_resource_key_rows;
};

// There is no text_rows member: turning an origin into text does not compile. This suits the value
// other, for which the original text is not kept.
template <>
struct Enum_texts_<Config_::Origin_type> {
  static constexpr const auto& rows = origin_type_rows;
};

// Having rows alone limits positions to being read from text; a reverse conversion needs a
// text_rows member and an instance.
template <>
struct Enum_texts_<Config_::Position_type> {
  static constexpr const auto& rows = position_type_rows;
};

template <>
struct Enum_texts_<Config_::System_key> {
  static constexpr const auto& rows = system_key_rows;
};

// Both members name the same table, so a new action needs a single row to convert in both
// directions.
template <>
struct Enum_texts_<Config_::Conflict_resolve_action> {
  static constexpr const auto& rows = conflict_resolve_action_rows;
  static constexpr const auto& text_rows = conflict_resolve_action_rows;
};

template <>
struct Enum_texts_<Config_::Evaluator_type> {
  static constexpr const auto& rows = evaluator_type_rows;
  static constexpr const auto& text_rows = evaluator_type_rows;
};

template <>
struct Enum_texts_<Config_::Landmark_recognizer_type> {
  static constexpr const auto& rows = landmark_recognizer_type_rows;
  static constexpr const auto& text_rows = landmark_recognizer_type_rows;
};

// The empty row works in both directions: none turns into "" and counts as a successful
// conversion.
template <>
struct Enum_texts_<Config_::Attribute_origin_type> {
  static constexpr const auto& rows = attribute_origin_type_rows;
  static constexpr const auto& text_rows = attribute_origin_type_rows;
};

// The style converts both ways, though Distance_units_token compares the value itself and needs no
// text.
template <>
struct Enum_texts_<Config_::Unit_style_type> {
  static constexpr const auto& rows = unit_style_type_rows;
  static constexpr const auto& text_rows = unit_style_type_rows;
};

template <>
struct Enum_texts_<Config_::Output_group_type> {
  static constexpr const auto& rows = output_group_type_rows;
  static constexpr const auto& text_rows = output_group_type_rows;
};

template <>
struct Enum_texts_<Config_::Instruction_type> {
  static constexpr const auto& rows = instruction_type_rows;
  static constexpr const auto& text_rows = instruction_type_rows;
};

template <>
struct Enum_texts_<Config_::Recognizer_type> {
  static constexpr const auto& rows = recognizer_type_rows;
  static constexpr const auto& text_rows = recognizer_type_rows;
};

template <>
struct Enum_texts_<Config_::Recognizer_parameter> {
  static constexpr const auto& rows = recognizer_parameter_rows;
  static constexpr const auto& text_rows = recognizer_parameter_rows;
};

// The types of Recognition_data and Recognition_result used here are read from text only, hence
// the single member in this and the next specializations up to the maneuver types.
template <>
struct Enum_texts_<Recognition_data::Road_class> {
  static constexpr const auto& rows = road_class_rows;
};

template <>
struct Enum_texts_<Recognition_data::Source_type> {
  static constexpr const auto& rows = source_type_rows;
};

template <>
struct Enum_texts_<Recognition_result::Fork_side> {
  static constexpr const auto& rows = fork_side_rows;
};

template <>
struct Enum_texts_<Recognition_result::Landmark_position> {
  static constexpr const auto& rows = landmark_position_rows;
};

template <>
struct Enum_texts_<Recognition_result::Door_transition_type> {
  static constexpr const auto& rows = door_transition_type_rows;
};

template <>
struct Enum_texts_<Recognition_result::Elevation_course> {
  static constexpr const auto& rows = elevation_course_rows;
};

template <>
struct Enum_texts_<Recognition_result::Stop_type> {
  static constexpr const auto& rows = stop_type_rows;
};

template <>
struct Enum_texts_<Recognition_result::Department_type> {
  static constexpr const auto& rows = department_type_rows;
};

// Maneuver types convert both ways through one table, as no two texts share a value.
template <>
struct Enum_texts_<Maneuver_type_> {
  static constexpr const auto& rows = maneuver_type_rows;
  static constexpr const auto& text_rows = maneuver_type_rows;
};

// The tables differ because several texts share a value. Using string_type_rows for both
// directions would turn general into "DayEnd" instead of reporting that it has no text.
template <>
struct Enum_texts_<String_type_> {
  static constexpr const auto& rows = string_type_rows;
  static constexpr const auto& text_rows = string_type_text_rows;
};

// One table for both directions although two texts give unknown: the first row wins, so "Second"
// is read as unknown and written back as "Yard". Unlike with the string types, the shared value
// does have a text.
template <>
struct Enum_texts_<Config_::Attribute_units> {
  static constexpr const auto& rows = attribute_units_rows;
  static constexpr const auto& text_rows = attribute_units_rows;
};

}  // namespace

// One of the two types is std::string and the other an enumeration. The result tells whether a row
// was found; on false the target still holds its earlier value.
template <class Source, class Target>
bool Enums_converter::convert(const Source& source, Target& target) {
  // The choice has to be made with `if constexpr`: the branch not taken is discarded, and it would
  // not compile, since an enumeration may lack text_rows and std::string has no table.
  if constexpr (std::is_same_v<Source, std::string>) {
    // An origin text that names neither end stands for any other origin.
    if constexpr (std::is_same_v<Target, Config_::Origin_type>) {
      // Any unmatched text, the empty one included, sets other, so a caller cannot tell a
      // misspelled origin from an intended one. The earlier value of the target is always
      // overwritten.
      if (!enum_from_text(Enum_texts_<Target>::rows, source, target)) target = Config_::Origin_type::other;
      return true;
    } else {
      // For the remaining enumerations an unmatched text is passed on as false, without a
      // substitute value.
      return enum_from_text(Enum_texts_<Target>::rows, source, target);
    }
  } else {
    // Here Source is the enumeration, and Target has to be std::string because enum_to_text writes
    // into one.
    return enum_to_text(Enum_texts_<Source>::text_rows, source, target);
  }
}

// The instances that exist: text to enumeration,
template bool Enums_converter::convert(const std::string&, Config_::Token_type&);
// The template's body is in this source file, so other source files can link only against the
// instances listed here. A conversion used elsewhere without its line fails at link time.
template bool Enums_converter::convert(const std::string&, Config_::Token_feed_type&);
template bool Enums_converter::convert(const std::string&, Config_::Sector_type&);
template bool Enums_converter::convert(const std::string&, Config_::Token_parameter_type&);
// Returns true for the empty text, with the key set to none; a caller that requires a key has to
// test the value as well.
template bool Enums_converter::convert(const std::string&, Config_::Token_resource_key&);
// The one instance that never returns false.
template bool Enums_converter::convert(const std::string&, Config_::Origin_type&);
template bool Enums_converter::convert(const std::string&, Config_::Position_type&);
template bool Enums_converter::convert(const std::string&, Config_::System_key&);
template bool Enums_converter::convert(const std::string&, Config_::Conflict_resolve_action&);
template bool Enums_converter::convert(const std::string&, Config_::Evaluator_type&);
template bool Enums_converter::convert(const std::string&, Config_::Landmark_recognizer_type&);
// True for the empty text too, which gives none.
template bool Enums_converter::convert(const std::string&, Config_::Attribute_origin_type&);
template bool Enums_converter::convert(const std::string&, Config_::Unit_style_type&);
template bool Enums_converter::convert(const std::string&, Config_::Output_group_type&);
template bool Enums_converter::convert(const std::string&, Config_::Instruction_type&);
template bool Enums_converter::convert(const std::string&, Config_::Recognizer_type&);
template bool Enums_converter::convert(const std::string&, Config_::Recognizer_parameter&);
// From here to the department types, the instances have no counterpart in the list of conversions
// to text.
template bool Enums_converter::convert(const std::string&, Recognition_data::Road_class&);
template bool Enums_converter::convert(const std::string&, Recognition_data::Source_type&);
template bool Enums_converter::convert(const std::string&, Recognition_result::Fork_side&);
template bool Enums_converter::convert(const std::string&, Recognition_result::Landmark_position&);
template bool Enums_converter::convert(const std::string&, Recognition_result::Door_transition_type&);
template bool Enums_converter::convert(const std::string&, Recognition_result::Elevation_course&);
template bool Enums_converter::convert(const std::string&, Recognition_result::Stop_type&);
template bool Enums_converter::convert(const std::string&, Recognition_result::Department_type&);
// Accepts the empty text as unknown, while a non-empty text without a row returns false.
template bool Enums_converter::convert(const std::string&, Maneuver_type_&);
// Different texts may give equal values, so the text cannot be recovered from the value: "DayEnd",
// "RestBreak" and "AfterBreak" all become general.
template bool Enums_converter::convert(const std::string&, String_type_&);
// True does not mean that the unit is known: "Yard" and "Second" succeed with the value unknown.
template bool Enums_converter::convert(const std::string&, Config_::Attribute_units&);
// and enumeration to text.
template bool Enums_converter::convert(const Config_::Token_type&, std::string&);
// Searches token_feed_type_text_rows, not the table used for reading.
template bool Enums_converter::convert(const Config_::Token_feed_type&, std::string&);
template bool Enums_converter::convert(const Config_::Sector_type&, std::string&);
template bool Enums_converter::convert(const Config_::Token_parameter_type&, std::string&);
// For none the result is true with an empty string.
template bool Enums_converter::convert(const Config_::Token_resource_key&, std::string&);
template bool Enums_converter::convert(const Config_::Conflict_resolve_action&, std::string&);
template bool Enums_converter::convert(const Config_::Evaluator_type&, std::string&);
template bool Enums_converter::convert(const Config_::Instruction_type&, std::string&);
template bool Enums_converter::convert(const Config_::Recognizer_type&, std::string&);
template bool Enums_converter::convert(const Config_::Recognizer_parameter&, std::string&);
// For unknown the text is empty and the result is true, so an empty string is no sign of failure
// here.
template bool Enums_converter::convert(const Maneuver_type_&, std::string&);
// Gives the singular names of the table, such as "Foot" for feet, and "Yard" for unknown.
template bool Enums_converter::convert(const Config_::Attribute_units&, std::string&);
template bool Enums_converter::convert(const Config_::Unit_style_type&, std::string&);
template bool Enums_converter::convert(const Config_::Output_group_type&, std::string&);
// Can fail for a value that was itself read from text: general returns false and leaves the string
// as it was.
template bool Enums_converter::convert(const String_type_&, std::string&);
template bool Enums_converter::convert(const Config_::Landmark_recognizer_type&, std::string&);
template bool Enums_converter::convert(const Config_::Attribute_origin_type&, std::string&);

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
