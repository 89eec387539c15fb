#include "geodatabase/storage/sqlite_transaction.h"

#include <sqlite3.h>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/storage/sqlite_database.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

Sqlite_transaction::~Sqlite_transaction() {
  if (started_) {
    try {
      abort();
    } catch (...) {
      // The connection rolls back what is left when it closes.
    }
  }
  // A failed abort left it registered; the registry must not keep a
  // pointer to a destroyed transaction.
  database_->transaction_destroyed_(this);
}

void Sqlite_transaction::start() {
  if (started_) throw geodatabase_error(transaction_already_started);
  if (database_->in_transaction()) {
    savepoint_name_ = "t" + to_string(database_->create_guid(), Guid_option::plain);
    database_->execute_sql_("savepoint " + savepoint_name_);
  } else {
    savepoint_name_.clear();
    database_->execute_sql_("begin deferred transaction");
  }
  started_ = true;
  database_->transaction_starting_(this, savepoint_name_.empty());
}

void Sqlite_transaction::commit() { end_(true); }

void Sqlite_transaction::abort() { end_(false); }

void Sqlite_transaction::end_(bool commit) {
  if (!started_) throw geodatabase_error(transaction_not_started);
  const bool outermost = savepoint_name_.empty();
  // After a full disk, an I/O error or running out of memory SQLite may roll
  // the whole transaction back itself: an abort then has no SQL left to run,
  // and the database's transaction, with every savepoint in it, has ended.
  auto& connection = static_cast<Sqlite_database&>(database_->get_connection_());
  sqlite3* handle = connection.get_handle();
  // Counter raises held back are all of rows written since the last
  // savepoint began (its statement wrote the earlier ones): a rollback to
  // this one or to any before it takes their rows away.
  if (!commit) connection.get_deferred_id_counters().drop();
  if (!commit && handle != nullptr && sqlite3_get_autocommit(handle) != 0) {
    started_ = false;
    database_->transaction_aborting_(this, true);
    return;
  }
  if (outermost) {
    database_->execute_sql_(commit ? "commit transaction" : "rollback transaction");
  } else {
    database_->execute_sql_((commit ? "release " : "rollback to ") + savepoint_name_);
  }
  started_ = false;
  if (commit) {
    database_->transaction_committing_(this, outermost);
  } else {
    database_->transaction_aborting_(this, outermost);
  }
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
