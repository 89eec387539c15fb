// Local time and UTC at a stop, and the route task's time-window step and
// stop scheduling: waits before a window opens, violations after it closes,
// and a start time derived from the windows when the caller gave none.
#include "routing/solve/time_windows.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "geodatabase/network/transportation_network.h"
#include "routing/solve/route_result.h"
#include "routing/solve/route_task.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

using Window_view_ = Geodatabase::Transportation_network_view;
using Window_definition_ = Geodatabase::Transportation_network_definition;

// Finite rather than infinite, so that subtracting from it in the slack arithmetic below still
// gives an ordinary number. No arrival compares greater than it, so a stop without an end is never
// late.
constexpr double window_no_end_ = std::numeric_limits<double>::max();

// The time converted through the time zone of the element under the
// position: the first edge position of an edge source, the junction of a
// junction source. Unchanged when the network keeps no time zones, the
// position is not on one of its sources, or no element lies under it.
using Window_conversion_ = Common::Date_time (Window_view_::*)(Window_definition_::Element_type, std::int64_t,
                                                                 const Common::Date_time&) const;
Common::Date_time window_convert_(const Window_view_& view, const Window_view_::Source_object_position& position,
                                  const Common::Date_time& time, Window_conversion_ convert) {
  const Window_definition_& definition = view.get_network()->get_definition();
  if (definition.get_time_zone_attribute_name().empty()) return time;
  const int source = position.source_object.source_id;
  if (source < 0 || source >= definition.get_source_count()) return time;
  if (definition.get_sources()[static_cast<std::size_t>(source)].element_type == Window_definition_::Element_type::edge) {
    const std::vector<Window_view_::Edge_position> edges = view.get_edges_for_source_object(position, false);
    if (edges.empty()) return time;
    return (view.*convert)(Window_definition_::Element_type::edge, edges.front().eid, time);
  }
  const std::int64_t junction = view.get_junction_for_source_object(position.source_object);
  if (junction < 0) return time;
  return (view.*convert)(Window_definition_::Element_type::junction, junction, time);
}

// Copies the location unchecked; a source index out of range is caught in window_convert_, which
// then returns the time unchanged.
Window_view_::Source_object_position window_stop_position_(const Stop& stop) {
  const Network_location& l = stop.network_location;
  return Window_view_::Source_object_position{{l.source_index, l.object_id}, l.position};
}

// Impedance units since the epoch, and back.
double window_units_(const Common::Date_time& t, double seconds_per_unit) {
  // At 60 seconds per unit, 1,800,000 ms give 1,800,000 / 60,000 = 30 units. A zero factor would
  // divide by zero, hence the f > 0 guard in the time-window step.
  return static_cast<double>(t.to_unix_milliseconds()) / (1000.0 * seconds_per_unit);
}
Common::Date_time window_time_(double units, double seconds_per_unit) {
  return Common::Date_time() + Common::Date_time::round_seconds_to_nearest_tick(units * seconds_per_unit);
}
double window_duration_(Common::Date_time::milliseconds d, double seconds_per_unit) {
  return static_cast<double>(d.count()) / (1000.0 * seconds_per_unit);
}

}  // namespace

Common::Date_time convert_source_object_local_time_to_utc_time(const Window_view_& view,
                                                               const Window_view_::Source_object_position& position,
                                                               Common::Date_time time) {
  return window_convert_(view, position, time, &Window_view_::convert_local_time_to_utc_time);
}

Common::Date_time convert_source_object_utc_time_to_local_time(const Window_view_& view,
                                                               const Window_view_::Source_object_position& position,
                                                               Common::Date_time time) {
  return window_convert_(view, position, time, &Window_view_::convert_utc_time_to_local_time);
}

// Checks the stops in one pass and gathers the offending indexes in one list per kind of error, so
// a bad stop does not hide later ones. The times are built in a local value and reach info only at
// the end.
void Route_task::initialize_time_window_information_(const Route_settings& settings, const View& view,
                                                     double seconds_per_impedance_unit, Time_window_info& info,
                                                     std::vector<Solve_condition>& errors) {
  const Common::Date_time epoch;
  const double f = seconds_per_impedance_unit;
  // Units are only kept with a time impedance; the checks are made anyway.
  const auto units = [f](const Common::Date_time& t) { return f > 0 ? window_units_(t, f) : 0.0; };
  if (settings.start_time && *settings.start_time < epoch) errors.emplace_back(Solve_code::start_time_before_epoch);
  Time_window_info filled;
  std::vector<std::int32_t> start_utc_early, window_start_early, window_start_utc_early, window_end_invalid;
  bool windows = false;
  for (std::size_t i = 0; i < settings.stops.size(); ++i) {
    const Stop& stop = settings.stops[i];
    const auto index = static_cast<std::int32_t>(i);
    const Window_view_::Source_object_position position = window_stop_position_(stop);
    // An early start was already reported once for the route and is not repeated per stop. The
    // test comes out the same for each stop, which keeps stop_start_times either full or empty.
    if (settings.start_time && *settings.start_time >= epoch) {
      const Common::Date_time u = convert_source_object_local_time_to_utc_time(view, position, *settings.start_time);
      // A local time after the epoch can still precede it in UTC: 01:00 on 1 January 1970, two
      // hours ahead of UTC, is 23:00 the day before.
      if (u < epoch) start_utc_early.push_back(index);
      filled.stop_start_times.push_back(units(u));
    }
    if (stop.time_window_start) {
      if (*stop.time_window_start < epoch) window_start_early.push_back(index);
      const Common::Date_time u = convert_source_object_local_time_to_utc_time(view, position, *stop.time_window_start);
      if (u < epoch) window_start_utc_early.push_back(index);
      filled.time_window_starts.push_back(units(u));
      windows = true;
    } else {
      // The placeholder keeps the list aligned with the stop indexes; zero is the epoch, so an
      // arrival at or after it never waits.
      filled.time_window_starts.push_back(0.0);
    }
    if (stop.time_window_end) {
      const Common::Date_time& e = *stop.time_window_end;
      // Compared in the stop's local time; an end equal to the start is accepted. The epoch is the
      // lower limit only when there is no start.
      if (stop.time_window_start ? e < *stop.time_window_start : e < epoch) window_end_invalid.push_back(index);
      filled.time_window_ends.push_back(units(convert_source_object_local_time_to_utc_time(view, position, e)));
      windows = true;
    } else {
      filled.time_window_ends.push_back(window_no_end_);
    }
    filled.stop_added_costs.push_back(stop.get_added_cost(settings.impedance_attribute_name));
  }
  // info is replaced in either case. Without a window or a positive factor it becomes empty, which
  // compute_start_and_arrive_times_ takes as a sign to do nothing.
  info = windows && f > 0 ? std::move(filled) : Time_window_info();
  append_indexed_condition(errors, Solve_code::stop_start_time_before_epoch, std::move(start_utc_early));
  append_indexed_condition(errors, Solve_code::window_start_before_epoch, std::move(window_start_early));
  append_indexed_condition(errors, Solve_code::window_start_utc_before_epoch, std::move(window_start_utc_early));
  append_indexed_condition(errors, Solve_code::window_end_invalid, std::move(window_end_invalid));
}

// arrive_time must be the stop's local time, because it is compared directly with the window. With
// minutes as units, a window from 9:00 and an added cost of 5, arrival at 8:50 gives a wait of 10
// and departure at 9:05. A wait is added to the costs; a violation is only recorded.
void Route_task::update_outputs_relative_to_stop_arrive_time_(Route_result& result, Stop& stop,
                                                              const Common::Date_time& arrive_time,
                                                              const std::string& impedance_attribute_name,
                                                              double seconds_per_impedance_unit) {
  const double f = seconds_per_impedance_unit;
  const Common::Date_time::milliseconds service =
      Common::Date_time::round_seconds_to_nearest_tick(stop.get_added_cost(impedance_attribute_name) * f);
  stop.arrive_time = arrive_time;
  if (stop.time_window_start && arrive_time < *stop.time_window_start) {
    const double wait = window_duration_(*stop.time_window_start - arrive_time, f);
    stop.wait_time = wait;
    stop.depart_time = *stop.time_window_start + service;
    stop.cumulative_costs[impedance_attribute_name] += wait;
    result.total_costs[impedance_attribute_name] += wait;
    result.total_wait += wait;
    return;
  }
  stop.depart_time = arrive_time + service;
  if (stop.time_window_end && arrive_time > *stop.time_window_end) {
    const double violation = window_duration_(arrive_time - *stop.time_window_end, f);
    stop.violation_time = violation;
    result.total_violation += violation;
  }
}

// Works in UTC units in two passes. The forward pass starts at the first window's opening and,
// where a stop would be reached early, notes how far the start can be delayed. The backward pass
// applies those delays to the earlier stops and writes the outputs.
void Route_task::compute_start_and_arrive_times_(Route_settings& settings, Route_result& result, const View& view,
                                                 const Time_window_info& info, const std::vector<int>& sequence,
                                                 double seconds_per_impedance_unit) {
  const double f = seconds_per_impedance_unit;
  if (settings.start_time || f < 0 || info.time_window_starts.empty() || sequence.empty()) return;
  const std::vector<double>& S = info.time_window_starts;
  const std::vector<double>& E = info.time_window_ends;
  const std::vector<double>& A = info.stop_added_costs;
  const std::string& name = settings.impedance_attribute_name;
  const auto stop_of = [&](std::size_t k) -> Stop& {
    return settings.stops.at(static_cast<std::size_t>(sequence[k]));
  };
  const auto q = [&](std::size_t k) { return static_cast<std::size_t>(sequence[k]); };
  const auto C = [&](std::size_t k) -> double& { return stop_of(k).cumulative_costs[name]; };
  const std::size_t n = sequence.size();
  std::vector<double> arrive(n, 0.0), shift(n, 0.0);
  arrive[0] = S.at(q(0));
  // slack is how much later the route may still start without pushing a stop visited so far past
  // its window end.
  double slack = E.at(q(0)) - S.at(q(0));
  for (std::size_t k = 1; k < n; ++k) {
    const std::size_t p = q(k - 1), c = q(k);
    // The previous stop is left at the later of its arrival and window start, plus its added cost.
    // Cumulative costs are taken to include a stop's own added cost, so subtracting A(c) leaves
    // the travel cost alone.
    arrive[k] = std::max(S.at(p), arrive[k - 1]) + A.at(p) + (C(k) - C(k - 1) - A.at(c));
    if (S.at(c) > arrive[k]) {
      // Early: move the wait forward to a later start, as far as no earlier
      // stop is pushed past its window end.
      shift[k] = std::min(S.at(c) - arrive[k], slack);
      // With windows 100 to 120 and 150 to 160, added cost 5 and travel 30, arrival is 135 and
      // slack 20: the shift is 15, arrival becomes 150 and slack min(10, 5) = 5. Had the first
      // window ended at 110, the shift would be 10 and a wait of 5 would remain.
      arrive[k] += shift[k];
      slack = std::min(E.at(c) - arrive[k], slack - shift[k]);
    } else if (arrive[k] > E.at(c)) {
      // Already late, so delaying the start further would add to the violation.
      slack = 0.0;
    } else {
      slack = std::min(E.at(c) - arrive[k], slack);
    }
  }
  double offset = 0.0;
  // arrive[k] already holds its own shift, so offset is added before it grows; in the example stop
  // 0 moves from 100 to 115. The forward pass must be finished by now, because the output step
  // adds waits to the cumulative costs that C reads.
  for (std::size_t k = n; k-- > 0;) {
    arrive[k] += offset;
    offset += shift[k];
    Stop& stop = stop_of(k);
    const Common::Date_time local =
        convert_source_object_utc_time_to_local_time(view, window_stop_position_(stop), window_time_(arrive[k], f));
    update_outputs_relative_to_stop_arrive_time_(result, stop, local, name, f);
  }
  // Each is local time at its own stop, so across time zones their difference is not the elapsed
  // time.
  result.start_time = stop_of(0).arrive_time;
  result.end_time = stop_of(n - 1).depart_time;
  result.has_times = true;
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
