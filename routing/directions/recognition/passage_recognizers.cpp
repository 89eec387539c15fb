/*
 * Turns a leg's traversal records into results for rides on stairs, escalators, elevators and
 * ramps, for time zone shifts and for doors. Each recognizer looks up its evaluator keys in start
 * and refuses the run when a required one is absent; recognize_at then reads the records through
 * those keys. The elevation recognizer remembers where its last ride ended, so its records must
 * come in increasing order, while the other two judge each record by itself and its neighbour at
 * most.
 */
#include "routing/directions/recognition/passage_recognizers.h"

#include <utility>

#include "routing/directions/recognition/azimuth_calculator.h"
#include "routing/solve/route_result.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {
using Passage_extra_ = Recognition_result::Extra_data_type;
using Passage_class_ = Recognition_data::Road_class;
using Passage_maneuver_ = Route_result::Direction_maneuver_type;
using Passage_position_ = Recognition_result::Position;

bool is_passage_key_(int key) { return key != Recognition_data::s_invalid_key_index; }
}  // namespace

// --- Elevation_recognizer

Elevation_recognizer::Elevation_recognizer(std::string id)
    : Maneuver_recognizer(std::move(id), Recognition_result::Recognizer_type::elevation) {}

Elevation_recognizer::~Elevation_recognizer() = default;

// The keys are checked before the base start, so a refused run leaves the base untouched. The base
// start is still needed: it supplies the records count and its own FROMAZIMUTH key, which
// get_depart_bearing_angle_ uses.
bool Elevation_recognizer::start(const Recognition_data& data) {
  road_class_key_ = data.find_key(Recognition_data::s_road_class_evaluator);
  delta_z_key_ = data.find_key(Recognition_data::s_delta_z_evaluator);
  from_azimuth_key_ = data.find_key(Recognition_data::s_from_azimuth_evaluator);
  to_azimuth_key_ = data.find_key(Recognition_data::s_to_azimuth_evaluator);
  if (!is_passage_key_(road_class_key_) || !is_passage_key_(delta_z_key_) || !is_passage_key_(from_azimuth_key_) ||
      !is_passage_key_(to_azimuth_key_))
    return false;
  // stop does not clear this, so it is reset here; an end record left from an earlier run would
  // suppress rides at the beginning of this one.
  last_end_record_ = Recognition_data::Evaluator_base::s_invalid_record_index;
  return Maneuver_recognizer::start(data);
}

// Reports a whole ride at its first record and stays silent for the rest of it. With a turning arc
// at record 4 and stairs at 5 to 7, the call for 4 reports 4 to 7 and the calls for 5, 6 and 7
// return false.
bool Elevation_recognizer::recognize_at(int record, const Recognition_data& data, Results& results) {
  // Inside an elevation already reported.
  if (last_end_record_ != Recognition_data::Evaluator_base::s_invalid_record_index && last_end_record_ >= record)
    return false;
  int end_record = Recognition_data::Evaluator_base::s_invalid_record_index;
  int road_class = 0;
  const bool found = get_elevation_roads_sequence_(record, data, end_record, road_class);
  if (found) results.push_back(create_recognition_result_(record, end_record, road_class, data));
  last_end_record_ = found ? end_record : Recognition_data::Evaluator_base::s_invalid_record_index;
  return found;
}

int Elevation_recognizer::get_road_class_(int record, const Recognition_data& data) const {
  int road_class = 0;
  data.get_evaluator(road_class_key_).get_edge_info(record, road_class);
  return road_class;
}

// A range test: it relies on stairs and pedestrian_ramp being the lowest and highest of the
// elevation classes in Road_class. road_class is set even when the answer is false.
bool Elevation_recognizer::check_elevation_road_(int record, const Recognition_data& data, int& road_class) const {
  road_class = get_road_class_(record, data);
  return road_class >= static_cast<int>(Passage_class_::stairs) &&
         road_class <= static_cast<int>(Passage_class_::pedestrian_ramp);
}

// Finds the longest run of one elevation class starting at the record, or just after it when the
// record is a turning arc. end_record is written only when a run is found.
bool Elevation_recognizer::get_elevation_roads_sequence_(int record, const Recognition_data& data, int& end_record,
                                                         int& road_class) {
  const int count = get_records_count();
  // An elevation may begin after the turning arc that leads to it.
  int at = get_road_class_(record, data) == static_cast<int>(Passage_class_::turning_arc) ? record + 1 : record;
  // A turning arc on the last record has nothing after it to lead to.
  if (at >= count) return false;
  int run_class = 0;
  bool found = false;
  int current = 0;
  // A run_class of 0 means that no run has begun, so the first elevation class met is accepted and
  // later records must match it. Stairs at 5 and 6 followed by an escalator at 7 end the run at 6,
  // and record 7 then starts a ride of its own.
  while (check_elevation_road_(at, data, current) && (run_class == 0 || current == run_class)) {
    end_record = at;
    found = true;
    run_class = current;
    // Stops before at would pass the last record, since the loop condition reads the record at
    // that index.
    if (at + 1 >= count) break;
    ++at;
  }
  road_class = run_class;
  return found;
}

// The heading at the start of to, less the heading at the end of from. Leaving at 350 degrees and
// going on at 20 gives -330, which normalizes to 30.
double Elevation_recognizer::calculate_turn_angle_(int from, int to, const Recognition_data& data) const {
  double from_azimuth = 0.0, to_azimuth = 0.0;
  data.get_evaluator(from_azimuth_key_).get_edge_info(to, from_azimuth);
  data.get_evaluator(to_azimuth_key_).get_edge_info(from, to_azimuth);
  return normalize_angle_(from_azimuth - to_azimuth, 0.0);
}

// The turn is measured across a leading arc, but the bearing is that of the record itself. For an
// arc at record 4 the angle runs from the end of 3 to the start of 5, and the bearing is taken
// from 4. Both stay 0 at record 0, which has no record before it to turn from.
void Elevation_recognizer::calculate_turn_angle_and_depart_bearing_angle_(int record, const Recognition_data& data,
                                                                          int road_class, double& turn_angle,
                                                                          double& bearing) const {
  turn_angle = 0.0;
  bearing = 0.0;
  const bool arc = get_road_class_(record, data) == static_cast<int>(Passage_class_::turning_arc);
  const int destination = arc ? record + 1 : record;
  // An elevator entered straight from a corridor has no turn to speak of.
  if (record <= 0 || destination >= get_records_count() ||
      (!arc && road_class == static_cast<int>(Passage_class_::elevator)))
    return;
  turn_angle = calculate_turn_angle_(record - 1, destination, data);
  bearing = get_depart_bearing_angle_(record, data);
}

// Only the sign of the total counts: changes of 3 and -1 sum to 2 and give up, although one part
// goes down.
int Elevation_recognizer::calculate_elevation_course_(int first, int last, const Recognition_data& data) const {
  double sum = 0.0;
  for (int record = first; record <= last; ++record) {
    double change = 0.0;
    data.get_evaluator(delta_z_key_).get_edge_info(record, change);
    sum += change;
  }
  if (sum > 0.0) return static_cast<int>(Recognition_result::Elevation_course::up);
  if (sum < 0.0) return static_cast<int>(Recognition_result::Elevation_course::down);
  return static_cast<int>(Recognition_result::Elevation_course::none);
}

int Elevation_recognizer::get_maneuver_type_(int road_class) const {
  switch (static_cast<Passage_class_>(road_class)) {
    case Passage_class_::stairs:
      return static_cast<int>(Passage_maneuver_::stairs);
    case Passage_class_::escalator:
      return static_cast<int>(Passage_maneuver_::escalator);
    case Passage_class_::elevator:
      return static_cast<int>(Passage_maneuver_::elevator);
    case Passage_class_::pedestrian_ramp:
      return static_cast<int>(Passage_maneuver_::pedestrian_ramp);
    default:
      return static_cast<int>(Passage_maneuver_::unknown);
  }
}

// Fills the turn angle and bearing with this class's own calculation instead of
// fill_common_properties_, so the recognizer type has to be set here as well and the arrival time
// is not filled in.
std::unique_ptr<Recognition_result> Elevation_recognizer::create_recognition_result_(
    int first, int last, int road_class, const Recognition_data& data) const {
  const int course = calculate_elevation_course_(first, last, data);
  auto result = make_result_(Recognition_result::Result_type::maneuver);
  // Both ends are given as the beginning of their record, so the position closes where the last
  // record of the ride begins. first may be the turning arc, while last is a record of the ride
  // itself.
  result->set_position({first, Passage_position_::s_feature_begin}, {last, Passage_position_::s_feature_begin});
  calculate_turn_angle_and_depart_bearing_angle_(first, data, road_class, result->turn_angle, result->depart_bearing);
  result->set_extra(Passage_extra_::recognizer_type, static_cast<int>(get_recognizer_type()));
  result->set_extra(Passage_extra_::maneuver_record, first);
  result->set_extra(Passage_extra_::road_class, road_class);
  result->set_extra(Passage_extra_::destination_record, last);
  result->set_extra(Passage_extra_::elevation, 1);
  // A level ride carries no course datum, so readers must allow for its absence.
  if (course != static_cast<int>(Recognition_result::Elevation_course::none))
    result->set_extra(Passage_extra_::elevation_course, course);
  result->maneuver_type = get_maneuver_type_(road_class);
  return result;
}

// --- Time_zone_recognizer

Time_zone_recognizer::Time_zone_recognizer(std::string id)
    : Maneuver_recognizer(std::move(id), Recognition_result::Recognizer_type::time_zone) {}

Time_zone_recognizer::~Time_zone_recognizer() = default;

bool Time_zone_recognizer::start(const Recognition_data& data) {
  utc_shift_key_ = data.find_key(Recognition_data::s_UTC_shift_evaluator);
  if (!is_passage_key_(utc_shift_key_)) return false;
  return Maneuver_recognizer::start(data);
}

// The evaluator's value is taken as the change at this record: 0 means no change and gives no
// result, while any other value, positive or negative, gives one event at the record's beginning.
// The size of the shift is not stored in the result.
bool Time_zone_recognizer::recognize_at(int record, const Recognition_data& data, Results& results) {
  int shift = 0;
  data.get_evaluator(utc_shift_key_).get_edge_info(record, shift);
  if (shift == 0) return false;
  auto result = make_result_(Recognition_result::Result_type::event);
  result->set_position({record, Passage_position_::s_feature_begin}, {record, Passage_position_::s_feature_begin});
  fill_common_properties_(record, data, result);
  result->set_extra(Passage_extra_::maneuver_record, record);
  results.push_back(std::move(result));
  return true;
}

// --- Door_transition_recognizer

Door_transition_recognizer::Door_transition_recognizer(std::string id, std::string building_key_name)
    : Maneuver_recognizer(std::move(id), Recognition_result::Recognizer_type::door_transition),
      building_key_name_(std::move(building_key_name)) {}

Door_transition_recognizer::~Door_transition_recognizer() = default;

// A road-name key is required because door names are read through it; the building key is
// optional, and without it every transition is a pass.
bool Door_transition_recognizer::start(const Recognition_data& data) {
  road_name_keys_ = data.get_road_name_keys();
  if (road_name_keys_.empty()) return false;
  building_key_ =
      building_key_name_.empty() ? Recognition_data::s_invalid_key_index : data.find_key(building_key_name_);
  return Maneuver_recognizer::start(data);
}

// Each junction between two records is looked at once, as the start of the later record. That
// leaves the end of the last record, which gets its own check, so the last record can give two
// results. A door where record 0 starts is not reported.
bool Door_transition_recognizer::recognize_at(int record, const Recognition_data& data, Results& results) {
  bool found = false;
  std::string door;
  if (record >= 1) {
    // The junction where the record starts.
    data.get_evaluator(road_name_keys_.front()).get_from_junction_info(record, door);
    if (!door.empty()) {
      results.push_back(
          make_door_result_(record, Passage_position_::s_feature_begin, get_transition_(record, data), data));
      found = true;
    }
  }
  // The last record must be an edge with some length; a junction record or a piece of no length at
  // the end of the run gives no closing door.
  if (record == get_records_count() - 1 && check_valid_edge_(record, data)) {
    door.clear();
    data.get_evaluator(road_name_keys_.front()).get_to_junction_info(record, door);
    if (!door.empty()) {
      // No record follows to compare buildings with, so the closing door is always a pass.
      auto result = make_door_result_(record, Passage_position_::s_feature_end,
                                      Recognition_result::Door_transition_type::pass, data);
      result->set_extra(Passage_extra_::last_road_record, record);
      results.push_back(std::move(result));
      found = true;
    }
  }
  return found;
}

// Needs a record of 1 or more, since it reads the one before; recognize_at sees to that.
Recognition_result::Door_transition_type Door_transition_recognizer::get_transition_(
    int record, const Recognition_data& data) const {
  using Transition = Recognition_result::Door_transition_type;
  if (!is_passage_key_(building_key_)) return Transition::pass;
  long long eid = -1;
  data.get_evaluator(Recognition_data::s_eid_key).get_edge_info(record - 1, eid);
  // When the record before is not an edge there is no building to compare with, and the door
  // counts as a pass.
  if (eid < 0) return Transition::pass;
  std::string previous, current;
  data.get_evaluator(building_key_).get_edge_info(record - 1, previous);
  data.get_evaluator(building_key_).get_edge_info(record, current);
  // Only whether a building name is present matters, not which one. From Hall to none is an exit,
  // from none to Hall an enter, and from Hall to Annex or between two unnamed records a pass.
  if (!previous.empty()) return current.empty() ? Transition::exit : Transition::pass;
  return current.empty() ? Transition::pass : Transition::enter;
}

// Begin and end are the same point, at the given fraction of the record.
std::unique_ptr<Recognition_result> Door_transition_recognizer::make_door_result_(
    int record, double fraction, Recognition_result::Door_transition_type transition,
    const Recognition_data& data) const {
  auto result = make_result_(Recognition_result::Result_type::door_transition);
  result->set_position({record, fraction}, {record, fraction});
  result->maneuver_type = static_cast<int>(Passage_maneuver_::door_passage);
  // Has to come before the turn angle is set to 0, because it writes the record's own turn angle.
  fill_common_properties_(record, data, result);
  // A door is passed straight through.
  result->turn_angle = 0.0;
  result->set_extra(Passage_extra_::door_transition_type, static_cast<int>(transition));
  result->set_extra(Passage_extra_::maneuver_record, record);
  return result;
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
