// Database_: the abstract storage connection that a Database owns (the
// SQLite one is Sqlite_database). It makes the database's transactions and
// commands, runs SQL texts and keeps the transaction time stamped into rows.
// Used on the thread of its database.
#pragma once

#include <memory>
#include <string>

#include "common/date_time.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Database;
class Database_command;
class Deferred_id_counters;
class Transaction;

class Database_ {
 public:
  virtual ~Database_() = default;

  /// A new transaction over `db`, not started.
  virtual std::unique_ptr<Transaction> create_transaction(std::shared_ptr<Database>& db) = 0;
  /// A new, unprepared command over `db` and this connection.
  virtual std::unique_ptr<Database_command> create_database_command(std::shared_ptr<Database>& db) = 0;
  virtual int get_rows_affected_by_last_command() = 0;
  /// The full file name of the main schema; never an existing file's path
  /// for memory and private temporary databases.
  virtual std::string get_file() const = 0;
  virtual void close() = 0;
  virtual bool is_closed() const = 0;
  /// Whether the file the connection holds open is still the one its path
  /// names: false once that file was deleted, renamed or replaced, and for a
  /// closed connection.
  virtual bool holds_file_at_path() const = 0;
  /// Whether the main database may not be written (opened read-only).
  virtual bool is_read_only() const = 0;
  /// Runs every statement of the text in order; the first failure stops and
  /// throws the translated code with SQLite's message and that statement's
  /// text (what is damaged, where SQLite finds the file damaged).
  virtual void execute_sql(const std::string& sql) = 0;
  /// SQLite's check of every page's structure: "ok", or what it finds first
  /// and in which table (sqlite_failure.h, check_pages).
  virtual std::string check_pages() = 0;
  /// The object-id counter raises held back on this connection.
  virtual Deferred_id_counters& get_deferred_id_counters() = 0;

  // The transaction time stamped by gdb_transaction_time().
  /// Pins the transaction time to an upload moment until cleared.
  virtual void set_last_upload_time(Common::Date_time t) = 0;
  virtual void clear_last_upload_time() = 0;
  /// Ignored while pinned.
  virtual void set_transaction_time(Common::Date_time t) = 0;
  /// Ignored while pinned; a commit that stamped rows records the time as
  /// the last write time.
  virtual void clear_transaction_time(bool committed) = 0;
  /// The moment to stamp; throws geodatabase_error 91 when the last write
  /// time is more than one second after it (unless pinned).
  virtual Common::Date_time get_transaction_time() = 0;
};

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
