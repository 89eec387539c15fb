// SQLite result codes are compared by their primary code (the low 8 bits of
// the extended code): SQLITE_BUSY 5, SQLITE_LOCKED 6, SQLITE_ABORT 4.
#include "map_renderer/tiles/cache/database.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <thread>

#include "common/file_stream.h"
#include "common/mutex.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace Database {

namespace {

std::atomic<long long> busy_wait_ms_{5000};

int primary_(int code) { return code & 0xFF; }

// Bounds the retries of one prepare or step: waiting has no end while another
// connection holds the database, so after the limit the error is returned.
class Busy_wait_ {
 public:
  Busy_wait_() : start_(std::chrono::steady_clock::now()) {}
  bool again() {
    if (std::chrono::steady_clock::now() - start_ >= busy_wait_limit()) return false;
    std::this_thread::yield();
    return true;
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

int parameter_(sqlite3_stmt* handle, const std::string& name) {
  return handle == nullptr ? 0 : sqlite3_bind_parameter_index(handle, name.c_str());
}

const char* const keywords_[] = {
    "ABORT", "ACTION", "ADD", "AFTER", "ALL", "ALTER", "ANALYZE", "AND", "AS", "ASC", "ATTACH", "AUTOINCREMENT",
    "BEFORE", "BEGIN", "BETWEEN", "BY", "CASCADE", "CASE", "CAST", "CHECK", "COLLATE", "COLUMN", "COMMIT",
    "CONFLICT", "CONSTRAINT", "CREATE", "CROSS", "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP", "DATABASE",
    "DEFAULT", "DEFERRABLE", "DEFERRED", "DELETE", "DESC", "DETACH", "DISTINCT", "DROP", "EACH", "ELSE", "END",
    "ESCAPE", "EXCEPT", "EXCLUSIVE", "EXISTS", "EXPLAIN", "FAIL", "FOR", "FOREIGN", "FROM", "FULL", "GLOB", "GROUP",
    "HAVING", "IF", "IGNORE", "IMMEDIATE", "IN", "INDEX", "INDEXED", "INITIALLY", "INNER", "INSERT", "INSTEAD",
    "INTERSECT", "INTO", "IS", "ISNULL", "JOIN", "KEY", "LEFT", "LIKE", "LIMIT", "MATCH", "NATURAL", "NO", "NOT",
    "NOTNULL", "NULL", "OF", "OFFSET", "ON", "OR", "ORDER", "OUTER", "PLAN", "PRAGMA", "PRIMARY", "QUERY", "RAISE",
    "REFERENCES", "REGEXP", "REINDEX", "RELEASE", "RENAME", "REPLACE", "RESTRICT", "RIGHT", "ROLLBACK", "ROW",
    "SAVEPOINT", "SELECT", "SET", "TABLE", "TEMP", "TEMPORARY", "THEN", "TO", "TRANSACTION", "TRIGGER", "UNION",
    "UNIQUE", "UPDATE", "USING", "VACUUM", "VALUES", "VIEW", "VIRTUAL", "WHEN", "WHERE"};

}  // namespace

std::chrono::milliseconds busy_wait_limit() { return std::chrono::milliseconds(busy_wait_ms_.load()); }

void set_busy_wait_limit(std::chrono::milliseconds limit) { busy_wait_ms_.store(limit.count()); }

Statement::~Statement() { sqlite3_finalize(handle_); }

std::shared_ptr<Statement> Statement::create(sqlite3_stmt* handle) {
  return handle == nullptr ? nullptr : std::make_shared<Statement>(handle);
}

Connection::Connection(Private_key, std::string path, int journal_mode)
    : path_(std::move(path)), journal_mode_(journal_mode) {}

Connection::~Connection() {
  begin_.reset();
  rollback_.reset();
  commit_.reset();
  statements_.clear();
  sqlite3_close(handle_);
  if (delete_on_close_) {
    Common::File_stream::file_delete(path_);
    if (journal_mode_ == journal_truncate) Common::File_stream::file_delete(path_ + "-journal");
  }
}

std::shared_ptr<Connection> Connection::create(const std::string& path, int journal_mode) {
  if (path.empty()) return nullptr;
  static const char* const modes[] = {"PRAGMA journal_mode = TRUNCATE", "PRAGMA journal_mode = DELETE",
                                      "PRAGMA journal_mode = MEMORY", "PRAGMA journal_mode = WAL"};
  auto connection = std::make_shared<Connection>(Private_key(), path, journal_mode);
  if (sqlite3_open(path.c_str(), &connection->handle_) != SQLITE_OK ||
      sqlite3_extended_result_codes(connection->handle_, 1) != SQLITE_OK)
    return nullptr;
  if (!connection->exec_SQL("PRAGMA encoding = \"UTF-8\"")) return nullptr;
  if (journal_mode < journal_truncate || journal_mode > journal_wal) return nullptr;
  if (!connection->exec_SQL(modes[journal_mode])) return nullptr;
  return connection;
}

std::shared_ptr<Statement> Connection::prep_SQL(const std::string& sql) {
  Busy_wait_ wait;
  for (;;) {
    sqlite3_stmt* handle = nullptr;
    last_result_ = sqlite3_prepare_v2(handle_, sql.c_str(), -1, &handle, nullptr);
    if (last_result_ == SQLITE_OK) return Statement::create(handle);
    sqlite3_finalize(handle);
    const int code = primary_(last_result_);
    if ((code != SQLITE_BUSY && code != SQLITE_LOCKED) || !wait.again()) return nullptr;
  }
}

bool Connection::exec_SQL(const std::string& sql) {
  const std::shared_ptr<Statement> statement = prep_SQL(sql);
  return statement != nullptr && execute_statement(last_result_, statement->handle(), false);
}

bool Connection::create_temp_table(const std::string& name, const std::string& columns) {
  return exec_SQL("CREATE TEMP TABLE " + name + " (" + columns + ")");
}

bool Connection::table_exists(const std::string& name) {
  const std::shared_ptr<Statement> statement = prep_SQL(
      "SELECT 1 FROM sqlite_master WHERE name = :name UNION ALL SELECT 1 FROM sqlite_temp_master WHERE name = :name");
  if (statement == nullptr || !bind_text(statement->handle(), ":name", name)) return false;
  return execute_statement(last_result_, statement->handle(), true);
}

bool Connection::run_transaction_statement_(std::shared_ptr<Statement>& statement, const char* sql) {
  if (statement == nullptr) statement = prep_SQL(sql);
  return statement != nullptr && execute_statement(last_result_, statement->handle(), false);
}

bool Connection::start_transaction() {
  if (depth_ > 0) {
    ++depth_;
    return true;
  }
  Common::Mutex_lock lock(transaction_mutex_);
  if (!run_transaction_statement_(begin_, "BEGIN TRANSACTION")) return false;
  depth_ = 1;
  return true;
}

bool Connection::end_transaction(bool rollback) {
  if (depth_ <= 0) return false;
  if (rollback) rollback_pending_ = true;
  if (--depth_ > 0) return true;
  Common::Mutex_lock lock(transaction_mutex_);
  if (rollback_pending_) {
    const bool ok = run_transaction_statement_(rollback_, "ROLLBACK TRANSACTION");
    if (ok) rollback_pending_ = false;
    return ok;
  }
  return run_transaction_statement_(commit_, "COMMIT TRANSACTION");
}

Transaction::~Transaction() {
  if (connection_ != nullptr) connection_->end_transaction(true);
}

std::shared_ptr<Transaction> Transaction::create(const std::shared_ptr<Connection>& connection) {
  if (connection == nullptr) return nullptr;
  return std::make_shared<Transaction>(connection->start_transaction() ? connection : nullptr);
}

Column_map::~Column_map() = default;

std::shared_ptr<Column_map> Column_map::create(sqlite3_stmt* handle) {
  if (handle == nullptr) return nullptr;
  auto map = std::make_shared<Column_map>();
  return map->setup_(handle) ? map : nullptr;
}

bool Column_map::setup_(sqlite3_stmt* handle) {
  const int columns = sqlite3_column_count(handle);
  if (columns <= 0) return false;
  for (int i = 0; i < columns; ++i) {
    const char* name = sqlite3_column_name(handle, i);
    if (name != nullptr) emplace(name, i);
  }
  return true;
}

bool execute_statement(int& result, sqlite3_stmt* handle, bool expect_row) {
  if (handle == nullptr) return false;
  Busy_wait_ wait;
  for (;;) {
    result = sqlite3_step(handle);
    switch (primary_(result)) {
      case SQLITE_ROW:
        if (expect_row) return true;
        continue;
      case SQLITE_DONE:
        sqlite3_reset(handle);
        return !expect_row;
      case SQLITE_BUSY:
        if (!wait.again()) {
          sqlite3_reset(handle);
          return false;
        }
        continue;
      case SQLITE_LOCKED:
        if (!wait.again()) {
          sqlite3_reset(handle);
          return false;
        }
        sqlite3_reset(handle);
        continue;
      case SQLITE_ABORT:
        if (expect_row) return false;
        if (!wait.again()) {
          sqlite3_reset(handle);
          return false;
        }
        sqlite3_reset(handle);
        continue;
      default:
        sqlite3_reset(handle);
        return false;
    }
  }
}

bool bind_null(sqlite3_stmt* handle, const std::string& name) {
  const int index = parameter_(handle, name);
  return index > 0 && sqlite3_bind_null(handle, index) == SQLITE_OK;
}

bool bind_int(sqlite3_stmt* handle, const std::string& name, std::int64_t value) {
  const int index = parameter_(handle, name);
  return index > 0 && sqlite3_bind_int64(handle, index, value) == SQLITE_OK;
}

bool bind_text(sqlite3_stmt* handle, const std::string& name, const std::string& text) {
  const int index = parameter_(handle, name);
  return index > 0 && sqlite3_bind_text(handle, index, text.c_str(), static_cast<int>(text.size()),
                                        SQLITE_TRANSIENT) == SQLITE_OK;
}

bool bind_blob(sqlite3_stmt* handle, const std::string& name, const void* data, int size) {
  const int index = parameter_(handle, name);
  return index > 0 && sqlite3_bind_blob(handle, index, data, size, SQLITE_STATIC) == SQLITE_OK;
}

bool column_bytes(sqlite3_stmt* handle, int index, std::vector<unsigned char>& bytes) {
  if (handle == nullptr) return false;
  const void* data = sqlite3_column_blob(handle, index);
  const int size = sqlite3_column_bytes(handle, index);
  if (data == nullptr || size < 1) return false;
  const auto* begin = static_cast<const unsigned char*>(data);
  bytes.assign(begin, begin + size);
  return true;
}

void reset_statement(sqlite3_stmt* handle) {
  if (handle != nullptr) sqlite3_reset(handle);
}

void free_data(unsigned char* data) { delete[] data; }

bool is_keyword(const std::string& name) {
  if (name.empty()) return false;
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return std::any_of(std::begin(keywords_), std::end(keywords_), [&](const char* word) { return upper == word; });
}

double magnitude_(double value, int power, bool round) {
  const double b = std::pow(10.0, power);
  const double h = round ? 0.5 : 0.0;
  return value > 0 ? std::floor(value / b + h) * b : std::ceil(value / b - h) * b;
}

}  // namespace Database
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
