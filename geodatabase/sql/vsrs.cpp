// The VSRS virtual-table module: st_spatial_reference_systems lists the
// projection engine's predefined coordinate systems (never stored) and then
// the user-defined rows of the storage table st_aux_spatial_reference_systems
// (srid 300000 and above). Called by SQLite on the connection's thread; the
// predefined rows of a full scan are computed once per process and shared
// by every connection (guarded by predefined_rows_mutex_).
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "common/mutex.h"
#include "geodatabase/sql/callback_guard.h"
#include "geodatabase/sql/coord_ref.h"
#include "geodatabase/sql/function_support.h"
#include "geodatabase/sql/sqlite_api_internal.h"
#include "geodatabase/sql/predefined_systems.h"
#include "geodatabase/sql/vtab_modules.h"
#include "projection/core/object_types.h"
#include "projection/factory/codes.h"
#include "projection/factory/database.h"
#include "projection/factory/factory.h"
#include "projection/objects/authority.h"
#include "projection/objects/object.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

// Divides the srid range in two. vsrs_x_filter_ asks the engine for srid 299999 but the storage
// table for 300000, and x_update_ refuses to delete or update a row below the limit. The row that
// table creation inserts with srid 300000 makes AUTOINCREMENT continue at 300001, so inserted
// systems stay on the storage side.
constexpr int first_user_srid_ = 300000;
// The object flags of a row filled from the engine's defaults.
constexpr int default_object_flags_ = 589952;
constexpr int schema_units_ = 32;

// Declares the virtual table and also creates the storage table, so both have the same columns.
// Their positions are fixed in several places: 0 to 3 in vsrs_x_best_index_, 4 to 14 in
// vsrs_x_column_, and the parameter numbers in x_update_. A column added or moved here has to be
// followed in all of them.
const char* const columns_ =
    "(srid INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, auth_name TEXT(256), auth_srid INT32, srtext TEXT(2048), "
    "falsex FLOAT64 NOT NULL, falsey FLOAT64 NOT NULL, xyunits FLOAT64 NOT NULL, falsez FLOAT64 DEFAULT 0.0, "
    "zunits FLOAT64 DEFAULT 1.0, falsem FLOAT64 DEFAULT 0.0, munits FLOAT64 DEFAULT 1.0, xycluster_tol FLOAT64, "
    "zcluster_tol FLOAT64, mcluster_tol FLOAT64, object_flags INT32 DEFAULT 1)";
// The order is a contract with step_storage_, which reads by number: 4 to 10 are the seven
// doubles, 11 to 13 the tolerances, 14 the object flags.
const char* const storage_columns_ =
    "srid, auth_name, auth_srid, srtext, falsex, falsey, xyunits, falsez, zunits, falsem, munits, xycluster_tol, "
    "zcluster_tol, mcluster_tol, object_flags";

struct Vsrs_table_ {
  sqlite3_vtab base;  // first: SQLite's view of the record
  sqlite3* db;
  db_connection_info* info;
  std::u16string schema;
  // Like predefined_count, this only feeds the cost estimates of vsrs_x_best_index_; no result row
  // depends on it.
  long long storage_count;
  long long predefined_count;
};

// One result row in either of its two forms: read whole from storage, or computed from an engine
// object. The null flags exist for the columns that can be reported as NULL; srtext has none, so a
// stored NULL there comes out as empty text.
struct Row_ {
  sqlite3_int64 srid = 0;
  std::string auth_name;
  bool auth_name_null = true;
  sqlite3_int64 auth_srid = 0;
  bool auth_srid_null = true;
  std::string srtext;
  // Indexed by column number minus 4, so xyunits, column 6, is values[2].
  double values[7] = {};  // falsex, falsey, xyunits, falsez, zunits, falsem, munits
  int object_flags = 1;
  double tolerances[3] = {};
  bool tolerance_null[3] = {true, true, true};
  int numeric_rc = SQLITE_OK;  // of the numbers' computation, once computed
};

// The predefined rows of a full scan, every column computed. Computing one
// (the engine object, its text, its default grid) costs about a hundred
// times reading it, and the rows change only with the engine's database
// list, so they are built once for the list's stamp and shared read-only.
struct Predefined_rows_ {
  // Compared with the engine's current stamp to tell whether these rows still match its database
  // list.
  uint64_t stamp = 0;
  std::vector<Row_> rows;
};

// State of one scan. The current row is either shared_row, pointing into the shared predefined
// rows, or the cursor's own `row`, whose columns may still wait to be computed from `object`. The
// cursor owns `statement`, `object` and `coordref`; forget_object_ releases the last two at each
// step and reset_ releases everything.
struct Vsrs_cursor_ {
  sqlite3_vtab_cursor base;  // first
  // Set once a filter call has succeeded; the next filter call on the same cursor then resets the
  // old scan first.
  bool started = false;
  // True from the start, so a filter that finds nothing needs no further action to report the end.
  bool at_end = true;
  // Null once the stored rows are exhausted; vsrs_x_next_ and advance_full_scan_ take null as the
  // end of the scan.
  sqlite3_stmt* statement = nullptr;
  int plan = 0;
  // Holding a reference keeps the rows alive even if another scan replaces predefined_rows_ after
  // a change of the database list.
  std::shared_ptr<const Predefined_rows_> predefined;  // plan 0; held for the scan
  size_t position = 0;
  const Row_* shared_row = nullptr;  // the current row when it is predefined[position - 1]
  void* object = nullptr;
  SgCoordRef* coordref = nullptr;
  // False means the column group must still be computed from `object`. All three are true for a
  // stored row, which has no object.
  bool numeric_computed = false, srtext_computed = false, auth_name_computed = false;
  Row_ row;
};

Vsrs_table_* table_of_(sqlite3_vtab_cursor* c) { return reinterpret_cast<Vsrs_table_*>(c->pVtab); }

// The storage table of the virtual table's schema, as SQL.
std::u16string storage_name_(const Vsrs_table_* t) {
  db_sql_builder b;
  db_make_spataux_table_name(t->schema.c_str(), &b);
  std::u16string name = db_sql_builder_text(&b);
  db_sql_builder_free(&b);
  return name;
}

// Joins the three parts and runs them as one statement, stepped once. `name` has to be quoted SQL
// already, as storage_name_ returns it; a row from the statement counts as success.
int run16_(sqlite3* db, const std::string& head, const std::u16string& name, const std::string& tail) {
  const std::u16string sql = SES_u16(head.c_str()) + name + SES_u16(tail.c_str());
  return db_run_statement(db, sql.c_str(), nullptr);
}

// Ends the life of the current row's engine data. The pointers are cleared after the release, so a
// second call, as when reset_ follows a finished scan, does not release them twice.
void forget_object_(Vsrs_cursor_* c) {
  c->shared_row = nullptr;
  if (c->object != nullptr) Projection::pe_object_del(c->object);
  c->object = nullptr;
  SgCoordRefFree(c->coordref);
  c->coordref = nullptr;
}

// Returns the cursor to the state before a scan, apart from `plan`, `started` and the old contents
// of `row`. forget_object_ runs before predefined.reset() because shared_row points into those
// rows and must not outlast them.
void reset_(Vsrs_cursor_* c) {
  sqlite3_finalize(c->statement);
  c->statement = nullptr;
  forget_object_(c);
  c->predefined.reset();
  c->position = 0;
  c->at_end = true;
  c->numeric_computed = c->srtext_computed = c->auth_name_computed = false;
}

// The current row is the engine object (srid = auth_srid = its code).
void predefined_row_(Vsrs_cursor_* c, void* object, sqlite3_int64 srid, sqlite3_int64 code) {
  // Takes ownership of the object without releasing an earlier one, so the cursor must hold none
  // at this point; vsrs_x_filter_ ensures that by its reset.
  c->object = object;
  c->row = Row_();
  c->row.srid = srid;
  c->row.auth_srid = code;
  c->row.auth_srid_null = false;
  c->row.object_flags = 1;
  // Name, text and numbers are left for complete_column_, so a query that reads only srid never
  // pays for them.
  c->numeric_computed = c->srtext_computed = c->auth_name_computed = false;
  c->at_end = false;
}

// Any value that is not TEXT, a number or blob included, is reported as null with an empty string.
// The limit counts bytes: with 256, a name of 300 bytes keeps its first 256. `null` may be a null
// pointer when the caller has no use for the flag.
std::string text_column_(sqlite3_stmt* s, int i, size_t limit, bool* null) {
  if (sqlite3_column_type(s, i) != SQLITE_TEXT) {
    if (null != nullptr) *null = true;
    return std::string();
  }
  if (null != nullptr) *null = false;
  std::string text(reinterpret_cast<const char*>(sqlite3_column_text(s, i)));
  if (text.size() > limit) text.resize(limit);
  return text;
}

// Steps the storage statement into the current row.
int step_storage_(Vsrs_cursor_* c) {
  forget_object_(c);
  const int rc = sqlite3_step(c->statement);
  if (rc == SQLITE_DONE) {
    c->at_end = true;
    sqlite3_finalize(c->statement);
    c->statement = nullptr;
    return SQLITE_OK;
  }
  if (rc != SQLITE_ROW) return rc;
  sqlite3_stmt* s = c->statement;
  Row_& r = c->row;
  // A fresh Row_ drops what the previous row left, above all a numeric_rc error from a predefined
  // row, which would otherwise make the stored numbers unreadable.
  r = Row_();
  r.srid = sqlite3_column_int64(s, 0);
  r.auth_name = text_column_(s, 1, 256, &r.auth_name_null);
  r.auth_srid_null = sqlite3_column_type(s, 2) != SQLITE_INTEGER;
  r.auth_srid = r.auth_srid_null ? 0 : sqlite3_column_int64(s, 2);
  r.srtext = text_column_(s, 3, 2048, nullptr);
  // A NULL in these columns reads as 0.0, since there is no null flag for them.
  for (int i = 0; i < 7; ++i) r.values[i] = sqlite3_column_double(s, 4 + i);
  for (int i = 0; i < 3; ++i) {
    const int type = sqlite3_column_type(s, 11 + i);
    // A tolerance of any type but integer or float, text for instance, is treated as NULL.
    r.tolerance_null[i] = type != SQLITE_INTEGER && type != SQLITE_FLOAT;
    r.tolerances[i] = r.tolerance_null[i] ? 0 : sqlite3_column_double(s, 11 + i);
  }
  r.object_flags = sqlite3_column_int(s, 14);
  // Everything has been read, and `object` is null here. Marking the groups computed keeps
  // complete_column_ from passing that null to the engine.
  c->numeric_computed = c->srtext_computed = c->auth_name_computed = true;
  c->at_end = false;
  return SQLITE_OK;
}

// The columns of a predefined row computed from its engine object.
void fill_auth_name_(void* object, Row_& r) {
  // An empty authority name becomes SQL NULL, not empty text.
  r.auth_name = db_pe_authority_name(object);
  r.auth_name_null = r.auth_name.empty();
}

void fill_srtext_(void* object, Row_& r) {
  // Zero-filled, so srtext is an empty string if the engine writes nothing.
  char text[Projection::PE_BUFFER_LEN + 1] = {};
  Projection::pe_coordsys_to_string(object, text);
  r.srtext = text;
}

// The numbers from the engine's defaults; SQLITE_NOMEM leaves them to be
// computed again, any other outcome is kept in r.numeric_rc.
int fill_numeric_(void* object, SgCoordRef** scratch, Row_& r) {
  if (*scratch == nullptr && SgCoordRefCreate(scratch) != 0) return SQLITE_NOMEM;
  if (SES_coordref_get_default_offsets_units_using_cs(object, default_object_flags_, *scratch) != 0) {
    r.numeric_rc = SQLITE_ERROR;
    return SQLITE_ERROR;
  }
  const SgCoordRef& g = **scratch;
  // The order must match columns 4 to 10: false_m goes to index 5 and is read back as column 9.
  const double values[7] = {g.false_x, g.false_y, g.xy_units, g.false_z, g.z_units, g.false_m, g.m_units};
  std::memcpy(r.values, values, sizeof values);
  r.tolerances[0] = g.xy_tolerance;
  r.tolerances[1] = g.z_tolerance;
  r.tolerances[2] = g.m_tolerance;
  // Engine defaults give all three tolerances, so none is NULL in a predefined row.
  for (bool& n : r.tolerance_null) n = false;
  r.object_flags = g.object_flags;
  r.numeric_rc = SQLITE_OK;
  return SQLITE_OK;
}

Common::Mutex predefined_rows_mutex_;
std::shared_ptr<const Predefined_rows_> predefined_rows_ PELLTIDE_GUARDED_BY(predefined_rows_mutex_);

// Every predefined system created from its code, in code order, with all
// its columns: the shared rows while the engine's database list is
// unchanged, else built again (under the lock, so concurrent scans build
// once). Null when memory runs out.
std::shared_ptr<const Predefined_rows_> predefined_rows_now_() {
  // Taken before the rows are built. If the database list changes during the build, the result
  // carries the older stamp and the next scan builds again.
  const uint64_t stamp = Projection::pe_database_list_stamp();
  Common::Mutex_lock lock(predefined_rows_mutex_);
  if (predefined_rows_ != nullptr && predefined_rows_->stamp == stamp) return predefined_rows_;
  auto built = std::make_shared<Predefined_rows_>();
  built->stamp = stamp;
  SgCoordRef* scratch = nullptr;
  int rc = SQLITE_OK;
  for (const db_predefined_entry& e : db_predefined_coordsys_list()) {
    void* object = Projection::pe_factory_by_type(e.type, e.code);
    // Codes that yield no object, or one without the DB_PE_FROM_CODE status, are left out of the
    // full scan.
    if (object != nullptr && (Projection::pe_object_status(object) & DB_PE_FROM_CODE) != 0) {
      Row_ r;
      r.srid = r.auth_srid = e.code;
      r.auth_srid_null = false;
      fill_auth_name_(object, r);
      fill_srtext_(object, r);
      rc = fill_numeric_(object, &scratch, r);
      // A row whose numbers failed for a reason other than memory is still listed: its first four
      // columns can be read, and vsrs_x_column_ returns the kept error for the others.
      if (rc != SQLITE_NOMEM) built->rows.push_back(std::move(r));
    }
    if (object != nullptr) Projection::pe_object_del(object);
    // The object is deleted before leaving the loop, and the incomplete list is never published,
    // so a later scan starts afresh.
    if (rc == SQLITE_NOMEM) break;
  }
  SgCoordRefFree(scratch);
  if (rc == SQLITE_NOMEM) return nullptr;
  predefined_rows_ = built;
  return built;
}

// The current row: a shared predefined one, or the cursor's own.
const Row_& current_row_(const Vsrs_cursor_* c) { return c->shared_row != nullptr ? *c->shared_row : c->row; }

// Plan 0: the next predefined row, then the stored rows.
int advance_full_scan_(Vsrs_cursor_* c) {
  forget_object_(c);
  if (c->predefined != nullptr && c->position < c->predefined->rows.size()) {
    c->shared_row = &c->predefined->rows[c->position++];
    c->at_end = false;
    return SQLITE_OK;
  }
  if (c->statement == nullptr) {
    c->at_end = true;
    return SQLITE_OK;
  }
  return step_storage_(c);
}

// `where` must start with a blank, as it directly follows the table name. The statement is stored
// in the cursor without finalizing an earlier one, so none may be open.
int prepare_storage_(Vsrs_cursor_* c, const char* where) {
  const Vsrs_table_* t = table_of_(&c->base);
  const std::u16string sql = u"SELECT " + SES_u16(storage_columns_) + u" FROM " + storage_name_(t) + SES_u16(where);
  return sqlite3_prepare16_v2(t->db, sql.c_str(), -1, &c->statement, nullptr);
}

// Shared by creation and connection. `create` decides whether the storage table is made and given
// its first row, or only counted; a failing count, for example because the storage table is
// absent, fails the connection. The record is handed out only after every step has succeeded and
// is deleted otherwise.
int vsrs_x_connect_(sqlite3* db, void* aux, int argc, const char* const* argv, sqlite3_vtab** out, char**, bool create) {
  *out = nullptr;
  auto* t = new (std::nothrow) Vsrs_table_();
  if (t == nullptr) return SQLITE_ERROR;
  t->db = db;
  t->info = static_cast<db_connection_info*>(aux);
  t->schema = SES_u16(argc > 1 ? argv[1] : "main");
  if (t->schema.size() > schema_units_) t->schema.resize(schema_units_);
  db_sql_builder declaration;
  // %U outside quotes gives a quoted identifier, so schema main yields
  // "main".st_spatial_reference_systems. The trailing blank separates it from the column list
  // appended next.
  int rc = SES_wsprintf(&declaration, "CREATE TABLE IF NOT EXISTS %U.st_spatial_reference_systems ",
                        t->schema.c_str());
  if (rc == 0) rc = db_sql_builder_append_a(&declaration, columns_);
  if (rc == 0) {
    const std::string text = SES_u8(db_sql_builder_text(&declaration));
    rc = sqlite3_declare_vtab(db, text.c_str());
  } else {
    rc = SQLITE_NOMEM;
  }
  db_sql_builder_free(&declaration);
  const std::u16string storage = storage_name_(t);
  if (rc == SQLITE_OK && create) {
    rc = run16_(db, "CREATE TABLE IF NOT EXISTS ", storage, std::string(" ") + columns_);
    if (rc == SQLITE_OK) {
      // This row gives the AUTOINCREMENT counter its starting point; without it the first inserted
      // system would get srid 1, in the engine's range.
      rc = run16_(db, "INSERT INTO ", storage,
                  " (srid, auth_name, auth_srid, srtext, falsex, falsey, xyunits, object_flags) VALUES (300000, "
                  "'KALDO', 300000, 'UNKNOWN', -450359962737.05, -450359962737.05, 10000.0, 1)");
    }
    t->storage_count = 1;
  } else if (rc == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    const std::u16string sql = u"SELECT count(*) FROM " + storage;
    rc = sqlite3_prepare16_v2(db, sql.c_str(), -1, &s, nullptr);
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(s);
      t->storage_count = rc == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
      // SQLITE_ROW is success here but not zero, so it is turned into SQLITE_OK before the common
      // check below.
      if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
  }
  if (rc != SQLITE_OK) {
    delete t;
    return rc;
  }
  t->predefined_count = db_predefined_code_count();
  *out = &t->base;
  return SQLITE_OK;
}

int x_create_(sqlite3* db, void* aux, int argc, const char* const* argv, sqlite3_vtab** out, char** error) {
  return vsrs_x_connect_(db, aux, argc, argv, out, error, true);
}

int x_connect_only_(sqlite3* db, void* aux, int argc, const char* const* argv, sqlite3_vtab** out, char** error) {
  return vsrs_x_connect_(db, aux, argc, argv, out, error, false);
}

// Picks the plan number that vsrs_x_filter_ receives: 1 for srid, 2 for auth_name with auth_srid,
// 3 for srtext, 0 for a full scan. They are tried in that order, so a query on both srid and
// srtext uses plan 1 and SQLite checks srtext itself. auth_name or auth_srid alone leads to a full
// scan.
int vsrs_x_best_index_(sqlite3_vtab* vtab, sqlite3_index_info* info) {
  const auto* t = reinterpret_cast<Vsrs_table_*>(vtab);
  // Position of the last usable equality on each of the first four columns, or -1. With two
  // equalities on one column only the later is used; SQLite still tests the other.
  int last[4] = {-1, -1, -1, -1};
  for (int i = 0; i < info->nConstraint; ++i) {
    const auto& c = info->aConstraint[i];
    if (c.usable && c.op == SQLITE_INDEX_CONSTRAINT_EQ && c.iColumn >= 0 && c.iColumn < 4) last[c.iColumn] = i;
  }
  const double storage = static_cast<double>(t->storage_count);
  auto use = [&](int constraint, int argument) {
    info->aConstraintUsage[constraint].argvIndex = argument;
    // SQLite does not test an omitted constraint again, so the comparison made in vsrs_x_filter_
    // is final, including its disregard of case for names and texts.
    info->aConstraintUsage[constraint].omit = 1;
  };
  if (last[0] >= 0) {
    info->idxNum = 1;
    info->estimatedCost = 1.0;
    use(last[0], 1);
  } else if (last[1] >= 0 && last[2] >= 0) {
    info->idxNum = 2;
    info->estimatedCost = storage + 12.0;
    use(last[1], 1);
    // The argument numbers fix the order in the filter call: argv[0] is the name, argv[1] the
    // code.
    use(last[2], 2);
  } else if (last[3] >= 0) {
    info->idxNum = 3;
    info->estimatedCost = storage * 10.0 + 15.0;
    use(last[3], 1);
  } else {
    info->idxNum = 0;
    info->estimatedCost = storage + static_cast<double>(t->predefined_count);
  }
  return SQLITE_OK;
}

// Releases only the connection's record; the storage table remains for the next connection.
// Dropping the virtual table goes through x_destroy_, which also drops the storage table.
int vsrs_x_disconnect_(sqlite3_vtab* vtab) {
  delete reinterpret_cast<Vsrs_table_*>(vtab);
  return SQLITE_OK;
}

int x_destroy_(sqlite3_vtab* vtab) {
  auto* t = reinterpret_cast<Vsrs_table_*>(vtab);
  const int rc = run16_(t->db, "DROP TABLE IF EXISTS ", storage_name_(t), "");
  delete t;
  return rc;
}

int vsrs_x_open_(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
  auto* c = new (std::nothrow) Vsrs_cursor_();
  if (c == nullptr) return SQLITE_NOMEM;
  *out = &c->base;
  return SQLITE_OK;
}

int vsrs_x_close_(sqlite3_vtab_cursor* base) {
  auto* c = reinterpret_cast<Vsrs_cursor_*>(base);
  reset_(c);
  delete c;
  return SQLITE_OK;
}

// Starts a scan and places the cursor on its first row. Plans 2 and 3 may give an engine row
// followed by stored rows, plan 1 gives at most one row, and plan 0 gives the shared predefined
// rows before the stored ones. Finding nothing is success with at_end still true.
int vsrs_x_filter_(sqlite3_vtab_cursor* base, int plan, const char*, int argc, sqlite3_value** argv) {
  auto* c = reinterpret_cast<Vsrs_cursor_*>(base);
  c->plan = plan;
  // Arguments of the wrong type give no rows.
  auto no_rows = [&] {
    reset_(c);
    return SQLITE_OK;
  };
  if (plan == 1 && (argc < 1 || sqlite3_value_type(argv[0]) != SQLITE_INTEGER)) return no_rows();
  if (plan == 2 && (argc < 2 || !db_is_text(argv[0]) || sqlite3_value_type(argv[1]) != SQLITE_INTEGER))
    return no_rows();
  if (plan == 3 && (argc < 1 || !db_is_text(argv[0]))) return no_rows();
  // SQLite may filter one cursor many times, for example as the inner table of a join; the
  // previous statement and object have to go first.
  if (c->started) reset_(c);
  int rc = SQLITE_OK;
  switch (plan) {
    case 1: {
      const sqlite3_int64 srid = sqlite3_value_int64(argv[0]);
      if (srid >= first_user_srid_) {
        rc = prepare_storage_(c, " WHERE srid = ?");
        if (rc == SQLITE_OK) rc = sqlite3_bind_int64(c->statement, 1, srid);
        if (rc == SQLITE_OK) rc = step_storage_(c);
        // A srid matches at most one stored row, already copied into `row`, so the statement can
        // be closed at once. After an empty result step_storage_ has already set the pointer to
        // null, which sqlite3_finalize accepts.
        sqlite3_finalize(c->statement);
        c->statement = nullptr;
        break;
      }
      // srid 0 stands for code 4326: the row reports srid 0, as asked, and auth_srid 4326.
      // Negative values get no object and so no row.
      const int code = srid == 0 ? 4326 : static_cast<int>(srid);
      void* object = srid < 0 || srid > INT32_MAX ? nullptr : Projection::pe_factory_coordsys(code);
      if (object != nullptr && (Projection::pe_object_status(object) & DB_PE_USABLE) != 0) {
        predefined_row_(c, object, srid, code);
      } else if (object != nullptr) {
        Projection::pe_object_del(object);
      }
      break;
    }
    case 2:
    case 3: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
      // The argument is known to be text, so null can only mean that memory ran out.
      if (text == nullptr) return SQLITE_NOMEM;
      if (plan == 3 && text[0] == 0) break;
      void* object = nullptr;
      int code = 0;
      if (plan == 2) {
        const sqlite3_int64 wanted = sqlite3_value_int64(argv[1]);
        // A code outside 1 to INT32_MAX becomes 0 and skips the engine; the storage query below
        // still receives the full 64-bit value.
        code = wanted > 0 && wanted <= INT32_MAX ? static_cast<int>(wanted) : 0;
        object = code > 0 ? Projection::pe_factory_coordsys(code) : nullptr;
        // The code alone is not enough: the object's authority must also equal the requested name,
        // without regard to case.
        if (object != nullptr && ((Projection::pe_object_status(object) & DB_PE_FROM_CODE) == 0 ||
                                  sqlite3_stricmp(db_pe_authority_name(object).c_str(), text) != 0)) {
          Projection::pe_object_del(object);
          object = nullptr;
        }
      } else {
        object = Projection::pe_coordsys_from_string(text);
        if (object != nullptr && (Projection::pe_object_status(object) & DB_PE_FROM_TEXT) != 0) {
          // The factory code comes first, the authority's own code second. An object that ends
          // with neither, or was not made from text, keeps a code below 1 and is dropped, leaving
          // the stored rows to answer.
          code = Projection::pe_factory_code(object);
          if (code == 0) code = Projection::pe_authority_authcode(Projection::pe_object_authority(object));
        }
        if (object != nullptr && code < 1) {
          Projection::pe_object_del(object);
          object = nullptr;
        }
      }
      if (object != nullptr) {
        predefined_row_(c, object, code, code);
        if (plan == 2) {
          c->row.auth_name = db_pe_authority_name(object);
          c->row.auth_name_null = false;
          // The name was needed for the comparison anyway; marking it computed spares
          // complete_column_ the work.
          c->auth_name_computed = true;
        }
      }
      rc = prepare_storage_(c, plan == 2 ? " WHERE auth_srid = ? AND auth_name = ? COLLATE nocase"
                                         : " WHERE srtext = ? COLLATE nocase");
      if (rc == SQLITE_OK && plan == 2) {
        rc = sqlite3_bind_int64(c->statement, 1, sqlite3_value_int64(argv[1]));
        // SQLITE_TRANSIENT makes SQLite copy the text, because the statement outlives the
        // argument: later rows are stepped from vsrs_x_next_.
        if (rc == SQLITE_OK) rc = sqlite3_bind_text(c->statement, 2, text, -1, SQLITE_TRANSIENT);
      } else if (rc == SQLITE_OK) {
        rc = sqlite3_bind_text(c->statement, 1, text, -1, SQLITE_TRANSIENT);
      }
      // If the engine gave a row, that is the first one and the statement waits, bound but not
      // stepped, for vsrs_x_next_. Stepping here would overwrite it.
      if (rc == SQLITE_OK && c->object == nullptr) rc = step_storage_(c);
      break;
    }
    default:
      c->predefined = predefined_rows_now_();
      if (c->predefined == nullptr) return SQLITE_NOMEM;
      rc = prepare_storage_(c, "");
      if (rc == SQLITE_OK) rc = advance_full_scan_(c);
      break;
  }
  if (rc == SQLITE_OK) c->started = true;
  return rc;
}

int vsrs_x_next_(sqlite3_vtab_cursor* base) {
  auto* c = reinterpret_cast<Vsrs_cursor_*>(base);
  // Follows the plan stored by the filter. Plans 2 and 3 go from the engine row to the first
  // stored match by the same step that later moves between stored rows.
  switch (c->plan) {
    case 1:
      forget_object_(c);
      c->at_end = true;
      return SQLITE_OK;
    case 2:
    case 3:
      if (c->statement == nullptr) {
        forget_object_(c);
        c->at_end = true;
        return SQLITE_OK;
      }
      return step_storage_(c);
    default: return advance_full_scan_(c);
  }
}

int vsrs_x_eof_(sqlite3_vtab_cursor* base) { return reinterpret_cast<Vsrs_cursor_*>(base)->at_end ? 1 : 0; }

// Computes the column of the cursor's own predefined row on first use.
int complete_column_(Vsrs_cursor_* c, int column) {
  Row_& r = c->row;
  if (column == 1 && !c->auth_name_computed) {
    fill_auth_name_(c->object, r);
    c->auth_name_computed = true;
  } else if (column == 3 && !c->srtext_computed) {
    fill_srtext_(c->object, r);
    c->srtext_computed = true;
  } else if (column >= 4 && !c->numeric_computed) {
    const int rc = fill_numeric_(c->object, &c->coordref, r);
    if (rc == SQLITE_NOMEM) return rc;
    c->numeric_computed = true;
  }
  return SQLITE_OK;
}

int vsrs_x_column_(sqlite3_vtab_cursor* base, sqlite3_context* context, int column) {
  auto* c = reinterpret_cast<Vsrs_cursor_*>(base);
  if (c->shared_row == nullptr) {
    const int rc = complete_column_(c, column);
    if (rc != SQLITE_OK) return rc;
  }
  const Row_& r = current_row_(c);
  switch (column) {
    case 0: sqlite3_result_int64(context, r.srid); return SQLITE_OK;
    case 1:
      if (r.auth_name_null) {
        sqlite3_result_null(context);
      } else {
        sqlite3_result_text(context, r.auth_name.c_str(), -1, SQLITE_STATIC);
      }
      return SQLITE_OK;
    case 2:
      if (r.auth_srid_null) {
        sqlite3_result_null(context);
      } else {
        sqlite3_result_int64(context, r.auth_srid);
      }
      return SQLITE_OK;
    case 3:
      sqlite3_result_text(context, r.srtext.c_str(), -1, SQLITE_STATIC);
      return SQLITE_OK;
    default: break;
  }
  // Checked after columns 0 to 3 have returned, so a system without usable numbers still shows its
  // srid, names and text.
  if (r.numeric_rc != SQLITE_OK) return r.numeric_rc;
  if (column >= 4 && column <= 10) {
    sqlite3_result_double(context, r.values[column - 4]);
  } else if (column >= 11 && column <= 13) {
    if (r.tolerance_null[column - 11]) {
      sqlite3_result_null(context);
    } else {
      sqlite3_result_double(context, r.tolerances[column - 11]);
    }
  } else {
    sqlite3_result_int(context, r.object_flags);
  }
  return SQLITE_OK;
}

// The srid doubles as rowid, which is how x_update_ recognises the row to delete and its side of
// the 300000 limit.
int vsrs_x_rowid_(sqlite3_vtab_cursor* base, sqlite3_int64* rowid) {
  *rowid = current_row_(reinterpret_cast<Vsrs_cursor_*>(base)).srid;
  return SQLITE_OK;
}

// SQLite's convention selects the action: one argument deletes row argv[0], a NULL argv[0]
// inserts, anything else is an update. Writes run on the same connection, so they belong to the
// caller's transaction without transaction methods in the module.
int x_update_(sqlite3_vtab* vtab, int argc, sqlite3_value** argv, sqlite3_int64* rowid) {
  auto* t = reinterpret_cast<Vsrs_table_*>(vtab);
  const bool old_null = sqlite3_value_type(argv[0]) == SQLITE_NULL;
  if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_int64(argv[0]) < first_user_srid_)
    return SQLITE_AUTH;
  sqlite3_stmt* s = nullptr;
  int rc = SQLITE_OK;
  if (argc == 1) {
    const std::u16string sql = u"DELETE FROM " + storage_name_(t) + u" WHERE srid = ?";
    rc = sqlite3_prepare16_v2(t->db, sql.c_str(), -1, &s, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_bind_value(s, 1, argv[0]);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    sqlite3_finalize(s);
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
  }
  if (!old_null) return SQLITE_OK;  // updates change nothing
  const std::u16string sql = u"INSERT INTO " + storage_name_(t) +
                             u" (auth_name, auth_srid, srtext, falsex, falsey, xyunits, falsez, zunits, falsem, "
                             u"munits, xycluster_tol, zcluster_tol, mcluster_tol, object_flags) VALUES "
                             u"(?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
  rc = sqlite3_prepare16_v2(t->db, sql.c_str(), -1, &s, nullptr);
  // argv[2] is the srid column; the storage table assigns srid itself.
  static const double defaults[4] = {0.0, 1.0, 0.0, 1.0};
  // Parameter i takes column i, which is argv[2 + i]: auth_name is argv[3], object_flags argv[16].
  for (int i = 1; rc == SQLITE_OK && i <= 14; ++i) {
    sqlite3_value* v = argc > 2 + i ? argv[2 + i] : nullptr;
    const bool null = v == nullptr || sqlite3_value_type(v) == SQLITE_NULL;
    // The INSERT names these columns, so a bound NULL would be stored as NULL and the table's
    // DEFAULT would not apply. Parameters 7 to 10 therefore get 0.0, 1.0, 0.0 and 1.0 here. A NULL
    // falsex, falsey or xyunits is bound as it is and fails the NOT NULL constraint.
    if (null && i >= 7 && i <= 10) {
      rc = sqlite3_bind_double(s, i, defaults[i - 7]);
    } else if (null && i == 14) {
      rc = sqlite3_bind_int(s, i, 1);
    } else if (null) {
      rc = sqlite3_bind_null(s, i);
    } else {
      rc = sqlite3_bind_value(s, i, v);
    }
  }
  if (rc == SQLITE_OK) rc = sqlite3_step(s);
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) return rc;
  *rowid = sqlite3_last_insert_rowid(t->db);
  ++t->storage_count;
  return SQLITE_OK;
}

// Refusing makes ALTER TABLE RENAME fail.
int vsrs_x_rename_(sqlite3_vtab*, const char*) { return SQLITE_AUTH; }

// Every method through the guard.
// clang-format off
const sqlite3_module module_ = {
    1, guarded<x_create_>, guarded<x_connect_only_>, guarded<vsrs_x_best_index_>, guarded<vsrs_x_disconnect_>,
    guarded<x_destroy_>, guarded<vsrs_x_open_>, guarded<vsrs_x_close_>, guarded<vsrs_x_filter_>, guarded<vsrs_x_next_>,
    guarded<vsrs_x_eof_>, guarded<vsrs_x_column_>, guarded<vsrs_x_rowid_>, guarded<x_update_>, nullptr, nullptr, nullptr,
    nullptr, nullptr, guarded<vsrs_x_rename_>, nullptr, nullptr, nullptr, nullptr,
};
// clang-format on

}  // namespace

// SQLite keeps both pointers, and no destructor is given for `info`, so the caller continues to
// own it and must keep it alive as long as the module is registered.
int db_register_vsrs_module(sqlite3* db, db_connection_info* info) {
  return sqlite3_create_module_v2(db, "VSRS", &module_, info, nullptr);
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
