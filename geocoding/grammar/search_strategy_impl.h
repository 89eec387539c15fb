// The fuzzy search strategy: which dictionary characters may stand for a key
// character, which key characters may be dropped or doubled, which texts may
// replace a run of key characters, how many edits each key position allows
// and what every edit costs. The answers come from two equivalency tables of
// the locator (the matching table: similar characters, skips, doubles, text
// substitutions and penalty limits; the scoring table: the edit costs), or
// from built-in Latin letter classes when there is no matching table.
// Everything that depends on the spelling sensitivity is rebuilt when the
// sensitivity changes. Not safe for concurrent use: the locator serialises
// its searches.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geocoding/expressions/equivalency_table.h"
#include "geocoding/store/search_strategy.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Dictionary;
class Substitutions_strategy;

// The pieces of `text` between characters of `separators`, empty pieces
// dropped; the whole text when there are no separators.
std::vector<std::wstring> split(const std::wstring& text, const std::wstring& separators);
// Sorts the characters of `text` by code, each distinct character once.
void remove_duplicates(std::wstring& text);

class Search_strategy_impl : public Search_strategy {
 public:
  // Edit costs from the scoring table; 1.0 for everything it does not name.
  class Cost_table {
   public:
    Cost_table();
    // Transitions whatever their level; character lists from `threshold` up.
    void initialize(const Equivalency_table& table, double threshold);
    double get_cost(wchar_t c) const;
    // 0 for equal characters; ordered pairs.
    double get_cost(wchar_t a, wchar_t b) const;
    double get_duplication_cost(wchar_t c) const;

   private:
    struct Pair_hash {
      std::size_t operator()(const std::pair<wchar_t, wchar_t>& p) const;
    };
    std::unordered_map<std::pair<wchar_t, wchar_t>, double, Pair_hash> substitution_costs_;
    std::unordered_map<wchar_t, double> char_costs_;
    std::unordered_map<wchar_t, double> duplication_costs_;
  };

  // Similar characters of a key character and whether it may be dropped.
  struct Char_class {
    std::wstring similar;
    bool skippable = false;
    // `similar` with the character's own case pair, sorted and unique: made
    // by the first search vector that needs it (empty until then).
    std::wstring with_cases;
  };
  using Char_classes = std::unordered_map<wchar_t, Char_class>;

  Search_strategy_impl();
  ~Search_strategy_impl() override;

  // Copies the tables (either may be null) and builds for sensitivity 0.
  void initialize(const Equivalency_table* matching, const Equivalency_table* scoring);

  // Throws std::out_of_range "Key position is out of range" when
  // position >= length (out untouched). Reads text[position + 1].
  void get_search_vector(const wchar_t* key, unsigned length, unsigned position, Vector& out) override;
  unsigned get_max_penalty(unsigned position) override;
  const wchar_t* get_last_skip_chars() override { return last_skip_chars_.c_str(); }
  double get_cost(wchar_t c) override;
  double get_cost(wchar_t a, wchar_t b) override;
  double get_double_cost(wchar_t c) override;
  void set_skip_stay(bool on) override { skip_stay_ = on; }
  // Rebuilds the sensitivity-dependent data when the value differs from the
  // last one (NaN always differs). Throws std::invalid_argument "Unsupported
  // transition type" for an active transition of another type than 1 or 2.
  void set_spelling_sensitivity(double sensitivity, bool* changed) override;

  double get_spelling_sensitivity() const { return spelling_sensitivity_; }
  unsigned get_exact_prefix_length() const { return exact_prefix_length_; }
  const std::vector<unsigned>& get_max_penalties() const { return max_penalties_; }
  const std::wstring& get_double_chars() const { return double_chars_; }
  const Char_classes& get_char_classes() const { return char_classes_; }
  const std::vector<std::pair<std::wstring, std::vector<std::wstring>>>& get_string_substitutions() const {
    return string_substitutions_;
  }

 private:
  void build_from_matching_table_(double sensitivity);
  void build_builtin_classes_();
  void add_string_substitutions_(const std::wstring& from_text, const std::wstring& to_text);
  void initialize_substitutions_();
  Char_class& char_class_(wchar_t c);

  double spelling_sensitivity_ = -1.0;
  Equivalency_table matching_table_;
  bool has_matching_table_ = false;
  Equivalency_table scoring_table_;
  bool has_scoring_table_ = false;
  Cost_table cost_table_;
  bool skip_stay_ = true;
  unsigned exact_prefix_length_ = 0;
  Char_classes char_classes_;
  std::vector<unsigned> max_penalties_;
  std::wstring double_chars_;
  std::wstring last_skip_chars_;
  std::vector<std::pair<std::wstring, std::vector<std::wstring>>> string_substitutions_;
  std::shared_ptr<Dictionary> substitutions_dictionary_;
  std::vector<unsigned> substitution_index_;
  std::shared_ptr<Substitutions_strategy> substitutions_strategy_;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
