// Ruvalo::Solve_condition, Ruvalo::Ruvalo_exception and Ruvalo::Route_cancel:
// how a route solve reports the problems of its input and how a caller asks
// it to stop. Plain values owned by whoever holds them; Route_cancel is the
// one object another thread may write while a solve runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace Kaldo_pelltide {
namespace Ruvalo {

/// The code of a solve condition; the details' meaning depends on it (the
/// comment says which list of the settings the indices point into).
enum class Solve_code : std::int32_t {
  too_few_stops = 0,                        // errors, no details
  stops_not_located = 1,                    // errors, stop indices
  stops_not_traversable = 2,                // errors, stop indices
  stops_soft_restricted = 3,                // warnings, stop indices
  point_barriers_not_located = 4,           // errors, point barrier indices
  point_barrier_invalid_added_cost = 5,     // errors, point barrier indices
  line_barrier_invalid_scale_factor = 6,    // errors, line barrier indices
  line_barriers_cover_nothing = 7,          // warnings, line barrier indices
  polygon_barrier_invalid_scale_factor = 8, // errors, polygon barrier indices
  polygon_barriers_cover_nothing = 9,       // warnings, polygon barrier indices
  invalid_impedance_attribute = 10,         // errors, no details
  invalid_restriction_attributes = 11,      // errors, restriction name indices
  invalid_accumulate_attributes = 12,       // errors, accumulate name indices
  invalid_directions_time_attribute = 13,   // errors, no details
  invalid_directions_length_attribute = 14, // errors, no details
  parameter_attribute_unknown = 15,         // errors, parameter value indices
  parameter_unknown = 16,                   // errors, parameter value indices
  parameter_type_mismatch = 17,             // errors, parameter value indices
  restriction_usage_zero = 18,              // errors, parameter value indices
  restriction_usage_one = 19,               // warnings, parameter value indices
  soft_restrictions_used = 20,              // warnings, search restriction indices
  no_hierarchy_attribute = 21,              // warnings, no details
  no_path_between_stops = 22,               // exception, [from stop, to stop]
  input_spatial_reference_unknown = 23,     // warnings, no details
  output_spatial_reference_unknown = 24,    // warnings, no details
  directions_language_invalid = 26,         // exception, no details
  directions_road_class_missing = 28,       // exception, no details
  start_time_before_epoch = 29,             // errors, no details
  stop_start_time_before_epoch = 30,        // errors, stop indices
  window_start_before_epoch = 31,           // errors, stop indices
  window_start_utc_before_epoch = 32,       // errors, stop indices
  window_end_invalid = 33,                  // errors, stop indices
  landmark_classes_missing = 34,            // warnings, network source indices (directions go on without them)
  // The caller's own costs that are no costs (NaN, infinite, negative; see
  // Cost_term_rule) or make a sum pass the largest double, beside conditions
  // 5, 6 and 8 for the barriers'.
  stop_invalid_added_cost = 35,             // errors, stop indices
  parameter_invalid_value = 36,             // errors, parameter value indices
};

/// One problem found by a solve step.
struct Solve_condition {
  Solve_code code = Solve_code::too_few_stops;
  std::vector<std::int32_t> details;

  Solve_condition() = default;
  Solve_condition(Solve_code c, std::vector<std::int32_t> d = {}) : code(c), details(std::move(d)) {}
};

/// Appends a condition with these indices as details, unless there are
/// none: the steps collect indices per code and report each code once.
inline void append_indexed_condition(std::vector<Solve_condition>& list, Solve_code code,
                                     std::vector<std::int32_t> indices) {
  if (!indices.empty()) list.emplace_back(code, std::move(indices));
}

/// What ended a solve.
enum class Exception_value : std::int32_t {
  set_up_errors = 0,
  invalid_path = 1,
  cancelled_by_caller = 2,
  invalid_network = 3,
  directions_failure = 4,
};

/// What a failure of this kind means, without its conditions ("No route
/// was found"); static text.
const char* failure_text(Exception_value value);

/// What a failure of this kind with these conditions means, in one
/// sentence: the default message of a Ruvalo_exception. Given the stops'
/// names (in the settings' order), each stop index of a condition is
/// followed by its stop's name in quotes; an index without a name stands
/// alone.
std::string describe_failure(Exception_value value, const std::vector<Solve_condition>& conditions,
                             const std::vector<std::string>& stop_names = {});

/// The one exception of route solving, thrown by value. what() is the
/// message the throwing site gave, else describe_failure's.
class Ruvalo_exception : public std::exception {
 public:
  Ruvalo_exception(Exception_value v, const std::vector<Solve_condition>& c, std::string m = std::string())
      : value(v), message(m.empty() ? describe_failure(v, c) : std::move(m)), conditions(c) {}
  const char* what() const noexcept override { return message.c_str(); }

  Exception_value value;
  std::string message;
  std::vector<Solve_condition> conditions;
};

/// A caller's request to stop a running solve. The flag is atomic so that
/// another thread may set it at any time; the solve reads it at fixed
/// points and ends with Exception_value::cancelled_by_caller.
struct Route_cancel {
  std::atomic<bool> cancelled{false};

  Route_cancel() = default;
  Route_cancel(const Route_cancel& other) : cancelled(other.cancelled.load(std::memory_order_relaxed)) {}
  Route_cancel& operator=(const Route_cancel& other) {
    cancelled.store(other.cancelled.load(std::memory_order_relaxed), std::memory_order_relaxed);
    return *this;
  }
  bool is_cancelled() const { return cancelled.load(std::memory_order_relaxed); }
  void cancel() { cancelled.store(true, std::memory_order_relaxed); }
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
