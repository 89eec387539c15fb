// The score plugins: configuration from an equivalency table at a spelling
// sensitivity, alias flags as the mask, and the permutable word match.
#include "geocoding/plugins/score_plugins.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "geocoding/expressions/equivalency_table.h"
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

Transition_item score_transition(const wchar_t* from, const wchar_t* to, std::uint8_t type, double cost, double level,
                                 bool symmetric) {
  Transition_item t;
  t.from_text = from;
  t.to_text = to;
  t.transition_type = type;
  t.cost = cost;
  t.level = level;
  t.symmetric = symmetric;
  return t;
}

Character_list_item score_characters(const wchar_t* characters, double cost, double level, bool verbatim = false) {
  Character_list_item item;
  item.characters = characters;
  item.cost = cost;
  item.level = level;
  item.verbatim = verbatim;
  return item;
}

class Score_plugin_fixture : public testing::Test {
 protected:
  Score_plugin_fixture() {
    empty_.name = "Empty";
    table_.name = "default";
    tables_ = {&empty_, &table_};
  }

  std::shared_ptr<Plugin_method> make(const char* name, Property_set_impl settings = {}) {
    std::shared_ptr<Plugin_method> plugin = create_plugin(name);
    plugin->initialize(settings, &tables_, {});
    return plugin;
  }

  static double score(Plugin_method& plugin, const wchar_t* a, const wchar_t* b) {
    Test_inputs inputs({text(a), text(b)});
    Variant result;
    plugin.calculate(&inputs, nullptr, result);
    EXPECT_EQ(result.type, Variant::Variant_type::real);
    return result.value.d;
  }

  Equivalency_table empty_;
  Equivalency_table table_;
  std::vector<Equivalency_table*> tables_;
};

TEST_F(Score_plugin_fixture, default_table_and_sensitivity) {
  // Level 79 is below the default sensitivity of 80; level 80 is used.
  table_.transitions = {score_transition(L"0", L"O", 1, 0.5, 80.0, false),
                        score_transition(L"1", L"I", 1, 0.5, 79.0, false)};
  auto plugin = make("CalculateScore");
  EXPECT_DOUBLE_EQ(score(*plugin, L"0AK", L"OAK"), 1 - 50.0 / 400);
  EXPECT_DOUBLE_EQ(score(*plugin, L"OAK", L"0AK"), 1 - 100.0 / 400);  // not bidirectional
  EXPECT_DOUBLE_EQ(score(*plugin, L"1VY", L"IVY"), 1 - 100.0 / 400);
  EXPECT_DOUBLE_EQ(score(*plugin, L"main st", L"MAIN ST"), 1.0);  // both upper-cased
  Property_set_impl lower;
  lower.set_property("SpellingSensitivity", Variant(L"79"));
  auto sensitive = make("calculatescore", lower);
  EXPECT_DOUBLE_EQ(score(*sensitive, L"1VY", L"IVY"), 1 - 50.0 / 400);
}

TEST_F(Score_plugin_fixture, character_lists_merge_at_the_lowest_qualifying_level) {
  // Both insignificant entries qualify: their union costs 0.5, the cost of
  // the entry of the lower level; the one below the sensitivity is left out.
  table_.character_list_1 = {score_characters(L" ", 0.2, 90.0), score_characters(L"-", 0.5, 85.0),
                             score_characters(L".", 0.1, 50.0)};
  table_.character_list_2 = {score_characters(L"l", 0.2, 95.0)};  // both cases of L
  auto plugin = make("CalculateScore");
  EXPECT_DOUBLE_EQ(score(*plugin, L"MAIN ST", L"MAINST"), 1 - 50.0 / 800);
  EXPECT_DOUBLE_EQ(score(*plugin, L"MAIN-ST", L"MAINST"), 1 - 50.0 / 800);
  EXPECT_DOUBLE_EQ(score(*plugin, L"MAIN.ST", L"MAINST"), 1 - 100.0 / 800);
  EXPECT_DOUBLE_EQ(score(*plugin, L"MILL", L"MIL"), 1 - 20.0 / 500);
  // No double-character entry qualifies: no double characters, half the
  // default cost for a doubling.
  table_.character_list_2 = {score_characters(L"L", 0.2, 10.0)};
  auto without = make("CalculateScore");
  EXPECT_DOUBLE_EQ(score(*without, L"MILL", L"MIL"), 0.9);
  // Verbatim entries keep their case only.
  table_.character_list_2 = {score_characters(L"l", 0.2, 95.0, true)};
  auto verbatim = make("CalculateScore");
  EXPECT_DOUBLE_EQ(score(*verbatim, L"MILL", L"MIL"), 0.9);
}

TEST_F(Score_plugin_fixture, transitions_become_cost_items_or_substitutions) {
  table_.transitions = {score_transition(L"&", L"and", 1, 0.1, 90.0, true),
                        score_transition(L"o", L"0", 1, 0.5, 90.0, false),
                        score_transition(L"ei", L"y", 2, 0.25, 90.0, true),
                        score_transition(L"x", L"zz", 7, 0.0, 90.0, true)};
  auto plugin = make("CalculateScore");
  // & -> AND and AND -> &, each at the transition's cost.
  EXPECT_DOUBLE_EQ(score(*plugin, L"A & B", L"A AND B"), 1 - 0.1 / 7);
  EXPECT_DOUBLE_EQ(score(*plugin, L"A AND B", L"A & B"), 1 - 0.1 / 5);
  EXPECT_DOUBLE_EQ(score(*plugin, L"OAK", L"0AK"), 1 - 50.0 / 400);
  EXPECT_DOUBLE_EQ(score(*plugin, L"0AK", L"OAK"), 1 - 100.0 / 400);
  // A class: every character of from to every character of to, one way.
  EXPECT_DOUBLE_EQ(score(*plugin, L"KEN", L"KYN"), 1 - 25.0 / 400);
  EXPECT_DOUBLE_EQ(score(*plugin, L"KIN", L"KYN"), 1 - 25.0 / 400);
  EXPECT_DOUBLE_EQ(score(*plugin, L"KYN", L"KEN"), 1 - 100.0 / 400);
  // Other kinds add nothing.
  EXPECT_DOUBLE_EQ(score(*plugin, L"X", L"ZZ"), 1 - 200.0 / 300);
}

TEST_F(Score_plugin_fixture, compare_mode_and_character_table_settings) {
  Property_set_impl settings;
  settings.set_property("CharacterTable", Variant(L"EMPTY"));
  settings.set_property("CompareMode", Variant(L"TryIntegers"));
  table_.transitions = {score_transition(L"1", L"2", 1, 0.0, 90.0, false)};
  auto plugin = make("CalculateScore", settings);
  EXPECT_DOUBLE_EQ(score(*plugin, L"0012", L"12"), 1.0);
  EXPECT_DOUBLE_EQ(score(*plugin, L"1", L"2"), 0.0);  // the empty table: no cost items
  settings.set_property("CharacterTable", Variant(L"nothing"));
  EXPECT_EQ(geocode_error_code([&] { make("CalculateScore", settings); }), 7);
  Property_set_impl none;
  EXPECT_EQ(geocode_error_code([&] { create_plugin("CalculateScore")->initialize(none, nullptr, {}); }), 10);
}

TEST_F(Score_plugin_fixture, inputs_and_alias_flags) {
  table_.transitions = {score_transition(L"ST", L"STREET", 1, 0.1, 90.0, false)};
  auto plugin = make("CalculateScore");
  Variant result;
  Test_inputs three({text(L"A"), text(L"B"), text(L"C")});
  EXPECT_EQ(geocode_error_code([&] { plugin->calculate(&three, nullptr, result); }), 10);
  EXPECT_EQ(result.type, Variant::Variant_type::empty);
  EXPECT_EQ(geocode_error_code([&] { plugin->calculate(nullptr, nullptr, result); }), 10);
  Test_inputs geometry({Variant(std::shared_ptr<Geometry::Geometry>(new Geometry::Point(0, 0))), text(L"B")});
  EXPECT_THROW(plugin->calculate(&geometry, nullptr, result), std::runtime_error);
  Test_inputs numbers({Variant(12), Variant(12.0)});
  plugin->calculate(&numbers, nullptr, result);
  EXPECT_EQ(result.value.d, 1.0);  // both read as the text 12

  // Flags on the first text: a flagged character starts no substitution.
  auto* score_plugin = static_cast<Plugin_calculate_score*>(plugin.get());
  const auto flags = [](std::vector<Variant> items) { return Variant(std::move(items)); };
  Test_inputs aliased({text(L"ST"), text(L"STREET")});
  aliased.extended = {flags({Variant(true), Variant(false)})};
  plugin->calculate(&aliased, nullptr, result);
  EXPECT_DOUBLE_EQ(result.value.d, 1 - 400.0 / 700);
  Test_inputs free_text({text(L"ST"), text(L"STREET")});
  free_text.extended = {flags({Variant(), text(L"TRUE")})};
  plugin = make("CalculateScore");  // a fresh cache
  plugin->calculate(&free_text, nullptr, result);
  EXPECT_DOUBLE_EQ(result.value.d, 1 - 0.1 / 6);

  // Flag kinds and counts.
  unsigned n = 99;
  score_plugin = static_cast<Plugin_calculate_score*>(plugin.get());
  Test_inputs none({text(L"AB"), text(L"ABC")});
  EXPECT_EQ(score_plugin->get_text_alias_flags(&none, n), nullptr);
  EXPECT_EQ(n, 0u);
  struct Flag_case {
    std::vector<Variant> first;
    std::vector<Variant> second;
    std::vector<bool> expected;
  };
  plugin->calculate(&none, nullptr, result);  // texts AB and ABC
  const Flag_case cases[] = {
      {{Variant(1), Variant(-1)}, {}, {true, false}},
      {{Variant(0.5), text(L"-1")}, {}, {true, true}},
      {{}, {Variant(false), text(L"1"), text(L"yes")}, {false, true, false}},  // describe the second text
  };
  for (const Flag_case& c : cases) {
    Test_inputs in({text(L"AB"), text(L"ABC")});
    in.extended = {c.first.empty() ? Variant() : flags(c.first), c.second.empty() ? Variant() : flags(c.second)};
    const std::unique_ptr<bool[]> mask = score_plugin->get_text_alias_flags(&in, n);
    ASSERT_EQ(n, c.expected.size());
    for (unsigned i = 0; i < n; ++i) EXPECT_EQ(mask[i], c.expected[i]) << i;
  }
  Test_inputs short_flags({text(L"AB"), text(L"ABC")});
  short_flags.extended = {flags({Variant(true)})};
  try {
    score_plugin->get_text_alias_flags(&short_flags, n);
    ADD_FAILURE();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Index is out of range");
  }
  Test_inputs bad_kind({text(L"AB"), text(L"ABC")});
  bad_kind.extended = {flags({Variant(true), Variant(std::vector<Variant>())})};
  EXPECT_THROW(score_plugin->get_text_alias_flags(&bad_kind, n), std::runtime_error);
}

TEST_F(Score_plugin_fixture, permutable_score_matches_words_in_any_order) {
  auto plugin = make("CalculatePermutableScore");
  const struct {
    const wchar_t* a;
    const wchar_t* b;
    double expected;
  } cases[] = {
      {L"MAIN STREET", L"STREET MAIN", 1.0},       // whole 1/6, words 0.8 + 0.2 x 2 / 2
      {L"MAIN", L"MAIN STREET", 0.9},              // 0.8 + 0.2 x 1 / 2
      {L"ELM", L"OAK", 0.25},                      // whole and words alike
      {L"MAIN,,ST", L"ST - MAIN", 1.0},            // runs of separators are one
      // Greedy: OAK takes OAK, ELM the PINE left (0.2), the first text's
      // PINE is left over and adds nothing.
      {L"OAK ELM PINE", L"PINE OAK", 0.8 + 0.2 * 1.2 / 3},
      {L"AB CD", L"XY ZW", 1.0 / 3},               // whole and words alike
      {L"MAIN ST", L"MAINST", 1 - 100.0 / 800},    // whole wins over the words' 5/14
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.a, c.a + std::wcslen(c.a)) << " / "
                                    << std::string(c.b, c.b + std::wcslen(c.b)));
    EXPECT_NEAR(score(*plugin, c.a, c.b), c.expected, 1e-12);
  }
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
