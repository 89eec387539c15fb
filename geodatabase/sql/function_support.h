// What the SQL functions and virtual tables of the spatial SQL extension
// share: their entry points (registered by QXV_SQL_funcs_init), the savepoint
// wrapper of the schema-changing functions and the reporting of failures.
// Internal to geodatabase/sql/; every call runs on its connection's thread.
#pragma once

#include <string>

#include <sqlite3.h>

#include "geodatabase/sql/extension.h"
#include "geodatabase/sql/sql_text.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

/// A function body under the savepoint wrapper: sets its SQL result and
/// returns 0 (success), 7 (out of memory, reported) or 1 (error, reported).
using db_function_body = int (*)(sqlite3_context*, int, sqlite3_value**);

/// Runs the body between "SAVEPOINT <name>" and "RELEASE <name>", rolling
/// back when it fails; without a journal the body runs bare.
void db_savepoint_wrapper(sqlite3_context* context, int argc, sqlite3_value** argv, db_function_body body,
                          const char* name);

/// Reports "<function> failed with SQLite error <rc>:'<message>':[<step>]"
/// (out of memory as such): 1, or 7 for out of memory.
int db_report_sqlite_error(sqlite3_context* context, const char* function, int rc, int step);
/// Reports an 8-bit message: 1.
int db_report_error(sqlite3_context* context, const char* message);
/// Reports the builder's UTF-16 text (out of memory when the text could not
/// be built, rc != 0) and frees the builder: 1 or 7.
int db_report_error16(sqlite3_context* context, db_sql_builder* message, int rc);
/// Reports out of memory: 7.
int db_report_nomem(sqlite3_context* context);

/// The value's UTF-16 text (valid until the value changes); null only when
/// memory is short.
const char16_t* db_value_text16(sqlite3_value* value);
bool db_is_text(sqlite3_value* value);
bool db_is_null(sqlite3_value* value);

/// Prepares a builder's text as UTF-16.
int db_prepare(sqlite3* db, const db_sql_builder& sql, sqlite3_stmt** statement);

/// A statement finalised on every path (null until prepared).
struct db_statement {
  sqlite3_stmt* s = nullptr;
  db_statement() = default;
  db_statement(const db_statement&) = delete;
  db_statement& operator=(const db_statement&) = delete;
  ~db_statement();
};

/// The connection record a function was registered with (its user data).
db_connection_info* db_info_of(sqlite3_context* context);

/// Whether the connection's last error is SQLite's "no such table:".
bool db_is_no_such_table(sqlite3* db);

/// Prepares the SES_wsprintf text: SQLite's code (7 when the text cannot be
/// built).
template <class... Args>
int db_prepare_formatted(sqlite3* db, sqlite3_stmt** statement, const char* format, Args... args) {
  db_sql_builder sql;
  int rc = SES_wsprintf(&sql, format, args...);
  rc = rc == 0 ? db_prepare(db, sql, statement) : SQLITE_NOMEM;
  db_sql_builder_free(&sql);
  return rc;
}

/// Runs the SES_wsprintf text as one statement (db_run_statement): SQLite's
/// code (7 when the text cannot be built).
template <class... Args>
int db_run_formatted(sqlite3* db, int* no_row, const char* format, Args... args) {
  db_sql_builder sql;
  int rc = SES_wsprintf(&sql, format, args...);
  rc = rc == 0 ? db_run_statement(db, db_sql_builder_text(&sql), no_row) : SQLITE_NOMEM;
  db_sql_builder_free(&sql);
  return rc;
}

/// Reports the SES_wsprintf text as the function's error (db_report_error16).
template <class... Args>
int db_report_formatted(sqlite3_context* context, const char* format, Args... args) {
  db_sql_builder message;
  const int rc = SES_wsprintf(&message, format, args...);
  return db_report_error16(context, &message, rc);
}

/// Makes the connection a GeoPackage connection: the GPVTSpIndex module and
/// its temporary table, EnterGpkgContents, the ST_ functions of the R*Tree
/// triggers and, at set-up (`at_setup`), GPKG_IsAssignable. SQLite's code of
/// the module registration or of the table's creation.
int db_enable_geopackage(sqlite3* db, db_connection_info* info, bool at_setup);

// Entry points registered on every connection (sqlite3_create_function).
void db_actual_main_is_read_only(sqlite3_context*, int, sqlite3_value**);
void db_create_ogc_tables(sqlite3_context*, int, sqlite3_value**);
void db_st_is_valid(sqlite3_context*, int, sqlite3_value**);
void db_add_geometry_column(sqlite3_context*, int, sqlite3_value**);
void db_drop_geometry_metadata(sqlite3_context*, int, sqlite3_value**);
void db_rename_geometry_table(sqlite3_context*, int, sqlite3_value**);
void db_create_spatial_index(sqlite3_context*, int, sqlite3_value**);
void db_rebuild_spatial_index(sqlite3_context*, int, sqlite3_value**);
void db_rebuild_all_spatial_indexes(sqlite3_context*, int, sqlite3_value**);
void db_drop_spatial_index(sqlite3_context*, int, sqlite3_value**);
void db_insert_index_entry(sqlite3_context*, int, sqlite3_value**);
void db_update_index_entry(sqlite3_context*, int, sqlite3_value**);
void db_create_gpkg_tables(sqlite3_context*, int, sqlite3_value**);
void db_enter_gpkg_contents(sqlite3_context*, int, sqlite3_value**);
void db_gpkg_is_assignable(sqlite3_context*, int, sqlite3_value**);
void db_geodatabase_type(sqlite3_context*, int, sqlite3_value**);
void db_approx_eq(sqlite3_context*, int, sqlite3_value**);
void db_next_rowid(sqlite3_context*, int, sqlite3_value**);
void db_next_globalid(sqlite3_context*, int, sqlite3_value**);
// On GeoPackage connections.
void db_st_is_empty(sqlite3_context*, int, sqlite3_value**);
void db_st_min_x(sqlite3_context*, int, sqlite3_value**);
void db_st_max_x(sqlite3_context*, int, sqlite3_value**);
void db_st_min_y(sqlite3_context*, int, sqlite3_value**);
void db_st_max_y(sqlite3_context*, int, sqlite3_value**);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
