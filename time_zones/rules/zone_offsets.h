#pragma once
// The standard and daylight-saving offsets of a zone at an instant, from the
// constant rules of 1970 through 2037 (time_zones/data/zone_data.h). Pure
// functions over constant data: callable from any thread; nothing throws,
// allocates or reads the operating system.

namespace Kaldo_pelltide {
namespace Time_zones {

// The first instant past the data: 2038-01-01 00:00:00 UTC.
constexpr int end_of_zone_data = 2145916800;

// Writes the standard offset and the daylight-saving offset, in seconds east
// of UTC, of zone `code` at `time` (seconds since 1970-01-01 00:00:00 UTC):
// local time = time + standard_offset + daylight_offset. Code 0 or outside
// 1-407 writes 0 to both. For a valid code, a time at or after
// end_of_zone_data writes nothing: both keep what the caller put in them.
// Instants before 1970 take the zone's first era.
void get_offset_for_tz(int code, int time, int& standard_offset, int& daylight_offset);

// get_offset_for_tz with the two outputs in the other order.
void get_offset_helper(int code, int time, int& daylight_offset, int& standard_offset);

// Writes to `daylight_offset` the save of rule set `rule_set` at the shifted
// local time `local_time` (the instant plus the era's standard offset plus
// the set's largest save), whose break_unix fields are the next four
// arguments; `standard_offset` is the era's. An unknown set gives 0.
void resolve_ruleset(int rule_set, int local_time, int day_of_month, int month, int year,
                     int second_of_day, int& daylight_offset, int standard_offset);

}  // namespace Time_zones
}  // namespace Kaldo_pelltide
