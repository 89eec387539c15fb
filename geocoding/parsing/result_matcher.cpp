/*
 * Scores how well field values agree with the parts of a parsed address, as a weighted mean over a
 * result tree. Each level of siblings has its own sums and enabled flag on two parallel stacks;
 * start_siblings pushes both, and finish_siblings pops them and folds the level's mean into its
 * parent. These calls must therefore nest. The base matcher compares texts node by node, while
 * Optimistic_matcher takes its scores from the context rows and can then report how the weight is
 * spread over them.
 */
#include "geocoding/parsing/result_matcher.h"


#include "geocoding/expressions/virtual_row.h"
#include "geocoding/grammar/symbol.h"
#include "geocoding/parsing/parser.h"
#include "geocoding/parsing/result_tree.h"
#include "geocoding/values/gc_string.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

const wchar_t* result_matcher_trim(const wchar_t* p) {
  while (*p && gc_is_white(*p)) ++p;
  return p;
}

// Equal after leading white space, ignoring case; trailing blanks count.
bool result_matcher_same(const wchar_t* a, const wchar_t* b) {
  a = result_matcher_trim(a);
  b = result_matcher_trim(b);
  for (; *a && *b; ++a, ++b)
    if (gc_upper(*a) != gc_upper(*b)) return false;
  return *a == 0 && *b == 0;
}

// The field's own scoring comes first; only when it declines is the score decided by plain text
// equality, as 1 or 0.
double result_matcher_field_score(Data_field& field, const wchar_t* text, Variant&& extra) {
  double s = 0.0;
  if (field.score(text, std::move(extra), &s)) return s;
  std::wstring value;
  if (!field.get_text(value)) return 0.0;
  return result_matcher_same(value.c_str(), text) ? 1.0 : 0.0;
}

// Leading dots of the node's search name are ignored, so "..Street" matches "street". The case
// table is indexed by the low seven bits, so the high bit is compared separately; otherwise byte
// 0xC1 would pass for "A".
bool result_matcher_same_name(const std::string& named, const std::string& search) {
  std::size_t i = 0;
  while (i < named.size() && named[i] == '.') ++i;
  if (named.size() - i != search.size()) return false;
  for (std::size_t k = 0; k < search.size(); ++k) {
    const auto a = static_cast<unsigned char>(named[i + k]);
    const auto b = static_cast<unsigned char>(search[k]);
    if (ascii_upper[a & 0x7F] != ascii_upper[b & 0x7F] || (a & 0x80) != (b & 0x80)) return false;
  }
  return true;
}

}  // namespace

Result_matcher::Result_matcher(Parser* parser, const std::string& search_name)
    : search_name_(search_name), parser_(parser) {
  // One base level is pushed here and finish_siblings refuses to pop it, so back() is valid on
  // both stacks throughout.
  scores_.push_back(Score());
  enabled_.push_back(true);
}

void Result_matcher::reset(std::vector<Candidate::Component_score_info>* component_scores) {
  // Clears the sums of the current level only. A null list is allowed and means that no component
  // details are collected.
  scores_.back() = Score();
  component_scores_ = component_scores;
}

void Result_matcher::start_siblings(Result_node&) {
  scores_.push_back(Score());
  // A new level starts enabled, whatever the flag of the level above.
  enabled_.push_back(true);
}

void Result_matcher::finish_siblings(Result_node& parent) {
  if (scores_.size() < 2) return;
  const Score top = scores_.back();
  scores_.pop_back();
  enabled_.pop_back();
  // A level in which nothing carried weight counts as a full match, so it does not pull its parent
  // down. For example, sums of 1.0 over 2.0 give 0.5, and a parent weight of 4 then adds 4 to the
  // weights and 2 to the weighted sum.
  const double b = top.weight_sum == 0.0 ? 1.0 : top.weighted_sum / top.weight_sum;
  const double wp = parent.parse_state.state ? parent.parse_state.state->weight : 0.0;
  scores_.back().weight_sum += wp;
  scores_.back().weighted_sum += b * wp;
}

double Result_matcher::get_score() const { return scores_.back().weighted_sum / scores_.back().weight_sum; }

void Result_matcher::fold_component_(double score, double weight) {
  scores_.back().weight_sum += weight;
  // Stretches the score so that poor matches cost more than they would in a plain mean: 1 stays 1,
  // two thirds becomes 0 and 0 becomes -2. A complete mismatch of weight 10 thus takes 20 off the
  // sum, and a level's mean can be negative.
  scores_.back().weighted_sum += (3.0 * score - 2.0) * weight;
}

bool Result_matcher::is_component_(Result_node& node, bool& descend) {
  const State* state = node.parse_state.state;
  const Symbol* symbol = state ? state->symbol : nullptr;
  if (!symbol) return false;
  // A switch node scores nothing itself. It turns the nodes that follow it on the same level on or
  // off, until the next switch, depending on whether its input field is used.
  if (symbol->type == Symbol::input_switch) {
    enabled_.back() = parser_->get_input_used().at(state->switch_input);
    descend = false;
    return false;
  }
  if (!enabled_.back()) {
    descend = false;
    return false;
  }
  // Nodes that belong to another named search are skipped with their whole subtree; nodes without
  // a search name are kept.
  if (!state->named_search.empty() && !result_matcher_same_name(state->named_search, search_name_)) {
    descend = false;
    return false;
  }
  // A node whose symbol has no field is no component, but descend is left alone so that its
  // children can still be visited.
  return symbol->field_index >= 0;
}

void Result_matcher::process_result_node(Result_node& node, bool& descend) {
  if (!is_component_(node, descend)) return;
  const State& state = *node.parse_state.state;
  const Symbol& symbol = *state.symbol;
  // The text is fetched once per node and the flag is set even when nothing came back, so scoring
  // the same node again does not repeat the work.
  if (!node.result_fetched) {
    Variant* value = nullptr;
    if (parser_->get_node_result(node.node_index, &value)) {
      // A value without a text form (a candidate) leaves the matched text.
      try {
        node.text = static_cast<std::wstring>(*value);
      } catch (const std::runtime_error&) {
      }
    }
    node.result_fetched = true;
  }
  Data_field& field = *parser_->get_data_field(static_cast<unsigned>(symbol.field_index));
  double c = 0.0;
  std::wstring t;
  if (node.dictionary) {
    std::wstring value;
    if (field.get_text(value)) {
      const wchar_t* trimmed = result_matcher_trim(value.c_str());
      const Grammar_dictionary<Symbol>::Value* found = nullptr;
      // The field value is looked up in the node's own dictionary. Two different words match when
      // their entries share an item; if none is shared, equal texts still count.
      if (!node.dictionary->find(trimmed, &found)) found = nullptr;
      if (found && node.dictionary_entries) {
        // Entries of no value owner (a null item) name no form in common:
        // two such words are the same only as texts.
        for (const auto* a = found; a && c == 0.0; a = a->next)
          for (const auto* b = node.dictionary_entries; b; b = b->next)
            if (a->item && a->item == b->item) {
              c = 1.0;
              break;
            }
        if (c == 0.0 && result_matcher_same(trimmed, node.text.c_str())) c = 1.0;
      } else {
        c = result_matcher_same(trimmed, node.text.c_str()) ? 1.0 : 0.0;
        t = node.text;
      }
    }
  } else if (node.text_variants.empty() || parser_->get_exact_presearch()) {
    c = result_matcher_field_score(field, node.text.c_str(), Variant());
    t = node.text;
  } else {
    // Tries each text variant and keeps the best score, stopping at a perfect one.
    for (std::size_t i = 0; i < node.text_variants.size(); ++i) {
      Input_value_struct& form = node.text_variants[i];
      std::vector<Variant> flags;
      flags.reserve(form.flags.size());
      for (std::uint8_t f : form.flags) flags.emplace_back(f != 0);
      const double s = result_matcher_field_score(field, form.text.c_str(), Variant(std::move(flags)));
      t = form.text;
      if (s > c) c = s;
      if (s == 1.0) {
        // Moving the perfect variant to the front lets a later scoring of the same node try it
        // first.
        if (i != 0) std::swap(node.text_variants[0], node.text_variants[i]);
        break;
      }
    }
  }
  if (component_scores_) {
    Candidate::Component_score_info info;
    info.name = (symbol.base_symbol ? symbol.base_symbol->name : symbol.name).c_str();
    info.score = c;
    info.weight = state.weight;
    info.text = t;
    component_scores_->push_back(std::move(info));
  }
  fold_component_(c, state.weight);
  descend = false;
}

void Optimistic_matcher::process_result_node(Result_node& node, bool& descend) {
  if (!is_component_(node, descend)) return;
  const State& state = *node.parse_state.state;
  const Symbol& symbol = *state.symbol;
  double s = 1.0;
  std::uint32_t row = 0xFFFFFFFFu;
  // The first context row whose key equals the symbol's dictionary key supplies the score. A
  // component without such a row counts as a full match and is recorded with row 0xFFFFFFFF.
  for (std::size_t k = 0; k < context_rows_.size(); ++k) {
    if (static_cast<std::int64_t>(context_rows_[k].key) == symbol.dictionary_key) {
      row = static_cast<std::uint32_t>(k);
      s = context_rows_[k].score;
      break;
    }
  }
  scored_components_.push_back({row, s, state.weight});
  if (component_scores_) {
    Candidate::Component_score_info info;
    info.name = (symbol.base_symbol ? symbol.base_symbol->name : symbol.name).c_str();
    info.score = s;
    info.weight = state.weight;
    info.text = L"see function Add. This is non-empty string";
    component_scores_->push_back(std::move(info));
  }
  fold_component_(s, state.weight);
  descend = false;
}

void Optimistic_matcher::get_field_weights(std::vector<double>& weights, double& uncovered) {
  weights.clear();
  // Weights are given as shares of the total over all scored components. On a first call with a
  // component of weight 30 on row 0 and one of weight 10 without a row, the total is 40, the
  // weights are {0.75} and uncovered is 0.25.
  double total = 0.0;
  for (const Score_params& p : scored_components_) total += p.weight;
  used_rows_.resize(context_rows_.size(), false);
  weights.reserve(context_rows_.size());
  for (std::size_t i = 0; i < context_rows_.size(); ++i) {
    for (const Score_params& p : scored_components_) {
      // Only the first component found for a row gives it a weight; later ones on that row still
      // count in the total.
      if (p.row == i && !used_rows_[i]) {
        weights.push_back(total > 0.0 ? p.weight / total : 0.0);
        used_rows_[i] = true;
      }
    }
  }
  double none = 0.0;
  for (const Score_params& p : scored_components_)
    if (p.row == 0xFFFFFFFFu) none += p.weight;
  uncovered = total > 0.0 ? none / total : none;
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
