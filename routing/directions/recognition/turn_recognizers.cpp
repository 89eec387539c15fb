/*
 * Recognizes three kinds of maneuver along a route: two turns in quick succession, forks, and
 * turning arcs. For each kind, start decides whether the recognizer can work with the data,
 * looking up evaluator keys or checking that its rule compiled, and recognize_at then tests one
 * record and appends at most one result. The keys found by start are used unchecked later, so
 * start must have succeeded first. Angles are brought to a signed form, negative for left, before
 * they are compared.
 */
#include "routing/directions/recognition/turn_recognizers.h"

#include <algorithm>
#include <utility>

#include "routing/directions/recognition/azimuth_calculator.h"
#include "routing/solve/route_result.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {
using Turn_extra_ = Recognition_result::Extra_data_type;
using Turn_maneuver_ = Route_result::Direction_maneuver_type;
using Turn_position_ = Recognition_result::Position;

// True only if every key was found; one missing evaluator is enough to make start refuse.
bool turn_keys_found_(std::initializer_list<int> keys) {
  return std::none_of(keys.begin(), keys.end(), [](int key) { return key == Recognition_data::s_invalid_key_index; });
}
}  // namespace

// --- Double_turn_recognizer

Double_turn_recognizer::Double_turn_recognizer(std::string id, const std::string& rule_text, double distance_threshold,
                                               std::string origin, const Recognition_data& data)
    : Maneuver_recognizer(std::move(id), Recognition_result::Recognizer_type::double_turn),
      distance_threshold_(distance_threshold),
      origin_(std::move(origin)) {
  // Compiled once here and only evaluated per record. A failure is kept in compiled_ and makes
  // each start return false.
  compiled_ = rule_.create(rule_text, data.get_evaluators());
}

Double_turn_recognizer::~Double_turn_recognizer() = default;

bool Double_turn_recognizer::start(const Recognition_data& data) {
  return compiled_ && Maneuver_recognizer::start(data);
}

// Treats `record` as the short piece between two turns: the first turn leads from record - 1 into
// it, the second from it into record + 1.
bool Double_turn_recognizer::recognize_at(int record, const Recognition_data& data, Results& results) {
  // Both neighbours must exist: of 5 records, only 1 to 3 can be the middle piece.
  if (record <= 0 || record >= get_records_count() - 1) return false;
  if (!check_valid_edge_(record - 1, data) || !check_valid_edge_(record, data)) return false;
  // The same rule must hold at both ends of the middle record; one matching turn is not a double
  // turn.
  if (!rule_.evaluate(Directions_rule::Context(record - 1, record))) return false;
  if (!rule_.evaluate(Directions_rule::Context(record, record + 1))) return false;
  double length = 0.0;
  data.get_evaluator(Recognition_data::s_length_key).get_edge_info(record, length);
  // A length that is not a number fails.
  if (!(length <= distance_threshold_)) return false;
  auto result = make_result_(Recognition_result::Result_type::maneuver);
  result->set_position({record, Turn_position_::s_feature_begin}, {record + 1, Turn_position_::s_feature_begin});
  // Must come before get_maneuver_type_, which takes the first angle from result->turn_angle.
  fill_common_properties_(record, data, result);
  const double second_angle = get_turn_angle_(record + 1, data);
  result->maneuver_type = get_maneuver_type_(result->turn_angle, second_angle);
  result->set_extra(Turn_extra_::second_turn_angle, second_angle);
  result->set_extra(Turn_extra_::cross_record, record);
  result->set_extra(Turn_extra_::second_part_record, record + 1);
  // The maneuver belongs to the road reached after the second turn, while cross_record keeps the
  // piece between the turns.
  result->set_extra(Turn_extra_::maneuver_record, record + 1);
  results.push_back(std::move(result));
  return true;
}

// Only the signs matter: a first angle of 270 becomes -90, a left, and with a second of 45 the
// answer is turn_left_right. A first angle of 0 gives unknown whatever the second is.
int Double_turn_recognizer::get_maneuver_type_(double first_angle, double second_angle) const {
  const double first = normalize_angle_(first_angle, -180.0);
  const double second = normalize_angle_(second_angle, -180.0);
  // A second angle of exactly 0 counts as a right turn.
  if (first < 0.0)
    return static_cast<int>(second < 0.0 ? Turn_maneuver_::turn_left_left : Turn_maneuver_::turn_left_right);
  if (first > 0.0)
    return static_cast<int>(second < 0.0 ? Turn_maneuver_::turn_right_left : Turn_maneuver_::turn_right_right);
  return static_cast<int>(Turn_maneuver_::unknown);
}

// --- Fork_recognizer

Fork_recognizer::Fork_recognizer(std::string id, std::string intersection_fact_id)
    : Maneuver_recognizer(std::move(id), Recognition_result::Recognizer_type::fork),
      intersection_fact_id_(std::move(intersection_fact_id)) {}

Fork_recognizer::~Fork_recognizer() = default;

// The keys are looked up again on each start, as they belong to the data passed in. The signpost
// key is left out of the check on purpose: without that evaluator forks are still found, and each
// record counts as having no sign.
bool Fork_recognizer::start(const Recognition_data& data) {
  fork_side_key_ = data.find_key(Recognition_data::s_fork_side_evaluator);
  intersection_fact_key_ = data.find_key(intersection_fact_id_);
  turn_angle_key_ = data.find_key(Recognition_data::s_turn_angle_evaluator);
  road_class_key_ = data.find_key(Recognition_data::s_road_class_evaluator);
  adjacencies_key_ = data.find_key(Recognition_data::s_adjacencies_evaluator);
  signpost_key_ = data.find_key(Recognition_data::s_signpost_evaluator);
  road_name_keys_ = data.get_road_name_keys();
  if (!turn_keys_found_({fork_side_key_, intersection_fact_key_, turn_angle_key_, road_class_key_, adjacencies_key_}) ||
      road_name_keys_.empty())
    return false;
  return Maneuver_recognizer::start(data);
}

bool Fork_recognizer::recognize_at(int record, const Recognition_data& data, Results& results) {
  if (!check_pre_requirements_(record, data)) return false;
  int side = static_cast<int>(Recognition_result::Fork_side::no_fork);
  data.get_evaluator(fork_side_key_).get_edge_info(record, side);
  // The side is tested first, so the roads are counted only where the evaluator reports a fork. A
  // count of 0 or 1 leaves no choice to announce.
  if (side == static_cast<int>(Recognition_result::Fork_side::no_fork) || get_fork_roads_count_(record, data) <= 1)
    return false;
  auto result = make_result_(Recognition_result::Result_type::maneuver);
  // Begin and end are the same point, as a fork happens at the junction and covers no length.
  result->set_position({record, Turn_position_::s_feature_begin}, {record, Turn_position_::s_feature_begin});
  fill_common_properties_(record, data, result);
  result->set_extra(Turn_extra_::maneuver_record, record);
  result->set_extra(Turn_extra_::fork_side, side);
  results.push_back(std::move(result));
  return true;
}

// The first test also protects the later ones, which look at record - 1. The angle range includes
// both borders, and its negated form rejects an angle that is not a number.
bool Fork_recognizer::check_pre_requirements_(int record, const Recognition_data& data) const {
  if (record <= 0 || !check_valid_edge_(record - 1, data)) return false;
  if (!data.get_evaluator(intersection_fact_key_).get_fact(record - 1, record)) return false;
  const double angle = get_signed_turn_angle_(record, data);
  if (!(s_fork_angle_left_border <= angle && angle <= s_fork_angle_right_border)) return false;
  return get_road_class_(record, data) != static_cast<int>(Recognition_data::Road_class::unknown);
}

// Gives -1 both for a missing evaluator and for a record without a sign, so callers need only test
// for a negative id.
int Fork_recognizer::get_signpost_id_(int record, const Recognition_data& data) const {
  if (signpost_key_ == Recognition_data::s_invalid_key_index) return -1;
  int id = -1;
  data.get_evaluator(signpost_key_).get_edge_info(record, id);
  return id;
}

// Counts the roads at the end of record - 1 that have the class of the road the route arrives on
// and leave at nearly the angle the route takes. Class and angle must both fit, so a side road of
// another class does not make a fork.
int Fork_recognizer::get_fork_roads_count_(int record, const Recognition_data& data) const {
  const int road_class = get_road_class_(record - 1, data);
  const double angle = get_signed_turn_angle_(record, data);
  const int signpost = get_signpost_id_(record, data);
  std::vector<int> adjacents;
  data.get_evaluator(adjacencies_key_).get_edge_info(record - 1, adjacents);
  int count = 0, same = 0;
  std::vector<double> seen;
  for (const int adjacent : adjacents) {
    int adjacent_class = 0;
    data.get_evaluator(road_class_key_).get_adjacent_info(record - 1, adjacent, adjacent_class);
    double adjacent_angle = 0.0;
    data.get_evaluator(turn_angle_key_).get_adjacent_info(record - 1, adjacent, adjacent_angle);
    // Two adjacent parts of one road leave at the same angle; count it once.
    const bool duplicate = std::find(seen.begin(), seen.end(), adjacent_angle) != seen.end();
    // Measured from the route's own turn, not from straight ahead: for a turn of 10 and a road at
    // -15 the difference is -25. Both borders are excluded.
    const double difference = normalize_angle_(adjacent_angle, -180.0) - angle;
    if (adjacent_class != road_class || duplicate || !(s_angle_diff_left_border < difference) ||
        !(difference < s_angle_diff_right_border))
      continue;
    // Names are compared only for highways without a sign; where a sign exists, the roads count
    // whatever they are called.
    if (signpost < 0 && adjacent_class == static_cast<int>(Recognition_data::Road_class::highway) &&
        check_names_equal_(record - 1, adjacent, data))
      ++same;
    ++count;
    // Only counted roads are remembered, so one rejected for its class does not hide a later one
    // at the same angle.
    seen.push_back(adjacent_angle);
  }
  // If all counted roads carry the name of the road taken, there is no fork: 2 of 2 gives 0, but 2
  // of 3 still gives 3.
  return count == same ? 0 : count;
}

// Here `record` is the one before the junction, so record + 1 is the road taken. Its name under
// the first key is compared with the adjacent road's names under every key, so a match on an
// alternative name is enough.
bool Fork_recognizer::check_names_equal_(int record, int adjacent, const Recognition_data& data) const {
  std::string name;
  // front() relies on start having refused an empty key list.
  data.get_evaluator(road_name_keys_.front()).get_edge_info(record + 1, name);
  for (const int key : road_name_keys_) {
    std::string adjacent_name;
    data.get_evaluator(key).get_adjacent_info(record, adjacent, adjacent_name);
    if (adjacent_name == name) return true;
  }
  return false;
}

int Fork_recognizer::get_road_class_(int record, const Recognition_data& data) const {
  int road_class = 0;
  data.get_evaluator(road_class_key_).get_edge_info(record, road_class);
  return road_class;
}

double Fork_recognizer::get_signed_turn_angle_(int record, const Recognition_data& data) const {
  double angle = 0.0;
  data.get_evaluator(turn_angle_key_).get_edge_info(record, angle);
  return normalize_angle_(angle, -180.0);
}

// --- Turning_arc_recognizer

Turning_arc_recognizer::Turning_arc_recognizer(std::string id)
    : Maneuver_recognizer(std::move(id), Recognition_result::Recognizer_type::turning_arc) {}

Turning_arc_recognizer::~Turning_arc_recognizer() = default;

// All three keys are required, and the base start runs only once they are found.
bool Turning_arc_recognizer::start(const Recognition_data& data) {
  road_class_key_ = data.find_key(Recognition_data::s_road_class_evaluator);
  curve_angle_key_ = data.find_key(Recognition_data::s_curve_angle_evaluator);
  from_position_key_ = data.find_key(Recognition_data::s_from_position_evaluator);
  if (!turn_keys_found_({road_class_key_, curve_angle_key_, from_position_key_})) return false;
  return Maneuver_recognizer::start(data);
}

bool Turning_arc_recognizer::recognize_at(int record, const Recognition_data& data, Results& results) {
  int road_class = 0;
  data.get_evaluator(road_class_key_).get_edge_info(record, road_class);
  if (road_class != static_cast<int>(Recognition_data::Road_class::turning_arc)) return false;
  // Starts at -1 so that a position left unset cannot pass for the start of the arc.
  double from_position = -1.0;
  data.get_evaluator(from_position_key_).get_edge_info(record, from_position);
  // Only where the route enters the arc at its start.
  if (from_position != 0.0) return false;
  results.push_back(create_result_(record, data));
  return true;
}

// Fills the result itself instead of through fill_common_properties_: the turn angle is the curve
// angle of the arc's own record.
std::unique_ptr<Recognition_result> Turning_arc_recognizer::create_result_(int record,
                                                                           const Recognition_data& data) const {
  auto result = make_result_(Recognition_result::Result_type::maneuver);
  data.get_evaluator(curve_angle_key_).get_edge_info(record, result->turn_angle);
  result->depart_bearing = get_depart_bearing_angle_(record, data);
  result->arrive_time = get_local_arrive_time_(record, data);
  result->set_extra(Turn_extra_::recognizer_type, static_cast<int>(get_recognizer_type()));
  result->set_extra(Turn_extra_::turning_arc, 1);
  // With 6 records, an arc at record 3 spans 3 to 4 and its maneuver_record is 4. An arc at record
  // 5 has nothing after it, so begin, end and maneuver_record are all 5 and no destination_record
  // is set.
  int end_record = record;
  if (record + 1 < get_records_count()) {
    end_record = record + 1;
    result->set_extra(Turn_extra_::destination_record, end_record);
  }
  result->set_position({record, Turn_position_::s_feature_begin}, {end_record, Turn_position_::s_feature_begin});
  result->set_extra(Turn_extra_::maneuver_record, end_record);
  return result;
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
