// Sqlite_command's generated write statements: insert and update of the
// fields to write, and deletes by object id, staged in a temporary table of
// the connection (one statement for all ids) or, when no temporary table can
// be made, run once per id.
#include <cstring>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/storage/edit_savepoint.h"
#include "geodatabase/storage/sqlite_command.h"
#include "geodatabase/storage/sqlite_failure.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

// Ids a staging insert writes at once, well below SQLite's parameter limit.
constexpr std::size_t staged_ids_per_statement_ = 100;

}  // namespace

void Sqlite_command::generate_sql_() {
  const std::string table = quote_name(table_to_write_);
  const std::string key = quote_name(object_id_field_);
  const std::size_t n = fields_to_write_.size();
  if (type_ == insert) {
    std::string columns;
    for (const auto& field : fields_to_write_) columns += quote_name(field) + ",";
    // An empty list leaves SQL that does not prepare (code 0).
    if (!columns.empty()) columns.back() = ')';
    std::string values;
    for (std::size_t i = 1; i < n; ++i) values += "?, ";
    sql_ = "insert into " + table + " (" + columns + " values (" + values + "?)";
  } else if (type_ == update) {
    std::string sets;
    for (std::size_t i = 0; i < n; ++i) sets += (i > 0 ? ", " : "") + quote_name(fields_to_write_[i]) + " = ?";
    sql_ = "update " + table + " set " + sets + " where " + key + " = ?";
  } else if (type_ == remove) {
    const std::string name = "delete_ids_" + to_string(database_->create_guid(), Guid_option::plain);
    try {
      database_->create_command("create temp table " + name + " (id integer primary key)").execute();
    } catch (const geodatabase_error& e) {
      if (e.get_error() != database_cannot_open && e.get_error() != disk_io_error) throw;
      sql_ = "delete from " + table + " where  " + key + " = ?";
      return;
    }
    delete_ids_table_ = name;
    sql_ = "delete from " + table + " where " + key + " in (select id from " + name + ")";
  }
}

void Sqlite_command::bind_rows(std::vector<long long> ids) {
  if (delete_ids_table_.empty()) {
    row_ids_ = std::move(ids);
    return;
  }
  Edit_savepoint savepoint(database_);
  // Many rows per statement: a step per id costs more than the insert.
  const std::string insert = "insert into " + delete_ids_table_ + " (id) values (?)";
  std::string many = insert;
  for (std::size_t k = 1; k < staged_ids_per_statement_; ++k) many += ",(?)";
  std::size_t next = 0;
  if (ids.size() >= staged_ids_per_statement_) {
    Command stage = database_->create_command(many);
    for (; ids.size() - next >= staged_ids_per_statement_; next += staged_ids_per_statement_) {
      for (std::size_t k = 0; k < staged_ids_per_statement_; ++k) stage.bind(static_cast<int>(k) + 1, ids[next + k]);
      stage.execute();
      stage.clear_bindings();
    }
  }
  if (next < ids.size()) {
    Command stage = database_->create_command(insert);
    for (; next < ids.size(); ++next) {
      stage.bind(1, ids[next]);
      stage.execute();
      stage.clear_bindings();
    }
  }
  savepoint.commit();
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

const char edit_view_savepoint_[] = "savepoint gdb_edit_view_update";
const char edit_view_release_[] = "release gdb_edit_view_update";
const char edit_view_rollback_[] = "rollback to gdb_edit_view_update; release gdb_edit_view_update";

sqlite3_stmt* prepare_own_(sqlite3* connection, const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  const int rc = sqlite3_prepare_v3(connection, sql.c_str(), static_cast<int>(sql.size()) + 1, 0, &statement, nullptr);
  if (rc != SQLITE_OK) throw geodatabase_error(rc, statement_failure_text(connection, rc, sql));
  if (statement == nullptr) throw geodatabase_error(no_statement, sql);
  return statement;
}

// Whether the statement's program writes no more than its own table and
// indexes: it runs no trigger and checks no foreign key. A schema or setting
// change that could alter that also makes SQLite prepare the statements
// anew, which the edit notices before it writes.
bool writes_row_only_(sqlite3* connection, const std::string& sql) {
  const std::string explain = "explain " + sql;
  sqlite3_stmt* statement = prepare_own_(connection, explain);
  bool row_only = true;
  int rc = SQLITE_DONE;
  while (row_only && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
    const char* opcode = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
    if (opcode == nullptr) continue;
    row_only = std::strcmp(opcode, "Program") != 0 && std::strncmp(opcode, "Fk", 2) != 0;
  }
  if (row_only && rc != SQLITE_DONE) row_only = false;
  sqlite3_finalize(statement);
  return row_only;
}

}  // namespace

void Sqlite_command::set_edit_view_writes(Edit_view_writes writes) { edit_view_writes_ = std::move(writes); }

void Sqlite_command::prepare_edit_view_writes_() {
  try {
    close_version_ = prepare_own_(connection_, edit_view_writes_.close_version);
    close_row_ = prepare_own_(connection_, edit_view_writes_.close_row);
    reopen_row_ = prepare_own_(connection_, edit_view_writes_.reopen_row);
    new_version_ = prepare_own_(connection_, edit_view_writes_.new_version);
    no_change_ = prepare_own_(connection_, edit_view_writes_.no_change);
    savepoint_ = prepare_own_(connection_, edit_view_savepoint_);
    release_ = prepare_own_(connection_, edit_view_release_);
    row_close_writes_row_only_ = writes_row_only_(connection_, edit_view_writes_.close_row) &&
                                 writes_row_only_(connection_, edit_view_writes_.reopen_row);
  } catch (...) {
    finalize_edit_view_writes_();
    release_statement_();
    throw;
  }
}

void Sqlite_command::finalize_edit_view_writes_() {
  row_close_writes_row_only_ = false;
  for (sqlite3_stmt** statement :
       {&close_version_, &close_row_, &reopen_row_, &new_version_, &no_change_, &savepoint_, &release_}) {
    sqlite3_finalize(*statement);
    *statement = nullptr;
  }
}

int Sqlite_command::step_once_(sqlite3_stmt* statement) {
  const int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  return rc;
}

bool Sqlite_command::execute_edit_view_writes(bool undo_on_failure) {
  if (!leaves_id_counters_) counters_->write();
  row_state_ = done_;
  // Writing nothing leaves changes() 0, as the view's update does, and
  // takes the write lock where that takes it: first.
  const auto no_change = [this] {
    const int rc = step_once_(no_change_);
    if (rc != SQLITE_DONE) throw_step_error_(rc);
  };
  if (sqlite3_txn_state(connection_, "main") != SQLITE_TXN_WRITE) no_change();

  const int reprepared = sqlite3_stmt_status(statement_, SQLITE_STMTSTATUS_REPREPARE, 0);
  int rc = sqlite3_step(statement_);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    const geodatabase_error error = step_error_(rc);
    sqlite3_reset(statement_);
    throw error;
  }
  if (sqlite3_stmt_status(statement_, SQLITE_STMTSTATUS_REPREPARE, 0) != reprepared) {
    sqlite3_reset(statement_);
    return false;
  }
  if (rc == SQLITE_DONE) {
    sqlite3_reset(statement_);
    no_change();
    return true;
  }
  // The trigger's values, then the rowid of the one version to end.
  const int values = sqlite3_column_count(statement_) - 1;
  const int storing = sqlite3_bind_parameter_count(new_version_);
  for (int k = 1; k <= values; ++k) {
    sqlite3_value* value = sqlite3_column_value(statement_, k - 1);
    if (k == 1) check_bind_(sqlite3_bind_value(close_version_, 1, value));
    if (k <= storing) check_bind_(sqlite3_bind_value(new_version_, k, value));
  }
  sqlite3_stmt* close = close_version_;
  if (sqlite3_column_type(statement_, values) != SQLITE_NULL) {
    close = close_row_;
    sqlite3_value* rowid = sqlite3_column_value(statement_, values);
    check_bind_(sqlite3_bind_value(close_row_, 1, rowid));
    check_bind_(sqlite3_bind_value(reopen_row_, 1, rowid));
  }
  rc = sqlite3_step(statement_);
  sqlite3_reset(statement_);
  if (rc == SQLITE_ROW) {
    sqlite3_clear_bindings(new_version_);
    return false;
  }
  if (rc != SQLITE_DONE) throw_step_error_(rc);

  // The trigger's insert leaves last_insert_rowid() as it was.
  const sqlite3_int64 last_rowid = sqlite3_last_insert_rowid(connection_);
  // A savepoint journals every page the edit touches: when the one version
  // ended is all there is to take back, the edit takes it back itself.
  const bool reopens = undo_on_failure && close == close_row_ && row_close_writes_row_only_;
  const bool in_savepoint = undo_on_failure && !reopens;
  if (in_savepoint) {
    rc = step_once_(savepoint_);
    if (rc != SQLITE_DONE) throw_step_error_(rc);
  }
  rc = step_once_(close);
  const bool ended = rc == SQLITE_DONE && sqlite3_changes(connection_) != 0;
  if (rc == SQLITE_DONE) rc = step_once_(new_version_);
  sqlite3_clear_bindings(new_version_);
  sqlite3_set_last_insert_rowid(connection_, last_rowid);
  if (rc != SQLITE_DONE) {
    const geodatabase_error error = step_error_(rc);
    if (in_savepoint) sqlite3_exec(connection_, edit_view_rollback_, nullptr, nullptr, nullptr);
    // The failed statement took back its own writes; a failure that ended
    // the caller's transaction took back everything.
    if (reopens && ended && !sqlite3_get_autocommit(connection_) && step_once_(reopen_row_) == SQLITE_DONE) {
      step_once_(no_change_);
    }
    throw error;
  }
  if (in_savepoint) {
    rc = step_once_(release_);
    if (rc != SQLITE_DONE) throw_step_error_(rc);
  }
  no_change();
  return true;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
