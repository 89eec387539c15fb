// Ruvalo::Recognition_result: one recognized maneuver, stop, transition or
// event of a leg: where it starts and ends on the traversal records, what
// kind it is, a few fixed properties and a small typed dictionary of extra
// data. Results are owned through std::unique_ptr by the result groups of one
// directions run and moved between them, never shared; one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/date_time.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

/// The 32-bit hash by which results, conflict entries, evaluators and
/// landmark entries refer to a recognition id text: MurmurHash2 of its bytes
/// (little-endian words) with the seed 0xc70f6907, the standard library's
/// string hash where size_t has 32 bits, computed alike on every platform.
/// Two different ids may share a hash: compare the texts too
/// (`Recognition_result::is_from`).
std::uint32_t recognition_id_hash(std::string_view id);

class Recognition_result {
 public:
  /// A point on the leg: record index and fraction along that record, 0.0 at
  /// its start, 1.0 at its end. Positions compare by record + fraction, so
  /// (4, 1.0) equals (5, 0.0); == is false when either sum is NaN, and >= and
  /// <= are the negations of < and >.
  struct Position {
    static constexpr double s_feature_begin = 0.0;
    static constexpr double s_feature_end = 1.0;

    Position() = default;
    Position(int record_value, double fraction_value) : record(record_value), fraction(fraction_value) {}
    double value() const { return static_cast<double>(record) + fraction; }

    int record = -1;
    double fraction = 0.0;
  };

  enum class Result_type : int {
    not_produced = 0,
    start_stop = 1,  // the route's first stop (Header and Depart)
    arrive = 2,      // at an intermediate stop
    door_transition = 3,
    depart = 4,    // from an intermediate stop
    end_stop = 5,  // the route's last stop (Footer and Arrive)
    department_start = 8,
    department_continue = 9,
    maneuver = 10,
    event = 11,
  };

  /// The kind of recognizer that made a result (extra datum recognizer_type).
  enum class Recognizer_type : int {
    depart = 1,
    fork = 2,
    double_turn = 3,
    elevation = 4,
    restriction = 5,
    rule_based = 6,
    sequence = 7,
    stop = 8,
    u_turn = 9,
    time_zone = 10,
    guidance_landmarks = 11,
    passage_landmarks = 12,
    door_transition = 13,
    turning_arc = 14,
  };

  // Case values of the templates (texts in Enums_converter).
  enum class Fork_side : int { none = 0, left = 1, right = 2, center = 3, no_fork = 4 };
  enum class Landmark_position : int {
    none = 0,
    side_left = 1,
    side_right = 2,
    near_corner_left = 3,
    near_corner_right = 4,
    far_corner_left = 5,
    far_corner_right = 6,
  };
  enum class Door_transition_type : int { none = 0, enter = 1, exit = 2, pass = 3 };
  enum class Elevation_course : int { none = 0, up = 1, down = 2 };
  /// Single bits: a start stop is header | depart, an end stop footer | arrive.
  enum class Stop_type : int { header = 1, depart = 2, footer = 4, arrive = 8 };
  enum class Department_type : int { start = 1, continued = 2 };

  /// The keys of the extra data; each holds one kind of value (in brackets),
  /// the one it was first set with.
  enum class Extra_data_type : int {
    fork_side = 0,             // int, a Fork_side
    cross_record = 2,          // int, record of the road entered or crossed
    sequence_end_record = 3,   // int, where a sequence maneuver ends
    maneuver_record = 4,       // int, record of the maneuver point
    restriction_text = 5,      // text, what is restricted
    second_part_record = 6,    // int, where a combined maneuver's second part begins
    door_transition_type = 7,  // int, a Door_transition_type
    road_class = 8,            // int, Recognition_data::Road_class of an elevation element
    turning_arc = 9,           // int, always 1
    destination_record = 10,   // int
    elevation = 11,            // int, always 1
    elevation_course = 12,     // int, an Elevation_course
    last_road_record = 13,     // int, last road before a door transition
    keyed_string_id = 14,      // text, the matched instruction's keyed string id
    stop_index = 15,           // int, in the settings' stop list
    stop_type = 16,            // int, Stop_type bits
    stop_side = 17,            // int
    maneuver_azimuth = 18,     // double, degrees
    restricted_record = 19,    // int
    second_turn_angle = 20,    // double, degrees
    landmark_position = 21,    // int, a Landmark_position
    landmark_object_id = 22,   // int
    landmark_source = 23,      // text
    landmark_name = 24,        // text
    recognizer_type = 25,      // int, a Recognizer_type
    department_type = 26,      // int, a Department_type
  };

  /// A result of the recognizer whose id text is `recognizer` (kept with its
  /// hash); every other member takes its initial value.
  Recognition_result(const std::string& recognizer, Result_type result_type);
  Recognition_result(const Recognition_result&) = delete;
  Recognition_result& operator=(const Recognition_result&) = delete;
  ~Recognition_result();

  std::uint32_t recognizer_id() const { return recognizer_id_; }
  const std::string& recognizer_name() const { return recognizer_name_; }
  /// Gives the result another recognition id (as conflict resolution does).
  void set_recognizer(const std::string& recognizer);
  /// Whether the result carries the recognition id `id` whose hash is
  /// `id_hash`: the hashes first, then the texts, so that two ids sharing a
  /// hash are told apart.
  bool is_from(std::uint32_t id_hash, const std::string& id) const {
    return recognizer_id_ == id_hash && recognizer_name_ == id;
  }

  void set_position(const Position& start_value, const Position& end_value) {
    start = start_value;
    end = end_value;
  }

  /// Store a value under a type, replacing an earlier one in place. A type
  /// keeps the kind it was first set with: setting it with another kind
  /// throws std::logic_error and changes nothing.
  void set_extra(Extra_data_type type, int value);
  void set_extra(Extra_data_type type, long long value);
  void set_extra(Extra_data_type type, double value);
  void set_extra(Extra_data_type type, std::string value);
  /// False, leaving `out` untouched, when the type is absent or holds another
  /// kind; else copies the value out.
  bool get_extra(Extra_data_type type, int& out) const;
  bool get_extra(Extra_data_type type, long long& out) const;
  bool get_extra(Extra_data_type type, double& out) const;
  bool get_extra(Extra_data_type type, std::string& out) const;

  Position start{0, 0.0};
  Position end{0, 0.0};
  std::string string_id;  // of the matched instruction, or a landmark's own
  int maneuver_type = 0;     // a Route_result::Direction_maneuver_type
  int instruction_type = 0;  // a Directions_configuration::Instruction_type; 9 makes an event
  Result_type type;
  double turn_angle = 0.0;      // degrees
  double depart_bearing = 0.0;  // degrees
  Common::Date_time arrive_time;

 private:
  class Extra_data_;

  std::uint32_t recognizer_id_;
  std::string recognizer_name_;
  std::unique_ptr<Extra_data_> extra_;  // made by the first set_extra
};

inline bool operator<(const Recognition_result::Position& a, const Recognition_result::Position& b) {
  return a.value() < b.value();
}
inline bool operator>(const Recognition_result::Position& a, const Recognition_result::Position& b) {
  return a.value() > b.value();
}
inline bool operator>=(const Recognition_result::Position& a, const Recognition_result::Position& b) {
  return !(a < b);
}
inline bool operator<=(const Recognition_result::Position& a, const Recognition_result::Position& b) {
  return !(a > b);
}
inline bool operator==(const Recognition_result::Position& a, const Recognition_result::Position& b) {
  return a.value() == b.value();
}
inline bool operator!=(const Recognition_result::Position& a, const Recognition_result::Position& b) {
  return !(a == b);
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
