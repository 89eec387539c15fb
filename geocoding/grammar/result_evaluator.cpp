/*
 * Ties a production's result expression to a row whose properties come from the parse, and
 * computes candidate ranks from record fields. The constructor links value, row and property set
 * once; later calls to set_parser_state and set_property_set only redirect the shared property
 * set, so the same expression serves one node after another.
 */
#include "geocoding/grammar/result_evaluator.h"

#include "common/string_utils.h"
#include "geocoding/expressions/candidate.h"
#include "geocoding/expressions/database_record.h"
#include "geocoding/expressions/virtual_row.h"
#include "geocoding/grammar/parser_property_set.h"

namespace Kaldo_pelltide {
namespace Geocoding {

Result_evaluator::Result_evaluator(const std::string& address_type, Virtual_value* value,
                                   Candidate_formatter* formatter)
    : address_type_(address_type), value_(value), formatter_(formatter) {
  try {
    row_ = new Virtual_row_impl();
    property_set_ = std::make_shared<Parser_property_set>(nullptr);
  } catch (...) {
    // The destructor does not run when a constructor throws, so both owned pointers are released
    // here. row_ is still null if its own allocation failed.
    delete row_;
    delete value_;
    throw;
  }
  row_->set_data(nullptr, property_set_.get());
  if (value_) value_->set_host(row_);
}

void Result_evaluator::set_parser_state(Parse_reader* parser, unsigned state_index) {
  property_set_->set_parser_state(parser, state_index);
}

void Result_evaluator::set_property_set(Property_set* set) { property_set_->set_property_set(set); }

Result_evaluator::~Result_evaluator() {
  // The value goes before the row that hosts it; property_set_, which the row holds as a raw
  // pointer, is a member and outlives both.
  delete value_;
  delete row_;
}

Ranking_strategy::Ranking_strategy() : rank_texts_(10) {}

void Ranking_strategy::initialize(unsigned rank_field, bool ascending, bool second_flag) {
  rank_field_ = rank_field;
  ascending_ = ascending;
  second_flag_ = second_flag;
}

void Ranking_strategy::map(const std::wstring& field_text, const std::wstring& rank_text) {
  rank_texts_[field_text] = rank_text;
}

// Requires a non-null candidate, whose rank is always written, so an earlier rank never survives.
void Ranking_strategy::calculate_rank(const std::shared_ptr<Database_record>& record,
                                      const std::shared_ptr<Candidate>& candidate) const {
  double rank = 0.0;
  if (record && rank_field_ != 0xFFFFFFFFu) {
    std::wstring text;
    // A failed read counts as empty text, which is still looked up: a translation mapped from
    // empty text can rank records without a value. With "A" mapped to "3", a field holding "A"
    // gives rank 3.
    if (!record->get_value(rank_field_, text)) text.clear();
    const auto found = rank_texts_.find(text);
    if (found != rank_texts_.end()) text = found->second;
    if (!text.empty()) {
      std::string narrow;
      Common::String_utils::wstring_to_string(text, narrow);
      Common::String_utils::str_to_double(narrow, 0, static_cast<unsigned>(narrow.size()), rank);
    }
  }
  candidate->set_rank(rank);
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
