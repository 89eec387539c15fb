// The peer of the engine's JSON readers: RapidJSON's DOM parse of the same
// array text, timed side by side with the engine reading it.
#pragma once

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <cstddef>
#include <cstdlib>
#include <string>

#include "bench/peers/side_by_side.h"

namespace Kaldo_pelltide {
namespace Bench {

// `read` reads the whole text through the engine and returns a count to keep
// its work alive; the text must be an array of `array_size` elements.
template <class Read>
void side_by_side_with_rapidjson_dom(benchmark::State& state, const std::string& text, std::size_t array_size,
                                     Read read) {
  rapidjson::Document check;
  check.Parse(text.c_str(), text.size());
  if (check.HasParseError() || check.Size() != array_size) std::abort();
  std::size_t total = 0;
  side_by_side(
      state, [&] { total += read(); },
      [&] {
        rapidjson::Document dom;
        dom.Parse(text.c_str(), text.size());
        total += dom.Size();
      });
  state.counters["bytes"] = double(text.size());
  benchmark::DoNotOptimize(total);
}

}  // namespace Bench
}  // namespace Kaldo_pelltide
