// The fuzzy search strategy: cost table, search vectors (exact prefix, skips,
// doubles, last-skip characters, string substitutions), the rebuild per
// spelling sensitivity, and misspellings found through a data-store
// dictionary within and beyond the sensitivity.
#include "geocoding/grammar/search_strategy_impl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "geocoding/grammar/grammar_dictionary.h"
#include "geocoding/grammar/symbol.h"
#include "geocoding/store/dictionary.h"
#include "geocoding/store/dictionary_tree.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

Transition_item strategy_transition(const wchar_t* from, const wchar_t* to, double level, double cost, bool symmetric,
                           std::uint8_t type) {
  Transition_item t;
  t.from_text = from;
  t.to_text = to;
  t.level = level;
  t.cost = cost;
  t.symmetric = symmetric;
  t.transition_type = type;
  return t;
}

Character_list_item strategy_chars(const wchar_t* text, double level, double cost = 1.0, bool verbatim = false) {
  Character_list_item c;
  c.characters = text;
  c.level = level;
  c.cost = cost;
  c.verbatim = verbatim;
  return c;
}

Penalties_list_item strategy_penalties(std::vector<std::uint32_t> values, double level) {
  Penalties_list_item p;
  p.max_penalties = std::move(values);
  p.level = level;
  return p;
}

Search_strategy::Vector strategy_vector_at(Search_strategy& s, const wchar_t* key, unsigned position) {
  Search_strategy::Vector v;
  s.get_search_vector(key, static_cast<unsigned>(std::wcslen(key)), position, v);
  return v;
}

TEST(Search_strategy_text, split_and_remove_duplicates) {
  EXPECT_TRUE(split(L"", L" ,").empty());
  EXPECT_EQ(split(L"a b", L""), (std::vector<std::wstring>{L"a b"}));
  EXPECT_EQ(split(L", ph,f  v,", L" ,"), (std::vector<std::wstring>{L"ph", L"f", L"v"}));
  std::wstring t = L"cabbac";
  remove_duplicates(t);
  EXPECT_EQ(t, L"abc");
}

TEST(Search_strategy_cost_table, costs_from_the_scoring_table) {
  Equivalency_table scoring;
  scoring.transitions.push_back(strategy_transition(L"a", L"e", 0, 0.25, false, 2));
  scoring.transitions.push_back(strategy_transition(L"o", L"u", 0, 0.5, true, 2));
  scoring.character_list_1.push_back(strategy_chars(L"h", 40, 0.3));
  scoring.character_list_1.push_back(strategy_chars(L"w", 10, 0.7));
  scoring.character_list_2.push_back(strategy_chars(L"l", 100, 0.2));

  Search_strategy_impl none;
  none.initialize(nullptr, nullptr);
  EXPECT_EQ(none.get_cost(L'a', L'a'), 1.0);
  EXPECT_EQ(none.get_cost(L'a'), 1.0);
  EXPECT_EQ(none.get_double_cost(L'l'), 1.0);

  Search_strategy_impl s;
  s.initialize(nullptr, &scoring);
  EXPECT_EQ(s.get_cost(L'a', L'a'), 0.0);
  EXPECT_EQ(s.get_cost(L'a', L'e'), 0.25);
  EXPECT_EQ(s.get_cost(L'e', L'a'), 1.0);
  EXPECT_EQ(s.get_cost(L'o', L'u'), 0.5);
  EXPECT_EQ(s.get_cost(L'u', L'o'), 0.5);
  EXPECT_EQ(s.get_cost(L'H'), 0.3);  // both case forms
  EXPECT_EQ(s.get_double_cost(L'L'), 0.2);
  // A list record below the sensitivity contributes no cost.
  s.set_spelling_sensitivity(20, nullptr);
  EXPECT_EQ(s.get_cost(L'h'), 0.3);
  EXPECT_EQ(s.get_cost(L'w'), 1.0);
}

TEST(Search_strategy_impl, search_vectors) {
  Equivalency_table m;
  m.penalties.push_back(strategy_penalties({1, 2, 2, 2}, 100));
  m.character_list_1.push_back(strategy_chars(L"e", 100));   // skippable
  m.character_list_2.push_back(strategy_chars(L"l", 100));   // doubled
  m.character_list_3.push_back(strategy_chars(L"c", 100));   // may end a word
  m.transitions.push_back(strategy_transition(L"a", L"e", 100, 1, true, 2));
  Search_strategy_impl s;
  s.initialize(&m, nullptr);
  EXPECT_EQ(s.get_exact_prefix_length(), 0u);
  EXPECT_EQ(s.get_max_penalty(3), 2u);
  EXPECT_EQ(s.get_max_penalty(40), 2u);  // the last entry repeats

  Search_strategy::Vector v = strategy_vector_at(s, L"abc", 0);
  EXPECT_EQ(v.characters, L"Aae");
  EXPECT_FALSE(v.free_children);
  EXPECT_FALSE(v.skippable);
  v = strategy_vector_at(s, L"ebc", 0);
  EXPECT_TRUE(v.skippable);  // the class flag at position 0

  // After a blank and before a letter: no skip, no extra character.
  v = strategy_vector_at(s, L"ab ed", 3);
  EXPECT_FALSE(v.free_children);
  EXPECT_FALSE(v.skippable);
  // The second l of a doubled l.
  v = strategy_vector_at(s, L"hello", 3);
  EXPECT_EQ(v.characters, L"Ll");
  EXPECT_TRUE(v.skippable);
  EXPECT_TRUE(v.free_children);
  // The character before a doubled one offers it too.
  v = strategy_vector_at(s, L"helo", 1);
  EXPECT_EQ(v.characters, L"ELael");
  // The key's end follows: skip when c may end a word.
  v = strategy_vector_at(s, L"abc", 2);
  EXPECT_TRUE(v.skippable);
  v = strategy_vector_at(s, L"abd", 2);
  EXPECT_FALSE(v.skippable);
  // Unknown characters get their case pair and an empty class.
  v = strategy_vector_at(s, L"x#", 1);
  EXPECT_EQ(v.characters, L"#");
  EXPECT_EQ(s.get_char_classes().count(L'#'), 1u);
  v = strategy_vector_at(s, L"77", 0);
  EXPECT_EQ(v.characters, L"7");

  s.set_skip_stay(false);
  v = strategy_vector_at(s, L"hello", 3);
  EXPECT_FALSE(v.skippable);
  EXPECT_FALSE(v.free_children);
  s.set_skip_stay(true);

  Search_strategy::Vector untouched;
  untouched.characters = L"q";
  EXPECT_THROW(
      {
        try {
          s.get_search_vector(L"ab", 2, 2, untouched);
        } catch (const std::out_of_range& e) {
          EXPECT_STREQ(e.what(), "Key position is out of range");
          throw;
        }
      },
      std::out_of_range);
  EXPECT_EQ(untouched.characters, L"q");
}

TEST(Search_strategy_impl, exact_prefix_and_string_substitutions) {
  Equivalency_table m;
  m.penalties.push_back(strategy_penalties({0, 1, 1}, 100));
  m.character_list_1.push_back(strategy_chars(L"p", 100));
  m.transitions.push_back(strategy_transition(L"ph", L"f", 100, 1, true, 1));
  m.transitions.push_back(strategy_transition(L"h", L"h", 100, 1, false, 1));  // one character each: a class
  m.transitions.push_back(strategy_transition(L"ck, kk", L"k", 100, 1, false, 1));
  m.transitions.push_back(strategy_transition(L"ph", L"v", 100, 1, false, 1));
  Search_strategy_impl s;
  s.initialize(&m, nullptr);
  EXPECT_EQ(s.get_exact_prefix_length(), 1u);
  const auto& subs = s.get_string_substitutions();
  ASSERT_EQ(subs.size(), 4u);
  EXPECT_EQ(subs[0].first, L"ph");
  EXPECT_EQ(subs[0].second, (std::vector<std::wstring>{L"f", L"v"}));  // merged: sorted
  EXPECT_EQ(subs[1].first, L"f");
  EXPECT_EQ(subs[1].second, (std::vector<std::wstring>{L"ph"}));
  EXPECT_EQ(subs[2].first, L"ck");
  EXPECT_EQ(subs[3].first, L"kk");

  // Inside the exact prefix: the case pair only, never a skip, but text
  // substitutions are still offered.
  Search_strategy::Vector v = strategy_vector_at(s, L"philip", 0);
  EXPECT_EQ(v.characters, L"Pp");
  EXPECT_FALSE(v.skippable);
  EXPECT_FALSE(v.free_children);
  ASSERT_EQ(v.substitutions.size(), 2u);
  EXPECT_EQ(v.substitutions[0], std::make_pair(std::wstring(L"f"), 2u));
  EXPECT_EQ(v.substitutions[1], std::make_pair(std::wstring(L"v"), 2u));
  // A source whose later character has no class cannot continue: the 'k'
  // of "kk" has none, so "kk" never matches.
  EXPECT_TRUE(strategy_vector_at(s, L"akk", 1).substitutions.empty());
  EXPECT_TRUE(strategy_vector_at(s, L"a", 0).substitutions.empty());

  Search_strategy_impl plain;
  const Equivalency_table empty;
  plain.initialize(&empty, nullptr);
  EXPECT_EQ(plain.get_max_penalty(0), 0u);
  EXPECT_EQ(plain.get_exact_prefix_length(), 0u);
  EXPECT_TRUE(strategy_vector_at(plain, L"ph", 0).substitutions.empty());
}

TEST(Search_strategy_impl, spelling_sensitivity_rebuilds) {
  Equivalency_table m;
  m.penalties.push_back(strategy_penalties({0, 0, 1}, 60));
  m.penalties.push_back(strategy_penalties({1, 1}, 90));
  m.character_list_2.push_back(strategy_chars(L"l", 50));
  Search_strategy_impl s;
  s.initialize(&m, nullptr);
  struct Case {
    double sensitivity;
    bool changed;
    std::vector<unsigned> penalties;
    unsigned exact_prefix;
    std::wstring doubles;
  };
  const double nan = std::nan("");
  const std::vector<Case> cases = {
      {0, false, {0, 0, 1}, 2, L"Ll"},
      {50, true, {0, 0, 1}, 2, L"Ll"},
      {50, false, {0, 0, 1}, 2, L"Ll"},
      {70, true, {1, 1}, 0, L""},
      {95, true, {0, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5}, 1, L""},
      {nan, true, {0, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5}, 1, L""},
      {nan, true, {0, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5}, 1, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sensitivity);
    bool changed = !c.changed;
    s.set_spelling_sensitivity(c.sensitivity, &changed);
    EXPECT_EQ(changed, c.changed);
    EXPECT_EQ(s.get_max_penalties(), c.penalties);
    EXPECT_EQ(s.get_exact_prefix_length(), c.exact_prefix);
    EXPECT_EQ(s.get_double_chars(), c.doubles);
  }

  // An unknown transition type fails only where it is active; the value
  // then stays the previous one.
  Equivalency_table bad;
  bad.transitions.push_back(strategy_transition(L"a", L"b", 40, 1, false, 3));
  Search_strategy_impl b;
  EXPECT_THROW(
      {
        try {
          b.initialize(&bad, nullptr);
        } catch (const std::invalid_argument& e) {
          EXPECT_STREQ(e.what(), "Unsupported transition type");
          throw;
        }
      },
      std::invalid_argument);
  bool changed = false;
  b.set_spelling_sensitivity(50, &changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(b.get_spelling_sensitivity(), 50.0);
  EXPECT_THROW(b.set_spelling_sensitivity(10, &changed), std::invalid_argument);
  EXPECT_TRUE(changed);
  EXPECT_EQ(b.get_spelling_sensitivity(), 50.0);
}

TEST(Search_strategy_impl, built_in_classes) {
  Search_strategy_impl s;
  s.initialize(nullptr, nullptr);
  const auto& classes = s.get_char_classes();
  std::wstring row1 = L"AOaoÀÁÄÅÓÔÕÖØàáâãäåðòóôõöøĀāăĄąŐő";
  remove_duplicates(row1);
  EXPECT_EQ(classes.at(L'a').similar, row1);
  EXPECT_NE(classes.at(L'u').similar.find(L'ű'), std::wstring::npos);
  EXPECT_TRUE(classes.at(L'A').skippable);
  EXPECT_FALSE(classes.at(L'B').skippable);
  EXPECT_TRUE(classes.at(L' ').skippable);
  EXPECT_EQ(s.get_max_penalty(7), 0u);
  for (wchar_t c = L'A'; c <= L'Z'; ++c) EXPECT_EQ(classes.count(c), 1u) << static_cast<char>(c);
}

// Misspellings of dictionary keys found through the data-store search, or
// not, by the penalties the sensitivity selects.
TEST(Search_strategy_impl, misspellings_within_and_beyond_the_sensitivity) {
  Equivalency_table m;
  m.penalties.push_back(strategy_penalties({0, 1, 1, 1, 1, 1}, 60));
  m.penalties.push_back(strategy_penalties({0}, 90));
  m.transitions.push_back(strategy_transition(L"MNmn", L"MNmn", 100, 1, true, 2));
  m.transitions.push_back(strategy_transition(L"ph", L"f", 100, 1, true, 1));
  // Later characters of a substitution source need a class of their own.
  m.transitions.push_back(strategy_transition(L"h", L"h", 100, 1, false, 2));
  Search_strategy_impl s;
  s.initialize(&m, nullptr);
  auto dict = build_dictionary({L"ELM", L"FILMORE", L"MAIN", L"MAPLE"});
  auto ids = [&](const wchar_t* text) {
    std::vector<unsigned> found;
    auto browser = dict->find(text, static_cast<unsigned>(std::wcslen(text)), &s);
    Search_result_item item;
    while (browser && browser->next(&item)) found.push_back(item.id);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
  };
  struct Case {
    double sensitivity;
    const wchar_t* text;
    std::vector<unsigned> ids;
  };
  const std::vector<Case> cases = {
      {50, L"main", {2}},      {50, L"maim", {2}},  {50, L"naim", {}},  // the first position is exact
      {50, L"maxn", {}},       {50, L"phILMORE", {1}},                    // text substitution
      {95, L"maim", {2}},      {95, L"main", {2}},  {70, L"maim", {}},  // 95: the default limits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sensitivity << " " << std::string(c.text, c.text + std::wcslen(c.text)));
    s.set_spelling_sensitivity(c.sensitivity, nullptr);
    EXPECT_EQ(ids(c.text), c.ids);
  }
}

// Prefix matches through a text substitution of the matching table: the
// substituted step stands at its key's end at once, so the key ends after
// each input character the substitution stands for; the walk goes on from
// there after the last one.
TEST(Search_strategy_impl, prefix_matches_through_text_substitutions) {
  Equivalency_table m;
  m.transitions.push_back(strategy_transition(L"ph", L"f", 100, 1, false, 1));
  m.transitions.push_back(strategy_transition(L"h", L"h", 100, 1, false, 2));
  Search_strategy_impl s;
  s.initialize(&m, nullptr);
  auto dict = build_dictionary({L"F", L"FIL", L"PHIL"});
  struct Case {
    const wchar_t* text;
    std::map<unsigned, std::set<unsigned>> ends;  // end -> key ids, every one exact and scored 1
  };
  const std::vector<Case> cases = {
      {L"ph", {{1, {0}}, {2, {0}}}},
      {L"phil", {{1, {0}}, {2, {0}}, {4, {1, 2}}}},
      {L"fil", {{1, {0}}, {3, {1}}}},
      {L"pil", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::wcslen(c.text)));
    dict->clear_cache();
    std::shared_ptr<Results_browser<Match_result_item>> result;
    std::map<unsigned, std::set<unsigned>> ends;
    if (dict->match(c.text, static_cast<unsigned>(std::wcslen(c.text)), nullptr, false, &s, false, &result)) {
      result->reset();
      Match_result_item match;
      while (result->next(&match)) {
        match.browser->reset();
        Search_result_item item;
        while (match.browser->next(&item)) {
          ends[match.length].insert(item.id);
          EXPECT_TRUE(item.preferred);
          EXPECT_EQ(item.score, 1.0);
        }
      }
    }
    EXPECT_EQ(ends, c.ends);
  }
}

// Grammar dictionaries searched through a strategy: the first stored word
// the text begins with, misspelt within the classes, and prefix matches that
// resume where they stopped.
TEST(Grammar_dictionary, fuzzy_find_and_match) {
  auto builtin = std::make_shared<Search_strategy_impl>();
  builtin->initialize(nullptr, nullptr);
  Terminal_dictionary d;
  Symbol street, st, s, empty;
  d.add_string(L"STREET", &street);
  d.add_string(L"ST", &st);
  d.add_string(L"S", &s);
  const Grammar_dictionary<Symbol>::Value* values = nullptr;
  EXPECT_FALSE(d.find(L"STREETS", &values));
  d.strategy = builtin;
  struct Case {
    const wchar_t* text;
    const Symbol* item;  // null: not found
  };
  // The walk meets the shortest stored word first.
  const std::vector<Case> cases = {
      {L"STREETS", &s}, {L"street", &s}, {L"xs", nullptr}, {L"", nullptr}, {L"9", nullptr}};
  for (const Case& c : cases) {
    values = nullptr;
    EXPECT_EQ(d.find(c.text, &values), c.item != nullptr);
    if (c.item) {
      ASSERT_NE(values, nullptr);
      EXPECT_EQ(values->item, c.item);
    }
  }
  Terminal_dictionary only;
  only.add_string(L"STREET", &street);
  only.add_string(L"", &empty);
  only.strategy = builtin;
  for (const wchar_t* text : {L"STREETS", L"strIIt", L"CTREET", L"sdreed"}) {
    values = nullptr;
    ASSERT_TRUE(only.find(text, &values)) << std::string(text, text + std::wcslen(text));
    EXPECT_EQ(values->item, &street);
  }
  EXPECT_FALSE(only.find(L"STRAAT", &values));  // A is not in the class of E
  EXPECT_FALSE(only.find(L"", &values));       // never the empty text
  EXPECT_FALSE(only.find(L"STREE", &values));

  // Prefix matches: every word once (not once per case form of each of its
  // letters), then the empty text; a copied handle goes on independently.
  d.add_string(L"", &empty);
  const std::wstring text = L"ctriit 5";
  Grammar_dictionary<Symbol>::Match_handle h;
  h.text_start = h.text_position = text.c_str();
  std::set<std::size_t> ends;
  std::vector<const Symbol*> items;
  bool copied = false;
  Grammar_dictionary<Symbol>::Match_handle copy;
  while (d.match(h)) {
    ends.insert(static_cast<std::size_t>(h.text_position - text.c_str()));
    items.push_back(h.result->values->item);
    if (!copied) {
      copy = h;
      copied = true;
    }
  }
  EXPECT_FALSE(d.match(h));
  EXPECT_EQ(ends, (std::set<std::size_t>{0, 1, 2, 6}));
  EXPECT_EQ(items.size(), 4u);
  EXPECT_EQ(items.back(), &empty);
  std::size_t rest = 0;
  while (d.match(copy)) ++rest;
  EXPECT_EQ(rest + 1, items.size());

  // With a matching table: substitutions are walked after the characters.
  Equivalency_table m;
  m.transitions.push_back(strategy_transition(L"k", L"c", 0, 1, false, 1));
  m.transitions.push_back(strategy_transition(L"Q", L"CK", 0, 1, false, 1));
  auto table = std::make_shared<Search_strategy_impl>();
  table->initialize(&m, nullptr);
  Terminal_dictionary c;
  c.add_string(L"CASTLE", &street);
  c.strategy = table;
  EXPECT_TRUE(c.find(L"kastle", &values));
  EXPECT_FALSE(c.find(L"gastle", &values));
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
