// Symbol_dictionary: one open symbol dictionary, a dictionary database with
// the rule engines that turn a 15-character symbol identifier into the JSON
// ids of its parts, and its search. At most one per database path, made on
// first request and kept in a process-wide registry until the process ends.
// Lookups go through the data provider's lock, so any thread may call them;
// the filters and keywords of the dictionary's own search are one caller's
// at a time. Failures are empty results, fallbacks and Android log lines.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/mutex.h"

namespace Kaldo_pelltide {
namespace Cim_rule_engine {

class Dictionary_data_provider;
class Dictionary_search_helper;
class Symbol_rule_engine;

class Symbol_dictionary {
 public:
  // The SymbolInfo columns callers ask for by number.
  enum class Database_field : int {
    name = 0,
    symbol_id = 1,
    style_file = 2,
    category = 3,
    geometry_type = 4,
    tags = 5,
    geometry_conversion_type = 6
  };
  // The column text of `field` into `out`; nothing outside 0-6.
  static void database_field_enum_to_string(Database_field field, std::ostringstream& out);

  // The dictionary of the file at `path` (the path text is the key), made on
  // first request; empty for an empty path or a file that cannot be read,
  // is damaged or is no symbol dictionary (the provider logs why).
  static std::shared_ptr<Symbol_dictionary> get_instance(const std::string& path);
  // The same; when the result is empty, `failure` says why, naming the file
  // ("Could not find or open Sqlite database <path>", or the provider's
  // "Sqlite database <path> is damaged or not a symbol dictionary: ...").
  static std::shared_ptr<Symbol_dictionary> get_instance(const std::string& path, std::string& failure);
  // A registered dictionary whose standard name equals `name` ignoring ASCII
  // case, the smallest path first; empty when none. Never makes one.
  static std::shared_ptr<Symbol_dictionary> get_instance_by_name(const std::string& name);

  // Empty until init; every other operation requires a successful init.
  Symbol_dictionary();
  virtual ~Symbol_dictionary();
  Symbol_dictionary(const Symbol_dictionary&) = delete;
  Symbol_dictionary& operator=(const Symbol_dictionary&) = delete;
  // Opens the provider, the search and the engines; false for an empty path
  // or a file the provider refuses. Only get_instance calls it.
  bool init(const std::string& path);

  // "2525C", "APP6B" or empty.
  std::string name() const;
  std::string version() const;
  std::string dictionary_database_path() const;

  // The first engine that accepts the identifier, or null (WARN "Could not
  // select a correct rule engine." for a non-empty one).
  Symbol_rule_engine* select_engine(const std::string& symbol_id);
  // "Point" without an engine or for an identifier not 15 characters long.
  void symbol_id_to_geometry_type(const std::string& symbol_id, std::string& geometry_type);
  // "GCT_Point" likewise.
  void symbol_id_to_geometry_conversion_type(const std::string& symbol_id, std::string& conversion_type);
  // `json_ids` replaced by the engine's ids, or "SUGPU-----".
  void symbol_id_to_json_ids(const std::string& symbol_id, std::vector<std::string>& json_ids);
  // The Json text of every id of symbol_id_to_json_ids, "" for a missing row.
  void symbol_id_to_json(const std::string& symbol_id, std::vector<std::string>& jsons);
  // The central icon's JSON id, "" without an engine.
  std::string symbol_id_to_json_id(const std::string& symbol_id);
  bool symbol_id_to_name(const std::string& symbol_id, std::string& name);

  bool symbol_name_to_id(const std::string& name, std::string& symbol_id);
  void json_id_to_json(const std::string& json_id, std::string& json);
  // The Json and label ids of the row, or of "SUGPU-----" when it has none;
  // an empty JSON text and no label ids when that row is missing too.
  void json_id_to_json_and_label_ids(const std::string& json_id, std::string& json,
                                     std::vector<std::string>& label_ids);
  // False, `label_ids` untouched, for ""; "-1" gives no ids.
  bool label_string_to_label_ids(const std::string& label_string, std::vector<std::string>& label_ids);
  bool label_id_to_tuple(const std::string& label_id, std::vector<std::string>& tuple);
  // `symbol` as a Name, else as an identifier through its central icon's
  // name. Requires: `value` and `values` start empty.
  bool get_symbol_attribute(const std::string& symbol, const Database_field& field, std::string& value);
  bool get_symbol_attributes(const std::string& symbol, const std::vector<Database_field>& fields,
                             std::vector<std::string>& values);
  bool get_symbol_table(std::vector<std::vector<std::string>>& table);

  // The dictionary's own search, shared by every user of the dictionary.
  void search(const std::string& text, std::vector<std::string>& names);
  bool search(const std::string& text, int start, int count, std::vector<std::string>& page);
  void clear_search();
  const std::vector<std::string>& available_filters() const;
  const std::map<std::string, std::vector<std::string>>& applied_filters() const;
  void valid_values_for_filter(const std::string& name, std::vector<std::string>& values);
  void add_filter(const std::string& name, const std::string& value);
  void remove_filter(const std::string& name, const std::string& value);
  std::vector<std::string> available_keywords(int start, int count);
  std::vector<std::string> all_available_keywords();
  const std::set<std::string>& applied_keywords() const;
  void add_keyword(const std::string& keyword);
  void remove_keyword(const std::string& keyword);
  // A new search over this dictionary; the caller owns it.
  Dictionary_search_helper* create_search();

 private:
  friend class Dictionary_configurator;
  // Set once by init, then only read.
  std::unique_ptr<Dictionary_data_provider> provider_;
  std::unique_ptr<Dictionary_search_helper> search_;
  std::vector<std::unique_ptr<Symbol_rule_engine>> engines_;
  std::string database_path_;
  // Why init failed; read by get_instance.
  std::string open_failure_;

  static Common::Mutex ms_instance_mutex;
  static std::map<std::string, std::shared_ptr<Symbol_dictionary>>& ms_active_dictionaries()
      PELLTIDE_REQUIRES(ms_instance_mutex);
};

// Gives a dictionary the rule engines of its standard.
class Dictionary_configurator {
 public:
  virtual ~Dictionary_configurator() = default;
  // The ten appendix engines for "2525C" and "APP6B", none for any other
  // name; false without a provider.
  static bool configure_dictionary_from_settings(Symbol_dictionary* dictionary);
};

// Whether the file at `path` can be opened for reading.
bool file_exists(const char* path);

}  // namespace Cim_rule_engine
}  // namespace Kaldo_pelltide
