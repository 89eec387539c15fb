// Ruvalo::UTurn_recognizer: U-turns in place on one road, onto the parallel
// carriageway of the same road, over a short connector of a few records and
// over a ramp or through a roundabout, by the turn and curve angles summed
// along the records and by names, classes, azimuths and lengths. Built by
// the recognizers factory, run by the launcher; one thread.
#pragma once

#include <string>
#include <utility>

#include "routing/directions/recognition/maneuver_recognizer.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

class UTurn_recognizer : public Maneuver_recognizer {
 public:
  enum class UTurn_type : int { ordinary = 0, ramp = 1, roundabout = 2 };

  static constexpr int s_uturn_default_check_roads_count = 3;
  static constexpr double s_turn_angle_from = 45.0;
  static constexpr double s_turn_angle_to = 315.0;
  static constexpr double s_max_angle_difference = 5.0;
  static constexpr double s_uturn_angle = 180.0;
  static constexpr double s_uturn_angle_from = 150.0;
  static constexpr double s_uturn_angle_to = 210.0;

  /// The turn and curve angles summed over records, in [0, 360).
  class Angle_calculator {
   public:
    /// Looks up TURNANGLE and CURVE_ANGLE in `data` (which must outlive the
    /// run) and starts at 0; false when either is missing.
    bool init(const Recognition_data& data);
    void reset() { angle_ = 0.0; }
    /// Adds the turn into the record and the record's curve.
    void add_road(int record);
    double get_angle() const { return angle_; }

   private:
    int turn_angle_key_ = Recognition_data::s_invalid_key_index;
    int curve_angle_key_ = Recognition_data::s_invalid_key_index;
    const Recognition_data* data_ = nullptr;
    double angle_ = 0.0;
  };

  /// Thresholds in the network's length units: the longest connector of an
  /// ordinary U-turn, and of one over a roundabout.
  UTurn_recognizer(std::string id, std::string class_change_fact_id, double connection_threshold,
                   double roundabout_threshold);
  ~UTurn_recognizer() override;

  /// False without the class-change fact, ROADGROUP, ADJACENCIES, BASE_NAME,
  /// FROMVALENCY, CURVE_ANGLE, FROMAZIMUTH, TOAZIMUTH, ONEWAY or TURNANGLE.
  bool start(const Recognition_data& data) override;
  /// A U-turn from (record, 0.0) to the end of the record before the one
  /// where it ends; records inside the last one recognized are skipped.
  bool recognize_at(int record, const Recognition_data& data, Results& results) override;

  const std::string& get_class_change_fact_id() const { return class_change_fact_id_; }
  double get_connection_threshold() const { return connection_threshold_; }
  double get_roundabout_threshold() const { return roundabout_threshold_; }

 private:
  struct Sequence_ {
    UTurn_type type = UTurn_type::ordinary;
    int first = 0, second = 0, last = 0;
  };

  bool recognize_by_azimuths_(int record, const Recognition_data& data);
  bool recognize_by_turn_angle_(int record, const Recognition_data& data);
  bool recognize_at_first_road_(int record, const Recognition_data& data);
  Sequence_ configure_recognition_(int record, const Recognition_data& data);
  /// (records to check after `record`, type).
  std::pair<int, UTurn_type> get_uturn_properties_(int record, const Recognition_data& data) const;
  bool check_recognition_preconditions_(const Sequence_& sequence, const Recognition_data& data) const;
  bool recognize_by_angle_in_sequence_(const Sequence_& sequence, const Recognition_data& data);
  bool is_suitable_road_(int record, UTurn_type type, const Recognition_data& data) const;
  bool is_uturn_recognized_(int first, int second, const Recognition_data& data) const;
  bool is_curve_suitable_for_uturn_(int record, const Recognition_data& data) const;
  bool analyze_pre_and_post_roads(int first, int after_last, const Recognition_data& data);
  bool check_road_continues_with_the_same_name_(int record, const Recognition_data& data) const;
  bool compare_names_(int first, int second, const Recognition_data& data) const;
  bool compare_name_with_adjacent_(int record, int adjacent, const Recognition_data& data) const;
  bool is_empty_name_(int record, const Recognition_data& data) const;
  bool is_intersection_(int record, const Recognition_data& data) const;
  bool is_oneway_(int record, const Recognition_data& data) const;
  bool is_restricted_road_(int record, const Recognition_data& data) const;
  int get_road_class_(int record, const Recognition_data& data) const;
  bool are_road_classes_equal_(int first, int second, const Recognition_data& data) const;
  bool are_roads_parallel_(int first, int second, const Recognition_data& data) const;
  double get_edge_length_(int record, const Recognition_data& data) const;
  bool check_turn_in_range_(int record, double low, double high, const Recognition_data& data) const;
  std::string get_base_name_(int record, const Recognition_data& data) const;
  double get_double_(int key, int record, const Recognition_data& data) const;

  // Set by the constructor.
  const double connection_threshold_;
  const double roundabout_threshold_;
  const std::string class_change_fact_id_;
  // Looked up by start.
  int class_change_fact_key_ = Recognition_data::s_invalid_key_index;
  int road_class_key_ = Recognition_data::s_invalid_key_index;
  int adjacencies_key_ = Recognition_data::s_invalid_key_index;
  int base_name_key_ = Recognition_data::s_invalid_key_index;
  int from_valency_key_ = Recognition_data::s_invalid_key_index;
  int curve_angle_key_ = Recognition_data::s_invalid_key_index;
  int from_azimuth_key_ = Recognition_data::s_invalid_key_index;
  int to_azimuth_key_ = Recognition_data::s_invalid_key_index;
  int oneway_key_ = Recognition_data::s_invalid_key_index;
  // Live for one recognize_at call.
  double accumulated_length_ = 0.0;
  double active_threshold_ = 0.0;
  Angle_calculator angle_calculator_;
  int end_record_ = 0;
  // The last U-turn of the run; start forgets it.
  bool recorded_ = false;
  Recognition_result::Position last_start_;
  Recognition_result::Position last_end_;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
