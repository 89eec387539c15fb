#include "geodatabase/storage/sqlite_database.h"

#include <sqlite3.h>

#include <chrono>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/sql/callback_guard.h"
#include "geodatabase/sql/extension.h"
#include "geodatabase/storage/sqlite_command.h"
#include "geodatabase/storage/sqlite_failure.h"
#include "geodatabase/storage/sqlite_functions.h"
#include "geodatabase/storage/sqlite_transaction.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

// The SQL error of gdb_transaction_time() when the clock is behind the last
// write time; commands recognise it and report code 91.
const char last_write_time_message_[] = "Last write time is later than the transaction time";
constexpr std::chrono::milliseconds clock_slack_(1000);

bool is_set_(const Common::Date_time& t) { return t.to_unix_milliseconds() != 0; }

void transaction_time_function_(sqlite3_context* context, int, sqlite3_value**) noexcept {
  guard_sql_function(
      context,
      [&] {
        auto* connection = static_cast<Sqlite_database*>(sqlite3_user_data(context));
        sqlite3_result_double(context, connection->get_transaction_time().to_julian_date());
        return SQLITE_OK;
      },
      last_write_time_message_);
}

// A statement prepared for the last-write-time scan; finalised when dropped.
struct Statement_ {
  sqlite3_stmt* statement = nullptr;
  ~Statement_() { sqlite3_finalize(statement); }
};

void prepare_or_throw_(sqlite3* handle, const std::string& sql, Statement_& s) {
  const int rc = sqlite3_prepare_v2(handle, sql.c_str(), static_cast<int>(sql.size()) + 1, &s.statement, nullptr);
  if (rc != SQLITE_OK) throw geodatabase_error(rc, statement_failure_text(handle, rc, sql));
}

// Whether the file the handle's main database holds open is no longer the
// one its path names (deleted, renamed or replaced since it was opened).
bool has_moved_(sqlite3* handle) {
  int moved = 0;
  return sqlite3_file_control(handle, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

}  // namespace

Sqlite_database::~Sqlite_database() {
  try {
    close();
  } catch (...) {
    // A temporary file that cannot be removed is left behind.
  }
}

void Sqlite_database::open_(const std::string& path, int flags, bool read_only_fallback) {
  Sqlite::initialize_process();
  sqlite3* handle = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &handle, flags, nullptr);
  if (rc == SQLITE_CANTOPEN && read_only_fallback) {
    sqlite3_close(handle);
    handle = nullptr;
    rc = sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READONLY | (flags & SQLITE_OPEN_PRIVATECACHE), nullptr);
  }
  // The shared cache is found by path: a connection still open on a file
  // deleted since would lend this one its cache, and this one's writes would
  // go to the deleted file. Such a connection gets a cache of its own.
  if (rc == SQLITE_OK && (flags & SQLITE_OPEN_PRIVATECACHE) == 0 && has_moved_(handle)) {
    sqlite3_close(handle);
    open_(path, flags | SQLITE_OPEN_PRIVATECACHE, read_only_fallback);
    return;
  }
  if (rc == SQLITE_OK) {
    rc = sqlite3_create_function(handle, "gdb_transaction_time", 0, SQLITE_ANY, this, transaction_time_function_,
                                 nullptr, nullptr);
  }
  // A row that a REPLACE removes (the edit view's update trigger replaces
  // the versions a new one collides with) runs the table's delete triggers
  // only with recursive triggers on; otherwise its spatial-index box stays
  // behind. No trigger the engine creates writes to its own table or view,
  // so none recurses: the spatial-index ones write their R*Tree, the edit
  // view's write the base table, the GeoPackage checks write nothing.
  if (rc == SQLITE_OK) rc = sqlite3_exec(handle, "PRAGMA recursive_triggers = ON", nullptr, nullptr, nullptr);
  // Statement journals in memory: every insert into a feature class runs
  // its spatial-index trigger, a nested write that journals the pages it
  // touches, and once SQLite's sub-journal has spilled to a temporary file
  // it stays a file (a dozen writes per row). Temporary tables and indexes
  // live in memory too, as on the platform's own SQLite.
  // The change drops the temporary tables the spatial SQL extension made as
  // the connection opened (a GeoPackage's spatial-index interface): made again.
  if (rc == SQLITE_OK) rc = sqlite3_exec(handle, "PRAGMA temp_store = memory", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = db_restore_temporary_tables(handle);
  if (rc == SQLITE_OK) rc = register_stored_rows(handle);
  if (rc != SQLITE_OK) {
    std::string message = handle != nullptr ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
    // A damaged file fails already in the spatial extension's first look at
    // the schema, and SQLite's text for that ("automatic extension loading
    // failed: ") says nothing of the file.
    const int primary = rc & 0xFF;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) message = "the file is damaged or not a database: " + path;
    sqlite3_close(handle);
    throw geodatabase_error(rc, std::move(message));
  }
  // Next_RowID keeps its statements prepared: close() finalises them.
  db_enable_statement_cache(handle);
  statements_.watch(handle);
  id_counters_.attach(handle);
  handle_ = handle;
  is_open_ = true;
}

void Sqlite_database::open(const std::string& path) { open_(path, SQLITE_OPEN_READWRITE, true); }

void Sqlite_database::create(const std::string& path, bool delete_on_close) {
  open_(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, false);
  delete_on_close_ = delete_on_close;
}

void Sqlite_database::create_temp(bool in_memory) {
  open_(in_memory ? ":memory:" : "", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, false);
}

std::unique_ptr<Transaction> Sqlite_database::create_transaction(std::shared_ptr<Database>& db) {
  return std::make_unique<Sqlite_transaction>(db);
}

std::unique_ptr<Database_command> Sqlite_database::create_database_command(std::shared_ptr<Database>& db) {
  return std::make_unique<Sqlite_command>(db, handle_, &statements_, &id_counters_);
}

int Sqlite_database::get_rows_affected_by_last_command() { return sqlite3_changes(handle_); }

std::string Sqlite_database::get_file() const {
  if (handle_ == nullptr) return std::string();
  const char* file = sqlite3_db_filename(handle_, "main");
  return file != nullptr ? file : "";
}

bool Sqlite_database::holds_file_at_path() const {
  return !is_closed() && !has_moved_(handle_);
}

bool Sqlite_database::is_read_only() const { return handle_ != nullptr && sqlite3_db_readonly(handle_, "main") == 1; }

void Sqlite_database::close() {
  if (handle_ == nullptr) return;
  const std::string file = delete_on_close_ ? get_file() : std::string();
  db_finalize_cached_statements(handle_);
  statements_.clear();
  id_counters_.finalize();
  if (sqlite3_close(handle_) != SQLITE_OK) return;
  // Raises still held belonged to a transaction the close rolled back.
  id_counters_.attach(nullptr);
  handle_ = nullptr;
  is_open_ = false;
  if (!file.empty()) Sqlite::delete_database(file);
}

void Sqlite_database::execute_sql(const std::string& sql) {
  // Any statement may read the counters, a commit ends the transaction.
  id_counters_.write();
  // Every statement in order, each prepared, stepped once and finalised.
  const char* start = sql.c_str();
  const char* const end = start + sql.size();
  while (start < end) {
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(handle_, start, static_cast<int>(end - start) + 1, &statement, &tail);
    if (rc != SQLITE_OK) throw geodatabase_error(rc, statement_failure_text(handle_, rc, std::string(start, end)));
    const std::string text(start, tail != nullptr ? tail : end);
    start = tail != nullptr && tail > start ? tail : end;
    if (statement == nullptr) continue;  // only blanks or a comment
    rc = sqlite3_step(statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
      std::string failure = statement_failure_text(handle_, rc, text);
      sqlite3_finalize(statement);
      throw geodatabase_error(rc, std::move(failure));
    }
    sqlite3_finalize(statement);
  }
}

std::string Sqlite_database::check_pages() { return Geodatabase::check_pages(handle_); }

void Sqlite_database::set_last_upload_time(Common::Date_time t) {
  transaction_time_ = t;
  upload_time_pinned_ = true;
}

void Sqlite_database::clear_last_upload_time() {
  transaction_time_ = Common::Date_time();
  upload_time_pinned_ = false;
}

void Sqlite_database::set_transaction_time(Common::Date_time t) {
  if (upload_time_pinned_) return;
  transaction_time_used_ = false;
  transaction_time_ = t;
}

void Sqlite_database::clear_transaction_time(bool committed) {
  if (upload_time_pinned_) return;
  if (committed && transaction_time_used_) last_write_time_ = transaction_time_;
  transaction_time_ = Common::Date_time();
}

void Sqlite_database::find_last_write_time_() {
  Statement_ views;
  prepare_or_throw_(handle_, "select name from sqlite_master where name like '%_evw' and type = 'view'", views);
  while (sqlite3_step(views.statement) == SQLITE_ROW) {
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(views.statement, 0));
    const std::string view = name != nullptr ? name : "";
    if (view.size() < 4) continue;
    const std::string table = quote_name(view.substr(0, view.size() - 4));
    Statement_ latest;
    prepare_or_throw_(handle_,
                      "select max(gdb_date) as last_write_time from (select max(gdb_from_date) as gdb_date from " +
                          table + " union select max(gdb_to_date) as gdb_date from " + table +
                          " where gdb_to_date < julianday('9999-12-31 23:59:59'))",
                      latest);
    while (sqlite3_step(latest.statement) == SQLITE_ROW) {
      if (sqlite3_column_type(latest.statement, 0) == SQLITE_NULL) continue;
      const auto t = Common::Date_time::from_julian_date(sqlite3_column_double(latest.statement, 0));
      if (last_write_time_ < t) last_write_time_ = t;
    }
  }
  if (!is_set_(last_write_time_))
    last_write_time_ = is_set_(transaction_time_) ? transaction_time_ : Common::Date_time::now();
}

Common::Date_time Sqlite_database::get_transaction_time() {
  if (!is_set_(last_write_time_)) find_last_write_time_();
  if (is_set_(transaction_time_)) {
    if (!upload_time_pinned_ && transaction_time_ + clock_slack_ < last_write_time_) {
      throw geodatabase_error(last_write_time_in_future);
    }
    transaction_time_used_ = true;
    return transaction_time_;
  }
  const auto now = Common::Date_time::now();
  if (!upload_time_pinned_ && now + clock_slack_ < last_write_time_) throw geodatabase_error(last_write_time_in_future);
  last_write_time_ = now;
  return now;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
