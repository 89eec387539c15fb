// The recognizers of maneuvers a plain turn rule cannot describe: two turns
// in quick succession (Double_turn_recognizer), a fork where several roads
// of one class leave a junction at similar angles (Fork_recognizer), and
// the entry into a turning arc of an indoor network
// (Turning_arc_recognizer). Built by the recognizers factory, run by the
// launcher; one thread; see Maneuver_recognizer.
#pragma once

#include <string>
#include <vector>

#include "routing/directions/language/directions_rule.h"
#include "routing/directions/recognition/maneuver_recognizer.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

/// A maneuver over a short record r between two turns that the style's rule
/// recognizes, from (r, 0.0) to (r + 1, 0.0), typed by the directions of the
/// two turns (left-right, right-left, right-right, left-left).
class Double_turn_recognizer : public Maneuver_recognizer {
 public:
  /// Miles; the factory's threshold when the entry gives none.
  static constexpr double s_default_distance_threshold = 0.04;

  /// distance_threshold: the longest record between the turns, in the
  /// network's length units. origin: kept, not used by recognition. The
  /// rule is compiled now; syntax errors are thrown (Directions_rule::create),
  /// a rule that compiles to nothing keeps the recognizer out of every run.
  Double_turn_recognizer(std::string id, const std::string& rule_text, double distance_threshold, std::string origin,
                         const Recognition_data& data);
  ~Double_turn_recognizer() override;

  bool start(const Recognition_data& data) override;
  bool recognize_at(int record, const Recognition_data& data, Results& results) override;

  double get_distance_threshold() const { return distance_threshold_; }
  const std::string& get_origin() const { return origin_; }
  bool is_compiled() const { return compiled_; }

 private:
  /// The maneuver type of a turn a1 followed by a turn a2 (degrees, 90 a
  /// right turn); 0 when a1 is straight on.
  int get_maneuver_type_(double first_angle, double second_angle) const;

  const double distance_threshold_;
  const std::string origin_;
  Directions_rule rule_;
  bool compiled_ = false;
};

/// A fork at the start of record r: the route bears off by at most 60
/// degrees at an intersection where another road of the class it comes
/// from leaves within 45 degrees of it, and the fork side is known.
class Fork_recognizer : public Maneuver_recognizer {
 public:
  static constexpr double s_fork_angle_left_border = -60.0;
  static constexpr double s_fork_angle_right_border = 60.0;
  static constexpr double s_angle_diff_left_border = -45.0;
  static constexpr double s_angle_diff_right_border = 45.0;

  Fork_recognizer(std::string id, std::string intersection_fact_id);
  ~Fork_recognizer() override;

  /// False without FORK_SIDE, the intersection fact, TURNANGLE, ROADGROUP,
  /// ADJACENCIES or any road-name key; SIGN_ID may be missing.
  bool start(const Recognition_data& data) override;
  bool recognize_at(int record, const Recognition_data& data, Results& results) override;

  const std::string& get_intersection_fact_id() const { return intersection_fact_id_; }

 private:
  bool check_pre_requirements_(int record, const Recognition_data& data) const;
  int get_signpost_id_(int record, const Recognition_data& data) const;
  /// The roads leaving the junction between record - 1 and record like the
  /// route does; 0 when every one counted bears the route's highway name.
  int get_fork_roads_count_(int record, const Recognition_data& data) const;
  bool check_names_equal_(int record, int adjacent, const Recognition_data& data) const;
  int get_road_class_(int record, const Recognition_data& data) const;
  /// The turn angle into the record in [-180, 180).
  double get_signed_turn_angle_(int record, const Recognition_data& data) const;

  const std::string intersection_fact_id_;
  // Looked up by start.
  int fork_side_key_ = Recognition_data::s_invalid_key_index;
  int intersection_fact_key_ = Recognition_data::s_invalid_key_index;
  int turn_angle_key_ = Recognition_data::s_invalid_key_index;
  int road_class_key_ = Recognition_data::s_invalid_key_index;
  int adjacencies_key_ = Recognition_data::s_invalid_key_index;
  int signpost_key_ = Recognition_data::s_invalid_key_index;
  std::vector<int> road_name_keys_;
};

/// A maneuver where the route enters a turning arc at its start, to the
/// record after it, turning by the arc's curve angle.
class Turning_arc_recognizer : public Maneuver_recognizer {
 public:
  explicit Turning_arc_recognizer(std::string id);
  ~Turning_arc_recognizer() override;

  /// False without ROADGROUP, CURVE_ANGLE or FROM_POSITION.
  bool start(const Recognition_data& data) override;
  bool recognize_at(int record, const Recognition_data& data, Results& results) override;

 private:
  std::unique_ptr<Recognition_result> create_result_(int record, const Recognition_data& data) const;

  // Looked up by start.
  int road_class_key_ = Recognition_data::s_invalid_key_index;
  int curve_angle_key_ = Recognition_data::s_invalid_key_index;
  int from_position_key_ = Recognition_data::s_invalid_key_index;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
