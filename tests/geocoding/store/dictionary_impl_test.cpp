// The dictionary: whole-text find under exact and scripted strategies (drops,
// insertions, replacements, substitutions), key texts by id with their
// cache, clones, ties and memory figures.
#include "geocoding/store/dictionary_impl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "geocoding/values/geocode_exception.h"
#include "tests/geocoding/store/dictionary_test_support.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using Test_support::ids_of;
using Test_support::Scripted_strategy;

// Counts the words read, so cache hits are visible.
class Counting_array : public Test_support::Vector_array {
 public:
  using Vector_array::Vector_array;
  unsigned at(unsigned index) override {
    ++reads;
    return Vector_array::at(index);
  }
  unsigned reads = 0;
};

std::set<unsigned> find_(Dictionary& d, const std::wstring& text, Search_strategy& s) {
  return ids_of(*d.find(text.c_str(), static_cast<unsigned>(text.size()), &s));
}

TEST(Dictionary_find, exact_and_fuzzy_cases) {
  auto d = build_dictionary({L"MAIN", L"MAINE", L"STREET"});
  Exact_search_strategy exact;
  EXPECT_EQ(find_(*d, L"Main", exact), (std::set<unsigned>{0}));
  EXPECT_EQ(find_(*d, L"mainE", exact), (std::set<unsigned>{1}));
  EXPECT_TRUE(find_(*d, L"MAN", exact).empty());
  EXPECT_TRUE(find_(*d, L"MAI", exact).empty());

  Scripted_strategy drop_third;
  drop_third.max_penalty = 1;
  drop_third.skippable = [](unsigned p) { return p == 2; };
  EXPECT_EQ(find_(*d, L"MAAIN", drop_third), (std::set<unsigned>{0}));
  EXPECT_TRUE(find_(*d, L"MAAAIN", drop_third).empty());

  Scripted_strategy insert_second;
  insert_second.max_penalty = 1;
  insert_second.free_children = [](unsigned p) { return p == 1; };
  EXPECT_EQ(find_(*d, L"MIN", insert_second), (std::set<unsigned>{0}));
  EXPECT_EQ(find_(*d, L"MAIN", insert_second), (std::set<unsigned>{0}));

  Scripted_strategy replace;
  replace.max_penalty = 1;
  EXPECT_TRUE(find_(*d, L"MXIN", replace).empty());
  replace.extra = [](wchar_t c) { return c == L'X' ? std::wstring(L"A") : std::wstring(); };
  EXPECT_EQ(find_(*d, L"MXIN", replace), (std::set<unsigned>{0}));
  replace.max_penalty = 0;
  EXPECT_TRUE(find_(*d, L"MXIN", replace).empty());
}

TEST(Dictionary_find, empty_text_finds_only_the_empty_key) {
  Exact_search_strategy exact;
  EXPECT_EQ(find_(*build_dictionary({L"", L"A"}), L"", exact), (std::set<unsigned>{0}));
  EXPECT_TRUE(find_(*build_dictionary({L"A"}), L"", exact).empty());
}

TEST(Dictionary_find, substitution_moves_deeper_and_waits) {
  auto d = build_dictionary({L"STREET", L"STREETS"});
  Scripted_strategy s;
  EXPECT_TRUE(find_(*d, L"ST", s).empty());
  s.substitutions.emplace_back(0, L"STREET", 2);
  EXPECT_EQ(find_(*d, L"ST", s), (std::set<unsigned>{0}));
  // The step waits one input character, then continues: STS reaches STREETS.
  EXPECT_EQ(find_(*d, L"STS", s), (std::set<unsigned>{1}));
  // Penalty and cost restart at 0: the match is exact. The substituted step
  // reaches the key's end at once, so the key is reported after the first
  // input character already, and again after both.
  std::shared_ptr<Results_browser<Match_result_item>> result;
  ASSERT_TRUE(d->match(L"ST", 2, nullptr, false, &s, false, &result));
  auto matches = Test_support::matches_of(*result);
  ASSERT_EQ(matches.size(), 2u);
  for (unsigned i = 0; i < 2; ++i) {
    EXPECT_EQ(matches[i].length, 2u - i);
    auto items = Test_support::items_of(*matches[i].browser);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].id, 0u);
    EXPECT_TRUE(items[0].preferred);
    EXPECT_EQ(items[0].score, 1.0);
  }
}

// Every drop and insertion allowed with a large edit limit: the step lists
// grow with every character. A wide search keeps every step (all keys are
// found, also a key whose steps come after 20,280 steps waiting out a
// substitution); one that would pass the bound (a hundred substitutions of
// any two letters at every character, each waiting out ten) fails and says
// so.
TEST(Dictionary_find, wide_searches_keep_every_step_up_to_the_bound) {
  std::vector<std::wstring> words;
  for (wchar_t a = L'A'; a <= L'Z'; ++a)
    for (wchar_t b = L'A'; b <= L'Z'; ++b) words.push_back(std::wstring{a, b});
  const std::wstring any_letter = L"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  Scripted_strategy waiting;
  waiting.extra = [&](wchar_t) { return any_letter; };
  for (int k = 0; k < 30; ++k) waiting.substitutions.emplace_back(0, L"AA", 10);
  std::vector<std::wstring> three;
  for (const std::wstring& w : words) three.push_back(w + L"Z");
  three.push_back(L"QQQ");
  std::sort(three.begin(), three.end());
  const auto qqq = static_cast<unsigned>(std::find(three.begin(), three.end(), L"QQQ") - three.begin());
  EXPECT_EQ(find_(*build_dictionary(three), L"QQQ", waiting), (std::set<unsigned>{qqq}));

  auto d = build_dictionary(words);
  Scripted_strategy s;
  s.max_penalty = 1000;
  s.skippable = [](unsigned) { return true; };
  s.free_children = [](unsigned) { return true; };
  s.extra = [&](wchar_t) { return any_letter; };
  EXPECT_EQ(find_(*d, std::wstring(30, L'Q'), s).size(), words.size());

  for (unsigned position = 0; position < 6; ++position)
    for (int k = 0; k < 100; ++k) s.substitutions.emplace_back(position, L"AA", 10);
  try {
    find_(*d, L"QQQQQQ", s);
    ADD_FAILURE() << "no failure";
  } catch (const Geocode_exception& e) {
    EXPECT_EQ(e.code, Geocode_error::cannot_compute);
    EXPECT_EQ(e.message, "dictionary search: more than 262144 steps after one input character");
  }
}

TEST(Dictionary_key_by_id, texts_cache_and_errors) {
  std::vector<std::wstring> words{L"MAIN", L"MAINE", L"MAPLE", L"OAK"};
  auto d = build_dictionary(words);
  const wchar_t* text = nullptr;
  for (unsigned k : {3u, 0u, 1u, 2u, 1u, 3u}) {
    ASSERT_TRUE(d->get_key_by_id(k, &text));
    EXPECT_EQ(std::wstring(text), words[k]);
  }
  try {
    d->get_key_by_id(4, &text);
    ADD_FAILURE();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Key id is out of range");
  }
}

TEST(Dictionary_key_by_id, hits_and_shared_prefixes_read_less) {
  // MAIN (0), MAINE (1) through a counting table.
  auto table = std::make_shared<Counting_array>(std::vector<unsigned>{
      34, 0, 0, 0, 1, 1, 0, 1, 1, 1, 0, 4, 0, 1, 2, 0, 'E', 1, 7,
      0, 1, 1, 'N', 12, 0, 1, 1, 'I', 19, 0, 1, 1, 'A', 24, 0, 1, 1, 'M', 29});
  auto tree = std::make_shared<Dictionary_tree>();
  tree->initialize(table, false);
  auto d = std::make_shared<Dictionary_impl>();
  d->initialize(tree, 3, nullptr);
  EXPECT_EQ(d->get_field_id(), 3u);
  const wchar_t* text = nullptr;
  table->reads = 0;
  ASSERT_TRUE(d->get_key_by_id(0, &text));
  const unsigned cold = table->reads;
  table->reads = 0;
  ASSERT_TRUE(d->get_key_by_id(1, &text));
  EXPECT_EQ(std::wstring(text), L"MAINE");
  EXPECT_LT(table->reads, cold);  // MAIN's path reused
  table->reads = 0;
  ASSERT_TRUE(d->get_key_by_id(1, &text));
  EXPECT_EQ(table->reads, 0u);  // from the cache
  EXPECT_EQ(std::wstring(text), L"MAINE");
  d->clear_cache();
  table->reads = 0;
  ASSERT_TRUE(d->get_key_by_id(0, &text));
  EXPECT_EQ(table->reads, cold);
  EXPECT_EQ(d->mc_get_unajustable_mem(), 180u + 8u * 2 + 4u * 2 + 32u);
}

TEST(Dictionary_key_by_id, broken_trees) {
  const wchar_t* text = nullptr;
  // The character-0 child of the root is not terminal.
  auto not_terminal = std::make_shared<Dictionary_tree>();
  not_terminal->initialize(
      std::make_shared<Test_support::Vector_array>(std::vector<unsigned>{9, 0, 1, 0, 1, 1, 1, 'A', 0, 0, 1, 2, 0, 'A', 1, 4}),
      true);
  Dictionary_impl a;
  a.initialize(not_terminal, 0, nullptr);
  try {
    a.get_key_by_id(0, &text);
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Invalid tree");
  }
  // Keys 0..2 of which no child holds key 1.
  auto gap = std::make_shared<Dictionary_tree>();
  gap->initialize(
      std::make_shared<Test_support::Vector_array>(std::vector<unsigned>{12, 0, 0, 0, 2, 2, 0, 2, 2, 1, 0, 4, 0, 2, 2, 0, 'B', 1, 7}),
      true);
  Dictionary_impl b;
  b.initialize(gap, 0, nullptr);
  EXPECT_FALSE(b.get_key_by_id(1, &text));
  ASSERT_TRUE(b.get_key_by_id(2, &text));
  EXPECT_EQ(std::wstring(text), L"B");
}

TEST(Dictionary_clone, keeps_modes_and_ties_not_unmapped) {
  auto words = build_dictionary({L"MAIN"});
  auto stan = build_dictionary({L"MAIN"});
  auto d = std::static_pointer_cast<Dictionary_impl>(build_dictionary({L"", L"MAIN"}));
  try {
    d->set_words_dictionary(words, L"", nullptr);
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Word splitters cannot be empty");
  }
  d->set_digits_only(false);
  d->set_skip_leading_zeros(true);
  d->set_unmapped(true);
  d->set_words_dictionary(words, L" ", nullptr);
  d->set_stan_dictionary(stan, nullptr);
  auto copy = std::static_pointer_cast<Dictionary_impl>(d->clone());
  EXPECT_NE(copy, d);
  EXPECT_EQ(copy->num_keys(), 2u);
  // unmapped is not copied: the empty text (only key "") matches nowhere.
  Exact_search_strategy exact;
  std::shared_ptr<Results_browser<Match_result_item>> result;
  auto only_empty = std::static_pointer_cast<Dictionary_impl>(build_dictionary({L""}));
  only_empty->set_unmapped(true);
  auto only_empty_copy = only_empty->clone();
  EXPECT_TRUE(only_empty->match(L"", 0, nullptr, true, &exact, false, &result));
  EXPECT_FALSE(only_empty_copy->match(L"", 0, nullptr, true, &exact, false, &result));
  // skip_leading_zeros is copied: 0MAIN matches through the clone.
  EXPECT_TRUE(copy->match(L"0MAIN", 5, nullptr, true, &exact, false, &result));
  Dictionary_impl unowned;
  unowned.initialize(std::make_shared<Dictionary_tree>(), 0, nullptr);
  EXPECT_THROW(unowned.clone(), std::bad_weak_ptr);
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
