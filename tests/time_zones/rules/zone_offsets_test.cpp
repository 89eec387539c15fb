/*
 * Checks how a zone's offset from UTC at a given second splits into a standard part and a
 * daylight-saving part. Table rows name a zone, and expect_offsets turns the name into a code,
 * asks for both parts and compares them. Many rows come in pairs one second apart, so a transition
 * placed a second early or late fails. The other tests cover codes without a zone, both ends of
 * the time range, and two lower-level functions called directly.
 */
#include "time_zones/rules/zone_offsets.h"

#include <gtest/gtest.h>

#include <climits>

#include "time_zones/rules/zone_names.h"

namespace Kaldo_pelltide {
namespace Time_zones {
namespace {

// Times are UTC seconds since 1970, offsets are seconds, positive east of Greenwich. The daylight
// part is the save alone, not the total: New York in summer is -18000 and 3600, together -14400.
struct Offset_case {
  const char* zone;
  int time;
  int standard_offset;
  int daylight_offset;
};

void expect_offsets(const Offset_case& c) {
  const int code = olson_string_to_switch_code(c.zone);
  // Leaves only this helper on failure, so a misspelt zone fails its own row and the caller's loop
  // goes on.
  ASSERT_NE(code, 0) << c.zone;
  // No row expects -1, so an output that is never written fails the comparison.
  int standard = -1;
  int daylight = -1;
  get_offset_for_tz(code, c.time, standard, daylight);
  EXPECT_EQ(standard, c.standard_offset) << c.zone << " at " << c.time;
  EXPECT_EQ(daylight, c.daylight_offset) << c.zone << " at " << c.time;
}

TEST(Zone_offsets, worked_examples) {
  const Offset_case cases[] = {
      {"America/New_York", 1362898799, -18000, 0},     // 2013-03-10 06:59:59 UTC
      {"America/New_York", 1362898800, -18000, 3600},
      {"America/New_York", 1383458399, -18000, 3600},  // 2013-11-03 05:59:59 UTC
      {"America/New_York", 1383458400, -18000, 0},
      {"Australia/Sydney", 1358208000, 36000, 3600},   // 2013-01-15: southern summer
      {"Australia/Sydney", 1365263999, 36000, 3600},   // 2013-04-06 15:59:59 UTC
      {"Australia/Sydney", 1365264000, 36000, 0},
      {"Australia/Sydney", 1373846400, 36000, 0},      // 2013-07-15
      {"Australia/Sydney", 1380988799, 36000, 0},      // 2013-10-05 15:59:59 UTC
      {"Australia/Sydney", 1380988800, 36000, 3600},
      {"Asia/Kolkata", 0, 19800, 0},
      {"Asia/Kolkata", 1373846400, 19800, 0},
      {"Asia/Kolkata", end_of_zone_data - 1, 19800, 0},
      {"America/Caracas", 1197183599, -14400, 0},      // 2007-12-09 06:59:59 UTC
      {"America/Caracas", 1197183600, -16200, 0},
      {"Europe/Moscow", 1120176000, 10800, 3600},      // 2005-07-01
      {"Europe/Moscow", 1135036800, 10800, 0},         // 2005-12-20
      {"Europe/Moscow", 1341100800, 14400, 0},         // 2012-07-01
      {"America/New_York", 1358208000, -18000, 0},     // northern winter
      // The last second of the data: east of Greenwich the local clock reads
      // 2038 already, and the save carried into 2038 applies.
      {"Australia/Sydney", end_of_zone_data - 1, 36000, 3600},
      {"Pacific/Kiritimati", end_of_zone_data - 1, 50400, 0},
      {"America/New_York", end_of_zone_data - 1, -18000, 0},
  };
  for (const auto& c : cases) {
    expect_offsets(c);
  }
}

// A UTC rule ignores the save in force: Berlin changes at 1:00 UTC both in spring and in autumn.
// The Chatham rows at 3:00 and 3:44 have a later hour but a smaller minute than 2:45, so hour and
// minute must be compared as one time.
TEST(Zone_offsets, rule_clocks) {
  const Offset_case cases[] = {
      // Rules read in UTC east of Greenwich: 1:00 UTC on the last Sundays.
      {"Europe/Berlin", 1364691599, 3600, 0},          // 2013-03-31 00:59:59 UTC
      {"Europe/Berlin", 1364691600, 3600, 3600},
      {"Europe/Berlin", 1382835599, 3600, 3600},       // 2013-10-27 00:59:59 UTC
      {"Europe/Berlin", 1382835600, 3600, 0},
      // 2:45 local standard time (12:45 east): 2013-09-29, 14:00 UTC the day before.
      {"Pacific/Chatham", 1380376799, 45900, 0},
      {"Pacific/Chatham", 1380376800, 45900, 3600},
      {"Pacific/Chatham", 1380377700, 45900, 3600},    // 3:00 standard time
      {"Pacific/Chatham", 1380380340, 45900, 3600},    // 3:44 standard time
      // 24:00 on the last Thursday of March 2015: 0:00 of Friday the 27th.
      {"Asia/Amman", 1427407199, 7200, 0},             // 2015-03-26 21:59:59 UTC
      {"Asia/Amman", 1427407200, 7200, 3600},
  };
  for (const auto& c : cases) {
    expect_offsets(c);
  }
}

TEST(Zone_offsets, codes_outside_the_list_give_zero) {
  for (int code : {0, 408, -1, INT_MIN, INT_MAX}) {
    // An unlisted code gives zeros even from end_of_zone_data on, where a listed code leaves the
    // outputs alone.
    for (int time : {INT_MIN, 0, 1373846400, end_of_zone_data, INT_MAX}) {
      int standard = 77;
      int daylight = 77;
      get_offset_for_tz(code, time, standard, daylight);
      EXPECT_EQ(standard, 0) << code << " " << time;
      EXPECT_EQ(daylight, 0) << code << " " << time;
    }
  }
}

// Past the data nothing is written: the caller's values stay.
TEST(Zone_offsets, end_of_data_keeps_the_outputs) {
  for (int code : {1, 92, 263, 407}) {
    for (int time : {end_of_zone_data, end_of_zone_data + 1, INT_MAX}) {
      int standard = 123;
      int daylight = -456;
      get_offset_for_tz(code, time, standard, daylight);
      EXPECT_EQ(standard, 123);
      EXPECT_EQ(daylight, -456);
    }
    int standard = 123;
    int daylight = -456;
    // One second earlier the outputs are written, which fixes end_of_zone_data as the first second
    // without data.
    get_offset_for_tz(code, end_of_zone_data - 1, standard, daylight);
    EXPECT_NE(standard, 123) << code;
  }
}

// At INT_MIN, adding New York's -18000 in int would overflow.
TEST(Zone_offsets, before_1970_the_first_era_applies) {
  const Offset_case cases[] = {
      {"America/New_York", -1, -18000, 0},
      {"America/New_York", INT_MIN, -18000, 0},
      {"Australia/Sydney", -1, 36000, 0},
      {"Asia/Kolkata", INT_MIN, 19800, 0},
  };
  for (const auto& c : cases) {
    expect_offsets(c);
  }
}

// Both outputs are plain ints, so a swapped call still compiles; the two different expected values
// expose it.
TEST(Zone_offsets, helper_takes_the_outputs_the_other_way_round) {
  int daylight = 0;
  int standard = 0;
  get_offset_helper(263, 1362898800, daylight, standard);
  EXPECT_EQ(standard, -18000);
  EXPECT_EQ(daylight, 3600);
}

TEST(Resolve_ruleset, unknown_set_gives_zero) {
  // -1 marks an era without a rule set; 100000 exceeds what an era's 16-bit rule_set can hold.
  for (int set : {-1, 100000}) {
    int daylight = 5;
    resolve_ruleset(set, 1373846400, 14, 6, 2013, 0, daylight, 0);
    EXPECT_EQ(daylight, 0);
  }
}

}  // namespace
}  // namespace Time_zones
}  // namespace Kaldo_pelltide
