// Ruvalo::Route_task: the facade of route solving over one open network
// dataset, shared with the caller. It answers the default settings the
// network's definition suggests and its description, owns the directions
// generator, which takes the caller's directions resources, and solves
// routes (every solve step is a private member). Only reads the network.
// Any thread may call it, several at once: each solve, with its own
// settings, holds the database use lock of the network's database for its
// whole run, so solves on one task, or on tasks over networks of one opened
// Database, run one after the other (each as it would alone); tasks over
// separately opened databases solve in parallel. Other users of that same
// Database object on its opening thread take no such lock and must not
// overlap a solve. The directions mutex serialises every use of the
// generator. Lock order: the database use lock, then the directions mutex;
// a solve's cancel flag is read without either, so another thread may set
// it while the solve runs (a solve still waiting for the lock reads it
// only once it runs).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "common/mutex.h"
#include "routing/solve/route_settings.h"
#include "routing/solve/route_task_network_description.h"
#include "routing/solve/ruvalo_exception.h"
#include "routing/solve/shortest_path_search.h"
#include "routing/solve/time_windows.h"
#include "routing/solve/unsummable_costs.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
class Transportation_network;
}
namespace Ruvalo {

class Directions_generator;
struct Route_result;

class Route_task {
 public:
  explicit Route_task(const std::shared_ptr<Geodatabase::Transportation_network>& network_value);
  Route_task(const Route_task&) = delete;
  Route_task& operator=(const Route_task&) = delete;
  ~Route_task();

  /// Settings from the definition: the last default cost attribute as
  /// impedance, the default restrictions, the hierarchy when a default one
  /// exists, the network's spatial reference for inputs and outputs (none
  /// for code 0), the directions time attribute; relocate_stops set.
  Route_settings get_default_settings() const;
  /// The network's name and its cost and restriction attributes.
  Route_task_network_description get_network_description() const;

  /// Under the directions mutex, hands the language resources text to the
  /// generator, which keeps it until its next leg; its Ruvalo_exception
  /// (the empty text: "JSON-content is empty.", condition 26) passes
  /// through with the mutex released.
  void set_directions_json_content(const std::string& text);

  /// A route through the settings' stops: attribute names resolved,
  /// barriers and stops located, time windows checked, the visiting order
  /// and curb approaches fixed, every leg searched. Writes the stops'
  /// locations, assigned approaches and outputs into the settings. Throws
  /// Ruvalo_exception: value 0 with every set-up condition in step order
  /// (the warnings dropped; its text says each of the caller's terms that
  /// conditions 5, 6, 8, 35 and 36 refuse for its value, Cost_term_rule,
  /// before any search), or naming the caller's own cost terms whose
  /// sums pass the largest double (refuse_unsummable_costs_; the weight
  /// file's Unsummable_costs, code 93, where the network's own costs do);
  /// 1 for two consecutive stops no path joins
  /// (condition 22); 2 when `cancel` is set (from any thread) at one of the
  /// sequencing's or a leg's checks; 3 for a network without elements; the
  /// directions generator's own (0 or 4). Standard exceptions of the steps
  /// pass through. Warnings travel in the result's conditions.
  /// Holds the database use lock throughout (see the file comment).
  Route_result solve(Route_settings& settings, const Route_cancel& cancel)
      PELLTIDE_EXCLUDES(database_use_mutex_, directions_mutex);

  const std::shared_ptr<Geodatabase::Transportation_network> network;
  Common::Mutex directions_mutex;
  /// Made with the task, over its network and the empty text; released by
  /// the destructor under both locks (it may keep cursors of the database).
  std::unique_ptr<Directions_generator> directions_generator PELLTIDE_PT_GUARDED_BY(directions_mutex);

 private:
  /// The network's database use lock; set once, lives with `network`.
  Common::Mutex& database_use_mutex_;

  /// Every step of solve, in order.
  Route_result solve_steps_(Route_settings& settings, const Route_cancel& cancel)
      PELLTIDE_REQUIRES(database_use_mutex_);
  /// After solve_steps_ threw `refusal` (sums of costs past the largest
  /// double): the refusal itself when the settings hold none of the
  /// caller's own cost terms (a parameter value that raises costs, a point
  /// barrier's added cost, a line or polygon barrier's scale factor, a
  /// stop's added cost) or when the solve without them overflows too (the
  /// network's costs, then that solve's refusal). Otherwise the caller's:
  /// Ruvalo_exception set_up_errors naming the terms of the kinds that
  /// overflow alone (all when only together they do), conditions 36, 5, 6,
  /// 8 and 35 with their indices, its text each term, its value when one.
  /// The solves of this test work on copies, without shape or directions;
  /// cancelled_by_caller and std::bad_alloc of theirs pass through.
  [[noreturn]] void refuse_unsummable_costs_(const Route_settings& settings, const Route_cancel& cancel,
                                             const Unsummable_costs& refusal) PELLTIDE_REQUIRES(database_use_mutex_);
  /// The refusal that a solve of `settings` ends in for sums that overflow,
  /// or none when it ends otherwise.
  std::optional<Unsummable_costs> overflow_of_(Route_settings settings, const Route_cancel& cancel)
      PELLTIDE_REQUIRES(database_use_mutex_);

  friend struct Route_task_test_access;
  using View = Geodatabase::Transportation_network_view;
  using Parameter_values = std::vector<std::tuple<int, std::string, Attribute_value>>;

  /// A stop's solve outputs back to their defaults (sequence -1).
  static void clear_stop_output_properties_(Stop& stop);
  /// A parameter value as a number, by the type it holds (0 when none).
  static double parameter_value_as_double_(const Attribute_value& value);
  /// The failure with these conditions, its message naming the settings'
  /// stops beside their indices.
  static Ruvalo_exception failure_naming_stops_(Exception_value value, const std::vector<Solve_condition>& conditions,
                                                const Route_settings& settings);

  // Attribute resolution, the first four solve steps: names and parameter
  // values of the settings become attribute ids of the network definition;
  // every misfit becomes a condition (codes 10 to 19), never an exception,
  // and is left out of the lists.
  /// The valid parameter values in settings order (conditions 15-18 and 36,
  /// a value its Cost_term_rule refuses, to errors, 19 to warnings).
  void initialize_attribute_parameter_values_(const Route_settings& settings, Parameter_values& values,
                                              std::vector<Solve_condition>& errors,
                                              std::vector<Solve_condition>& warnings) const;
  /// Appends the impedance to the three parallel cost lists (condition 10).
  void initialize_impedance_attribute_(const Route_settings& settings, std::vector<std::string>& names,
                                       std::vector<int>& ids, std::vector<double>& seconds_per_unit,
                                       std::vector<Solve_condition>& errors) const;
  /// Appends the accumulate attributes, then with directions the directions
  /// time and length attributes not listed yet (conditions 12, 13, 14).
  void initialize_accumulate_attributes_(const Route_settings& settings, std::vector<std::string>& names,
                                         std::vector<int>& ids, std::vector<double>& seconds_per_unit,
                                         std::vector<Solve_condition>& errors) const;
  /// Appends the restriction attributes (condition 11).
  void initialize_restriction_attributes_(const Route_settings& settings, std::vector<std::string>& names,
                                          std::vector<int>& ids, std::vector<Solve_condition>& errors) const;

  // Barriers, before the solve's view exists.
  /// Locates the point, line and polygon barriers over a plain view of the
  /// network and turns them into the view's barriers and cost adjustments;
  /// with the hierarchy, the junctions around the barriers become detour
  /// junctions (warning 21 when the network has no hierarchy attribute).
  /// Conditions 4, 5, 6, 8 to errors, 7, 9, 21 to warnings. Throws
  /// Ruvalo_exception value 3 with `errors` for a network without elements,
  /// value 2 when `cancel` is set during the detour walk; the locator's
  /// errors pass through.
  void initialize_barriers_(Route_settings& settings, View::Network_barriers& barriers,
                            View::Network_cost_adjustments& adjustments,
                            std::unordered_set<std::int64_t>& detour_junctions, std::vector<Solve_condition>& errors,
                            std::vector<Solve_condition>& warnings, const Route_cancel* cancel = nullptr) const
      PELLTIDE_REQUIRES(database_use_mutex_);
  /// Point barriers on the directions their curb approach selects;
  /// conditions 4 and 5 (an added cost for a name that is no cost attribute,
  /// or one that is no finite number of 0 or more). `barrier_junctions` (may
  /// be null) receives the junctions at the barriers.
  static void populate_point_barriers_info_(const View& view, const std::vector<Point_barrier>& point_barriers,
                                            View::Network_barriers& barriers,
                                            View::Network_cost_adjustments& adjustments,
                                            std::unordered_set<std::int64_t>* barrier_junctions,
                                            std::vector<Solve_condition>& errors);
  /// Line or polygon barriers (Line_barrier, Polygon_barrier) from their
  /// located lists: a scale factor for a name that is no cost attribute, or
  /// one that is no finite number of 0 or more, joins
  /// `invalid_attribute_code` in `first_conditions`, a barrier covering
  /// nothing `nothing_covered_code` in `second_conditions`.
  template <typename Barrier>
  static void populate_complex_barriers_info_(const View& view, const std::vector<Barrier>& complex_barriers,
                                              View::Network_barriers& barriers,
                                              View::Network_cost_adjustments& adjustments,
                                              std::unordered_set<std::int64_t>* barrier_junctions,
                                              std::vector<Solve_condition>& first_conditions,
                                              Solve_code invalid_attribute_code,
                                              std::vector<Solve_condition>& second_conditions,
                                              Solve_code nothing_covered_code);
  /// The junctions within a bounded breadth-first walk (15 levels, or until
  /// 100 junctions were added) from each barrier junction, on the plain view.
  /// Throws Ruvalo_exception value 2 when `cancel` is found set.
  static void perform_barrier_detour_search_(const View& view,
                                             const std::unordered_set<std::int64_t>& barrier_junctions,
                                             std::unordered_set<std::int64_t>& detour_junctions,
                                             const Route_cancel* cancel = nullptr);

  // Stop initialization.
  /// Locates the stops over the solve's view and checks that each can be
  /// entered from an allowed side: conditions 0, 35 (an added cost that is
  /// no finite number of 0 or more), 1, 2 to errors, 23, 24, 3 to warnings,
  /// in that order. Throws std::runtime_error when the view
  /// gives no whole pair of edge positions under a located edge stop; the
  /// locator's errors (std::invalid_argument "!input_SR || !output_SR")
  /// pass through.
  void initialize_stops_(Route_settings& settings, const View& view, std::vector<Solve_condition>& errors,
                         std::vector<Solve_condition>& warnings) const PELLTIDE_REQUIRES(database_use_mutex_);
  /// Clears every stop's outputs and throws Ruvalo_exception value 1 with
  /// condition 22 [from_stop, to_stop].
  [[noreturn]] static void report_invalid_path_(Route_settings& settings, int from_stop, int to_stop);

  // Time windows and arrival times; f is the seconds per impedance unit
  // (60 minutes, 3600 hours, -1 otherwise).
  /// Checks the start time and the windows (conditions 29 to 33, to errors)
  /// and fills `info` when some stop has a window and f > 0, else empties it.
  static void initialize_time_window_information_(const Route_settings& settings, const View& view,
                                                  double seconds_per_impedance_unit, Time_window_info& info,
                                                  std::vector<Solve_condition>& errors);
  /// The stop's arrive, depart, wait and violation times for an arrival at
  /// the local time `arrive_time`; waits and violations join the totals.
  static void update_outputs_relative_to_stop_arrive_time_(Route_result& result, Stop& stop,
                                                           const Common::Date_time& arrive_time,
                                                           const std::string& impedance_attribute_name,
                                                           double seconds_per_impedance_unit);
  /// Without a route start time: the start and every arrival derived from
  /// the windows and the cumulative impedance costs the path left in the
  /// stops; `sequence` lists stop indices in visiting order. Throws
  /// std::out_of_range for an index outside the stops or the info.
  static void compute_start_and_arrive_times_(Route_settings& settings, Route_result& result, const View& view,
                                              const Time_window_info& info, const std::vector<int>& sequence,
                                              double seconds_per_impedance_unit);

  // Stop sequence and curb approaches, between the set-up steps and the
  // paths. A no_uturn stop is searched as two copies, left side first.
  /// Fills `sequence` with the stop indices in visiting order (the settings'
  /// order unless the best sequence is asked for) and sets every stop's
  /// assigned curb approach. Throws Ruvalo_exception invalid_path
  /// (condition 22, stop outputs cleared) for two consecutive stops no
  /// allowed pair of sides joins, or stops the sequencing cannot connect;
  /// cancelled_by_caller from the searches and the sequencing.
  static void get_stop_sequence_and_assign_curb_approach_(Route_settings& settings, const View& view,
                                                          const std::unordered_set<std::int64_t>& detour_junctions,
                                                          const Time_window_info& info, const Route_cancel& cancel,
                                                          std::vector<int>& sequence);
  /// The order the stop sequencing finds over the origin-destination matrix
  /// of the expanded stops, and the sides it chose.
  static void get_best_stop_sequence_(Route_settings& settings, const View& view,
                                      const std::unordered_set<std::int64_t>& detour_junctions,
                                      const Time_window_info& info, const Route_cancel& cancel,
                                      std::vector<int>& sequence);
  /// Sides for the settings' order without time windows: the cheapest sum
  /// of consecutive legs, the left side on a tie.
  static void assign_curb_approach_for_stops_(Route_settings& settings, const View& view,
                                              const std::unordered_set<std::int64_t>& detour_junctions,
                                              const Route_cancel& cancel);
  /// Sides for the settings' order under time windows, by the sequencing in
  /// fixed-sequence mode over the legs of that order.
  static void assign_curb_approach_for_stops_with_time_windows_(
      Route_settings& settings, const View& view, const std::unordered_set<std::int64_t>& detour_junctions,
      const Time_window_info& info, const Route_cancel& cancel);

  // Path construction, the last step.
  /// Searches every leg of `sequence` (stop indices in visiting order),
  /// accumulates totals in the result and cumulative costs in the stops,
  /// sets arrival and departure times when the route has a start time (or
  /// derives them from the time windows, solving a second time when the
  /// impedance is time-aware), appends the legs' shapes and directions, and
  /// copies `warnings` into the result. Writes the start times into
  /// `search_settings`. Throws Ruvalo_exception value 1 (no path) or 2
  /// (cancel read before and after each leg's search); directions failures
  /// pass through with the directions mutex released.
  Route_result construct_and_output_path_(Route_settings& settings, const View& view,
                                          const std::unordered_set<std::int64_t>& detour_junctions,
                                          Time_window_info& time_windows, const Route_cancel& cancel,
                                          const std::vector<int>& sequence, std::vector<Solve_condition>& warnings,
                                          Shortest_path_search::Search_settings& search_settings)
      PELLTIDE_REQUIRES(database_use_mutex_);
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
