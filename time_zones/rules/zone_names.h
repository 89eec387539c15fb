#pragma once
// Zone codes from IANA and Windows time-zone names. Code 0 is no zone; 1 to
// 407 are the zones of the engine's zone list (time_zones/data/zone_data.h).
// Constant data, read-only from program start: callable from any thread.

#include <string>
#include <string_view>
#include <utility>

namespace Kaldo_pelltide {
namespace Time_zones {

constexpr int windows_zone_count = 99;

// Windows time-zone names with the IANA zone name each stands for, in the
// order in which a Windows name is looked up.
extern const std::pair<std::string_view, std::string_view> windows_zone_table[windows_zone_count];

// The code of the listed zone whose name equals `name` byte for byte
// (case-sensitive, untrimmed), 0 when none does. Another name that the IANA
// database gives a listed zone is not listed and gives 0.
int olson_string_to_switch_code(std::string const& name);

// The code of the IANA name in the first row of windows_zone_table whose
// Windows name equals `name` byte for byte; for an IANA name the list does
// not hold, the code of the listed zone that stands for it
// (Data::other_names). 0 when no row matches, and for "Dateline Standard
// Time", whose zone no listed zone matches.
int windows_string_to_switch_code(std::string const& name);

}  // namespace Time_zones
}  // namespace Kaldo_pelltide
