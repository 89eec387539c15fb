// Route_task::construct_and_output_path_: the legs of the stop sequence
// searched one after the other, their costs accumulated in the stops and
// the result, arrival times, the route shape and each leg's directions; a
// route with time windows but no start time over a time-aware impedance is
// solved a second time from the start the windows give. Caller's thread.
#include <algorithm>
#include <limits>
#include <utility>

#include "geodatabase/network/transportation_network.h"
#include "geometry/model/polyline.h"
#include "routing/directions/assembly/directions_generator.h"
#include "routing/solve/route_result.h"
#include "routing/solve/route_shape_creator.h"
#include "routing/solve/route_task.h"
#include "routing/solve/traversal_result.h"
#include "routing/solve/unsummable_costs.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

using Path_definition_ = Geodatabase::Transportation_network_definition;

// The cost is in the attribute's own unit, so 1.5 at 60 seconds per unit gives 90 seconds, rounded
// to the nearest tick. Callers check first that the factor is positive, since a factor of zero or
// less marks an attribute that is not a time.
Common::Date_time::milliseconds path_duration_(double cost, double seconds_per_unit) {
  return Common::Date_time::round_seconds_to_nearest_tick(cost * seconds_per_unit);
}

Geodatabase::Transportation_network_view::Source_object_position path_stop_position_(const Stop& stop) {
  const Network_location& l = stop.network_location;
  return {{l.source_index, l.object_id}, l.position};
}

[[noreturn]] void throw_path_cancelled_() {
  throw Ruvalo_exception(Exception_value::cancelled_by_caller, {});
}

// One time-aware element type is enough, because a path's cost mixes edges, junctions and turns.
// The answer decides whether a route without a start time needs a second pass.
bool path_impedance_time_aware_(const Geodatabase::Transportation_network_view& view, std::int32_t impedance) {
  for (const auto type : {Path_definition_::Element_type::edge, Path_definition_::Element_type::junction,
                          Path_definition_::Element_type::turn}) {
    if (view.are_attribute_values_time_aware(type, impedance)) return true;
  }
  return false;
}

}  // namespace

// Each leg's search fills the same traversal, so its costs, shape and directions are read before
// the next leg overwrites them. The stops in settings and the start times in search_settings are
// rewritten as the legs go. The function may call itself once, when time windows yield a start
// time for a time-aware impedance.
Route_result Route_task::construct_and_output_path_(Route_settings& settings, const View& view,
                                                    const std::unordered_set<std::int64_t>& detour_junctions,
                                                    Time_window_info& time_windows, const Route_cancel& cancel,
                                                    const std::vector<int>& sequence,
                                                    std::vector<Solve_condition>& warnings,
                                                    Shortest_path_search::Search_settings& search_settings) {
  // A second pass starts from these, not from what this pass's searches add.
  const std::vector<Solve_condition> warnings_at_entry = warnings;
  Route_result result;
  // With no stops there is no first stop to read, so the result carries only the warnings gathered
  // so far.
  if (sequence.empty()) {
    result.conditions.insert(result.conditions.end(), warnings.begin(), warnings.end());
    return result;
  }
  result.output_lines = settings.output_lines;
  for (const std::string& name : search_settings.cost_attribute_names) result.total_costs[name] = 0.0;
  const std::size_t n = sequence.size();
  // Maps a position in the visiting order to the stop itself: with sequence {2, 0, 1}, position 0
  // is settings.stops[2]. The time windows are indexed by this same stop number, not by position.
  const auto stop_at = [&settings, &sequence](std::size_t k) -> Stop& {
    return settings.stops.at(static_cast<std::size_t>(sequence[k]));
  };
  // The first cost attribute is taken as the impedance. A value of -1 turns off every arrival time
  // and time window step below.
  const double f = search_settings.seconds_per_unit.empty() ? -1.0 : search_settings.seconds_per_unit[0];
  const std::string impedance = settings.impedance_attribute_name;

  Stop& first = stop_at(0);
  clear_stop_output_properties_(first);
  // The second pass receives the same search_settings, so the clocks of the pass before must go.
  search_settings.start_times.clear();
  Common::Date_time route_start_utc;
  search_settings.use_start_time = settings.start_time.has_value();
  if (search_settings.use_start_time) {
    // The start time is local to the first stop, while the searches' clocks run in UTC. Arrivals
    // are converted back at each stop's own position.
    route_start_utc = convert_source_object_local_time_to_utc_time(view, path_stop_position_(first), *settings.start_time);
    search_settings.start_times.assign(search_settings.cost_attribute_names.size(), route_start_utc);
  }
  Traversal_result traversal(view);
  // The first stop's own added cost opens the totals, so the first leg's clock starts after it: an
  // added cost of 5 minutes makes the search leave 5 minutes after the route start.
  for (auto& total : result.total_costs) {
    total.second = first.get_added_cost(total.first);
    first.cumulative_costs[total.first] = total.second;
  }
  first.sequence = 1;
  if (search_settings.use_start_time && f > 0) {
    update_outputs_relative_to_stop_arrive_time_(result, first, *settings.start_time, impedance, f);
  }
  const std::string length_attribute = network->get_definition().get_directions().length_attribute_name;
  Shortest_path_search search(view, detour_junctions);

  for (std::size_t k = 1; k < n; ++k) {
    Stop& from = stop_at(k - 1);
    Stop& to = stop_at(k);
    clear_stop_output_properties_(to);
    to.sequence = static_cast<std::int32_t>(k + 1);
    if (search_settings.use_start_time) {
      // Every time attribute keeps its own clock, advanced by the route's
      // accumulated cost in it (services and waits included).
      for (std::size_t a = 0; a < search_settings.cost_attribute_names.size(); ++a) {
        const double factor = search_settings.seconds_per_unit[a];
        if (factor <= 0) continue;
        // Computed from the route start each time rather than from the previous leg's clock, so
        // rounding to ticks does not build up over the legs.
        search_settings.start_times[a] =
            route_start_utc + path_duration_(result.total_costs[search_settings.cost_attribute_names[a]], factor);
      }
    }
    if (cancel.is_cancelled()) throw_path_cancelled_();
    if (!search.find_shortest_path(from, to, search_settings, traversal, warnings, true)) {
      report_invalid_path_(settings, sequence[k - 1], sequence[k]);
    }
    if (settings.output_lines == Route_shape_type::true_shape_with_measures) {
      // Before the totals include the leg: its measures start at the
      // impedance total at the leg's first stop.
      Route_shape_creator creator(network, settings.output_spatial_reference, k == n - 1);
      creator.create_route_shape(traversal, result, impedance, settings.stops, to.get_added_cost(impedance));
    }
    for (auto& total : result.total_costs) {
      // The totals are keyed by name and the traversal's costs by index, so the order of the two
      // may differ and the index is looked up.
      const std::size_t a = static_cast<std::size_t>(traversal.get_attribute_index(total.first));
      // The stop's added cost is included: a total of 10, a leg of 5 and an added cost of 2 give
      // 17, which is also the stop's cumulative cost.
      total.second += traversal.total_costs.at(a) + to.get_added_cost(total.first);
      // Legs of finite costs whose sum is not: the route's total overflows.
      if (!(total.second <= std::numeric_limits<double>::max())) {
        refuse_unsummable_costs(view, search_settings.cost_attribute_ids.at(a));
      }
      to.cumulative_costs[total.first] = total.second;
    }
    if (search_settings.use_start_time && f > 0) {
      const double leg = traversal.total_costs.at(static_cast<std::size_t>(traversal.get_attribute_index(impedance)));
      // Arrival is the leg's start plus the leg alone; the stop's added cost, already in the total
      // above, is left out.
      const Common::Date_time arrive_utc = search_settings.start_times[0] + path_duration_(leg, f);
      update_outputs_relative_to_stop_arrive_time_(
          result, to, convert_source_object_utc_time_to_local_time(view, path_stop_position_(to), arrive_utc),
          impedance, f);
    }
    if (cancel.is_cancelled()) throw_path_cancelled_();
    if (settings.return_directions) {
      // Held from setting the start length to resetting it, because the generator is shared and
      // keeps that length between calls.
      Common::Mutex_lock lock(directions_mutex);
      if (!length_attribute.empty()) directions_generator->start_cumulative_length = from.cumulative_costs[length_attribute];
      try {
        auto maneuvers = directions_generator->execute(traversal, static_cast<unsigned>(sequence[k - 1]),
                                                       static_cast<unsigned>(sequence[k]), sequence, settings);
        result.maneuvers.insert(result.maneuvers.end(), std::make_move_iterator(maneuvers.begin()),
                                std::make_move_iterator(maneuvers.end()));
        // The style's set-up warnings, once per solve.
        if (k == 1) {
          const std::vector<Solve_condition> set_up = directions_generator->get_warnings();
          warnings.insert(warnings.end(), set_up.begin(), set_up.end());
        }
      } catch (...) {
        directions_generator->start_cumulative_length = 0.0;
        throw;
      }
      directions_generator->start_cumulative_length = 0.0;
    }
  }

  result.has_times = false;
  if (search_settings.use_start_time && f > 0) {
    if (first.arrive_time) result.start_time = first.arrive_time;
    if (stop_at(n - 1).depart_time) result.end_time = stop_at(n - 1).depart_time;
    result.has_times = true;
  } else if (f > 0 && !time_windows.time_window_starts.empty()) {
    const bool time_aware = path_impedance_time_aware_(view, search_settings.cost_attribute_ids.at(0));
    // A copy, since the loop below tightens the window ends and the second pass must get the
    // caller's windows.
    Time_window_info windows = time_windows;
    constexpr double no_window_end = std::numeric_limits<double>::max();
    if (time_aware) {
      // The latest departure each stop allows, worked back from the window
      // end of the stop after it.
      Shortest_path_search::Search_settings backward;
      backward.use_hierarchy = search_settings.use_hierarchy;
      backward.use_start_time = true;
      backward.start_times = {Common::Date_time()};
      backward.cost_attribute_names = {search_settings.cost_attribute_names.at(0)};
      backward.cost_attribute_ids = {search_settings.cost_attribute_ids.at(0)};
      backward.seconds_per_unit = {f};
      backward.restriction_attribute_names = search_settings.restriction_attribute_names;
      backward.restriction_attribute_ids = search_settings.restriction_attribute_ids;
      // Runs from the last leg to the first, so each stop's end is already tightened when the stop
      // before it uses it. A single stop gives no iterations.
      for (std::size_t j = n - 1; j-- > 0;) {
        const std::size_t from = static_cast<std::size_t>(sequence[j]), to = static_cast<std::size_t>(sequence[j + 1]);
        double& end_to = windows.time_window_ends.at(to);
        double& end_from = windows.time_window_ends.at(from);
        if (end_to != no_window_end) backward.start_times[0] = Common::Date_time() + path_duration_(end_to, f);
        if (!search.find_shortest_path(stop_at(j + 1), stop_at(j), backward, traversal, warnings, false)) {
          report_invalid_path_(settings, sequence[j], sequence[j + 1]);
        }
        // With an end of 100 at the next stop, a leg of 30 and an own end of 90, the new end is
        // 70. It is raised to the window start if it falls below that.
        end_from = std::max(std::min(end_to - traversal.total_costs.at(0), end_from), windows.time_window_starts.at(from));
      }
    }
    compute_start_and_arrive_times_(settings, result, view, windows, sequence, f);
    if (time_aware) {
      // With a start time set, the nested call takes the branch above instead of this one, so the
      // recursion ends there.
      settings.start_time = result.start_time;
      try {
        std::vector<Solve_condition> second_warnings = warnings_at_entry;
        Route_result second = construct_and_output_path_(settings, view, detour_junctions, time_windows, cancel,
                                                         sequence, second_warnings, search_settings);
        // This branch is reached only when the caller gave no start time, so resetting it on
        // success and on failure restores the caller's settings.
        settings.start_time.reset();
        return second;
      } catch (...) {
        settings.start_time.reset();
        throw;
      }
    }
  }
  // Drawn once after all the legs, unlike the true shape, which is added leg by leg.
  if (settings.output_lines == Route_shape_type::straight_line) {
    Route_shape_creator creator(network, settings.output_spatial_reference, true);
    creator.create_route_shape(traversal, result, impedance, settings.stops, 0.0);
  }
  result.conditions.insert(result.conditions.end(), warnings.begin(), warnings.end());
  return result;
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
