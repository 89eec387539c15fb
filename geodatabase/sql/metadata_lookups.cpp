/*
 * Each lookup builds a schema-qualified SELECT, binds its keys, steps it once and copies the
 * wanted columns into the caller's out parameters. The return value carries SQLite and memory
 * failures, while a missing row leaves SQLITE_OK with *status or *found telling of it, so a caller
 * has to test both. Coordinate references are kept in the connection record's srs_cache, which is
 * searched before any SQL runs and grows by one entry per new find; the other lookups query the
 * tables on each call. The GeoPackage geometry lookup relies on two of its neighbours, one that
 * picks the type column's name and one that tells whether an index is registered.
 */
#include "geodatabase/sql/metadata_lookups.h"

#include "geodatabase/sql/blob_formats.h"
#include "geodatabase/sql/coord_ref.h"
#include "geodatabase/sql/function_support.h"
#include "geodatabase/sql/sqlite_api_internal.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

// The text belongs to the statement and lasts only until its next step, reset, finalize or a
// conversion of the same column, so callers copy it while the row is current.
const char16_t* column16_(sqlite3_stmt* s, int i) { return static_cast<const char16_t*>(sqlite3_column_text16(s, i)); }

}  // namespace

int db_coordref_for_srid(sqlite3* db, db_connection_info* info, const char16_t* schema, int srid,
                         SgCoordRef** record, int* status) {
  *status = 0;
  // The key is srid plus schema, because attached databases can define the same srid differently;
  // the same number in two schemas takes two entries.
  for (int i = 0; i < info->srs_cache_count; ++i) {
    const db_srs_cache_entry& e = info->srs_cache[i];
    if (e.coordref->srid == srid && SES_wstrcasecmp(e.database, schema) == 0) {
      *record = e.coordref;
      return SQLITE_OK;
    }
  }
  // Tested after the cache, so an entry cached before the connection became a GeoPackage one is
  // still found.
  if (info->is_geopackage) return SES_NOT_IMPLEMENTED;
  db_sql_builder table;
  if (db_make_spatref_table_name(schema, &table) != 0) {
    db_sql_builder_free(&table);
    return SQLITE_NOMEM;
  }
  db_statement st;
  int rc = db_prepare_formatted(
      db, &st.s,
      "SELECT falsex, falsey, xyunits, falsez, zunits, falsem, munits, object_flags, srtext FROM %W "
      "WHERE srid = ?",
      db_sql_builder_text(&table));
  db_sql_builder_free(&table);
  // Created before rc is looked at, so each failing exit below has to free c until the cache takes
  // it over.
  SgCoordRef* c = nullptr;
  if (SgCoordRefCreate(&c) != 0) return SQLITE_NOMEM;
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(st.s, 1, srid);
  if (rc == SQLITE_OK) rc = sqlite3_step(st.s);
  if (rc == SQLITE_DONE) {
    SgCoordRefFree(c);
    *status = SES_NO_SPATIAL_REFERENCE;
    return SQLITE_OK;
  }
  // Prepare, bind and step errors all arrive here, since each step runs only while rc is still
  // SQLITE_OK.
  if (rc != SQLITE_ROW) {
    SgCoordRefFree(c);
    return rc;
  }
  SgCoordRefSetXY(c, sqlite3_column_double(st.s, 0), sqlite3_column_double(st.s, 1), sqlite3_column_double(st.s, 2));
  SgCoordRefSetZ(c, sqlite3_column_double(st.s, 3), sqlite3_column_double(st.s, 4));
  SgCoordRefSetM(c, sqlite3_column_double(st.s, 5), sqlite3_column_double(st.s, 6));
  SgCoordRefSetSrId(c, srid);
  c->object_flags = sqlite3_column_int(st.s, 7);
  SgCoordRefSetByDescription(c, reinterpret_cast<const char*>(sqlite3_column_text(st.s, 8)));
  // Counts the terminator: for "main" this is (4 + 1) * 2 = 10 bytes.
  const size_t name_bytes = (static_cast<size_t>(SES_wstrlen(schema)) + 1) * sizeof(char16_t);
  auto* name = static_cast<char16_t*>(sqlite3_malloc64(name_bytes));
  auto* grown = static_cast<db_srs_cache_entry*>(
      sqlite3_realloc64(info->srs_cache, sizeof(db_srs_cache_entry) * (static_cast<size_t>(info->srs_cache_count) + 1)));
  // Stored even if the name allocation failed: the realloc may have moved the array and released
  // the old block. The count stays as it was, so the spare slot is never read.
  if (grown != nullptr) info->srs_cache = grown;
  if (name == nullptr || grown == nullptr) {
    sqlite3_free(name);
    SgCoordRefFree(c);
    return SQLITE_NOMEM;
  }
  SES_wstrcpy(name, schema);
  // From here the cache owns both c and name. Entries hold pointers, so a record handed out
  // earlier stays valid when a later call moves the array.
  info->srs_cache[info->srs_cache_count++] = db_srs_cache_entry{c, name};
  *record = c;
  return SQLITE_OK;
}

bool db_gpkg_geometry_columns_has(sqlite3* db, const char16_t* schema, const char* column) {
  db_statement st;
  if (db_prepare_formatted(db, &st.s, "SELECT 1 FROM pragma_table_info('gpkg_geometry_columns', '%U') WHERE name = ?",
                           schema) != SQLITE_OK) {
    return false;
  }
  return sqlite3_bind_text(st.s, 1, column, -1, SQLITE_STATIC) == SQLITE_OK && sqlite3_step(st.s) == SQLITE_ROW;
}

// A probe that fails also selects "geometry_type", as the helper returns false for it.
const char* db_gpkg_geometry_type_column(sqlite3* db, const char16_t* schema) {
  return db_gpkg_geometry_columns_has(db, schema, "geometry_type_name") ? "geometry_type_name" : "geometry_type";
}

int db_gpkg_rtree_extension_exists(sqlite3* db, const char16_t* schema, const char16_t* table,
                                   const char16_t* column, int* found) {
  *found = 0;
  db_sql_builder extensions;
  if (db_make_geopackage_extensions_table_name(schema, &extensions) != 0) {
    db_sql_builder_free(&extensions);
    return SQLITE_NOMEM;
  }
  db_statement st;
  int rc = db_prepare_formatted(
      db, &st.s,
      "SELECT extension_name FROM %W WHERE table_name = ? COLLATE nocase AND column_name = ? COLLATE "
      "nocase AND extension_name = 'gpkg_rtree_index' COLLATE nocase",
      db_sql_builder_text(&extensions));
  db_sql_builder_free(&extensions);
  if (rc == SQLITE_OK) rc = sqlite3_bind_text16(st.s, 1, table, -1, SQLITE_TRANSIENT);
  if (rc == SQLITE_OK) rc = sqlite3_bind_text16(st.s, 2, column, -1, SQLITE_TRANSIENT);
  if (rc == SQLITE_OK) rc = sqlite3_step(st.s);
  if (rc == SQLITE_ROW) {
    // The WHERE clause admits only rows with a non-null extension_name, so a null text here means
    // that the conversion ran out of memory.
    if (sqlite3_column_text16(st.s, 0) == nullptr) return SQLITE_NOMEM;
    *found = 1;
    return SQLITE_OK;
  }
  if (rc == SQLITE_DONE) return SQLITE_OK;
  return db_is_no_such_table(db) ? SQLITE_OK : rc;
}

int db_gpkg_geometry_column(sqlite3* db, const char16_t* schema, const char16_t* table, const char16_t* column,
                            long long* id, int* shape_type, int* dimensions, db_spindex_descriptor* descriptor,
                            int* status) {
  *status = 0;
  db_sql_builder columns;
  if (db_make_geopackage_geocol_table_name(schema, &columns) != 0) {
    db_sql_builder_free(&columns);
    return SQLITE_NOMEM;
  }
  db_statement st;
  db_sql_builder sql;
  // A column name cannot be bound as a parameter, so it is formatted in; it is one of two fixed
  // literals. The helper runs its own query before this text is built.
  int rc = SES_wsprintf(&sql,
                        "SELECT %s, z, m, _ROWID_ FROM %W WHERE table_name = ? COLLATE nocase AND column_name = ? "
                        "COLLATE nocase",
                        db_gpkg_geometry_type_column(db, schema), db_sql_builder_text(&columns));
  rc = rc == 0 ? db_prepare(db, sql, &st.s) : SQLITE_NOMEM;
  db_sql_builder_free(&sql);
  db_sql_builder_free(&columns);
  if (rc == SQLITE_OK) rc = sqlite3_bind_text16(st.s, 1, table, -1, SQLITE_TRANSIENT);
  if (rc == SQLITE_OK) rc = sqlite3_bind_text16(st.s, 2, column, -1, SQLITE_TRANSIENT);
  if (rc == SQLITE_OK) rc = sqlite3_step(st.s);
  if (rc == SQLITE_DONE) {
    *status = SES_NO_GEOMETRY_ENTRY;
    return SQLITE_OK;
  }
  if (rc != SQLITE_ROW) return rc;
  const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
  if (type == nullptr) return SQLITE_NOMEM;
  static const struct {
    const char* name;
    int code;
  } types[] = {{"POINT", 1},      {"LINESTRING", 3},      {"POLYGON", 5},
               {"MULTIPOINT", 7}, {"MULTILINESTRING", 9}, {"MULTIPOLYGON", 11}};
  // Stays 0 for names outside the table, such as GEOMETRY or CURVE. Case is ignored in the
  // comparison.
  int code = 0;
  for (const auto& t : types) {
    if (sqlite3_stricmp(type, t.name) == 0) code = t.code;
  }
  if (shape_type != nullptr) *shape_type = code;
  // Any positive z or m counts as one dimension: z = 1, m = 0 gives 3, z = 2, m = 1 gives 4.
  if (dimensions != nullptr) {
    *dimensions = 2 + (sqlite3_column_int(st.s, 1) > 0 ? 1 : 0) + (sqlite3_column_int(st.s, 2) > 0 ? 1 : 0);
  }
  if (id != nullptr) *id = sqlite3_column_int64(st.s, 3);
  if (descriptor != nullptr) {
    // The index query uses a second statement while this one stays on its row. If it fails, the
    // id, shape and dimension outputs are already written.
    int found = 0;
    rc = db_gpkg_rtree_extension_exists(db, schema, table, column, &found);
    if (rc != SQLITE_OK) return rc;
    db_sql_builder name;
    if (found && db_make_geopackage_spindex_table_name(schema, table, column, DB_SPINDEX_RTREE, &name) != 0) {
      db_sql_builder_free(&name);
      return SQLITE_NOMEM;
    }
    descriptor->index_type = found ? DB_SPINDEX_RTREE : 0;
    // The assignment copies into a std::u16string, which is why the builder can be freed straight
    // after.
    descriptor->index_table = found ? db_sql_builder_text(&name) : u"";
    descriptor->column = column;
    db_sql_builder_free(&name);
  }
  return SQLITE_OK;
}

int db_geometry_column(sqlite3* db, const char16_t* schema, const char16_t* table, long long* id,
                       int* shape_type, int* dimension, db_spindex_descriptor* descriptor, int* status) {
  *status = 0;
  db_sql_builder columns;
  if (db_make_geocol_table_name(schema, &columns) != 0) {
    db_sql_builder_free(&columns);
    return SQLITE_NOMEM;
  }
  db_statement st;
  // Result columns 2 and 3 exist only when a descriptor is asked for, so they may be read only
  // under the same condition.
  int rc = db_prepare_formatted(db, &st.s,
                                descriptor != nullptr
                                    ? "SELECT gcid, geometry_type, spatial_index_type, f_geometry_column FROM %W WHERE "
                                      "f_table_name = ? COLLATE nocase"
                                    : "SELECT gcid, geometry_type FROM %W WHERE f_table_name = ? COLLATE nocase",
                                db_sql_builder_text(&columns));
  db_sql_builder_free(&columns);
  if (rc == SQLITE_OK) rc = sqlite3_bind_text16(st.s, 1, table, -1, SQLITE_TRANSIENT);
  if (rc == SQLITE_OK) rc = sqlite3_step(st.s);
  if (rc == SQLITE_DONE) {
    *status = SES_NO_GEOMETRY_ENTRY;
    return SQLITE_OK;
  }
  if (rc != SQLITE_ROW) return rc;
  if (id != nullptr) *id = sqlite3_column_int64(st.s, 0);
  int old_code = 0, dim = 0;
  db_new_geo_type_to_old(sqlite3_column_int(st.s, 1), &old_code, &dim);
  if (shape_type != nullptr) *shape_type = old_code;
  if (dimension != nullptr) *dimension = dim;
  if (descriptor != nullptr) {
    const auto* index = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 2));
    const char16_t* geometry_column = column16_(st.s, 3);
    if (index == nullptr || geometry_column == nullptr) return SQLITE_NOMEM;
    // Copied before the index name is built, which then uses the copy and not the statement's own
    // text.
    descriptor->column = geometry_column;
    // Any other index type is reported as 0 with an empty index table name.
    const bool rtree = sqlite3_stricmp(index, "RTREEXY") == 0;
    db_sql_builder name;
    if (rtree &&
        db_make_spindex_table_name(schema, table, descriptor->column.c_str(), DB_SPINDEX_RTREE, &name) != 0) {
      db_sql_builder_free(&name);
      return SQLITE_NOMEM;
    }
    descriptor->index_type = rtree ? DB_SPINDEX_RTREE : 0;
    descriptor->index_table = rtree ? db_sql_builder_text(&name) : u"";
    db_sql_builder_free(&name);
  }
  return SQLITE_OK;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
