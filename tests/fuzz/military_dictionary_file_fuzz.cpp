// Fuzzes the symbol dictionary file itself: the input becomes the bytes of a
// dictionary file named "app6b.dat" (so the rule engines are built), which
// is opened and, when it opens, asked what the renderer, the symbol pickers
// and the search ask. Nothing throws; a file that does not open makes no
// dictionary. Seeds: a dictionary in the test writer's layout with 512-byte
// pages, that file cut in half, one whose SymbolInfo has no Json column, and
// one with two pages of different tables swapped that only the index check
// of SQLite's integrity check sees.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "military/dictionary/symbol_dictionary.h"
#include "platform/log/android_log.h"
#include "tests/military/data_gen/dictionary_writer.h"

namespace {

namespace Cim_rule_engine = Kaldo_pelltide::Cim_rule_engine;
namespace Military_test = Kaldo_pelltide::Military_test;

const std::string& dictionary_file_fuzz_path_() {
  static const std::string path = Military_test::write_temporary_dictionary("app6b.dat", {});
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = dictionary_file_fuzz_path_();
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!file) std::abort();
  }
  Kaldo_pelltide::Platform::Android_log_capture log;
  Cim_rule_engine::Symbol_dictionary dictionary;
  if (!dictionary.init(path)) return 0;
  using Field = Cim_rule_engine::Symbol_dictionary::Database_field;
  for (const char* symbol_id : {"SFGPUCI----D---", "GFGPOLAV-------", "WAS-PL----P----", "XXXXXXXXXXXXXXX"}) {
    std::vector<std::string> jsons;
    dictionary.symbol_id_to_json(symbol_id, jsons);
    std::string text;
    dictionary.symbol_id_to_geometry_type(symbol_id, text);
    dictionary.symbol_id_to_geometry_conversion_type(symbol_id, text);
    dictionary.symbol_id_to_name(symbol_id, text);
    std::vector<std::string> values;
    dictionary.get_symbol_attributes(symbol_id, {Field::name, Field::category, Field::tags}, values);
  }
  for (const char* json_id : {"SFGPUCI---", "SUGPU-----"}) {
    std::string json;
    std::vector<std::string> label_ids;
    dictionary.json_id_to_json_and_label_ids(json_id, json, label_ids);
    for (const auto& label_id : label_ids) {
      if (label_id.find(';') != std::string::npos) std::abort();
      std::vector<std::string> tuple;
      dictionary.label_id_to_tuple(label_id, tuple);
    }
  }
  std::vector<std::vector<std::string>> table;
  dictionary.get_symbol_table(table);
  for (const auto& row : table) {
    if (row.size() != 6) std::abort();
  }
  std::vector<std::string> names;
  dictionary.search("Infantry", names);
  const std::vector<std::string> filters = dictionary.available_filters();
  for (const auto& filter : filters) {
    std::vector<std::string> values;
    dictionary.valid_values_for_filter(filter, values);
  }
  dictionary.all_available_keywords();
  return 0;
}
