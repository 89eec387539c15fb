// Ruvalo::Route_result: what a route solve returns (shape, totals, times,
// warnings, directions). A plain copyable value owned by the caller;
// maneuver and event geometries are shared, not cloned, by copies.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/date_time.h"
#include "routing/solve/route_settings.h"
#include "routing/solve/ruvalo_exception.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Geometry;
class Polyline;
}  // namespace Geometry
namespace Ruvalo {

struct Route_result {
  enum class Direction_string_type : std::int32_t {
    general = 0,
    depart = 1,
    arrive = 2,
    length = 3,
    time = 4,
    summary = 5,
    time_window = 6,
    violation_time = 7,
    wait_time = 8,
    service_time = 9,
    estimated_arrival_time = 10,
    cumulative_length = 11,
    street_name = 12,
    alt_name = 13,
    branch = 14,
    toward = 15,
    cross_street = 16,
    exit = 17,
  };
  enum class Direction_maneuver_type : std::int32_t {
    unknown = 0,
    stop = 1,
    straight = 2,
    bear_left = 3,
    bear_right = 4,
    turn_left = 5,
    turn_right = 6,
    sharp_left = 7,
    sharp_right = 8,
    u_turn = 9,
    ferry = 10,
    roundabout = 11,
    highway_merge = 12,
    highway_exit = 13,
    highway_change = 14,
    fork_center = 15,
    fork_left = 16,
    fork_right = 17,
    depart = 18,
    trip_item = 19,
    end_of_ferry = 20,
    ramp_right = 21,
    ramp_left = 22,
    turn_left_right = 23,
    turn_right_left = 24,
    turn_right_right = 25,
    turn_left_left = 26,
    pedestrian_ramp = 27,
    elevator = 28,
    escalator = 29,
    stairs = 30,
    door_passage = 31,
  };
  using Direction_string = std::pair<std::string, Direction_string_type>;

  struct Direction_event {
    std::shared_ptr<Geometry::Geometry> geometry;
    Common::Date_time eta;
    std::vector<Direction_string> strings;
  };

  struct Direction_maneuver {
    std::shared_ptr<Geometry::Geometry> geometry;
    Direction_maneuver_type maneuver_type = Direction_maneuver_type::unknown;
    double time = 0.0;    // directions time attribute units
    double length = 0.0;  // the settings' directions length units
    Common::Date_time eta;
    double turn_angle = 0.0;  // degrees, 0..360
    double depart_bearing = 0.0;
    double azimuth = 0.0;  // degrees clockwise from north, [0, 360)
    std::vector<Direction_string> strings;
    std::vector<Direction_event> events;
  };

  /// A new empty polyline as shape, no totals, no times.
  Route_result();

  /// Throws std::runtime_error "<attribute> is an invalid cost attribute
  /// name." when the solve reported no total for it.
  double get_total_cost(const std::string& attribute) const;

  std::shared_ptr<Geometry::Polyline> shape;
  Route_shape_type output_lines = Route_shape_type::true_shape_with_measures;
  std::map<std::string, double> total_costs;
  bool has_times = false;
  std::optional<Common::Date_time> start_time;  // local time at the first stop
  std::optional<Common::Date_time> end_time;    // local time at the last stop
  double total_wait = 0.0;
  double total_violation = 0.0;
  std::vector<Solve_condition> conditions;  // warnings, in the order raised
  std::vector<Direction_maneuver> maneuvers;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
