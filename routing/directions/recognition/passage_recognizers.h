// The recognizers of what happens along the route rather than turns: a ride
// on stairs, an escalator, an elevator or a pedestrian ramp
// (Elevation_recognizer), a change of time zone (Time_zone_recognizer) and
// passing a door into, out of or through a building
// (Door_transition_recognizer). Built by the recognizers factory, run by the
// launcher; one thread; see Maneuver_recognizer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "routing/directions/recognition/maneuver_recognizer.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

/// One maneuver over each maximal run of records of one elevation class
/// (stairs, escalator, elevator, pedestrian ramp) that starts at a record or
/// right after the turning arc that leads to it.
class Elevation_recognizer : public Maneuver_recognizer {
 public:
  explicit Elevation_recognizer(std::string id);
  ~Elevation_recognizer() override;

  /// False without ROADGROUP, DELTA_Z, FROMAZIMUTH or TOAZIMUTH.
  bool start(const Recognition_data& data) override;
  bool recognize_at(int record, const Recognition_data& data, Results& results) override;

 private:
  int get_road_class_(int record, const Recognition_data& data) const;
  bool check_elevation_road_(int record, const Recognition_data& data, int& road_class) const;
  bool get_elevation_roads_sequence_(int record, const Recognition_data& data, int& end_record, int& road_class);
  /// FROMAZIMUTH of `to` less TOAZIMUTH of `from`, in [0, 360).
  double calculate_turn_angle_(int from, int to, const Recognition_data& data) const;
  void calculate_turn_angle_and_depart_bearing_angle_(int record, const Recognition_data& data, int road_class,
                                                      double& turn_angle, double& bearing) const;
  /// 1 up, 2 down, 0 level, by the height changes summed over the records.
  int calculate_elevation_course_(int first, int last, const Recognition_data& data) const;
  int get_maneuver_type_(int road_class) const;
  std::unique_ptr<Recognition_result> create_recognition_result_(int first, int last, int road_class,
                                                                 const Recognition_data& data) const;

  // Looked up by start.
  int road_class_key_ = Recognition_data::s_invalid_key_index;
  int delta_z_key_ = Recognition_data::s_invalid_key_index;
  int from_azimuth_key_ = Recognition_data::s_invalid_key_index;
  int to_azimuth_key_ = Recognition_data::s_invalid_key_index;
  // The end record of the last elevation reported in this run, or -1.
  int last_end_record_ = Recognition_data::Evaluator_base::s_invalid_record_index;
};

/// An event wherever the UTC shift changes.
class Time_zone_recognizer : public Maneuver_recognizer {
 public:
  explicit Time_zone_recognizer(std::string id);
  ~Time_zone_recognizer() override;

  /// False without UTC_SHIFT.
  bool start(const Recognition_data& data) override;
  bool recognize_at(int record, const Recognition_data& data, Results& results) override;

 private:
  int utc_shift_key_ = Recognition_data::s_invalid_key_index;
};

/// A door transition at each named junction where a record starts (enter,
/// exit or pass, by the building attribute of the records on both sides),
/// and a pass at a named junction where the run's last record ends.
class Door_transition_recognizer : public Maneuver_recognizer {
 public:
  /// building_key_name: the key of the records' building names; may be
  /// empty (every door is then a pass).
  Door_transition_recognizer(std::string id, std::string building_key_name);
  ~Door_transition_recognizer() override;

  /// False without a road-name key.
  bool start(const Recognition_data& data) override;
  bool recognize_at(int record, const Recognition_data& data, Results& results) override;

  const std::string& get_building_key_name() const { return building_key_name_; }

 private:
  Recognition_result::Door_transition_type get_transition_(int record, const Recognition_data& data) const;
  std::unique_ptr<Recognition_result> make_door_result_(int record, double fraction,
                                                        Recognition_result::Door_transition_type transition,
                                                        const Recognition_data& data) const;

  const std::string building_key_name_;
  // Looked up by start.
  int building_key_ = Recognition_data::s_invalid_key_index;
  std::vector<int> road_name_keys_;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
