// The extra-data mixer: which integer data a merged result takes from its
// primary and secondary.
#include "routing/directions/recognition/extra_data_mixer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Mixer_extra_ = Recognition_result::Extra_data_type;
using Mixer_ints_ = std::map<int, int>;  // extra-data type number -> value

// Types the result lacks get no entry, so comparing whole maps catches a datum that was wrongly
// carried over as well as one that is missing.
Mixer_ints_ mixed_ints_(const Recognition_result& result) {
  Mixer_ints_ ints;
  // The upper bound must reach the highest type number used in the table below, now 26; a type
  // beyond it would be left out of the comparison unnoticed.
  for (int type = 0; type <= 26; ++type) {
    int value = 0;
    // The returned flag, not the value, decides whether a type is present, so a stored 0 stays
    // distinct from an absent datum.
    if (result.get_extra(static_cast<Mixer_extra_>(type), value)) ints[type] = value;
  }
  return ints;
}

// Both sides usually hold different values for one type, so the outcome shows which side it came
// from. For type 4, 7 and 9 give 9 in either order, while a lone -3 stays -3: an absent side does
// not count as 0.
TEST(Extra_data_mixer, strategies_per_type) {
  struct Case {
    const char* name;
    Mixer_ints_ primary, secondary, expected;
  };
  const Case cases[] = {
      {"nothing", {}, {}, {}},
      {"copy primary: 3, 15, 2, 25",
       {{3, 1}, {15, 2}, {2, 3}, {25, 4}},
       {{3, 9}, {15, 9}, {2, 9}, {25, 9}},
       {{3, 1}, {15, 2}, {2, 3}, {25, 4}}},
      {"copy primary ignores the secondary", {}, {{3, 9}, {15, 9}, {2, 9}, {25, 9}}, {}},
      {"copy max of both", {{4, 7}}, {{4, 9}}, {{4, 9}}},
      {"copy max keeps the larger primary", {{4, 9}}, {{4, 7}}, {{4, 9}}},
      {"copy max of the secondary alone", {}, {{4, 9}}, {{4, 9}}},
      {"copy max of the primary alone", {{4, -3}}, {}, {{4, -3}}},
      {"copy any prefers the primary",
       {{7, 1}, {10, 2}, {16, 3}, {26, 4}},
       {{7, 5}, {10, 6}, {16, 7}, {26, 8}},
       {{7, 1}, {10, 2}, {16, 3}, {26, 4}}},
      {"copy any takes the secondary's", {}, {{7, 5}, {10, 6}, {16, 7}, {26, 8}}, {{7, 5}, {10, 6}, {16, 7}, {26, 8}}},
      {"other types are not carried", {{0, 1}, {6, 2}, {19, 3}}, {{8, 4}, {12, 5}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recognition_result primary("p", Recognition_result::Result_type::maneuver);
    Recognition_result secondary("s", Recognition_result::Result_type::maneuver);
    for (const auto& datum : c.primary) primary.set_extra(static_cast<Mixer_extra_>(datum.first), datum.second);
    for (const auto& datum : c.secondary) secondary.set_extra(static_cast<Mixer_extra_>(datum.first), datum.second);
    primary.set_extra(Mixer_extra_::maneuver_azimuth, 12.5);  // a real datum: never mixed
    Recognition_result target("t", Recognition_result::Result_type::maneuver);
    Extra_data_mixer::mix(primary, secondary, target);
    EXPECT_EQ(mixed_ints_(target), c.expected);
    double azimuth = 0.0;
    // The target starts without an azimuth and only the primary was given one, so finding it here
    // would mean that the mix had copied it.
    EXPECT_FALSE(target.get_extra(Mixer_extra_::maneuver_azimuth, azimuth));
  }
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
