// Exact look-ups of every key of the generated 10^5-key dictionary (tests/
// geocoding/data_gen/, item "dict_100k", loaded whole) through the
// dictionary's find under the exact strategy, against std::unordered_map
// <std::string, unsigned> finds of the same keys in UTF-8. The counters also
// give the heap bytes each structure holds (glibc's in-use figure before and
// after building it) and their ratio.
#include <malloc.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "common/json_value.h"
#include "common/string_utils.h"
#include "geocoding/store/bit_stream.h"
#include "geocoding/store/compound_file_input_stream.h"
#include "geocoding/store/dictionary_impl.h"
#include "geocoding/store/stream_factory.h"
#include "test_locators.h"

namespace {

namespace Bench = Kaldo_pelltide::Bench;
namespace gc = Kaldo_pelltide::Geocoding;

// The order of the keys matters: the map stores each key's position as its value, and the
// benchmark expects the dictionary's ids to add up to the same sum.
std::vector<std::string> keys_() {
  std::ifstream in(std::string(PELLTIDE_TEST_LOCATORS) + "/manifest.json");
  std::stringstream text;
  text << in.rdbuf();
  Kaldo_pelltide::Common::JSON_object manifest(text.str());
  auto keys = manifest.get_JSON_object("dictionaries")->get_JSON_object("dict_100k")->get_JSON_array("keys");
  std::vector<std::string> out;
  for (unsigned i = 0; i < keys->size(); ++i) out.push_back(keys->get_string(i));
  return out;
}

std::shared_ptr<gc::Dictionary_impl> dictionary_() {
  auto storage = gc::Stream_factory::open_stream_factory(std::string(PELLTIDE_TEST_LOCATORS) + "/dictionaries.lox");
  auto stream = std::static_pointer_cast<gc::Compound_file_input_stream>(storage->open_file("dict_100k"));
  auto bits = std::make_shared<gc::Bit_stream>(stream, stream->get_size());
  // The two leading 32-bit numbers are read only to move the stream on; the tree is initialized
  // from the position after them.
  bits->read_uint32();
  bits->read_uint32();
  auto tree = std::make_shared<gc::Dictionary_tree>();
  tree->initialize(bits, true);
  auto d = std::make_shared<gc::Dictionary_impl>();
  d->initialize(tree, 0, nullptr);
  return d;
}

// The figure covers the whole process, so between two readings only the structure being measured
// should allocate. The fields of mallinfo2 are size_t and do not wrap at 2 GB as the int fields of
// mallinfo do.
size_t heap_in_use_() { return mallinfo2().uordblks; }

void BM_dictionary_find_against_unordered_map(benchmark::State& state) {
  const std::vector<std::string> keys = keys_();
  // Converted before the first heap reading, so the wide keys count towards neither structure and
  // their conversion is not timed.
  std::vector<std::wstring> wide(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) Kaldo_pelltide::Common::String_utils::string_to_wstring(keys[i], wide[i]);

  malloc_trim(0);
  const size_t before_dictionary = heap_in_use_();
  std::shared_ptr<gc::Dictionary_impl> d = dictionary_();
  gc::Exact_search_strategy exact;
  // The first find reserves the dictionary's step lists; they count as its.
  d->find(wide[0].c_str(), static_cast<unsigned>(wide[0].size()), &exact);
  malloc_trim(0);
  const size_t dictionary_bytes = heap_in_use_() - before_dictionary;

  // The dictionary stays alive through both map readings, so its bytes cancel out in the
  // difference.
  const size_t before_map = heap_in_use_();
  // Held on the heap so that the map object itself is counted, not just its nodes and buckets.
  auto map = std::make_unique<std::unordered_map<std::string, unsigned>>();
  for (unsigned i = 0; i < keys.size(); ++i) map->emplace(keys[i], i);
  const size_t map_bytes = heap_in_use_() - before_map;

  // With 10^5 distinct keys a round adds 0 + 1 + ... + 99,999 = 4,999,950,000, which is already
  // more than 32 bits hold.
  unsigned long long engine_sum = 0;
  unsigned long long peer_sum = 0;
  auto engine = [&] {
    gc::Search_result_item item;
    for (const auto& key : wide) {
      auto found = d->find(key.c_str(), static_cast<unsigned>(key.size()), &exact);
      // Only the first result is taken; a key that is not found adds nothing, as on the peer side.
      if (found->next(&item)) engine_sum += item.id;
    }
  };
  auto peer = [&] {
    for (const auto& key : keys) {
      auto it = map->find(key);
      if (it != map->end()) peer_sum += it->second;
    }
  };
  Bench::side_by_side(state, engine, peer);
  // The sums grow over all rounds, so equality also relies on both sides having run equally often.
  if (engine_sum != peer_sum) state.SkipWithError("the two sides found different keys");
  // Each round looks up every key once, so a round of 10 ms over 10^5 keys means 100 ns per
  // look-up.
  state.counters["lookups_per_round"] = static_cast<double>(keys.size());
  state.counters["dictionary_bytes"] = static_cast<double>(dictionary_bytes);
  state.counters["map_bytes"] = static_cast<double>(map_bytes);
  // Below 1 the dictionary takes less heap than the map.
  state.counters["memory_ratio"] = static_cast<double>(dictionary_bytes) / static_cast<double>(map_bytes);
}

}  // namespace

BENCHMARK(BM_dictionary_find_against_unordered_map)->Unit(benchmark::kMillisecond);
