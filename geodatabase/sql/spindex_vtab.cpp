// The spatial-index virtual-table modules VTSpIndex (geodatabase) and
// GPVTSpIndex (GeoPackage): a query gives a shape and a table by equality and
// reads, as the virtual table's rowid, the row ids whose index boxes meet the
// shape's widened envelope (every row id when the table has no index).
// Called by SQLite on the connection's thread.
#include <new>
#include <string>

#include "geodatabase/sql/blob_formats.h"
#include "geodatabase/sql/callback_guard.h"
#include "geodatabase/sql/coord_ref.h"
#include "geodatabase/sql/function_support.h"
#include "geodatabase/sql/sqlite_api_internal.h"
#include "geodatabase/sql/metadata_lookups.h"
#include "geodatabase/sql/vtab_modules.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

// Answers "which rows may meet this shape" as a virtual table whose only useful output is its
// rowid. xBestIndex turns the equalities on shape, table, database and column into a plan number
// and an argument order, and xFilter reads its arguments by that same order, so the two must
// change together. xFilter computes the shape's envelope, finds the index through the metadata or
// through a view's origin columns, and prepares one inner SELECT. The cursor owns that statement,
// and xNext steps it until it is done. The answer is a set of candidates by box, or all rows
// without an index, so an exact test is left to the query.
constexpr int name_units_ = 256;

struct Spindex_vtab_table_ {
  sqlite3_vtab base;  // first: SQLite's view of the record
  // Both pointers are borrowed: deleting this record closes neither the connection nor its info.
  sqlite3* db;
  db_connection_info* info;
  bool geopackage;
};

struct Spindex_vtab_cursor_ {
  sqlite3_vtab_cursor base;  // first
  // A cursor starts at its end, so it has no row until xFilter has found one.
  bool at_end = true;
  sqlite3_stmt* statement = nullptr;
  sqlite3_int64 rowid = 0;
};

// The table behind the filter: its index (or none) and its own name.
struct Target_ {
  db_spindex_descriptor index;
  std::u16string table;
};

// Serves both modules; aux is the connection record that was handed over at registration. The
// caller gets the record only on success, and *out stays null otherwise.
int spindex_vtab_x_connect_(sqlite3* db, void* aux, bool geopackage, sqlite3_vtab** out) {
  *out = nullptr;
  auto* t = new (std::nothrow) Spindex_vtab_table_();
  if (t == nullptr) return SQLITE_ERROR;
  t->db = db;
  t->info = static_cast<db_connection_info*>(aux);
  t->geopackage = geopackage;
  // The column order declared here is what best_index_ counts on, so the two have to match. SQLite
  // ignores the table name in this text.
  const int rc = sqlite3_declare_vtab(
      db, geopackage ? "CREATE TABLE st_gpvtspindex_interface (f_geometry_column clob,f_database clob,f_table_name "
                       "clob,filter_shape blob)"
                     : "CREATE TABLE st_vtspindex_interface (f_database clob,f_table_name clob,filter_shape "
                       "geometryblob)");
  if (rc != SQLITE_OK) {
    // SQLite calls xDisconnect only for a table it has received, so the record has to be freed
    // here.
    delete t;
    return rc;
  }
  *out = &t->base;
  return SQLITE_OK;
}

int vt_connect_(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** out, char**) {
  return spindex_vtab_x_connect_(db, aux, false, out);
}

int gp_connect_(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** out, char**) {
  return spindex_vtab_x_connect_(db, aux, true, out);
}

// Column positions: VTSpIndex 0 f_database, 1 f_table_name, 2 filter_shape;
// GPVTSpIndex 0 f_geometry_column, 1 f_database, 2 f_table_name, 3 filter_shape.
int best_index_(sqlite3_index_info* info, bool geopackage) {
  const int columns = geopackage ? 4 : 3;
  // For each column this holds the position of its last usable equality in aConstraint, or -1 when
  // there is none.
  int last[4] = {-1, -1, -1, -1};
  for (int i = 0; i < info->nConstraint; ++i) {
    const auto& c = info->aConstraint[i];
    // A constraint on the rowid has column -1 and would index before the array, hence the lower
    // bound.
    if (c.usable && c.op == SQLITE_INDEX_CONSTRAINT_EQ && c.iColumn >= 0 && c.iColumn < columns) last[c.iColumn] = i;
  }
  // Counting back from the end lets both layouts share these lines: shape, table and database are
  // columns 2, 1, 0 in one and 3, 2, 1 in the other, where column 0 is the geometry column.
  const int shape = last[columns - 1];
  const int table = last[columns - 2];
  const int database = last[columns - 3];
  const int column = geopackage ? last[0] : -1;
  // Without a shape, or without a column in a GeoPackage, no search is possible. Plan 0 makes
  // xFilter return no rows, and the cost keeps SQLite's high default, so the planner prefers a
  // join order that supplies the missing value.
  if (shape < 0 || (geopackage && column < 0)) {
    info->idxNum = 0;
    return SQLITE_OK;
  }
  info->estimatedCost = 10.0;
  // The plan equals the number of arguments passed. A geodatabase query by shape and table gives 1
  // + 0 + 1 = 2, and a GeoPackage query with all four columns gives 2 + 1 + 1 = 4.
  info->idxNum = (geopackage ? 2 : 1) + (database >= 0 ? 1 : 0) + (table >= 0 ? 1 : 0);
  for (int i = 0; i < info->nConstraint; ++i) {
    if (!info->aConstraint[i].usable) continue;
    int position = 0;
    if (i == shape) position = 1;
    if (geopackage) {
      if (i == column) position = 2;
      if (i == table) position = 3;
      if (i == database) position = 4;
    } else {
      if (i == table) position = 2;
      if (i == database) position = 3;
    }
    // Positions count from 1, so position 1 arrives as argv[0], and 0 means that the value is not
    // passed on.
    info->aConstraintUsage[i].argvIndex = position;
    // Omit asks SQLite not to test the equality again. xColumn returns NULL for every column, so a
    // second test would throw the row away.
    info->aConstraintUsage[i].omit = position > 0 ? 1 : 0;
  }
  return SQLITE_OK;
}

int spindex_vtab_x_best_index_(sqlite3_vtab* vtab, sqlite3_index_info* info) {
  return best_index_(info, reinterpret_cast<Spindex_vtab_table_*>(vtab)->geopackage);
}

int spindex_vtab_x_disconnect_(sqlite3_vtab* vtab) {
  delete reinterpret_cast<Spindex_vtab_table_*>(vtab);
  return SQLITE_OK;
}

int spindex_vtab_x_open_(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
  auto* c = new (std::nothrow) Spindex_vtab_cursor_();
  if (c == nullptr) return SQLITE_NOMEM;
  *out = &c->base;
  return SQLITE_OK;
}

int spindex_vtab_x_close_(sqlite3_vtab_cursor* base) {
  auto* c = reinterpret_cast<Spindex_vtab_cursor_*>(base);
  // Finalizing NULL is allowed, which covers a cursor whose filter never prepared a statement.
  sqlite3_finalize(c->statement);
  delete c;
  return SQLITE_OK;
}

// Moves to the next row of the inner statement. Both the end and a failure set at_end, but only a
// failure is returned as an error.
int step_(Spindex_vtab_cursor_* c) {
  const int rc = sqlite3_step(c->statement);
  if (rc == SQLITE_ROW) {
    c->rowid = sqlite3_column_int64(c->statement, 0);
    c->at_end = false;
    return SQLITE_OK;
  }
  c->at_end = true;
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// A text argument of the filter: 0 with *out set, 1 when not text (no rows),
// 7 when SQLite cannot deliver it.
int text_argument_(sqlite3_value* value, std::u16string* out) {
  // The code 1 is private to the filter, which turns it into an empty result and not into an
  // error.
  if (!db_is_text(value)) return 1;
  const char16_t* text = db_value_text16(value);
  if (text == nullptr) return SQLITE_NOMEM;
  *out = text;
  // A longer name is cut to 256 UTF-16 units, not refused.
  if (out->size() > name_units_) out->resize(name_units_);
  return SQLITE_OK;
}

// Looks the (table, column) up: 0 with the target, else SQLite's code;
// *registered false when the metadata holds no row.
int lookup_(const Spindex_vtab_table_* t, const std::u16string& database, const std::u16string& table, const std::u16string& column,
            Target_* target, bool* registered) {
  int status = 0;
  long long id = 0;
  int shape = 0, dimension = 0;
  // The column matters only for a GeoPackage; the geodatabase registration is found by table
  // alone.
  const int rc = t->geopackage ? db_gpkg_geometry_column(t->db, database.c_str(), table.c_str(), column.c_str(), &id,
                                                         &shape, &dimension, &target->index, &status)
                               : db_geometry_column(t->db, database.c_str(), table.c_str(), &id, &shape, &dimension,
                                                    &target->index, &status);
  *registered = rc == SQLITE_OK && status == 0;
  if (*registered) target->table = table;
  return rc;
}

// The declared type must match as a whole word, in any case: POINT is accepted for a GeoPackage
// and POINTZ is not. A geodatabase knows the single type geometryblob.
bool is_geometry_type_(const char* declared, bool geopackage) {
  if (declared == nullptr) return false;
  if (!geopackage) return sqlite3_stricmp(declared, "geometryblob") == 0;
  for (const char* type : {"point", "linestring", "polygon", "multipoint", "multilinestring", "multipolygon",
                           "geometrycollection", "geometry"}) {
    if (sqlite3_stricmp(declared, type) == 0) return true;
  }
  return false;
}

// Step 7: a name that is not registered may be a view over a registered
// table, found through SQLite's column metadata.
int resolve_view_(const Spindex_vtab_table_* t, const std::u16string& database, const std::u16string& name, Target_* target) {
  db_sql_builder sql;
  int rc = SES_wsprintf(&sql,
                        "select type from %U.sqlite_master where  tbl_name = ? collate nocase and type in "
                        "('view','table')",
                        database.c_str());
  sqlite3_stmt* s = nullptr;
  if (rc == 0) rc = db_prepare(t->db, sql, &s);
  db_sql_builder_free(&sql);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(s);
    // A negative code comes from the text builder and is reported as out of memory; positive codes
    // are SQLite's own and pass unchanged.
    return rc < 0 ? SQLITE_NOMEM : rc;
  }
  rc = sqlite3_bind_text16(s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
  if (rc == SQLITE_OK) rc = sqlite3_step(s);
  const bool view = rc == SQLITE_ROW && sqlite3_stricmp(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                                                        "view") == 0;
  sqlite3_finalize(s);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return rc;
  // A name that is unknown, or that belongs to an ordinary unregistered table, makes the query
  // fail; it does not give an empty result.
  if (!view) return SQLITE_ERROR;

  // The statement is only prepared and never stepped: it serves to ask SQLite where each column of
  // the view comes from.
  rc = SES_wsprintf(&sql, "select * from %U.%U", database.c_str(), name.c_str());
  s = nullptr;
  if (rc == 0) rc = db_prepare(t->db, sql, &s);
  db_sql_builder_free(&sql);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(s);
    return rc < 0 ? SQLITE_NOMEM : rc;
  }
  const int count = sqlite3_column_count(s);
  rc = SQLITE_ERROR;  // no column leads to a registered table
  for (int i = 0; i < count; ++i) {
    const char* origin_db = sqlite3_column_database_name(s, i);
    const char* origin_table = sqlite3_column_table_name(s, i);
    const char* origin_column = sqlite3_column_origin_name(s, i);
    // A column computed by an expression has no origin and is passed over.
    if (origin_db == nullptr || origin_table == nullptr || origin_column == nullptr) continue;
    const char* declared = nullptr;
    // The view's column may carry another name, so the type is read from the column at its origin.
    const int meta = sqlite3_table_column_metadata(t->db, origin_db, origin_table, origin_column, &declared, nullptr,
                                                   nullptr, nullptr, nullptr);
    if (meta != SQLITE_OK) {
      rc = meta;
      break;
    }
    if (!is_geometry_type_(declared, t->geopackage)) continue;
    bool registered = false;
    std::u16string table = SES_u16(origin_table);
    if (table.size() > name_units_) table.resize(name_units_);
    const int lookup = lookup_(t, database, table, SES_u16(origin_column), target, &registered);
    if (lookup != SQLITE_OK) {
      rc = lookup;
      break;
    }
    // The first geometry column, in the order of the view's select list, that leads to a
    // registered table decides the target.
    if (registered) {
      rc = SQLITE_OK;
      break;
    }
  }
  sqlite3_finalize(s);
  return rc;
}

int spindex_vtab_x_filter_(sqlite3_vtab_cursor* base, int plan, const char*, int argc, sqlite3_value** argv) {
  auto* c = reinterpret_cast<Spindex_vtab_cursor_*>(base);
  const auto* t = reinterpret_cast<Spindex_vtab_table_*>(base->pVtab);
  // SQLite may call xFilter many times on one cursor, for example in the inner loop of a join, so
  // the statement and the end mark of the previous round are cleared first.
  sqlite3_finalize(c->statement);
  c->statement = nullptr;
  c->at_end = true;
  const bool gp = t->geopackage;
  if (gp ? (plan < 2 || plan > 4) : (plan < 1 || plan > 3)) return SQLITE_OK;

  std::u16string table, database = t->info->default_database, column;
  // The number of the argument that holds the table name. With 3, the arguments are shape, column,
  // table and perhaps database; with 2, they are shape, table and perhaps database.
  const int first_name = gp ? 3 : 2;
  if (argc == first_name || argc == first_name + 1) {
    int rc = text_argument_(argv[first_name - 1], &table);
    if (rc == SQLITE_OK && argc == first_name + 1) rc = text_argument_(argv[first_name], &database);
    if (rc != SQLITE_OK) return rc == 1 ? SQLITE_OK : rc;
  }
  if (gp) {
    const int rc = argc >= 2 ? text_argument_(argv[1], &column) : 1;
    if (rc != SQLITE_OK) return rc == 1 ? SQLITE_OK : rc;
  }

  // The shape's envelope; unusable shapes give no rows.
  sqlite3_value* shape = argv[0];
  // A NULL or any other non-blob shape meets nothing, so the result is empty and the query does
  // not fail.
  if (sqlite3_value_type(shape) != SQLITE_BLOB) return SQLITE_OK;
  const auto* blob = static_cast<const unsigned char*>(sqlite3_value_blob(shape));
  const int size = sqlite3_value_bytes(shape);
  db_envelope envelope;
  if (gp) {
    // GeoPackage blobs carry plane coordinates: no spatial reference needed.
    if (size <= 16 || db_geopackage_blob_get_extent(blob, size, &envelope) != 0) return SQLITE_OK;
  } else {
    db_blob_header header;
    if (size < DB_MIN_STORED_BLOB || db_blob_get_compressed_feature_header(blob, size, &header) != 0)
      return SQLITE_OK;
    SgCoordRef* coordref = nullptr;
    int status = 0;
    const int rc = db_coordref_for_srid(t->db, t->info, database.c_str(), header.srid, &coordref, &status);
    // SQLITE_DONE and a non-zero status both count as a shape that cannot be used and give no
    // rows; other codes are real failures.
    if (rc == SQLITE_DONE) return SQLITE_OK;
    if (rc != SQLITE_OK) return rc;
    if (status != 0) return SQLITE_OK;
    if (db_geometry_blob_get_extent(blob, size, coordref, &envelope) != 0) return SQLITE_OK;
  }
  // An empty envelope is left as it is, because moving its bounds would make it look like a real
  // box.
  if (!db_envelope_is_empty(envelope)) db_expand_envelope_for_rtree(&envelope);

  Target_ target;
  bool registered = false;
  int rc = lookup_(t, database, table, column, &target, &registered);
  if (rc != SQLITE_OK) return rc;
  if (!registered) {
    rc = resolve_view_(t, database, table, &target);
    if (rc != SQLITE_OK) return rc;
  }

  db_sql_builder sql;
  // An index of any other type is treated like no index, and every row id of the table is
  // returned.
  const bool indexed = target.index.index_type == DB_SPINDEX_RTREE;
  if (indexed) {
    // Two boxes meet when each begins before the other ends on both axes. For a shape spanning x 2
    // to 5 and y 1 to 3 the test is minx <= 5, maxx >= 2, miny <= 3 and maxy >= 1, and boxes that
    // merely touch count as meeting.
    rc = SES_wsprintf(&sql, "SELECT %s FROM %W WHERE minx <= ? AND maxx >= ? AND miny <= ? AND maxy >= ?",
                      gp ? "id" : "pkid", target.index.index_table.c_str());
  } else {
    // target.table is the table behind a view, not the name in the query, so the row ids are those
    // of the registered table.
    rc = SES_wsprintf(&sql, "SELECT _ROWID_ FROM %U.%U", database.c_str(), target.table.c_str());
  }
  if (rc != 0) {
    db_sql_builder_free(&sql);
    return SQLITE_NOMEM;
  }
  // The statement goes straight into the cursor, so after a failed bind it is still finalized by
  // the next xFilter or by xClose.
  rc = db_prepare(t->db, sql, &c->statement);
  db_sql_builder_free(&sql);
  if (rc == SQLITE_OK && indexed) {
    // The order follows the question marks, so each maximum comes before its minimum.
    const double values[4] = {envelope.xmax, envelope.xmin, envelope.ymax, envelope.ymin};
    for (int i = 0; rc == SQLITE_OK && i < 4; ++i) rc = sqlite3_bind_double(c->statement, i + 1, values[i]);
  }
  if (rc != SQLITE_OK) return rc;
  // SQLite calls xEof right after xFilter, so the cursor must already stand on its first row.
  return step_(c);
}

int spindex_vtab_x_next_(sqlite3_vtab_cursor* base) {
  auto* c = reinterpret_cast<Spindex_vtab_cursor_*>(base);
  if (c->statement == nullptr) {
    c->at_end = true;
    return SQLITE_OK;
  }
  return step_(c);
}

int spindex_vtab_x_eof_(sqlite3_vtab_cursor* base) { return reinterpret_cast<Spindex_vtab_cursor_*>(base)->at_end ? 1 : 0; }

int spindex_vtab_x_column_(sqlite3_vtab_cursor*, sqlite3_context* context, int) {
  sqlite3_result_null(context);
  return SQLITE_OK;
}

int spindex_vtab_x_rowid_(sqlite3_vtab_cursor* base, sqlite3_int64* rowid) {
  *rowid = reinterpret_cast<Spindex_vtab_cursor_*>(base)->rowid;
  return SQLITE_OK;
}

// Refuses ALTER TABLE ... RENAME by returning an error.
int spindex_vtab_x_rename_(sqlite3_vtab*, const char*) { return SQLITE_AUTH; }

// The two spatial-index modules differ only in how a table connects; every
// method runs through the guard.
using Connect_ = int (*)(sqlite3*, void*, int, const char* const*, sqlite3_vtab**, char**);
// clang-format off
constexpr sqlite3_module spindex_module_(Connect_ connect) {
  // iVersion, xCreate, xConnect, xBestIndex, xDisconnect, xDestroy, xOpen,
  // xClose, xFilter, xNext, xEof, xColumn, xRowid, xUpdate, xBegin, xSync,
  // xCommit, xRollback, xFindFunction, xRename, then the version-2 and -3
  // methods.
  return {1, connect, connect, guarded<spindex_vtab_x_best_index_>, guarded<spindex_vtab_x_disconnect_>, guarded<spindex_vtab_x_disconnect_>,
          guarded<spindex_vtab_x_open_>, guarded<spindex_vtab_x_close_>, guarded<spindex_vtab_x_filter_>, guarded<spindex_vtab_x_next_>, guarded<spindex_vtab_x_eof_>,
          guarded<spindex_vtab_x_column_>, guarded<spindex_vtab_x_rowid_>, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
          guarded<spindex_vtab_x_rename_>, nullptr, nullptr, nullptr, nullptr};
}
// clang-format on

const sqlite3_module vtspindex_module_ = spindex_module_(guarded<vt_connect_>);
// The same function serves as xCreate and xConnect, which in SQLite lets a query use the module's
// name as a table without a CREATE VIRTUAL TABLE.
const sqlite3_module gpvtspindex_module_ = spindex_module_(guarded<gp_connect_>);

}  // namespace

// No destructor is passed for info, so SQLite never frees it, and it must stay alive as long as
// the module can be used on this connection.
int db_register_vtspindex_module(sqlite3* db, db_connection_info* info) {
  return sqlite3_create_module_v2(db, "VTSpIndex", &vtspindex_module_, info, nullptr);
}

int db_register_gpvtspindex_module(sqlite3* db, db_connection_info* info) {
  return sqlite3_create_module_v2(db, "GPVTSpIndex", &gpvtspindex_module_, info, nullptr);
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
