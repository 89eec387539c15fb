// Complete parses to candidates: node values through the productions'
// result expressions, the values of a node's children, and the candidate
// operations the other steps share.
#include "common/string_utils.h"
#include "geocoding/expressions/candidate.h"
#include "geocoding/expressions/candidate_formatter.h"
#include "geocoding/expressions/virtual_row.h"
#include "geocoding/expressions/virtual_value.h"
#include "geocoding/grammar/result_evaluator.h"
#include "geocoding/grammar/symbol.h"
#include "geocoding/parsing/parser.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

// Disposes of the intermediate search results however the evaluation ends.
class Parse_results_dispose {
 public:
  explicit Parse_results_dispose(Search_context& context) : context_(context) {}
  Parse_results_dispose(const Parse_results_dispose&) = delete;
  Parse_results_dispose& operator=(const Parse_results_dispose&) = delete;
  ~Parse_results_dispose() {
    try {
      context_.dispose_intermediate_result();
    } catch (...) {
      // A failure here must not replace the one in flight.
    }
  }

 private:
  Search_context& context_;
};

}  // namespace

void Parser::process_parse_result() {
  Parse_results_dispose dispose(*search_context_array_);
  const std::size_t count0 = results_.get_candidates().size();
  Variant* value = nullptr;
  if (get_node_result(1, &value)) {
    auto push = [this](const std::shared_ptr<Candidate>& c) {
      if (!c) return;
      const bool reject_worse = static_cast<std::size_t>(max_candidates_) < results_.get_candidates().size();
      results_.push_back(c, best_only_, reject_worse);
    };
    if (value->type == Variant::Variant_type::candidate) {
      push(value->candidate);
    } else if (value->type == Variant::Variant_type::array) {
      // Copied: pushing may evaluate nothing, but the list must not change under the walk.
      const std::vector<Variant> items = value->items;
      for (const Variant& item : items)
        if (item.type == Variant::Variant_type::candidate) push(item.candidate);
    }
  }
  if (results_.get_candidates().size() > count0) results_.remove_duplicates(!best_only_);
}

bool Parser::get_node_result(unsigned index, Variant** out) {
  std::uint32_t n = index;
  if (n >= states_.size()) return false;
  std::uint32_t c = states_[n].first_child;
  while (c < states_.size()) {
    const std::uint32_t end = states_[n].end_index;
    if (end == 0 || end > states_.size()) return false;
    Parse_state& last = states_[end - 1];
    Result_evaluator* evaluator = last.state ? last.state->evaluator : nullptr;
    if (evaluator) {
      if (!last.node_values) {
        last.node_values = std::make_unique<Parser_state_result>();
        Parser_state_result& record = *last.node_values;
        evaluator->set_parser_state(this, end - 1);
        evaluator->set_property_set(&record.properties);
        if (evaluator->get_value()) evaluator->get_value()->get_value(record.value);
        if (record.value.type == Variant::Variant_type::candidate) {
          if (record.value.candidate)
            format_candidate(record.value.candidate, evaluator->get_formatter(), evaluator->get_address_type());
        } else if (record.value.type == Variant::Variant_type::array) {
          for (Variant& item : record.value.items)
            if (item.type == Variant::Variant_type::candidate && item.candidate)
              format_candidate(item.candidate, evaluator->get_formatter(), evaluator->get_address_type());
        }
      }
      *out = &last.node_values->value;
      return true;
    }
    // Without an expression a node passes on the value of a single child
    // that spans it.
    if (states_[c].end_index != end - 1) return false;
    n = c;
    c = states_[c].first_child;
  }
  return false;
}

bool Parser::get_parsed_terminal(unsigned state_index, unsigned n, Variant& out) {
  if (state_index >= states_.size() || n == 0) return false;
  const std::uint32_t node = states_[state_index].frame;
  if (node >= states_.size()) return false;
  std::uint32_t child = states_[node].first_child;
  // Children end at the node's closing entry (no symbol): past it there is no child n.
  for (unsigned k = 1; k < n && child < states_.size() && states_[child].state && states_[child].state->symbol; ++k)
    child = states_[child].end_index;
  if (child >= states_.size() || !states_[child].state || !states_[child].state->symbol) return false;
  out = Variant();
  Variant* value = nullptr;
  if (get_node_result(child, &value)) {
    out = *value;
    return true;
  }
  const Parse_state& entry = states_[child];
  const std::uint32_t after = entry.end_index;
  const wchar_t* from = entry.position;
  const wchar_t* to = nullptr;
  if (after < states_.size() && states_[after].input == entry.input) to = states_[after].position;
  std::wstring text;
  if (from) {
    // The child's input to its end when the next entry reads another input.
    if (to && to >= from)
      text.assign(from, to);
    else if (!to)
      text.assign(from);
  }
  out = Variant(std::move(text));
  return true;
}

void Parser::format_candidate(const std::shared_ptr<Candidate>& candidate, Candidate_formatter* formatter,
                              const std::string& address_type) {
  candidate->set_virtual_row(query_processor_);
  if (!address_type.empty()) {
    std::wstring wide;
    Common::String_utils::string_to_wstring(address_type, wide);
    candidate->set_property("Addr_type", Variant(std::move(wide)));
  }
  if (formatter) formatter->format_candidate(candidate);
}

void Parser::initialize_candidate(std::shared_ptr<Candidate>& out, const std::shared_ptr<Database_record>& record,
                                  const std::shared_ptr<Virtual_row_impl>& row) {
  out = std::make_shared<Candidate>();
  out->set_record(record);
  out->set_virtual_row(row);
  if (row) row->set_data(out->get_record(), out.get());
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
