// The time tokens as tables: stop, route and maneuver times (classic
// locale, seconds left out) and the parts of durations in seconds.
#include "routing/directions/language/time_tokens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <locale>
#include <memory>
#include <string>
#include <vector>

#include "tests/routing/directions/language/token_test_leg.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Extra = Recognition_result::Extra_data_type;
using Generator = std::shared_ptr<Text_generator>;

// 2026-12-15 14:05:59, 2026-12-15 09:30:00 and 2026-12-16 08:00:00.
const Common::Date_time s_afternoon = Common::Date_time::from_time_t(1797343559);
const Common::Date_time s_morning = Common::Date_time::from_time_t(1797327000);
const Common::Date_time s_next_day = Common::Date_time::from_time_t(1797408000);

TEST(Time_tokens, format_time_stamp) {
  const struct {
    Common::Date_time time;
    bool with_date;
    const char* expected;
  } cases[] = {
      {Common::Date_time::from_unix_milliseconds(500), true, ""},  // to_time_t 0: unset
      {Common::Date_time::from_unix_milliseconds(-500), true, ""},
      {Common::Date_time::min(), true, ""},  // a stop without a time window
      {Common::Date_time::max(), true, ""},
      {Common::Date_time::from_time_t(1), true, "01/01/70 00:00"},
      {Common::Date_time::from_time_t(-1), true, "12/31/69 23:59"},
      {s_afternoon, true, "12/15/26 14:05"},  // seconds dropped, not rounded
      {s_afternoon, false, "14:05"},
      {s_morning, false, "09:30"},
  };
  const std::locale classic = std::locale::classic();
  for (const auto& c : cases)
    EXPECT_EQ(Time_tokens::format_time_stamp(c.time, classic, c.with_date), c.expected) << c.expected;
}

struct Time_token_case {
  const char* name;
  std::function<Generator()> make;
  std::function<void(Recognition_result&)> prepare;
  int stops;  // what STOPS counts
  std::string expected;
};

TEST(Time_tokens, stop_route_and_maneuver_times) {
  Token_test::Leg leg({"STOP_TIME_WINDOW_START", "STOP_DEPART_TIME", "ETA"});
  leg.key("STOP_TIME_WINDOW_START").stop_times = {{1, s_morning}};
  leg.key("STOP_DEPART_TIME").stop_times = {{0, s_morning}, {1, s_afternoon}};
  leg.key("ETA").times = {{0, s_morning}, {1, s_afternoon}, {2, s_next_day}};
  leg.key("RECORDS_COUNT").table = 3;
  const auto none = [](Recognition_result&) {};
  const auto stop = [](int index) { return [index](Recognition_result& r) { r.set_extra(Extra::stop_index, index); }; };
  const auto departing = [](Recognition_result& r) {
    r.type = Recognition_result::Result_type::depart;
    r.set_extra(Extra::stop_index, 1);
  };
  const auto window_start = [] { return std::make_shared<Stop_time_stamp_token>("STOP_TIME_WINDOW_START"); };
  const auto window_end = [] { return std::make_shared<Stop_time_stamp_token>("STOP_TIME_WINDOW_END"); };
  const auto eta_end = [] { return std::make_shared<Total_ETA_end_token>(); };
  const auto depart = [] { return std::make_shared<Depart_time_token>(); };
  const Time_token_case cases[] = {
      {"window start of stop 1", window_start, stop(1), 2, "12/15/26 09:30"},
      {"window start of a stop without one", window_start, stop(0), 2, ""},
      {"window start without stop", window_start, none, 2, ""},
      {"window start at an intermediate departure", window_start, departing, 2, ""},
      {"window end without its key", window_end, stop(1), 2, ""},
      {"end of route", eta_end, none, 2, "12/15/26 14:05"},
      {"end of route at an intermediate departure", eta_end, departing, 2, ""},
      // The route's second stop is read by index: none to read.
      {"end of a one-stop route", eta_end, none, 1, ""},
      {"end of a route without stops", eta_end, none, 0, ""},
      {"arrive time",
       [] { return std::make_shared<Arrive_time_token>(); },
       [](Recognition_result& r) { r.arrive_time = s_afternoon; },
       2,
       "14:05"},
      {"unset arrive time", [] { return std::make_shared<Arrive_time_token>(); }, none, 2, ""},
      {"depart after record 0", depart, none, 2, "12/15/26 14:05"},
      {"depart after the maneuver record",
       depart,
       [](Recognition_result& r) { r.set_extra(Extra::maneuver_record, 1); },
       2,
       "12/16/26 08:00"},
      {"depart at the last record",
       depart,
       [](Recognition_result& r) { r.set_extra(Extra::maneuver_record, 2); },
       2,
       "12/16/26 08:00"},
  };
  for (const auto& c : cases) {
    leg.key("STOPS").table = c.stops;
    leg.result = std::make_unique<Recognition_result>("Turn", Recognition_result::Result_type::maneuver);
    c.prepare(*leg.result);
    const auto rendered = leg.render(*c.make());
    EXPECT_EQ(rendered.second, c.expected) << c.name;
    EXPECT_EQ(rendered.first, !c.expected.empty()) << c.name;
  }
}

TEST(Time_tokens, duration_parts) {
  Token_test::Leg leg;
  const auto days = [] { return std::make_shared<Days_token>(0); };
  const auto hours = [] { return std::make_shared<Total_hours>(1); };
  const auto minutes = [] { return std::make_shared<Rounded_minutes_of_hour>(); };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    std::function<Generator()> make;
    std::vector<double> seconds;
    const char* expected;
  } cases[] = {
      {"0.9 days", days, {0.9 * 86400}, "0"},
      {"2.5 days", days, {2.5 * 86400}, "2"},
      {"-1.5 days", days, {-1.5 * 86400}, "-1"},
      {"-0.5 days", days, {-0.5 * 86400}, "0"},
      {"days without a number", days, {}, ""},
      {"days of NaN", days, {nan}, ""},
      {"5400 s hours", hours, {5400}, "1"},
      {"7170 s hours", hours, {7170}, "2"},  // 59.5 minutes round to the next hour
      {"1790 s hours", hours, {1790}, ""},
      {"-5400 s hours", hours, {-5400}, "1"},
      {"25 h not reduced by days", hours, {90000}, "25"},
      {"hours without a number", hours, {}, ""},
      {"infinite hours", hours, {std::numeric_limits<double>::infinity()}, ""},
      {"5400 s minutes", minutes, {5400}, "30"},
      {"7170 s minutes", minutes, {7170}, ""},
      {"1790 s minutes", minutes, {1790}, "30"},
      {"-1790 s minutes", minutes, {-1790}, "30"},
      {"29 s minutes", minutes, {29}, ""},
      {"minutes without a number", minutes, {}, ""},
  };
  for (const auto& c : cases) {
    const auto rendered = leg.render(*c.make(), Distance_units::miles, Token_test::Leg::Units::miles,
                                     Token_test::Leg::Units::minutes, c.seconds);
    EXPECT_EQ(rendered.second, c.expected) << c.name;
    EXPECT_EQ(rendered.first, std::string(c.expected) != "") << c.name;
  }
}

TEST(Time_tokens, time_zone_change) {
  Token_test::Leg leg({"UTC_SHIFT"});
  leg.key("UTC_SHIFT").ints = {{3, -5400}};
  const int key = leg.index("UTC_SHIFT");
  // The shift reaches the nested template as its additional number 0, in
  // seconds.
  const Generator nested = std::make_shared<Sequence_generator<Allow_empty>>(std::vector<Generator>{
      std::make_shared<Total_hours>(1), std::make_shared<Constant_generator>(":"),
      std::make_shared<Rounded_minutes_of_hour>()});
  leg.result->start = Recognition_result::Position(3, 0.0);
  EXPECT_EQ(leg.render(Time_zone_change_token(key, nested)).second, "1:30");
  leg.result->start = Recognition_result::Position(2, 0.0);  // no change there
  EXPECT_EQ(leg.render(Time_zone_change_token(key, nested)).second, "");
  EXPECT_EQ(leg.render(Time_zone_change_token(-1, nested)), std::make_pair(false, std::string()));
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
