/*
 * Tests the junction at the start of a record for a U-turn in three ways, by azimuths, by summed
 * angles over the following records and by a parallel carriageway, and reports the first that
 * holds as one maneuver. A successful start has to come first, since it resolves the evaluator
 * keys that the small getters read through. The tests share the angle sum, the length and the
 * threshold of the current call, and the one that succeeds leaves the record where the turn is
 * complete in end_record_. The result's span is built from that record and remembered, so that
 * later records inside it are passed over.
 */
#include "routing/directions/recognition/uturn_recognizer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "routing/directions/recognition/azimuth_calculator.h"
#include "routing/solve/route_result.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {
using Uturn_extra_ = Recognition_result::Extra_data_type;
using Uturn_position_ = Recognition_result::Position;
using Uturn_class_ = Recognition_data::Road_class;

}  // namespace

// --- Angle_calculator

bool UTurn_recognizer::Angle_calculator::init(const Recognition_data& data) {
  turn_angle_key_ = data.find_key(Recognition_data::s_turn_angle_evaluator);
  curve_angle_key_ = data.find_key(Recognition_data::s_curve_angle_evaluator);
  // Keeps the address for add_road, which dereferences it unchecked, so init has to run before the
  // first add_road.
  data_ = &data;
  angle_ = 0.0;
  return turn_angle_key_ != Recognition_data::s_invalid_key_index &&
         curve_angle_key_ != Recognition_data::s_invalid_key_index;
}

// Wraps the sum after both additions: from 300, a turn of 90 gives 30, and a curve of 20 then
// makes it 50.
void UTurn_recognizer::Angle_calculator::add_road(int record) {
  double turn = 0.0, curve = 0.0;
  data_->get_evaluator(turn_angle_key_).get_edge_info(record, turn);
  angle_ = normalize_angle_(angle_ + turn, 0.0);
  data_->get_evaluator(curve_angle_key_).get_edge_info(record, curve);
  angle_ = normalize_angle_(angle_ + curve, 0.0);
}

// --- UTurn_recognizer

UTurn_recognizer::UTurn_recognizer(std::string id, std::string class_change_fact_id, double connection_threshold,
                                   double roundabout_threshold)
    : Maneuver_recognizer(std::move(id), Recognition_result::Recognizer_type::u_turn),
      connection_threshold_(connection_threshold),
      roundabout_threshold_(roundabout_threshold),
      class_change_fact_id_(std::move(class_change_fact_id)) {}

UTurn_recognizer::~UTurn_recognizer() = default;

bool UTurn_recognizer::start(const Recognition_data& data) {
  class_change_fact_key_ = data.find_key(class_change_fact_id_);
  road_class_key_ = data.find_key(Recognition_data::s_road_class_evaluator);
  adjacencies_key_ = data.find_key(Recognition_data::s_adjacencies_evaluator);
  base_name_key_ = data.find_key(Recognition_data::s_base_name_evaluator);
  from_valency_key_ = data.find_key(Recognition_data::s_from_valency_evaluator);
  curve_angle_key_ = data.find_key(Recognition_data::s_curve_angle_evaluator);
  from_azimuth_key_ = data.find_key(Recognition_data::s_from_azimuth_evaluator);
  to_azimuth_key_ = data.find_key(Recognition_data::s_to_azimuth_evaluator);
  oneway_key_ = data.find_key(Recognition_data::s_one_way_evaluator);
  const bool calculator = angle_calculator_.init(data);
  // Forgets the last U-turn, because its record numbers belong to the previous run and would
  // suppress records of this one.
  recorded_ = false;
  last_start_ = Uturn_position_();
  last_end_ = Uturn_position_();
  const int keys[] = {class_change_fact_key_, road_class_key_,   adjacencies_key_, base_name_key_, from_valency_key_,
                      curve_angle_key_,       from_azimuth_key_, to_azimuth_key_,  oneway_key_};
  if (!calculator || std::any_of(std::begin(keys), std::end(keys),
                                 [](int key) { return key == Recognition_data::s_invalid_key_index; }))
    return false;
  return Maneuver_recognizer::start(data);
}

bool UTurn_recognizer::recognize_at(int record, const Recognition_data& data, Results& results) {
  // The length and the angle sum are per-call state. A sum left over from an earlier record would
  // shift every angle tested below.
  accumulated_length_ = 0.0;
  angle_calculator_.reset();
  // Record 0 has no record before it, and the tests all read record - 1.
  if (record <= 0 || record >= get_records_count()) return false;
  if (recorded_) {
    // Inside the last U-turn.
    if (last_end_.record >= record) return false;
    recorded_ = false;
    last_start_ = Uturn_position_();
    last_end_ = Uturn_position_();
  }
  // The order matters: the first test that succeeds sets end_record_ and the rest are not run. The
  // angle test is the one that can move the end past the record itself.
  if (!recognize_by_azimuths_(record, data) && !recognize_by_turn_angle_(record, data) &&
      !recognize_at_first_road_(record, data))
    return false;
  auto result = make_result_(Recognition_result::Result_type::maneuver);
  // A connector of records 5 and 6 that ends at record 7 spans the start of 5 to the end of 6, so
  // record 6 is skipped afterwards and 7 is examined again. For a turn in place at 5 the end is
  // the end of record 4, the same junction.
  result->set_position({record, Uturn_position_::s_feature_begin}, {end_record_ - 1, Uturn_position_::s_feature_end});
  fill_common_properties_(record, data, result);
  result->set_extra(Uturn_extra_::cross_record, record);
  result->maneuver_type = static_cast<int>(Route_result::Direction_maneuver_type::u_turn);
  result->set_extra(Uturn_extra_::maneuver_record, end_record_);
  last_start_ = result->start;
  last_end_ = result->end;
  recorded_ = true;
  results.push_back(std::move(result));
  return true;
}

// A turn in place: the route leaves in the direction opposite to its arrival, on a road of the
// same name. Arriving at azimuth 10 and leaving at 193 differs by 183, which is 3 off a half turn
// and accepted; exactly 5 off is rejected. Two unnamed records count as equal here.
bool UTurn_recognizer::recognize_by_azimuths_(int record, const Recognition_data& data) {
  if (!compare_names_(record - 1, record, data)) return false;
  const double difference =
      std::fabs(get_double_(to_azimuth_key_, record - 1, data) - get_double_(from_azimuth_key_, record, data));
  if (!(std::fabs(s_uturn_angle - difference) < s_max_angle_difference)) return false;
  end_record_ = record;
  return true;
}

// The bounds test has to stay ahead of the continuation check, which reads record + 1. The name is
// required to be non-empty first, because two empty names would compare equal.
bool UTurn_recognizer::recognize_at_first_road_(int record, const Recognition_data& data) {
  const bool found = !is_empty_name_(record, data) && compare_names_(record - 1, record, data) &&
                     are_roads_parallel_(record - 1, record, data) && is_intersection_(record, data) &&
                     are_road_classes_equal_(record - 1, record, data) &&
                     check_turn_in_range_(record, s_turn_angle_from, s_turn_angle_to, data) &&
                     record < get_records_count() - 1 && check_road_continues_with_the_same_name_(record, data) &&
                     is_oneway_(record, data);
  if (found) end_record_ = record;
  return found;
}

bool UTurn_recognizer::recognize_by_turn_angle_(int record, const Recognition_data& data) {
  const Sequence_ sequence = configure_recognition_(record, data);
  return check_recognition_preconditions_(sequence, data) && recognize_by_angle_in_sequence_(sequence, data);
}

// Also selects the length limit that is_suitable_road_ applies, so it has to run before the
// sequence is walked. Ramps share the connection threshold with ordinary turns. For an ordinary
// turn at record 10 of a long route the sequence is first 9, second 10, last 13.
UTurn_recognizer::Sequence_ UTurn_recognizer::configure_recognition_(int record, const Recognition_data& data) {
  const std::pair<int, UTurn_type> properties = get_uturn_properties_(record, data);
  active_threshold_ = properties.second == UTurn_type::roundabout ? roundabout_threshold_ : connection_threshold_;
  Sequence_ sequence;
  sequence.type = properties.second;
  sequence.first = record - 1;
  sequence.second = record;
  sequence.last = record + properties.first;
  return sequence;
}

std::pair<int, UTurn_recognizer::UTurn_type> UTurn_recognizer::get_uturn_properties_(
    int record, const Recognition_data& data) const {
  const int count = get_records_count();
  // Clamped so that the last index stays inside the route; at the final record it is 0 and the
  // walk finds nothing.
  std::pair<int, UTurn_type> properties(std::min(count - record - 1, s_uturn_default_check_roads_count),
                                        UTurn_type::ordinary);
  auto& fact = data.get_evaluator(class_change_fact_key_);
  const int road_class = get_road_class_(record, data);
  const bool ramp = road_class == static_cast<int>(Uturn_class_::ramp);
  const bool roundabout = road_class == static_cast<int>(Uturn_class_::roundabout);
  // A ramp or roundabout is examined from its first record only. Its later records, with no class
  // change before them, come out as ordinary and are then rejected by the preconditions as
  // restricted roads.
  if ((!ramp && !roundabout) || !fact.get_fact(record - 1, record)) return properties;
  properties.second = ramp ? UTurn_type::ramp : UTurn_type::roundabout;
  // Up to the next class change.
  int checked = 0;
  // The record after the change is included: starting at 4 with a change between 6 and 7, checked
  // ends at 3 and the sequence's last record is 7, the first one beyond the ramp. Without a change
  // it stops at the route's final record.
  while (record + checked < count - 1) {
    const bool changes = fact.get_fact(record + checked, record + checked + 1);
    ++checked;
    if (changes) break;
  }
  properties.first = checked;
  return properties;
}

// For a ramp or roundabout, the roads before and after must share a class, and one of them must
// have a name, since two empty names would later match. An ordinary turn must leave a named
// one-way road at a junction, with a turn at least 5 degrees away from straight on.
bool UTurn_recognizer::check_recognition_preconditions_(const Sequence_& sequence, const Recognition_data& data) const {
  if (sequence.type != UTurn_type::ordinary) {
    return !(is_empty_name_(sequence.first, data) && is_empty_name_(sequence.last, data)) &&
           are_road_classes_equal_(sequence.first, sequence.last, data);
  }
  return !is_empty_name_(sequence.first, data) && !is_restricted_road_(sequence.second, data) &&
         is_intersection_(sequence.second, data) && is_oneway_(sequence.first, data) &&
         check_turn_in_range_(sequence.second, 5.0, 355.0, data);
}

bool UTurn_recognizer::recognize_by_angle_in_sequence_(const Sequence_& sequence, const Recognition_data& data) {
  angle_calculator_.add_road(sequence.second);
  int j = sequence.second;
  bool found = false, stop = false;
  while (j < sequence.last && !stop) {
    // Adds the record being left, so the length covers the connector alone and not the road on
    // which the turn ends.
    accumulated_length_ += get_edge_length_(j, data);
    ++j;
    angle_calculator_.add_road(j);
    if (!is_suitable_road_(j, sequence.type, data)) {
      found = false;
      stop = true;
    } else if (is_uturn_recognized_(sequence.first, j, data)) {
      // Overwritten on each pass for a ramp or roundabout: a sum of 170 midway does not count if
      // it has grown to 250 at the last record.
      found = true;
      // A ramp or roundabout U-turn is judged where the ramp or roundabout ends.
      stop = sequence.type == UTurn_type::ordinary;
    } else {
      found = false;
    }
  }
  if (!found) return false;
  if (sequence.type == UTurn_type::roundabout)
    found = analyze_pre_and_post_roads(sequence.first, sequence.last + 1, data);
  // For an ordinary turn this is the first matching record; for the other types the walk has
  // reached sequence.last.
  if (found) end_record_ = j;
  return found;
}

bool UTurn_recognizer::is_suitable_road_(int record, UTurn_type type, const Recognition_data& data) const {
  if (type == UTurn_type::ordinary && is_restricted_road_(record, data)) return false;
  // A connector exactly as long as the threshold still passes.
  if (active_threshold_ < accumulated_length_) return false;
  // A single sharp turn back is not part of a multi-record U-turn.
  return !check_turn_in_range_(record, s_uturn_angle_from, s_uturn_angle_to, data);
}

bool UTurn_recognizer::is_uturn_recognized_(int first, int second, const Recognition_data& data) const {
  return is_curve_suitable_for_uturn_(second, data) && compare_names_(first, second, data);
}

// Takes the record's own curve back out, leaving the direction at its start. Turns of 90 into two
// straight-line records plus a curve of 20 on the second sum to 200, which is judged as 180.
bool UTurn_recognizer::is_curve_suitable_for_uturn_(int record, const Recognition_data& data) const {
  const double angle =
      normalize_angle_(angle_calculator_.get_angle() - get_double_(curve_angle_key_, record, data), 0.0);
  return s_uturn_angle_from <= angle && angle <= s_uturn_angle_to;
}

// Widens the sum by the road before the roundabout and the second record after it, so bends next
// to the roundabout can confirm or cancel the turn. It alters the shared sum and therefore comes
// last in a call. A route that ends too early gives no U-turn.
bool UTurn_recognizer::analyze_pre_and_post_roads(int first, int after_last, const Recognition_data& data) {
  if (after_last >= get_records_count()) return false;
  angle_calculator_.add_road(first);
  angle_calculator_.add_road(after_last);
  return is_curve_suitable_for_uturn_(after_last, data);
}

// Where no road branches off at the next junction, the route's next record decides. Otherwise one
// adjacent road of the same name is enough, even if the route does not take it.
bool UTurn_recognizer::check_road_continues_with_the_same_name_(int record, const Recognition_data& data) const {
  if (!is_intersection_(record + 1, data)) return compare_names_(record, record + 1, data);
  std::vector<int> adjacents;
  data.get_evaluator(adjacencies_key_).get_edge_info(record, adjacents);
  return std::any_of(adjacents.begin(), adjacents.end(),
                     [&](int adjacent) { return compare_name_with_adjacent_(record, adjacent, data); });
}

// Two empty names are equal, so callers that need a real name check is_empty_name_ as well.
bool UTurn_recognizer::compare_names_(int first, int second, const Recognition_data& data) const {
  return first == second || get_base_name_(first, data) == get_base_name_(second, data);
}

bool UTurn_recognizer::compare_name_with_adjacent_(int record, int adjacent, const Recognition_data& data) const {
  std::string name;
  data.get_evaluator(base_name_key_).get_adjacent_info(record, adjacent, name);
  return get_base_name_(record, data) == name;
}

bool UTurn_recognizer::is_empty_name_(int record, const Recognition_data& data) const {
  return get_base_name_(record, data).empty();
}

bool UTurn_recognizer::is_intersection_(int record, const Recognition_data& data) const {
  int valency = 0;
  data.get_evaluator(from_valency_key_).get_edge_info(record, valency);
  return valency > 1;
}

bool UTurn_recognizer::is_oneway_(int record, const Recognition_data& data) const {
  bool oneway = false;
  data.get_evaluator(oneway_key_).get_edge_info(record, oneway);
  return oneway;
}

bool UTurn_recognizer::is_restricted_road_(int record, const Recognition_data& data) const {
  const int road_class = get_road_class_(record, data);
  return road_class == static_cast<int>(Uturn_class_::ramp) || road_class == static_cast<int>(Uturn_class_::roundabout);
}

int UTurn_recognizer::get_road_class_(int record, const Recognition_data& data) const {
  int road_class = 0;
  data.get_evaluator(road_class_key_).get_edge_info(record, road_class);
  return road_class;
}

bool UTurn_recognizer::are_road_classes_equal_(int first, int second, const Recognition_data& data) const {
  return get_road_class_(first, data) == get_road_class_(second, data);
}

// Compares the start of the first record with the end of the second, so bends at the junction
// between them do not matter. Azimuths of 90 and 274 differ by 184 and pass; here exactly 5 off is
// accepted too.
bool UTurn_recognizer::are_roads_parallel_(int first, int second, const Recognition_data& data) const {
  const double difference =
      std::fabs(get_double_(from_azimuth_key_, first, data) - get_double_(to_azimuth_key_, second, data));
  return std::fabs(s_uturn_angle - difference) <= s_max_angle_difference;
}

double UTurn_recognizer::get_edge_length_(int record, const Recognition_data& data) const {
  return get_double_(Recognition_data::s_length_key, record, data);
}

// Both bounds are inclusive.
bool UTurn_recognizer::check_turn_in_range_(int record, double low, double high, const Recognition_data& data) const {
  const double angle = get_turn_angle_(record, data);
  return low <= angle && angle <= high;
}

std::string UTurn_recognizer::get_base_name_(int record, const Recognition_data& data) const {
  std::string name;
  data.get_evaluator(base_name_key_).get_edge_info(record, name);
  return name;
}

double UTurn_recognizer::get_double_(int key, int record, const Recognition_data& data) const {
  double value = 0.0;
  data.get_evaluator(key).get_edge_info(record, value);
  return value;
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
