#pragma once
// Calendar arithmetic and the day rules of daylight-saving transitions: an
// instant split into calendar fields, a weekday searched in the current
// month, and a rule's day string tested against a local date and time.
// Pure functions of their arguments, callable from any thread.

namespace Kaldo_pelltide {
namespace Time_zones {

// Splits `seconds` after 1970-01-01 00:00:00 into the second of the day
// (0-86399), the 0-based day of the month, the 0-based month and the year,
// by the Gregorian calendar. Returns 1.
// Requires: 0 <= seconds.
int break_unix(int seconds, int& second_of_day, int& day_of_month, int& month, int& year);

// The 0-based day of the current month of the first day on or after 0-based
// day `start_day` whose weekday is `weekday` (0 Sunday to 6 Saturday). The
// current month is the one in which `local_time` (seconds since the epoch)
// falls, `day_of_month`, `month` and `year` being its fields from break_unix.
// The result passes the month's last day when no such weekday is left in it.
int get_specific_dom(int day_of_month, int year, int month, int weekday, int start_day,
                     int local_time);

// Whether the transition of a rule with day string `rule` in month
// `rule_month` at hour:minute (in the rule's clock) has been reached at the
// local time `local_time`, whose fields are `day_of_month`, `month` and
// `year`, and whose second of day in the rule's clock is `reference_second`
// (which may lie a day outside 0-86399). `rule` is one of "xD", "xxDD",
// "yW", "zW>=D", "zzW>=DD" (D a day digit, W a weekday digit); the ">=" is
// not read. A month later than `rule_month` has reached it, except on its
// first day while `reference_second` is negative: that clock still stands on
// the rule month's last day and is compared there. A rule at 24:00 is
// reached from the start of the next day.
// Requires: `rule` in one of the five forms.
bool resolve_day(char const* rule, int day_of_month, int month, int rule_month, int year,
                 int local_time, int hour, int minute, int reference_second);

}  // namespace Time_zones
}  // namespace Kaldo_pelltide
