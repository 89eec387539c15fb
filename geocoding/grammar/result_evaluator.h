// Result_evaluator: the result expression of one grammar production, held by
// the production's closing sentinel, with the address type written into its
// result candidates and the formatter of their text; Ranking_strategy: a
// candidate's rank from one field of its record, optionally translated
// through a table of texts. Both are built with the locator definition and
// read by one query at a time.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

namespace Kaldo_pelltide {
namespace Geocoding {

class Candidate;
class Candidate_formatter;
class Parse_reader;
class Parser_property_set;
class Property_set;
class Database_record;
class Virtual_row_impl;
class Virtual_value;

class Result_evaluator {
 public:
  // Takes ownership of `value` (may be null) and hosts it on its own row;
  // `formatter` is borrowed and may be null.
  Result_evaluator(const std::string& address_type, Virtual_value* value, Candidate_formatter* formatter);
  Result_evaluator(const Result_evaluator&) = delete;
  Result_evaluator& operator=(const Result_evaluator&) = delete;
  ~Result_evaluator();

  // Binds the expression to a node of a parse (the stack index of the node's
  // closing entry) and to the node's own properties.
  void set_parser_state(Parse_reader* parser, unsigned state_index);
  void set_property_set(Property_set* set);

  const std::string& get_address_type() const { return address_type_; }
  Virtual_value* get_value() const { return value_; }
  Candidate_formatter* get_formatter() const { return formatter_; }
  Virtual_row_impl* get_row() const { return row_; }

 private:
  std::string address_type_;
  Virtual_row_impl* row_ = nullptr;
  Virtual_value* value_ = nullptr;
  std::shared_ptr<Parser_property_set> property_set_;
  Candidate_formatter* formatter_ = nullptr;
};

class Ranking_strategy {
 public:
  Ranking_strategy();
  void initialize(unsigned rank_field, bool ascending, bool second_flag);
  // Replaces an earlier translation of `field_text` (compared exactly).
  void map(const std::wstring& field_text, const std::wstring& rank_text);
  // The candidate's rank: the leading number of the (translated) text of
  // the rank field, 0 without a field, record or number.
  void calculate_rank(const std::shared_ptr<Database_record>& record, const std::shared_ptr<Candidate>& candidate) const;

  unsigned get_rank_field() const { return rank_field_; }
  bool is_ascending() const { return ascending_; }
  bool get_second_flag() const { return second_flag_; }
  const std::unordered_map<std::wstring, std::wstring>& get_rank_texts() const { return rank_texts_; }

 private:
  unsigned rank_field_ = 0xFFFFFFFFu;
  bool ascending_ = true;
  bool second_flag_ = false;
  std::unordered_map<std::wstring, std::wstring> rank_texts_;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
