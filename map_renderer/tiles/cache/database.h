// Database: the renderer's thin layer over SQLite for the online tile cache.
// A Connection opens a file in a chosen journal mode, prepares and runs
// statements, binds parameters by name and nests transactions by counting.
// A connection is used by one thread at a time; busy and locked databases are
// waited for up to busy_wait_limit() in total, then the error is returned.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/mutex.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace Database {

struct Private_key {
  explicit Private_key() = default;
};

// Owns one prepared statement; destroying it finalizes the handle. Must be
// released before its connection.
class Statement {
 public:
  explicit Statement(sqlite3_stmt* handle) : handle_(handle) {}
  virtual ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  // Null for a null handle.
  static std::shared_ptr<Statement> create(sqlite3_stmt* handle);
  sqlite3_stmt* handle() const { return handle_; }

 private:
  sqlite3_stmt* handle_;
};

class Connection {
 public:
  enum Journal_mode { journal_truncate = 0, journal_delete = 1, journal_memory = 2, journal_wal = 3 };

  Connection(Private_key, std::string path, int journal_mode);
  virtual ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Opens path (UTF-8, the journal mode set); null for an empty path, an
  // unknown mode or any SQLite failure.
  static std::shared_ptr<Connection> create(const std::string& path, int journal_mode);

  // The prepared statement, or null (last_result() tells why).
  std::shared_ptr<Statement> prep_SQL(const std::string& sql);
  // Prepares and runs sql to completion.
  bool exec_SQL(const std::string& sql);
  // Nested by counting: only the outermost level runs BEGIN and COMMIT or,
  // when any level asked for it, ROLLBACK.
  bool start_transaction();
  bool end_transaction(bool rollback);
  // Runs "CREATE TEMP TABLE <name> (<columns>)": both are SQL text the
  // program supplies, never user input.
  bool create_temp_table(const std::string& name, const std::string& columns);
  // Whether the schema of the main or the temporary database lists an object
  // of that name; the name is a bound parameter, never SQL text.
  bool table_exists(const std::string& name);

  sqlite3* handle() const { return handle_; }
  const std::string& path() const { return path_; }
  int journal_mode() const { return journal_mode_; }
  int last_result() const { return last_result_; }
  int transaction_depth() const { return depth_; }
  // Statements the owner keeps by its own keys; emptied with the connection.
  std::map<int, std::shared_ptr<Statement>>& statement_cache() { return statements_; }
  // Deletes the file (and in truncate mode its "-journal") when destroyed.
  void set_delete_on_close(bool value) { delete_on_close_ = value; }

 private:
  bool run_transaction_statement_(std::shared_ptr<Statement>& statement, const char* sql);

  std::string path_;
  int journal_mode_;
  sqlite3* handle_ = nullptr;
  std::map<int, std::shared_ptr<Statement>> statements_;
  // Guards the three transaction statements.
  Common::Mutex transaction_mutex_;
  std::shared_ptr<Statement> begin_ PELLTIDE_GUARDED_BY(transaction_mutex_);
  std::shared_ptr<Statement> rollback_ PELLTIDE_GUARDED_BY(transaction_mutex_);
  std::shared_ptr<Statement> commit_ PELLTIDE_GUARDED_BY(transaction_mutex_);
  int depth_ = 0;
  int last_result_ = 0;
  bool delete_on_close_ = false;
  bool rollback_pending_ = false;
};

// One transaction level; destroyed without end_transaction(false) on its
// connection first, it rolls its level back.
class Transaction {
 public:
  explicit Transaction(std::shared_ptr<Connection> connection) : connection_(std::move(connection)) {}
  virtual ~Transaction();
  // Null for a null connection; otherwise a transaction, holding the
  // connection only when its level opened.
  static std::shared_ptr<Transaction> create(const std::shared_ptr<Connection>& connection);
  bool is_open() const { return connection_ != nullptr; }

 private:
  std::shared_ptr<Connection> connection_;
};

// Column name to index of a prepared statement; the first of equal names wins.
class Column_map : public std::map<std::string, int> {
 public:
  virtual ~Column_map();
  // Null for a null handle or a statement without columns.
  static std::shared_ptr<Column_map> create(sqlite3_stmt* handle);

 protected:
  virtual bool setup_(sqlite3_stmt* handle);
};

// Steps handle: to completion (expect_row false) or to the next row. result
// gets the last step's code. Busy, locked and aborted steps are retried until
// busy_wait_limit() has passed since the first, then fail.
bool execute_statement(int& result, sqlite3_stmt* handle, bool expect_row);
// Bind the parameter of that name (prefix included, ":row_id"); false when the
// statement has none or SQLite refuses. Blob data must outlive the step.
bool bind_null(sqlite3_stmt* handle, const std::string& name);
bool bind_int(sqlite3_stmt* handle, const std::string& name, std::int64_t value);
bool bind_text(sqlite3_stmt* handle, const std::string& name, const std::string& text);
bool bind_blob(sqlite3_stmt* handle, const std::string& name, const void* data, int size);
// Copies the bytes of column index of the row the statement stands on into
// bytes (replacing them); false, bytes untouched, when it holds fewer than 1.
bool column_bytes(sqlite3_stmt* handle, int index, std::vector<unsigned char>& bytes);
// Resets the statement for its next run; its bindings stay.
void reset_statement(sqlite3_stmt* handle);
// Releases a byte array allocated with new[]; null is allowed.
void free_data(unsigned char* data);
// Whether the name, upper-cased, is an SQL keyword.
bool is_keyword(const std::string& name);
// value rounded (halves away from zero) or truncated to a multiple of 10^power.
double magnitude_(double value, int power, bool round);

// The total time a prepare or step waits for a busy or locked database
// (process-wide; 5 s unless set).
std::chrono::milliseconds busy_wait_limit();
void set_busy_wait_limit(std::chrono::milliseconds limit);

}  // namespace Database
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
