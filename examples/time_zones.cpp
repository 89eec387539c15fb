// Time zones: a zone named by its IANA name and by its Windows name, its
// offsets from UTC at two instants (summer and winter), a local time
// converted to UTC and back, and what an unknown name gives. Exits 1 when
// an answer is not the expected one.
#include <cstdio>
#include <string>

#include "time_zones/rules/day_rules.h"
#include "time_zones/rules/zone_names.h"
#include "time_zones/rules/zone_offsets.h"

namespace Tz = Kaldo_pelltide::Time_zones;

namespace {

int failures = 0;

void check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  if (!ok) ++failures;
}

// Seconds since 1970 as "YYYY-MM-DD hh:mm".
std::string date_text(int seconds) {
  int second_of_day = 0, day = 0, month = 0, year = 0;
  Tz::break_unix(seconds, second_of_day, day, month, year);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", year, month + 1, day + 1, second_of_day / 3600,
                second_of_day / 60 % 60);
  return text;
}

// UTC to the zone's local time: the instant plus both offsets at it.
int local_of_utc(int code, int utc) {
  int standard = 0, daylight = 0;
  Tz::get_offset_for_tz(code, utc, standard, daylight);
  return utc + standard + daylight;
}

// The zone's local time to UTC: the offsets are those of the instant being
// sought, so take them at the local time less the offsets found so far
// (twice settles every local time outside the hour a clock change skips).
int utc_of_local(int code, int local) {
  int utc = local;
  for (int pass = 0; pass < 2; ++pass) {
    int standard = 0, daylight = 0;
    Tz::get_offset_for_tz(code, utc, standard, daylight);
    utc = local - standard - daylight;
  }
  return utc;
}

}  // namespace

int main() {
  // Codes 1 to 407 are zones; 0 is "no such name".
  const int berlin = Tz::olson_string_to_switch_code("Europe/Berlin");
  std::printf("Europe/Berlin: code %d\n", berlin);
  check(berlin >= 1 && berlin <= 407, "an IANA name gives its zone's code");
  check(Tz::windows_string_to_switch_code("W. Europe Standard Time") == berlin,
        "the Windows name standing for it gives the same zone");

  // Offsets in seconds east of UTC: standard time, and the daylight saving on top.
  const int summer = 1719835200;  // 2024-07-01 12:00 UTC
  const int winter = 1705320000;  // 2024-01-15 12:00 UTC
  int standard = 0, daylight = 0;
  Tz::get_offset_for_tz(berlin, summer, standard, daylight);
  std::printf("%s UTC: standard %+d s, daylight saving %+d s\n", date_text(summer).c_str(), standard, daylight);
  check(standard == 3600 && daylight == 3600, "in July Berlin is UTC+1 with an hour of daylight saving");
  Tz::get_offset_for_tz(berlin, winter, standard, daylight);
  std::printf("%s UTC: standard %+d s, daylight saving %+d s\n", date_text(winter).c_str(), standard, daylight);
  check(standard == 3600 && daylight == 0, "in January no daylight saving");

  // Both ways: 12:00 UTC is 14:00 in Berlin in July, and back.
  const int local = local_of_utc(berlin, summer);
  const int back = utc_of_local(berlin, local);
  std::printf("%s UTC is %s in Berlin, which is %s UTC\n", date_text(summer).c_str(), date_text(local).c_str(),
              date_text(back).c_str());
  check(date_text(local) == "2024-07-01 14:00", "UTC to local time");
  check(back == summer, "local time to UTC");

  // An unknown name: code 0, whose offsets are 0 like a zone at UTC+0's.
  // Nothing throws; the code is the only sign, so test the code.
  const int unknown = Tz::olson_string_to_switch_code("Mars/Olympus_Mons");
  Tz::get_offset_for_tz(unknown, summer, standard, daylight);
  std::printf("Mars/Olympus_Mons: code %d, offsets %+d s and %+d s\n", unknown, standard, daylight);
  check(unknown == 0, "an unknown name gives code 0");
  check(Tz::olson_string_to_switch_code("europe/berlin") == 0, "names are compared byte for byte");
  const int london = Tz::olson_string_to_switch_code("Europe/London");
  Tz::get_offset_for_tz(london, winter, standard, daylight);
  check(london != 0 && standard == 0 && daylight == 0, "a zone at UTC+0 has a code of its own");
  return failures == 0 ? 0 : 1;
}
