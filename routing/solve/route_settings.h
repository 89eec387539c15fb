// Ruvalo::Route_settings with its stops and barriers: the parameters of one
// route solve, filled by the caller, read by the solve, which writes its
// per-stop outputs back into the stops. Plain copyable values without locks:
// one settings object serves one solve at a time.
#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/date_time.h"
#include "geodatabase/network/transportation_network_definition.h"
#include "geodatabase/network/transportation_network_view.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Point;
class Polyline;
class Polygon;
class Spatial_reference;
}  // namespace Geometry
namespace Ruvalo {

using Attribute_value = Geodatabase::Transportation_network_definition::Attribute_value;

/// The side from which a stop is to be reached.
enum class Curb_approach : std::int32_t { either_side = 0, left_side = 1, right_side = 2, no_uturn = 3 };

/// Whether a stop or point barrier is on the network; every value but
/// not_located counts as located.
enum class Location_status : std::int32_t { not_located = 0, located = 1, located_beyond_restricted = 2 };

enum class Route_shape_type : std::int32_t { none = 0, straight_line = 1, true_shape_with_measures = 2 };
enum class Distance_units : std::int32_t { feet = 0, miles = 1, meters = 2, kilometers = 3 };

/// A place on the network: a source feature and a position along it (0 at
/// its first vertex, 1 at its last, by 2D length; 0 for point features).
/// Unknown fields are -1.
struct Network_location {
  std::int32_t source_index = -1;
  std::int64_t object_id = -1;
  double position = 0.0;
  bool right_side_of_edge = false;  // the point lies right of the digitized direction
};

/// The seven restriction usage names with their factors, in table order:
/// -1 prohibits, above 1 avoids, below 1 prefers.
const std::vector<std::pair<std::string, double>>& restriction_usage_names();

/// What the solve takes as a caller's term where it reads it as a cost or
/// a factor; anything else is refused before any search (the set-up
/// conditions 5, 6, 8, 35 and 36 with the term and its value):
/// - finite_not_negative: stops' and point barriers' added costs, line and
///   polygon barriers' scale factors, the parameter values of a cost
///   attribute (its functions multiply or divide by them). A negative cost
///   reads as a blocked element to the searches, and an infinite or NaN one
///   defeats every sum;
/// - finite: a restriction's usage (a factor: a negative one prohibits, as
///   -1 does, one above 1 avoids, below 1 prefers);
/// - any_number: every other parameter value (compared, not summed).
enum class Cost_term_rule { any_number, finite, finite_not_negative };

/// Whether `value` keeps the rule.
inline bool keeps_cost_term_rule(Cost_term_rule rule, double value) {
  switch (rule) {
    case Cost_term_rule::finite: return std::isfinite(value);
    case Cost_term_rule::finite_not_negative: return std::isfinite(value) && value >= 0.0;
    default: return true;
  }
}

/// The rule in a refusal's words: "a finite number", "a finite number of 0
/// or more" (empty for any_number).
const char* cost_term_rule_text(Cost_term_rule rule);

/// The rule of the values of `parameter_name`, a parameter of `attribute`.
Cost_term_rule parameter_value_rule(const Geodatabase::Transportation_network_definition::Attribute& attribute,
                                    const std::string& parameter_name);

struct Stop {
  /// Requires: point is not null; the stop keeps a clone of it.
  Stop(const std::string& name, const std::shared_ptr<Geometry::Point>& point);

  /// Makes the next solve resolve the location from the source instead of
  /// snapping; the source index is left alone.
  void override_network_location(const std::string& source_name, long long object_id, double position,
                                 bool right_side);
  /// The source name is empty while the source index is -1.
  void get_network_location(std::string& source_name, long long& object_id, double& position,
                            bool& right_side) const;
  double get_added_cost(const std::string& attribute) const;  // 0 when absent
  void set_added_cost(const std::string& attribute, double cost);
  /// Throws std::runtime_error "<attribute> is an invalid attribute name."
  /// when the solve filled no such entry.
  double get_cumulative_cost(const std::string& attribute) const;

  std::string name;
  std::shared_ptr<Geometry::Point> point;
  Curb_approach curb_approach = Curb_approach::either_side;
  Curb_approach assigned_curb_approach = Curb_approach::either_side;
  std::map<std::string, double> added_costs;
  /// Local times. In effect only when the impedance attribute is in minutes
  /// or hours: with any other (a length such as "Meters") the solve drops
  /// them, and the start time, without a condition, and writes no times.
  std::optional<Common::Date_time> time_window_start;
  std::optional<Common::Date_time> time_window_end;
  std::string override_source_name;
  std::string located_source_name;
  Location_status status = Location_status::not_located;
  Network_location network_location;
  std::shared_ptr<Geometry::Point> located_point;
  double distance_to_network = -1.0;
  // Outputs of the solve.
  std::int32_t sequence = 0;
  std::map<std::string, double> cumulative_costs;
  std::optional<Common::Date_time> arrive_time;  // local time
  std::optional<Common::Date_time> depart_time;  // local time
  double wait_time = 0.0;
  double violation_time = 0.0;
};

struct Point_barrier {
  /// Requires: point is not null; the barrier keeps a clone of it.
  explicit Point_barrier(const std::shared_ptr<Geometry::Point>& point);

  /// Throws std::runtime_error "Curb_approach::no_uturn is not supported
  /// for point barriers." for no_uturn, leaving the barrier unchanged.
  void set_curb_approach(Curb_approach approach);
  void override_network_location(const std::string& source_name, long long object_id, double position,
                                 bool right_side);
  double get_added_cost(const std::string& attribute) const;  // 0 when absent
  void set_added_cost(const std::string& attribute, double cost);

  std::shared_ptr<Geometry::Point> point;
  Curb_approach curb_approach = Curb_approach::either_side;
  std::int32_t barrier_type = 0;  // 0 blocks, any other value adds cost
  std::map<std::string, double> added_costs;
  Location_status status = Location_status::not_located;
  Network_location network_location{-1, -1, -1.0, false};
  std::string override_source_name;
};

/// What the locator writes of a line or polygon barrier.
struct Covering_barrier_location {
  std::int32_t barrier_type = 0;  // 0 blocks, any other value scales cost
  std::map<std::string, double> scale_factors;
  std::int32_t is_located = 0;
  std::vector<std::int32_t> covered_edges;
  std::vector<Geodatabase::Transportation_network_view::Edge_range> partial_edge_ranges;
  std::vector<std::int32_t> covered_junctions;

  double get_scale_factor_for_cost(const std::string& attribute) const;  // 1 when absent
  void set_scale_factor_for_cost(const std::string& attribute, double factor);
};

struct Line_barrier : Covering_barrier_location {
  /// Requires: polyline is not null; the barrier keeps a clone of it.
  explicit Line_barrier(const std::shared_ptr<Geometry::Polyline>& polyline);
  std::shared_ptr<Geometry::Polyline> polyline;
};

struct Polygon_barrier : Covering_barrier_location {
  /// Requires: polygon is not null; the barrier keeps a clone of it.
  explicit Polygon_barrier(const std::shared_ptr<Geometry::Polygon>& polygon);
  std::shared_ptr<Geometry::Polygon> polygon;
};

struct Route_settings {
  /// Sets relocate_barriers when the source is new or its clause changes.
  void set_search_where_clause(const std::string& source_name, const std::string& where_clause);
  /// The clause of the first pair of that source, else empty.
  std::string get_search_where_clause(const std::string& source_name) const;
  /// Replaces the value of the first entry with both names, else appends.
  void set_attribute_parameter_value(const std::string& attribute, const std::string& parameter,
                                     const Attribute_value& value);
  /// A restriction usage name gives its factor, any other text the number it
  /// reads as (0 when none); stored as a double.
  void set_attribute_parameter_value(const std::string& attribute, const std::string& parameter,
                                     const std::string& text);
  /// An empty value (type none) when there is no such entry.
  Attribute_value get_attribute_parameter_value(const std::string& attribute, const std::string& parameter) const;

  bool relocate_stops = false;
  bool relocate_barriers = false;
  std::string impedance_attribute_name;
  std::vector<std::string> accumulate_attribute_names;
  std::vector<std::string> restriction_attribute_names;
  std::vector<Stop> stops;
  std::vector<Point_barrier> point_barriers;
  std::vector<Line_barrier> line_barriers;
  std::vector<Polygon_barrier> polygon_barriers;
  std::vector<std::pair<std::string, std::string>> search_where_clauses;
  Geodatabase::Transportation_network_view::Backtrack_policy backtrack_policy = 3;
  bool use_hierarchy = true;
  bool find_best_sequence = false;
  bool preserve_first_stop = false;
  bool preserve_last_stop = false;
  /// Local time at the first stop; like the stops' time windows, in effect
  /// only with an impedance in minutes or hours.
  std::optional<Common::Date_time> start_time;
  double heading = -1.0;
  double heading_tolerance = -1.0;
  double advance_speed = -1.0;
  double advance_time = -1.0;
  Route_shape_type output_lines = Route_shape_type::true_shape_with_measures;
  bool return_directions = false;
  std::string directions_time_attribute_name;
  Distance_units directions_length_units = Distance_units::kilometers;
  /// Not read: the directions speak the language, in the style, of the
  /// language resources document handed to
  /// Route_task::set_directions_json_content; directions in another
  /// language are another such document.
  std::string directions_language;
  std::string directions_style_name;
  std::shared_ptr<Geometry::Spatial_reference> input_spatial_reference;
  std::shared_ptr<Geometry::Spatial_reference> output_spatial_reference;
  std::vector<std::tuple<std::string, std::string, Attribute_value>> attribute_parameter_values;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
