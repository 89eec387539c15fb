// Dictionaries of 10^4 and 10^5 keys written by the independent test-locator
// writer (tests/geocoding/data_gen/), read from their container items both
// whole and through the compressed storage: every key text by id, exact and
// prefix look-ups against the writer's key list, and fuzzy find and match
// against a weighted edit distance computed here with the same costs.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/json_value.h"
#include "common/string_utils.h"
#include "geocoding/store/bit_stream.h"
#include "geocoding/store/compound_file_input_stream.h"
#include "geocoding/store/dictionary_impl.h"
#include "geocoding/store/stream_factory.h"
#include "test_locators.h"
#include "tests/geocoding/store/dictionary_test_support.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using Test_support::Scripted_strategy;

struct Generated_ {
  std::vector<std::wstring> keys;
  unsigned field_position = 0;
};

const Generated_& generated_(const std::string& name) {
  static std::map<std::string, Generated_> loaded;
  auto it = loaded.find(name);
  if (it != loaded.end()) return it->second;
  std::ifstream in(std::string(PELLTIDE_TEST_LOCATORS) + "/manifest.json");
  std::stringstream text;
  text << in.rdbuf();
  Common::JSON_object manifest(text.str());
  auto item = manifest.get_JSON_object("dictionaries")->get_JSON_object(name);
  Generated_ g;
  g.field_position = static_cast<unsigned>(item->get_int32("field_position"));
  auto keys = item->get_JSON_array("keys");
  for (unsigned i = 0; i < keys->size(); ++i) {
    std::wstring key;
    Common::String_utils::string_to_wstring(keys->get_string(i), key);
    g.keys.push_back(key);
  }
  return loaded.emplace(name, std::move(g)).first->second;
}

std::shared_ptr<Dictionary_impl> generated_dictionaries_open_(const std::string& name, bool load_whole) {
  auto storage = Stream_factory::open_stream_factory(std::string(PELLTIDE_TEST_LOCATORS) + "/dictionaries.lox");
  auto stream = std::static_pointer_cast<Compound_file_input_stream>(storage->open_file(name));
  auto bits = std::make_shared<Bit_stream>(stream, stream->get_size());
  bits->read_uint32();
  EXPECT_EQ(bits->read_uint32(), generated_(name).field_position);
  auto tree = std::make_shared<Dictionary_tree>();
  tree->initialize(bits, load_whole);
  auto d = std::make_shared<Dictionary_impl>();
  d->initialize(tree, 0, nullptr);
  return d;
}

std::set<unsigned> find_(Dictionary& d, const std::wstring& text, Search_strategy& s) {
  return Test_support::ids_of(*d.find(text.c_str(), static_cast<unsigned>(text.size()), &s));
}

TEST(Generated_dictionaries, every_key_by_id_and_exactly_found) {
  for (const char* name : {"dict_10k", "dict_100k"}) {
    const auto& keys = generated_(name).keys;
    for (bool load_whole : {true, false}) {
      auto d = generated_dictionaries_open_(name, load_whole);
      ASSERT_EQ(d->num_keys(), keys.size()) << name;
      Exact_search_strategy exact;
      for (unsigned k = 0; k < keys.size(); ++k) {
        const wchar_t* text = nullptr;
        ASSERT_TRUE(d->get_key_by_id(k, &text)) << name << " " << k;
        ASSERT_EQ(std::wstring(text), keys[k]) << name << " " << k;
        if (k % 97 != 0) continue;
        ASSERT_EQ(find_(*d, keys[k], exact), std::set<unsigned>{k}) << name << " " << k;
        // A text one character longer is found only when it is a key.
        const std::wstring longer = keys[k] + L"Q";
        const bool is_key = std::binary_search(keys.begin(), keys.end(), longer);
        EXPECT_EQ(find_(*d, longer, exact).size(), is_key ? 1u : 0u) << name << " " << k;
      }
    }
  }
}

// Matches of every beginning of `text` under the exact strategy, with the
// last character completed: what the writer's key list says.
std::map<unsigned, std::set<unsigned>> expected_prefix_matches_(const std::vector<std::wstring>& keys,
                                                                 const std::wstring& text) {
  std::map<unsigned, std::set<unsigned>> out;
  for (unsigned e = 1; e <= text.size(); ++e) {
    if (text[e - 1] == L' ') continue;
    const std::wstring prefix = text.substr(0, e);
    for (unsigned k = 0; k < keys.size(); ++k) {
      const bool hit = e < text.size() ? keys[k] == prefix : keys[k].compare(0, e, prefix) == 0;
      if (hit) out[e].insert(k);
    }
  }
  return out;
}

TEST(Generated_dictionaries, prefix_matches_against_the_key_list) {
  const auto& keys = generated_("dict_10k").keys;
  auto d = generated_dictionaries_open_("dict_10k", false);
  Exact_search_strategy exact;
  std::vector<std::wstring> texts{L"MAIN ST", L"M", L"MA", L"12", L"0012"};
  for (unsigned k = 3; k < keys.size(); k += 401) texts.push_back(keys[k].substr(0, keys[k].size() / 2 + 1));
  for (const auto& text : texts) {
    std::shared_ptr<Results_browser<Match_result_item>> result;
    std::map<unsigned, std::set<unsigned>> found;
    d->clear_cache();
    if (d->match(text.c_str(), static_cast<unsigned>(text.size()), nullptr, true, &exact, true, &result))
      for (const auto& m : Test_support::matches_of(*result))
        for (const auto& item : Test_support::items_of(*m.browser)) found[m.length].insert(item.id);
    EXPECT_EQ(found, expected_prefix_matches_(keys, text));
  }
}

// The strategy of the fuzzy tests: drops everywhere, optionally free
// children, the next letter as a replacement, costs in [1, 1.375] per edit
// (so fewer edits always cost less, with at most 2 edits).
Scripted_strategy fuzzy_(bool free_children) {
  Scripted_strategy s;
  s.max_penalty = 2;
  s.skippable = [](unsigned) { return true; };
  s.free_children = [free_children](unsigned) { return free_children; };
  s.extra = [](wchar_t c) { return c >= L'A' && c < L'Z' ? std::wstring(1, static_cast<wchar_t>(c + 1)) : std::wstring(); };
  s.cost = [](wchar_t c) { return 1.0 + static_cast<double>(static_cast<unsigned>(c) % 7) / 16.0; };
  s.pair_cost = [](wchar_t a, wchar_t b) {
    return a == b ? 0.0 : 1.0 + static_cast<double>((static_cast<unsigned>(a) * 3 + static_cast<unsigned>(b)) % 5) / 16.0;
  };
  return s;
}

// The least cost of turning each beginning of `text` into `key` with the
// strategy's edits and at most max_penalty of them: element e for the first
// e characters, infinity when no alignment is that close.
std::vector<double> edit_costs_(const std::wstring& text, const std::wstring& key, Scripted_strategy& s,
                                bool free_children) {
  const double inf = std::numeric_limits<double>::infinity();
  const unsigned m = s.max_penalty;
  const size_t n = key.size();
  // cost[j * (m + 1) + p]: key characters consumed j, edits made p.
  std::vector<double> cost((n + 1) * (m + 1), inf);
  std::vector<double> next(cost.size());
  std::vector<double> out{cost[0] = 0};
  if (n > 0) out[0] = inf;
  for (wchar_t ch : text) {
    std::fill(next.begin(), next.end(), inf);
    const wchar_t lo = lower_case_form(ch);
    const wchar_t up = upper_case_form(ch);
    const std::wstring chars = std::wstring{lo, up} + s.extra(ch);
    auto acceptable = [&](wchar_t c) { return chars.find(c) != std::wstring::npos; };
    auto relax = [&](size_t j, unsigned p, double c) {
      if (p <= m && c < next[j * (m + 1) + p]) next[j * (m + 1) + p] = c;
    };
    for (size_t j = 0; j <= n; ++j) {
      for (unsigned p = 0; p <= m; ++p) {
        const double c = cost[j * (m + 1) + p];
        if (c == inf) continue;
        relax(j, p + 1, c + s.cost(ch));
        if (j < n && acceptable(key[j])) {
          const bool same = key[j] == lo || key[j] == up;
          relax(j + 1, p + (same ? 0 : 1), c + (same ? 0.0 : s.pair_cost(ch, key[j])));
        }
        if (free_children && j + 1 < n && acceptable(key[j + 1])) {
          const bool same = key[j + 1] == lo || key[j + 1] == up;
          relax(j + 2, p + (same ? 1 : 2), c + s.cost(key[j]) + (same ? 0.0 : s.pair_cost(key[j], key[j + 1])));
        }
      }
    }
    cost.swap(next);
    out.push_back(*std::min_element(cost.begin() + static_cast<long>(n * (m + 1)), cost.end()));
  }
  return out;
}

// Inputs near the keys: a replacement by the next letter, a dropped and an
// inserted character, a doubled one.
std::vector<std::wstring> near_texts_(const std::vector<std::wstring>& keys) {
  std::vector<std::wstring> texts;
  for (unsigned k = 5; k < keys.size(); k += 1153) {
    std::wstring key = keys[k];
    if (key.size() < 3) continue;
    const size_t at = key.size() / 2;
    std::wstring replaced = key;
    if (replaced[at] >= L'B' && replaced[at] <= L'Z') replaced[at] = static_cast<wchar_t>(replaced[at] - 1);
    texts.push_back(replaced);
    texts.push_back(key.substr(0, at) + key.substr(at + 1));
    texts.push_back(key.substr(0, at) + L"Q" + key.substr(at));
    texts.push_back(key.substr(0, at) + key[at] + key.substr(at));
  }
  return texts;
}

TEST(Generated_dictionaries, fuzzy_find_and_match_agree_with_edit_costs) {
  const auto& keys = generated_("dict_10k").keys;
  auto d = generated_dictionaries_open_("dict_10k", true);
  for (bool free_children : {false, true}) {
    Scripted_strategy s = fuzzy_(free_children);
    const std::vector<std::wstring> texts = near_texts_(keys);
    size_t found_some = 0;
    for (const auto& text : texts) {
      const unsigned n = static_cast<unsigned>(text.size());
      std::set<unsigned> expected;
      // end position -> key -> score, for every beginning of the text
      std::map<unsigned, std::map<unsigned, double>> expected_scores;
      for (unsigned k = 0; k < keys.size(); ++k) {
        const std::vector<double> costs = edit_costs_(text, keys[k], s, free_children);
        if (costs[n] < std::numeric_limits<double>::infinity()) expected.insert(k);
        if (keys[k].empty()) continue;
        for (unsigned e = 1; e <= n; ++e) {
          const double c = costs[e];
          if (text[e - 1] == L' ' || c == std::numeric_limits<double>::infinity()) continue;
          const double depth = static_cast<double>(keys[k].size());
          expected_scores[e][k] = c == 0 ? 1.0 : 1 - c / (std::max(depth, static_cast<double>(n)) + 1);
        }
      }
      EXPECT_EQ(find_(*d, text, s), expected) << (free_children ? "free " : "") << text.size();
      found_some += expected.empty() ? 0 : 1;

      std::shared_ptr<Results_browser<Match_result_item>> result;
      std::map<unsigned, std::map<unsigned, double>> found;
      d->clear_cache();
      if (d->match(text.c_str(), n, nullptr, true, &s, false, &result))
        for (const auto& m : Test_support::matches_of(*result))
          for (const auto& item : Test_support::items_of(*m.browser)) found[m.length][item.id] = item.score;
      ASSERT_EQ(found.size(), expected_scores.size());
      for (const auto& at : expected_scores) {
        ASSERT_EQ(found[at.first].size(), at.second.size()) << at.first;
        for (const auto& ks : at.second) EXPECT_NEAR(found[at.first][ks.first], ks.second, 1e-12) << at.first;
      }
    }
    // Most texts are one edit from a key (without free children a dropped
    // key character cannot be put back).
    EXPECT_GT(found_some, texts.size() * 3 / 4);
  }
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
