// Dictionary_impl's prefix matching: which keys match a beginning of the
// input and where each match ends, over the dictionary itself, its stan
// dictionary and its words dictionary, with an 8-entry result cache.
#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "geocoding/store/dictionary_impl.h"
#include "geocoding/store/relationship.h"
#include "geocoding/values/gc_string.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

constexpr size_t match_cache_size_ = 8;
// Initial room only, not a limit on the results.
constexpr size_t position_items_reserve_ = 4096;
constexpr size_t matches_reserve_ = 1024;
// Words linked to more keys than this narrow nothing; the first word pass
// leaves them out.
constexpr unsigned frequent_word_links_ = 10000;

// A free match scores 1; otherwise the cost is weighed against the longer of the two lengths. Cost
// 2 with lengths 4 and 7 gives 1 − 2 / 8 = 0.75. The added 1 keeps the divisor above zero.
double score_(double cost, unsigned length, unsigned n) {
  if (cost == 0.0) return 1.0;
  return 1.0 - cost / (static_cast<double>(std::max(length, n)) + 1.0);
}

bool is_digit_(wchar_t c) {
  // The unsigned value keeps the table index within 0 to 127 even if wchar_t is signed and
  // negative.
  const auto u = static_cast<std::uint32_t>(c);
  if (u < 128) return (g_alphanumdot[u] & gc_class_digit) != 0;
  return std::iswdigit(static_cast<std::wint_t>(c)) != 0;
}

std::vector<Search_result_item> all_items_(Results_browser<Search_result_item>& browser) {
  std::vector<Search_result_item> items;
  // The browser is rewound before reading, so that a partly read one yields everything, and again
  // afterwards for its next reader.
  browser.reset();
  Search_result_item item;
  while (browser.next(&item)) items.push_back(item);
  browser.reset();
  return items;
}

}  // namespace

bool Dictionary_impl::match(const wchar_t* text, unsigned length, const bool* exact_mask, bool direct_only,
                            Search_strategy* strategy, bool complete_last,
                            std::shared_ptr<Results_browser<Match_result_item>>* result) {
  // The key is built from the text up to its terminator, not from length.
  std::pair<std::wstring, bool> key(std::wstring(text), direct_only);
  for (auto& entry : match_cache_) {
    if (entry.first == key) {
      *result = entry.second->clone();
      return true;
    }
  }
  std::shared_ptr<Results_browser<Match_result_item>> found;
  const bool r = (!words_dictionary_ || direct_only)
                     ? match_value(text, length, exact_mask, direct_only, strategy, complete_last, &found)
                     : match_words(text, length, exact_mask, false, strategy, &found);
  // Failures are not cached, so a text without matches is searched again each time.
  if (!r) return false;
  // Once the eight entries are filled they are replaced in turn, starting with slot 0. The caller
  // gets a clone, and the cached browser itself stays in the cache.
  if (match_cache_.size() < match_cache_size_) {
    match_cache_.emplace_back(std::move(key), found);
  } else {
    match_cache_[match_cache_next_] = std::make_pair(std::move(key), found);
    match_cache_next_ = static_cast<unsigned>((match_cache_next_ + 1) % match_cache_size_);
  }
  *result = found->clone();
  return true;
}

bool Dictionary_impl::match_value(const wchar_t* text, unsigned length, const bool* exact_mask, bool direct_only,
                                  Search_strategy* strategy, bool complete_last,
                                  std::shared_ptr<Results_browser<Match_result_item>>* result) {
  // Indexed by end position, 0 to length inclusive, hence one more than length.
  std::vector<std::shared_ptr<Results_browser<Search_result_item>>> stan(static_cast<size_t>(length) + 1);
  if (stan_dictionary_ && !direct_only) {
    std::shared_ptr<Results_browser<Match_result_item>> stan_matches;
    // direct_only is true here, so the stan dictionary searches its own tree alone and does not go
    // on to dictionaries tied to it.
    if (stan_dictionary_->match(text, length, exact_mask, true, strategy, complete_last, &stan_matches)) {
      Match_result_item item;
      while (stan_matches->next(&item))
        if (item.length <= length) stan[item.length] = item.browser;
    }
  }
  Search_state& state = search_state_;
  state.restart();
  const Dictionary_tree::Node_id root = tree_->get_root_node();
  state.next.push_back(Search_step{root, 0, 0, 0, 0.0});
  // Lets a search also begin behind each leading zero of the tree, with depth 0 so that those
  // zeros do not count. Together with skipping the text's own zeros below, "07" finds the key
  // "007": the text starts at '7', and one of the start positions is "00".
  if (skip_leading_zeros_) {
    Dictionary_tree::Node_id at = root;
    Dictionary_tree::Node_id child;
    while (tree_->find_child(at, L'0', child)) {
      state.push(Search_step{child, 0, 0, 0, 0.0});
      at = child;
    }
  }
  if (length == 0) {
    // An empty text matches only in an unmapped dictionary whose single key is the empty text;
    // that is key 0 with end position 0.
    if (!unmapped_ || tree_->get_num_children(root) != 1 || tree_->get_child_char(root, 0) != 0) return false;
    std::vector<Search_result_item> items{Search_result_item{0, true, 1.0}};
    std::vector<Match_result_item> matches{Match_result_item{0, Search_browser_vector::create(std::move(items))}};
    *result = Match_browser_vector::create(std::move(matches));
    return true;
  }
  unsigned start = 0;
  if (skip_leading_zeros_)
    while (start < length && text[start] == L'0') ++start;
  unsigned end = length;
  // The search stops before the first character that is not a digit, so "12b" is searched as "12".
  // If no digit comes first, the loop below does not run and the result is false.
  if (digits_only_) {
    if (start >= length) return false;
    end = start;
    while (end < length && is_digit_(text[end])) ++end;
  }
  const wchar_t* skip_chars = strategy->get_last_skip_chars();
  const bool has_skip_chars = skip_chars && skip_chars[0] != 0;

  std::vector<Match_result_item> matches;
  matches.reserve(matches_reserve_);
  std::vector<Search_result_item> items;
  items.reserve(position_items_reserve_);
  Search_strategy::Vector vector;
  for (unsigned j = start; j < end; ++j) {
    const bool exact = exact_mask && exact_mask[j];
    Search_strategy* s2 = exact ? exact_strategy_.get() : strategy;
    // When no step survives, the loop still goes on, because stan matches may end at later
    // positions.
    if (!state.next.empty()) {
      state.swap_roles();
      s2->get_search_vector(text, end, j, vector);
      make_search_step(vector, *s2, text[j], j, state);
    }
    items.clear();
    const bool complete = complete_last && j + 1 == end;
    // No match of this dictionary's own tree ends on a space; the steps are kept and may end
    // further on.
    if (!state.next.empty() && text[j] != L' ') {
      const unsigned m = strategy->get_max_penalty(j - start);
      const bool word_ends = j + 1 == end || text[j + 1] == L' ';
      for (const Search_step& s : state.next) {
        if (s.penalty > m) continue;
        if (!complete) {
          // Away from the completed end, only a key that ends exactly at this position counts. The
          // node's own character is tested so that an end node is not taken for a position.
          if (tree_->get_char(s.position) != 0 && tree_->get_child_char(s.position, 0) == 0) {
            Dictionary_tree::Node_id e;
            tree_->get_child(s.position, 0, e);
            items.push_back(Search_result_item{tree_->get_first(e), s.penalty == 0, score_(s.cost, s.depth, end)});
          }
        } else {
          // At the last character with complete_last, the text may be just the beginning of a key,
          // so every key below the position is reported. The score uses the key's full length:
          // cost 1, a text of 3 and a key of 9 characters give 1 − 1 / 10 = 0.9.
          const unsigned first = tree_->get_first(s.position);
          const unsigned last = tree_->get_last(s.position);
          // The wider counter cannot wrap round if last is the largest unsigned value, and the
          // second test keeps ids within the keys.
          for (unsigned long long k = first; k <= last && k < key_count_; ++k) {
            const wchar_t* key_text = nullptr;
            double score = 0.0;
            if (get_key_by_id(static_cast<unsigned>(k), &key_text))
              score = score_(s.cost, static_cast<unsigned>(std::wcslen(key_text)), end);
            items.push_back(Search_result_item{static_cast<unsigned>(k), s.penalty == 0, score});
          }
        }
        // At the end of a word the key may have one more character that the text leaves out, if
        // the penalty allows another edit. With '.' among skip_chars, "st" finds "st." with cost 1
        // and score 1 − 1 / (3 + 1) = 0.75, and never as an exact match.
        if (word_ends && !exact && s.penalty < m && has_skip_chars) {
          for (const wchar_t* c = skip_chars; *c; ++c) {
            Dictionary_tree::Node_id child;
            if (!tree_->find_child(s.position, *c, child) || tree_->get_child_char(child, 0) != 0) continue;
            Dictionary_tree::Node_id e;
            tree_->get_child(child, 0, e);
            items.push_back(Search_result_item{tree_->get_first(e), false, score_(s.cost + 1, s.depth + 1, j + 1)});
          }
        }
      }
    }
    const auto& stan_here = stan[j + 1];
    // Stan key ids mean nothing in this dictionary, so each is exchanged for the keys linked to
    // it, which inherit its score and preferred flag.
    if (stan_here && stan_links_) {
      stan_here->reset();
      Search_result_item stan_item;
      while (stan_here->next(&stan_item)) {
        auto links = stan_links_->get_links(stan_item.id);
        Search_result_item link;
        while (links && links->next(&link)) items.push_back(Search_result_item{link.id, stan_item.preferred, stan_item.score});
      }
    }
    // A stan match marks an end position even when none of its keys is linked to a key here, so a
    // match can have no items. items is copied because its storage serves the next position.
    if (!items.empty() || stan_here)
      matches.push_back(Match_result_item{j + 1, Search_browser_vector::create(std::vector<Search_result_item>(items))});
  }
  if (matches.empty()) return false;
  *result = Match_browser_vector::create(std::move(matches));
  return true;
}

// Runs of separators give no empty words. With a space as separator, "12  Main st" gives three
// words with ends 2, 8 and 11.
void Dictionary_impl::split_string_by_words(const wchar_t* text, std::vector<std::wstring>& words,
                                            std::vector<unsigned>& ends) {
  words.clear();
  ends.clear();
  unsigned i = 0;
  unsigned open = 0;
  bool in_word = false;
  for (; text[i]; ++i) {
    if (word_separators_.find(text[i]) != std::wstring::npos) {
      if (in_word) {
        words.emplace_back(text + open, text + i);
        ends.push_back(i);
        in_word = false;
      }
    } else if (!in_word) {
      in_word = true;
      open = i;
    }
  }
  if (in_word) {
    words.emplace_back(text + open, text + i);
    ends.push_back(i);
  }
}

bool Dictionary_impl::match_words(const wchar_t* text, unsigned length, const bool* exact_mask, bool direct_only,
                                  Search_strategy* strategy,
                                  std::shared_ptr<Results_browser<Match_result_item>>* result) {
  std::vector<std::wstring> words;
  std::vector<unsigned> ends;
  split_string_by_words(text, words, ends);
  // Off only for the word lookups; it is switched on before match_value uses the same strategy.
  strategy->set_skip_stay(false);
  // Per used word: its index and its key ids; the pass stops at a word
  // without keys.
  std::vector<std::pair<size_t, std::vector<unsigned>>> used;
  for (int pass = 0; pass < 2; ++pass) {
    const bool limited = pass == 0;
    used.clear();
    for (size_t i = 0; i < words.size(); ++i) {
      Search_strategy* si = exact_mask && exact_mask[i] ? exact_strategy_.get() : strategy;
      auto ids = words_dictionary_->find(words[i].c_str(), static_cast<unsigned>(words[i].size()), si);
      std::vector<unsigned> keys;
      bool frequent = false;
      Search_result_item word;
      while (ids->next(&word)) {
        auto links = words_links_ ? words_links_->get_links(word.id) : nullptr;
        const size_t before = keys.size();
        Search_result_item link;
        while (links && links->next(&link)) keys.push_back(link.id);
        // Counted per dictionary word, not for the sum: two spellings with 6000 links each do not
        // make the text's word frequent, one with 10001 does.
        if (keys.size() - before > frequent_word_links_) frequent = true;
      }
      if (limited && frequent) continue;
      // The intersection below needs sorted lists, and several spellings may link to the same key.
      std::sort(keys.begin(), keys.end());
      keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
      if (keys.empty()) break;
      used.emplace_back(i, std::move(keys));
    }
    // The second pass, with frequent words included, runs only if the first left no word to use.
    if (!limited || !used.empty()) break;
  }
  strategy->set_skip_stay(true);

  std::vector<Match_result_item> word_matches;
  // The keys shared by all used words so far. With {3, 5, 9}, {5, 9, 12} and {12}, the first
  // word's end gets three keys, the second's gets 5 and 9, and the third adds no match. Once empty
  // it stays empty.
  std::vector<unsigned> running;
  for (size_t u = 0; u < used.size(); ++u) {
    if (u == 0) {
      running = used[u].second;
    } else {
      std::vector<unsigned> both;
      std::set_intersection(running.begin(), running.end(), used[u].second.begin(), used[u].second.end(),
                            std::back_inserter(both));
      running.swap(both);
    }
    if (!running.empty())
      word_matches.push_back(Match_result_item{ends[used[u].first], Search_browser_vector::create(running)});
  }

  std::shared_ptr<Results_browser<Match_result_item>> value;
  Match_result_item first_value;
  bool value_pending = match_value(text, length, exact_mask, direct_only, strategy, false, &value) &&
                       value->next(&first_value);
  // Reading first_value moved the browser on; it is rewound because it may be returned whole
  // below.
  if (value) value->reset();
  if (word_matches.empty()) {
    if (!value_pending) return false;
    *result = value;
    return true;
  }
  std::vector<Match_result_item> merged;
  // Inserts first_value where its length belongs, keeping end positions ascending and unique.
  // Length 2 with word matches at 4 and 9 gives 2, 4, 9; length 4 gives one match at 4 holding the
  // items of both, value items first.
  for (const Match_result_item& w : word_matches) {
    if (value_pending && first_value.length < w.length) {
      merged.push_back(first_value);
      merged.push_back(w);
      value_pending = false;
    } else if (value_pending && first_value.length == w.length) {
      std::vector<Search_result_item> both = all_items_(*first_value.browser);
      std::vector<Search_result_item> of_word = all_items_(*w.browser);
      both.insert(both.end(), of_word.begin(), of_word.end());
      merged.push_back(Match_result_item{w.length, Search_browser_vector::create(std::move(both))});
      value_pending = false;
    } else {
      merged.push_back(w);
    }
  }
  // Still pending here means it is longer than every word match, so it goes last.
  if (value_pending) merged.push_back(first_value);
  *result = Match_browser_vector::create(std::move(merged));
  return true;
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
