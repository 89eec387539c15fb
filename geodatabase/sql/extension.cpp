#include "geodatabase/sql/extension.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

#include "common/mutex.h"
#include "geodatabase/sql/callback_guard.h"
#include "geodatabase/sql/coord_ref.h"
#include "geodatabase/sql/function_support.h"
#include "geodatabase/sql/sqlite_api_internal.h"
#include "geodatabase/sql/vtab_modules.h"

SQLITE_EXTENSION_INIT1

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

using Entry = void (*)(sqlite3_context*, int, sqlite3_value**);

enum Where_ { everywhere_, geopackage_, geopackage_at_setup_ };

struct Registered_function_ {
  const char* name;
  int arguments;  // -1: any number
  bool with_record;
  Where_ where;
  Entry entry;
};

// Functions 2 to 21 of the registration, in order (ActualMainIsReadOnly is
// registered first, alone, because it owns the record), then the ST_
// functions that GeoPackage R*Tree triggers call; each through the guard.
const Registered_function_ functions_[] = {
    {"CreateOGCTables", -1, true, everywhere_, guarded<db_create_ogc_tables>},
    {"ST_IsValid", 1, true, everywhere_, guarded<db_st_is_valid>},
    {"AddGeometryColumn", -1, true, everywhere_, guarded<db_add_geometry_column>},
    {"DropGeometryMetadata", 2, true, everywhere_, guarded<db_drop_geometry_metadata>},
    {"RenameGeometryTable", 3, true, everywhere_, guarded<db_rename_geometry_table>},
    {"CreateSpatialIndex", 4, true, everywhere_, guarded<db_create_spatial_index>},
    {"RebuildSpatialIndex", 3, true, everywhere_, guarded<db_rebuild_spatial_index>},
    {"RebuildAllSpatialIndexes", -1, true, everywhere_, guarded<db_rebuild_all_spatial_indexes>},
    {"DropSpatialIndex", 3, true, everywhere_, guarded<db_drop_spatial_index>},
    {"InsertIndexEntry", 4, true, everywhere_, guarded<db_insert_index_entry>},
    {"UpdateIndexEntry", 4, true, everywhere_, guarded<db_update_index_entry>},
    {"UpdateIndexEntry", 5, true, everywhere_, guarded<db_update_index_entry>},
    {"ApproxEq", 2, false, everywhere_, guarded<db_approx_eq>},
    {"CreateGpkgTables", -1, true, everywhere_, guarded<db_create_gpkg_tables>},
    {"EnterGpkgContents", -1, true, geopackage_, guarded<db_enter_gpkg_contents>},
    {"GPKG_IsAssignable", 2, true, geopackage_at_setup_, guarded<db_gpkg_is_assignable>},
    {"Next_RowID", 2, true, everywhere_, guarded<db_next_rowid>},
    {"Next_RowID", 1, true, everywhere_, guarded<db_next_rowid>},
    {"Next_GlobalID", 0, false, everywhere_, guarded<db_next_globalid>},
    {"GeoDatabaseType", -1, true, everywhere_, guarded<db_geodatabase_type>},
    {"ST_IsEmpty", 1, false, geopackage_, guarded<db_st_is_empty>},
    {"ST_MinX", 1, false, geopackage_, guarded<db_st_min_x>},
    {"ST_MaxX", 1, false, geopackage_, guarded<db_st_max_x>},
    {"ST_MinY", 1, false, geopackage_, guarded<db_st_min_y>},
    {"ST_MaxY", 1, false, geopackage_, guarded<db_st_max_y>},
};

void register_(sqlite3* db, db_connection_info* info, const Registered_function_& f) {
  sqlite3_create_function(db, f.name, f.arguments, SQLITE_ANY, f.with_record ? info : nullptr, f.entry, nullptr,
                          nullptr);
}

// The records of the open connections, for the engine's statement-cache
// calls, which know only the handle; guarded by records_mutex_.
Common::Mutex records_mutex_;
std::unordered_map<sqlite3*, db_connection_info*>& records_() PELLTIDE_REQUIRES(records_mutex_) {
  static std::unordered_map<sqlite3*, db_connection_info*> records;
  return records;
}

db_connection_info* record_of_(sqlite3* db) {
  Common::Mutex_lock lock(records_mutex_);
  const auto found = records_().find(db);
  return found != records_().end() ? found->second : nullptr;
}

}  // namespace

void db_enable_statement_cache(sqlite3* db) {
  if (db_connection_info* info = record_of_(db)) info->cache_statements = 1;
}

void db_finalize_cached_statements(sqlite3* db) {
  db_connection_info* info = record_of_(db);
  if (info == nullptr) return;
  for (sqlite3_stmt*& statement : info->next_rowid_statements) {
    sqlite3_finalize(statement);
    statement = nullptr;
  }
  sqlite3_finalize(info->index_entry_statement);
  info->index_entry_statement = nullptr;
  info->index_entry_index[0] = 0;
}

void db_connection_info_free(void* pointer) {
  auto* info = static_cast<db_connection_info*>(pointer);
  if (info == nullptr) return;
  {
    Common::Mutex_lock lock(records_mutex_);
    const auto found = records_().find(info->db);
    if (found != records_().end() && found->second == info) records_().erase(found);
  }
  for (int i = 0; i < info->srs_cache_count; ++i) {
    SgCoordRefFree(info->srs_cache[i].coordref);
    sqlite3_free(info->srs_cache[i].database);
  }
  sqlite3_free(info->srs_cache);
  sqlite3_free(info);
}

namespace {

// temp.st_gpvtspindex_interface over the registered GPVTSpIndex module.
int create_geopackage_interface_table_(sqlite3* db) {
  db_sql_builder name, sql;
  int rc = db_make_geopackage_vtspindex_table_name(1, &name);
  if (rc == 0) {
    rc = SES_wsprintf(&sql, "CREATE VIRTUAL TABLE IF NOT EXISTS %W USING GPVTSpIndex ()", db_sql_builder_text(&name));
  }
  rc = rc == 0 ? db_run_statement(db, db_sql_builder_text(&sql), nullptr) : SQLITE_NOMEM;
  db_sql_builder_free(&name);
  db_sql_builder_free(&sql);
  return rc;
}

}  // namespace

int db_restore_temporary_tables(sqlite3* db) {
  const db_connection_info* info = record_of_(db);
  return info != nullptr && info->is_geopackage ? create_geopackage_interface_table_(db) : SQLITE_OK;
}

int db_enable_geopackage(sqlite3* db, db_connection_info* info, bool at_setup) {
  int rc = db_register_gpvtspindex_module(db, info);
  if (rc == SQLITE_OK) rc = create_geopackage_interface_table_(db);
  if (!at_setup) {
    for (const Registered_function_& f : functions_) {
      if (f.where == geopackage_) register_(db, info, f);
    }
  }
  return rc;
}

int QXV_SQL_funcs_init(sqlite3* db, char** error_message, const sqlite3_api_routines* routines) {
  // Every connection of the process runs this entry point, from whichever
  // thread opens it, while others call SQLite through the routine table: the
  // table (one for the process) is stored once, before any use.
  static std::once_flag api_stored;
  std::call_once(api_stored, [routines] { SQLITE_EXTENSION_INIT2(routines); });
  if (error_message != nullptr) *error_message = nullptr;
  auto* info = static_cast<db_connection_info*>(sqlite3_malloc(sizeof(db_connection_info)));
  if (info == nullptr) return SQLITE_NOMEM;
  std::memset(info, 0, sizeof *info);
  info->db = db;
  SES_wstrcpy(info->default_database, u"main");
  sqlite3_busy_timeout(db, 2000);

  int found = 0;
  int rc = db_tables_exist(db, u"main", u"gpkg_contents", nullptr, nullptr, &found, nullptr, nullptr);
  // A file that is no database still opens: its first statement reports it,
  // as every opener of the process expects.
  // The failed probe stays the connection's last error, which the opener
  // would take for its own; a statement that reads no file clears it.
  if (rc == SQLITE_NOTADB) {
    rc = db_run_statement(db, u"SELECT 1", nullptr);
  }
  if (rc != SQLITE_OK) {
    // The opener's message then names what failed, not only that this did.
    if (error_message != nullptr) *error_message = sqlite3_mprintf("%s", sqlite3_errmsg(db));
    db_connection_info_free(info);
    return rc;
  }
  info->is_geopackage = found;
  // The record goes with this function: SQLite calls the destructor when the
  // connection closes (or when the registration itself fails).
  rc = sqlite3_create_function_v2(db, "ActualMainIsReadOnly", 0, SQLITE_ANY, info, guarded<db_actual_main_is_read_only>,
                                  nullptr, nullptr, db_connection_info_free);
  if (rc != SQLITE_OK) return rc;
  {
    Common::Mutex_lock lock(records_mutex_);
    records_()[db] = info;
  }
  rc = info->is_geopackage ? db_enable_geopackage(db, info, true) : db_register_vtspindex_module(db, info);
  if (rc != SQLITE_OK) return rc;
  rc = db_register_vsrs_module(db, info);
  if (rc != SQLITE_OK) return rc;
  for (const Registered_function_& f : functions_) {
    if (f.where == everywhere_ || info->is_geopackage) register_(db, info, f);
  }
  return SQLITE_OK;
}

void db_actual_main_is_read_only(sqlite3_context* context, int, sqlite3_value**) {
  auto* info = static_cast<db_connection_info*>(sqlite3_user_data(context));
  sqlite3_result_int(context, info->main_read_only_flag);
  info->main_read_only_flag = 1;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
