// Recognition data for token tests: every required key and any extra key
// answered by a Table_evaluator from maps the test fills (what a map lacks
// answers the type's zero value), and a current result to describe.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/date_time.h"
#include "routing/directions/core/recognition_data.h"
#include "routing/directions/core/recognition_result.h"
#include "routing/directions/language/text_generator.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace Token_test {

class Table_evaluator : public Recognition_data::Evaluator_base {
 public:
  explicit Table_evaluator(std::string key) : Evaluator_base(std::move(key), Geodatabase::Value_type::none) {}

  int table = 0;
  std::map<int, int> edge_ints, stop_ints;
  std::map<int, double> edge_doubles, stop_doubles;
  std::map<int, std::string> edge_texts, stop_texts, from_junction_texts, to_junction_texts;
  std::map<int, Common::Date_time> edge_times, stop_times;
  std::map<int, std::vector<int>> edge_lists;
  std::map<int, std::vector<std::string>> edge_text_lists;
  std::map<std::pair<int, int>, std::string> adjacent_texts;

  void get_table_info(int& out) override { out = table; }
  void get_edge_info(int record, int& out) override { out = find_(edge_ints, record); }
  void get_edge_info(int record, double& out) override { out = find_(edge_doubles, record); }
  void get_edge_info(int record, std::string& out) override { out = find_(edge_texts, record); }
  void get_edge_info(int record, Common::Date_time& out) override { out = find_(edge_times, record); }
  void get_edge_info(int record, std::vector<int>& out) override {
    const auto list = find_(edge_lists, record);
    out.insert(out.end(), list.begin(), list.end());
  }
  void get_edge_info(int record, std::vector<std::string>& out) override { out = find_(edge_text_lists, record); }
  void get_adjacent_info(int record, int adjacent, std::string& out) override {
    out = find_(adjacent_texts, {record, adjacent});
  }
  void get_from_junction_info(int record, std::string& out) override { out = find_(from_junction_texts, record); }
  void get_to_junction_info(int record, std::string& out) override { out = find_(to_junction_texts, record); }
  void get_stop_info(int stop, int& out) override { out = find_(stop_ints, stop); }
  void get_stop_info(int stop, double& out) override { out = find_(stop_doubles, stop); }
  void get_stop_info(int stop, std::string& out) override { out = find_(stop_texts, stop); }
  void get_stop_info(int stop, Common::Date_time& out) override { out = find_(stop_times, stop); }

  /// Queries answered so far.
  int queries = 0;

 private:
  template <typename Map>
  typename Map::mapped_type find_(const Map& map, const typename Map::key_type& key) {
    ++queries;
    const auto found = map.find(key);
    return found == map.end() ? typename Map::mapped_type() : found->second;
  }
};

/// The fourteen required keys at their slots, then `extra_keys` in order.
class Token_test_data {
 public:
  explicit Token_test_data(const std::vector<std::string>& extra_keys = {}) {
    std::vector<std::string> names(Recognition_data::get_required_keys().size());
    for (const auto& key : Recognition_data::get_required_keys())
      names[static_cast<std::size_t>(key.second)] = key.first;
    names.insert(names.end(), extra_keys.begin(), extra_keys.end());
    for (const auto& name : names) {
      evaluators_.push_back(std::make_unique<Table_evaluator>(name));
      references_.emplace_back(*evaluators_.back());
    }
    data_ = std::make_unique<Recognition_data>(references_, std::vector<std::string>{}, std::vector<std::string>{});
  }

  /// Requires: a key the data was made with.
  Table_evaluator& operator[](std::string_view key) {
    return *evaluators_[static_cast<std::size_t>(data_->find_key(key))];
  }
  const Recognition_data& data() const { return *data_; }

 private:
  std::vector<std::unique_ptr<Table_evaluator>> evaluators_;
  std::vector<Recognition_data::Evaluator_reference> references_;
  std::unique_ptr<Recognition_data> data_;
};

/// A maneuver result from record `start` to `end`.
inline std::unique_ptr<Recognition_result> maneuver(int start = 0, int end = 0) {
  auto result = std::make_unique<Recognition_result>("Turn", Recognition_result::Result_type::maneuver);
  result->start = Recognition_result::Position(start, 0.0);
  result->end = Recognition_result::Position(end, 1.0);
  return result;
}

/// What `generator` renders for `result` over `data` (miles, minutes and
/// miles), and whether it succeeded.
inline std::pair<std::string, bool> render(const Text_generator& generator, std::unique_ptr<Recognition_result>& result,
                                           const Recognition_data& data, const std::vector<double>& numbers = {},
                                           const std::vector<std::string>& texts = {}) {
  Text_generator::Context context(result, data, Distance_units::miles, Text_generator::Attribute_units::minutes,
                                  Text_generator::Attribute_units::miles, false, false);
  for (const double number : numbers) context.add_additional_data(number);
  for (const auto& text : texts) context.add_additional_data(text);
  std::string text = "(untouched)";
  const bool generated = generator.generate(context, text);
  return {text, generated};
}

}  // namespace Token_test
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
