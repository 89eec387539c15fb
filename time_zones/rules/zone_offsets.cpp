// Zone offsets: the era in force is found by comparing the instant with the
// era starts, the local time is split into calendar fields once, and each
// rule of the year costs one day-rule test.
#include "time_zones/rules/zone_offsets.h"

#include "time_zones/data/zone_data.h"
#include "time_zones/rules/day_rules.h"

namespace Kaldo_pelltide {
namespace Time_zones {

void get_offset_for_tz(int code, int time, int& standard_offset, int& daylight_offset) {
  get_offset_helper(code, time, daylight_offset, standard_offset);
}

void get_offset_helper(int code, int time, int& daylight_offset, int& standard_offset) {
  if (code < 1 || code > Data::zone_count) {
    daylight_offset = 0;
    standard_offset = 0;
    return;
  }
  if (time >= end_of_zone_data) {
    return;
  }
  const int first = Data::zone_first_era[code - 1];
  int index = Data::zone_first_era[code] - 1;
  while (index > first && Data::zone_eras[index].start > time) {
    --index;
  }
  const Data::Zone_era& era = Data::zone_eras[index];
  standard_offset = era.standard_offset;
  if (era.rule_set < 0) {
    daylight_offset = era.fixed_save;
    return;
  }
  daylight_offset = 0;
  // Read with the largest save in force, the local clock is never behind any
  // rule's clock, so a rule's day differs from it by at most one.
  const long long shifted = static_cast<long long>(time) + era.standard_offset + era.largest_save;
  if (shifted < 0) {
    daylight_offset = Data::rule_set_years[era.rule_set * Data::year_count].carried_save;
    return;
  }
  const int local_time = static_cast<int>(shifted);
  int second_of_day = 0;
  int day_of_month = 0;
  int month = 0;
  int year = 0;
  break_unix(local_time, second_of_day, day_of_month, month, year);
  resolve_ruleset(era.rule_set, local_time, day_of_month, month, year, second_of_day,
                  daylight_offset, era.standard_offset);
}

void resolve_ruleset(int rule_set, int local_time, int day_of_month, int month, int year,
                     int second_of_day, int& daylight_offset, int standard_offset) {
  const int year_index = year - Data::first_year;
  if (rule_set < 0 || rule_set >= Data::rule_set_count || year_index < 0 ||
      year_index >= Data::year_count) {
    daylight_offset = 0;
    return;
  }
  const Data::Rule_set_year& rules = Data::rule_set_years[rule_set * Data::year_count + year_index];
  const int largest_save = Data::rule_set_largest_saves[rule_set];
  daylight_offset = rules.carried_save;
  int previous_save = rules.carried_save;
  for (int i = 0; i < rules.rule_count; ++i) {
    const Data::Dst_rule& rule = Data::dst_rules[Data::year_rules[rules.first_rule + i]];
    if (rule.month > month) {
      break;  // the rules stand in month order
    }
    int reference_second = second_of_day - largest_save;
    switch (rule.reference) {
      case Data::Time_reference::utc:
        reference_second -= standard_offset;
        break;
      case Data::Time_reference::standard:
        break;
      case Data::Time_reference::wall_clock:
        reference_second += previous_save;
        break;
    }
    if (resolve_day(rule.day_rule, day_of_month, month, rule.month, year, local_time, rule.hour,
                    rule.minute, reference_second)) {
      daylight_offset = rule.save;
    }
    previous_save = rule.save;
  }
}

}  // namespace Time_zones
}  // namespace Kaldo_pelltide
