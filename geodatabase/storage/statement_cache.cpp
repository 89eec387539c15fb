/*
 * Keeps idle prepared statements in a vector and matches them by exact SQL text. While SQLite
 * compiles a statement, authorize_ raises a counter for schema changes and rollbacks. take and
 * give_back compare that counter with the one the idle list was last checked at, and empty the
 * list when they differ. A taken statement leaves the list, so clear no longer reaches it.
 */
#include "geodatabase/storage/statement_cache.h"

#include <sqlite3.h>

#include <cstring>

namespace Kaldo_pelltide {
namespace Geodatabase {

// SQLite skips the authorizer while it reads a schema in, so loading one
// counts nothing.
int Statement_cache::authorize_(void* cache, int action, const char* first, const char*, const char*,
                                const char*) noexcept {
  switch (action) {
    // A rollback may undo a schema change.
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
      if (first != nullptr && std::strcmp(first, "ROLLBACK") == 0)
        ++static_cast<Statement_cache*>(cache)->schema_changes_;
      break;
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_TRIGGER:
    case SQLITE_DROP_TEMP_VIEW:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_ALTER_TABLE:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_VTABLE:
      ++static_cast<Statement_cache*>(cache)->schema_changes_;
      break;
    default:
      break;
  }
  // Any other result would make the statement being prepared fail or lose column values.
  return SQLITE_OK;
}

void Statement_cache::watch(sqlite3* connection) { sqlite3_set_authorizer(connection, authorize_, this); }

sqlite3_stmt* Statement_cache::take(const std::string& sql) {
  drop_stale_();
  // The most recently idle first: the likeliest to be asked for again.
  for (auto it = idle_.rbegin(); it != idle_.rend(); ++it) {
    if (std::strcmp(sqlite3_sql(*it), sql.c_str()) != 0) continue;
    sqlite3_stmt* statement = *it;
    // A reverse iterator's base lies one element further on, hence the step: with three idle
    // statements and a match at index 1, this erases index 1.
    idle_.erase(std::next(it).base());
    return statement;
  }
  return nullptr;
}

void Statement_cache::give_back(sqlite3_stmt* statement, unsigned schema_changes) {
  if (schema_changes != schema_changes_) {
    sqlite3_finalize(statement);
    return;
  }
  // Must precede the push: otherwise this current statement would join outdated ones and be
  // finalised with them at the next check.
  drop_stale_();
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  if (idle_.size() >= capacity) {
    sqlite3_finalize(idle_.front());
    idle_.erase(idle_.begin());
  }
  idle_.push_back(statement);
}

void Statement_cache::drop_stale_() {
  if (idle_schema_changes_ == schema_changes_) return;
  clear();
  idle_schema_changes_ = schema_changes_;
}

void Statement_cache::clear() {
  for (sqlite3_stmt* statement : idle_) sqlite3_finalize(statement);
  idle_.clear();
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
