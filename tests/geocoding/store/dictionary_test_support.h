// Test support for the dictionaries: a word table in memory, a scripted
// search strategy, and browser readers.
#pragma once

#include <algorithm>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "geocoding/store/const_array.h"
#include "geocoding/store/results_browser.h"
#include "geocoding/store/search_strategy.h"

namespace Kaldo_pelltide {
namespace Test_support {

// Owns its words, so a test can pass a temporary list and share the array with a tree or
// dictionary.
class Vector_array : public Geocoding::Const_array<unsigned int> {
 public:
  explicit Vector_array(std::vector<unsigned> words) : words_(std::move(words)) {}
  unsigned size() override { return static_cast<unsigned>(words_.size()); }
  // Bounds are checked: an index past the end throws std::out_of_range instead of reading stray
  // memory, so a reader that leaves its table shows up in the test.
  unsigned at(unsigned index) override { return words_.at(index); }

 private:
  std::vector<unsigned> words_;
};

// A strategy whose every answer is a member: both case forms plus
// `extra(ch)` as characters, and per-position drops, free children and
// substitutions.
class Scripted_strategy : public Geocoding::Search_strategy {
 public:
  // With the default 0 no edit is allowed; tests raise it to let the other members take effect.
  unsigned max_penalty = 0;
  std::function<bool(unsigned)> skippable = [](unsigned) { return false; };
  std::function<bool(unsigned)> free_children = [](unsigned) { return false; };
  std::function<std::wstring(wchar_t)> extra = [](wchar_t) { return std::wstring(); };
  // (position, replacement, input characters it stands for)
  std::vector<std::tuple<unsigned, std::wstring, unsigned>> substitutions;
  std::function<double(wchar_t)> cost = [](wchar_t) { return 1.0; };
  // Compares the characters as they are, so the two case forms of one letter cost 1.0 against each
  // other.
  std::function<double(wchar_t, wchar_t)> pair_cost = [](wchar_t a, wchar_t b) { return a == b ? 0.0 : 1.0; };
  std::wstring last_skip_chars;
  // Grows by one entry per set_skip_stay call, in call order, and is not cleared between matches.
  std::vector<bool> skip_stay_calls;

  void get_search_vector(const wchar_t* text, unsigned length, unsigned position, Vector& out) override {
    if (position >= length) throw std::out_of_range("Index is out of range");
    const wchar_t ch = text[position];
    std::wstring chars{Geocoding::lower_case_form(ch), Geocoding::upper_case_form(ch)};
    chars += extra(ch);
    std::sort(chars.begin(), chars.end());
    chars.erase(std::unique(chars.begin(), chars.end()), chars.end());
    out.characters = chars;
    out.skippable = skippable(position);
    out.free_children = free_children(position);
    // The other fields are overwritten, but substitutions are appended, so those of an earlier
    // position would remain if the caller reuses the vector.
    out.substitutions.clear();
    for (const auto& s : substitutions)
        if (std::get<0>(s) == position) out.substitutions.emplace_back(std::get<1>(s), std::get<2>(s));
  }
  unsigned get_max_penalty(unsigned) override { return max_penalty; }
  // Points into the member, so it is valid only until last_skip_chars is changed or the strategy
  // is destroyed.
  const wchar_t* get_last_skip_chars() override { return last_skip_chars.c_str(); }
  double get_cost(wchar_t c) override { return cost(c); }
  double get_cost(wchar_t a, wchar_t b) override { return pair_cost(a, b); }
  double get_double_cost(wchar_t c) override { return cost(c); }
  void set_skip_stay(bool stay) override { skip_stay_calls.push_back(stay); }
  // Sensitivity has no effect here, which is reported as unchanged; a null pointer is accepted.
  void set_spelling_sensitivity(double, bool* changed) override {
    if (changed) *changed = false;
  }
};

// Rewinds first, so a browser that was already read gives its full list again; afterwards it
// stands at its end.
inline std::vector<Geocoding::Search_result_item> items_of(Geocoding::Results_browser<Geocoding::Search_result_item>& b) {
  std::vector<Geocoding::Search_result_item> out;
  b.reset();
  Geocoding::Search_result_item item;
  while (b.next(&item)) out.push_back(item);
  return out;
}

// For tests that care only about which keys were found: order, repeats, flags and scores are lost.
inline std::set<unsigned> ids_of(Geocoding::Results_browser<Geocoding::Search_result_item>& b) {
  std::set<unsigned> out;
  for (const auto& item : items_of(b)) out.insert(item.id);
  return out;
}

inline std::vector<Geocoding::Match_result_item> matches_of(Geocoding::Results_browser<Geocoding::Match_result_item>& b) {
  std::vector<Geocoding::Match_result_item> out;
  b.reset();
  Geocoding::Match_result_item item;
  while (b.next(&item)) out.push_back(item);
  return out;
}

}  // namespace Test_support
}  // namespace Kaldo_pelltide
