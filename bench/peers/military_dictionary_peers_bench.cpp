// Military symbol identifiers to their CIM symbol JSON through the symbol
// dictionary (engine selection, the central icon and modifier rules, one
// cached lookup per JSON id: Symbol_dictionary::symbol_id_to_json) against
// prepared selects of the same rows by JSON id through the sqlite3 C API on
// a second connection to the same file. 10^4 distinct identifiers (2,500
// functions in four identities, with echelon, headquarters and feint
// modifiers), each asked in turn; the engine's central icon answers are
// warm after the first round, as they are for a renderer that draws again.
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "military/dictionary/symbol_dictionary.h"
#include "platform/log/android_log.h"
#include "tests/military/data_gen/dictionary_writer.h"

namespace {

namespace Bench = Kaldo_pelltide::Bench;
namespace Military_test = Kaldo_pelltide::Military_test;
using Kaldo_pelltide::Cim_rule_engine::Symbol_dictionary;

constexpr int identifier_count = 10000;

std::string military_bench_function_(int i) {
  std::string letters;
  for (int k = 0; k < 5; ++k, i /= 26) letters += char('A' + i % 26);
  return letters;
}

void BM_military_symbol_json_10e4(benchmark::State& state) {
  static const char identities[] = "FHNU";
  static const char* const modifiers[] = {"--", "-D", "A-", "DB"};
  Military_test::Dictionary_content content = Military_test::standard_dictionary();
  std::vector<std::string> identifiers;
  for (int i = 0; i < identifier_count; ++i) {
    const std::string function = military_bench_function_(i / 4);
    const std::string id = std::string("S") + identities[i % 4] + "GPU" + function;
    content.symbols.push_back(Military_test::Symbol_row{id, "Bench " + id, id + "-----", "P", "GCT_Point", "Bench",
                                                        "Units", "Bench; Unit", Military_test::point_symbol_json(id),
                                                        "1"});
    identifiers.push_back(id + modifiers[(i / 4) % 4] + "---");
  }
  const std::string path = Military_test::write_temporary_dictionary("mil2525c.dat", content);
  const auto dictionary = Symbol_dictionary::get_instance(path);
  if (!dictionary) std::abort();
  Kaldo_pelltide::Platform::Android_log_capture log;

  // The peer selects the rows the dictionary answers with, by JSON id.
  std::vector<std::vector<std::string>> json_ids(identifiers.size());
  std::size_t expected_bytes = 0;
  for (std::size_t i = 0; i < identifiers.size(); ++i) {
    dictionary->symbol_id_to_json_ids(identifiers[i], json_ids[i]);
    std::vector<std::string> jsons;
    dictionary->symbol_id_to_json(identifiers[i], jsons);
    for (const auto& json : jsons) expected_bytes += json.size();
  }
  if (!log.lines().empty()) std::abort();
  sqlite3* db = nullptr;
  sqlite3_stmt* select = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, "SELECT Json FROM SymbolInfo WHERE ID = ?", -1, &select, nullptr) != SQLITE_OK)
    std::abort();

  std::size_t next_engine = 0, next_peer = 0;
  std::size_t engine_bytes = 0, peer_bytes = 0;
  std::vector<std::string> jsons;
  Bench::side_by_side(
      state,
      [&] {
        dictionary->symbol_id_to_json(identifiers[next_engine], jsons);
        for (const auto& json : jsons) engine_bytes += json.size();
        next_engine = (next_engine + 1) % identifiers.size();
      },
      [&] {
        std::vector<std::string> peer_jsons;
        for (const auto& id : json_ids[next_peer]) {
          sqlite3_bind_text(select, 1, id.c_str(), int(id.size()), SQLITE_STATIC);
          std::string json;
          if (sqlite3_step(select) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(select, 0);
            if (text) json.assign(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(select, 0)));
          }
          sqlite3_reset(select);
          peer_bytes += json.size();
          peer_jsons.push_back(std::move(json));
        }
        benchmark::DoNotOptimize(peer_jsons);
        next_peer = (next_peer + 1) % identifiers.size();
      },
      identifier_count);
  // Both sides read the same texts.
  if (engine_bytes != peer_bytes || engine_bytes % expected_bytes != 0) std::abort();
  sqlite3_finalize(select);
  sqlite3_close(db);
}
BENCHMARK(BM_military_symbol_json_10e4)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
