#include "time_zones/rules/zone_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "time_zones/data/zone_data.h"

namespace Kaldo_pelltide {
namespace Time_zones {
namespace {

struct Name_case {
  const char* name;
  int olson_code;
  int windows_code;
};

TEST(Zone_names, codes_from_names) {
  const Name_case cases[] = {
      {"Africa/Algiers", 1, 0},
      {"America/New_York", 263, 0},
      {"Europe/Berlin", 209, 0},
      {"America/Caracas", 407, 0},
      {"WET", 189, 0},
      {"EST", 256, 0},
      {"PST8PDT", 262, 0},
      {"Pacific/Honolulu", 277, 0},
      {"america/new_york", 0, 0},
      {"America/New_York ", 0, 0},
      {"", 0, 0},
      {"Eastern Standard Time", 0, 263},
      {"Pacific Standard Time", 0, 269},
      {"Pacific Standard Time (Mexico)", 0, 331},
      {"W. Europe Standard Time", 0, 209},
      {"AUS Eastern Standard Time", 0, 147},
      {"Samoa Standard Time", 0, 177},
      // Rows whose IANA name the list holds under another name.
      {"India Standard Time", 0, 92},
      {"Nepal Standard Time", 0, 119},
      {"US Eastern Standard Time", 0, 280},
      {"Argentina Standard Time", 0, 362},
      {"eastern standard time", 0, 0},
      {"Eastern Standard Time ", 0, 0},
      // Other names the database gives listed zones are not listed.
      {"Asia/Calcutta", 0, 0},
      {"America/Indianapolis", 0, 0},
      {"Etc/GMT", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(olson_string_to_switch_code(c.name), c.olson_code) << c.name;
    EXPECT_EQ(windows_string_to_switch_code(c.name), c.windows_code) << c.name;
  }
  // "UTC" is a Windows name only: it reaches a zone at UTC+0.
  EXPECT_EQ(olson_string_to_switch_code("UTC"), 0);
  EXPECT_NE(windows_string_to_switch_code("UTC"), 0);
  // Names are compared with their length: an embedded NUL makes another name.
  EXPECT_EQ(olson_string_to_switch_code(std::string("CET\0", 4)), 0);
  EXPECT_EQ(windows_string_to_switch_code(std::string("UTC+12\0", 7)), 0);
}

TEST(Zone_names, every_listed_name_gives_its_code) {
  std::set<std::string_view> names;
  for (int code = 1; code <= Data::zone_count; ++code) {
    const std::string name(Data::zone_names[code - 1]);
    EXPECT_EQ(olson_string_to_switch_code(name), code) << name;
    EXPECT_NE(name.rfind("Etc/", 0), 0u) << name;
    names.insert(Data::zone_names[code - 1]);
  }
  EXPECT_EQ(names.size(), 407u);
}

// Every Windows name reaches a zone but "Dateline Standard Time" (UTC-12,
// which no listed zone keeps); a row whose IANA name is listed reaches that
// name's zone.
TEST(Zone_names, windows_rows_reach_zones) {
  std::set<std::string_view> windows_names;
  std::set<std::string_view> iana_names;
  for (const auto& row : windows_zone_table) {
    windows_names.insert(row.first);
    iana_names.insert(row.second);
    const int code = windows_string_to_switch_code(std::string(row.first));
    EXPECT_EQ(code == 0, row.first == "Dateline Standard Time") << row.first;
    const int listed = olson_string_to_switch_code(std::string(row.second));
    if (listed != 0) {
      EXPECT_EQ(code, listed) << row.first;
    }
  }
  EXPECT_EQ(windows_names.size(), 99u);
  EXPECT_EQ(iana_names.size(), 99u);
}

}  // namespace
}  // namespace Time_zones
}  // namespace Kaldo_pelltide
