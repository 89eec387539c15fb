// The built-in styles by id: exact ids, a new style per call, the list and
// the default; the default style's document text and what it reads into.
#include "routing/directions/language/directions_configuration.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <string>

#include "routing/directions/language/built_in_style_documents.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

TEST(Directions_configuration, built_in_styles_by_id) {
  EXPECT_EQ(Directions_configuration::get_styles(),
            (std::vector<std::string>{"ZA Duruzed", "DE Revidavozo", "ZE Videdi"}));
  EXPECT_EQ(Directions_configuration::get_default_style(), Directions_configuration::get_styles().front());
  for (const std::string& id : Directions_configuration::get_styles()) {
    const auto style = Directions_configuration::create_by_id(id);
    ASSERT_NE(style, nullptr) << id;
    EXPECT_EQ(style->id, id);
    EXPECT_EQ(style->is_default, id == "ZA Duruzed") << id;  // only the default document says "yes"
  }
  for (const char* id : {"za duruzed", "ZA Duruzed ", " ZE Videdi", ""})
    EXPECT_EQ(Directions_configuration::create_by_id(id), nullptr) << '"' << id << '"';
}

TEST(Directions_configuration, each_call_reads_a_new_style) {
  const auto first = Directions_configuration::create_by_id("DE Revidavozo");
  const auto second = Directions_configuration::create_by_id("DE Revidavozo");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(first->id, second->id);
  EXPECT_EQ(first->is_default, second->is_default);
}

// Python's json must read the document and, re-dumped compactly with its
// numbers kept as written, give the same text: no white space, no
// repeated members, nothing outside the JSON grammar.
TEST(Directions_configuration, default_document_is_compact_json) {
  const std::string path = ::testing::TempDir() + "za_duruzed_style.json";
  {
    std::ofstream out(path, std::ios::binary);
    const std::string_view text = desktop_style_document();
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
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
  std::ofstream(script_path) << script;
  const int status = std::system(("python3 " + script_path + " " + path).c_str());
  EXPECT_EQ(status, 0);
  std::remove(path.c_str());
  std::remove(script_path.c_str());
}

TEST(Directions_configuration, default_style_content) {
  const auto style = Directions_configuration::create_by_id("ZA Duruzed");
  ASSERT_NE(style, nullptr);
  EXPECT_TRUE(style->is_default);
  EXPECT_EQ(style->facts.size(), 8u);
  EXPECT_EQ(style->recognizers.size(), 12u);
  EXPECT_EQ(style->conflicts.size(), 34u);
  ASSERT_EQ(style->evaluators.size(), 17u);
  const std::size_t instructions = std::accumulate(
      style->evaluators.begin(), style->evaluators.end(), std::size_t{0},
      [](std::size_t sum, const Directions_configuration::Evaluator& e) { return sum + e.instructions.size(); });
  EXPECT_EQ(instructions, 30u);
  EXPECT_EQ(style->sector_tokens.size(), 11u);
  EXPECT_EQ(style->select_tokens.size(), 5u);
  EXPECT_EQ(style->system_tokens.size(), 19u);
  EXPECT_EQ(style->position_tokens.size(), 2u);
  ASSERT_EQ(style->formatting.units.size(), 7u);
  EXPECT_EQ(style->formatting.groups.size(), 2u);
  EXPECT_EQ(style->network.attributes.size(), 19u);
  ASSERT_EQ(style->network.plugins.size(), 1u);
  EXPECT_TRUE(style->landmarks.empty());

  EXPECT_EQ(style->facts[0].id, "Intersection");
  EXPECT_TRUE(style->facts[0].rule.empty());
  EXPECT_EQ(style->facts[7].rule, "checkRange(TURNANGLE, 45, 315)");
  // Written "secondary" first, read into the right fields.
  EXPECT_EQ(style->conflicts[24].primary, "RampOn");
  EXPECT_EQ(style->conflicts[24].secondary, "Roundabout");
  EXPECT_EQ(style->conflicts[24].result, "RampTo");
  EXPECT_EQ(style->conflicts[24].origin, "RoundaboutEnd");
  const auto& ferry = style->evaluators[1].instructions[0];
  EXPECT_EQ(style->evaluators[1].recognizer_id, "Department");
  EXPECT_EQ(ferry.string_id, "ManeuverFerry");
  EXPECT_EQ(ferry.keyed_string_id, "ManeuverFerryBypass");
  const auto& yard = style->formatting.units[6];
  EXPECT_EQ(yard.id, Directions_configuration::Attribute_units::unknown);  // "Yard"
  ASSERT_EQ(yard.resources.size(), 3u);
  EXPECT_EQ(yard.resources[0].second, "UnitSecondSingular");
  EXPECT_DOUBLE_EQ(style->formatting.units[2].ratio, 1609.34);
  const auto& local_road = style->sector_tokens[1];
  EXPECT_EQ(local_road.id, "LocalRoadAction");
  ASSERT_EQ(local_road.sectors.size(), 8u);
  EXPECT_DOUBLE_EQ(local_road.sectors[1].from, 15.0);
  EXPECT_EQ(local_road.sectors[1].maneuver_type, Route_result::Direction_maneuver_type::bear_right);
  EXPECT_EQ(local_road.none_sector.string_id, "LocalRoadActionContinue");
  EXPECT_EQ(local_road.other_sector.string_id, "LocalRoadActionGo");
  EXPECT_EQ(style->network.plugins[0].id, "FixUnnamed");
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
