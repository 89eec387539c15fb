// Zone offsets against ICU's icu::TimeZone::getOffset on the same 10^6
// (zone, instant) pairs: zones drawn from the 407 of the zone list, instants
// uniform over 1970-2037. Both sides resolve their zones once beforehand (the
// engine's codes, ICU's TimeZone objects), as a network does when it opens.
// ICU answers from its own copy of the database; the counter `differing`
// gives the share of pairs whose total offsets differ, for information.
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "time_zones/data/zone_data.h"
#include "time_zones/rules/zone_names.h"
#include "time_zones/rules/zone_offsets.h"

namespace {

namespace Bench = Kaldo_pelltide::Bench;
namespace Time_zones = Kaldo_pelltide::Time_zones;

constexpr int pair_count = 1000000;

struct Pair {
  int code;
  int instant;
};

void BM_zone_offsets_10e6(benchmark::State& state) {
  std::vector<std::unique_ptr<icu::TimeZone>> icu_zones(Time_zones::Data::zone_count + 1);
  for (int code = 1; code <= Time_zones::Data::zone_count; ++code) {
    const std::string name(Time_zones::Data::zone_names[code - 1]);
    if (Time_zones::olson_string_to_switch_code(name) != code) std::abort();
    icu_zones[code].reset(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(name)));
  }
  std::vector<Pair> pairs(pair_count);
  std::uint64_t seed = 2013;
  for (auto& pair : pairs) {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    pair.code = 1 + int((seed >> 33) % Time_zones::Data::zone_count);
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    pair.instant = int((seed >> 33) % std::uint64_t(Time_zones::end_of_zone_data));
  }
  int differing = 0;
  for (const auto& pair : pairs) {
    int standard = 0, daylight = 0;
    Time_zones::get_offset_for_tz(pair.code, pair.instant, standard, daylight);
    std::int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    icu_zones[pair.code]->getOffset(double(pair.instant) * 1000.0, false, raw, dst, status);
    if (U_FAILURE(status)) std::abort();
    differing += standard + daylight != (raw + dst) / 1000;
  }
  // One call is one pair; a round walks all 10^6 of them.
  std::int64_t check = 0;
  std::size_t engine_next = 0;
  std::size_t peer_next = 0;
  Bench::side_by_side(
      state,
      [&] {
        const Pair& pair = pairs[engine_next];
        engine_next = engine_next + 1 == pairs.size() ? 0 : engine_next + 1;
        int standard = 0, daylight = 0;
        Time_zones::get_offset_for_tz(pair.code, pair.instant, standard, daylight);
        check += standard + daylight;
      },
      [&] {
        const Pair& pair = pairs[peer_next];
        peer_next = peer_next + 1 == pairs.size() ? 0 : peer_next + 1;
        std::int32_t raw = 0, dst = 0;
        UErrorCode status = U_ZERO_ERROR;
        icu_zones[pair.code]->getOffset(double(pair.instant) * 1000.0, false, raw, dst, status);
        check += raw + dst;
      },
      pair_count);
  benchmark::DoNotOptimize(check);
  state.counters["differing"] = double(differing) / pair_count;
}

}  // namespace

BENCHMARK(BM_zone_offsets_10e6)->Unit(benchmark::kMillisecond);
