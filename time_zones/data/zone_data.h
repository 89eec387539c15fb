#pragma once
// The time-zone rules of 1970 through 2037 as constant tables, written by
// scripts/generate_time_zone_rules.py into zone_data.cpp from the IANA
// time-zone database. Read-only from program start: any thread may read them.

#include <cstdint>
#include <string_view>

namespace Kaldo_pelltide {
namespace Time_zones {
namespace Data {

// Zone codes run from 1 to zone_count.
constexpr int zone_count = 407;
// The rule tables hold the years first_year to first_year + year_count - 1:
// 1970 to 2037, and 2038, whose first hours shifted local times may reach.
constexpr int first_year = 1970;
constexpr int year_count = 69;
// The start of a zone's first era, which also covers every earlier instant.
constexpr std::int32_t first_era_start = INT32_MIN;

// The clock in which a rule's time of day is read.
enum class Time_reference : std::uint8_t {
  wall_clock,  // standard offset plus the save in force just before
  standard,    // local standard time
  utc
};

// One zone line of the database in force from `start` (UTC seconds) until the
// next era's start. rule_set is -1 for a line without one; then fixed_save is
// its constant save and largest_save 0; otherwise fixed_save is 0 and
// largest_save the largest save of any rule of the set.
struct Zone_era {
  std::int32_t start;
  std::int32_t standard_offset;
  std::int16_t rule_set;
  std::int32_t fixed_save;
  std::int32_t largest_save;
};

// One daylight-saving rule: from first_year to last_year, in 0-based month
// `month`, on the day that `day_rule` names (one of "xD", "xxDD", "yW",
// "zW>=D", "zzW>=DD"), at hour:minute (hour 0-24) read in `reference`, the
// save becomes `save` seconds.
struct Dst_rule {
  std::int16_t first_year;
  std::int16_t last_year;
  std::int8_t month;
  char day_rule[8];
  std::int8_t hour;
  std::int8_t minute;
  Time_reference reference;
  std::int32_t save;
};

// A rule set in one year: the save carried into the year (that of the set's
// last transition in the years before it, 0 when none) and the year's rules,
// year_rules[first_rule] to year_rules[first_rule + rule_count - 1], in the
// order of their transitions.
struct Rule_set_year {
  std::int32_t carried_save;
  std::uint16_t first_rule;
  std::uint16_t rule_count;
};

// Zone names in code order: zone_names[code - 1].
extern const std::string_view zone_names[zone_count];
// A name outside the zone list that the Windows time-zone table gives as a
// Windows name's IANA zone, with the code of the listed zone that stands for
// it: the one the release links it to, else one with the same offsets at
// every instant of 1970-2037.
struct Other_name {
  std::string_view name;
  std::int16_t code;
};
extern const int other_name_count;
extern const Other_name other_names[];

// The eras of zone `code` are zone_eras[zone_first_era[code - 1]] up to
// zone_eras[zone_first_era[code] - 1], in order of start; the first has
// start first_era_start.
extern const std::uint16_t zone_first_era[zone_count + 1];
extern const Zone_era zone_eras[];
extern const Dst_rule dst_rules[];
// Indices into dst_rules.
extern const std::uint16_t year_rules[];
// The number of rule sets of the release, numbered 0 to rule_set_count - 1
// in its order.
extern const int rule_set_count;
// The largest save of any rule of each set, pre-1970 rules included.
extern const std::int32_t rule_set_largest_saves[];
// rule_set_years[set * year_count + (year - first_year)].
extern const Rule_set_year rule_set_years[];

}  // namespace Data
}  // namespace Time_zones
}  // namespace Kaldo_pelltide
