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

#include <deque>

#include "geocoding/grammar/grammar_dictionary.h"
#include "geocoding/grammar/parser_property_set.h"
#include "geocoding/grammar/search_strategy_impl.h"
#include "geocoding/parsing/named_searches.h"
#include "geocoding/parsing/parser_input.h"
#include "geocoding/store/results_browser.h"
#include "geocoding/values/property_set.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Envelope;
class Point;
class Spatial_reference;
}  // namespace Geometry

namespace Geocoding {

class Alternative;
class Candidate;
class Candidate_formatter;
class Charset;
class Data_field;
class Database_record;
class Regexp;
class Result_node;
class Virtual_row_impl;
class Data_manager;
class Dictionary;
class Orbisk_configuration;
class State;
class Symbol;
class Text_variants;
class Virtual_row;

// The value of a parse node and the properties its expression stored.
struct Parser_state_result {
  Variant value;
  Property_set_impl properties;
};

// One entry of the parse stack, also the position being worked on. A copy
// starts without the node values of its source.
struct Parse_state {
  Parse_state() = default;
  Parse_state(const Parse_state& other) { copy_fields_(other); }
  Parse_state& operator=(const Parse_state& other) {
    if (this != &other) {
      copy_fields_(other);
      node_values.reset();
    }
    return *this;
  }
  Parse_state(Parse_state&&) noexcept = default;
  Parse_state& operator=(Parse_state&&) noexcept = default;

  const State* state = nullptr;
  const wchar_t* position = nullptr;
  std::uint32_t frame = 0;
  std::uint32_t end_index = 0;
  std::uint32_t first_child = 0;
  Parser_input* input = nullptr;
  // 0 none allowed, 1 required, 2 optional, 3 inherit.
  std::uint8_t separator_mode = 0;
  const Charset* separators = nullptr;
  // Made by get_node_result for the node whose last entry this is.
  std::unique_ptr<Parser_state_result> node_values;

 private:
  void copy_fields_(const Parse_state& other) {
    state = other.state;
    position = other.position;
    frame = other.frame;
    end_index = other.end_index;
    first_child = other.first_child;
    input = other.input;
    separator_mode = other.separator_mode;
    separators = other.separators;
  }
};

class Parser : public Parse_reader {
 public:
  // The dictionary matches of one indexed non-terminal on the stack. The
  // variants write into a parser input and give it its text back when they
  // go: the parser alone owns them and drops them before its inputs.
  struct Indexes_result {
    std::shared_ptr<Results_browser<Match_result_item>> browser;
    std::unique_ptr<Text_variants> variants;
    double score = 0.0;
  };

  // Reads the settings, enables the alternatives their properties name,
  // initialises the search strategy with the "default" and "scoring" tables
  // and binds the indexed symbols to `data_manager`'s dictionaries (may be
  // empty). Throws Geocode_exception code 10 when a dictionary's only key
  // cannot be read.
  Parser(std::shared_ptr<Orbisk_configuration>& configuration, const std::shared_ptr<Data_manager>& data_manager);
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;
  virtual ~Parser();

  // Forward geocoding: loads the address, parses it and returns the
  // candidates ordered by score, rank and text, at most "MaxCandidates".
  // A parse that throws is reset before the exception leaves.
  void find_address(const std::unordered_map<std::string, std::string>& address, bool best_only,
                    bool exact_presearch, const std::shared_ptr<Geometry::Envelope>& search_extent,
                    std::vector<std::shared_ptr<Candidate>>& out);

  // Reverse geocoding: appends at most one candidate, the nearest record
  // within `max_distance` (or what the definition's plugin makes of the
  // records within `search_distance`). Throws Geocode_exception code 11
  // for an unknown definition, code 7 for a definition that searches without
  // data or has neither search nor plugin.
  void find_location(const Geometry::Point& point, double search_distance, double max_distance,
                     const std::string& name, std::vector<std::shared_ptr<Candidate>>& out);
  const std::shared_ptr<Geometry::Spatial_reference>& get_spatial_reference() const { return spatial_reference_; }

  // The walk over the grammar: every complete parse goes to
  // process_parse_result. Throws std::runtime_error "Invalid grammar symbol
  // type" for an unknown symbol type.
  void parse();
  bool match_terminal();
  // Throws Geocode_exception code 10 when the symbol's dictionary is missing.
  bool match_indexed_non_terminal(bool resume);
  bool match_optimized_non_terminal(bool resume);
  bool backtrack(bool);
  bool push_search_context();
  void pop_search_context();
  void pop_state();
  bool should_skip_alternative(const Alternative* alternative) const;

  // Parse results to candidates: every complete parse comes here.
  virtual void process_parse_result();
  bool get_node_result(unsigned index, Variant** out);
  bool get_parsed_terminal(unsigned state_index, unsigned n, Variant& out) override;
  void format_candidate(const std::shared_ptr<Candidate>& candidate, Candidate_formatter* formatter,
                        const std::string& address_type);
  void initialize_candidate(std::shared_ptr<Candidate>& out, const std::shared_ptr<Database_record>& record,
                            const std::shared_ptr<Virtual_row_impl>& row);

  // Candidates of the named searches.
  void generate_parse_result_tree(std::vector<Result_node>& nodes);
  void get_candidates(const std::string& name, bool use_original_values,
                      std::vector<std::shared_ptr<Candidate>>& out) override;
  void generate_search_candidates(Named_search* search, bool use_original_values);
  Data_field* get_data_field(unsigned index) const;
  const std::shared_ptr<Virtual_row_impl>& get_query_processor() const { return query_processor_; }

  // Clears the per-parse state; the position is the single-line text.
  void reset();
  // Loads the address (field name or alias, ignoring case, to value) and
  // chooses the start symbol: the single-line input when the map names it,
  // else every used input field. Throws Geocode_exception code 8 when there
  // is no multi-line start symbol or a used field is missing (its message
  // then names the field).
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
  Parser_results_array& get_results() { return results_; }
  const std::shared_ptr<Search_context_array>& get_search_context_array() const { return search_context_array_; }
  bool get_exact_presearch() const { return exact_presearch_; }
  bool get_best_only() const { return best_only_; }
  double get_best_score() const { return best_score_; }
  const std::vector<bool>& get_input_used() const { return input_used_; }
  const std::vector<Parse_state>& get_states() const { return states_; }
  std::vector<Parser_input>& get_inputs() { return inputs_; }
  Parser_input& get_single_line_input() { return single_line_input_; }

 private:
  void skip_separator_characters_();
  void close_non_terminal_();
  bool run_pattern_(const Regexp& pattern);
  // Moves every position into `input` along after its text buffer moved
  // from `old_base` (text variants may grow the input they write into).
  void rebase_input_(Parser_input* input, std::uintptr_t old_base, unsigned old_capacity);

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
  std::shared_ptr<Virtual_row_impl> query_processor_;
  std::shared_ptr<Virtual_row_impl> reverse_query_processor_;
  Parse_state current_;
  std::vector<Parse_state> states_;
  std::uint32_t frame_index_ = 0;
  bool resume_optimized_ = false;
  std::deque<Grammar_dictionary<Symbol>::Match_handle> match_handles_;
  bool resume_indexed_ = false;
  std::vector<Indexes_result> indexes_results_;
  Match_result_item match_item_;
  Parser_results_array results_;
  std::shared_ptr<Search_context_array> search_context_array_;
  Named_search root_search_;
  std::vector<Named_search*> named_searches_;
  std::vector<Parser_input> inputs_;
  Parser_input single_line_input_{256};
  std::vector<bool> input_used_;
  double best_score_ = 0.0;
  bool stop_parsing_ = false;
  bool exact_presearch_ = false;
  bool best_only_ = true;
  std::shared_ptr<Geometry::Envelope> search_extent_;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
