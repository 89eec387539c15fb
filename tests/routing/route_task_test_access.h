// The route task's private solve steps, reached by the routing tests
// through the task's one friend (each forwards its arguments unchanged,
// the steps that query the database under the task's database use lock),
// and solve conditions as short texts for tables of expected outcomes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "common/mutex.h"
#include "routing/solve/route_task.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

/// "10;12:1,2": each condition's code, then its details after a colon.
inline std::string conditions_text(const std::vector<Solve_condition>& conditions) {
  std::string text;
  for (const Solve_condition& c : conditions) {
    // The code adds at least one digit, so text is empty only before the first condition.
    if (!text.empty()) text += ';';
    text += std::to_string(static_cast<int>(c.code));
    // A colon goes before the first detail and commas before the rest; a condition without details
    // gets no colon. Code 5 with details 3, 4 and 7 gives 5:3,4,7.
    for (std::size_t k = 0; k < c.details.size(); ++k) text += (k == 0 ? ":" : ",") + std::to_string(c.details[k]);
  }
  return text;
}

// Route_task grants friendship to this very name, so the struct cannot be renamed or moved to
// another namespace without changing the task too. Friendship does not pass on to the tests, which
// is why a private step needs a forwarder here.
struct Route_task_test_access {
  static void clear(Stop& stop) { Route_task::clear_stop_output_properties_(stop); }
  // Forwarding references keep an lvalue argument an lvalue, so whatever a step writes to its
  // reference parameters lands in the test's own objects.
  template <typename... A>
  static void attribute_parameter_values(const Route_task& task, A&&... a) {
    task.initialize_attribute_parameter_values_(std::forward<A>(a)...);
  }
  template <typename... A>
  static void impedance(const Route_task& task, A&&... a) {
    task.initialize_impedance_attribute_(std::forward<A>(a)...);
  }
  template <typename... A>
  static void accumulate(const Route_task& task, A&&... a) {
    task.initialize_accumulate_attributes_(std::forward<A>(a)...);
  }
  template <typename... A>
  static void restrictions(const Route_task& task, A&&... a) {
    task.initialize_restriction_attributes_(std::forward<A>(a)...);
  }
  template <typename... A>
  static void barriers(const Route_task& task, A&&... a) {
    // Held until the step has returned, since the lock goes out of scope after it; the stops step
    // below is covered the same way.
    Common::Mutex_lock use(task.database_use_mutex_);
    task.initialize_barriers_(std::forward<A>(a)...);
  }
  template <typename... A>
  static void point_barriers(A&&... a) {
    Route_task::populate_point_barriers_info_(std::forward<A>(a)...);
  }
  // Barrier comes first because it cannot be deduced: the test names the barrier type and the
  // compiler deduces the arguments.
  template <typename Barrier, typename... A>
  static void complex_barriers(A&&... a) {
    Route_task::populate_complex_barriers_info_<Barrier>(std::forward<A>(a)...);
  }
  template <typename... A>
  static void detour(A&&... a) {
    Route_task::perform_barrier_detour_search_(std::forward<A>(a)...);
  }
  template <typename... A>
  static void stops(const Route_task& task, A&&... a) {
    Common::Mutex_lock use(task.database_use_mutex_);
    task.initialize_stops_(std::forward<A>(a)...);
  }
  // Reaching the end of a [[noreturn]] function is undefined behavior, so the step has to leave by
  // other means than returning, such as an exception.
  [[noreturn]] static void invalid_path(Route_settings& settings, int from, int to) {
    Route_task::report_invalid_path_(settings, from, to);
  }
  template <typename... A>
  static void time_windows(A&&... a) {
    Route_task::initialize_time_window_information_(std::forward<A>(a)...);
  }
  template <typename... A>
  static void stop_arrival(A&&... a) {
    Route_task::update_outputs_relative_to_stop_arrive_time_(std::forward<A>(a)...);
  }
  template <typename... A>
  static void start_and_arrive_times(A&&... a) {
    Route_task::compute_start_and_arrive_times_(std::forward<A>(a)...);
  }
  template <typename... A>
  static void stop_sequence(A&&... a) {
    Route_task::get_stop_sequence_and_assign_curb_approach_(std::forward<A>(a)...);
  }
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
