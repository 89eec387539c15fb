// The address parser of one locator: its settings, the fuzzy search strategy
// built from the locator's equivalency tables, the binding of indexed grammar
// symbols to the data-store dictionaries, the parser inputs an address is
// loaded into, and the separator rules every grammar position applies
// before and after a match. One parser serves one call at a time (the
// locator serialises its calls).
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geocoding/grammar/search_strategy_impl.h"
#include "geocoding/parsing/parser_input.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Spatial_reference;
}  // namespace Geometry

namespace Geocoding {

class Candidate;
class Charset;
class Data_manager;
class Dictionary;
class Orbisk_configuration;
class State;
class Symbol;
class Virtual_row;

// One entry of the parse stack, also the position being worked on.
struct Parse_state {
  const State* state = nullptr;
  const wchar_t* position = nullptr;
  std::uint32_t frame = 0;
  std::uint32_t end_index = 0;
  std::uint32_t first_child = 0;
  Parser_input* input = nullptr;
  // 0 none allowed, 1 required, 2 optional, 3 inherit.
  std::uint8_t separator_mode = 0;
  const Charset* separators = nullptr;
};

class Parser {
 public:
  // Reads the settings, enables the alternatives their properties name,
  // initialises the search strategy with the "default" and "scoring" tables
  // and binds the indexed symbols to `data_manager`'s dictionaries (may be
  // empty). Throws Geocode_exception code 10 when a dictionary's only key
  // cannot be read.
  Parser(std::shared_ptr<Orbisk_configuration>& configuration, const std::shared_ptr<Data_manager>& data_manager);
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;
  ~Parser();

  // Clears the per-parse state; the position is the single-line text.
  void reset();
  // Loads the address (field name or alias, ignoring case, to value) and
  // chooses the start symbol: the single-line input when the map names it,
  // else every used input field. Throws Geocode_exception code 8 when there
  // is no multi-line start symbol or a used field is missing.
  void set_address(const std::unordered_map<std::string, std::string>& address);
  bool is_separator(wchar_t ch) const;
  // Applies the pre-separator mode at `current`; may move its position.
  bool skip_separators();
  // Applies the post-separator mode to the character after a match.
  bool check_post_separators(wchar_t ch);

  void calculate_dictionary_indeces(const std::set<Symbol*>& symbols, std::vector<std::pair<unsigned, Symbol*>>& out);
  void set_dictionaries(const std::shared_ptr<Data_manager>& data_manager,
                        const std::vector<std::pair<unsigned, Symbol*>>& indexed);
  void disable_inputs_for_unused_dictionaries();

  // Orders candidates by descending score, then rank (ascending when
  // `ranking_ascending`, else descending), then text; stable; keeps at most
  // `max_candidates`.
  static void sort_candidates(std::vector<std::shared_ptr<Candidate>>& candidates, bool ranking_ascending,
                              int max_candidates);

  double get_spelling_sensitivity() const { return spelling_sensitivity_; }
  int get_max_perfect_candidates() const { return max_perfect_candidates_; }
  int get_max_candidates() const { return max_candidates_; }
  double get_minimum_match_score() const { return minimum_match_score_; }
  bool get_ranking_order() const { return ranking_order_; }
  const std::shared_ptr<Search_strategy_impl>& get_search_strategy() const { return search_strategy_; }
  const std::unordered_map<unsigned, std::shared_ptr<Dictionary>>& get_dictionaries() const { return dictionaries_; }
  // Whether input field i is read (a field fed only by an empty dictionary is not).
  bool is_input_used(unsigned i) const { return i < input_used_.size() && input_used_[i]; }
  Parse_state& get_current() { return current_; }
  const std::vector<Parse_state>& get_states() const { return states_; }
  std::vector<Parser_input>& get_inputs() { return inputs_; }
  Parser_input& get_single_line_input() { return single_line_input_; }

 private:
  void skip_separator_characters_();

  std::shared_ptr<Search_strategy_impl> search_strategy_;
  std::shared_ptr<Data_manager> data_manager_;
  std::shared_ptr<Geometry::Spatial_reference> spatial_reference_;
  double spelling_sensitivity_ = 80.0;
  bool ranking_order_ = false;
  int max_perfect_candidates_ = 20;
  int max_candidates_ = 200;
  double minimum_match_score_ = 90.0;
  std::shared_ptr<Orbisk_configuration> configuration_;
  std::unordered_map<unsigned, std::shared_ptr<Dictionary>> dictionaries_;
  std::shared_ptr<Virtual_row> query_processor_;
  std::shared_ptr<Virtual_row> reverse_query_processor_;
  Parse_state current_;
  std::vector<Parse_state> states_;
  std::uint32_t frame_index_ = 0;
  bool resume_optimized_ = false;
  bool resume_indexed_ = false;
  std::vector<Parser_input> inputs_;
  Parser_input single_line_input_{256};
  std::vector<bool> input_used_;
  bool stop_parsing_ = false;
  bool exact_presearch_ = false;
  bool best_only_ = true;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
