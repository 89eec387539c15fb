// Single-line geocoding through the generated street locator of 10^5
// addresses (10^4 streets) against two yardsticks on the same 10^4 texts:
// - exact texts parsed end to end (grammar walk, street dictionary, the
//   street's records scored) against splitting each text into house and
//   street and looking both up in hash maps of the records;
// - 80% exact and 20% with one vowel of the street misspelt, against SQLite
//   FTS5 with the trigram tokenizer over the same address texts: the quoted
//   text first, and when that finds no row, the text's trigrams OR'ed, the
//   best-ranked row taken.
// The engine asks for the best candidates and, when there are none, for all.
// Hit rates (the first candidate is the record the text was made from) are
// counters beside the times; so is the memory the locator's manager
// allocated against its limit.
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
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
#include "geometry/model/point.h"

namespace {

namespace Bench = Kaldo_pelltide::Bench;
namespace gc = Kaldo_pelltide::Geocoding;
using Kaldo_pelltide::Common::JSON_object;

struct Locator_bench_record {
  std::string house;
  unsigned street;
  double x, y;
};

struct Locator_bench_data {
  std::vector<std::string> streets;
  std::vector<Locator_bench_record> records;
  std::vector<std::string> exact;
  std::vector<std::string> mixed;
  // The record each text was made from (the same for both lists).
  std::vector<std::uint32_t> expected;
};

std::string locator_bench_text(const Locator_bench_data& d, std::uint32_t r) {
  return d.records[r].house + " " + d.streets[d.records[r].street];
}

const Locator_bench_data& locator_bench_data() {
  static const Locator_bench_data data = [] {
    Locator_bench_data d;
    std::ifstream in(std::string(PELLTIDE_BENCH_LOCATORS) + "/manifest.json");
    std::stringstream text;
    text << in.rdbuf();
    const JSON_object manifest(text.str());
    const auto m = manifest.get_JSON_object("streets_bench");
    const auto streets = m->get_JSON_array("streets");
    for (unsigned i = 0; i < streets->size(); ++i) d.streets.push_back(streets->get_string(i));
    const auto records = m->get_JSON_array("records");
    for (unsigned i = 0; i < records->size(); ++i) {
      const auto a = records->get_JSON_array(i);
      d.records.push_back({a->get_string(0), static_cast<unsigned>(a->get_int64(1)), a->get_double(2), a->get_double(3)});
    }
    for (std::uint32_t i = 0; i < 10000; ++i) {
      const std::uint32_t r = static_cast<std::uint32_t>((std::uint64_t(i) * 7919u) % d.records.size());
      d.expected.push_back(r);
      const std::string exact = locator_bench_text(d, r);
      d.exact.push_back(exact);
      std::string mixed = exact;
      if (i % 5 == 4) {
        const std::size_t at = mixed.find_first_of("AEIOU", mixed.find(' ') + 2);
        if (at != std::string::npos) mixed[at] = mixed[at] == 'E' ? 'A' : 'E';
      }
      d.mixed.push_back(mixed);
    }
    return d;
  }();
  return data;
}

struct Locator_bench_engine {
  std::shared_ptr<gc::Memory_manager_impl> memory = std::make_shared<gc::Memory_manager_impl>();
  std::unique_ptr<gc::Geocoder> locator;
  Locator_bench_engine() {
    gc::Geocoder_settings settings;
    settings.unmanaged_dictionaries = std::getenv("LOCATOR_BENCH_UNMANAGED") != nullptr;
    memory->set_memory_size(settings.memory_limit);
    locator = gc::create_locator(std::string(PELLTIDE_BENCH_LOCATORS) + "/streets_bench.loc", settings, true, memory);
  }
  // Texts whose first candidate lies at the record's point. The best
  // candidates only (result mode), and only when there are none (a misspelt
  // street scores below 0 without a similarity score) every candidate.
  std::size_t run(const std::vector<std::string>& texts) {
    const Locator_bench_data& d = locator_bench_data();
    std::size_t right = 0;
    std::vector<gc::Address_candidate> out;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const std::unordered_map<std::string, std::string> address{{"SingleLine", texts[i]}};
      locator->geocode_address(address, false, true, nullptr, nullptr, nullptr, out);
      if (out.empty()) locator->geocode_address(address, false, false, nullptr, nullptr, nullptr, out);
      if (out.empty()) continue;
      const auto* p = dynamic_cast<const Kaldo_pelltide::Geometry::Point*>(out[0].location.get());
      const Locator_bench_record& r = d.records[d.expected[i]];
      if (p && p->is_equal_xy(r.x, r.y)) ++right;
    }
    return right;
  }
};

void locator_bench_memory(benchmark::State& state, Locator_bench_engine& engine) {
  unsigned allowed = 0, allocated = 0, size = 0, unadjustable = 0;
  engine.memory->get_memory_info(&allowed, &allocated, &size, &unadjustable);
  state.counters["memory_allocated"] = allocated;
  state.counters["memory_limit"] = gc::Geocoder_settings::default_memory_limit;
}

void BM_parse_exact_addresses_against_hash_lookups(benchmark::State& state) {
  const Locator_bench_data& d = locator_bench_data();
  Locator_bench_engine engine;
  std::unordered_map<std::string, std::unordered_map<std::string, std::uint32_t>> by_street;
  for (std::uint32_t r = 0; r < d.records.size(); ++r) by_street[d.streets[d.records[r].street]][d.records[r].house] = r;
  std::size_t engine_right = 0, peer_right = 0;
  auto engine_side = [&] { engine_right = engine.run(d.exact); };
  auto peer_side = [&] {
    peer_right = 0;
    for (std::size_t i = 0; i < d.exact.size(); ++i) {
      const std::string& t = d.exact[i];
      const std::size_t blank = t.find(' ');
      const auto street = by_street.find(t.substr(blank + 1));
      if (street == by_street.end()) continue;
      const auto house = street->second.find(t.substr(0, blank));
      if (house != street->second.end() && house->second == d.expected[i]) ++peer_right;
    }
  };
  Bench::side_by_side(state, engine_side, peer_side);
  state.counters["engine_hit_rate"] = double(engine_right) / double(d.exact.size());
  state.counters["peer_hit_rate"] = double(peer_right) / double(d.exact.size());
  locator_bench_memory(state, engine);
}

// The FTS5 side: one table of the address texts, rowid = record + 1.
class Locator_bench_fts5 {
 public:
  Locator_bench_fts5() {
    const Locator_bench_data& d = locator_bench_data();
    sqlite3_open(":memory:", &db_);
    sqlite3_exec(db_, "CREATE VIRTUAL TABLE address USING fts5(text, tokenize='trigram')", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db_, "INSERT INTO address(rowid, text) VALUES(?, ?)", -1, &insert, nullptr);
    for (std::uint32_t r = 0; r < d.records.size(); ++r) {
      const std::string text = locator_bench_text(d, r);
      sqlite3_bind_int64(insert, 1, r + 1);
      sqlite3_bind_text(insert, 2, text.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db_, "SELECT rowid FROM address WHERE address MATCH ? ORDER BY rank LIMIT 1", -1, &query_,
                       nullptr);
  }
  ~Locator_bench_fts5() {
    sqlite3_finalize(query_);
    sqlite3_close(db_);
  }
  // The best-ranked row for the quoted text, else for its trigrams OR'ed; 0 none.
  std::int64_t best(const std::string& text) {
    std::int64_t row = run_('"' + text + '"');
    if (row != 0) return row;
    std::string any;
    for (std::size_t i = 0; i + 3 <= text.size(); ++i) {
      if (!any.empty()) any += " OR ";
      any += '"' + text.substr(i, 3) + '"';
    }
    return any.empty() ? 0 : run_(any);
  }

 private:
  std::int64_t run_(const std::string& match) {
    sqlite3_bind_text(query_, 1, match.c_str(), -1, SQLITE_TRANSIENT);
    std::int64_t row = 0;
    if (sqlite3_step(query_) == SQLITE_ROW) row = sqlite3_column_int64(query_, 0);
    sqlite3_reset(query_);
    return row;
  }
  sqlite3* db_ = nullptr;
  sqlite3_stmt* query_ = nullptr;
};

void BM_geocode_addresses_against_fts5_trigrams(benchmark::State& state) {
  const Locator_bench_data& d = locator_bench_data();
  Locator_bench_engine engine;
  Locator_bench_fts5 fts5;
  std::size_t engine_right = 0, peer_right = 0;
  auto engine_side = [&] { engine_right = engine.run(d.mixed); };
  auto peer_side = [&] {
    peer_right = 0;
    for (std::size_t i = 0; i < d.mixed.size(); ++i)
      if (fts5.best(d.mixed[i]) == std::int64_t(d.expected[i]) + 1) ++peer_right;
  };
  Bench::side_by_side(state, engine_side, peer_side);
  state.counters["engine_hit_rate"] = double(engine_right) / double(d.mixed.size());
  state.counters["peer_hit_rate"] = double(peer_right) / double(d.mixed.size());
  locator_bench_memory(state, engine);
}

}  // namespace

BENCHMARK(BM_parse_exact_addresses_against_hash_lookups)->Unit(benchmark::kMillisecond);
// One iteration per repetition: the peer's trigram queries take minutes.
BENCHMARK(BM_geocode_addresses_against_fts5_trigrams)->Unit(benchmark::kMillisecond)->Iterations(1);
