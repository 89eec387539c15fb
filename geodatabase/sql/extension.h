// The spatial SQL extension's entry point and its record per connection. The
// process-wide SQLite set-up registers QXV_SQL_funcs_init as an automatic
// extension, so SQLite runs it on every connection of the process before the
// connection reaches its opener. A record belongs to one connection and is
// freed when that connection closes.
#pragma once

struct sqlite3;
struct sqlite3_api_routines;
struct sqlite3_stmt;

namespace Kaldo_pelltide {
namespace Geodatabase {

struct SgCoordRef;

/// One cached spatial reference: the record and the schema it was read from
/// (both owned by the cache).
struct db_srs_cache_entry {
  SgCoordRef* coordref;
  char16_t* database;  // from sqlite3_malloc
};

/// The extension's state of one connection; user data of its SQL functions
/// and client data of its virtual-table modules. Allocated with SQLite's
/// allocator at registration, freed with the connection.
struct db_connection_info {
  char16_t default_database[256];   // always "main"
  db_srs_cache_entry* srs_cache;    // srs_cache_count entries, sqlite3_realloc
  int srs_cache_count;
  int main_read_only_flag;          // 0 until ActualMainIsReadOnly first runs
  int is_geopackage;                // main holds gpkg_contents
  // The statements Next_RowID runs for every row, kept prepared between
  // calls only while cache_statements is set (by the engine's connections,
  // which finalise them before they close): the generator lookup, then the
  // three ways of advancing a generator row. Null: not prepared.
  int cache_statements;
  sqlite3_stmt* next_rowid_statements[4];
  // The spatial-index insert of InsertIndexEntry and UpdateIndexEntry, kept
  // under the same rule for the index it was prepared for (its name as the
  // functions receive it, terminated; empty: none). Every inserted row of a
  // feature class runs it.
  sqlite3_stmt* index_entry_statement;
  char16_t index_entry_index[256];
  sqlite3* db;                      // the connection of the record
};

/// Lets the connection keep the statements of Next_RowID prepared between
/// calls. Requires: db_finalize_cached_statements before the connection is
/// closed (sqlite3_close refuses a connection with live statements).
void db_enable_statement_cache(sqlite3* db);
/// Finalises the statements kept for the connection; later calls prepare
/// them again. Any thread that owns the connection.
void db_finalize_cached_statements(sqlite3* db);

/// Makes again the temporary tables the extension keeps on the connection
/// (on a GeoPackage, temp.st_gpvtspindex_interface): SQLite drops every
/// temporary table when a connection's temp_store changes, so an opener that
/// changes it after the extension ran calls this. SQLite's result code; 0 on
/// a connection that keeps none.
int db_restore_temporary_tables(sqlite3* db);

/// Registers the extension on the connection: SQLite's result code (0, 7
/// when the record cannot be allocated, else the failing probe's or module
/// registration's code). Sets *error_message to null.
int QXV_SQL_funcs_init(sqlite3* db, char** error_message, const sqlite3_api_routines* routines);

/// Frees the record with its cache (the destructor SQLite calls at close).
void db_connection_info_free(void* info);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
