/*
 * Gives derived recognizers their record count and evaluator keys for a run, with the helpers that
 * read a record's angles, arrival time and length. start looks the keys up once, the getters then
 * read by key index at each record, and stop clears the count. The angle and time getters return
 * their defaults when called before the first start. make_result_ and fill_common_properties_
 * together turn a recognized record into a result.
 */
#include "routing/directions/recognition/maneuver_recognizer.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

// id_text_ is declared before id_, so it is set first and the hash is taken from the stored text;
// by then the parameter has been moved from. Swapping the two declarations would hash an unset
// string.
Maneuver_recognizer::Maneuver_recognizer(std::string id, Recognition_result::Recognizer_type recognizer_type)
    : id_text_(std::move(id)), id_(recognition_id_hash(id_text_)), recognizer_type_(recognizer_type) {}

Maneuver_recognizer::~Maneuver_recognizer() = default;

// An override that needs the records count or the angle and time getters must call this one as
// well.
bool Maneuver_recognizer::start(const Recognition_data& data) {
  data.get_evaluator(Recognition_data::s_records_count_key).get_table_info(records_count_);
  turn_angle_key_ = data.find_key(Recognition_data::s_turn_angle_evaluator);
  from_azimuth_key_ = data.find_key(Recognition_data::s_from_azimuth_evaluator);
  arrival_time_key_ = data.find_key(Recognition_data::s_ETA_evaluator);
  started_ = true;
  return true;
}

bool Maneuver_recognizer::recognize_at(int, const Recognition_data&, Results&) { return false; }

// The looked-up keys stay as they are until the next start replaces them.
void Maneuver_recognizer::stop() {
  records_count_ = 0;
  started_ = false;
}

double Maneuver_recognizer::get_turn_angle_(int record, const Recognition_data& data) const {
  double angle = 0.0;
  if (turn_angle_key_ != Recognition_data::s_invalid_key_index)
    data.get_evaluator(turn_angle_key_).get_edge_info(record, angle);
  return angle;
}

double Maneuver_recognizer::get_depart_bearing_angle_(int record, const Recognition_data& data) const {
  double bearing = 0.0;
  if (from_azimuth_key_ != Recognition_data::s_invalid_key_index)
    data.get_evaluator(from_azimuth_key_).get_edge_info(record, bearing);
  return bearing;
}

Common::Date_time Maneuver_recognizer::get_local_arrive_time_(int record, const Recognition_data& data) const {
  Common::Date_time time;
  if (arrival_time_key_ != Recognition_data::s_invalid_key_index)
    data.get_evaluator(arrival_time_key_).get_edge_info(record, time);
  return time;
}

double Maneuver_recognizer::get_position_difference_(int record, const Recognition_data& data) {
  double difference = 0.0;
  data.get_evaluator(Recognition_data::s_position_difference_key).get_edge_info(record, difference);
  return difference;
}

bool Maneuver_recognizer::is_valid_edge(int record, const Recognition_data& data) {
  // Starting at -1 makes a record count as no edge unless the evaluator supplies an EID.
  long long eid = -1;
  data.get_evaluator(Recognition_data::s_eid_key).get_edge_info(record, eid);
  return eid >= 0 && get_position_difference_(record, data) > 0.0;
}

// Overwrites the angles and the time in the result, so a caller that wants another value must set
// it after this call.
void Maneuver_recognizer::fill_common_properties_(int record, const Recognition_data& data,
                                                  std::unique_ptr<Recognition_result>& result) const {
  result->turn_angle = get_turn_angle_(record, data);
  result->depart_bearing = get_depart_bearing_angle_(record, data);
  result->arrive_time = get_local_arrive_time_(record, data);
  result->set_extra(Recognition_result::Extra_data_type::recognizer_type, static_cast<int>(recognizer_type_));
}

std::unique_ptr<Recognition_result> Maneuver_recognizer::make_result_(Recognition_result::Result_type type) const {
  return std::make_unique<Recognition_result>(id_text_, type);
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
