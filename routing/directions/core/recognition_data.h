// Ruvalo::Recognition_data: the per-run index of the evaluators by key name
// through which recognizers, rules, landmark searches and text tokens read a
// leg's traversal, with the evaluator interface (Evaluator_base), its
// non-owning handle and the fixed key names. The evaluators belong to the
// evaluators manager, which must keep them, and the list given here, alive
// and unchanged while the data is used; one thread.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/date_time.h"
#include "geodatabase/core/value_types.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Polyline;
}
namespace Ruvalo {

class Recognition_data {
 public:
  enum class Road_class : int {
    unknown = 0,
    street = 1,
    highway = 2,
    ramp = 3,
    ferry = 4,
    roundabout = 5,
    major_road = 6,
    walkway = 10,
    turning_arc = 11,
    stairs = 12,
    escalator = 13,
    elevator = 14,
    pedestrian_ramp = 15,
  };
  enum class Source_type : int { unknown = 0, streets = 1, walkways = 2, elevations = 3 };

  /// What every evaluator answers about the records of a leg. Records are
  /// 0-based traversal record indexes; an evaluator answers for the records
  /// of the current leg without checking them. Each query fills its last
  /// parameter. The base answers nothing: every query throws
  /// std::runtime_error "The evaluation method is not implemented.", except
  /// that get_from_junction_info of a record r > 0 answers what the
  /// to-junction query of the same out type gives for r - 1 (the junction
  /// where a record starts is where the previous one ends). An evaluator
  /// overrides what it answers; derived classes re-declare the overload
  /// sets they keep (using Evaluator_base::get_edge_info, ...).
  class Evaluator_base {
   public:
    static constexpr int s_invalid_record_index = -1;

    Evaluator_base(std::string key_name, Geodatabase::Value_type value_type)
        : key_name_(std::move(key_name)), value_type_(value_type) {}
    Evaluator_base(const Evaluator_base&) = delete;
    Evaluator_base& operator=(const Evaluator_base&) = delete;
    virtual ~Evaluator_base();

    const std::string& get_key_name() const { return key_name_; }
    /// The type of the scalar value; none (0) for evaluators that answer
    /// other than one field value (road class, stops, facts, ...).
    Geodatabase::Value_type get_value_type() const { return value_type_; }

    /// A value of the whole traversal.
    virtual void get_table_info(int& out);
    /// A fact over the records first to second.
    virtual bool get_fact(int first, int second);

    virtual void get_edge_info(int record, int& out);
    virtual void get_edge_info(int record, double& out);
    virtual void get_edge_info(int record, std::string& out);
    virtual void get_edge_info(int record, Common::Date_time& out);
    virtual void get_edge_info(int record, long long& out);
    virtual void get_edge_info(int record, bool& out);
    virtual void get_edge_info(int record, std::vector<int>& out);
    virtual void get_edge_info(int record, std::vector<std::string>& out);
    virtual void get_edge_info(int record, std::shared_ptr<Geometry::Polyline>& out);

    /// For one adjacent edge at the junction where the record ends.
    virtual void get_adjacent_info(int record, int adjacent, int& out);
    virtual void get_adjacent_info(int record, int adjacent, long long& out);
    virtual void get_adjacent_info(int record, int adjacent, double& out);
    virtual void get_adjacent_info(int record, int adjacent, std::string& out);
    virtual void get_adjacent_info(int record, int adjacent, bool& out);
    virtual void get_adjacent_info(int record, int adjacent, std::vector<int>& out);
    virtual void get_adjacent_info(int record, int adjacent, std::shared_ptr<Geometry::Polyline>& out);

    /// At the junction where the record starts.
    virtual void get_from_junction_info(int record, int& out);
    virtual void get_from_junction_info(int record, double& out);
    virtual void get_from_junction_info(int record, std::string& out);
    virtual void get_from_junction_info(int record, std::vector<int>& out);
    virtual void get_from_junction_info(int record, std::vector<std::string>& out);

    /// At the junction where the record ends.
    virtual void get_to_junction_info(int record, int& out);
    virtual void get_to_junction_info(int record, double& out);
    virtual void get_to_junction_info(int record, std::string& out);
    virtual void get_to_junction_info(int record, std::vector<int>& out);
    virtual void get_to_junction_info(int record, std::vector<std::string>& out);

    /// Of the turn into the record.
    virtual void get_turn_info(int record, double& out);
    virtual void get_turn_info(int record, std::vector<int>& out);
    virtual void get_turn_info(int record, std::vector<std::string>& out);

    /// Of the stop at the record.
    virtual void get_stop_info(int record, int& out);
    virtual void get_stop_info(int record, double& out);
    virtual void get_stop_info(int record, Common::Date_time& out);
    virtual void get_stop_info(int record, std::string& out);

   private:
    // Set by the constructor, never changed.
    const std::string key_name_;
    const Geodatabase::Value_type value_type_;
  };

  /// A non-owning handle to an evaluator; empty until set.
  class Evaluator_reference {
   public:
    Evaluator_reference() = default;
    // Implicit, so that an evaluator stands where a handle is asked for.
    Evaluator_reference(Evaluator_base& evaluator) : evaluator_(&evaluator) {}
    Evaluator_base& operator*() const { return *evaluator_; }
    Evaluator_base* operator->() const { return evaluator_; }
    Evaluator_base* get() const { return evaluator_; }
    explicit operator bool() const { return evaluator_ != nullptr; }

   private:
    Evaluator_base* evaluator_ = nullptr;
  };

  static constexpr int s_invalid_key_index = -1;

  // The key names (case-sensitive). No evaluator bears ROUTE_PART,
  // FROM_JUNCTION, TO_JUNCTION, TURNS, STOP_DURATION or STOP_VIOLATION_TIME:
  // they are declared, and looking them up finds nothing.
  static constexpr std::string_view s_road_class_evaluator = "ROADGROUP";
  static constexpr std::string_view s_route_part_evaluator = "ROUTE_PART";
  static constexpr std::string_view s_from_azimuth_evaluator = "FROMAZIMUTH";
  static constexpr std::string_view s_to_azimuth_evaluator = "TOAZIMUTH";
  static constexpr std::string_view s_turn_angle_evaluator = "TURNANGLE";
  static constexpr std::string_view s_curve_angle_evaluator = "CURVE_ANGLE";
  static constexpr std::string_view s_signpost_evaluator = "SIGN_ID";
  static constexpr std::string_view s_exit_name_evaluator = "EXIT_NAME";
  static constexpr std::string_view s_branch_evaluator = "BRANCH";
  static constexpr std::string_view s_destination_evaluator = "DESTINATION";
  static constexpr std::string_view s_adjacencies_evaluator = "ADJACENCIES";
  static constexpr std::string_view s_from_valency_evaluator = "FROMVALENCY";
  static constexpr std::string_view s_to_valency_evaluator = "TOVALENCY";
  static constexpr std::string_view s_from_junction_evaluator = "FROM_JUNCTION";
  static constexpr std::string_view s_to_junction_evaluator = "TO_JUNCTION";
  static constexpr std::string_view s_turns_evaluator = "TURNS";
  static constexpr std::string_view s_stops_evaluator = "STOPS";
  static constexpr std::string_view s_begin_stops_position_evaluator = "BEGIN_STOPS_POSITION";
  static constexpr std::string_view s_end_stops_position_evaluator = "END_STOPS_POSITION";
  static constexpr std::string_view s_stop_name_evaluator = "STOP_NAME";
  static constexpr std::string_view s_time_evaluator = "TIME";
  static constexpr std::string_view s_UTC_ETA_evaluator = "UTC_ETA";
  static constexpr std::string_view s_ETA_evaluator = "ETA";
  static constexpr std::string_view s_UTC_shift_evaluator = "UTC_SHIFT";
  static constexpr std::string_view s_one_way_evaluator = "ONEWAY";
  static constexpr std::string_view s_records_count_evaluator = "RECORDS_COUNT";
  static constexpr std::string_view s_stop_duration_evaluator = "STOP_DURATION";
  static constexpr std::string_view s_stop_side_evaluator = "STOP_SIDE";
  static constexpr std::string_view s_stop_depart_time_evaluator = "STOP_DEPART_TIME";
  static constexpr std::string_view s_stop_arrive_time_evaluator = "STOP_ARRIVE_TIME";
  static constexpr std::string_view s_stop_wait_time_evaluator = "STOP_WAIT_TIME";
  static constexpr std::string_view s_stop_violation_time_evaluator = "STOP_VIOLATION_TIME";
  static constexpr std::string_view s_stop_stay_time_evaluator = "STOP_STAY_TIME";
  static constexpr std::string_view s_stop_time_window_start = "STOP_TIME_WINDOW_START";
  static constexpr std::string_view s_stop_time_window_end = "STOP_TIME_WINDOW_END";
  static constexpr std::string_view s_stop_type_evaluator = "STOP_TYPE";
  static constexpr std::string_view s_cumulative_length = "CUMULATIVE_LENGTH";
  static constexpr std::string_view s_intersection_evaluator = "Intersection";
  static constexpr std::string_view s_length_evaluator = "LENGTH";
  static constexpr std::string_view s_cross_border_evaluator = "CROSSADMINBORDER";
  static constexpr std::string_view s_sid_evaluator = "SID";
  static constexpr std::string_view s_oid_evaluator = "OID";
  static constexpr std::string_view s_eid_evaluator = "EID";
  static constexpr std::string_view s_base_name_evaluator = "BASE_NAME";
  static constexpr std::string_view s_position_difference_evaluator = "POSITION_DIFFERENCE";
  static constexpr std::string_view s_from_position_evaluator = "FROM_POSITION";
  static constexpr std::string_view s_to_position_evaluator = "TO_POSITION";
  static constexpr std::string_view s_restrictions = "RESTRICTIONS";
  static constexpr std::string_view s_direction_component_evaluator = "DIRECTION";
  static constexpr std::string_view s_fork_side_evaluator = "FORK_SIDE";
  static constexpr std::string_view s_level_evaluator = "LEVEL";
  static constexpr std::string_view s_delta_z_evaluator = "DELTA_Z";
  static constexpr std::string_view s_shape_evaluator = "SHAPE";

  /// The fixed key indexes of the fourteen required keys (below).
  static constexpr int s_records_count_key = 0;
  static constexpr int s_stops_key = 1;
  static constexpr int s_stop_name_key = 2;
  static constexpr int s_stop_type_key = 3;
  static constexpr int s_stop_side_key = 4;
  static constexpr int s_length_key = 5;
  static constexpr int s_time_key = 6;
  static constexpr int s_sid_key = 7;
  static constexpr int s_oid_key = 8;
  static constexpr int s_eid_key = 9;
  static constexpr int s_position_difference_key = 10;
  static constexpr int s_cumulative_length_key = 11;
  static constexpr int s_shape_key = 12;
  static constexpr int s_road_class_key = 13;

  /// The fourteen keys with fixed indexes, whose slots the evaluators
  /// manager reserves before any evaluator exists: RECORDS_COUNT 0, STOPS 1,
  /// STOP_NAME 2, STOP_TYPE 3, STOP_SIDE 4, LENGTH 5, TIME 6, SID 7, OID 8,
  /// EID 9, POSITION_DIFFERENCE 10, CUMULATIVE_LENGTH 11, SHAPE 12,
  /// ROADGROUP 13. Built once, on first use.
  static const std::map<std::string, int>& get_required_keys();

  /// Indexes the evaluators (position i is key index i). Requires: every
  /// entry holds an evaluator; `evaluators` outlives this object. Road-name
  /// keys: the indexes of the evaluators bearing those names, in the order
  /// of `road_name_keys`, missing names left out. Restriction keys: one
  /// entry per restriction name, the index of the evaluator bearing it, 0
  /// where none does (so the list stays aligned with the names). A name
  /// borne twice gives the later index.
  Recognition_data(const std::vector<Evaluator_reference>& evaluators, const std::vector<std::string>& road_name_keys,
                   const std::vector<std::string>& restriction_names);
  Recognition_data(const Recognition_data&) = delete;
  Recognition_data& operator=(const Recognition_data&) = delete;
  ~Recognition_data();

  /// The key index of the evaluator bearing the name (exact), or
  /// s_invalid_key_index.
  int find_key(std::string_view key_name) const;
  /// Requires: a valid key index (from find_key, or a required key's).
  Evaluator_base& get_evaluator(int key_index) const { return *evaluators_[static_cast<std::size_t>(key_index)]; }
  const std::vector<Evaluator_reference>& get_evaluators() const { return evaluators_; }
  const std::vector<int>& get_road_name_keys() const { return road_name_keys_; }
  const std::vector<int>& get_restriction_keys() const { return restriction_keys_; }

 private:
  // Set by the constructor, then only read.
  const std::vector<Evaluator_reference>& evaluators_;
  std::map<std::string, int, std::less<>> key_map_;
  std::vector<int> road_name_keys_;
  std::vector<int> restriction_keys_;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
