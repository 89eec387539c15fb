// Single-line geocoding through the composite locator of two generated towns
// of 10^5 addresses each (towns_bench.loc over streets_bench and
// streets_bench2) against the yardstick of the same two single locators
// asked one after the other by the benchmark, their candidates appended, on
// the same 2,000 texts (half from each town). Both sides share one memory
// manager across their two towns, as a composite's members do. The counters
// give the candidates each side returned (they must agree).
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "bench_locators.h"
#include "common/json_value.h"
#include "geocoding/locators/geocoder.h"
#include "geocoding/locators/locator_file.h"
#include "geocoding/store/memory_manager_impl.h"

namespace {

namespace Bench = Kaldo_pelltide::Bench;
namespace gc = Kaldo_pelltide::Geocoding;
using Kaldo_pelltide::Common::JSON_object;

// Every 97th record's text of each town, alternating towns.
std::vector<std::string> composite_bench_texts() {
  std::ifstream in(std::string(PELLTIDE_BENCH_LOCATORS) + "/manifest.json");
  std::stringstream text;
  text << in.rdbuf();
  const JSON_object manifest(text.str());
  std::vector<std::vector<std::string>> towns;
  for (const char* name : {"streets_bench", "streets_bench2"}) {
    const auto m = manifest.get_JSON_object(name);
    const auto streets = m->get_JSON_array("streets");
    const auto records = m->get_JSON_array("records");
    std::vector<std::string> texts;
    for (unsigned i = 0; i < records->size() && texts.size() < 1000; i += 97) {
      const auto r = records->get_JSON_array(i);
      texts.push_back(r->get_string(0) + " " + streets->get_string(static_cast<unsigned>(r->get_int64(1))));
    }
    towns.push_back(std::move(texts));
  }
  std::vector<std::string> out;
  for (std::size_t i = 0; i < towns[0].size() && i < towns[1].size(); ++i) {
    out.push_back(towns[0][i]);
    out.push_back(towns[1][i]);
  }
  return out;
}

std::unique_ptr<gc::Geocoder> composite_bench_locator(const char* file, const std::shared_ptr<gc::Memory_manager>& memory) {
  return gc::create_locator(std::string(PELLTIDE_BENCH_LOCATORS) + "/" + file, gc::Geocoder_settings(), true, memory);
}

std::shared_ptr<gc::Memory_manager> composite_bench_memory() {
  auto memory = std::make_shared<gc::Memory_manager_impl>();
  memory->set_memory_size(gc::Geocoder_settings::default_memory_limit);
  return memory;
}

void BM_composite_of_two_towns_against_both_asked_in_turn(benchmark::State& state) {
  const std::vector<std::string> texts = composite_bench_texts();
  const auto composite = composite_bench_locator("towns_bench.loc", composite_bench_memory());
  const auto shared = composite_bench_memory();
  const auto town1 = composite_bench_locator("streets_bench.loc", shared);
  const auto town2 = composite_bench_locator("streets_bench2.loc", shared);
  std::size_t engine_candidates = 0;
  std::size_t peer_candidates = 0;
  std::vector<gc::Address_candidate> out;
  std::vector<gc::Address_candidate> part;
  auto engine_side = [&] {
    engine_candidates = 0;
    for (const std::string& t : texts) {
      composite->geocode_address({{"SingleLine", t}}, false, false, nullptr, nullptr, nullptr, out);
      engine_candidates += out.size();
    }
  };
  auto peer_side = [&] {
    peer_candidates = 0;
    for (const std::string& t : texts) {
      const std::unordered_map<std::string, std::string> address{{"SingleLine", t}};
      out.clear();
      for (gc::Geocoder* town : {town1.get(), town2.get()}) {
        town->geocode_address(address, false, false, nullptr, nullptr, nullptr, part);
        for (gc::Address_candidate& c : part) out.push_back(std::move(c));
      }
      peer_candidates += out.size();
    }
  };
  Bench::side_by_side(state, engine_side, peer_side);
  state.counters["engine_candidates"] = double(engine_candidates);
  state.counters["peer_candidates"] = double(peer_candidates);
  state.counters["texts"] = double(texts.size());
}

}  // namespace

BENCHMARK(BM_composite_of_two_towns_against_both_asked_in_turn)->Unit(benchmark::kMillisecond)->Iterations(3);

