// Dictionary_data_provider: the SQL of the symbol dictionary database. Every
// value from a caller is a bound parameter; the column names pasted into the
// SQL are checked against the file's SymbolInfo columns and quoted.
#include "military/dictionary/dictionary_data_provider.h"

#include <set>
#include <string>
#include <vector>

#include "military/dictionary/dictionary_database.h"
#include "military/dictionary/military_constants.h"
#include "platform/log/android_log.h"

namespace Kaldo_pelltide {
namespace Cim_rule_engine {

// Opens a symbol dictionary file, checks that it is usable and answers lookups from it. Both
// set_database_source and read_from_sqlite_data_source lead to open_and_load_, which loads the
// column names, the version and the geometry exceptions; until then symbol_columns_ is empty and a
// lookup by column name finds nothing. The public calls take mutex_ and pass the work to private
// helpers that are declared to need it held, so helpers call each other and not the public forms.
// The id and exception tables are static: they are common to all providers in the process and
// outlive any one of them.
Shared_id_table<bool> Dictionary_data_provider::s_appendix_a_icon_ids;
Shared_id_table<bool> Dictionary_data_provider::s_appendix_b_icon_ids;
Shared_id_table<bool> Dictionary_data_provider::s_appendix_c_icon_ids;
Shared_id_table<bool> Dictionary_data_provider::s_appendix_d_icon_ids;
Shared_id_table<bool> Dictionary_data_provider::s_appendix_e_icon_ids;
Shared_id_table<bool> Dictionary_data_provider::s_appendix_g_icon_ids;
Shared_id_table<bool> Dictionary_data_provider::s_appendix_b_area_ids;
Shared_id_table<bool> Dictionary_data_provider::s_appendix_b_line_ids;
Shared_id_table<bool> Dictionary_data_provider::s_appendix_c_area_ids;
Shared_id_table<bool> Dictionary_data_provider::s_appendix_c_line_ids;
Shared_id_table<std::string> Dictionary_data_provider::s_appendix_b_line_exceptions;
Shared_id_table<std::string> Dictionary_data_provider::s_appendix_b_area_exceptions;

namespace {

// The size check comes first so that the loop can index b with a's length. Only the letters a to z
// are folded, whatever the locale: 's' (115) becomes 115 - 97 + 65 = 83, 'S', so "symbolid" equals
// "SymbolId". Other bytes must match exactly.
bool data_provider_same_name_(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = char(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = char(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// The tables and columns the engine reads. A file without one of them is
// damaged or no symbol dictionary, and would answer every lookup with
// nothing.
const struct {
  const char* table;
  std::vector<const char*> columns;
} data_provider_layout_[] = {
    {"SymbolInfo",
     {"ID", "Name", "SymbolId", "GeometryType", "GeometryConversionType", "Category", "StyleFile", "Tags", "Json",
      "LabelRules"}},
    {"LabelRules", {"ID", "Symbol", "Expression", "Placement"}},
    {"LnAExceptions", {"Significant8chars", "GCT", "GeometryType"}},
    {"Keywords", {"Name"}},
    {"DatabaseVersion", {"Version"}},
};

// SQLite's integrity check of the file, then every table of the layout read
// up to its first row; empty when all pass, else SQLite's reason. A file
// that fails either would answer lookups with nothing or with other rows.
std::string data_provider_fault_(Dictionary_database& database) {
  std::string fault;
  // Runs before the table reads because a first row that reads well says nothing about the rest of
  // the file.
  if (!database.check_integrity(fault)) return fault;
  for (const auto& table : data_provider_layout_) {
    std::string sql = "SELECT ";
    // Empty for the first column and a comma from then on, so the list has no leading or trailing
    // comma: the four LabelRules columns get three commas.
    const char* separator = "";
    for (const char* column : table.columns) {
      sql += separator + Database::quote_identifier(column);
      separator = ",";
    }
    sql += " FROM " + Database::quote_identifier(table.table) + " LIMIT 1";
    std::string error;
    // The first table that fails ends the loop, so the reason returned belongs to the earliest
    // failing entry in layout order.
    if (!database.reads(sql, error)) return error;
  }
  return std::string();
}

}  // namespace

// The database object is created here and never replaced, which is why the other methods use
// database_ without a null check. The version starts as a placeholder that read_version_
// overwrites once it finds a value.
Dictionary_data_provider::Dictionary_data_provider()
    : version_(Military::initial_database_version), database_(new Dictionary_database(nullptr)) {}

// The lock lets a call that is still running finish before the close. It is released before mutex_
// itself is destroyed, so the owner must make sure that no other call is waiting or can still
// start.
Dictionary_data_provider::~Dictionary_data_provider() {
  Common::Mutex_lock lock(mutex_);
  database_->close();
}

bool Dictionary_data_provider::set_database_source(const std::string& path) {
  Common::Mutex_lock lock(mutex_);
  path_ = path;
  // Without this reset open_and_load_ would return early and the provider would go on with the
  // former file under the new path.
  opened_ = false;
  // The search covers the whole path, so a folder with this name counts as well. Both tests run,
  // and a path that matches neither leaves standard_name_ as it was.
  if (path.find("mil2525c.dat") != std::string::npos) standard_name_ = "2525C";
  if (path.find("app6b.dat") != std::string::npos) standard_name_ = "APP6B";
  return open_and_load_();
}

bool Dictionary_data_provider::read_from_sqlite_data_source() {
  Common::Mutex_lock lock(mutex_);
  return open_and_load_();
}

// After a success, later calls return true without touching the file. A failure leaves opened_
// false, so the next call tries path_ again from the start.
bool Dictionary_data_provider::open_and_load_() {
  if (opened_) return true;
  // The text doubles as the result of the attempt: if it is still empty after the open and the
  // checks, both passed. An old message left here would turn a good open into a failure.
  open_failure_.clear();
  if (!database_->open(path_.c_str())) {
    open_failure_ = Military::could_not_open_database + path_;
  } else {
    const std::string fault = data_provider_fault_(*database_);
    if (!fault.empty()) {
      // A file that opened but failed the checks must not stay open, or lookups would still be
      // answered from it.
      database_->close();
      open_failure_ = "Sqlite database " + path_ + " is damaged or not a symbol dictionary: " + fault;
    }
  }
  if (!open_failure_.empty()) {
    Platform::android_log_write(Platform::Android_log_priority::error, Military::log_tag, open_failure_);
    return false;
  }
  // Reached only when the file opened and passed the checks. The reads that follow do not change
  // the result: a missing version is logged, yet the call still returns true.
  opened_ = true;
  // get_column_names appends, so without the clear the columns of a former file would still count
  // as known for the new one.
  symbol_columns_.clear();
  database_->get_column_names(symbol_columns_, "SymbolInfo");
  read_version_();
  read_exceptions_(Military::appendix_b);
  return true;
}

std::string Dictionary_data_provider::open_failure() const {
  Common::Mutex_lock lock(mutex_);
  return open_failure_;
}

void Dictionary_data_provider::read_sqlite_database_version() {
  Common::Mutex_lock lock(mutex_);
  read_version_();
}

// Reads into a local string first, so that an empty answer leaves version_ with the value it held
// and is only logged.
void Dictionary_data_provider::read_version_() {
  std::string version;
  database_->execute_scalar_query(version, "SELECT Version FROM DatabaseVersion", 0);
  if (!version.empty()) {
    version_ = version;
  } else {
    Platform::android_log_write(Platform::Android_log_priority::error, Military::log_tag,
                                "Database is possibly corrupt. Could not determine version string");
  }
}

void Dictionary_data_provider::read_geometry_exceptions(const std::string& appendix) {
  Common::Mutex_lock lock(mutex_);
  read_exceptions_(appendix);
}

void Dictionary_data_provider::read_exceptions_(const std::string& appendix) {
  // For any other appendix the tables stay as they are.
  if (appendix != Military::appendix_b) return;
  const struct {
    const char* sql;
    Shared_id_table<std::string>* table;
  } queries[] = {
      {"SELECT DISTINCT Significant8chars, GCT from LnAExceptions WHERE GeometryType = 'L'",
       &s_appendix_b_line_exceptions},
      {"SELECT DISTINCT Significant8chars, GCT from LnAExceptions WHERE GeometryType = 'A'",
       &s_appendix_b_area_exceptions},
  };
  for (const auto& query : queries) {
    std::vector<std::vector<std::string>> rows;
    database_->execute_query(rows, query.sql);
    for (const auto& row : rows) {
      // DISTINCT removes only identical pairs, so a key listed with two different GCT values
      // arrives as two rows, and the first one inserted stays. The tables are shared, so a key
      // already filled through another provider keeps its value too.
      if (row.size() >= 2) query.table->insert(row[0], row[1]);
    }
  }
}

// Returned by value, like the two strings below, because a reference would be read after the lock
// is released.
std::string Dictionary_data_provider::path() const {
  Common::Mutex_lock lock(mutex_);
  return path_;
}

std::string Dictionary_data_provider::standard_name() const {
  Common::Mutex_lock lock(mutex_);
  return standard_name_;
}

std::string Dictionary_data_provider::version() const {
  Common::Mutex_lock lock(mutex_);
  return version_;
}

// Callers must use `out` only when this returns true; on false it may hold the names accepted so
// far. Matching is by whole name, so a blank after a comma makes the name unknown, and an empty
// list is refused.
bool Dictionary_data_provider::quoted_columns_(const std::string& names, std::string& out) const {
  out.clear();
  if (names.empty()) return false;
  std::size_t start = 0;
  // For "Name,Tags" the first pass finds the comma at 4 and takes "Name", then start becomes 5;
  // the second finds no comma, takes "Tags" and returns true. A trailing comma leaves an empty
  // last name, which has to pass the same check.
  while (true) {
    const std::size_t end = names.find(',', start);
    const std::string name = names.substr(start, end == std::string::npos ? std::string::npos : end - start);
    bool known = false;
    for (const auto& column : symbol_columns_) known = known || data_provider_same_name_(column, name);
    if (!known) return false;
    if (!out.empty()) out += ',';
    out += Database::quote_identifier(name);
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

bool Dictionary_data_provider::get_symbol_fields(std::vector<std::string>& fields) {
  Common::Mutex_lock lock(mutex_);
  return database_->get_column_names(fields, "SymbolInfo");
}

void Dictionary_data_provider::get_symbol_names(std::string where_clause, const std::vector<std::string>& values,
                                                std::vector<std::string>& names) {
  Common::Mutex_lock lock(mutex_);
  names.clear();
  // The clause is the search's own text (column names, operators and "?"),
  // never outside input: the caller's filter values and texts travel in
  // `values` and are bound.
  const std::string sql = "SELECT Name FROM SymbolInfo " + where_clause;
  // The clause follows a trailing blank in the SQL, so an empty clause still gives a complete
  // query over all rows.
  database_->execute_vector_query(names, sql.c_str(), 0, values);
}

void Dictionary_data_provider::get_symbol_attribute(const std::string& name, const std::string& field,
                                                    std::string& value) {
  Common::Mutex_lock lock(mutex_);
  std::string column;
  // quoted_columns_ also accepts lists such as "Name,Tags", but only column 0 is read below, so a
  // comma in its result means more than one column was asked for and `value` is left alone.
  if (!quoted_columns_(field, column) || column.find(',') != std::string::npos) return;
  // The name is bound and not part of the text, so the text varies only with the column and one
  // prepared statement can serve many names.
  const auto statement = database_->prepare_statement("SELECT " + column + " FROM SymbolInfo WHERE Name = :name", true);
  if (statement && Database::bind_text(statement->handle(), ":name", name))
    database_->execute_scalar_query(value, statement->handle(), 0);
}

void Dictionary_data_provider::get_symbol_attributes(const std::string& name, const std::string& fields,
                                                     std::vector<std::string>& values) {
  Common::Mutex_lock lock(mutex_);
  std::string columns;
  // A list is welcome here, unlike in get_symbol_attribute: the row comes back with one value per
  // column, in the order the caller named them.
  if (!quoted_columns_(fields, columns)) return;
  const auto statement =
      database_->prepare_statement("SELECT " + columns + " FROM SymbolInfo WHERE Name == :name", true);
  if (!statement || !Database::bind_text(statement->handle(), ":name", name)) return;
  std::vector<std::vector<std::string>> rows;
  database_->execute_query(rows, statement->handle());
  if (!rows.empty()) values = rows.front();
}

void Dictionary_data_provider::get_symbol_table(std::vector<std::vector<std::string>>& table) {
  Common::Mutex_lock lock(mutex_);
  // Callers find the values by position, from Name at 0 to Tags at 5, so a new column belongs at
  // the end.
  database_->execute_query(table, "SELECT Name,SymbolId,GeometryType,Category,StyleFile,Tags FROM SymbolInfo");
}

// The set does both the sorting and the removal of duplicates, so the query needs neither DISTINCT
// nor ORDER BY. Rows "b", "", "a", "b" give "a", "b". A query that yields nothing leaves `values`
// empty.
void Dictionary_data_provider::unique_values_(const std::string& sql, const std::vector<std::string>& parameters,
                                              std::vector<std::string>& values) {
  std::vector<std::string> found;
  database_->execute_vector_query(found, sql.c_str(), 0, parameters);
  const std::set<std::string> sorted(found.begin(), found.end());
  values.clear();
  for (const auto& value : sorted) {
    if (!value.empty()) values.push_back(value);
  }
}

void Dictionary_data_provider::get_unique_attribute_list(const std::string& attribute,
                                                         std::vector<std::string>& values) {
  Common::Mutex_lock lock(mutex_);
  std::string column;
  if (!quoted_columns_(attribute, column) || column.find(',') != std::string::npos) {
    // An unknown column or a list empties the output, whereas get_symbol_attribute leaves its
    // output untouched in that case.
    values.clear();
    return;
  }
  unique_values_("SELECT " + column + " FROM SymbolInfo", {}, values);
}

void Dictionary_data_provider::get_unique_query_list(const std::string& query,
                                                     const std::vector<std::string>& parameters,
                                                     std::vector<std::string>& values) {
  Common::Mutex_lock lock(mutex_);
  unique_values_(query, parameters, values);
}

std::string Dictionary_data_provider::get_scalar_value(const std::string& sql, const std::vector<std::string>& values) {
  Common::Mutex_lock lock(mutex_);
  // Cached: the rule engines ask their one fixed query for every new id.
  std::string out;
  const auto statement = database_->prepare_statement(sql, true);
  // No matching row, a NULL and a stored empty string all come back as "", so a caller cannot tell
  // them apart.
  if (statement && Database::bind_texts(statement->handle(), values))
    database_->execute_scalar_query(out, statement->handle(), 0);
  return out;
}

// `key_column` and `parameter` go into the SQL as they stand, so they must be fixed text, as the
// two callers below pass; only `key` is bound. `parameter` includes its colon, because the same
// string is written into the query and then used to find the parameter when binding.
std::string Dictionary_data_provider::lookup_field_(const std::string& key_column, const char* parameter,
                                                    const std::string& key, const std::string& field) {
  std::string column;
  if (field.empty() || !quoted_columns_(field, column) || column.find(',') != std::string::npos) return std::string();
  const auto statement = database_->prepare_statement(
      "SELECT " + column + " FROM SymbolInfo WHERE " + key_column + " = " + parameter, true);
  std::string out;
  if (statement && Database::bind_text(statement->handle(), parameter, key))
    database_->execute_scalar_query(out, statement->handle(), 0);
  return out;
}

std::string Dictionary_data_provider::get_symbol_field(const std::string& symbol_id, const std::string& field) {
  Common::Mutex_lock lock(mutex_);
  return lookup_field_(Military::symbol_id_field, ":symbol_id", symbol_id, field);
}

std::string Dictionary_data_provider::get_json_field(const std::string& json_id, const std::string& field) {
  Common::Mutex_lock lock(mutex_);
  return lookup_field_(Military::id_field, ":json_id", json_id, field);
}

std::vector<std::string> Dictionary_data_provider::get_json_field_2(const std::string& json_id,
                                                                    const std::string& first_field,
                                                                    const std::string& second_field) {
  Common::Mutex_lock lock(mutex_);
  std::string first, second;
  // Each name is checked separately and must be a single column, so a returned row holds exactly
  // two values, first_field before second_field. Checking them as one joined list would let a
  // field such as "Name,Tags" shift the second value.
  if (!quoted_columns_(first_field, first) || !quoted_columns_(second_field, second) ||
      first.find(',') != std::string::npos || second.find(',') != std::string::npos)
    return {};
  const auto statement = database_->prepare_statement(
      "SELECT " + first + "," + second + " FROM SymbolInfo WHERE " + Military::id_field + " == :json_id", true);
  if (!statement || !Database::bind_text(statement->handle(), ":json_id", json_id)) return {};
  std::vector<std::vector<std::string>> rows;
  database_->execute_query(rows, statement->handle());
  if (rows.empty()) return {};
  return rows.front();
}

std::vector<std::string> Dictionary_data_provider::get_label_tuple(const std::string& label_id) {
  Common::Mutex_lock lock(mutex_);
  const auto statement =
      database_->prepare_statement("SELECT Symbol,Expression,Placement FROM LabelRules WHERE ID = :label_id", true);
  if (!statement || !Database::bind_text(statement->handle(), ":label_id", label_id)) return {};
  std::vector<std::vector<std::string>> rows;
  database_->execute_query(rows, statement->handle());
  // An ID that occurs twice is treated like one that is absent, since nothing says which rule
  // applies. get_json_field_2 differs: it takes the first of several rows.
  if (rows.size() != 1) return {};
  return rows.front();
}

}  // namespace Cim_rule_engine
}  // namespace Kaldo_pelltide
