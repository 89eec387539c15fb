// The hand-built leg the recognition tests run over: a table-driven
// evaluator under each required key (and a few extra ones), with the
// recognition data indexing them, and small readers of the result groups.
#pragma once

#include <limits>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "common/date_time.h"
#include "routing/directions/core/recognition_data.h"
#include "routing/directions/core/recognition_result.h"
#include "routing/directions/recognition/maneuver_recognizer.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace Recognition_test {

/// Answers from tables; what a table lacks answers the type's zero value
/// (64-bit ints: missing_long, -1 by default, so records are edges only
/// where a test says so). Adjacent tables are by (record, adjacent);
/// to-junction tables by record (a record r > 0 starts where r - 1 ends, as
/// the base answers); stop tables by stop.
class Table_evaluator : public Recognition_data::Evaluator_base {
 public:
  explicit Table_evaluator(std::string key) : Evaluator_base(std::move(key), Geodatabase::Value_type::none) {}
  using Evaluator_base::get_adjacent_info;
  using Evaluator_base::get_edge_info;
  using Evaluator_base::get_stop_info;
  using Evaluator_base::get_to_junction_info;
  using Evaluator_base::get_turn_info;
  using Adjacent = std::pair<int, int>;

  int table = 0;
  std::map<int, int> ints, stop_ints;
  std::map<int, long long> longs;
  std::map<int, double> doubles;
  std::map<int, std::string> texts, to_junction_texts;
  std::map<int, bool> bools;
  std::map<int, std::vector<int>> lists;
  std::map<int, std::vector<std::string>> text_lists, to_junction_text_lists, turn_text_lists;
  std::map<Adjacent, int> adjacent_ints;
  std::map<Adjacent, double> adjacent_doubles;
  std::map<Adjacent, std::string> adjacent_texts;
  std::map<int, Common::Date_time> stop_times;
  std::set<std::pair<int, int>> facts;
  long long missing_long = -1;

  void get_table_info(int& out) override { out = table; }
  bool get_fact(int first, int second) override { return facts.count({first, second}) > 0; }
  void get_edge_info(int record, int& out) override { out = find_(ints, record, 0); }
  void get_edge_info(int record, long long& out) override { out = find_(longs, record, missing_long); }
  void get_edge_info(int record, double& out) override { out = find_(doubles, record, 0.0); }
  void get_edge_info(int record, std::string& out) override { out = find_(texts, record, std::string()); }
  void get_edge_info(int record, bool& out) override { out = find_(bools, record, false); }
  void get_edge_info(int record, Common::Date_time& out) override {
    out = Common::Date_time();
    (void)record;
  }
  void get_edge_info(int record, std::vector<int>& out) override { append_(lists, record, out); }
  void get_edge_info(int record, std::vector<std::string>& out) override { out = find_(text_lists, record, {}); }
  void get_adjacent_info(int record, int adjacent, int& out) override {
    out = find_(adjacent_ints, {record, adjacent}, 0);
  }
  void get_adjacent_info(int record, int adjacent, double& out) override {
    out = find_(adjacent_doubles, {record, adjacent}, 0.0);
  }
  void get_adjacent_info(int record, int adjacent, std::string& out) override {
    out = find_(adjacent_texts, {record, adjacent}, std::string());
  }
  void get_to_junction_info(int record, std::string& out) override {
    out = find_(to_junction_texts, record, std::string());
  }
  void get_to_junction_info(int record, std::vector<std::string>& out) override {
    out = find_(to_junction_text_lists, record, {});
  }
  void get_turn_info(int record, std::vector<std::string>& out) override { out = find_(turn_text_lists, record, {}); }
  void get_stop_info(int stop, int& out) override { out = find_(stop_ints, stop, 0); }
  void get_stop_info(int stop, Common::Date_time& out) override { out = find_(stop_times, stop, Common::Date_time()); }

 private:
  template <typename Map>
  static typename Map::mapped_type find_(const Map& map, const typename Map::key_type& key,
                                         typename Map::mapped_type missing) {
    const auto found = map.find(key);
    return found == map.end() ? missing : found->second;
  }
  template <typename Map, typename Out>
  static void append_(const Map& map, int key, Out& out) {
    const auto found = map.find(key);
    if (found != map.end()) out.insert(out.end(), found->second.begin(), found->second.end());
  }
};

/// A leg of `count` records, all valid edges of one street (length 10)
/// unless a test changes them, with the required keys at their fixed
/// indexes, then extra_keys in order; road_name_keys name the road-name
/// keys of the data (each must be among extra_keys).
struct Leg {
  explicit Leg(int count,
               std::vector<std::string> extra_keys = {"TURNANGLE", "FROMAZIMUTH", "Left", "UTurn", "Intersection"},
               std::vector<std::string> road_name_keys = {}) {
    const char* required[] = {
        "RECORDS_COUNT", "STOPS", "STOP_NAME", "STOP_TYPE",           "STOP_SIDE",         "LENGTH", "TIME",
        "SID",           "OID",   "EID",       "POSITION_DIFFERENCE", "CUMULATIVE_LENGTH", "SHAPE",  "ROADGROUP"};
    for (const char* key : required) evaluators.push_back(std::make_unique<Table_evaluator>(key));
    for (const std::string& key : extra_keys) evaluators.push_back(std::make_unique<Table_evaluator>(key));
    for (const auto& evaluator : evaluators) references.emplace_back(*evaluator);
    data = std::make_unique<Recognition_data>(references, road_name_keys, std::vector<std::string>{});
    key("RECORDS_COUNT").table = count;
    for (int r = 0; r < count; ++r) {
      key("EID").longs[r] = 100 + r;
      key("POSITION_DIFFERENCE").doubles[r] = 1.0;
      key("LENGTH").doubles[r] = 10.0;
      key("ROADGROUP").ints[r] = static_cast<int>(Recognition_data::Road_class::street);
    }
  }
  Table_evaluator& key(const std::string& name) {
    for (const auto& evaluator : evaluators)
      if (evaluator->get_key_name() == name) return *evaluator;
    throw std::logic_error("no key " + name);
  }
  // Runs one recognizer through the launcher's protocol; results by record,
  // kept until the next run. A recognizer that does not start gives none.
  const std::vector<Maneuver_recognizer::Results>& run(Maneuver_recognizer& recognizer) {
    groups.clear();
    if (!recognizer.start(*data)) return groups;
    for (int r = 0; r < key("RECORDS_COUNT").table; ++r) {
      groups.emplace_back();
      recognizer.recognize_at(r, *data, groups.back());
    }
    recognizer.stop();
    return groups;
  }

  std::vector<std::unique_ptr<Table_evaluator>> evaluators;
  std::vector<Recognition_data::Evaluator_reference> references;
  std::unique_ptr<Recognition_data> data;
  std::vector<Maneuver_recognizer::Results> groups;
};

/// The extra datum, or INT_MIN (double: NaN; text: "(none)") when absent.
inline int extra_int(const Recognition_result& result, Recognition_result::Extra_data_type type) {
  int value = std::numeric_limits<int>::min();
  result.get_extra(type, value);
  return value;
}
inline double extra_double(const Recognition_result& result, Recognition_result::Extra_data_type type) {
  double value = std::numeric_limits<double>::quiet_NaN();
  result.get_extra(type, value);
  return value;
}
inline std::string extra_text(const Recognition_result& result, Recognition_result::Extra_data_type type) {
  std::string value = "(none)";
  result.get_extra(type, value);
  return value;
}

inline std::vector<const Recognition_result*> flatten(const std::vector<Maneuver_recognizer::Results>& groups) {
  std::vector<const Recognition_result*> all;
  for (const auto& group : groups)
    for (const auto& result : group) all.push_back(result.get());
  return all;
}

}  // namespace Recognition_test
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
