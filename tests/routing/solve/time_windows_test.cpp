// Time windows and arrival times: local time and UTC at a stop, the checks
// of the start time and the windows (conditions 29 to 33, in their order),
// the time-window information, waits and violations at a stop, and the
// schedule derived from the windows without a start time. The zoned test
// network keeps every element in a zone one hour ahead of UTC in winter.
#include "routing/solve/time_windows.h"

#include <gtest/gtest.h>

#include <limits>

#include "geometry/model/point.h"
#include "routing/solve/route_result.h"
#include "tests/routing/route_task_test_access.h"
#include "tests/routing/route_test_network.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Access = Route_task_test_access;
using View = Geodatabase::Transportation_network_view;

constexpr std::int64_t ms_per_minute = 60000;
constexpr std::int64_t day = 24 * 60;  // minutes

Common::Date_time at_minute(std::int64_t minutes) { return Common::Date_time::from_unix_milliseconds(minutes * ms_per_minute); }

Route_test::Network_options zoned_network() {
  Route_test::Network_options o;
  o.columns = 4;
  o.rows = 3;
  o.time_zones = {"W. Europe Standard Time"};
  o.time_zone_id = 1;
  return o;
}

// A stop on row street 1 (or unlocated), with a window given in minutes
// since the epoch, local (none: no bound).
constexpr std::int64_t no_bound = std::numeric_limits<std::int64_t>::min();
Stop window_stop(std::int64_t start, std::int64_t end, double added = 0.0, bool located = true) {
  Stop s("s", std::make_shared<Geometry::Point>(0.0, 0.0));
  if (located) s.network_location = Network_location{0, 1, 0.3, false};
  if (start != no_bound) s.time_window_start = at_minute(start);
  if (end != no_bound) s.time_window_end = at_minute(end);
  if (added != 0.0) s.set_added_cost("Minutes", added);
  return s;
}

TEST(Time_windows, local_and_utc_at_a_stop) {
  Route_test::Test_network zoned(zoned_network());
  const View view(zoned.network, 3);
  const View::Source_object_position street{{0, 1}, 0.3};
  const Common::Date_time local = at_minute(30);  // 1970-01-01 00:30
  EXPECT_EQ(convert_source_object_local_time_to_utc_time(view, street, local), at_minute(-30));
  EXPECT_EQ(convert_source_object_utc_time_to_local_time(view, street, at_minute(-30)), local);
  // A junction source: the junction's zone.
  for (const auto& j : zoned.model.junctions) {
    if (j.source != 2) continue;
    const View::Source_object_position crossing{{2, j.object_id}, 0.0};
    EXPECT_EQ(convert_source_object_local_time_to_utc_time(view, crossing, local), at_minute(-30));
    break;
  }
  // Summer time (1 July 1990): two hours ahead.
  const Common::Date_time july = at_minute(7486 * day + 720);
  EXPECT_EQ(convert_source_object_local_time_to_utc_time(view, street, july), july - Common::Date_time::milliseconds(120 * ms_per_minute));
  // An unlocated stop's position, and a network without time zones: unchanged.
  EXPECT_EQ(convert_source_object_local_time_to_utc_time(view, {{-1, -1}, -1.0}, local), local);
  EXPECT_EQ(convert_source_object_local_time_to_utc_time(view, {{9, 1}, 0.0}, local), local);
  Route_test::Test_network plain;
  const View plain_view(plain.network, 3);
  EXPECT_EQ(convert_source_object_local_time_to_utc_time(plain_view, street, local), local);
  EXPECT_EQ(convert_source_object_utc_time_to_local_time(plain_view, street, local), local);
}

TEST(Time_windows, checks_and_information) {
  Route_test::Test_network zoned(zoned_network());
  const View view(zoned.network, 3);
  struct Case {
    const char* name;
    std::int64_t start_time;  // no_bound: none
    std::vector<Stop> stops;
    double f;
    const char* errors;
    bool filled;
  };
  const std::int64_t nine = 540, ten = 600;
  const Case cases[] = {
      {"start before the epoch", -60, {window_stop(nine, ten), window_stop(no_bound, no_bound)}, 60, "29", true},
      {"start UTC before the epoch", 30, {window_stop(nine, ten), window_stop(nine, ten, 0, false)}, 60, "30:0", true},
      {"window start before the epoch", no_bound, {window_stop(-day, ten), window_stop(30, ten)}, 60,
       "31:0;32:0,1", true},
      {"window end before the epoch", no_bound, {window_stop(no_bound, -day), window_stop(nine, nine)}, 60, "33:0",
       true},
      {"window end before its start", no_bound, {window_stop(ten, nine), window_stop(nine, ten)}, 60, "33:0", true},
      {"every code in order", -60, {window_stop(-day, -2 * day), window_stop(30, no_bound)}, 60, "29;31:0;32:0,1;33:0",
       true},
      {"no windows", 100, {window_stop(no_bound, no_bound), window_stop(no_bound, no_bound)}, 60, "", false},
      {"impedance not in time units", -60, {window_stop(nine, ten), window_stop(-day, nine)}, -1, "29;31:1;32:1",
       false},
  };
  for (const Case& c : cases) {
    Route_settings s;
    s.impedance_attribute_name = "Minutes";
    if (c.start_time != no_bound) s.start_time = at_minute(c.start_time);
    s.stops = c.stops;
    Time_window_info info;
    info.stop_start_times = {1, 2, 3};  // replaced or emptied
    std::vector<Solve_condition> errors;
    Access::time_windows(s, view, c.f, info, errors);
    EXPECT_EQ(conditions_text(errors), c.errors) << c.name;
    EXPECT_EQ(!info.time_window_starts.empty(), c.filled) << c.name;
    if (!c.filled) {
      EXPECT_TRUE(info.stop_start_times.empty() && info.time_window_ends.empty() && info.stop_added_costs.empty());
    }
  }

  // The lists: UTC minutes since the epoch, no start time list without a
  // valid start time, defaults for stops without bounds.
  Route_settings s;
  s.impedance_attribute_name = "Minutes";
  s.start_time = at_minute(day + 480);
  s.stops = {window_stop(day + nine, no_bound, 5.0), window_stop(no_bound, day + ten), window_stop(no_bound, no_bound)};
  Time_window_info info;
  std::vector<Solve_condition> errors;
  Access::time_windows(s, view, 60.0, info, errors);
  EXPECT_TRUE(errors.empty());
  const double max = std::numeric_limits<double>::max();
  EXPECT_EQ(info.stop_start_times, (std::vector<double>{day + 420, day + 420, day + 420}));
  EXPECT_EQ(info.time_window_starts, (std::vector<double>{day + nine - 60, 0, 0}));
  EXPECT_EQ(info.time_window_ends, (std::vector<double>{max, day + ten - 60, max}));
  EXPECT_EQ(info.stop_added_costs, (std::vector<double>{5, 0, 0}));
  // Hours: units of 3600 s.
  Access::time_windows(s, view, 3600.0, info, errors);
  EXPECT_EQ(info.time_window_starts[0], (day + nine - 60) / 60.0);
}

TEST(Time_windows, waits_and_violations_at_a_stop) {
  struct Case {
    std::int64_t start, end, arrive;
    double added;
    double wait, violation;
    std::int64_t depart;
  };
  const Case cases[] = {
      {540, 600, 520, 0, 20, 0, 540},           // early: waits for the window
      {540, 600, 520, 5, 20, 0, 545},           // and serves after it opens
      {540, 600, 540, 5, 0, 0, 545},            // exactly at the start: no wait
      {540, 600, 600, 0, 0, 0, 600},            // exactly at the end: no violation
      {540, 600, 630, 2, 0, 30, 632},           // late
      {no_bound, 600, 700, 0, 0, 100, 700},
      {540, no_bound, 9000, 0, 0, 0, 9000},
      {no_bound, no_bound, 10, 1.5, 0, 0, 10},  // 1.5 minutes: depart 90 s later
  };
  for (const Case& c : cases) {
    Stop stop = window_stop(c.start, c.end, c.added);
    stop.cumulative_costs["Minutes"] = 50.0;
    Route_result result;
    result.total_costs["Minutes"] = 70.0;
    Access::stop_arrival(result, stop, at_minute(c.arrive), "Minutes", 60.0);
    EXPECT_EQ(stop.arrive_time, at_minute(c.arrive));
    const Common::Date_time depart =
        c.added == 1.5 ? at_minute(c.depart) + Common::Date_time::milliseconds(90000) : at_minute(c.depart);
    EXPECT_EQ(stop.depart_time, depart) << c.arrive;
    EXPECT_EQ(stop.wait_time, c.wait) << c.arrive;
    EXPECT_EQ(stop.violation_time, c.violation) << c.arrive;
    EXPECT_EQ(result.total_wait, c.wait);
    EXPECT_EQ(result.total_violation, c.violation);
    // A wait is part of the impedance cost; a violation is not.
    EXPECT_EQ(stop.cumulative_costs["Minutes"], 50.0 + c.wait);
    EXPECT_EQ(result.total_costs["Minutes"], 70.0 + c.wait);
  }
}

// Cumulative impedance costs as path construction leaves them (from the
// route start through each stop, added costs included).
Route_settings scheduled(std::vector<Stop> stops, const std::vector<double>& cumulative) {
  Route_settings s;
  s.impedance_attribute_name = "Minutes";
  s.stops = std::move(stops);
  for (std::size_t k = 0; k < cumulative.size(); ++k) s.stops[k].cumulative_costs["Minutes"] = cumulative[k];
  return s;
}

TEST(Time_windows, schedule_from_the_windows) {
  Route_test::Test_network plain;
  const View view(plain.network, 3);
  const auto schedule = [&](Route_settings& s, Route_result& r, const std::vector<int>& sequence) {
    Time_window_info info;
    std::vector<Solve_condition> errors;
    Access::time_windows(s, view, 60.0, info, errors);
    ASSERT_TRUE(errors.empty());
    Access::start_and_arrive_times(s, r, view, info, sequence, 60.0);
  };
  {
    // The first stop without a window, the second 09:00-10:00 after a
    // 30-minute leg: leave at 08:30, arrive at 09:00 without waiting.
    Route_settings s = scheduled({window_stop(no_bound, no_bound), window_stop(540, 600)}, {0, 30});
    Route_result r;
    schedule(s, r, {0, 1});
    EXPECT_EQ(s.stops[0].arrive_time, at_minute(510));
    EXPECT_EQ(s.stops[1].arrive_time, at_minute(540));
    EXPECT_EQ(s.stops[1].wait_time, 0.0);
    EXPECT_EQ(r.total_wait, 0.0);
    EXPECT_EQ(r.start_time, at_minute(510));
    EXPECT_EQ(r.end_time, at_minute(540));
    EXPECT_TRUE(r.has_times);
  }
  {
    // The first stop's window (08:00-08:10) allows leaving 10 minutes later
    // only: the second stop still waits 20 minutes.
    Route_settings s = scheduled({window_stop(480, 490), window_stop(540, no_bound)}, {0, 30});
    Route_result r;
    schedule(s, r, {0, 1});
    EXPECT_EQ(s.stops[0].arrive_time, at_minute(490));
    EXPECT_EQ(s.stops[1].arrive_time, at_minute(520));
    EXPECT_EQ(s.stops[1].wait_time, 20.0);
    EXPECT_EQ(s.stops[1].depart_time, at_minute(540));
    EXPECT_EQ(s.stops[1].cumulative_costs["Minutes"], 50.0);
    EXPECT_EQ(r.total_wait, 20.0);
    EXPECT_EQ(r.total_costs["Minutes"], 20.0);
    EXPECT_EQ(r.end_time, at_minute(540));
  }
  {
    // Visiting order 2, 0, 1 with service times; the last stop is late.
    Route_settings s = scheduled({window_stop(600, 610, 5), window_stop(no_bound, 620), window_stop(500, 700, 10)},
                                 {125, 140, 10});
    Route_result r;
    schedule(s, r, {2, 0, 1});
    // Stop 2 opens at 500 and leaves at 510 after service; reaches stop 0
    // at 620 (110 minutes of leg); stop 1 at 640, 20 minutes late.
    EXPECT_EQ(s.stops[2].arrive_time, at_minute(500));
    EXPECT_EQ(s.stops[2].depart_time, at_minute(510));
    EXPECT_EQ(s.stops[0].arrive_time, at_minute(620));
    EXPECT_EQ(s.stops[0].violation_time, 10.0);
    EXPECT_EQ(s.stops[1].arrive_time, at_minute(640));
    EXPECT_EQ(s.stops[1].violation_time, 20.0);
    EXPECT_EQ(r.total_violation, 30.0);
    EXPECT_EQ(r.start_time, at_minute(500));
    EXPECT_EQ(r.end_time, at_minute(640));
  }
  {
    // Window ends only: the schedule starts at the epoch, in local time.
    Route_test::Test_network zoned(zoned_network());
    const View zoned_view(zoned.network, 3);
    Route_settings s = scheduled({window_stop(no_bound, 600), window_stop(no_bound, 700)}, {0, 15});
    Time_window_info info;
    std::vector<Solve_condition> errors;
    Access::time_windows(s, zoned_view, 60.0, info, errors);
    Route_result r;
    Access::start_and_arrive_times(s, r, zoned_view, info, std::vector<int>{0, 1}, 60.0);
    EXPECT_EQ(s.stops[0].arrive_time, at_minute(60));  // the epoch is 01:00 there
    EXPECT_EQ(s.stops[1].arrive_time, at_minute(75));
  }
  {
    // Nothing happens with a start time, without windows or without time
    // units.
    Route_settings s = scheduled({window_stop(540, 600), window_stop(540, 600)}, {0, 30});
    s.start_time = at_minute(100);
    Route_result r;
    schedule(s, r, {0, 1});
    EXPECT_FALSE(s.stops[0].arrive_time.has_value());
    EXPECT_FALSE(r.has_times);
    s.start_time.reset();
    Access::start_and_arrive_times(s, r, view, Time_window_info(), std::vector<int>{0, 1}, 60.0);
    EXPECT_FALSE(r.has_times);
    Time_window_info info;
    std::vector<Solve_condition> errors;
    Access::time_windows(s, view, 60.0, info, errors);
    Access::start_and_arrive_times(s, r, view, info, std::vector<int>{0, 1}, -1.0);
    EXPECT_FALSE(r.has_times);
    EXPECT_THROW(Access::start_and_arrive_times(s, r, view, info, std::vector<int>{0, 5}, 60.0), std::out_of_range);
  }
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
