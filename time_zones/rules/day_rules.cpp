// Calendar arithmetic and day rules of the time-zone rules: Gregorian
// arithmetic from the epoch (days to civil dates as in H. Hinnant,
// "chrono-Compatible Low-Level Date Algorithms", civil_from_days).
#include "time_zones/rules/day_rules.h"

namespace Kaldo_pelltide {
namespace Time_zones {
namespace {

constexpr int seconds_per_day = 86400;
constexpr int days_per_week = 7;
// 1970-01-01, epoch day 0, was a Thursday: day n has weekday (n - 3) mod 7.
constexpr int epoch_weekday_shift = 3;

int weekday_of(int epoch_day) {
  int w = (epoch_day - epoch_weekday_shift) % days_per_week;
  return w < 0 ? w + days_per_week : w;
}

// Within 1970-2037 every fourth year is a leap year, exactly as the
// Gregorian rule says (2000 is one).
int month_length(int year, int month) {
  static constexpr int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 1 && year % 4 == 0 ? 29 : lengths[month];
}

int digit(char c) { return c - '0'; }

}  // namespace

int break_unix(int seconds, int& second_of_day, int& day_of_month, int& month, int& year) {
  const int days = seconds / seconds_per_day;
  second_of_day = seconds % seconds_per_day;
  // Counted from 0000-03-01 in 400-year eras, the leap day last in its year.
  const int z = days + 719468;
  const int era = z / 146097;
  const int day_of_era = z - era * 146097;
  const int year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const int day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const int march_month = (5 * day_of_year + 2) / 153;
  day_of_month = day_of_year - (153 * march_month + 2) / 5;
  month = march_month < 10 ? march_month + 2 : march_month - 10;
  year = year_of_era + era * 400 + (month <= 1 ? 1 : 0);
  return 1;
}

int get_specific_dom(int day_of_month, int /*year*/, int /*month*/, int weekday, int start_day,
                     int local_time) {
  const int start = local_time / seconds_per_day - day_of_month + start_day;
  int moved = 0;
  while (moved < days_per_week - 1 && weekday_of(start + moved) != weekday) {
    ++moved;
  }
  return start_day + moved;
}

bool resolve_day(char const* rule, int day_of_month, int month, int rule_month, int year,
                 int local_time, int hour, int minute, int reference_second) {
  if (month > rule_month) {
    // A clock read before midnight of the shifted day can still stand on
    // the rule month's last day (a rule at 24:00 or late in the evening of
    // that day): read that day as the day past the rule month's last.
    if (month != rule_month + 1 || day_of_month != 0 || reference_second >= 0) {
      return true;
    }
    month = rule_month;
    day_of_month = month_length(year, rule_month);
  }
  int transition_day;
  if (rule[0] == 'x') {
    transition_day = rule[1] == 'x' ? 10 * digit(rule[2]) + digit(rule[3]) - 1 : digit(rule[1]) - 1;
  } else if (rule[0] == 'y') {
    transition_day = get_specific_dom(day_of_month, year, month, digit(rule[1]),
                                      month_length(year, month) - days_per_week, local_time);
  } else if (rule[1] == 'z') {
    transition_day = get_specific_dom(day_of_month, year, month, digit(rule[2]),
                                      10 * digit(rule[5]) + digit(rule[6]) - 1, local_time);
  } else {
    transition_day = get_specific_dom(day_of_month, year, month, digit(rule[1]),
                                      digit(rule[4]) - 1, local_time);
  }
  int reference_day = day_of_month;
  int second = reference_second;
  if (second >= seconds_per_day) {
    ++reference_day;
    second -= seconds_per_day;
  } else if (second < 0) {
    --reference_day;
    second += seconds_per_day;
  }
  if (reference_day != transition_day) {
    return reference_day > transition_day;
  }
  return second >= hour * 3600 + minute * 60;
}

}  // namespace Time_zones
}  // namespace Kaldo_pelltide
