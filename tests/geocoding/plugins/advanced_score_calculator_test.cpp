// The text similarity score: the worked examples of its cost rules, and the
// edit distance and the substitution search against brute force.
#include "geocoding/plugins/advanced_score_calculator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <random>
#include <tuple>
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

TEST(Advanced_score_calculator, cache_forgets_as_a_recency_list_does) {
  Advanced_score_calculator calculator;
  std::list<std::pair<std::wstring, double>> model;  // most recent first
  std::mt19937 rng(5);
  for (int step = 0; step < 3000; ++step) {
    const std::wstring key = std::to_wstring(rng() % 160);
    auto found = std::find_if(model.begin(), model.end(), [&](const auto& e) { return e.first == key; });
    double s = -1.0;
    if (rng() % 2 == 0) {
      const bool hit = calculator.find_score(key.c_str(), L"T", &s);
      ASSERT_EQ(hit, found != model.end()) << step;
      if (hit) {
        EXPECT_EQ(s, found->second);
        model.splice(model.begin(), model, found);
      }
    } else if (found == model.end()) {
      calculator.add_score(key.c_str(), L"T", step);
      model.emplace_front(key, step);
      if (model.size() > Advanced_score_calculator::cache_size) model.pop_back();
    }
  }
}

// The cost model written out plainly: normalised costs as maps, edit
// distances by enumerating every edit script.
struct Brute_costs {
  std::map<std::pair<wchar_t, wchar_t>, double> replace;  // normalised
  std::map<wchar_t, double> insert;                       // normalised
  std::wstring doubles;
  double double_cost = 0.0;  // normalised
  double default_cost = 100.0;

  double replace_cost(wchar_t a, wchar_t b) const {
    if (a == b) return 0.0;
    const auto found = replace.find({a, b});
    return found == replace.end() ? default_cost : found->second;
  }
  double insert_cost(wchar_t c) const {
    const auto found = insert.find(c);
    return found == insert.end() ? 100.0 : found->second;
  }
  double doubling_cost(wchar_t c) const {
    return doubles.find(c) != std::wstring::npos ? double_cost : default_cost / 2;
  }
};

// Every edit script from a[0, i) to b[0, j): the cheapest one's cost. An edit
// deleting a[i-1] (inserting b[j-1]) is a doubling when that character repeats
// a neighbour and matches the other text's character at the same cell.
double brute_distance(const Brute_costs& k, const std::wstring& a, const std::wstring& b, std::size_t i,
                      std::size_t j) {
  if (i == 0) return 100.0 * static_cast<double>(j);
  if (j == 0) return 100.0 * static_cast<double>(i);
  const wchar_t x = a[i - 1];
  const wchar_t y = b[j - 1];
  const auto doubled = [](const std::wstring& t, std::size_t p) {
    return (p >= 2 && t[p - 2] == t[p - 1]) || (p < t.size() && t[p] == t[p - 1]);
  };
  const double del = x == y && doubled(a, i) ? k.doubling_cost(x) : k.insert_cost(x);
  const double ins = x == y && doubled(b, j) ? k.doubling_cost(y) : k.insert_cost(y);
  return std::min({k.replace_cost(x, y) + brute_distance(k, a, b, i - 1, j - 1),
                   ins + brute_distance(k, a, b, i, j - 1), del + brute_distance(k, a, b, i - 1, j)});
}

double brute_score(const Brute_costs& k, const std::wstring& a, const std::wstring& b) {
  if (a.empty() && b.empty()) return 1.0;
  return 1 - brute_distance(k, a, b, a.size(), b.size()) / (100.0 * static_cast<double>(std::max(a.size(), b.size()) + 1));
}

TEST(Advanced_score_calculator, edit_distance_matches_every_edit_script) {
  std::mt19937 rng(9123);
  const std::wstring alphabet = L"ABL -0O";
  const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  const auto random_text = [&](std::size_t most) {
    std::wstring t;
    for (std::size_t n = pick(most + 1); n > 0; --n) t += alphabet[pick(alphabet.size())];
    return t;
  };
  for (int round = 0; round < 40; ++round) {
    Advanced_score_calculator calculator;
    Brute_costs k;
    // Raw costs up to 2: the largest sets the scale.
    std::vector<std::tuple<wchar_t, std::wstring, double>> items;
    std::vector<std::pair<wchar_t, double>> insignificant;
    double m = 1.0;
    for (std::size_t n = pick(4); n > 0; --n) {
      items.emplace_back(alphabet[pick(alphabet.size())], random_text(2), 0.25 * static_cast<double>(pick(9)));
      m = std::max(m, std::get<2>(items.back()));
    }
    for (std::size_t n = pick(3); n > 0; --n) {
      insignificant.emplace_back(alphabet[pick(alphabet.size())], 0.25 * static_cast<double>(pick(9)));
      m = std::max(m, insignificant.back().second);
    }
    const std::wstring doubles = random_text(2);
    const double double_cost = 0.1 * static_cast<double>(pick(5));
    for (const auto& item : items) {
      calculator.add_cost_item(std::get<0>(item), std::get<1>(item), std::get<2>(item));
      for (wchar_t t : std::get<1>(item))
        k.replace[{std::get<0>(item), t}] = t == std::get<0>(item) ? 0.0 : 100.0 * std::get<2>(item) / m;
    }
    for (const auto& entry : insignificant) {
      calculator.set_insignificant_character(std::wstring(1, entry.first), entry.second);
      k.insert[entry.first] = 100.0 * entry.second / m;
    }
    calculator.set_double_characters(doubles, double_cost);
    k.doubles = doubles;
    k.double_cost = 100.0 * double_cost / m;
    k.default_cost = 100.0 / m;
    for (int pair = 0; pair < 12; ++pair) {
      const std::wstring a = random_text(5);
      const std::wstring b = random_text(5);
      EXPECT_NEAR(calculator.calculate_levenshtein_score(a.c_str(), b.c_str()), brute_score(k, a, b), 1e-12)
          << "round " << round << ": '" << std::string(a.begin(), a.end()) << "' / '"
          << std::string(b.begin(), b.end()) << "'";
    }
  }
}

// Every sequence of substitutions the search may try: from the text, replace
// the first occurrence after `start` of any substitution whose text occurs in
// the original text, unless a flag of the original text blocks its first
// character; score = edit score of the end text minus each step's penalty
// (cost / the longer of the target and the text after the step).
struct Brute_substitution {
  std::wstring from;
  std::vector<std::wstring> to;
  double cost;
};

// The same cost model by the plain table, for texts too long to enumerate.
double table_score(const Brute_costs& k, const std::wstring& a, const std::wstring& b) {
  if (a.empty() && b.empty()) return 1.0;
  std::vector<std::vector<double>> d(a.size() + 1, std::vector<double>(b.size() + 1));
  const auto doubled = [](const std::wstring& t, std::size_t p) {
    return (p >= 2 && t[p - 2] == t[p - 1]) || (p < t.size() && t[p] == t[p - 1]);
  };
  for (std::size_t i = 0; i <= a.size(); ++i) {
    for (std::size_t j = 0; j <= b.size(); ++j) {
      if (i == 0 || j == 0) {
        d[i][j] = 100.0 * static_cast<double>(i + j);
        continue;
      }
      const wchar_t x = a[i - 1];
      const wchar_t y = b[j - 1];
      const double del = x == y && doubled(a, i) ? k.doubling_cost(x) : k.insert_cost(x);
      const double ins = x == y && doubled(b, j) ? k.doubling_cost(y) : k.insert_cost(y);
      d[i][j] = std::min({k.replace_cost(x, y) + d[i - 1][j - 1], ins + d[i][j - 1], del + d[i - 1][j]});
    }
  }
  return 1 - d[a.size()][b.size()] / (100.0 * static_cast<double>(std::max(a.size(), b.size()) + 1));
}

double brute_best(const std::vector<Brute_substitution>& subs, const Brute_costs& k, const std::wstring& original,
                  const std::wstring& target, const std::vector<bool>& mask,
                  double (*scorer)(const Brute_costs&, const std::wstring&, const std::wstring&) = brute_score) {
  struct Path {
    std::wstring text;
    std::size_t start;
    // Original-text position of each character of `text` at or after start.
    std::vector<std::size_t> origin;
    double penalty;
  };
  std::vector<Path> open;
  std::vector<std::size_t> origin(original.size());
  for (std::size_t i = 0; i < origin.size(); ++i) origin[i] = i;
  open.push_back({original, 0, origin, 0.0});
  double best = -std::numeric_limits<double>::infinity();
  while (!open.empty()) {
    Path path = open.back();
    open.pop_back();
    best = std::max(best, scorer(k, path.text, target) - path.penalty);
    for (const Brute_substitution& s : subs) {
      if (original.find(s.from) == std::wstring::npos) continue;
      const std::size_t p = path.text.find(s.from, path.start);
      if (p == std::wstring::npos) continue;
      const std::size_t at = path.origin[p - path.start];
      if (at < mask.size() && mask[at]) continue;
      for (const std::wstring& r : s.to) {
        Path next;
        next.text = path.text.substr(0, p) + r + path.text.substr(p + s.from.size());
        next.start = p + r.size();
        next.origin.assign(path.origin.begin() + static_cast<std::ptrdiff_t>(p - path.start + s.from.size()),
                           path.origin.end());
        next.penalty =
            path.penalty + s.cost / static_cast<double>(std::max(target.size(), next.text.size()));
        open.push_back(next);
      }
    }
  }
  return best;
}

TEST(Advanced_score_calculator, substitution_search_matches_every_sequence) {
  std::mt19937 rng(4711);
  const std::wstring alphabet = L"ABC";
  const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  const auto random_text = [&](std::size_t least, std::size_t most) {
    std::wstring t;
    for (std::size_t n = least + pick(most - least + 1); n > 0; --n) t += alphabet[pick(alphabet.size())];
    return t;
  };
  Brute_costs k;  // default costs
  for (int round = 0; round < 300; ++round) {
    Advanced_score_calculator calculator;
    std::vector<Brute_substitution> subs;
    for (std::size_t n = 1 + pick(3); n > 0; --n) {
      const std::wstring from = random_text(1, 2);
      const std::wstring to = random_text(0, 2);
      const double cost = 0.1 * static_cast<double>(pick(4));
      calculator.add_substitution(from, to, cost);
      auto same = std::find_if(subs.begin(), subs.end(), [&](const Brute_substitution& s) { return s.from == from; });
      if (same == subs.end())
        subs.push_back({from, {to}, cost});
      else
        same->to.push_back(to);
    }
    const std::wstring a = random_text(0, 6);
    const std::wstring b = random_text(0, 6);
    std::vector<bool> mask(a.size());
    std::unique_ptr<bool[]> flags(new bool[a.size() + 1]);
    for (std::size_t i = 0; i < a.size(); ++i) flags[i] = mask[i] = pick(3) == 0;
    const std::string trace = std::string(a.begin(), a.end()) + " / " + std::string(b.begin(), b.end());
    EXPECT_NEAR(calculator.calculate_max_score(a.c_str(), b.c_str(), 0, nullptr, 0, 0),
                brute_best(subs, k, a, b, {}), 1e-12) << "round " << round << ": " << trace;
    EXPECT_NEAR(calculator.calculate_max_score(a.c_str(), b.c_str(), 0, flags.get(), static_cast<unsigned>(a.size()), 0),
                brute_best(subs, k, a, b, mask), 1e-12) << "round " << round << " masked: " << trace;
  }
}

// Long texts: their tables are too large to keep for the substitutions'
// shared rows, so every level computes its own.
TEST(Advanced_score_calculator, substitution_search_over_long_texts) {
  std::mt19937 rng(77);
  Brute_costs k;
  for (int round = 0; round < 4; ++round) {
    Advanced_score_calculator calculator;
    calculator.add_substitution(L"XY", L"Z", 0.2);
    calculator.add_substitution(L"Q", L"WW", 0.1);
    const std::vector<Brute_substitution> subs = {{L"XY", {L"Z"}, 0.2}, {L"Q", {L"WW"}, 0.1}};
    std::wstring a, b;
    for (int i = 0; i < 150; ++i) {
      a += static_cast<wchar_t>(L'A' + rng() % 6);
      b += static_cast<wchar_t>(L'A' + rng() % 6);
    }
    a.replace(20 + round, 2, L"XY");
    a[100 - round] = L'Q';
    b[30] = L'Z';
    EXPECT_NEAR(calculator.calculate_max_score(a.c_str(), b.c_str(), 0, nullptr, 0, 0),
                brute_best(subs, k, a, b, {}, table_score), 1e-12) << round;
  }
}

TEST(Advanced_score_calculator, substitution_search_is_bounded) {
  // Four one-letter substitutions over a text of forty letters: the search
  // space is far beyond any budget; the score stops at the best found.
  Advanced_score_calculator calculator;
  for (const wchar_t* from : {L"N", L"S", L"E", L"W"}) calculator.add_substitution(from, L"X", 0.01);
  const std::wstring text = L"NSEWNSEWNSEWNSEWNSEWNSEWNSEWNSEWNSEWNSEW";
  const std::wstring target(40, L'X');
  const double s = calculator.calculate(text.c_str(), target.c_str(), nullptr, 0);
  EXPECT_GT(s, 1 - 4000.0 / 4100);
  EXPECT_LE(s, 1.0);
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
