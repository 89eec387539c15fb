/*
 * Sets up an address parser from a configuration and a data manager, then runs searches on it.
 * Construction reads limits and switches, ties symbols to data fields and dictionaries, and marks
 * inputs that need no reading. Each search then loads the address into the inputs, parses it, and
 * hands over a ranked, trimmed candidate list. The state stack, current position, inputs and
 * results are members that successive searches reuse, so loading an address starts with a reset,
 * and one parser serves one search at a time. The separator methods pass their verdict from one
 * state to the next through the current separator mode.
 */
#include "geocoding/parsing/parser.h"

#include <algorithm>
#include <cwchar>

#include "common/string_utils.h"
#include "geocoding/definition/mapping_schema.h"
#include "geocoding/definition/orbisk_configuration.h"
#include "geocoding/expressions/candidate.h"
#include "geocoding/expressions/virtual_row.h"
#include "geocoding/grammar/charset.h"
#include "geocoding/grammar/result_evaluator.h"
#include "geocoding/grammar/symbol.h"
#include "geocoding/parsing/text_variants.h"
#include "geocoding/store/data_manager.h"
#include "geocoding/store/dictionary.h"
#include "geocoding/store/geometry_storage.h"
#include "geocoding/values/gc_string.h"
#include "geocoding/values/geocode_exception.h"
#include "geocoding/values/property_set.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

std::wstring parser_wide(const std::string& text) {
  std::wstring wide;
  Common::String_utils::string_to_wstring(text, wide);
  return wide;
}

// The value of the first entry whose key names the field or its alias.
const std::string* parser_find_value(const std::unordered_map<std::string, std::string>& address,
                                     const Field_impl& field) {
  // A scan rather than a map lookup, since a key may match either of two names and the comparison
  // is gc_stricmp, not the map's own equality. The returned pointer refers into the address map
  // and lives no longer than its entry.
  for (const auto& entry : address)
    if (gc_stricmp(entry.first, field.name) == 0 || gc_stricmp(entry.first, field.alias) == 0) return &entry.second;
  return nullptr;
}

}  // namespace

Parser::Parser(std::shared_ptr<Orbisk_configuration>& configuration, const std::shared_ptr<Data_manager>& data_manager)
    : data_manager_(data_manager), configuration_(configuration) {
  dictionaries_.reserve(10);
  Property_set* properties = configuration_->get_properties().get();
  if (properties) {
    get_property(*properties, "MaxPerfectCandidates", 20, max_perfect_candidates_);
    get_property(*properties, "MaxCandidates", 200, max_candidates_);
    get_property(*properties, "MinimumMatchScore", 90.0, minimum_match_score_);
    get_property(*properties, "SpellingSensitivity", 80.0, spelling_sensitivity_);
  }
  // The defaults above cover a missing property; these lines cover one that is present but zero or
  // negative, so both limits are positive from here on.
  if (max_perfect_candidates_ <= 0) max_perfect_candidates_ = 20;
  if (max_candidates_ <= 0) max_candidates_ = 200;

  const auto& fields = configuration_->get_address_fields();
  inputs_.resize(fields.size());
  input_used_.clear();
  // Every field is read, optional ones too, until its dictionary proves unused.
  for (const Field_impl& f : fields) input_used_.push_back(f.third_flag);

  for (Symbol* s : configuration_->get_grammar().symbols) {
    // An alternative without text is on unconditionally. Otherwise its text is the name of a
    // boolean property, and it stays off when that property or the whole property set is missing.
    for (Alternative* a = s->alternatives; a; a = a->next) {
      if (a->text.empty()) {
        a->enabled = true;
        continue;
      }
      bool on = false;
      if (properties) get_property(*properties, a->text, false, on);
      a->enabled = on;
    }
  }

  search_strategy_ = std::make_shared<Search_strategy_impl>();
  search_strategy_->initialize(configuration_->get_equivalency_table("default"),
                               configuration_->get_equivalency_table("scoring"));

  // Without a ranking strategy the order is descending: of two candidates with equal scores, the
  // higher rank comes first.
  const Ranking_strategy* ranking = configuration_->get_mapping_schema().ranking_strategy;
  ranking_order_ = ranking ? ranking->is_ascending() : false;

  query_processor_ = std::dynamic_pointer_cast<Virtual_row_impl>(configuration_->get_query_processor());
  reverse_query_processor_ = std::dynamic_pointer_cast<Virtual_row_impl>(configuration_->get_reverse_query_processor());
  results_.set_ranking_order(ranking_order_);

  std::set<Symbol*> symbols;
  configuration_->get_indexed_symbols(true, symbols);
  std::vector<std::pair<unsigned, Symbol*>> indexed;
  calculate_dictionary_indeces(symbols, indexed);
  symbols.clear();
  configuration_->get_indexed_symbols(false, symbols);
  std::vector<std::pair<unsigned, Symbol*>> unindexed;
  calculate_dictionary_indeces(symbols, unindexed);
  // Derived symbols take over the field index of their base symbol, so this loop has to follow the
  // calculation of the indexes above.
  for (Symbol* s : configuration_->get_grammar().symbols) {
    if (!s->base_symbol) continue;
    s->field_index = s->base_symbol->field_index;
    s->synonyms = s->base_symbol->synonyms;
  }
  // The order matters: the dictionaries must be in place before the unused ones can be found, and
  // this call may store a spatial reference in the configuration, which is read back two lines
  // below.
  set_dictionaries(data_manager_, indexed);
  disable_inputs_for_unused_dictionaries();
  spatial_reference_ = configuration_->get_spatial_reference();
  reset();
}

// The variants still on the stack of a parse that was left write into the
// inputs, which are members too: they go first.
Parser::~Parser() { indexes_results_.clear(); }

Data_field* Parser::get_data_field(unsigned index) const { return query_processor_->get_data_field(index); }

void Parser::find_address(const std::unordered_map<std::string, std::string>& address, bool best_only,
                          bool exact_presearch, const std::shared_ptr<Geometry::Envelope>& search_extent,
                          std::vector<std::shared_ptr<Candidate>>& out) {
  // Must come before the options are stored: it resets the parser, which puts best_only_ back to
  // true and exact_presearch_ to false. It also throws before out is touched, so a rejected
  // address leaves the caller's list as it was.
  set_address(address);
  best_only_ = best_only;
  exact_presearch_ = exact_presearch;
  search_extent_ = search_extent;
  best_score_ = 0.0;
  out.clear();
  try {
    parse();
  } catch (...) {
    // Nothing of a half-finished parse stays to point into the inputs.
    reset();
    throw;
  }
  // The candidates are shared pointers, so the copies in out outlive the clearing of results_.
  // Sorting then trims the list to max_candidates_.
  const auto& found = results_.get_candidates();
  out.insert(out.end(), found.begin(), found.end());
  results_.clear(false);
  sort_candidates(out, ranking_order_, max_candidates_);
  indexes_results_.clear();
}

// Sets the field index on each mapped symbol, whether or not it is in the given set; the set only
// decides which pairs go to out. If fields 0 and 2 map to the same listed symbol, out receives a
// pair for both, and the symbol keeps index 2.
void Parser::calculate_dictionary_indeces(const std::set<Symbol*>& symbols,
                                          std::vector<std::pair<unsigned, Symbol*>>& out) {
  if (!query_processor_) return;
  const unsigned count = query_processor_->get_data_fields_count();
  for (unsigned i = 0; i < count; ++i) {
    Symbol* s = query_processor_->get_data_field(i)->get_mapped_symbol();
    if (!s) continue;
    s->field_index = static_cast<std::int32_t>(i);
    if (symbols.count(s)) out.emplace_back(i, s);
  }
}

void Parser::set_dictionaries(const std::shared_ptr<Data_manager>& data_manager,
                              const std::vector<std::pair<unsigned, Symbol*>>& indexed) {
  if (!data_manager) return;
  const unsigned count = data_manager->num_dictionaries();
  dictionaries_.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    std::shared_ptr<Dictionary> d = data_manager->get_dictionary(i);
    // Keyed by field id, not by position in the data manager, because the lookups below use the
    // field index. A later dictionary with the same field id replaces an earlier one.
    if (d) dictionaries_[d->get_field_id()] = d;
  }
  const auto& fields = configuration_->get_mapping_schema().datasource_fields;
  for (const auto& entry : indexed) {
    Symbol* s = entry.second;
    if (!s->indexed) continue;
    s->dictionary_key = static_cast<std::int32_t>(entry.first);
    // An index beyond the schema's field list counts as unmapped, just like a field whose flag is
    // off.
    const bool mapped = entry.first < fields.size() && fields[entry.first].flag;
    const auto d = dictionaries_.find(entry.first);
    if (!mapped && d != dictionaries_.end()) d->second->set_unmapped(true);
  }
  if (data_manager->num_geometry_storages() > 0) {
    std::shared_ptr<Geometry_storage> storage = data_manager->get_geometry_storage(0);
    if (storage) configuration_->set_spatial_reference(storage->get_spatial_reference());
  }
}

// Switches off the input of a dictionary whose single key is empty, as it has no text to offer.
// The change lasts for the parser's lifetime, since reset() leaves input_used_ alone;
// set_address() then neither asks for that field nor reads it.
void Parser::disable_inputs_for_unused_dictionaries() {
  const auto& schema = configuration_->get_mapping_schema();
  const auto& fields = configuration_->get_address_fields();
  for (const auto& entry : dictionaries_) {
    Dictionary& d = *entry.second;
    if (d.num_keys() != 1) continue;
    const wchar_t* text = nullptr;
    if (!d.get_key_by_id(0, &text) || !text) throw Geocode_exception(Geocode_error::cannot_compute);
    if (*text != 0) continue;
    for (const Mapping_schema::Dictionary_info& info : schema.dictionaries) {
      if (info.field_index != entry.first) continue;
      if (!info.input_name.empty()) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
          if (gc_stricmp(fields[i].name, info.input_name) == 0) {
            input_used_[i] = false;
            break;
          }
        }
      }
      // Only the first schema entry for this field index counts, even when it names no input.
      break;
    }
  }
}

// Returns the parser to the state before a search. The root entry pushed here takes index 0 of the
// stack, so the first node of a parse lands at index 1, where process_parse_result() looks for the
// result. The variant stack is emptied here, before set_address() rewrites the inputs those
// variants write to.
void Parser::reset() {
  match_handles_.clear();
  indexes_results_.clear();
  results_.clear(true);
  named_searches_.clear();
  states_.clear();
  Parse_state root;
  root.frame = 0;
  root.input = &single_line_input_;
  states_.push_back(root);
  current_ = Parse_state();
  current_.separator_mode = 3;
  current_.input = &single_line_input_;
  current_.position = single_line_input_.begin();
  current_.state = nullptr;
  frame_index_ = 0;
  best_only_ = true;
  exact_presearch_ = false;
  resume_indexed_ = false;
  resume_optimized_ = false;
  stop_parsing_ = false;
}

void Parser::set_address(const std::unordered_map<std::string, std::string>& address) {
  reset();
  Grammar& grammar = configuration_->get_grammar();
  Alternative* root = grammar.text_symbol.alternatives;
  if (!root || root->get_state_count() < 2) throw Geocode_exception(Geocode_error::empty_address);
  // This state belongs to the configuration's grammar, not to the parser, so the symbol chosen
  // below stays in it until the next address sets it again.
  State& start = root->states[1];
  start.weight = 1.0;
  current_.state = &start;

  if (configuration_->has_single_line_field()) {
    const std::string* value = parser_find_value(address, configuration_->get_single_line_field());
    // A single line value takes precedence: the separate fields are then not looked at, and none
    // of them can be reported as lacking.
    if (value) {
      start.symbol = grammar.single_line_symbol;
      single_line_input_.set(parser_wide(*value).c_str(), true);
      current_.position = single_line_input_.begin();
      current_.input = &single_line_input_;
      return;
    }
  }
  if (!grammar.start_symbol) throw Geocode_exception(Geocode_error::empty_address);
  start.symbol = grammar.start_symbol;
  const auto& fields = configuration_->get_address_fields();
  inputs_.resize(fields.size());
  for (Parser_input& in : inputs_) in.reset();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (!is_input_used(static_cast<unsigned>(i))) {
      // A disabled field still gets an empty text, so inputs_ stays parallel to the address fields
      // and i means the same in both.
      inputs_[i].set(L"", true);
      continue;
    }
    const std::string* value = parser_find_value(address, fields[i]);
    if (!value)
      throw Geocode_exception(Geocode_error::empty_address,
                              "the address lacks the field \"" + fields[i].name + "\" (give it, empty when unknown)");
    inputs_[i].set(parser_wide(*value).c_str(), true);
  }
  current_.input = inputs_.empty() ? &single_line_input_ : &inputs_[0];
  single_line_input_.reset();
  current_.position = single_line_input_.begin();
}

bool Parser::is_separator(wchar_t ch) const {
  if (current_.separators && current_.separators->contains(ch)) return true;
  // The terminating zero counts as a separator, so the end of the text satisfies a required
  // separator and fails a forbidden one.
  return ch == 0 || gc_is_white(ch);
}

void Parser::skip_separator_characters_() {
  // The test for zero comes first and stops the walk at the end of the text, whatever the
  // separator set contains.
  while (*current_.position != 0 &&
         (gc_is_white(*current_.position) ||
          (current_.separators && current_.separators->contains(*current_.position))))
    ++current_.position;
}

bool Parser::skip_separators() {
  unsigned m = current_.state ? current_.state->pre_separators : 3u;
  // Mode 3 in the state means no demand of its own, so the mode left by check_post_separators()
  // decides. Reset starts with 3, which skips freely.
  if (m == 3) m = current_.separator_mode;
  switch (m) {
    case 0:
      return !is_separator(*current_.position);
    case 1:
      // A required separator may lie ahead or have been consumed already, hence the look at the
      // previous character. In "12 Main" the position at the space passes and moves to "M", and
      // the position at "M" passes too; in "12Main" the position at "M" fails.
      if (!is_separator(*current_.position) && !is_separator(current_.position[-1])) return false;
      skip_separator_characters_();
      return true;
    case 2:
    case 3:
      skip_separator_characters_();
      return true;
    default:
      return true;
  }
}

// Tests ch against the current state's demand and, on success, records the mode for the next
// skip_separators(). On failure the recorded mode is unchanged.
bool Parser::check_post_separators(wchar_t ch) {
  const unsigned m = current_.state ? current_.state->post_separators : 3u;
  if (m == 0) {
    if (is_separator(ch)) return false;
    current_.separator_mode = 0;
    return true;
  }
  if (m == 1) {
    if (!is_separator(ch)) return false;
    current_.separator_mode = 1;
    return true;
  }
  // Modes 2 and 3 accept whatever character follows, so they are recorded without a test.
  current_.separator_mode = static_cast<std::uint8_t>(m);
  return true;
}

void Parser::sort_candidates(std::vector<std::shared_ptr<Candidate>>& candidates, bool ranking_ascending,
                             int max_candidates) {
  std::stable_sort(candidates.begin(), candidates.end(),
                   [ranking_ascending](const std::shared_ptr<Candidate>& a, const std::shared_ptr<Candidate>& b) {
                     // Scores are compared exactly: a tolerance would make equality non-transitive
                     // and break the ordering std::stable_sort relies on. With descending rank,
                     // score/rank pairs 90/5, 95/1 and 95/2 become 95/2, 95/1, 90/5; a limit of 2
                     // then drops the 90.
                     if (a->get_score() != b->get_score()) return a->get_score() > b->get_score();
                     if (a->get_rank() != b->get_rank())
                       return ranking_ascending ? a->get_rank() < b->get_rank() : a->get_rank() > b->get_rank();
                     return std::wcscmp(a->get_text().c_str(), b->get_text().c_str()) < 0;
                   });
  // Trimming after the sort keeps the best entries. A negative limit is raised to zero before the
  // cast, which would otherwise turn it into a huge count, so it empties the list.
  const std::size_t keep = std::min<std::size_t>(candidates.size(), static_cast<std::size_t>(std::max(0, max_candidates)));
  candidates.resize(keep);
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
