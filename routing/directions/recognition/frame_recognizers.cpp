/*
 * Turns the records of a run into recognition results: its stops, the departure, places where a
 * rule holds between two neighbouring records, and sequences of records of one road class.
 * Evaluator keys that may be absent are looked up in start, so start has to precede recognize_at,
 * which is then given one record at a time and appends what it finds to the results. The sequence
 * recognizer also carries an open result from record to record, so it needs the records in
 * ascending order and a closing call of stop.
 */
#include "routing/directions/recognition/frame_recognizers.h"

#include <cmath>
#include <vector>

#include "routing/solve/route_result.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {
using Result_type = Recognition_result::Result_type;
using Extra = Recognition_result::Extra_data_type;

// Stop types of the STOP_TYPE key.
constexpr int s_route_first_stop = 0;
constexpr int s_intermediate_stop = 1;
constexpr int s_route_last_stop = 2;

std::vector<int> stops_of(int record, const Recognition_data& data) {
  std::vector<int> stops;
  data.get_evaluator(Recognition_data::s_stops_key).get_edge_info(record, stops);
  return stops;
}

// The values are flags joined in one int, so a route's first stop is both header and departure. A
// type that is no stop gives 0, which create_result_ takes as nothing to store.
int stop_bits(Result_type type) {
  using Stop = Recognition_result::Stop_type;
  switch (type) {
    case Result_type::start_stop:
      return static_cast<int>(Stop::header) | static_cast<int>(Stop::depart);
    case Result_type::arrive:
      return static_cast<int>(Stop::arrive);
    case Result_type::depart:
      return static_cast<int>(Stop::depart);
    case Result_type::end_stop:
      return static_cast<int>(Stop::footer) | static_cast<int>(Stop::arrive);
    default:
      return 0;
  }
}
}  // namespace

// --- Stop_recognizer

Stop_recognizer::Stop_recognizer(std::string id)
    : Maneuver_recognizer(std::move(id), Recognition_result::Recognizer_type::stop) {}

Stop_recognizer::~Stop_recognizer() = default;

// Either time may be missing from the data; its key is then the invalid index and create_result_
// leaves the time out.
bool Stop_recognizer::start(const Recognition_data& data) {
  arrive_time_key_ = data.find_key(Recognition_data::s_stop_arrive_time_evaluator);
  depart_time_key_ = data.find_key(Recognition_data::s_stop_depart_time_evaluator);
  return Maneuver_recognizer::start(data);
}

bool Stop_recognizer::recognize_at(int record, const Recognition_data& data, Results& results) {
  const std::vector<int> stops = stops_of(record, data);
  if (stops.empty()) return false;
  const bool first = record == 0;
  // In a run of one record, that record counts as the first and not as the last.
  const bool last = record > 0 && record == get_records_count() - 1;
  // Declared outside the loop: a stop that sets no fraction of its own takes the one of the stop
  // before it on this record.
  double fraction = Recognition_result::Position::s_feature_begin;
  for (std::size_t i = 0; i < stops.size(); ++i) {
    const int stop = stops[i];
    int stop_type = 0;
    data.get_evaluator(Recognition_data::s_stop_type_key).get_stop_info(stop, stop_type);
    Result_type type = Result_type::start_stop;
    if (stop_type == s_route_first_stop) {
      fraction = Recognition_result::Position::s_feature_begin;
    } else if (stop_type == s_route_last_stop) {
      type = Result_type::end_stop;
      fraction = Recognition_result::Position::s_feature_end;
    } else if (stop_type == s_intermediate_stop) {
      // An intermediate stop can open or close a run. With two of them on record 0, the first
      // becomes a depart at the edge's begin and the second an arrive at its end.
      if (i == 0 && first) {
        type = Result_type::depart;
        fraction = Recognition_result::Position::s_feature_begin;
      }
      if ((i > 0 && first) || last) {
        type = Result_type::arrive;
        fraction = Recognition_result::Position::s_feature_end;
      }
    }
    int stop_side = 0;
    data.get_evaluator(Recognition_data::s_stop_side_key).get_stop_info(stop, stop_side);
    results.push_back(create_result_(stop, type, {record, fraction}, stop_side, data));
  }
  return true;
}

std::unique_ptr<Recognition_result> Stop_recognizer::create_result_(int stop_index, Result_type type,
                                                                    const Recognition_result::Position& position,
                                                                    int stop_side, const Recognition_data& data) const {
  // A stop is a point, so the start and end positions are the same.
  auto result = make_result_(type);
  result->set_position(position, position);
  result->set_extra(Extra::stop_index, stop_index);
  result->set_extra(Extra::stop_side, stop_side);
  result->set_extra(Extra::maneuver_record, position.record);
  result->set_extra(Extra::recognizer_type, static_cast<int>(get_recognizer_type()));
  // A depart result carries its departure time in the arrive_time field as well; the result type
  // tells which of the two it is. Without a key the field keeps what make_result_ gave it.
  const int time_key = type == Result_type::depart ? depart_time_key_ : arrive_time_key_;
  if (time_key != Recognition_data::s_invalid_key_index)
    data.get_evaluator(time_key).get_stop_info(stop_index, result->arrive_time);
  const int bits = stop_bits(type);
  if (bits != 0) result->set_extra(Extra::stop_type, bits);
  return result;
}

// --- Depart_recognizer

Depart_recognizer::Depart_recognizer(std::string id, std::string connection_fact_id, double toward_threshold)
    : Maneuver_recognizer(std::move(id), Recognition_result::Recognizer_type::depart),
      connection_fact_id_(std::move(connection_fact_id)),
      toward_threshold_(toward_threshold) {}

Depart_recognizer::~Depart_recognizer() = default;

// An empty fact id switches the connection road off: the key stays invalid and
// add_connection_road_ returns at once.
bool Depart_recognizer::start(const Recognition_data& data) {
  connection_fact_key_ =
      connection_fact_id_.empty() ? Recognition_data::s_invalid_key_index : data.find_key(connection_fact_id_);
  return Maneuver_recognizer::start(data);
}

bool Depart_recognizer::recognize_at(int record, const Recognition_data& data, Results& results) {
  // The first record that covers some of its edge: a leg from a stop on a
  // junction begins with the junction alone, or with the piece of no length
  // where the stop meets its edge, and the drive with the street after it.
  if (!check_valid_edge_(record, data)) return false;
  // A valid edge just before means that the drive is already under way.
  if (record > 0 && check_valid_edge_(record - 1, data)) return false;
  // Record 0 always carries the run's first stop.
  const std::vector<int> stops = stops_of(0, data);
  if (stops.empty()) return false;
  Result_type type = Result_type::department_start;
  // A first stop with an index above 0 is a continuation only once some length has been covered;
  // at a cumulative length of 0 it still counts as a start.
  if (stops.front() > 0) {
    double cumulative = 0.0;
    data.get_evaluator(Recognition_data::s_cumulative_length_key).get_edge_info(record, cumulative);
    if (cumulative > 0.0) type = Result_type::department_continue;
  }
  auto result = make_result_(type);
  result->set_position({record, Recognition_result::Position::s_feature_begin},
                       {record, Recognition_result::Position::s_feature_begin});
  const auto department = type == Result_type::department_start ? Recognition_result::Department_type::start
                                                                : Recognition_result::Department_type::continued;
  result->set_extra(Extra::department_type, static_cast<int>(department));
  result->set_extra(Extra::maneuver_record, record);
  result->maneuver_type = static_cast<int>(Route_result::Direction_maneuver_type::straight);
  fill_common_properties_(record, data, result);
  add_connection_road_(record, data, result);
  results.push_back(std::move(result));
  return true;
}

// Looks ahead for the first pair of neighbouring records where the connection fact holds and
// stores the record after it, if it is near enough. The first such pair settles the matter, near
// or not. With a threshold of 0.5 and lengths 0.2, 0.2 and 0.3 from `record` on, a fact between
// the second and third is met at 0.4 and stores record + 2; one after the third is met at 0.7 and
// stores nothing.
void Depart_recognizer::add_connection_road_(int record, const Recognition_data& data,
                                             std::unique_ptr<Recognition_result>& result) const {
  const int count = get_records_count();
  // The fact is asked of j and j + 1, so at least one record has to follow; the check at the
  // loop's end keeps the same bound.
  if (connection_fact_key_ == Recognition_data::s_invalid_key_index || record >= count - 1) return;
  double sum = 0.0;
  for (int j = record;; ++j) {
    double length = 0.0;
    data.get_evaluator(Recognition_data::s_length_key).get_edge_info(j, length);
    sum += length;
    if (data.get_evaluator(connection_fact_key_).get_fact(j, j + 1)) {
      // A NaN sum compares false: no connection record.
      if (toward_threshold_ >= sum) result->set_extra(Extra::cross_record, j + 1);
      return;
    }
    if (j + 1 >= count - 1) return;
  }
}

// --- Rule_based_recognizer

Rule_based_recognizer::Rule_based_recognizer(std::string id, const std::string& rule_text, const Recognition_data& data,
                                             Result_type result_type)
    : Maneuver_recognizer(std::move(id), Recognition_result::Recognizer_type::rule_based), result_type_(result_type) {
  // The rule is compiled once, against the evaluators of `data`. If that fails, start returns
  // false without starting the base class.
  compiled_ = rule_.create(rule_text, data.get_evaluators());
}

Rule_based_recognizer::~Rule_based_recognizer() = default;

bool Rule_based_recognizer::start(const Recognition_data& data) {
  return compiled_ && Maneuver_recognizer::start(data);
}

bool Rule_based_recognizer::recognize_at(int record, const Recognition_data& data, Results& results) {
  // The rule needs a pair of records, so record 0 has none to offer. The valid edge is asked of
  // the record before; the result is then placed at the begin of the later one.
  if (record == 0 || !check_valid_edge_(record - 1, data)) return false;
  if (!rule_.evaluate(Directions_rule::Context(record - 1, record))) return false;
  auto result = make_result_(result_type_);
  result->set_position({record, Recognition_result::Position::s_feature_begin},
                       {record, Recognition_result::Position::s_feature_begin});
  fill_common_properties_(record, data, result);
  result->set_extra(Extra::cross_record, record);
  result->set_extra(Extra::maneuver_record, record);
  results.push_back(std::move(result));
  return true;
}

// --- Sequence_recognizer

Sequence_recognizer::Sequence_recognizer(std::string id, Recognition_data::Road_class road_class)
    : Maneuver_recognizer(std::move(id), Recognition_result::Recognizer_type::sequence), road_class_(road_class) {}

Sequence_recognizer::~Sequence_recognizer() = default;

bool Sequence_recognizer::start(const Recognition_data& data) {
  // Drops a pointer left from an earlier run, whose results may be gone.
  open_result_ = nullptr;
  road_class_key_ = data.find_key(Recognition_data::s_road_class_evaluator);
  if (road_class_key_ == Recognition_data::s_invalid_key_index) return false;
  return Maneuver_recognizer::start(data);
}

bool Sequence_recognizer::recognize_at(int record, const Recognition_data& data, Results& results) {
  const bool valid = check_valid_edge_(record, data);
  // A record without a valid edge cannot open a sequence, but it can extend an open one when its
  // road class matches.
  if (!valid && open_result_ == nullptr) return false;
  int road_class = 0;
  data.get_evaluator(road_class_key_).get_edge_info(record, road_class);
  if (road_class != static_cast<int>(road_class_)) {
    reset_result_();
    return false;
  }
  if (open_result_ != nullptr) {
    // Only the end moves: the result already in the list grows and no new one is added, though
    // true is returned.
    open_result_->set_position(open_result_->start, {record, Recognition_result::Position::s_feature_end});
    return true;
  }
  auto result = make_result_(Result_type::maneuver);
  result->set_position({record, Recognition_result::Position::s_feature_begin},
                       {record, Recognition_result::Position::s_feature_end});
  fill_common_properties_(record, data, result);
  // The list owns the result and this is a plain pointer to it. Growth of the list moves the
  // owning pointers and not the result, but removing the result while it is open would leave this
  // dangling.
  open_result_ = result.get();
  results.push_back(std::move(result));
  return true;
}

// Completes the open result, which has no end or maneuver record until now. The maneuver belongs
// to the record after the sequence: one ending at record 5 of ten gets 6, while one ending at the
// run's last record keeps that record. Does nothing when no sequence is open.
void Sequence_recognizer::reset_result_() {
  if (open_result_ == nullptr) return;
  const int end_record = open_result_->end.record;
  open_result_->set_extra(Extra::sequence_end_record, end_record);
  open_result_->set_extra(Extra::maneuver_record, end_record + 1 < get_records_count() ? end_record + 1 : end_record);
  open_result_ = nullptr;
}

void Sequence_recognizer::stop() {
  // A sequence that reaches the last record meets no other road class to close it, so it is closed
  // here.
  reset_result_();
  Maneuver_recognizer::stop();
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
