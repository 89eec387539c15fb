// Fuzzes the rows a symbol dictionary hands out: the input's lines become the
// Json and LabelRules texts of symbol rows (the unknown symbol's among them),
// label rules and a line exception of a dictionary file; the dictionary is
// opened over it and asked for the symbols, labels and kinds of a few
// identifiers, and every JSON text it answers is read as a CIM symbol, as
// the renderer reads them. Lookups never throw, the JSON reader throws only
// its documented exceptions, and the label ids are the pieces of the stored
// text.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "cim_rasterizer/json/json_cim_importer.h"
#include "common/json_exception.h"
#include "military/dictionary/symbol_dictionary.h"
#include "platform/log/android_log.h"
#include "tests/fuzz/fuzz_lines.h"
#include "tests/military/data_gen/dictionary_writer.h"

namespace {

namespace Cim_rule_engine = Kaldo_pelltide::Cim_rule_engine;
namespace Military_test = Kaldo_pelltide::Military_test;

struct Dictionary_rows_fuzz_state {
  std::string path;
  sqlite3* writer = nullptr;

  Dictionary_rows_fuzz_state() {
    path = Military_test::write_temporary_dictionary("app6b.dat", Military_test::standard_dictionary());
    if (sqlite3_open(path.c_str(), &writer) != SQLITE_OK) std::abort();
  }

  void run(const char* sql, const std::vector<std::string>& values) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(writer, sql, -1, &statement, nullptr) != SQLITE_OK) std::abort();
    for (std::size_t i = 0; i < values.size(); ++i)
      sqlite3_bind_text(statement, int(i) + 1, values[i].data(), int(values[i].size()), SQLITE_TRANSIENT);
    if (sqlite3_step(statement) != SQLITE_DONE) std::abort();
    sqlite3_finalize(statement);
  }
};

void dictionary_rows_fuzz_read_(const std::string& json) {
  try {
    Kaldo_pelltide::Cim_rasterizer::import_symbol_from_JSON(json);
  } catch (const std::invalid_argument&) {
  } catch (const std::shared_ptr<Kaldo_pelltide::Common::JSON_exception>&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Dictionary_rows_fuzz_state* state = new Dictionary_rows_fuzz_state();
  const Kaldo_pelltide::Fuzz::Lines lines = Kaldo_pelltide::Fuzz::split_lines(data, size);
  auto line = [&](int i) { return i < lines.count() ? lines.texts[std::size_t(i)] : std::string(); };
  const char* ids[] = {"SUGPU-----", "SFGPUCI---", "SD-", "GFGPOLAV--"};
  state->run("BEGIN", {});
  for (int i = 0; i < 4; ++i)
    state->run("UPDATE SymbolInfo SET Json = ?, LabelRules = ? WHERE ID = ?", {line(2 * i), line(2 * i + 1), ids[i]});
  state->run("DELETE FROM LabelRules", {});
  state->run("INSERT INTO LabelRules VALUES (?, ?, ?, ?)", {line(8), line(9), line(10), line(11)});
  state->run("DELETE FROM LnAExceptions", {});
  state->run("INSERT INTO LnAExceptions VALUES (?, ?, 'L')", {line(12), line(13)});
  state->run("COMMIT", {});

  Kaldo_pelltide::Platform::Android_log_capture log;
  Cim_rule_engine::Symbol_dictionary dictionary;
  if (!dictionary.init(state->path)) std::abort();
  for (const char* symbol_id : {"SFGPUCI----D---", "XXXXXXXXXXXXXXX", "GFGPOLAV-------"}) {
    std::vector<std::string> jsons;
    dictionary.symbol_id_to_json(symbol_id, jsons);
    for (const auto& json : jsons) dictionary_rows_fuzz_read_(json);
    std::string kind;
    dictionary.symbol_id_to_geometry_conversion_type(symbol_id, kind);
  }
  for (const char* json_id : {"SFGPUCI---", "NOSUCHID--", "SUGPU-----"}) {
    std::string json;
    std::vector<std::string> label_ids;
    dictionary.json_id_to_json_and_label_ids(json_id, json, label_ids);
    dictionary_rows_fuzz_read_(json);
    for (const auto& label_id : label_ids) {
      if (label_id.find(';') != std::string::npos) std::abort();
      std::vector<std::string> tuple;
      if (dictionary.label_id_to_tuple(label_id, tuple)) dictionary_rows_fuzz_read_(tuple[0]);
    }
  }
  std::vector<std::string> names;
  dictionary.search(line(0), names);
  dictionary.add_keyword(line(1));
  dictionary.available_keywords(0, 10);
  return 0;
}
