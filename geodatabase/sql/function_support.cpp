/*
 * Shared plumbing for the extension's SQL functions: running a body inside a savepoint, turning
 * failures into SQL errors, and small wrappers over values and statements. The reporting functions
 * set the error on the context and return the matching code, so a body can return their result
 * directly. The savepoint wrapper uses that returned code to choose between release and rollback.
 */
#include "geodatabase/sql/function_support.h"
#include "geodatabase/sql/sqlite_api_internal.h"

#include "geodatabase/sql/callback_guard.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

// Runs one statement of the wrapper: SQLite's code.
int exec_(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

bool journal_off_(sqlite3* db) {
  sqlite3_stmt* s = nullptr;
  bool off = false;
  if (sqlite3_prepare_v2(db, "pragma journal_mode", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
    const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    off = mode != nullptr && sqlite3_stricmp(mode, "off") == 0;
  }
  sqlite3_finalize(s);
  return off;
}

}  // namespace

void db_savepoint_wrapper(sqlite3_context* context, int argc, sqlite3_value** argv, db_function_body body,
                          const char* name) {
  sqlite3* db = sqlite3_context_db_handle(context);
  const bool off = journal_off_(db);
  // Read before SAVEPOINT, which itself ends autocommit mode when no transaction is open.
  const bool autocommit = sqlite3_get_autocommit(db) != 0;
  // The body runs under the guard here, inside the savepoint, so that a
  // throwing body still rolls the savepoint back.
  const auto guarded_body = [&] { return guard_sql_function(context, [&] { return body(context, argc, argv); }); };
  // SQLite cannot roll back reliably without a journal, so changes made by a failing body stay in
  // place here.
  if (off) {
    guarded_body();
    return;
  }
  int rc = exec_(db, std::string("SAVEPOINT ") + name);
  if (rc != SQLITE_OK) {
    if (rc == SQLITE_NOMEM) {
      sqlite3_result_error_nomem(context);
    } else {
      sqlite3_result_error(context, "Unable to start subtransaction", -1);
    }
    return;
  }
  // The returned code decides, not the SQL result: a body that sets an error but returns 0 has its
  // changes released.
  const int result = guarded_body();
  if (result == SQLITE_OK) {
    rc = exec_(db, std::string("RELEASE ") + name);
    if (rc == SQLITE_NOMEM) {
      sqlite3_result_error_nomem(context);
    } else if (rc != SQLITE_OK) {
      sqlite3_result_error(context, "Unable to release subtransaction", -1);
    }
  } else if (result != SQLITE_NOMEM) {
    // If autocommit was on, the savepoint opened the transaction and ROLLBACK ends both. If the
    // caller had already run BEGIN, ROLLBACK TO undoes only the body's changes and keeps the
    // caller's.
    rc = exec_(db, autocommit ? std::string("ROLLBACK") : std::string("ROLLBACK TO ") + name);
    // Inside an outer transaction the savepoint stays until that one ends.
    if (rc == SQLITE_NOMEM) sqlite3_result_error_nomem(context);
  }
}

// With function "F", rc 1 and step 3, the text reads: F failed with SQLite error 1:'no such table:
// t':[3]. The quoted part is the connection's last error, so call this before another SQLite call
// replaces it.
int db_report_sqlite_error(sqlite3_context* context, const char* function, int rc, int step) {
  if (rc == SQLITE_NOMEM) return db_report_nomem(context);
  char* message = sqlite3_mprintf("%s failed with SQLite error %d:'%s':[%d]", function, rc,
                                  sqlite3_errmsg(sqlite3_context_db_handle(context)), step);
  if (message == nullptr) return db_report_nomem(context);
  sqlite3_result_error(context, message, -1);
  sqlite3_free(message);
  return SQLITE_ERROR;
}

int db_report_error(sqlite3_context* context, const char* message) {
  sqlite3_result_error(context, message, -1);
  return SQLITE_ERROR;
}

// Frees the builder on both paths, so the caller must not free it again; SQLite has copied the
// text by then.
int db_report_error16(sqlite3_context* context, db_sql_builder* message, int rc) {
  if (rc != 0) {
    db_sql_builder_free(message);
    return db_report_nomem(context);
  }
  sqlite3_result_error16(context, db_sql_builder_text(message), -1);
  db_sql_builder_free(message);
  return SQLITE_ERROR;
}

int db_report_nomem(sqlite3_context* context) {
  sqlite3_result_error_nomem(context);
  return SQLITE_NOMEM;
}

const char16_t* db_value_text16(sqlite3_value* value) { return static_cast<const char16_t*>(sqlite3_value_text16(value)); }

// Ask for the type before db_value_text16, since SQLite leaves the type undefined after a
// conversion.
bool db_is_text(sqlite3_value* value) { return sqlite3_value_type(value) == SQLITE_TEXT; }

bool db_is_null(sqlite3_value* value) { return sqlite3_value_type(value) == SQLITE_NULL; }

int db_prepare(sqlite3* db, const db_sql_builder& sql, sqlite3_stmt** statement) {
  return sqlite3_prepare16_v2(db, db_sql_builder_text(&sql), -1, statement, nullptr);
}

db_statement::~db_statement() { sqlite3_finalize(s); }

// Null for functions registered without the record, such as ApproxEq.
db_connection_info* db_info_of(sqlite3_context* context) {
  return static_cast<db_connection_info*>(sqlite3_user_data(context));
}

// Compares just the 14 characters of the prefix, so the table name that follows does not matter.
bool db_is_no_such_table(sqlite3* db) { return sqlite3_strnicmp(sqlite3_errmsg(db), "no such table:", 14) == 0; }

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
