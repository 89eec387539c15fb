// Sqlite_database: the SQLite storage connection of a Database. It opens
// (falling back to read-only), creates and closes one sqlite3 handle, runs
// SQL texts, carries the SQL function gdb_transaction_time(), keeps the
// transaction and last write times behind it and the idle query statements
// its commands give back. Used on the thread of its
// database; SQLite serialises the handle itself.
#pragma once

#include <memory>
#include <string>

#include "common/date_time.h"
#include "geodatabase/storage/database_connection.h"
#include "geodatabase/storage/deferred_id_counters.h"
#include "geodatabase/storage/statement_cache.h"

struct sqlite3;

namespace Kaldo_pelltide {
namespace Geodatabase {

class Sqlite_database final : public Database_ {
 public:
  Sqlite_database() = default;
  Sqlite_database(const Sqlite_database&) = delete;
  Sqlite_database& operator=(const Sqlite_database&) = delete;
  /// Closes; failures are dropped.
  ~Sqlite_database() override;

  /// Opens an existing file read-write, falling back to read-only when it
  /// cannot be opened so; failures throw the translated code with SQLite's
  /// message (12 for a missing file) and leave no handle.
  void open(const std::string& path);
  /// Opens the file read-write, creating it when missing.
  void create(const std::string& path, bool delete_on_close);
  /// A private temporary database: ":memory:" or an anonymous file.
  void create_temp(bool in_memory);

  std::unique_ptr<Transaction> create_transaction(std::shared_ptr<Database>& db) override;
  std::unique_ptr<Database_command> create_database_command(std::shared_ptr<Database>& db) override;
  int get_rows_affected_by_last_command() override;
  std::string get_file() const override;
  /// Finalises the idle statements and closes the handle; a failed close (a
  /// command's statement still alive) keeps it (and the file). A temporary
  /// file is removed once the handle is closed.
  void close() override;
  bool is_closed() const override { return !is_open_ || handle_ == nullptr; }
  bool holds_file_at_path() const override;
  bool is_read_only() const override;
  void execute_sql(const std::string& sql) override;

  void set_last_upload_time(Common::Date_time t) override;
  void clear_last_upload_time() override;
  void set_transaction_time(Common::Date_time t) override;
  void clear_transaction_time(bool committed) override;
  Common::Date_time get_transaction_time() override;

  Deferred_id_counters& get_deferred_id_counters() override { return id_counters_; }

  std::string check_pages() override;
  sqlite3* get_handle() const { return handle_; }

 private:
  void open_(const std::string& path, int flags, bool read_only_fallback);
  // The latest moment stamped into the change-tracked tables, once.
  void find_last_write_time_();

  // Set by open/create, cleared by close.
  sqlite3* handle_ = nullptr;
  // Statements of handle_, emptied before it closes.
  Statement_cache statements_;
  // Counter raises of inserts on handle_, held back to the next statement.
  Deferred_id_counters id_counters_;
  bool is_open_ = false;
  bool delete_on_close_ = false;
  // The time bookkeeping; the zero moment means not set.
  bool upload_time_pinned_ = false;
  bool transaction_time_used_ = false;
  Common::Date_time transaction_time_;
  Common::Date_time last_write_time_;
};

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
