// A dictionary of one data field as the parser queries it: whole-text and
// prefix searches under a search strategy, and key texts by key id. Key ids
// number the sorted keys 0 … num_keys() − 1. One object serves one thread at
// a time (queries fill its caches); clone() gives another over the same data.
#pragma once

#include <memory>
#include <string>

#include "geocoding/store/results_browser.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Relationship;
class Search_strategy;

class Dictionary {
 public:
  virtual ~Dictionary() = default;
  // A dictionary over the same tree and ties with caches of its own.
  virtual std::shared_ptr<Dictionary> clone() = 0;
  virtual void preload_tree() = 0;
  virtual void clear_cache() = 0;
  // Keys matching the whole text (length characters) under the strategy;
  // items (key id, false, 0), possibly repeated.
  virtual std::shared_ptr<Results_browser<Search_result_item>> find(const wchar_t* text, unsigned length,
                                                                    Search_strategy* strategy) = 0;
  // Keys matching beginnings of the 0-terminated text, one item per end
  // position; true when *result was set (to at least one item).
  virtual bool match(const wchar_t* text, unsigned length, const bool* exact_mask, bool direct_only,
                     Search_strategy* strategy, bool complete_last,
                     std::shared_ptr<Results_browser<Match_result_item>>* result) = 0;
  virtual unsigned num_keys() = 0;
  // *text = the key's text (valid until the next call on this object); false
  // when the tree has no path to the key. Throws std::out_of_range "Key id is
  // out of range" for key >= num_keys(), std::runtime_error "Invalid tree"
  // when the path ends at another key.
  virtual bool get_key_by_id(unsigned key, const wchar_t** text) = 0;
  virtual unsigned get_field_id() = 0;
  // Throws std::invalid_argument "Word splitters cannot be empty".
  virtual void set_words_dictionary(std::shared_ptr<Dictionary> words, const std::wstring& word_separators,
                                    std::shared_ptr<Relationship> links) = 0;
  virtual void set_stan_dictionary(std::shared_ptr<Dictionary> stan, std::shared_ptr<Relationship> links) = 0;
  virtual void set_unmapped(bool unmapped) = 0;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
