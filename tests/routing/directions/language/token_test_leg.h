// A hand-made leg for text token tests: table-driven evaluators under the
// fourteen required keys (at their fixed slots) and any extra keys, one
// current recognition result, and rendering of a generator in a context of
// chosen units.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "common/date_time.h"
#include "routing/directions/core/outgoing_adjacents_access.h"
#include "routing/directions/core/recognition_data.h"
#include "routing/directions/core/recognition_result.h"
#include "routing/directions/language/text_generator.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace Token_test {

// Answers from tables; what a table lacks leaves the output untouched, so a
// token's own initial value shows.
class Table_evaluator : public Recognition_data::Evaluator_base, public Outgoing_adjacents_access {
 public:
  explicit Table_evaluator(std::string key) : Evaluator_base(std::move(key), Geodatabase::Value_type::none) {}
  using Evaluator_base::get_adjacent_info;
  using Evaluator_base::get_edge_info;
  using Evaluator_base::get_from_junction_info;
  using Evaluator_base::get_stop_info;
  using Evaluator_base::get_table_info;
  using Evaluator_base::get_to_junction_info;

  std::map<int, int> ints;
  std::map<int, double> doubles;
  std::map<int, std::string> texts, from_junction_texts, to_junction_texts;
  std::map<int, std::vector<int>> lists;
  std::map<int, std::vector<std::string>> text_lists;
  std::map<int, Common::Date_time> times;
  std::map<int, int> stop_ints;
  std::map<int, double> stop_doubles;
  std::map<int, std::string> stop_texts;
  std::map<int, Common::Date_time> stop_times;
  std::map<std::pair<int, int>, std::string> adjacent_texts;
  std::map<int, std::vector<int>> outgoing;  // allowed outgoing adjacents
  int table = 0;

  void get_table_info(int& out) override { out = table; }
  void get_edge_info(int record, int& out) override { find_(ints, record, out); }
  void get_edge_info(int record, double& out) override { find_(doubles, record, out); }
  void get_edge_info(int record, std::string& out) override { find_(texts, record, out); }
  void get_edge_info(int record, Common::Date_time& out) override { find_(times, record, out); }
  void get_edge_info(int record, std::vector<int>& out) override { find_(lists, record, out); }
  void get_edge_info(int record, std::vector<std::string>& out) override { find_(text_lists, record, out); }
  void get_adjacent_info(int record, int adjacent, std::string& out) override {
    find_(adjacent_texts, std::make_pair(record, adjacent), out);
  }
  void get_from_junction_info(int record, std::string& out) override { find_(from_junction_texts, record, out); }
  void get_to_junction_info(int record, std::string& out) override { find_(to_junction_texts, record, out); }
  void get_stop_info(int stop, int& out) override { find_(stop_ints, stop, out); }
  void get_stop_info(int stop, double& out) override { find_(stop_doubles, stop, out); }
  void get_stop_info(int stop, std::string& out) override { find_(stop_texts, stop, out); }
  void get_stop_info(int stop, Common::Date_time& out) override { find_(stop_times, stop, out); }
  const std::vector<int>& get_outgoing_adjacents(int record, bool allowed) override {
    static const std::vector<int> none;
    const auto found = outgoing.find(record);
    return allowed && found != outgoing.end() ? found->second : none;
  }

 private:
  template <typename Map, typename Key, typename Value>
  static void find_(const Map& map, const Key& key, Value& out) {
    const auto found = map.find(key);
    if (found != map.end()) out = found->second;
  }
};

struct Leg {
  using Units = Text_generator::Attribute_units;

  explicit Leg(const std::vector<std::string>& extra_keys = {}, std::vector<std::string> road_name_keys = {}) {
    // The required keys at their fixed slots.
    std::vector<std::string> required(Recognition_data::get_required_keys().size());
    for (const auto& key : Recognition_data::get_required_keys()) {
      required[static_cast<std::size_t>(key.second)] = key.first;
    }
    for (const std::string& key : required) evaluators.push_back(std::make_unique<Table_evaluator>(key));
    for (const std::string& key : extra_keys) evaluators.push_back(std::make_unique<Table_evaluator>(key));
    for (const auto& evaluator : evaluators) references.emplace_back(*evaluator);
    data = std::make_unique<Recognition_data>(references, road_name_keys, std::vector<std::string>{});
    result = std::make_unique<Recognition_result>("maneuver", Recognition_result::Result_type::maneuver);
  }

  Table_evaluator& key(const std::string& name) {
    for (const auto& evaluator : evaluators)
      if (evaluator->get_key_name() == name) return *evaluator;
    throw std::logic_error("no key " + name);
  }
  int index(const std::string& name) const { return data->find_key(name); }

  // Renders in a context of the given units; the pair is (generate's result,
  // text).
  std::pair<bool, std::string> render(const Text_generator& generator, Distance_units distance = Distance_units::miles,
                                      Units length = Units::miles, Units time = Units::minutes,
                                      const std::vector<double>& numbers = {},
                                      const std::vector<std::string>& texts = {}) {
    Text_generator::Context context(result, *data, distance, time, length, false, false);
    for (double number : numbers) context.add_additional_data(number);
    for (const std::string& text : texts) context.add_additional_data(text);
    std::string text = "stale";
    const bool ok = generator.generate(context, text);
    return {ok, text};
  }

  std::vector<std::unique_ptr<Table_evaluator>> evaluators;
  std::vector<Recognition_data::Evaluator_reference> references;
  std::unique_ptr<Recognition_data> data;
  std::unique_ptr<Recognition_result> result;
};

// What a nested template saw: its additional texts and numbers joined
// ("t:a|b n:0.1"), and the units of its context.
class Probe_generator : public Token_generator<Restrict_empty> {
 public:
  // When `set_maneuver_type` is not 0 the probe sets it on the result.
  explicit Probe_generator(std::string prefix = "", int set_maneuver_type = 0)
      : prefix_(std::move(prefix)), set_maneuver_type_(set_maneuver_type) {}

  mutable Distance_units seen_distance = Distance_units::feet;
  mutable Text_generator::Attribute_units seen_length = Text_generator::Attribute_units::unknown;
  mutable Text_generator::Attribute_units seen_time = Text_generator::Attribute_units::unknown;
  mutable int seen_start = -1, seen_end = -1, seen_maneuver_record = -99;
  mutable double seen_start_fraction = -1, seen_end_fraction = -1, seen_turn_angle = -999;

 protected:
  std::string get_text_(const Context& context) const override {
    seen_distance = context.distance_units;
    seen_length = context.length_units;
    seen_time = context.time_units;
    const Recognition_result& result = *context.result;
    seen_start = result.start.record;
    seen_start_fraction = result.start.fraction;
    seen_end = result.end.record;
    seen_end_fraction = result.end.fraction;
    seen_turn_angle = result.turn_angle;
    seen_maneuver_record = -99;
    result.get_extra(Recognition_result::Extra_data_type::maneuver_record, seen_maneuver_record);
    if (set_maneuver_type_ != 0) context.result->maneuver_type = set_maneuver_type_;
    if (prefix_ == "-") return std::string();
    std::string text = prefix_;
    if (!context.additional_texts.empty()) {
      text += "t:";
      for (std::size_t i = 0; i < context.additional_texts.size(); ++i)
        text += (i ? "|" : "") + context.additional_texts[i];
    }
    for (double number : context.additional_numbers) text += " n:" + format_(number);
    return text;
  }

 private:
  static std::string format_(double number) {
    std::string text = std::to_string(number);
    while (text.size() > 1 && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
  }

  std::string prefix_;
  int set_maneuver_type_;
};

}  // namespace Token_test
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
