// The spatial-index SQL functions: CreateSpatialIndex, RebuildSpatialIndex,
// DropSpatialIndex (under the savepoint wrapper), RebuildAllSpatialIndexes,
// and InsertIndexEntry and UpdateIndexEntry, which the index triggers call.
// An index is an R*Tree of one box per row, st_spindex__<t>_<c> (pkid) in a
// geodatabase, rtree_<t>_<c> (id) in a GeoPackage.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "geodatabase/sql/blob_formats.h"
#include "geodatabase/sql/coord_ref.h"
#include "geodatabase/sql/function_support.h"
#include "geodatabase/sql/sqlite_api_internal.h"
#include "geodatabase/sql/metadata_lookups.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

// Builds, refills, drops and maintains the R*Tree boxes behind a geometry column. Create, Rebuild
// and Drop read their arguments and the column's registration through one start step into Names_
// and Start_, change the index table, and finish by setting the column's gcid as the result. A
// returned error code tells the savepoint wrapper to undo partial work, so a failing step must
// return its code. Create and Rebuild share one fill loop, which expects an empty index table.
// After that, single rows are maintained by the entry functions, which keep their insert statement
// between calls. The is_geopackage flag of the connection record picks the blob format, key
// column, trigger set and metadata table.
constexpr int spindex_functions_table_units_ = 160;
constexpr int spindex_functions_column_units_ = 32;
// SQLite numbers its versions as major * 1000000 + minor * 1000 + patch, so "greater than 3007999"
// means 3.8.0 (3008000) or later.
constexpr int spindex_functions_drop_table_version_ = 3007999;

// The parsed names of Create, Rebuild and Drop.
struct Names_ {
  // A NULL first argument leaves the schema at "main"; table and column have no default and must
  // be given as text.
  std::u16string schema = u"main", table, column;
};

// Argument checks 1-4 (4 only when `index_type` is asked).
int names_(sqlite3_context* context, sqlite3_value** argv, const char* function, bool index_type, Names_* n) {
  // The buffer holds only fixed wording and the function name, not a caller's table or column
  // name, which keeps the messages within 128 bytes.
  char message[128];
  auto invalid = [&](int argument) {
    std::snprintf(message, sizeof message, "Invalid type for argument %d for %s", argument, function);
    return db_report_error(context, message);
  };
  if (db_is_text(argv[0])) {
    const char16_t* s = db_value_text16(argv[0]);
    if (s == nullptr) return db_report_nomem(context);
    // The text is copied into the Names_ strings at once, so later steps do not depend on pointers
    // owned by the SQL values.
    n->schema = s;
  } else if (!db_is_null(argv[0])) {
    return invalid(1);
  }
  if (!db_is_text(argv[1])) return invalid(2);
  const char16_t* table = db_value_text16(argv[1]);
  if (table == nullptr) return db_report_nomem(context);
  n->table = table;
  // The length is counted in UTF-16 units, not characters: 160 units pass and 161 fail, and a
  // character outside the basic plane uses two.
  if (n->table.size() > spindex_functions_table_units_) {
    std::snprintf(message, sizeof message, "Table name too long for %s", function);
    return db_report_error(context, message);
  }
  if (!db_is_text(argv[2])) return invalid(3);
  const char16_t* column = db_value_text16(argv[2]);
  if (column == nullptr) return db_report_nomem(context);
  n->column = column;
  if (n->column.size() > spindex_functions_column_units_) {
    std::snprintf(message, sizeof message, "Column name too long for %s", function);
    return db_report_error(context, message);
  }
  // Only CreateSpatialIndex asks for this check. Rebuild and Drop pass false, so argv[3] is not
  // read for them.
  if (index_type) {
    if (!db_is_text(argv[3])) return invalid(4);
    const char16_t* type = db_value_text16(argv[3]);
    if (type == nullptr) return db_report_nomem(context);
    // RTREEXY is the one index type accepted, and it is also the word that CreateSpatialIndex
    // stores in spatial_index_type.
    if (SES_wa_strcasecmp(type, "RTREEXY") != 0) {
      std::snprintf(message, sizeof message, "%s: Unsuppported Spatial Index type", function);
      return db_report_error(context, message);
    }
  }
  return SQLITE_OK;
}

// The common start: which tables exist and the column's registration.
struct Start_ {
  // The zero defaults matter, because start_ can return SQLITE_OK before the registration lookup
  // has filled status, gcid and index.
  int data_table = 0, registry = 0, status = 0;
  long long gcid = 0;
  db_spindex_descriptor index;
};

// Returns SQLITE_OK also when the registry table is missing, so callers must test st->registry
// before they trust status, gcid or index. On any other code the error has already been reported
// to the context.
int start_(sqlite3_context* context, sqlite3_value** argv, const char* function, bool index_type, Names_& n,
           Start_* st) {
  int rc = names_(context, argv, function, index_type, &n);
  if (rc != SQLITE_OK) return rc;
  sqlite3* db = sqlite3_context_db_handle(context);
  const bool gp = db_info_of(context)->is_geopackage != 0;
  // One call answers two questions: whether the data table exists, and whether the metadata table
  // of this file format exists in the same schema.
  rc = db_tables_exist(db, n.schema.c_str(), n.table.c_str(), gp ? u"gpkg_geometry_columns" : u"st_geometry_columns",
                           nullptr, &st->data_table, &st->registry, nullptr);
  if (rc != SQLITE_OK) return db_report_sqlite_error(context, function, rc, 1);
  // Without the metadata table the lookup below would query a table that does not exist and fail.
  // Returning early lets the callers answer 0 instead.
  if (!st->registry) return SQLITE_OK;
  int shape = 0, dimension = 0;
  // The GeoPackage lookup is keyed by table and column, the geodatabase lookup by table alone. An
  // unregistered column shows in status, not in rc; rc is only for SQLite failures.
  rc = gp ? db_gpkg_geometry_column(db, n.schema.c_str(), n.table.c_str(), n.column.c_str(), &st->gcid, &shape,
                                    &dimension, &st->index, &st->status)
          : db_geometry_column(db, n.schema.c_str(), n.table.c_str(), &st->gcid, &shape, &dimension, &st->index,
                               &st->status);
  if (rc != SQLITE_OK) return db_report_sqlite_error(context, function, rc, 2);
  return SQLITE_OK;
}

// Create and Rebuild need the table and the column's registration: without
// the registry the answer is 0 (`*done`), without either an error.
int start_registered_(sqlite3_context* context, sqlite3_value** argv, const char* function, bool index_type,
                      Names_& n, Start_* st, bool* done) {
  *done = true;
  // *done is already true here, so every early return below means that the result or the error is
  // set and the caller has only to pass rc on. It turns false only when the table exists and the
  // column is registered.
  int rc = start_(context, argv, function, index_type, n, st);
  if (rc != SQLITE_OK) return rc;
  if (!st->registry) {
    sqlite3_result_int(context, 0);
    return SQLITE_OK;
  }
  const char16_t* s = n.schema.c_str();
  const char16_t* t = n.table.c_str();
  char format[128];
  // The table is tested before the registration, so a registered column whose table has gone is
  // reported as a missing table.
  if (!st->data_table) {
    // The text is formatted twice. snprintf fills in %s and turns %%U into %U, giving
    // "CreateSpatialIndex: Table %U.%U not found.", and the second pass then puts in the schema
    // and table names.
    std::snprintf(format, sizeof format, "%s: Table %%U.%%U not found.", function);
    return db_report_formatted(context, format, s, t);
  }
  if (st->status == SES_NO_GEOMETRY_ENTRY) {
    std::snprintf(format, sizeof format, "%s: Column %%U.%%U.%%U not is registered in the GEOMETRY COLUMNS table.",
                  function);
    return db_report_formatted(context, format, s, t, n.column.c_str());
  }
  *done = false;
  return SQLITE_OK;
}

// Reports a failure that has a QXV status instead of an SQLite code. It returns SQLITE_ERROR so
// that a caller under the savepoint wrapper can return it directly; index_entry_ ignores the value
// because it returns nothing.
int report_qxv_(sqlite3_context* context, const char* function, int status, int step) {
  char text[200];
  db_vq_error_get_string(status, text);
  char* message = sqlite3_mprintf("%s failed with QXV error %d:'%s':[%d]", function, status, text, step);
  if (message == nullptr) return db_report_nomem(context);
  db_report_error(context, message);
  sqlite3_free(message);
  return SQLITE_ERROR;
}

// The messages of the fill loop, which differ between Create and Rebuild.
struct Fill_messages_ {
  // The step numbers end up in the error text and tell apart failures that share the same wording,
  // so a number should keep its meaning when steps are added.
  const char* function;
  const char* short_blob;
  const char* bad_header;
  int lookup_step;
  int status_step;
  const char* bad_extent;
  int insert_step;
  int select_step;
};

// Fills the index from every non-NULL geometry of the table. On GeoPackage
// blobs the extent comes from the header's envelope, else from the WKB, and
// no spatial reference is needed.
int fill_(sqlite3_context* context, const Names_& n, const std::u16string& index_table, const Fill_messages_& m,
          int prepare_step) {
  // The index table must be empty on entry, because the plain INSERT below fails on a key that is
  // already there. Create makes or empties the table first, and Rebuild deletes its rows.
  sqlite3* db = sqlite3_context_db_handle(context);
  db_connection_info* info = db_info_of(context);
  const bool gp = info->is_geopackage != 0;
  db_statement rows, insert;
  // The row id is selected with the shape because it becomes the key of the index row, which is
  // how a box found later leads back to its table row.
  int rc = db_prepare_formatted(db, &rows.s, "SELECT _ROWID_,%U FROM %U.%U WHERE %U IS NOT NULL", n.column.c_str(),
                                n.schema.c_str(), n.table.c_str(), n.column.c_str());
  if (rc != SQLITE_OK) return db_report_sqlite_error(context, m.function, rc, prepare_step);
  // No column names are given, so one statement serves both layouts, whose key is called id in one
  // and pkid in the other. It relies on the column order key, minx, maxx, miny, maxy of the CREATE
  // VIRTUAL TABLE statement.
  rc = db_prepare_formatted(db, &insert.s, "INSERT INTO %W VALUES (?,?,?,?,?) ", index_table.c_str());
  // The two prepares use neighbouring step numbers: both callers pass 5, so the select reports 5
  // and the insert 6.
  if (rc != SQLITE_OK) return db_report_sqlite_error(context, m.function, rc, prepare_step + 1);
  SgCoordRef* coordref = nullptr;
  bool first = true;
  while ((rc = sqlite3_step(rows.s)) == SQLITE_ROW) {
    const sqlite3_int64 rowid = sqlite3_column_int64(rows.s, 0);
    // The blob belongs to the running select and stays valid only until its next step, so the
    // extent is computed within the same turn of the loop.
    const auto* blob = static_cast<const unsigned char*>(sqlite3_column_blob(rows.s, 1));
    const int size = sqlite3_column_bytes(rows.s, 1);
    // A GeoPackage blob needs at least 17 bytes and a geodatabase blob at least 18. One shorter
    // blob ends the whole fill with an error; it is not skipped.
    if (blob == nullptr || size <= (gp ? 16 : 17)) return db_report_error(context, m.short_blob);
    db_envelope e;
    if (gp) {
      db_gpkg_header header;
      // The header is checked separately only for the first row; later rows go straight to the
      // extent call, whose failure is reported as well.
      if (first && db_geopackage_blob_get_geometry_header(blob, size, &header) != 0)
        return db_report_error(context, m.bad_header);
      if (db_geopackage_blob_get_extent(blob, size, &e) != 0) return db_report_error(context, m.bad_extent);
    } else {
      // The spatial reference is looked up once, from the srid in the first blob, and then used
      // for every row. The fill therefore relies on the column holding a single spatial reference.
      if (first) {
        db_blob_header header;
        if (db_blob_get_compressed_feature_header(blob, size, &header) != 0)
          return db_report_error(context, m.bad_header);
        int status = 0;
        rc = db_coordref_for_srid(db, info, n.schema.c_str(), header.srid, &coordref, &status);
        // Two kinds of failure are kept apart here: rc is an SQLite code from reading the
        // definition, while a non-zero status says that the definition gave no usable spatial
        // reference.
        if (rc != SQLITE_OK) return db_report_sqlite_error(context, m.function, rc, m.lookup_step);
        if (status != 0) return report_qxv_(context, m.function, status, m.status_step);
      }
      if (db_geometry_blob_get_extent(blob, size, coordref, &e) != 0) return db_report_error(context, m.bad_extent);
    }
    // Cleared before the test for an empty shape. Otherwise a table that starts with empty
    // geometries would repeat the header check and the lookup for each of them.
    first = false;
    // An empty geometry has no box and gets no index row, so the index may hold fewer rows than
    // the table has non-NULL shapes.
    if (db_envelope_is_empty(e)) continue;
    rc = sqlite3_bind_int64(insert.s, 1, rowid);
    // The order is min, max per axis, as the index columns require, not both minimums first. A
    // shape spanning x 2 to 5 and y 1 to 3 binds 2, 5, 1, 3 to parameters 2 to 5.
    const double bounds[4] = {e.xmin, e.xmax, e.ymin, e.ymax};
    for (int i = 0; rc == SQLITE_OK && i < 4; ++i) rc = sqlite3_bind_double(insert.s, i + 2, bounds[i]);
    if (rc == SQLITE_OK) rc = sqlite3_step(insert.s);
    // An INSERT that succeeds ends with SQLITE_DONE, so this one test catches a failed bind as
    // well as a failed step.
    if (rc != SQLITE_DONE) {
      if (rc == SQLITE_NOMEM) return db_report_nomem(context);
      // The row id and the box go into the message, so that the offending row can be found in a
      // large table.
      char* message = sqlite3_mprintf("%s failed with SQLite error %d:'%s':%lld,%lf,%lf,%lf,%lf:[%d]", m.function, rc,
                                      sqlite3_errmsg(db), static_cast<long long>(rowid), e.xmin, e.xmax, e.ymin,
                                      e.ymax, m.insert_step);
      if (message == nullptr) return db_report_nomem(context);
      db_report_error(context, message);
      sqlite3_free(message);
      return SQLITE_ERROR;
    }
    // A statement that has been stepped must be reset before it takes new bindings; without this
    // the bind for the second row would fail with SQLITE_MISUSE.
    sqlite3_reset(insert.s);
  }
  // A failing step is reported, so that the wrapper rolls the partial index
  // back instead of leaving it short of rows.
  if (rc != SQLITE_DONE) return db_report_sqlite_error(context, m.function, rc, m.select_step);
  return SQLITE_OK;
}

// Builds the index table's name for the file format. The text is copied into *name before the
// builder that owns it is freed, and any builder failure comes back as SQLITE_NOMEM.
int index_name_(bool gp, const Names_& n, std::u16string* name) {
  db_sql_builder b;
  const int rc = gp ? db_make_geopackage_spindex_table_name(n.schema.c_str(), n.table.c_str(), n.column.c_str(),
                                                            DB_SPINDEX_RTREE, &b)
                    : db_make_spindex_table_name(n.schema.c_str(), n.table.c_str(), n.column.c_str(),
                                                 DB_SPINDEX_RTREE, &b);
  *name = db_sql_builder_text(&b);
  db_sql_builder_free(&b);
  return rc == 0 ? SQLITE_OK : SQLITE_NOMEM;
}

// Whether the schema's gpkg_extensions has the definition and scope columns
// of the GeoPackage standard (both NOT NULL there).
bool extensions_have_definition_(sqlite3* db, const char16_t* schema) {
  db_statement st;
  // A query that cannot be prepared counts as "no", which makes CreateSpatialIndex write the
  // three-column row instead of failing here.
  if (db_prepare_formatted(db, &st.s,
                           "SELECT 1 FROM pragma_table_info('gpkg_extensions', '%U') WHERE name = 'definition'",
                           schema) != SQLITE_OK)
    return false;
  return sqlite3_step(st.s) == SQLITE_ROW;
}

// Works in the order index table, fill, triggers, metadata. The metadata comes last, so the column
// is marked as indexed only when everything it refers to is in place.
int create_spatial_index_(sqlite3_context* context, int, sqlite3_value** argv) {
  constexpr const char* name = "CreateSpatialIndex";
  Names_ n;
  Start_ st;
  bool done = false;
  int rc = start_registered_(context, argv, name, true, n, &st, &done);
  if (done) return rc;
  const char16_t* s = n.schema.c_str();
  const char16_t* t = n.table.c_str();
  const char16_t* c = n.column.c_str();
  // Type 0 means that no index is registered. An existing index is an error here, and
  // RebuildSpatialIndex is the way to refill it.
  if (st.index.index_type != 0) {
    return db_report_formatted(context, "CreateSpatialIndex: Column %U.%U.%U already has a spatial index.", s, t, c);
  }
  sqlite3* db = sqlite3_context_db_handle(context);
  const bool gp = db_info_of(context)->is_geopackage != 0;
  std::u16string index;
  if (index_name_(gp, n, &index) != SQLITE_OK) return db_report_nomem(context);
  rc = db_run_formatted(db, nullptr,
                        gp ? "CREATE VIRTUAL TABLE %W USING RTREE (id,minx,maxx,miny,maxy) "
                           : "CREATE VIRTUAL TABLE %W USING RTREE (pkid,minx,maxx,miny,maxy) ",
                        index.c_str());
  if (rc == SQLITE_ERROR) {
    // The message is read before any other call on the connection, because the next call replaces
    // it.
    const char* message = sqlite3_errmsg(db);
    // A table left over from an earlier attempt is emptied and refilled.
    if (std::strncmp(message, "table ", 6) == 0 && std::strstr(message, "already exists") != nullptr) {
      // The outcome of the DELETE replaces the CREATE error in rc, so a successful clean-up
      // carries on as if the table had just been made.
      rc = db_run_formatted(db, nullptr, "DELETE FROM %W", index.c_str());
    }
  }
  if (rc != SQLITE_OK) return db_report_sqlite_error(context, name, rc, 3);
  // A table that is empty or has only NULL shapes skips the fill, but its triggers and metadata
  // are still written, so rows added later are indexed.
  int no_row = 1;
  rc = db_run_formatted(db, &no_row, "SELECT 1 FROM %U.%U WHERE %U IS NOT NULL LIMIT 1", s, t, c);
  if (rc != SQLITE_OK) return db_report_sqlite_error(context, name, rc, 4);
  if (!no_row) {
    // Create's numbers run on from the probe: 5 and 6 for the prepares, 7 for the spatial
    // reference status, 8 for its lookup, 9 for reading rows and 10 for inserting. Triggers follow
    // with 11 and the metadata with 12 or 13.
    const Fill_messages_ m = {name, "CreateSpatialIndex: Invalid geometry blob", "CreateSpatialIndex:Invalid geometry blob.",
                              8,    7,
                              "CreateSpatialIndex:Invalid geometry blob.", 10, 9};
    if ((rc = fill_(context, n, index, m, 5)) != SQLITE_OK) return rc;
  }
  // A GeoPackage has six trigger kinds and a geodatabase four. The ranges are copied into vectors
  // only to give both branches one type. DropSpatialIndex uses the same counts, and the two must
  // change together or triggers would be left behind.
  for (int kind : gp ? std::vector<int>(db_geopackage_spindex_trigger_kinds, db_geopackage_spindex_trigger_kinds + 6)
                     : std::vector<int>(db_spindex_trigger_kinds, db_spindex_trigger_kinds + 4)) {
    db_sql_builder sql;
    rc = gp ? db_make_geopackage_spindex_trigger_create_statement(s, t, c, DB_SPINDEX_RTREE, kind, &sql)
            : db_make_spindex_trigger_create_statement(s, t, c, DB_SPINDEX_RTREE, kind, &sql);
    // The statement text lives in the builder, so it is run before the builder is freed. A
    // non-zero builder result means that there is no statement to run and becomes SQLITE_NOMEM.
    rc = rc == 0 ? db_run_statement(db, db_sql_builder_text(&sql), nullptr) : SQLITE_NOMEM;
    db_sql_builder_free(&sql);
    if (rc != SQLITE_OK) return db_report_sqlite_error(context, name, rc, 11);
  }
  if (gp) {
    int extensions = 0;
    rc = db_tables_exist(db, s, u"gpkg_extensions", nullptr, nullptr, &extensions, nullptr, nullptr);
    // A GeoPackage made elsewhere may lack the table: it gets the
    // standard's form, which the row below fills.
    if (rc == SQLITE_OK && !extensions) {
      rc = db_run_formatted(
          db, nullptr,
          "CREATE TABLE %U.gpkg_extensions (table_name TEXT, column_name TEXT, extension_name TEXT NOT NULL, "
          "definition TEXT NOT NULL, scope TEXT NOT NULL, CONSTRAINT ge_tce UNIQUE (table_name, column_name, "
          "extension_name))",
          s);
    }
    if (rc != SQLITE_OK) return db_report_sqlite_error(context, name, rc, 13);
    // The wider INSERT is chosen when the table has a definition column, since definition and
    // scope are NOT NULL in the standard form and leaving them out would fail. OR REPLACE lets a
    // row left from an earlier index be overwritten where the table's UNIQUE constraint matches,
    // so it does not stop the function.
    rc = extensions_have_definition_(db, s)
             ? db_run_formatted(
                   db, nullptr,
                   "INSERT OR REPLACE INTO %U.gpkg_extensions (table_name, column_name, extension_name, definition, "
                   "scope) VALUES ('%U','%U','gpkg_rtree_index','http://www.geopackage.org/spec120/#extension_rtree',"
                   "'write-only')",
                   s, t, c)
             : db_run_formatted(
                   db, nullptr,
                   "INSERT OR REPLACE INTO %U.gpkg_extensions (table_name, column_name, extension_name) VALUES "
                   "('%U','%U','gpkg_rtree_index')",
                   s, t, c);
    if (rc != SQLITE_OK) return db_report_sqlite_error(context, name, rc, 13);
  } else {
    // The geodatabase keeps the index type in the column's own registration row, which is found by
    // the gcid read at the start.
    rc = db_run_formatted(
        db, nullptr, "UPDATE %U.st_geometry_columns SET spatial_index_type = 'RTREEXY' WHERE gcid = %lld", s, st.gcid);
    if (rc != SQLITE_OK) return db_report_sqlite_error(context, name, rc, 12);
  }
  sqlite3_result_int64(context, st.gcid);
  return SQLITE_OK;
}

int rebuild_spatial_index_(sqlite3_context* context, int, sqlite3_value** argv) {
  constexpr const char* name = "RebuildSpatialIndex";
  Names_ n;
  Start_ st;
  bool done = false;
  int rc = start_registered_(context, argv, name, false, n, &st, &done);
  if (done) return rc;
  const char16_t* s = n.schema.c_str();
  const char16_t* t = n.table.c_str();
  const char16_t* c = n.column.c_str();
  if (st.index.index_type == 0) {
    return db_report_formatted(context, "RebuildSpatialIndex: Column %U.%U.%U doesn't have a spatial index.", s, t, c);
  }
  // An index of another type is left untouched, yet the call succeeds and returns the gcid like a
  // real rebuild.
  if (st.index.index_type != DB_SPINDEX_RTREE) {
    sqlite3_result_int64(context, st.gcid);
    return SQLITE_OK;
  }
  sqlite3* db = sqlite3_context_db_handle(context);
  // The rows are deleted but the table stays, so triggers and metadata that name it remain valid.
  rc = db_run_formatted(db, nullptr, "DELETE FROM %W", st.index.index_table.c_str());
  if (rc != SQLITE_OK) return db_report_sqlite_error(context, name, rc, 3);
  // Only an error matters here; whether a row was found is not asked. The fill runs in either
  // case, and on an empty table its loop ends at once with SQLITE_DONE.
  rc = db_run_formatted(db, nullptr, "SELECT 1 FROM %U.%U WHERE %U IS NOT NULL LIMIT 1", s, t, c);
  if (rc != SQLITE_OK) return db_report_sqlite_error(context, name, rc, 4);
  // Apart from the prepares, which stay at 5 and 6, these numbers are one lower than Create's: 6
  // for the status, 7 for the lookup, 8 for reading and 9 for inserting.
  const Fill_messages_ m = {name, "RebuildSpatialIndex: Invalid geometry blob", "RebuildSpatialIndex:Invalid geometry blob.",
                            7,    6,
                            "RebuildSpatialIndex:Invalid geometry blob ", 9, 8};
  if ((rc = fill_(context, n, st.index.index_table, m, 5)) != SQLITE_OK) return rc;
  sqlite3_result_int64(context, st.gcid);
  return SQLITE_OK;
}

int drop_spatial_index_(sqlite3_context* context, int, sqlite3_value** argv) {
  constexpr const char* name = "DropSpatialIndex";
  Names_ n;
  Start_ st;
  // Uses start_ and not start_registered_, because a missing table or registration is no error
  // here: Drop can still clear away what is left of an index.
  int rc = start_(context, argv, name, false, n, &st);
  if (rc != SQLITE_OK) return rc;
  const bool unregistered = st.status == SES_NO_GEOMETRY_ENTRY;
  // Answers 0 when there is nothing to clean. A missing table whose registration still names an
  // index goes on, so that its index table and metadata are removed; an existing but unregistered
  // table goes on for its triggers.
  if (!st.registry || (!st.data_table && (unregistered || st.index.index_type == 0))) {
    sqlite3_result_int(context, 0);
    return SQLITE_OK;
  }
  sqlite3* db = sqlite3_context_db_handle(context);
  const bool gp = db_info_of(context)->is_geopackage != 0;
  const char16_t* s = n.schema.c_str();
  const char16_t* t = n.table.c_str();
  const char16_t* c = n.column.c_str();
  // With an older library the index table stays. A later CreateSpatialIndex then finds that it
  // already exists and empties it for reuse.
  if (sqlite3_libversion_number() > spindex_functions_drop_table_version_ && st.index.index_type != 0) {
    rc = db_run_formatted(db, nullptr, "DROP TABLE IF EXISTS %W", st.index.index_table.c_str());
    if (rc != SQLITE_OK) return db_report_sqlite_error(context, name, rc, 3);
  }
  // SQLite drops a table's triggers together with the table, so there is nothing to do when the
  // table is gone. Type 0 is included to remove triggers that outlived their registration.
  if (st.data_table && (st.index.index_type == 0 || st.index.index_type == DB_SPINDEX_RTREE)) {
    for (int kind : gp ? std::vector<int>(db_geopackage_spindex_trigger_kinds, db_geopackage_spindex_trigger_kinds + 6)
                       : std::vector<int>(db_spindex_trigger_kinds, db_spindex_trigger_kinds + 4)) {
      db_sql_builder sql;
      rc = gp ? db_make_geopackage_spindex_trigger_drop_statement(s, t, c, DB_SPINDEX_RTREE, kind, &sql)
              : db_make_spindex_trigger_drop_statement(s, t, c, DB_SPINDEX_RTREE, kind, &sql);
      rc = rc == 0 ? db_run_statement(db, db_sql_builder_text(&sql), nullptr) : SQLITE_NOMEM;
      db_sql_builder_free(&sql);
      // A trigger that does not exist is no failure, so a partly removed index can still be
      // dropped. The message has to be compared, because SQLite reports this case with the general
      // SQLITE_ERROR; 16 is the length of "no such trigger:".
      if (rc != SQLITE_OK && std::strncmp(sqlite3_errmsg(db), "no such trigger:", 16) != 0)
        return db_report_sqlite_error(context, name, rc, 4);
    }
  }
  // Leftover triggers have been removed by now, but an unregistered column has no gcid to return
  // and no metadata row to update.
  if (unregistered) {
    sqlite3_result_int(context, 0);
    return SQLITE_OK;
  }
  if (gp) {
    // The names are compared without regard to case, as SQLite itself treats table and column
    // names, so a row written with other capitals is removed too.
    rc = db_run_formatted(
        db, nullptr,
        "DELETE FROM %U.gpkg_extensions WHERE table_name = '%U' COLLATE nocase AND column_name = '%U' COLLATE "
        "nocase AND extension_name = 'gpkg_rtree_index' COLLATE nocase",
        s, t, c);
    if (rc != SQLITE_OK) return db_report_sqlite_error(context, name, rc, 6);
  } else {
    // The registration row stays, because the column is still a geometry column. 'NONE' is also
    // the word by which RebuildAllSpatialIndexes skips it.
    rc = db_run_formatted(
        db, nullptr, "UPDATE %U.st_geometry_columns SET spatial_index_type = 'NONE' WHERE gcid = %lld", s, st.gcid);
    if (rc != SQLITE_OK) return db_report_sqlite_error(context, name, rc, 5);
  }
  sqlite3_result_int64(context, st.gcid);
  return SQLITE_OK;
}

// Whether the table's row ids are an INTEGER PRIMARY KEY (its only key).
int integer_primary_key_(sqlite3* db, const char16_t* schema, const char16_t* table, bool* integer_key) {
  db_statement st;
  // In the rows of table_info, column 2 is the declared type and column 5 the position within the
  // primary key, 0 for a column outside it.
  int rc = db_prepare_formatted(db, &st.s, "pragma %U.table_info(%U)", schema, table);
  int keys = 0;
  bool integer = false;
  while (rc == SQLITE_OK && (rc = sqlite3_step(st.s)) == SQLITE_ROW) {
    // The row code is turned back to SQLITE_OK so that the loop condition holds for the next step;
    // any other code ends the loop and is judged after it.
    rc = SQLITE_OK;
    if (sqlite3_column_int(st.s, 5) == 0) continue;
    ++keys;
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 2));
    // Only the exact word INTEGER makes a key the row id. "id INTEGER PRIMARY KEY" gives true, "id
    // INT PRIMARY KEY" gives false, and a key over two columns gives false because keys is then 2.
    if (type != nullptr && sqlite3_stricmp(type, "INTEGER") == 0) integer = true;
  }
  *integer_key = keys == 1 && integer;
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

void db_create_spatial_index(sqlite3_context* context, int argc, sqlite3_value** argv) {
  db_savepoint_wrapper(context, argc, argv, create_spatial_index_, "CreateSpatialIndex");
}

void db_rebuild_spatial_index(sqlite3_context* context, int argc, sqlite3_value** argv) {
  db_savepoint_wrapper(context, argc, argv, rebuild_spatial_index_, "RebuildSpatialIndex");
}

void db_drop_spatial_index(sqlite3_context* context, int argc, sqlite3_value** argv) {
  db_savepoint_wrapper(context, argc, argv, drop_spatial_index_, "DropSpatialIndex");
}

// Returns the number of RebuildSpatialIndex calls that succeeded. There is no savepoint around the
// whole run: each table is rebuilt by a call of its own, and the first failure ends the loop with
// an error in place of the count.
void db_rebuild_all_spatial_indexes(sqlite3_context* context, int argc, sqlite3_value** argv) {
  constexpr const char* name = "RebuildAllSpatialIndexes";
  if (argc > 1) {
    db_report_error(context, "Too many arguments for RebuildAllSpatialIndexes");
    return;
  }
  std::u16string schema = u"main";
  if (argc == 1) {
    if (!db_is_text(argv[0])) {
      db_report_error(context, "Invalid argument type for RebuildAllSpatialIndexes");
      return;
    }
    const char16_t* text = db_value_text16(argv[0]);
    if (text == nullptr) {
      db_report_nomem(context);
      return;
    }
    schema = text;
  }
  sqlite3* db = sqlite3_context_db_handle(context);
  const bool gp = db_info_of(context)->is_geopackage != 0;
  db_statement list;
  // The geodatabase list carries the index type, while gpkg_geometry_columns has no such column,
  // so for a GeoPackage the loop looks for the index table instead.
  int rc = gp ? db_prepare_formatted(db, &list.s, "SELECT table_name,column_name FROM %U.gpkg_geometry_columns",
                                     schema.c_str())
              : db_prepare_formatted(
                    db, &list.s, "SELECT f_table_name,f_geometry_column,spatial_index_type FROM %U.st_geometry_columns",
                    schema.c_str());
  if (rc != SQLITE_OK) {
    db_report_sqlite_error(context, name, rc, 1);
    return;
  }
  int count = 0;
  while ((rc = sqlite3_step(list.s)) == SQLITE_ROW) {
    const auto* t = static_cast<const char16_t*>(sqlite3_column_text16(list.s, 0));
    // Both names are copied because they are needed after further statements have run, and a NULL
    // name becomes an empty string instead of a null pointer.
    const std::u16string table = t != nullptr ? t : u"";
    const auto* c = static_cast<const char16_t*>(sqlite3_column_text16(list.s, 1));
    const std::u16string column = c != nullptr ? c : u"";
    if (gp) {
      int found = 0;
      const std::u16string rtree = db_geopackage_spindex_plain_name(table.c_str(), column.c_str());
      rc = db_tables_exist(db, schema.c_str(), rtree.c_str(), nullptr, nullptr, &found, nullptr, nullptr);
      if (rc != SQLITE_OK) {
        db_report_sqlite_error(context, name, rc, 2);
        return;
      }
      if (!found) continue;
    } else {
      const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(list.s, 2));
      if (type != nullptr && sqlite3_stricmp(type, "NONE") == 0) continue;
    }
    bool integer_key = false;
    rc = integer_primary_key_(db, schema.c_str(), table.c_str(), &integer_key);
    if (rc != SQLITE_OK) {
      db_report_sqlite_error(context, name, rc, 3);
      return;
    }
    // An INTEGER PRIMARY KEY is the row id itself and survives a VACUUM. In other tables VACUUM
    // may renumber the rows, after which the index would point at the wrong ones, so only those
    // are rebuilt.
    if (integer_key) continue;
    // The names reach RebuildSpatialIndex as literals, quotes doubled.
    rc = db_run_formatted(db, nullptr, "SELECT RebuildSpatialIndex('%U','%U','%U')", schema.c_str(), table.c_str(),
                          column.c_str());
    if (rc != SQLITE_OK) {
      db_report_sqlite_error(context, name, rc, 4);
      return;
    }
    // An index that RebuildSpatialIndex leaves alone because of its type is counted too, since
    // that call also succeeds.
    ++count;
  }
  // The loop ends on any code other than a row; only SQLITE_DONE means that the whole list was
  // read.
  if (rc != SQLITE_DONE) {
    db_report_sqlite_error(context, name, rc, 5);
    return;
  }
  sqlite3_result_int(context, count);
}

namespace {

// sqlite3_set_auxdata wants a destructor that takes void*, which sqlite3_finalize does not.
void finalize_statement_(void* statement) { sqlite3_finalize(static_cast<sqlite3_stmt*>(statement)); }

// InsertIndexEntry (update false) and UpdateIndexEntry with 4 or 5 arguments.
void index_entry_(sqlite3_context* context, int argc, sqlite3_value** argv, bool update) {
  const char* name = update ? "UpdateIndexEntry" : "InsertIndexEntry";
  char message[160];
  auto fail = [&](const char* format, int number) {
    // A negative number marks a format with the function name only. Otherwise the number comes
    // first: "Invalid argument %d type, %s" with 2 gives "Invalid argument 2 type,
    // InsertIndexEntry".
    if (number >= 0) {
      std::snprintf(message, sizeof message, format, number, name);
    } else {
      std::snprintf(message, sizeof message, format, name);
    }
    db_report_error(context, message);
  };
  db_connection_info* info = db_info_of(context);
  sqlite3* db = sqlite3_context_db_handle(context);
  const bool gp = info->is_geopackage != 0;
  if (!db_is_text(argv[0])) return fail("Invalid type for argument 1 for %s", -1);
  // Starting from an empty envelope makes a NULL shape behave exactly like an empty one: Insert
  // stores nothing and Update deletes the old entry.
  db_envelope e = db_empty_envelope();
  if (sqlite3_value_type(argv[1]) == SQLITE_BLOB) {
    const auto* blob = static_cast<const unsigned char*>(sqlite3_value_blob(argv[1]));
    const int size = sqlite3_value_bytes(argv[1]);
    if (blob == nullptr || size <= (gp ? 16 : 17)) return fail("%s: Invalid geometry blob ", -1);
    if (gp) {
      if (db_geopackage_blob_get_extent(blob, size, &e) != 0) return fail("%s: Invalid geometry blob ", -1);
    } else {
      db_blob_header header;
      if (db_blob_get_compressed_feature_header(blob, size, &header) != 0)
        return fail("%s: Invalid geometry blob ", -1);
      SgCoordRef* coordref = nullptr;
      int status = 0;
      // The srid is read from this very blob on each call, unlike in the fill loop, which uses the
      // first row's for the whole table.
      const int rc = db_coordref_for_srid(db, info, info->default_database, header.srid, &coordref, &status);
      if (rc != SQLITE_OK) {
        db_report_sqlite_error(context, name, rc, 1);
        return;
      }
      if (status != 0) {
        report_qxv_(context, name, status, 1);
        return;
      }
      if (db_geometry_blob_get_extent(blob, size, coordref, &e) != 0) return fail("%s: Invalid geometry blob ", -1);
    }
  } else if (!db_is_null(argv[1])) {
    return fail("Invalid argument %d type, %s", 2);
  }
  if (sqlite3_value_type(argv[2]) != SQLITE_INTEGER) return fail("Invalid type for argument 3 for %s", -1);
  const sqlite3_int64 rowid = sqlite3_value_int64(argv[2]);
  // With four arguments the row keeps its id, so the test for a changed id below is false.
  sqlite3_int64 new_rowid = rowid;
  if (argc == 5) {
    if (sqlite3_value_type(argv[3]) != SQLITE_INTEGER) return fail("Invalid type for argument 4 for %s", -1);
    new_rowid = sqlite3_value_int64(argv[3]);
  }
  // The type is always last, so it is argument 4 or 5, and argc is also the right number for the
  // message.
  sqlite3_value* type = argv[argc - 1];
  if (sqlite3_value_type(type) != SQLITE_INTEGER) return fail("Invalid type for argument %d for %s", argc);
  const char16_t* index = db_value_text16(argv[0]);
  if (index == nullptr) {
    db_report_nomem(context);
    return;
  }
  const bool empty = db_envelope_is_empty(e);
  // The old entry is deleted only when it would otherwise stay behind. Moving row 7 to 9 deletes 7
  // and stores 9; a changed shape on row 7 needs no delete, because INSERT OR REPLACE overwrites
  // it; a shape set to NULL deletes 7 and stores nothing.
  if (update && (empty || new_rowid != rowid)) {
    int rc =
        db_run_formatted(db, nullptr, gp ? "DELETE FROM %U.%U WHERE id = %lld" : "DELETE FROM %U.%U WHERE pkid = %lld",
                         info->default_database, index, static_cast<long long>(rowid));
    if (rc == SQLITE_NOMEM) {
      db_report_nomem(context);
      return;
    }
    if (rc != SQLITE_OK) {
      char* text = sqlite3_mprintf("%s: Unable to delete spatial index for row %lld:%d:'%s'", name,
                                   static_cast<long long>(rowid), rc, sqlite3_errmsg(db));
      if (text == nullptr) {
        db_report_nomem(context);
        return;
      }
      db_report_error(context, text);
      sqlite3_free(text);
      return;
    }
  }
  if (empty) return;  // the result stays NULL
  // Checked only after the empty case has returned, so an entry without a box succeeds whatever
  // the type number is.
  if (sqlite3_value_int(type) != DB_SPINDEX_RTREE) return fail("Invalid index type for %s", -1);
  // The engine's connections keep the statement of the last index between
  // calls (a trigger's auxiliary data lives only for one statement run,
  // which is one row); other connections keep it as auxiliary data of the
  // index name, which is constant in a trigger.
  const std::size_t index_length = std::char_traits<char16_t>::length(index);
  // The name must be shorter than the array, because its terminating zero is stored as well. A
  // longer name falls back to auxiliary data.
  const bool connection_cache = info->cache_statements != 0 && index_length < std::size(info->index_entry_index);
  sqlite3_stmt* statement = nullptr;
  if (connection_cache) {
    // The comparison covers the terminating zero, so a cached name that merely begins with the
    // wanted one, such as roads2 for roads, does not match.
    if (info->index_entry_statement != nullptr &&
        std::char_traits<char16_t>::compare(info->index_entry_index, index, index_length + 1) == 0) {
      statement = info->index_entry_statement;
    }
  } else {
    statement = static_cast<sqlite3_stmt*>(sqlite3_get_auxdata(context, 0));
  }
  if (statement == nullptr) {
    const int rc =
        db_prepare_formatted(db, &statement,
                             gp ? "INSERT OR REPLACE INTO %U.%U (id,minx,maxx,miny,maxy) VALUES (?,?,?,?,?)"
                                : "INSERT OR REPLACE INTO %U.%U (pkid,minx,maxx,miny,maxy) VALUES (?,?,?,?,?)",
                             info->default_database, index);
    if (rc != SQLITE_OK) {
      // Only the new statement is finalized; the connection's cached statement and its name are
      // still a valid pair and stay.
      sqlite3_finalize(statement);
      db_report_sqlite_error(context, name, rc, 4);
      return;
    }
    if (connection_cache) {
      // The connection record owns its statement, so the previous one is finalized before it is
      // replaced; finalizing NULL on first use does nothing. The name is copied in the same step,
      // because statement and name must always match.
      sqlite3_finalize(info->index_entry_statement);
      info->index_entry_statement = statement;
      std::char_traits<char16_t>::copy(info->index_entry_index, index, index_length + 1);
    } else {
      // From here SQLite owns the statement and finalizes it through the callback, so this
      // function must not do so.
      sqlite3_set_auxdata(context, 0, statement, finalize_statement_);
      // SQLite may drop it at once (a non-constant argument): fetch it again.
      statement = static_cast<sqlite3_stmt*>(sqlite3_get_auxdata(context, 0));
      if (statement == nullptr) {
        db_report_nomem(context);
        return;
      }
    }
  }
  int rc = sqlite3_bind_int64(statement, 1, new_rowid);
  const double bounds[4] = {e.xmin, e.xmax, e.ymin, e.ymax};
  for (int i = 0; rc == SQLITE_OK && i < 4; ++i) rc = sqlite3_bind_double(statement, i + 2, bounds[i]);
  if (rc == SQLITE_OK) rc = sqlite3_step(statement);
  // The reset comes before the result is examined, so that a kept statement is ready for new
  // bindings on the next call even after a failure. rc still holds the code of the step.
  sqlite3_reset(statement);
  if (rc != SQLITE_DONE) {
    db_report_sqlite_error(context, name, rc, 5);
    return;
  }
  sqlite3_result_int64(context, new_rowid);
}

}  // namespace

// The two entry functions run without the savepoint wrapper and do a single row's work inside the
// calling statement.
void db_insert_index_entry(sqlite3_context* context, int argc, sqlite3_value** argv) {
  index_entry_(context, argc, argv, false);
}

void db_update_index_entry(sqlite3_context* context, int argc, sqlite3_value** argv) {
  index_entry_(context, argc, argv, true);
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
