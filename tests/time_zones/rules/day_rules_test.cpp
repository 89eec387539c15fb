#include "time_zones/rules/day_rules.h"

#include <gtest/gtest.h>

namespace Kaldo_pelltide {
namespace Time_zones {
namespace {

struct Broken {
  int seconds;
  int second_of_day, day_of_month, month, year;
};

TEST(Break_unix, calendar_fields) {
  const Broken cases[] = {
      {0, 0, 0, 0, 1970},
      {951782400, 0, 28, 1, 2000},           // 2000-02-29 00:00:00
      {1356998399, 86399, 30, 11, 2012},     // 2012-12-31 23:59:59
      {1356825600, 0, 29, 11, 2012},         // 2012-12-30, leap year
      {1356912000, 0, 30, 11, 2012},         // 2012-12-31
      {2145916799, 86399, 30, 11, 2037},     // 2037-12-31 23:59:59
      {2145916800, 0, 0, 0, 2038},
      {2147483647, 11647, 18, 0, 2038},      // 2038-01-19 03:14:07
      {68255999, 86399, 28, 1, 1972},        // 1972-02-29 23:59:59
      {68256000, 0, 0, 2, 1972},
  };
  for (const auto& c : cases) {
    int second = -1, day = -1, month = -1, year = -1;
    EXPECT_EQ(break_unix(c.seconds, second, day, month, year), 1);
    EXPECT_EQ(second, c.second_of_day) << c.seconds;
    EXPECT_EQ(day, c.day_of_month) << c.seconds;
    EXPECT_EQ(month, c.month) << c.seconds;
    EXPECT_EQ(year, c.year) << c.seconds;
  }
}

// Every day of 1970-2038 follows the one before it.
TEST(Break_unix, days_in_sequence) {
  int day = 0, month = 0, year = 1970;
  for (int n = 0; n < 24855; ++n) {
    int second = 0, d = 0, m = 0, y = 0;
    break_unix(n * 86400 + 43200, second, d, m, y);
    ASSERT_EQ(second, 43200);
    ASSERT_EQ(d, day) << n;
    ASSERT_EQ(m, month) << n;
    ASSERT_EQ(y, year) << n;
    const int lengths[12] = {31, year % 4 == 0 ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (++day == lengths[month]) {
      day = 0;
      if (++month == 12) {
        month = 0;
        ++year;
      }
    }
  }
}

// 2013-03-15 12:00:00 local: day 14 of March 2013, whose 1st was a Friday.
constexpr int march_15_2013 = 1363348800;

TEST(Get_specific_dom, weekday_on_or_after) {
  EXPECT_EQ(get_specific_dom(14, 2013, 2, 0, 0, march_15_2013), 2);   // Sunday the 3rd
  EXPECT_EQ(get_specific_dom(14, 2013, 2, 5, 0, march_15_2013), 0);   // Friday the 1st
  EXPECT_EQ(get_specific_dom(14, 2013, 2, 0, 7, march_15_2013), 9);   // Sunday the 10th
  EXPECT_EQ(get_specific_dom(14, 2013, 2, 4, 24, march_15_2013), 27); // Thursday the 28th
  EXPECT_EQ(get_specific_dom(14, 2013, 2, 0, 24, march_15_2013), 30); // last Sunday
}

struct Day_case {
  const char* rule;
  int transition_day;  // 0-based, in March 2013
};

// Each day string is not reached on the day before its transition day at
// 23:59:59 and is reached on it at 0:00 (rules at 0:00 standard time).
TEST(Resolve_day, day_strings_of_march_2013) {
  const Day_case cases[] = {
      {"x1", 0}, {"x9", 8}, {"xx31", 30}, {"xx10", 9}, {"y0", 30}, {"y5", 28},
      {"z0>=8", 9}, {"zz0>=15", 16}, {"z0>=1", 2}, {"zz5>=26", 28},
  };
  for (const auto& c : cases) {
    for (int day = 0; day < 31; ++day) {
      const int noon = march_15_2013 + (day - 14) * 86400;
      const int start = noon - 43200;
      EXPECT_EQ(resolve_day(c.rule, day, 2, 2, 2013, noon, 0, 0, 0), day >= c.transition_day)
          << c.rule << " day " << day;
      EXPECT_EQ(resolve_day(c.rule, day, 2, 2, 2013, start, 0, 0, 86399), day >= c.transition_day)
          << c.rule << " day " << day;
    }
  }
}

struct Time_case {
  int day;               // 0-based day of March 2013 of the reference time
  int reference_second;  // may lie a day outside 0-86399
  int hour, minute;
  bool reached;
};

// "z0>=8": Sunday 10 March 2013, day 9.
TEST(Resolve_day, time_of_day_and_day_overflow) {
  const Time_case cases[] = {
      {9, 2 * 3600 + 44 * 60 + 59, 2, 45, false},
      {9, 2 * 3600 + 45 * 60, 2, 45, true},
      {9, 3 * 3600 + 10 * 60, 2, 45, true},
      {9, 3 * 3600 + 50 * 60, 2, 45, true},
      {8, 86410, 0, 0, true},     // 0:00:10 on the transition day
      {8, 86410, 0, 1, false},
      {9, -30, 0, 0, false},      // 23:59:30 the day before
      {10, -30, 0, 0, true},
      {9, 0, 24, 0, false},       // 24:00 is never reached on its own day
      {9, 86399, 24, 0, false},
      {10, 0, 24, 0, true},
      {9, 86400, 24, 0, true},    // the next day's 0:00, read from the day itself
  };
  for (const auto& c : cases) {
    const int noon = march_15_2013 + (c.day - 14) * 86400;
    EXPECT_EQ(resolve_day("z0>=8", c.day, 2, 2, 2013, noon, c.hour, c.minute, c.reference_second),
              c.reached)
        << "day " << c.day << " second " << c.reference_second << " at " << c.hour << ":"
        << c.minute;
  }
}

TEST(Resolve_day, later_month_has_reached_any_rule) {
  const int april_18 = march_15_2013 + 34 * 86400;
  for (const char* rule : {"x1", "xx31", "y0", "z0>=8", "zz0>=15"}) {
    for (int second : {0, 43200, 86399, 86400}) {
      EXPECT_TRUE(resolve_day(rule, 17, 3, 2, 2013, april_18, 24, 0, second)) << rule;
    }
    EXPECT_TRUE(resolve_day(rule, 17, 3, 2, 2013, april_18, 24, 0, -3600)) << rule;
  }
}

// On the first day of the next month a reference second before midnight
// stands on the rule month's last day. March 2016 ended on Thursday the 31st.
TEST(Resolve_day, rule_on_the_last_day_read_from_the_next_month) {
  const int april_1_2016 = 1459468800 + 1800;  // 00:30 of the shifted clock
  const struct {
    const char* rule;
    int hour, minute;
    int reference_second;
    bool reached;
  } cases[] = {
      {"y4", 24, 0, -1800, false},  // 23:30 on the 31st: 24:00 not yet reached
      {"y4", 24, 0, 0, true},
      {"y4", 23, 0, -1800, true},
      {"y4", 23, 45, -1800, false},
      {"xx31", 23, 45, -1, true},
      {"xx30", 24, 0, -1800, true},  // 24:00 of the 30th was reached a day ago
      {"y0", 2, 0, -1800, true},     // the last Sunday, the 27th
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resolve_day(c.rule, 0, 3, 2, 2016, april_1_2016, c.hour, c.minute, c.reference_second),
              c.reached)
        << c.rule << " at " << c.hour << ":" << c.minute << " second " << c.reference_second;
  }
}

}  // namespace
}  // namespace Time_zones
}  // namespace Kaldo_pelltide
