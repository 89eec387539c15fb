// Dictionary_data_provider: the one part of the system that knows the tables
// of a symbol dictionary database. It opens one file read-only, knows the
// standard from the file name, reads the version and the geometry
// exceptions once and answers lookups as bound SQL. It also holds the
// process-wide tables the rule engines fill and read. Owned by one symbol
// dictionary; its calls take the provider's lock, so any thread may call it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/mutex.h"
#include "military/dictionary/shared_id_table.h"

namespace Kaldo_pelltide {
namespace Cim_rule_engine {

class Dictionary_database;

// Failures are empty results: a lookup that does not prepare, whose value
// does not bind or that matches nothing returns an empty string or vector,
// or leaves the caller's output as it was, as each operation says. Column
// names asked for must be columns of the file's SymbolInfo table (compared
// without regard to ASCII case, as SQLite does); any other name finds
// nothing. SQL texts have no length limit.
class Dictionary_data_provider {
 public:
  Dictionary_data_provider();
  // Closes the database.
  virtual ~Dictionary_data_provider();
  Dictionary_data_provider(const Dictionary_data_provider&) = delete;
  Dictionary_data_provider& operator=(const Dictionary_data_provider&) = delete;

  // Stores the path, takes the standard from the file name ("mil2525c.dat":
  // "2525C", "app6b.dat": "APP6B", byte-exact substrings, the second winning;
  // any other keeps the former standard) and opens the file.
  bool set_database_source(const std::string& path) PELLTIDE_EXCLUDES(mutex_);
  // Opens once, then reads the version and the appendix B exceptions; an
  // ERROR log line "Could not find or open Sqlite database <path>" when the
  // file does not open. A file that fails SQLite's integrity check, lacks a
  // table or column the engine reads, or whose first rows do not read, is
  // closed again with the ERROR line "Sqlite database <path> is damaged or
  // not a symbol dictionary: <SQLite's reason>". Whether the database is
  // open.
  bool read_from_sqlite_data_source() PELLTIDE_EXCLUDES(mutex_);
  // The text of the ERROR line of the last open that failed; empty while
  // the database is open or before the first open.
  std::string open_failure() const PELLTIDE_EXCLUDES(mutex_);
  // The version from the DatabaseVersion table, or an ERROR log line
  // "Database is possibly corrupt. Could not determine version string".
  void read_sqlite_database_version() PELLTIDE_EXCLUDES(mutex_);
  // For "Appendix B" only: fills the two exception tables from LnAExceptions
  // (first value of a key wins).
  void read_geometry_exceptions(const std::string& appendix) PELLTIDE_EXCLUDES(mutex_);

  std::string path() const PELLTIDE_EXCLUDES(mutex_);
  // "2525C", "APP6B" or empty.
  std::string standard_name() const PELLTIDE_EXCLUDES(mutex_);
  // "0000000000" until the file's version is read.
  std::string version() const PELLTIDE_EXCLUDES(mutex_);

  // The column names of SymbolInfo appended to `fields`.
  virtual bool get_symbol_fields(std::vector<std::string>& fields) PELLTIDE_EXCLUDES(mutex_);
  // `names` replaced by the Name column of the rows of "SELECT Name FROM
  // SymbolInfo " followed by `where_clause` as it stands ("WHERE ...", or
  // empty for every row), `values` bound as text to its parameters in order;
  // empty when the query does not prepare or the values do not bind.
  // Requires: `where_clause` is the program's own text, its column names and
  // operators only, every value in `values` (Dictionary_search_helper builds
  // both); no caller's text is ever part of it.
  virtual void get_symbol_names(std::string where_clause, const std::vector<std::string>& values,
                                std::vector<std::string>& names) PELLTIDE_EXCLUDES(mutex_);
  // `field` of the row whose Name is `name` into `value`; `value` changes
  // only for a found non-NULL value.
  virtual void get_symbol_attribute(const std::string& name, const std::string& field, std::string& value)
      PELLTIDE_EXCLUDES(mutex_);
  // The columns `fields` ("Name,Category,Tags", no blanks) of the first row
  // whose Name is `name`; `values` replaced only when a row is found.
  virtual void get_symbol_attributes(const std::string& name, const std::string& fields,
                                     std::vector<std::string>& values) PELLTIDE_EXCLUDES(mutex_);
  // Name, SymbolId, GeometryType, Category, StyleFile and Tags of every row
  // appended to `table`.
  virtual void get_symbol_table(std::vector<std::vector<std::string>>& table) PELLTIDE_EXCLUDES(mutex_);
  // `values` replaced by the distinct non-empty values of the SymbolInfo
  // column `attribute`, ascending in byte order. A caller's name is only
  // ever a column name, never run as a query.
  virtual void get_unique_attribute_list(const std::string& attribute, std::vector<std::string>& values)
      PELLTIDE_EXCLUDES(mutex_);
  // The same for the first column of the program's own complete query
  // `query`, its parameters bound to `parameters` in order.
  void get_unique_query_list(const std::string& query, const std::vector<std::string>& parameters,
                             std::vector<std::string>& values) PELLTIDE_EXCLUDES(mutex_);
  // Column 0 of the first row of the program's own query `sql` with `values`
  // bound in order, or "".
  std::string get_scalar_value(const std::string& sql, const std::vector<std::string>& values)
      PELLTIDE_EXCLUDES(mutex_);
  // `field` of the row whose SymbolId is `symbol_id`, or "" (also for an
  // empty `field`).
  std::string get_symbol_field(const std::string& symbol_id, const std::string& field) PELLTIDE_EXCLUDES(mutex_);
  // `field` of the row whose ID is `json_id`, or "".
  std::string get_json_field(const std::string& json_id, const std::string& field) PELLTIDE_EXCLUDES(mutex_);
  // The two columns of the first row whose ID is `json_id`, or an empty vector.
  std::vector<std::string> get_json_field_2(const std::string& json_id, const std::string& first_field,
                                            const std::string& second_field) PELLTIDE_EXCLUDES(mutex_);
  // Symbol, Expression and Placement of the LabelRules row `label_id` when
  // exactly one row has that ID, else an empty vector.
  std::vector<std::string> get_label_tuple(const std::string& label_id) PELLTIDE_EXCLUDES(mutex_);

  // Process-wide, shared by every provider of both standards, never cleared.
  // Central icon answers of the rule engines, one table per engine.
  static Shared_id_table<bool> s_appendix_a_icon_ids;
  static Shared_id_table<bool> s_appendix_b_icon_ids;
  static Shared_id_table<bool> s_appendix_c_icon_ids;
  static Shared_id_table<bool> s_appendix_d_icon_ids;
  static Shared_id_table<bool> s_appendix_e_icon_ids;
  static Shared_id_table<bool> s_appendix_g_icon_ids;
  static Shared_id_table<bool> s_appendix_b_area_ids;
  static Shared_id_table<bool> s_appendix_b_line_ids;
  static Shared_id_table<bool> s_appendix_c_area_ids;
  static Shared_id_table<bool> s_appendix_c_line_ids;
  // Significant8chars -> GCT of LnAExceptions, for lines and for areas.
  static Shared_id_table<std::string> s_appendix_b_line_exceptions;
  static Shared_id_table<std::string> s_appendix_b_area_exceptions;

 private:
  bool open_and_load_() PELLTIDE_REQUIRES(mutex_);
  void read_version_() PELLTIDE_REQUIRES(mutex_);
  void read_exceptions_(const std::string& appendix) PELLTIDE_REQUIRES(mutex_);
  // `names` (comma-separated) as a quoted column list; false when one is not
  // a SymbolInfo column.
  bool quoted_columns_(const std::string& names, std::string& out) const PELLTIDE_REQUIRES(mutex_);
  std::string lookup_field_(const std::string& key_column, const char* parameter, const std::string& key,
                            const std::string& field) PELLTIDE_REQUIRES(mutex_);
  void unique_values_(const std::string& sql, const std::vector<std::string>& parameters,
                      std::vector<std::string>& values) PELLTIDE_REQUIRES(mutex_);

  mutable Common::Mutex mutex_;
  // All guarded by mutex_.
  std::string path_ PELLTIDE_GUARDED_BY(mutex_);
  std::string standard_name_ PELLTIDE_GUARDED_BY(mutex_);
  std::string version_ PELLTIDE_GUARDED_BY(mutex_);
  std::unique_ptr<Dictionary_database> database_ PELLTIDE_GUARDED_BY(mutex_);  // never null
  bool opened_ PELLTIDE_GUARDED_BY(mutex_) = false;
  std::string open_failure_ PELLTIDE_GUARDED_BY(mutex_);
  // The SymbolInfo columns of the open file, read when it opens.
  std::vector<std::string> symbol_columns_ PELLTIDE_GUARDED_BY(mutex_);
};

}  // namespace Cim_rule_engine
}  // namespace Kaldo_pelltide
