/*
 * Supplies the throwing defaults behind the evaluator interface and builds the index that turns
 * key names into positions in the evaluator list. A query that an evaluator does not override ends
 * in one shared exception, except that from-junction queries are first passed on to the record
 * before. The constructor walks the list once to fill the name map and the road and restriction
 * lists; readers then look a name up and fetch the evaluator by its index.
 */
#include "routing/directions/core/recognition_data.h"

#include <algorithm>
#include <stdexcept>

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

// Being marked as never returning, it can end a bool function such as get_fact without a return
// statement.
[[noreturn]] void throw_not_implemented_evaluation() {
  throw std::runtime_error("The evaluation method is not implemented.");
}

}  // namespace

Recognition_data::Evaluator_base::~Evaluator_base() = default;

void Recognition_data::Evaluator_base::get_table_info(int&) { throw_not_implemented_evaluation(); }
bool Recognition_data::Evaluator_base::get_fact(int, int) { throw_not_implemented_evaluation(); }

// The type of `out` alone picks the overload, since a non-const reference binds to no other
// arithmetic type: asking for a double from an evaluator that overrides just the int query throws
// instead of converting. `out` is left untouched.
void Recognition_data::Evaluator_base::get_edge_info(int, int&) { throw_not_implemented_evaluation(); }
void Recognition_data::Evaluator_base::get_edge_info(int, double&) { throw_not_implemented_evaluation(); }
void Recognition_data::Evaluator_base::get_edge_info(int, std::string&) { throw_not_implemented_evaluation(); }
void Recognition_data::Evaluator_base::get_edge_info(int, Common::Date_time&) { throw_not_implemented_evaluation(); }
void Recognition_data::Evaluator_base::get_edge_info(int, long long&) { throw_not_implemented_evaluation(); }
void Recognition_data::Evaluator_base::get_edge_info(int, bool&) { throw_not_implemented_evaluation(); }
void Recognition_data::Evaluator_base::get_edge_info(int, std::vector<int>&) { throw_not_implemented_evaluation(); }
void Recognition_data::Evaluator_base::get_edge_info(int, std::vector<std::string>&) {
  throw_not_implemented_evaluation();
}
void Recognition_data::Evaluator_base::get_edge_info(int, std::shared_ptr<Geometry::Polyline>&) {
  throw_not_implemented_evaluation();
}

void Recognition_data::Evaluator_base::get_adjacent_info(int, int, int&) { throw_not_implemented_evaluation(); }
void Recognition_data::Evaluator_base::get_adjacent_info(int, int, long long&) { throw_not_implemented_evaluation(); }
void Recognition_data::Evaluator_base::get_adjacent_info(int, int, double&) { throw_not_implemented_evaluation(); }
void Recognition_data::Evaluator_base::get_adjacent_info(int, int, std::string&) { throw_not_implemented_evaluation(); }
void Recognition_data::Evaluator_base::get_adjacent_info(int, int, bool&) { throw_not_implemented_evaluation(); }
void Recognition_data::Evaluator_base::get_adjacent_info(int, int, std::vector<int>&) {
  throw_not_implemented_evaluation();
}
void Recognition_data::Evaluator_base::get_adjacent_info(int, int, std::shared_ptr<Geometry::Polyline>&) {
  throw_not_implemented_evaluation();
}

// The junction where a record starts is the one where the previous record
// ends; the virtual call lets an evaluator's to-junction answer serve both.
void Recognition_data::Evaluator_base::get_from_junction_info(int record, int& out) {
  // Record 0 has no record before it, and the guard keeps -1 from reaching the to-junction query;
  // record 3 is answered by the end of record 2. An evaluator that can answer for the start of
  // record 0 has to override this.
  if (record <= 0) throw_not_implemented_evaluation();
  get_to_junction_info(record - 1, out);
}
void Recognition_data::Evaluator_base::get_from_junction_info(int record, double& out) {
  if (record <= 0) throw_not_implemented_evaluation();
  get_to_junction_info(record - 1, out);
}
void Recognition_data::Evaluator_base::get_from_junction_info(int record, std::string& out) {
  if (record <= 0) throw_not_implemented_evaluation();
  get_to_junction_info(record - 1, out);
}
void Recognition_data::Evaluator_base::get_from_junction_info(int record, std::vector<int>& out) {
  if (record <= 0) throw_not_implemented_evaluation();
  get_to_junction_info(record - 1, out);
}
void Recognition_data::Evaluator_base::get_from_junction_info(int record, std::vector<std::string>& out) {
  if (record <= 0) throw_not_implemented_evaluation();
  get_to_junction_info(record - 1, out);
}

void Recognition_data::Evaluator_base::get_to_junction_info(int, int&) { throw_not_implemented_evaluation(); }
void Recognition_data::Evaluator_base::get_to_junction_info(int, double&) { throw_not_implemented_evaluation(); }
void Recognition_data::Evaluator_base::get_to_junction_info(int, std::string&) { throw_not_implemented_evaluation(); }
void Recognition_data::Evaluator_base::get_to_junction_info(int, std::vector<int>&) {
  throw_not_implemented_evaluation();
}
void Recognition_data::Evaluator_base::get_to_junction_info(int, std::vector<std::string>&) {
  throw_not_implemented_evaluation();
}

void Recognition_data::Evaluator_base::get_turn_info(int, double&) { throw_not_implemented_evaluation(); }
void Recognition_data::Evaluator_base::get_turn_info(int, std::vector<int>&) { throw_not_implemented_evaluation(); }
void Recognition_data::Evaluator_base::get_turn_info(int, std::vector<std::string>&) {
  throw_not_implemented_evaluation();
}

void Recognition_data::Evaluator_base::get_stop_info(int, int&) { throw_not_implemented_evaluation(); }
void Recognition_data::Evaluator_base::get_stop_info(int, double&) { throw_not_implemented_evaluation(); }
void Recognition_data::Evaluator_base::get_stop_info(int, Common::Date_time&) { throw_not_implemented_evaluation(); }
void Recognition_data::Evaluator_base::get_stop_info(int, std::string&) { throw_not_implemented_evaluation(); }

const std::map<std::string, int>& Recognition_data::get_required_keys() {
  // The constructor numbers evaluators by list position alone, so the list must hold each of these
  // evaluators at the index given here for the fixed key constants to reach the right one.
  static const std::map<std::string, int> keys{
      {std::string(s_records_count_evaluator), s_records_count_key},
      {std::string(s_stops_evaluator), s_stops_key},
      {std::string(s_stop_name_evaluator), s_stop_name_key},
      {std::string(s_stop_type_evaluator), s_stop_type_key},
      {std::string(s_stop_side_evaluator), s_stop_side_key},
      {std::string(s_length_evaluator), s_length_key},
      {std::string(s_time_evaluator), s_time_key},
      {std::string(s_sid_evaluator), s_sid_key},
      {std::string(s_oid_evaluator), s_oid_key},
      {std::string(s_eid_evaluator), s_eid_key},
      {std::string(s_position_difference_evaluator), s_position_difference_key},
      {std::string(s_cumulative_length), s_cumulative_length_key},
      {std::string(s_shape_evaluator), s_shape_key},
      {std::string(s_road_class_evaluator), s_road_class_key},
  };
  return keys;
}

// Both key lists start with one 0 per name, so a key lands at its name's position whatever the
// order of the evaluators. evaluators_ refers to the caller's list instead of copying it; a later
// change to that list would leave key_map_ out of step.
Recognition_data::Recognition_data(const std::vector<Evaluator_reference>& evaluators,
                                   const std::vector<std::string>& road_name_keys,
                                   const std::vector<std::string>& restriction_names)
    : evaluators_(evaluators),
      road_name_keys_(road_name_keys.size(), 0),
      restriction_keys_(restriction_names.size(), 0) {
  for (std::size_t i = 0; i < evaluators_.size(); ++i) {
    const int key_index = static_cast<int>(i);
    const std::string& name = evaluators_[i]->get_key_name();
    // Assigning, where an insert would keep the first entry, is what lets the later of two equal
    // names win.
    key_map_[name] = key_index;
    const auto road = std::find(road_name_keys.begin(), road_name_keys.end(), name);
    if (road != road_name_keys.end()) {
      // With road names A, B, C and evaluators for A at 20 and C at 22, the slots end as 20, 0,
      // 22, and as 20, 22 once the zeros are erased below.
      road_name_keys_[static_cast<std::size_t>(road - road_name_keys.begin())] = key_index;
      // A name in both lists counts as a road name, and its restriction slot stays 0.
      continue;
    }
    const auto restriction = std::find(restriction_names.begin(), restriction_names.end(), name);
    // Zeros are kept in this list: names X, Y with just Y borne, at 30, give 0, 30. A reader has
    // to test for 0 first, as key index 0 would fetch the RECORDS_COUNT evaluator.
    if (restriction != restriction_names.end())
      restriction_keys_[static_cast<std::size_t>(restriction - restriction_names.begin())] = key_index;
  }
  // Key index 0 is RECORDS_COUNT, never a road name: a 0 marks a name no
  // evaluator bears.
  road_name_keys_.erase(std::remove(road_name_keys_.begin(), road_name_keys_.end(), 0), road_name_keys_.end());
}

Recognition_data::~Recognition_data() = default;

// The map's transparent comparison takes the string_view as it is, without building a string.
// Check the answer for s_invalid_key_index before passing it to get_evaluator, which does no range
// check.
int Recognition_data::find_key(std::string_view key_name) const {
  const auto found = key_map_.find(key_name);
  return found == key_map_.end() ? s_invalid_key_index : found->second;
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
