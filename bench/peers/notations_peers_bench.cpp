// MGRS encoding and decoding of 10^6 points, the engine's batch calls
// (pe_geog_to_mgrs, pe_mgrs_to_geog) side by side with GeographicLib's
// UTMUPS and MGRS per point, on the same points and strings in one run:
// points of one UTM zone (a batch of one area, the engine's set-up made
// once) and points anywhere in the grid (a new zone at nearly every point).
// Both read to the south-west corner of the square and write 1 m digits.
#include <benchmark/benchmark.h>

#include <GeographicLib/MGRS.hpp>
#include <GeographicLib/UTMUPS.hpp>
#include <string>
#include <vector>

#include "bench/inputs/random_pairs.h"
#include "bench/peers/side_by_side.h"
#include "projection/notations/mgrs.h"

namespace {

using namespace Kaldo_pelltide::Projection;
using Kaldo_pelltide::Bench::side_by_side;

constexpr int kPoints = 1000000;
constexpr int kPrecision = 5;

struct Input {
  std::vector<double> points;         // lon, lat in degrees
  std::vector<std::string> texts;     // GeographicLib's strings of the points
  std::vector<const char*> pointers;  // into texts
};

const Input& input_(bool one_zone) {
  static Input inputs[2];
  Input& in = inputs[one_zone ? 1 : 0];
  if (!in.points.empty()) return in;
  in.points = Kaldo_pelltide::Bench::random_pairs(21, kPoints, one_zone ? 12.0 : -180.0, one_zone ? 18.0 : 180.0,
                                                  one_zone ? 40.0 : -80.0, one_zone ? 56.0 : 84.0);
  in.texts.resize(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    const double x = in.points[2 * i], y = in.points[2 * i + 1];
    int zone;
    bool northp;
    double e, n;
    GeographicLib::UTMUPS::Forward(y, x, zone, northp, e, n);
    GeographicLib::MGRS::Forward(zone, northp, e, n, y, kPrecision, in.texts[i]);
  }
  for (const std::string& t : in.texts) in.pointers.push_back(t.c_str());
  return in;
}

// The counters per point rather than per batch of kPoints.
void per_point_(benchmark::State& state) {
  state.counters["engine_ns"] = state.counters["engine_ns"] / kPoints;
  state.counters["peer_ns"] = state.counters["peer_ns"] / kPoints;
}

void encode(benchmark::State& state) {
  const Input& in = input_(state.range(0) != 0);
  std::vector<std::vector<char>> buffers(kPoints, std::vector<char>(40));
  std::vector<char*> strings(kPoints);
  for (int i = 0; i < kPoints; ++i) strings[i] = buffers[i].data();
  std::string text;
  side_by_side(
      state,
      [&] {
        if (pe_geog_to_mgrs(nullptr, kPoints, in.points.data(), kPrecision, 0, strings.data()) != kPoints)
          state.SkipWithError("points not written");
        benchmark::DoNotOptimize(strings.data());
      },
      [&] {
        for (int i = 0; i < kPoints; ++i) {
          int zone;
          bool northp;
          double e, n;
          const double lat = in.points[2 * i + 1];
          GeographicLib::UTMUPS::Forward(lat, in.points[2 * i], zone, northp, e, n);
          GeographicLib::MGRS::Forward(zone, northp, e, n, lat, kPrecision, text);
          benchmark::DoNotOptimize(text.data());
        }
      });
  per_point_(state);
  state.SetLabel(state.range(0) != 0 ? "one zone" : "anywhere");
}

void decode(benchmark::State& state) {
  const Input& in = input_(state.range(0) != 0);
  std::vector<double> points(2 * kPoints);
  side_by_side(
      state,
      [&] {
        if (pe_mgrs_to_geog(nullptr, kPoints, in.pointers.data(), points.data()) != kPoints)
          state.SkipWithError("strings not read");
        benchmark::DoNotOptimize(points.data());
      },
      [&] {
        for (int i = 0; i < kPoints; ++i) {
          int zone, prec;
          bool northp;
          double e, n, lat, lon;
          GeographicLib::MGRS::Reverse(in.texts[i], zone, northp, e, n, prec, false);
          GeographicLib::UTMUPS::Reverse(zone, northp, e, n, lat, lon);
          benchmark::DoNotOptimize(lat);
          benchmark::DoNotOptimize(lon);
        }
      });
  per_point_(state);
  state.SetLabel(state.range(0) != 0 ? "one zone" : "anywhere");
}

BENCHMARK(encode)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(decode)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
