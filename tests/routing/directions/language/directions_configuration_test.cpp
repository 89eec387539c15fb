// The built-in styles by id: exact ids, a new style per call, the list and
// the default; the default style's document text and what it reads into.
#include "routing/directions/language/directions_configuration.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <numeric>
#include <string>

#include "routing/directions/language/built_in_style_documents.h"
#include "tests/geodatabase/geodatabase_test_support.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

// Each listed id must lead to a style that carries the same id, so the list and the lookup have to
// be changed together.
TEST(Directions_configuration, built_in_styles_by_id) {
  EXPECT_EQ(Directions_configuration::get_styles(),
            (std::vector<std::string>{"ZA Duruzed", "DE Revidavozo", "ZE Videdi"}));
  // The order of the list matters: the default style has to stay first.
  EXPECT_EQ(Directions_configuration::get_default_style(), Directions_configuration::get_styles().front());
  for (const std::string& id : Directions_configuration::get_styles()) {
    const auto style = Directions_configuration::create_by_id(id);
    ASSERT_NE(style, nullptr) << id;
    EXPECT_EQ(style->id, id);
    EXPECT_EQ(style->is_default, id == "ZA Duruzed") << id;  // only the default document says "yes"
  }
  // Ids are compared without folding case or trimming spaces, and an id that matches no style
  // gives null, not an exception.
  for (const char* id : {"za duruzed", "ZA Duruzed ", " ZE Videdi", ""})
    EXPECT_EQ(Directions_configuration::create_by_id(id), nullptr) << '"' << id << '"';
}

TEST(Directions_configuration, each_call_reads_a_new_style) {
  const auto first = Directions_configuration::create_by_id("DE Revidavozo");
  const auto second = Directions_configuration::create_by_id("DE Revidavozo");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Both styles are still held here, so different addresses do prove two objects; had the first
  // been released, its address could have been used again.
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(first->id, second->id);
  EXPECT_EQ(first->is_default, second->is_default);
}

// Whether Python's json reads the text and, re-dumped compactly with its
// numbers kept as written, gives the same text: no white space, no repeated
// members, nothing outside the JSON grammar.
bool is_compact_json(std::string_view text, const std::string& name) {
  // A directory of its own: another run of this test may be writing the same names.
  const Geodatabase_test::Temp_directory dir;
  // The name becomes part of a path on a shell command line, which is why the callers pass names
  // with underscores and not the style ids with their spaces.
  const std::string path = dir.file(name + ".json");
  // The unnamed stream is closed at the end of the statement, so the whole text is on disk before
  // Python opens it. Binary mode keeps the bytes as they are on every platform.
  std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
  // Numbers are wrapped in \x01 marks while parsing and unwrapped after
  // dumping, so they are compared as written; members must not repeat.
  const char* const script = R"py(import json, sys
text = open(sys.argv[1], encoding='utf-8').read()
json.loads(text)
def members(pairs):
    if len(set(k for k, _ in pairs)) != len(pairs):
        sys.exit(2)
    return dict(pairs)
mark = lambda s: '\x01' + s + '\x01'
data = json.loads(text, parse_float=mark, parse_int=mark, object_pairs_hook=members)
dump = json.dumps(data, separators=(',', ':'), ensure_ascii=False)
dump = dump.replace('"\\u0001', '').replace('\\u0001"', '')
sys.exit(0 if dump == text else 1)
)py";
  const std::string script_path = path + ".py";
  // The script's marks keep the spelling of numbers: 1.50 comes back as 1.50, where a round trip
  // through a float would give 1.5 and a false mismatch.
  std::ofstream(script_path) << script;
  // Only exit status 0 counts as compact. The script ends with 1 for a different text and 2 for a
  // repeated member, and text that does not parse raises an error, which is nonzero too. The test
  // needs python3 on the path, as a failed start also reads as false.
  return std::system(("python3 " + script_path + " " + path).c_str()) == 0;
}

TEST(Directions_configuration, built_in_documents_are_compact_json) {
  // The documents are held as function pointers, so each text is fetched only when its turn comes
  // in the loop.
  const std::pair<const char*, std::string_view (*)()> documents[] = {
      {"za_duruzed", &desktop_style_document},
      {"de_revidavozo", &navigation_style_document},
      {"ze_videdi", &campus_style_document},
  };
  for (const auto& document : documents)
    EXPECT_TRUE(is_compact_json(document.second(), document.first)) << document.first;
}

// Sums the instructions over the evaluators. The starting value is a std::size_t because
// std::accumulate keeps its running sum in that type; a plain 0 would make it an int.
std::size_t instruction_count(const Directions_configuration::Style& style) {
  return std::accumulate(
      style.evaluators.begin(), style.evaluators.end(), std::size_t{0},
      [](std::size_t sum, const Directions_configuration::Evaluator& e) { return sum + e.instructions.size(); });
}

// What each built-in document reads into, counted.
TEST(Directions_configuration, built_in_style_counts) {
  // The rows below are filled by position and the counts share one type, so the compiler will not
  // notice two swapped numbers. Keep the order of these fields and of the rows the same.
  struct Counts {
    const char* id;
    bool is_default;
    std::size_t facts, recognizers, conflicts, evaluators, instructions, sector_tokens, select_tokens, system_tokens,
        position_tokens, units, groups, attributes, plugins, landmarks;
  };
  // In the first row, 8 facts, 12 recognizers, 34 conflicts and 17 evaluators are followed by 30,
  // the instructions of those 17 evaluators together. Adding or removing an entry in a built-in
  // document means changing its row here, and perhaps the indexes in the content tests below.
  const Counts rows[] = {
      {"ZA Duruzed", true, 8, 12, 34, 17, 30, 11, 5, 19, 2, 7, 2, 19, 1, 0},
      {"DE Revidavozo", false, 9, 9, 28, 15, 30, 11, 5, 16, 0, 7, 2, 18, 1, 0},
      {"ZE Videdi", false, 5, 8, 12, 13, 35, 18, 10, 20, 4, 7, 2, 20, 0, 2},
  };
  for (const Counts& row : rows) {
    SCOPED_TRACE(row.id);
    const auto style = Directions_configuration::create_by_id(row.id);
    // A null style ends the whole test, not just this row, so the rows after it are then not
    // checked.
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->id, row.id);
    EXPECT_EQ(style->is_default, row.is_default);
    EXPECT_EQ(style->facts.size(), row.facts);
    EXPECT_EQ(style->recognizers.size(), row.recognizers);
    EXPECT_EQ(style->conflicts.size(), row.conflicts);
    EXPECT_EQ(style->evaluators.size(), row.evaluators);
    EXPECT_EQ(instruction_count(*style), row.instructions);
    EXPECT_EQ(style->sector_tokens.size(), row.sector_tokens);
    EXPECT_EQ(style->select_tokens.size(), row.select_tokens);
    EXPECT_EQ(style->system_tokens.size(), row.system_tokens);
    EXPECT_EQ(style->position_tokens.size(), row.position_tokens);
    EXPECT_EQ(style->formatting.units.size(), row.units);
    EXPECT_EQ(style->formatting.groups.size(), row.groups);
    EXPECT_EQ(style->network.attributes.size(), row.attributes);
    EXPECT_EQ(style->network.plugins.size(), row.plugins);
    EXPECT_EQ(style->landmarks.size(), row.landmarks);
  }
}

// Picks out single entries by index, so reordering the default document breaks this test even when
// the counts stay the same.
TEST(Directions_configuration, default_style_content) {
  const auto style = Directions_configuration::create_by_id("ZA Duruzed");
  ASSERT_NE(style, nullptr);
  // The counts are built_in_style_counts'; these guard the indexes below.
  ASSERT_EQ(style->facts.size(), 8u);
  // These are ASSERT and not EXPECT because operator[] does not check its index: conflicts[24] may
  // be read only once the size is known to be 34.
  ASSERT_EQ(style->conflicts.size(), 34u);
  ASSERT_EQ(style->evaluators.size(), 17u);
  ASSERT_EQ(style->sector_tokens.size(), 11u);
  ASSERT_EQ(style->formatting.units.size(), 7u);
  ASSERT_EQ(style->network.plugins.size(), 1u);
  EXPECT_EQ(style->facts[0].id, "Intersection");
  // A fact may have an id alone; its rule then reads as an empty string.
  EXPECT_TRUE(style->facts[0].rule.empty());
  EXPECT_EQ(style->facts[7].rule, "checkRange(TURNANGLE, 45, 315)");
  // Written "secondary" first, read into the right fields.
  EXPECT_EQ(style->conflicts[24].primary, "RampOn");
  // The fields are matched by member name. Read in written order, "Roundabout" would end up as the
  // primary.
  EXPECT_EQ(style->conflicts[24].secondary, "Roundabout");
  EXPECT_EQ(style->conflicts[24].result, "RampTo");
  EXPECT_EQ(style->conflicts[24].origin, "RoundaboutEnd");
  const auto& ferry = style->evaluators[1].instructions[0];
  EXPECT_EQ(style->evaluators[1].recognizer_id, "Department");
  EXPECT_EQ(ferry.string_id, "ManeuverFerry");
  EXPECT_EQ(ferry.keyed_string_id, "ManeuverFerryBypass");
  const auto& yard = style->formatting.units[6];
  // A unit text that is not recognized does not make the style fail to load: the entry stays in
  // the list as unknown, with its three resources.
  EXPECT_EQ(yard.id, Directions_configuration::Attribute_units::unknown);  // "Yard"
  ASSERT_EQ(yard.resources.size(), 3u);
  EXPECT_EQ(yard.resources[0].second, "UnitSecondSingular");
  EXPECT_DOUBLE_EQ(style->formatting.units[2].ratio, 1609.34);
  const auto& local_road = style->sector_tokens[1];
  EXPECT_EQ(local_road.id, "LocalRoadAction");
  // The sectors for no angle match, none_sector and other_sector, are fields of their own and are
  // checked apart from these eight.
  ASSERT_EQ(local_road.sectors.size(), 8u);
  EXPECT_DOUBLE_EQ(local_road.sectors[1].from, 15.0);
  EXPECT_EQ(local_road.sectors[1].maneuver_type, Route_result::Direction_maneuver_type::bear_right);
  EXPECT_EQ(local_road.none_sector.string_id, "LocalRoadActionContinue");
  EXPECT_EQ(local_road.other_sector.string_id, "LocalRoadActionGo");
  EXPECT_EQ(style->network.plugins[0].id, "FixUnnamed");
}

// Whether any recognizer or instruction rule of the style names the fact.
bool rules_name_fact(const Directions_configuration::Style& style, const std::string& fact) {
  // Rules refer to a fact by its id after an at sign, as in "@BorderCrossing". Searching with the
  // sign keeps the same word elsewhere in a rule from counting as a reference.
  const std::string reference = "@" + fact;
  for (const auto& recognizer : style.recognizers)
    if (recognizer.rule.find(reference) != std::string::npos) return true;
  // Instructions are nested in evaluators, so they take a second loop; a fact used only there
  // would be missed by the search of the recognizers.
  for (const auto& evaluator : style.evaluators) {
    for (const auto& instruction : evaluator.instructions)
      if (instruction.rule.find(reference) != std::string::npos) return true;
  }
  // Reached only when neither the recognizers nor the instructions hold the reference; rules of
  // other facts are not searched.
  return false;
}

TEST(Directions_configuration, navigation_style_content) {
  const auto style = Directions_configuration::create_by_id("DE Revidavozo");
  ASSERT_NE(style, nullptr);
  ASSERT_EQ(style->facts.size(), 9u);
  ASSERT_EQ(style->conflicts.size(), 28u);
  ASSERT_EQ(style->evaluators.size(), 15u);
  // No events, restrictions or time zones; the border crossing is a
  // maneuver of its own.
  for (const auto& evaluator : style->evaluators) {
    // Each evaluator is compared with each name, so one of these recognizers coming back at any
    // index fails the test, which a check by index would not catch.
    for (const char* gone : {"Events", "ViolatedRestriction", "TZChanged", "ComplexTurn"})
      EXPECT_NE(evaluator.recognizer_id, gone);
  }
  EXPECT_EQ(style->evaluators[4].recognizer_id, "CrossingBorder");
  EXPECT_EQ(style->recognizers[3].id, "CrossingBorder");
  EXPECT_EQ(style->recognizers[3].type, Directions_configuration::Recognizer_type::simple);
  // The whole rule is one fact reference, which is also what rules_name_fact finds for
  // BorderCrossing below.
  EXPECT_EQ(style->recognizers[3].rule, "@BorderCrossing");
  // A fact no rule refers to is still read.
  EXPECT_EQ(style->facts[5].id, "TimeChanged");
  EXPECT_EQ(style->facts[5].rule, "changed(UTC_SHIFT)");
  EXPECT_FALSE(rules_name_fact(*style, "TimeChanged"));
  // The counterpart of the check above: it shows that the search can find a reference in this
  // style, without which the false result would prove little.
  EXPECT_TRUE(rules_name_fact(*style, "BorderCrossing"));
  // The same index as in the default style's test holds another conflict here, as each style has
  // its own list.
  EXPECT_EQ(style->conflicts[24].primary, "CrossingBorder");
  EXPECT_EQ(style->conflicts[24].secondary, "SimpleTurn");
  EXPECT_EQ(style->conflicts[24].result, "CrossingBorderAndTurn");
  // A conflict without an origin reads as an empty string, while the default style's conflict 24
  // has one.
  EXPECT_TRUE(style->conflicts[24].origin.empty());
  const auto& ferry = style->evaluators[1].instructions[0];
  EXPECT_EQ(ferry.string_id, "ManeuverFerry");  // the one id without "mob"
  EXPECT_EQ(ferry.keyed_string_id, "mobManeuverFerryBypass");
  EXPECT_EQ(style->formatting.units[6].resources[2].second, "mobUnitSecondNeutral");
  EXPECT_EQ(style->network.attributes.back().name, "CURVE_ANGLE");
}

TEST(Directions_configuration, campus_style_content) {
  using Config = Directions_configuration;
  const auto style = Config::create_by_id("ZE Videdi");
  ASSERT_NE(style, nullptr);
  // With 20 attributes, the indexes 17 to 19 below are the last three.
  ASSERT_EQ(style->network.attributes.size(), 20u);
  ASSERT_EQ(style->landmarks.size(), 2u);
  ASSERT_EQ(style->evaluators.size(), 13u);
  // Attributes from source fields: the origin's text after "source.".
  const auto& level = style->network.attributes[17];
  EXPECT_EQ(level.name, "LEVEL");
  // The default is kept as text, so it is compared with "-1" and not with a number.
  EXPECT_EQ(level.default_value, "-1");
  EXPECT_EQ(level.origin_type, Config::Attribute_origin_type::source);
  EXPECT_EQ(level.origin_field, "Level");
  const auto& from_floor = style->network.attributes[18];
  EXPECT_EQ(from_floor.name, "FROM_FLOOR_NAME");
  EXPECT_EQ(from_floor.origin_type, Config::Attribute_origin_type::source);
  EXPECT_EQ(from_floor.origin_field, "FromFloorName");
  EXPECT_EQ(style->network.attributes[19].origin_field, "ToFloorName");
  // An attribute that names no source field gets the type none, so origin_type tells the two sorts
  // apart.
  EXPECT_EQ(style->network.attributes[0].origin_type, Config::Attribute_origin_type::none);
  // Landmark entries keep their thresholds from "distanceThreshold".
  EXPECT_EQ(style->landmarks[0].type, Config::Landmark_recognizer_type::guidance);
  // EXPECT_EQ asks for the very same double, where EXPECT_DOUBLE_EQ would let a few units in the
  // last place pass; the number read has to equal the literal exactly.
  EXPECT_EQ(style->landmarks[0].distance_threshold, 0.0019);
  EXPECT_EQ(style->landmarks[0].string_id, "campusEventLandmarkManeuverGuidance");
  EXPECT_EQ(style->landmarks[1].type, Config::Landmark_recognizer_type::passage);
  EXPECT_EQ(style->landmarks[1].distance_threshold, 0.0011999999999999999);
  EXPECT_EQ(style->landmarks[1].string_id, "campusEventLandmarkPassageVerification");
  // Indoor recognizers and their parameters.
  ASSERT_EQ(style->recognizers.size(), 8u);
  EXPECT_EQ(style->recognizers[2].type, Config::Recognizer_type::elevation);
  EXPECT_EQ(style->recognizers[3].type, Config::Recognizer_type::area_passage);
  EXPECT_EQ(style->recognizers[3].parameters.at(Config::Recognizer_parameter::building_name_attribute),
            "CROSSADMINBORDER");
  EXPECT_EQ(style->recognizers[4].type, Config::Recognizer_type::turning_arc);
  // Parameters stay as text whatever they hold, so this number is compared with its zeros as
  // written, and code that needs its value has to parse it.
  EXPECT_EQ(style->recognizers[5].parameters.at(Config::Recognizer_parameter::close_points_threshold), "0.00006");
  EXPECT_EQ(style->facts[0].rule, "Not checkValue(FROMVALENCY, 1)");  // a rule here, unlike the others
  // A rule is kept as written, its trailing space too.
  EXPECT_EQ(style->evaluators[3].instructions[4].rule,
            "changedFrom(ROADGROUP, kaldoRCElevator) And Not checkValue(CROSSADMINBORDER, eNull) ");
  // Guards the index 3 below, the last of the four.
  ASSERT_EQ(style->position_tokens.size(), 4u);
  EXPECT_EQ(style->position_tokens[3].id, "To");
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
