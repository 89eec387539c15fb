// Dictionary_database: read-only access to one symbol dictionary database
// file, with a cache of prepared statements keyed by their SQL text, and the
// statement owner and binder of the Database scope. Results come back as text.
// One owner (the data provider); calls on one object must not overlap.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Kaldo_pelltide {
namespace Cim_rule_engine {
namespace Database {

// Owns one prepared statement and finalizes it with the last owner.
class Statement {
 public:
  // An empty pointer for a null handle, else a statement owning `handle`.
  static std::shared_ptr<Statement> create(sqlite3_stmt* handle);
  explicit Statement(sqlite3_stmt* handle) : handle_(handle) {}
  virtual ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  sqlite3_stmt* handle() const { return handle_; }

 private:
  sqlite3_stmt* handle_;  // owned; never null for a statement made by create
};

// Binds `value` as text to the parameter called `parameter_name` (with its
// prefix, ":name"). False, binding nothing, when the statement has no such
// parameter or SQLite refuses the value.
bool bind_text(sqlite3_stmt* statement, const char* parameter_name, const std::string& value);

// Binds `values` as text to the parameters 1, 2, … in order. False when one
// cannot be bound.
bool bind_texts(sqlite3_stmt* statement, const std::vector<std::string>& values);

// `name` as a quoted SQL identifier ("a""b" for a"b).
std::string quote_identifier(const std::string& name);

}  // namespace Database

// Every result is read with sqlite3_column_text: numbers come back in their
// text form. The statement forms step, collect and reset the statement; a
// step error ends the rows as their end does, so those forms return true with
// the rows read so far. The SQL-text forms prepare uncached, bind `values`
// to the parameters in order and finalize before they return.
class Dictionary_database {
 public:
  // Opens `path` when it is not null (the result is not kept).
  explicit Dictionary_database(const char* path = nullptr);
  // Empties the cache; the owner closes first.
  virtual ~Dictionary_database();
  Dictionary_database(const Dictionary_database&) = delete;
  Dictionary_database& operator=(const Dictionary_database&) = delete;

  // Opens the file read-only (never creating it). False when a connection is
  // already held (it stays usable) or the file cannot be opened.
  bool open(const char* path);
  // Empties the cache and closes the connection; SQLite's result of closing,
  // 0 when none was held.
  int close();
  bool is_open() const { return connection_ != nullptr; }

  // A statement for the first SQL statement of `sql`, from the cache when
  // `use_cache` is set; an empty pointer when it does not prepare (also for a
  // text without a statement, and without a connection).
  std::shared_ptr<Database::Statement> prepare_statement(const std::string& sql, bool use_cache);

  // The first row's value of `column` into `out`; `out` is left as it was
  // without a row or for NULL. False for a column out of range (not stepped).
  bool execute_scalar_query(std::string& out, sqlite3_stmt* statement, int column);
  // The value of `column` of every row appended to `out`; a NULL appends the
  // value of the row before it ("" on the first row).
  bool execute_vector_query(std::vector<std::string>& out, sqlite3_stmt* statement, int column);
  // Every column of every row appended to `out`, NULL read as "".
  bool execute_query(std::vector<std::vector<std::string>>& out, sqlite3_stmt* statement);

  bool execute_scalar_query(std::string& out, const char* sql, int column,
                            const std::vector<std::string>& values = {});
  bool execute_vector_query(std::vector<std::string>& out, const char* sql, int column,
                            const std::vector<std::string>& values = {});
  bool execute_query(std::vector<std::vector<std::string>>& out, const char* sql,
                     const std::vector<std::string>& values = {});

  // Whether `sql` prepares and its first step gives a row or the end; else
  // `error` is SQLite's message ("no such table: X", "file is not a
  // database"). Uncached.
  bool reads(const std::string& sql, std::string& error);

  // SQLite's integrity check of the whole file (every b-tree and its pages,
  // every index against its table), ended at the first fault: true when the
  // file passes; else `fault` is SQLite's report of that fault (its lines
  // joined by "; ") or the error that stopped the check ("file is not a
  // database"). Reads every page of the file: its time grows with the size.
  bool check_integrity(std::string& fault);

  // The column names of `table` appended to `out`; false when the table does
  // not exist. `table` must be a name of the program's own: it is quoted.
  bool get_column_names(std::vector<std::string>& out, const char* table);

 private:
  sqlite3* connection_ = nullptr;  // null while closed
  // Exact SQL text -> statement prepared on connection_; emptied by close.
  std::map<std::string, std::shared_ptr<Database::Statement>> statement_cache_;
};

}  // namespace Cim_rule_engine
}  // namespace Kaldo_pelltide
