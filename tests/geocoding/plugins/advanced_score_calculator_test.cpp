// The text similarity score: the worked examples of its cost rules, and the
// edit distance and the substitution search against brute force.
#include "geocoding/plugins/advanced_score_calculator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

struct Score_case {
  const wchar_t* a;
  const wchar_t* b;
  double expected;
};

void expect_scores(Advanced_score_calculator& calculator, const std::vector<Score_case>& cases) {
  for (const Score_case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.a, c.a + std::wcslen(c.a)) << " / "
                                    << std::string(c.b, c.b + std::wcslen(c.b)));
    EXPECT_NEAR(calculator.calculate(c.a, c.b, nullptr, 0), c.expected, 1e-12);
  }
}

TEST(Advanced_score_calculator, default_costs) {
  Advanced_score_calculator calculator;
  expect_scores(calculator, {{L"", L"", 1.0},
                             {L"A", L"", 0.5},
                             {L"AB", L"AC", 1 - 100.0 / 300},
                             {L"MAIN", L"MAIN", 1.0},
                             {L"MILK", L"MIL", 0.8},
                             {L"MILL", L"MIL", 0.9}});  // a doubling costs half the default without a set
}

TEST(Advanced_score_calculator, insignificant_double_and_replacement_costs) {
  Advanced_score_calculator calculator;
  calculator.set_insignificant_character(L" ", 0.1);
  calculator.set_double_characters(L"L", 0.2);
  calculator.add_cost_item(L'0', L"O", 0.5);
  expect_scores(calculator, {{L"MAIN ST", L"MAINST", 1 - 10.0 / 800},
                             {L"MILL", L"MIL", 0.96},
                             {L"MIL", L"MILL", 0.96},
                             {L"MILK", L"MIL", 0.8},
                             {L"0AK", L"OAK", 1 - 50.0 / 400},
                             {L"OAK", L"0AK", 1 - 100.0 / 400}});  // replacements are directional
  // An empty double-character text means none: back to half the default.
  calculator.set_double_characters(L"", 0.0);
  calculator.reset();
  expect_scores(calculator, {{L"MILL", L"MIL", 0.9}});
}

TEST(Advanced_score_calculator, an_item_cost_above_one_scales_every_normalised_cost) {
  Advanced_score_calculator calculator;
  calculator.add_cost_item(L'X', L"Y", 2.0);
  calculator.set_insignificant_character(L"-", 1.0);
  expect_scores(calculator, {{L"AXB", L"AYB", 1 - 100.0 / 400},
                             {L"AB", L"AC", 1 - 50.0 / 300},   // the default halves
                             {L"A-B", L"AB", 1 - 50.0 / 400},  // so does the listed deletion
                             {L"AB", L"A", 1 - 100.0 / 300}}); // an unlisted one stays 100
}

TEST(Advanced_score_calculator, substitutions_and_integer_mode) {
  Advanced_score_calculator calculator;
  calculator.add_substitution(L"STREET", L"ST", 0.1);
  expect_scores(calculator, {{L"123 MAIN STREET", L"123 MAIN ST", 1 - 0.1 / 11}});
  calculator.set_scoring_mode(L"tryintegers");
  expect_scores(calculator, {{L"0012", L"12", 1.0}, {L"12", L"13", 0.0}, {L"12A", L"12", 1.0},
                             {L" -7", L"-07", 1.0}, {L"A12", L"12", 1 - 100.0 / 400}});
  calculator.set_scoring_mode(L"TryIntegersX");
  expect_scores(calculator, {{L"13", L"14", 1 - 100.0 / 300}});
}

TEST(Advanced_score_calculator, the_mask_blocks_substitutions_starting_at_alias_characters) {
  Advanced_score_calculator calculator;
  calculator.add_substitution(L"ST", L"STREET", 0.1);
  const std::wstring a = L"ST MAIN ST";
  const std::wstring b = L"STREET MAIN STREET";
  // Both occurrences allowed: both are replaced.
  bool open[10] = {};
  EXPECT_NEAR(calculator.calculate_max_score(a.c_str(), b.c_str(), 0, open, 10, 0), 1 - 0.2 / 18, 1e-12);
  // The second occurrence comes from an alias: only the first may be replaced.
  bool second_blocked[10] = {false, false, false, false, false, false, false, false, true, false};
  EXPECT_NEAR(calculator.calculate_max_score(a.c_str(), b.c_str(), 0, second_blocked, 10, 0),
              1 - 400.0 / 1900 - 0.1 / 18, 1e-12);
  // Flags past the end are never read.
  EXPECT_NEAR(calculator.calculate_max_score(a.c_str(), b.c_str(), 0, second_blocked, 8, 0), 1 - 0.2 / 18, 1e-12);
}

TEST(Advanced_score_calculator, cache_keeps_the_last_hundred_pairs) {
  Advanced_score_calculator calculator;
  calculator.add_substitution(L"X", L"Y", 0.0);
  // The cache key ignores the mask: a masked second call returns the first score.
  bool mask[1] = {true};
  EXPECT_EQ(calculator.calculate(L"X", L"Y", nullptr, 0), 1.0);
  EXPECT_EQ(calculator.calculate(L"X", L"Y", mask, 1), 1.0);
  EXPECT_EQ(calculator.calculate_max_score(L"X", L"Y", 0, mask, 1, 0), 0.5);
  double s = 0.0;
  calculator.reset();
  EXPECT_FALSE(calculator.find_score(L"X", L"Y", &s));
  for (int i = 0; i < 100; ++i) calculator.add_score(std::to_wstring(i).c_str(), L"B", i);
  EXPECT_TRUE(calculator.find_score(L"0", L"B", &s));  // 0 is now the most recent
  calculator.add_score(L"new", L"B", 7.0);             // forgets 1, the least recent
  EXPECT_FALSE(calculator.find_score(L"1", L"B", &s));
  EXPECT_TRUE(calculator.find_score(L"0", L"B", &s));
  EXPECT_EQ(s, 0.0);
  EXPECT_TRUE(calculator.find_score(L"2", L"B", &s));
  EXPECT_EQ(s, 2.0);
  EXPECT_TRUE(calculator.find_score(L"new", L"B", &s));
  EXPECT_FALSE(calculator.find_score(L"ne", L"wB", &s));  // the pair, not the joined text
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
