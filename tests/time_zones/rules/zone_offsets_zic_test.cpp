// The offsets of every zone against those zic compiles from the same release
// (tests/time_zones/data/zic_offsets.txt, written by data_gen/make_zic_offsets.py).
#include "time_zones/rules/zone_offsets.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_data_dir.h"
#include "time_zones/data/zone_data.h"
#include "time_zones/rules/zone_names.h"

namespace Kaldo_pelltide {
namespace Time_zones {
namespace {

struct Sample {
  int instant;
  int offset;  // standard plus daylight-saving offset
  bool daylight;
};

bool operator==(const Sample& a, const Sample& b) {
  return a.instant == b.instant && a.offset == b.offset && a.daylight == b.daylight;
}

struct Zone_samples {
  int code = 0;
  std::string name;
  std::string windows_name;  // for a name outside the list, the Windows name given it
  std::vector<Sample> samples;  // from instant 0, one per transition
};

struct Samples {
  std::vector<Zone_samples> zones;          // the zone list, in code order
  std::vector<Zone_samples> windows_names;  // the Windows table's names outside it
};

Samples read_samples() {
  std::ifstream in(std::string(PELLTIDE_TEST_DATA) + "/zic_offsets.txt");
  Samples all;
  std::vector<Zone_samples>* zones = nullptr;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') {
      continue;
    }
    std::istringstream fields(line);
    char kind = 0;
    if (line[0] == 'Z') {
      zones = &all.zones;
      zones->emplace_back();
      fields >> kind >> zones->back().code >> zones->back().name;
    } else if (line[0] == 'W') {
      zones = &all.windows_names;
      zones->emplace_back();
      fields >> kind >> zones->back().name >> std::ws;
      std::getline(fields, zones->back().windows_name);
      zones->back().code = windows_string_to_switch_code(zones->back().windows_name);
    } else {
      Sample sample{};
      int daylight = 0;
      fields >> sample.instant >> sample.offset >> daylight;
      sample.daylight = daylight != 0;
      zones->back().samples.push_back(sample);
    }
  }
  return all;
}

const Samples& all_samples() {
  static const Samples all = read_samples();
  return all;
}

const std::vector<Zone_samples>& samples() { return all_samples().zones; }

// Compares one instant; returns whether it agreed.
bool agrees(const Zone_samples& zone, int instant, const Sample& expected) {
  int standard = 0;
  int daylight = 0;
  get_offset_for_tz(zone.code, instant, standard, daylight);
  EXPECT_EQ(standard + daylight, expected.offset)
      << zone.name << " at " << instant << " (standard " << standard << ", daylight " << daylight
      << ")";
  EXPECT_EQ(daylight != 0, expected.daylight) << zone.name << " at " << instant;
  return standard + daylight == expected.offset && (daylight != 0) == expected.daylight;
}

TEST(Zone_offsets_zic, table_covers_the_zone_list) {
  const auto& zones = samples();
  ASSERT_EQ(zones.size(), static_cast<size_t>(Data::zone_count));
  for (size_t i = 0; i < zones.size(); ++i) {
    EXPECT_EQ(zones[i].code, static_cast<int>(i) + 1);
    EXPECT_EQ(olson_string_to_switch_code(zones[i].name), zones[i].code) << zones[i].name;
    ASSERT_FALSE(zones[i].samples.empty());
    EXPECT_EQ(zones[i].samples.front().instant, 0);
  }
}

// One second before and at every transition of 1970-2037.
void expect_every_transition(const Zone_samples& zone) {
  int failures = 0;
  const auto& s = zone.samples;
  failures += !agrees(zone, s[0].instant, s[0]);
  for (size_t k = 1; k < s.size() && failures < 4; ++k) {
    failures += !agrees(zone, s[k].instant - 1, s[k - 1]);
    failures += !agrees(zone, s[k].instant, s[k]);
  }
}

TEST(Zone_offsets_zic, every_transition) {
  for (const auto& zone : samples()) {
    expect_every_transition(zone);
  }
}

// A Windows name whose IANA name the list does not hold gets the offsets of
// that name; it gives no zone only when no listed zone has them.
TEST(Zone_offsets_zic, windows_names_outside_the_list) {
  const auto& names = all_samples().windows_names;
  ASSERT_EQ(names.size(), 9u);
  for (const auto& name : names) {
    if (name.code != 0) {
      expect_every_transition(name);
      continue;
    }
    for (const auto& zone : samples()) {
      EXPECT_NE(zone.samples, name.samples) << name.windows_name << " could be " << zone.name;
    }
  }
}

// Between transitions nothing changes: every day of 1970-2037, at an hour
// that moves through the day.
TEST(Zone_offsets_zic, between_transitions) {
  constexpr int day = 86400;
  for (const auto& zone : samples()) {
    int failures = 0;
    size_t k = 0;
    for (int n = 0; n < (end_of_zone_data / day) && failures < 4; ++n) {
      const int instant = n * day + (n * 3607) % day;
      while (k + 1 < zone.samples.size() && zone.samples[k + 1].instant <= instant) {
        ++k;
      }
      failures += !agrees(zone, instant, zone.samples[k]);
    }
  }
}

}  // namespace
}  // namespace Time_zones
}  // namespace Kaldo_pelltide
