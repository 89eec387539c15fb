// The dictionary over a dictionary tree: the search-step engine that walks
// the tree with the edits a strategy allows, whole-text find, prefix match
// (dictionary_match.cpp) and key texts by id with a path and text cache.
// One object serves one thread at a time; clones share the tree and the
// relationships, not the caches.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geocoding/store/dictionary.h"
#include "geocoding/store/dictionary_tree.h"
#include "geocoding/store/memory_manager.h"
#include "geocoding/store/search_strategy.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Dictionary_impl : public Dictionary,
                        public Memory_consumer_proxy,
                        public std::enable_shared_from_this<Dictionary> {
 public:
  // The step lists keep room for this many steps between queries.
  static constexpr unsigned reserved_search_steps = 16384;
  // A bound against hostile tables and texts: a search whose steps after one
  // input character would exceed it fails with Geocode_exception code 10
  // (its message says so) instead of going on. Real searches stay far
  // below it (a few hundred steps over 10^4 street names, any letter
  // standing for any other).
  static constexpr unsigned max_search_steps = 262144;

  Dictionary_impl();
  ~Dictionary_impl() override;

  void initialize(const std::shared_ptr<Dictionary_tree>& tree, unsigned field_id, std::shared_ptr<Dictionary> parent);
  // Search modes of the field: 1 digits only, 2 skip leading zeros.
  void set_digits_only(bool on) { digits_only_ = on; }
  void set_skip_leading_zeros(bool on) { skip_leading_zeros_ = on; }

  std::shared_ptr<Dictionary> clone() override;
  void preload_tree() override;
  void clear_cache() override;
  std::shared_ptr<Results_browser<Search_result_item>> find(const wchar_t* text, unsigned length,
                                                            Search_strategy* strategy) override;
  bool match(const wchar_t* text, unsigned length, const bool* exact_mask, bool direct_only, Search_strategy* strategy,
             bool complete_last, std::shared_ptr<Results_browser<Match_result_item>>* result) override;
  unsigned num_keys() override { return key_count_; }
  bool get_key_by_id(unsigned key, const wchar_t** text) override;
  unsigned get_field_id() override { return field_id_; }
  void set_words_dictionary(std::shared_ptr<Dictionary> words, const std::wstring& word_separators,
                            std::shared_ptr<Relationship> links) override;
  void set_stan_dictionary(std::shared_ptr<Dictionary> stan, std::shared_ptr<Relationship> links) override;
  void set_unmapped(bool unmapped) override { unmapped_ = unmapped; }

  bool match_value(const wchar_t* text, unsigned length, const bool* exact_mask, bool direct_only,
                   Search_strategy* strategy, bool complete_last,
                   std::shared_ptr<Results_browser<Match_result_item>>* result);
  bool match_words(const wchar_t* text, unsigned length, const bool* exact_mask, bool direct_only,
                   Search_strategy* strategy, std::shared_ptr<Results_browser<Match_result_item>>* result);
  // Splits the 0-terminated text at the word separators: words and the
  // index after each (the separator's, or the text length).
  void split_string_by_words(const wchar_t* text, std::vector<std::wstring>& words, std::vector<unsigned>& ends);

 protected:
  Memory_consumer* _mc_get_child_consumer() override { return tree_.get(); }
  unsigned _mc_get_own_consumption() override { return own_bytes_; }

 private:
  struct Search_step {
    Dictionary_tree::Node_id position;
    unsigned depth = 0;
    unsigned skip = 0;
    unsigned penalty = 0;
    double cost = 0.0;
  };
  struct Search_state {
    // Empties both lists, reserving their room on first use.
    void restart();
    std::vector<Search_step> current;
    std::vector<Search_step> next;
    // Appends; throws Geocode_exception code 10 beyond max_search_steps.
    void push(const Search_step& step);
    void swap_roles() {
      current.swap(next);
      next.clear();
    }
  };

  void make_search_step(const Search_strategy::Vector& vector, Search_strategy& strategy, wchar_t ch,
                        unsigned position, Search_state& state);
  void make_substitutions(Search_strategy& strategy, const Search_strategy::Vector& vector, Search_state& state);
  void set_substitution_nodes(const std::vector<Search_strategy::Vector>& vectors, unsigned level,
                              const Dictionary_tree::Node_id& position, const Search_step& from, unsigned length,
                              unsigned skip, Search_state& state);
  void deduplicate_(std::vector<Search_step>& steps);

  // Set by initialize and the ties; read-only during queries.
  unsigned own_bytes_ = 0;
  std::shared_ptr<Dictionary> parent_;
  std::shared_ptr<Dictionary_tree> tree_;
  std::wstring word_separators_;
  std::shared_ptr<Dictionary> words_dictionary_;
  std::shared_ptr<Relationship> words_links_;
  std::shared_ptr<Dictionary> stan_dictionary_;
  std::shared_ptr<Relationship> stan_links_;
  std::shared_ptr<Exact_search_strategy> exact_strategy_;
  // Caches, changed by queries.
  std::vector<std::pair<std::pair<std::wstring, bool>, std::shared_ptr<Results_browser<Match_result_item>>>>
      match_cache_;
  unsigned match_cache_next_ = 0;
  unsigned field_id_ = 0;
  unsigned key_count_ = 0;
  bool unmapped_ = false;
  bool skip_leading_zeros_ = false;
  bool digits_only_ = false;
  std::wstring key_text_;
  std::vector<std::pair<unsigned, std::wstring>> key_cache_;
  std::vector<int> key_slot_;
  unsigned key_cache_next_ = 0;
  std::deque<Dictionary_tree::Node_id> key_path_;
  // The step lists of find and match_value, kept between queries so that
  // their room is reserved once per dictionary object.
  Search_state search_state_;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
