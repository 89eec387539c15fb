// Prefix matching: end positions, exact flags and scores, completion of the
// last character, trailing skip characters, the search modes, the stan and
// words dictionaries, word splitting and the result cache.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "geocoding/store/dictionary_impl.h"
#include "geocoding/store/relationship.h"
#include "tests/geocoding/store/dictionary_test_support.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using Test_support::Scripted_strategy;

// Links of each id, as given.
class Fake_relationship : public Relationship {
 public:
  // Keyed by the id asked for. get_links reads it with operator[], so asking for an id that was
  // not set up adds an empty list and raises num_ids by one.
  std::map<unsigned, std::vector<unsigned>> links;
  unsigned num_ids() override { return static_cast<unsigned>(links.size()); }
  // Each linked key becomes a range of its own with equal bounds: {5, 7} turns into (5, 5) and (7,
  // 7), so the 6 between them is not a link.
  std::shared_ptr<Results_browser<Search_result_item>> get_links(unsigned id) override {
    std::vector<std::pair<unsigned, unsigned>> ranges;
    for (unsigned k : links[id]) ranges.emplace_back(k, k);
    return Search_browser_range::create(ranges);
  }
  unsigned num_fields() const override { return 0; }
  unsigned get_field(unsigned) const override { return 0; }
};

// end position -> (key id -> (exact, score))
using Found = std::map<unsigned, std::map<unsigned, std::pair<bool, double>>>;

// Runs one match and flattens the nested browsers into maps, so tests compare whole results
// regardless of order. A repeated id at one end position overwrites the earlier one and goes
// unnoticed. A match that returns false gives an empty map.
Found match_(Dictionary& d, const std::wstring& text, Search_strategy& s, bool complete_last = false,
             bool direct_only = false, const bool* mask = nullptr) {
  std::shared_ptr<Results_browser<Match_result_item>> result;
  Found found;
  if (!d.match(text.c_str(), static_cast<unsigned>(text.size()), mask, direct_only, &s, complete_last, &result))
    return found;
  for (const auto& m : Test_support::matches_of(*result))
    for (const auto& item : Test_support::items_of(*m.browser))
      found[m.length][item.id] = std::make_pair(item.preferred, item.score);
  return found;
}

// The cast is unchecked and gives access to the setters of Dictionary_impl. The word lists here
// are in ascending order, and the expected key ids are positions in them.
std::shared_ptr<Dictionary_impl> dict_(std::vector<std::wstring> words) {
  return std::static_pointer_cast<Dictionary_impl>(build_dictionary(std::move(words)));
}

TEST(Dictionary_match, ends_exact_flags_and_scores) {
  Exact_search_strategy exact;
  auto d = dict_({L"MAIN", L"MAIN ST"});
  EXPECT_EQ(match_(*d, L"MAIN ST", exact),
            (Found{{4, {{0, {true, 1.0}}}}, {7, {{1, {true, 1.0}}}}}));

  // X also stands for I, so MAXN reaches MAIN with the one edit allowed. Both ends expect 1 - 1/8,
  // where 8 is the text length 7 plus 1; the length of MAIN itself would give 1 - 1/5.
  Scripted_strategy one_edit;
  one_edit.max_penalty = 1;
  one_edit.extra = [](wchar_t c) { return c == L'X' ? std::wstring(L"I") : std::wstring(); };
  auto e = dict_({L"MAIN", L"MAIN ST"});
  EXPECT_EQ(match_(*e, L"MAXN ST", one_edit),
            (Found{{4, {{0, {false, 1 - 1.0 / 8}}}}, {7, {{1, {false, 1 - 1.0 / 8}}}}}));
  EXPECT_TRUE(match_(*dict_({L"OAK"}), L"MAIN", exact).empty());
}

// MXI reaches MAI with one edit, X read as A, and then takes every key below that point; MOON is
// out because X does not offer O. The divisor is the length of the completed key plus 1: MAIN has
// 1 - 1/5, MAINE and MAIZE 1 - 1/6. The end stays 3, the text that was typed.
TEST(Dictionary_match, complete_last_scores_each_key_by_its_length) {
  Scripted_strategy one_edit;
  one_edit.max_penalty = 1;
  one_edit.extra = [](wchar_t c) { return c == L'X' ? std::wstring(L"A") : std::wstring(); };
  auto d = dict_({L"MAIN", L"MAINE", L"MAIZE", L"MOON"});
  EXPECT_EQ(match_(*d, L"MXI", one_edit, true),
            (Found{{3, {{0, {false, 1 - 1.0 / 5}}, {1, {false, 1 - 1.0 / 6}}, {2, {false, 1 - 1.0 / 6}}}}}));
}

TEST(Dictionary_match, trailing_skip_character) {
  Scripted_strategy s;
  s.max_penalty = 1;
  s.last_skip_chars = L"S";
  auto d = dict_({L"MAIN", L"MAINS"});
  // The added S uses up the edit but no text, so MAINS also ends at 4; its score divides by its
  // length 5 plus 1.
  EXPECT_EQ(match_(*d, L"MAIN", s), (Found{{4, {{0, {true, 1.0}}, {1, {false, 1 - 1.0 / 6}}}}}));
  // Not at an exact position, nor with no edit left.
  const bool mask[4] = {false, false, false, true};
  // Marks the final N as exact. This check and the next need new dictionaries: neither the mask
  // nor the strategy is part of the cache key, so d would give back its stored result with MAINS
  // in it.
  EXPECT_EQ(match_(*dict_({L"MAIN", L"MAINS"}), L"MAIN", s, false, false, mask), (Found{{4, {{0, {true, 1.0}}}}}));
  s.max_penalty = 0;
  EXPECT_EQ(match_(*dict_({L"MAIN", L"MAINS"}), L"MAIN", s), (Found{{4, {{0, {true, 1.0}}}}}));
}

TEST(Dictionary_match, search_modes) {
  Exact_search_strategy exact;
  auto zeros = dict_({L"0012", L"012", L"12"});
  zeros->set_skip_leading_zeros(true);
  // Keys with fewer zeros count as exact too, and the end position 4 still includes the zeros of
  // the text.
  EXPECT_EQ(match_(*zeros, L"0012", exact), (Found{{4, {{0, {true, 1.0}}, {1, {true, 1.0}}, {2, {true, 1.0}}}}}));
  auto digits = dict_({L"12", L"123", L"123A"});
  digits->set_digits_only(true);
  // The search stops at the A, so key 123A is not found although the text spells it in full.
  EXPECT_EQ(match_(*digits, L"123A", exact), (Found{{2, {{0, {true, 1.0}}}}, {3, {{1, {true, 1.0}}}}}));
  EXPECT_TRUE(match_(*digits, L"A12", exact).empty());

  auto empty_key = dict_({L""});
  EXPECT_TRUE(match_(*empty_key, L"", exact).empty());
  // The same text was just missed on this dictionary, so that miss must not be replayed once the
  // mode changes. The mode finds the empty key here, but not below, where the dictionary has a
  // second key.
  empty_key->set_unmapped(true);
  EXPECT_EQ(match_(*empty_key, L"", exact), (Found{{0, {{0, {true, 1.0}}}}}));
  auto other = dict_({L"", L"A"});
  other->set_unmapped(true);
  EXPECT_TRUE(match_(*other, L"", exact).empty());
}

TEST(Dictionary_match, stan_keys_reach_this_dictionary) {
  Exact_search_strategy exact;
  auto d = dict_({L"MAIN STREET", L"OAK"});
  auto stan = dict_({L"MAIN ST"});
  auto links = std::make_shared<Fake_relationship>();
  // Key 0 of the stan dictionary, MAIN ST, leads to key 0 here, MAIN STREET. The end position is
  // that of the text, 7, and with direct_only the detour is not taken.
  links->links[0] = {0};
  d->set_stan_dictionary(stan, links);
  EXPECT_EQ(match_(*d, L"MAIN ST", exact), (Found{{7, {{0, {true, 1.0}}}}}));
  EXPECT_TRUE(match_(*d, L"MAIN ST", exact, false, true).empty());
}

TEST(Dictionary_match, split_into_words) {
  auto d = dict_({L"A"});
  d->set_words_dictionary(dict_({L"A"}), L" -", nullptr);
  std::vector<std::wstring> words;
  std::vector<unsigned> ends;
  // Ends are one past the last character of each word: A 1, B 3, C 6. The two spaces before C make
  // no empty word.
  d->split_string_by_words(L"A-B  C", words, ends);
  EXPECT_EQ(words, (std::vector<std::wstring>{L"A", L"B", L"C"}));
  EXPECT_EQ(ends, (std::vector<unsigned>{1, 3, 6}));
  // The vectors still hold the words of the first call, so the split has to empty them itself.
  d->split_string_by_words(L" -", words, ends);
  EXPECT_TRUE(words.empty());
}

TEST(Dictionary_match, frequent_words_are_left_out_first) {
  auto words = dict_({L"COMMON", L"RARE"});
  auto links = std::make_shared<Fake_relationship>();
  // Ids 0 to 19999 go far beyond the single key X of the dictionary; the results take ids from the
  // links as they are.
  for (unsigned k = 0; k < 20000; ++k) links->links[0].push_back(k);
  links->links[1] = {5, 7};
  auto d = dict_({L"X"});
  d->set_words_dictionary(words, L" ", links);
  Scripted_strategy s;
  Found rare = match_(*d, L"COMMON RARE", s);
  ASSERT_EQ(rare.size(), 1u);
  ASSERT_EQ(rare.count(11), 1u);
  EXPECT_EQ(rare[11].size(), 2u);
  // Checked before s is used again, since the strategy keeps adding to this list.
  EXPECT_EQ(s.skip_stay_calls, (std::vector<bool>{false, true}));

  auto d2 = dict_({L"X"});
  d2->set_words_dictionary(words, L" ", links);
  // With no rarer word to narrow by, COMMON has to be used after all, and both ends, 6 and 13,
  // carry its full list.
  Found common = match_(*d2, L"COMMON COMMON", s);
  ASSERT_EQ(common.size(), 2u);
  EXPECT_EQ(common[6].size(), 20000u);
  EXPECT_EQ(common[13].size(), 20000u);
}

TEST(Dictionary_match, word_and_value_matches_merge) {
  // Words MAIN (0) -> keys {0, 1}, ST (1) -> key {1}. Of the value matches
  // only the first, the longest (MAIN ST, end 7), is taken; it merges with
  // the word match that ends there.
  auto words = dict_({L"MAIN", L"ST"});
  auto links = std::make_shared<Fake_relationship>();
  links->links[0] = {0, 1};
  links->links[1] = {1};
  Exact_search_strategy exact;
  auto d = dict_({L"MAIN", L"MAIN ST"});
  d->set_words_dictionary(words, L" ", links);
  // At end 4 both keys come from the word MAIN alone, hence not exact and 0.0; had the value match
  // MAIN been taken, key 0 would show 1.0. At end 7 the words leave only key 1, and the value
  // match gives it the exact flag and 1.0.
  EXPECT_EQ(match_(*d, L"MAIN ST", exact), (Found{{4, {{0, {false, 0.0}}, {1, {false, 0.0}}}}, {7, {{1, {true, 1.0}}}}}));
}

TEST(Dictionary_match, results_are_cached_per_text) {
  auto d = dict_({L"MAIN"});
  Exact_search_strategy exact;
  Scripted_strategy nothing;  // would match MAIN too; a strategy that matches nothing:
  nothing.extra = [](wchar_t) { return std::wstring(); };
  EXPECT_FALSE(match_(*d, L"MXIN", exact).size());
  ASSERT_EQ(match_(*d, L"MAIN", exact).size(), 1u);
  // Another strategy, another length: the cache answers (text and
  // direct_only are the key).
  std::shared_ptr<Results_browser<Match_result_item>> result;
  // The length 1 limits a real search to M, where no key ends, so a match of length 4 can only
  // come from the cache. The calls below tell hit from miss in the same way.
  EXPECT_TRUE(d->match(L"MAIN", 1, nullptr, false, &nothing, false, &result));
  EXPECT_EQ(Test_support::matches_of(*result).at(0).length, 4u);
  EXPECT_FALSE(d->match(L"MAIN", 1, nullptr, true, &nothing, false, &result));
  d->clear_cache();
  EXPECT_FALSE(d->match(L"MAIN", 1, nullptr, false, &nothing, false, &result));
  // More than 8 texts: the oldest entry goes first.
  for (int i = 0; i < 9; ++i) d->match((L"MAIN" + std::wstring(static_cast<size_t>(i), L' ')).c_str(), 4, nullptr, false, &exact, false, &result);
  // The loop leaves the texts with 1 to 8 trailing spaces. This miss must not be stored, or it
  // would push out the entry that the next line expects.
  EXPECT_FALSE(d->match(L"MAIN", 1, nullptr, false, &nothing, false, &result));
  EXPECT_TRUE(d->match(L"MAIN ", 1, nullptr, false, &nothing, false, &result));
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
