// Dictionary_database over the sqlite3 C interface: the connection is opened
// read-only with SQLite's default threading mode.
#include "military/dictionary/dictionary_database.h"

#include <sqlite3.h>

#include <algorithm>

namespace Kaldo_pelltide {
namespace Cim_rule_engine {
namespace Database {

// Turns SQL text and bound values into rows of strings over one SQLite connection. The overloads
// that take SQL text prepare a statement, bind its values and pass it to the overload of the same
// name that takes a statement, which steps it, copies the column text out and resets it. Text
// pointers from SQLite die with the next step, reset or finalize, so the text is copied into a
// std::string before that. Cached statements have to go before the connection they were prepared
// on.
std::shared_ptr<Statement> Statement::create(sqlite3_stmt* handle) {
  if (handle == nullptr) return nullptr;
  return std::make_shared<Statement>(handle);
}

Statement::~Statement() {
  if (handle_ != nullptr) sqlite3_finalize(handle_);
}

bool bind_text(sqlite3_stmt* statement, const char* parameter_name, const std::string& value) {
  const int index = sqlite3_bind_parameter_index(statement, parameter_name);
  if (index <= 0) return false;
  // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so `value` may go away before
  // the statement is stepped. The length of -1 reads up to the first NUL byte.
  return sqlite3_bind_text(statement, index, value.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK;
}

bool bind_texts(sqlite3_stmt* statement, const std::vector<std::string>& values) {
  // SQLite numbers parameters from 1, so values[0] goes to parameter 1. More values than
  // parameters fail with SQLITE_RANGE; parameters left over keep what they held, NULL in a fresh
  // statement.
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (sqlite3_bind_text(statement, static_cast<int>(i) + 1, values[i].c_str(), -1, SQLITE_TRANSIENT) != SQLITE_OK)
      return false;
  }
  return true;
}

std::string quote_identifier(const std::string& name) {
  std::string quoted = "\"";
  for (const char c : name) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

}  // namespace Database

namespace {

const char* dictionary_database_text_(sqlite3_stmt* statement, int column) {
  return reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
}

// Checked before stepping, since SQLite leaves reading a column out of range undefined. A
// statement that returns no columns has a count of 0, so every index fails for it.
bool dictionary_database_column_ok_(sqlite3_stmt* statement, int column) {
  return column >= 0 && column < sqlite3_column_count(statement);
}

}  // namespace

Dictionary_database::Dictionary_database(const char* path) {
  if (path != nullptr) open(path);
}

Dictionary_database::~Dictionary_database() { statement_cache_.clear(); }

bool Dictionary_database::open(const char* path) {
  if (connection_ != nullptr) return false;
  if (sqlite3_open_v2(path, &connection_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails, so it has to be closed. This
    // also sets connection_ to null, which lets a later open try again.
    close();
    return false;
  }
  // A quoted name that is no column must fail to prepare, not read as a
  // text: the names quoted into statements are checked against the file.
  sqlite3_db_config(connection_, SQLITE_DBCONFIG_DQS_DML, 0, static_cast<int*>(nullptr));
  return true;
}

int Dictionary_database::close() {
  // Dropping the cache finalizes the statements no caller shares; left until after sqlite3_close,
  // they would make it report SQLITE_BUSY.
  statement_cache_.clear();
  if (connection_ == nullptr) return SQLITE_OK;
  const int result = sqlite3_close(connection_);
  // SQLITE_BUSY (a caller still holds a statement) leaves a zombie handle
  // that SQLite frees with that statement; the object is closed either way.
  if (result != SQLITE_OK) sqlite3_close_v2(connection_);
  connection_ = nullptr;
  return result;
}

// A cache hit returns the same shared statement to everyone who asks for that exact text, so its
// position and bindings are shared too. sqlite3_reset rewinds it but keeps the bound values, so a
// run with other values has to bind again.
std::shared_ptr<Database::Statement> Dictionary_database::prepare_statement(const std::string& sql, bool use_cache) {
  if (use_cache) {
    const auto found = statement_cache_.find(sql);
    if (found != statement_cache_.end()) return found->second;
  }
  if (connection_ == nullptr) return nullptr;
  sqlite3_stmt* handle = nullptr;
  if (sqlite3_prepare_v2(connection_, sql.c_str(), -1, &handle, nullptr) != SQLITE_OK) {
    sqlite3_finalize(handle);
    return nullptr;
  }
  // Text holding just blanks or a comment prepares with SQLITE_OK and a null handle; create turns
  // that into an empty pointer, which is not cached.
  auto statement = Database::Statement::create(handle);
  if (statement && use_cache) statement_cache_.emplace(sql, statement);
  return statement;
}

bool Dictionary_database::execute_scalar_query(std::string& out, sqlite3_stmt* statement, int column) {
  if (!dictionary_database_column_ok_(statement, column)) return false;
  if (sqlite3_step(statement) == SQLITE_ROW) {
    const char* text = dictionary_database_text_(statement, column);
    if (text != nullptr) out = text;
  }
  sqlite3_reset(statement);
  return true;
}

bool Dictionary_database::execute_vector_query(std::vector<std::string>& out, sqlite3_stmt* statement, int column) {
  if (!dictionary_database_column_ok_(statement, column)) return false;
  // Declared outside the loop so that a NULL repeats the last value: rows "a", NULL, "b" append
  // "a", "a", "b".
  std::string value;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    const char* text = dictionary_database_text_(statement, column);
    if (text != nullptr) value = text;
    out.push_back(value);
  }
  sqlite3_reset(statement);
  return true;
}

bool Dictionary_database::execute_query(std::vector<std::vector<std::string>>& out, sqlite3_stmt* statement) {
  const int columns = sqlite3_column_count(statement);
  while (sqlite3_step(statement) == SQLITE_ROW) {
    std::vector<std::string> row;
    row.reserve(static_cast<std::size_t>(columns));
    for (int column = 0; column < columns; ++column) {
      const char* text = dictionary_database_text_(statement, column);
      row.emplace_back(text != nullptr ? text : "");
    }
    out.push_back(std::move(row));
  }
  sqlite3_reset(statement);
  return true;
}

bool Dictionary_database::execute_scalar_query(std::string& out, const char* sql, int column,
                                               const std::vector<std::string>& values) {
  // The statement is uncached, so this local pointer is its sole owner and finalizes it on every
  // way out, a failed bind included.
  const auto statement = prepare_statement(sql, false);
  if (!statement || !Database::bind_texts(statement->handle(), values)) return false;
  return execute_scalar_query(out, statement->handle(), column);
}

bool Dictionary_database::execute_vector_query(std::vector<std::string>& out, const char* sql, int column,
                                               const std::vector<std::string>& values) {
  const auto statement = prepare_statement(sql, false);
  if (!statement || !Database::bind_texts(statement->handle(), values)) return false;
  return execute_vector_query(out, statement->handle(), column);
}

bool Dictionary_database::execute_query(std::vector<std::vector<std::string>>& out, const char* sql,
                                        const std::vector<std::string>& values) {
  const auto statement = prepare_statement(sql, false);
  if (!statement || !Database::bind_texts(statement->handle(), values)) return false;
  return execute_query(out, statement->handle());
}

bool Dictionary_database::reads(const std::string& sql, std::string& error) {
  if (connection_ == nullptr) {
    error = "not open";
    return false;
  }
  sqlite3_stmt* handle = nullptr;
  int result = sqlite3_prepare_v2(connection_, sql.c_str(), -1, &handle, nullptr);
  // Preparing only compiles the text against the schema; the first step makes SQLite run it, so
  // faults met while reading the table's pages can show as well.
  if (result == SQLITE_OK) result = sqlite3_step(handle);
  const bool read = result == SQLITE_ROW || result == SQLITE_DONE;
  if (!read) error = sqlite3_errmsg(connection_);
  sqlite3_finalize(handle);
  return read;
}

bool Dictionary_database::check_integrity(std::string& fault) {
  if (connection_ == nullptr) {
    fault = "not open";
    return false;
  }
  // The full check, not the quick one: only its comparison of each index
  // with its table sees pages of two tables swapped with their row ids in
  // order, which read as valid rows of the wrong table.
  sqlite3_stmt* handle = nullptr;
  int result = sqlite3_prepare_v2(connection_, "PRAGMA integrity_check(1)", -1, &handle, nullptr);
  if (result == SQLITE_OK) result = sqlite3_step(handle);
  std::string report;
  if (result == SQLITE_ROW) {
    const char* text = dictionary_database_text_(handle, 0);
    report = text != nullptr ? text : "";
  } else {
    report = sqlite3_errmsg(connection_);
  }
  sqlite3_finalize(handle);
  if (result == SQLITE_ROW && report == "ok") return true;
  // The report's heading names the schema ("*** in database main ***"):
  // the file is the one open, so it is dropped.
  fault.clear();
  std::size_t start = 0;
  while (start <= report.size()) {
    // Without another newline find gives npos, which min cuts to the size, so the last line is
    // taken whole and start then passes the size and ends the loop. The report "*** in database
    // main ***\nA\nB" leaves the fault "A; B".
    const std::size_t end = std::min(report.find('\n', start), report.size());
    const std::string line = report.substr(start, end - start);
    if (!line.empty() && line.rfind("*** ", 0) != 0) fault += (fault.empty() ? "" : "; ") + line;
    start = end + 1;
  }
  if (fault.empty()) fault = report;
  return false;
}

bool Dictionary_database::get_column_names(std::vector<std::string>& out, const char* table) {
  // Preparing is enough: SQLite resolves the star against the schema at that point, so the names
  // are known without a step, and an unknown table fails to prepare.
  const auto statement = prepare_statement("SELECT * from " + Database::quote_identifier(table), false);
  if (!statement) return false;
  const int columns = sqlite3_column_count(statement->handle());
  for (int column = 0; column < columns; ++column) out.emplace_back(sqlite3_column_name(statement->handle(), column));
  return columns > 0;
}

}  // namespace Cim_rule_engine
}  // namespace Kaldo_pelltide
