// Single-line geocoding through the generated street locator of 10^5
// addresses (10^4 streets) against two yardsticks:
// - 10^4 exact texts parsed end to end (grammar walk, street dictionary,
//   the street's records scored) against splitting each text into house
//   and street and looking both up in hash maps of the records;
// - 10^4 texts, a fifth each exact and with one typo of a kind in the
//   street name (a letter replaced by another, one deleted, one inserted,
//   two neighbours swapped), the typo's place running over every letter of
//   the name, first letters included; texts whose typo spells another
//   street of the town are left out. Against SQLite FTS5 with the trigram
//   tokenizer over the same addresses, queried as a user would: the text as
//   a phrase first, and when that finds no row, the house number with the
//   trigrams of the street, the best-ranked row.
// The engine asks for the best candidates and, when there are none, for all.
// Hit rates (the first candidate is the record the text was made from) and
// the time per text, of all texts and per typo kind, for both sides, are
// counters beside the times; so is the memory the locator's manager
// allocated against its limit.
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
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

// The kinds of typed text, in the order of the typo texts.
const char* const locator_bench_kinds[] = {"exact", "replaced", "deleted", "inserted", "swapped"};
constexpr std::size_t locator_bench_kind_count = 5;

struct Locator_bench_data {
  std::vector<std::string> streets;
  std::vector<Locator_bench_record> records;
  std::vector<std::string> exact;
  // The record each exact text was made from.
  std::vector<std::uint32_t> expected;
  // Texts with typos, their kind (an index of locator_bench_kinds) and record.
  std::vector<std::string> typos;
  std::vector<std::uint8_t> typo_kinds;
  std::vector<std::uint32_t> typo_expected;
};

std::string locator_bench_text(const Locator_bench_data& d, std::uint32_t r) {
  return d.records[r].house + " " + d.streets[d.records[r].street];
}

// The street name with a typo of `kind` at its letter `n` (counted over the
// letters only, wrapped), letters drawn from `random`.
std::string locator_bench_typo(const std::string& street, std::size_t kind, std::size_t n,
                               const std::function<char()>& random) {
  std::vector<std::size_t> letters;
  for (std::size_t i = 0; i < street.size(); ++i)
    if (street[i] != ' ') letters.push_back(i);
  std::string t = street;
  const std::size_t at = letters[n % letters.size()];
  char c = random();
  switch (kind) {
    case 1:  // replaced by another letter
      while (c == t[at]) c = random();
      t[at] = c;
      break;
    case 2:  // deleted
      t.erase(at, 1);
      break;
    case 3:  // inserted before it
      t.insert(at, 1, c);
      break;
    case 4: {  // swapped with the next letter (the previous one at the end of a word)
      std::size_t other = at + 1;
      if (other >= t.size() || t[other] == ' ') other = at - 1;
      if (at == 0 && other > t.size()) return t;
      std::swap(t[at], t[other]);
      break;
    }
    default:
      break;
  }
  return t;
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
    const std::unordered_set<std::string> names(d.streets.begin(), d.streets.end());
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    const std::function<char()> random = [&state] {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      return static_cast<char>('A' + state % 26);
    };
    for (std::uint32_t i = 0; i < 10000; ++i) {
      const std::uint32_t r = static_cast<std::uint32_t>((std::uint64_t(i) * 7919u) % d.records.size());
      d.expected.push_back(r);
      d.exact.push_back(locator_bench_text(d, r));
      const std::size_t kind = i % locator_bench_kind_count;
      const std::string& street = d.streets[d.records[r].street];
      const std::string typo = locator_bench_typo(street, kind, i / locator_bench_kind_count, random);
      if (kind != 0 && names.count(typo) != 0) continue;
      d.typos.push_back(d.records[r].house + " " + typo);
      d.typo_kinds.push_back(static_cast<std::uint8_t>(kind));
      d.typo_expected.push_back(r);
    }
    return d;
  }();
  return data;
}

// The counters of one side: the hit rate overall, and per kind of text the
// hit rate and the mean time per text in microseconds.
void locator_bench_per_kind(benchmark::State& state, const std::string& side, const std::vector<bool>& right,
                            const std::vector<double>& seconds) {
  const Locator_bench_data& d = locator_bench_data();
  std::size_t all = 0, hits[locator_bench_kind_count] = {}, counts[locator_bench_kind_count] = {};
  double times[locator_bench_kind_count] = {};
  for (std::size_t i = 0; i < right.size(); ++i) {
    ++counts[d.typo_kinds[i]];
    times[d.typo_kinds[i]] += seconds[i];
    if (!right[i]) continue;
    ++all;
    ++hits[d.typo_kinds[i]];
  }
  state.counters[side + "_hit_rate"] = double(all) / double(right.size());
  for (std::size_t k = 0; k < locator_bench_kind_count; ++k) {
    if (counts[k] == 0) continue;
    state.counters[side + "_hit_rate_" + locator_bench_kinds[k]] = double(hits[k]) / double(counts[k]);
    state.counters[side + "_us_" + locator_bench_kinds[k]] = times[k] / double(counts[k]) * 1e6;
  }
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
  // Whether each text's first candidate lies at its record's point. The
  // best candidates only (result mode), and only when there are none (every
  // candidate below the match threshold) every candidate. With `seconds`,
  // the time of each text.
  std::vector<bool> run(const std::vector<std::string>& texts, const std::vector<std::uint32_t>& expected,
                        std::vector<double>* seconds = nullptr) {
    const Locator_bench_data& d = locator_bench_data();
    std::vector<bool> right(texts.size());
    if (seconds) seconds->assign(texts.size(), 0.0);
    std::vector<gc::Address_candidate> out;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const std::unordered_map<std::string, std::string> address{{"SingleLine", texts[i]}};
      const double start = seconds ? Bench::thread_seconds() : 0.0;
      locator->geocode_address(address, false, true, nullptr, nullptr, nullptr, out);
      if (out.empty()) locator->geocode_address(address, false, false, nullptr, nullptr, nullptr, out);
      if (seconds) (*seconds)[i] = Bench::thread_seconds() - start;
      if (out.empty()) continue;
      const auto* p = dynamic_cast<const Kaldo_pelltide::Geometry::Point*>(out[0].location.get());
      const Locator_bench_record& r = d.records[expected[i]];
      right[i] = p && p->is_equal_xy(r.x, r.y);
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
  auto engine_side = [&] {
    const std::vector<bool> right = engine.run(d.exact, d.expected);
    engine_right = 0;
    for (bool r : right) engine_right += r ? 1 : 0;
  };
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

// The FTS5 side: one table of the address texts with the house number
// beside them (not indexed), rowid = record + 1.
class Locator_bench_fts5 {
 public:
  Locator_bench_fts5() {
    const Locator_bench_data& d = locator_bench_data();
    sqlite3_open(":memory:", &db_);
    sqlite3_exec(db_, "CREATE VIRTUAL TABLE address USING fts5(text, house UNINDEXED, tokenize='trigram')", nullptr,
                 nullptr, nullptr);
    sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db_, "INSERT INTO address(rowid, text, house) VALUES(?, ?, ?)", -1, &insert, nullptr);
    for (std::uint32_t r = 0; r < d.records.size(); ++r) {
      const std::string text = locator_bench_text(d, r);
      sqlite3_bind_int64(insert, 1, r + 1);
      sqlite3_bind_text(insert, 2, text.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 3, d.records[r].house.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db_, "SELECT rowid FROM address WHERE address MATCH ? ORDER BY rank LIMIT 1", -1, &phrase_,
                       nullptr);
    sqlite3_prepare_v2(db_, "SELECT rowid FROM address WHERE house = ? AND address MATCH ? ORDER BY rank LIMIT 1", -1,
                       &trigrams_, nullptr);
  }
  ~Locator_bench_fts5() {
    sqlite3_finalize(phrase_);
    sqlite3_finalize(trigrams_);
    sqlite3_close(db_);
  }
  // The best-ranked row for the text as a phrase, else for its house number
  // and any trigram of its street; 0 none.
  std::int64_t best(const std::string& text) {
    sqlite3_bind_text(phrase_, 1, ('"' + text + '"').c_str(), -1, SQLITE_TRANSIENT);
    std::int64_t row = run_(phrase_);
    if (row != 0) return row;
    const std::size_t blank = text.find(' ');
    if (blank == std::string::npos) return 0;
    const std::string street = text.substr(blank + 1);
    std::string any;
    for (std::size_t i = 0; i + 3 <= street.size(); ++i) {
      if (!any.empty()) any += " OR ";
      any += '"' + street.substr(i, 3) + '"';
    }
    if (any.empty()) return 0;
    sqlite3_bind_text(trigrams_, 1, text.substr(0, blank).c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(trigrams_, 2, any.c_str(), -1, SQLITE_TRANSIENT);
    return run_(trigrams_);
  }

 private:
  static std::int64_t run_(sqlite3_stmt* query) {
    std::int64_t row = 0;
    if (sqlite3_step(query) == SQLITE_ROW) row = sqlite3_column_int64(query, 0);
    sqlite3_reset(query);
    sqlite3_clear_bindings(query);
    return row;
  }
  sqlite3* db_ = nullptr;
  sqlite3_stmt* phrase_ = nullptr;
  sqlite3_stmt* trigrams_ = nullptr;
};

void BM_geocode_typos_against_fts5_trigrams(benchmark::State& state) {
  const Locator_bench_data& d = locator_bench_data();
  Locator_bench_engine engine;
  Locator_bench_fts5 fts5;
  std::vector<bool> engine_right, peer_right(d.typos.size());
  std::vector<double> engine_seconds, peer_seconds(d.typos.size());
  auto engine_side = [&] { engine_right = engine.run(d.typos, d.typo_expected, &engine_seconds); };
  auto peer_side = [&] {
    for (std::size_t i = 0; i < d.typos.size(); ++i) {
      const double start = Bench::thread_seconds();
      peer_right[i] = fts5.best(d.typos[i]) == std::int64_t(d.typo_expected[i]) + 1;
      peer_seconds[i] = Bench::thread_seconds() - start;
    }
  };
  Bench::side_by_side(state, engine_side, peer_side);
  locator_bench_per_kind(state, "engine", engine_right, engine_seconds);
  locator_bench_per_kind(state, "peer", peer_right, peer_seconds);
  locator_bench_memory(state, engine);
}

}  // namespace

BENCHMARK(BM_parse_exact_addresses_against_hash_lookups)->Unit(benchmark::kMillisecond);
// One iteration per repetition: the peer's trigram queries take long.
BENCHMARK(BM_geocode_typos_against_fts5_trigrams)->Unit(benchmark::kMillisecond)->Iterations(1);
