// The geometry-column SQL functions: AddGeometryColumn, EnterGpkgContents,
// RenameGeometryTable and DropGeometryMetadata (under the savepoint wrapper),
// GPKG_IsAssignable and ST_IsValid. Which metadata applies (st_geometry_columns
// or the GeoPackage tables) follows the connection's GeoPackage flag.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "geodatabase/sql/blob_formats.h"
#include "geodatabase/sql/function_support.h"
#include "geodatabase/sql/sqlite_api_internal.h"
#include "geodatabase/sql/metadata_lookups.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

// Keeps a feature table, its geometry registry row, its spatial index tables and triggers and, in
// a GeoPackage, its contents row in step when a geometry column is added, renamed or dropped, and
// answers two read-only questions about type names and stored blobs. The workers copy and check
// their arguments first, then change the database, and end by setting an SQL result and returning
// SQLITE_OK or by returning what a report helper gives. The entry points at the end hand each
// writing worker to db_savepoint_wrapper. Adding a column to a GeoPackage table calls
// EnterGpkgContents through SQL, while renaming and dropping share the column list and the trigger
// rebuilding.
constexpr int geometry_column_functions_table_units_ = 160;
// The name and date limits count UTF-16 code units, not characters or bytes, because they are
// compared with the size of UTF-16 strings. A character outside the basic plane therefore uses up
// two.
constexpr int geometry_column_functions_column_units_ = 32;
constexpr int last_change_units_ = 40;
// SQLite encodes version X.Y.Z as X*1000000 + Y*1000 + Z, so a library number above 3007999 means
// 3.8.0 or later.
constexpr int geometry_column_functions_drop_table_version_ = 3007999;

// A text argument: 0 with *out, or the reported error.
int text_(sqlite3_context* context, sqlite3_value* v, const char* invalid, std::u16string* out) {
  if (!db_is_text(v)) return db_report_error(context, invalid);
  const char16_t* t = db_value_text16(v);
  // The value is already known to be text here, so a null pointer can only mean that the
  // conversion to UTF-16 ran out of memory. The assignment that follows makes a copy up to the
  // first zero unit, so the caller's string does not depend on how long SQLite keeps its buffer.
  if (t == nullptr) return db_report_nomem(context);
  *out = t;
  return SQLITE_OK;
}

// Argument 1 of every function: text, or NULL for "main".
int schema_(sqlite3_context* context, sqlite3_value* v, const char* function, std::u16string* out) {
  // SQL NULL picks the main database, and any other non-text value is an error whose message names
  // the calling function.
  if (db_is_null(v)) {
    *out = u"main";
    return SQLITE_OK;
  }
  const std::string invalid = std::string("Invalid type for argument 1 for ") + function;
  return text_(context, v, invalid.c_str(), out);
}

// Reads a table name through text_ and then applies the length limit: 160 units pass, 161 are
// refused with the too_long message. The argument number serves only to build the type error, so
// it must match the position the SQL caller sees.
int table_(sqlite3_context* context, sqlite3_value* v, const char* function, const char* too_long, int argument,
           std::u16string* out) {
  const std::string invalid = "Invalid type for argument " + std::to_string(argument) + " for " + function;
  const int rc = text_(context, v, invalid.c_str(), out);
  if (rc != SQLITE_OK) return rc;
  if (out->size() > geometry_column_functions_table_units_) return db_report_error(context, too_long);
  return SQLITE_OK;
}

// Geometry types of AddGeometryColumn: base names and codes.
struct Geometry_type_ {
  const char* name;
  int code;
  // False marks a type that is recognised but cannot be added, which gives AddGeometryColumn a
  // different error from an unknown name or code.
  bool accepted;
};
// No name here is a prefix of another, so the prefix search in code_of_name_ does not depend on
// the row order. A new name that broke this would still need an exact suffix to match.
const Geometry_type_ geometry_types_[] = {
    {"geometry", 0, true},        {"point", 1, true},          {"linestring", 2, true},
    {"polygon", 3, true},         {"multipoint", 4, true},     {"multilinestring", 5, true},
    {"multipolygon", 6, true},    {"geomcollection", 7, false}, {"curve", 13, false},
    {"surface", 14, false},       {"polyhedralsurface", 15, false},
};
// Indexed by the base code, so the order must follow codes 0 to 6 of the accepted rows above.
// Accepting a further type means adding its name here as well, or the lookup in
// add_geometry_column_ would run past the end.
const char* const gpkg_type_names_[] = {"GEOMETRY",   "POINT",           "LINESTRING",  "POLYGON",
                                        "MULTIPOINT", "MULTILINESTRING", "MULTIPOLYGON"};

// The code of a type name ("ST_" dropped, z/m/zm suffixes), -1 unknown.
int code_of_name_(std::string name) {
  // Folds only ASCII letters, so the outcome does not vary with the process locale and UTF-8 bytes
  // above 127 stay as they are.
  for (char& ch : name) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
  if (name.compare(0, 3, "st_") == 0) name = name.substr(3);
  for (const Geometry_type_& t : geometry_types_) {
    const std::string base = t.name;
    if (name.compare(0, base.size(), base) != 0) continue;
    const std::string suffix = name.substr(base.size());
    if (suffix.empty()) return t.code;
    if (suffix == "z") return t.code + 1000;
    if (suffix == "m") return t.code + 2000;
    if (suffix == "zm") return t.code + 3000;
  }
  return -1;
}

// Splits a code into its thousands, which carry the z/m variant, and the remainder, which is the
// base type. 3004 has variant 3 and base 4 and so finds "multipoint"; 8 has no row and 4001 has a
// variant above 3, so both return null.
const Geometry_type_* base_of_code_(int code) {
  if (code < 0 || code / 1000 > 3) return nullptr;
  for (const Geometry_type_& t : geometry_types_) {
    if (t.code == code % 1000) return &t;
  }
  return nullptr;
}

// Validates every argument before touching the database, then checks the table and metadata,
// alters the table and writes the registry row. The result is the rowid of that registry row. The
// ALTER TABLE comes before the later inserts, so a failure after it relies on the savepoint around
// this call to undo the column.
int add_geometry_column_(sqlite3_context* context, int argc, sqlite3_value** argv) {
  constexpr const char* name = "AddGeometryColumn";
  // The arguments are schema, table, column, srid and geometry type, then optionally a dimension
  // or null option, and last a null option.
  if (argc < 5 || argc > 7) return db_report_error(context, "Invalid number of arguments for AddGeometryColumn");
  std::u16string schema, table, column;
  int rc = schema_(context, argv[0], name, &schema);
  if (rc == SQLITE_OK) rc = table_(context, argv[1], name, "Table name too long for AddGeometryColumn", 2, &table);
  if (rc == SQLITE_OK) rc = text_(context, argv[2], "Invalid type for argument 3 for AddGeometryColumn", &column);
  if (rc != SQLITE_OK) return rc;
  if (column.size() > geometry_column_functions_column_units_) return db_report_error(context, "Column name too long for AddGeometryColumn");
  if (sqlite3_value_type(argv[3]) != SQLITE_INTEGER)
    return db_report_error(context, "Invalid type for argument 4 for AddGeometryColumn");
  sqlite3_int64 srid = sqlite3_value_int64(argv[3]);
  // -1 is taken as another spelling of 0. The result is still looked up in the reference system
  // table below, so a row for 0 has to exist there.
  if (srid == -1) srid = 0;
  int code = -1;
  if (sqlite3_value_type(argv[4]) == SQLITE_INTEGER) {
    const sqlite3_int64 v = sqlite3_value_int64(argv[4]);
    // The range is tested on the 64-bit value before narrowing. Without that, 4294967297 would
    // turn into 1 and pass for a point.
    code = v >= 0 && v < 4000 ? static_cast<int>(v) : -1;
  } else if (db_is_text(argv[4])) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[4]));
    if (text == nullptr) return db_report_nomem(context);
    code = code_of_name_(text);
  } else {
    return db_report_error(context, "Invalid type for argument 5 for AddGeometryColumn");
  }
  // Names and integer codes meet here: -1 from either path, or a code whose base is not in the
  // table, gives a null type and the same error.
  const Geometry_type_* type = code >= 0 ? base_of_code_(code) : nullptr;
  if (type == nullptr) return db_report_error(context, "Unrecognized geometry type for AddGeometryColumn");
  if (!type->accepted) return db_report_error(context, "Unsupported geometry type for AddGeometryColumn");
  // Indexed by the thousands of the code: 0 is xy (2), 1 is xyz (3), 2 is xym (5) and 3 is xyzm
  // (4). Code 2001 therefore has dimension 5, with has_z 0 and has_m 1. The numbers are the same
  // ones the sixth argument uses, which makes the comparison below possible.
  static const int dimension_codes[4] = {2, 3, 5, 4};
  const int dimension = dimension_codes[code / 1000];
  const int has_z = code / 1000 == 1 || code / 1000 == 3 ? 1 : 0;
  const int has_m = code / 1000 >= 2 ? 1 : 0;
  bool not_null = false;
  // Returns whether the text was one of the two options, ignoring case, and leaves *value alone
  // when it was not.
  auto null_option = [](const char* t, bool* value) {
    if (sqlite3_stricmp(t, "NOT NULL") == 0) {
      *value = true;
      return true;
    }
    if (sqlite3_stricmp(t, "NULL") == 0) {
      *value = false;
      return true;
    }
    return false;
  };
  // The sixth argument plays two parts: a dimension, as a number from 2 to 5 or a name, or else
  // the null option. SQL NULL skips it, so that a seventh argument can be given without it.
  if (argc >= 6 && !db_is_null(argv[5])) {
    // Zero means that no dimension was stated. No accepted number or name yields 0, so it cannot
    // be confused with a real one.
    int given = 0;
    if (sqlite3_value_type(argv[5]) == SQLITE_INTEGER) {
      const sqlite3_int64 v = sqlite3_value_int64(argv[5]);
      if (v < 2 || v > 5) return db_report_error(context, "Invalid dimension for AddGeometryColumn");
      given = static_cast<int>(v);
    } else if (db_is_text(argv[5])) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[5]));
      if (t == nullptr) return db_report_nomem(context);
      static const struct {
        const char* name;
        int code;
      } dims[] = {{"xy", 2}, {"xyz", 3}, {"xyzm", 4}, {"xym", 5}};
      for (const auto& d : dims) {
        if (sqlite3_stricmp(t, d.name) == 0) given = d.code;
      }
      // The null option is tried only when no dimension name matched. "NOT NULL" in this position
      // sets the flag and leaves given at 0, so the mismatch check below does not apply.
      if (given == 0 && !null_option(t, &not_null))
        return db_report_error(context, "Invalid dimension for AddGeometryColumn");
    } else {
      return db_report_error(context, "Invalid type for argument 6 for AddGeometryColumn");
    }
    // The dimension adds nothing to the type; it must agree with it. Type code 1001 has dimension
    // 3, so "xyz" passes and "xy" is refused.
    if (given != 0 && given != dimension)
      return db_report_error(context, "Dimension and geometry type mismatch for AddGeometryType");
  }
  // A seventh argument overrides a null option given in the sixth place: "NOT NULL" followed by
  // "NULL" leaves the column nullable.
  if (argc == 7 && !db_is_null(argv[6])) {
    if (!db_is_text(argv[6])) return db_report_error(context, "Invalid type for not_null for AddGeometryColumn");
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[6]));
    if (t == nullptr) return db_report_nomem(context);
    if (!null_option(t, &not_null)) return db_report_error(context, "Invalid not_null option for AddGeometryColumn");
  }

  sqlite3* db = sqlite3_context_db_handle(context);
  const bool gp = db_info_of(context)->is_geopackage != 0;
  const char16_t* s = schema.c_str();
  int meta = 0, reference = 0, found = 0;
  // The three output flags answer for the three table names in the order they are passed:
  // registry, reference systems, then the user's table.
  rc = db_tables_exist(db, s, gp ? u"gpkg_geometry_columns" : u"st_geometry_columns",
                       gp ? u"gpkg_spatial_ref_sys" : u"st_spatial_reference_systems", table.c_str(), &meta,
                       &reference, &found);
  if (rc != SQLITE_OK) return db_report_sqlite_error(context, name, rc, 1);
  if (!found) return db_report_formatted(context, "AddGeometryColumn: Table %U.%U not found.", s, table.c_str());
  if (!meta || !reference) {
    return db_report_error(context, gp ? "OGC metadata tables not found, invalid or damaged GeoPackage database"
                                       : "OGC metadata tables not found, run CreateOGCTables before AddGeometryColumn");
  }
  {
    db_statement st;
    // Replaces the caller's spelling of the table name with the one in the schema, since the
    // search ignores case. If "ROADS" is asked for and the table was created as "Roads", the later
    // statements and the registry use "Roads". When no row comes back, the name stays as given.
    rc = db_prepare_formatted(db, &st.s,
                              "SELECT name FROM %U.sqlite_master WHERE type = 'table' AND name = ? COLLATE nocase", s);
    if (rc == SQLITE_OK) rc = sqlite3_bind_text16(st.s, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    if (rc == SQLITE_OK) rc = sqlite3_step(st.s);
    if (rc == SQLITE_ROW) {
      const auto* stored = static_cast<const char16_t*>(sqlite3_column_text16(st.s, 0));
      if (stored != nullptr) table = std::u16string(stored).substr(0, geometry_column_functions_table_units_);
    } else if (rc != SQLITE_DONE) {
      return db_report_sqlite_error(context, name, rc, 2);
    }
  }
  // These pointers are taken only now because the assignment above may have replaced the string's
  // buffer, which would leave an earlier pointer dangling.
  const char16_t* t = table.c_str();
  const char16_t* c = column.c_str();
  // A new column has no values for rows that already exist, so NOT NULL is allowed only when the
  // table has none. One row is enough to decide.
  if (not_null) {
    db_statement st;
    rc = db_prepare_formatted(db, &st.s, "SELECT 1 FROM %U.%U LIMIT 1", s, t);
    if (rc == SQLITE_OK) rc = sqlite3_step(st.s);
    if (rc == SQLITE_ROW) return db_report_error(context, "AddGeometryColumn: NOT NULL can only be specified for empty tables");
    if (rc != SQLITE_DONE) return db_report_sqlite_error(context, name, rc, 3);
  }
  // This limit holds only for st_geometry_columns. A GeoPackage table may get several geometry
  // columns, which is why geometry_columns_ returns a list.
  if (!gp) {
    db_statement st;
    rc = db_prepare_formatted(db, &st.s, "SELECT 1 FROM %U.st_geometry_columns WHERE f_table_name = ? COLLATE nocase",
                              s);
    if (rc == SQLITE_OK) rc = sqlite3_bind_text16(st.s, 1, t, -1, SQLITE_TRANSIENT);
    if (rc == SQLITE_OK) rc = sqlite3_step(st.s);
    if (rc == SQLITE_ROW) {
      return db_report_error(context, "AddGeometryColumn: Only 1 geometry column is currently allowed per table");
    }
    if (rc != SQLITE_DONE) return db_report_sqlite_error(context, name, rc, 4);
  }
  {
    // Only the presence of a row matters; the selected values are not read. Stopping here on an
    // unknown srid keeps the table unaltered.
    db_statement st;
    rc = gp ? db_prepare_formatted(
                  db, &st.s,
                  "SELECT organization_coordsys_id, description FROM %U.gpkg_spatial_ref_sys WHERE srs_id = ?", s)
            : db_prepare_formatted(db, &st.s,
                                   "SELECT auth_srid, srtext FROM %U.st_spatial_reference_systems WHERE srid = ?", s);
    if (rc != SQLITE_OK) return db_report_sqlite_error(context, name, rc, 5);
    sqlite3_bind_int64(st.s, 1, srid);
    rc = sqlite3_step(st.s);
    if (rc == SQLITE_DONE) return db_report_error(context, "AddGeometryColumn: srid not found.");
    if (rc != SQLITE_ROW) return db_report_sqlite_error(context, name, rc, 6);
  }
  // The remainder is between 0 and 6 because types not accepted were refused above. The variant is
  // lost in the name: 1001 and 2001 both give "POINT", and the z and m columns of the registry row
  // tell them apart.
  const char* gp_type = gpkg_type_names_[code % 1000];
  if (gp) {
    // SQLite refuses to add a NOT NULL column without a non-null default, hence the empty string.
    // No CHECK is attached in a GeoPackage, unlike in the two branches below.
    rc = db_run_formatted(
        db, nullptr,
        not_null ? "ALTER TABLE %U.%U ADD %U %s NOT NULL DEFAULT ''" : "ALTER TABLE %U.%U ADD %U %s DEFAULT ''", s, t,
        c, gp_type);
  } else if (not_null) {
    // The empty default satisfies ALTER TABLE but not the CHECK, since '' is text and not a blob,
    // so an insert that leaves the column out fails. The last condition compares hexadecimal
    // digits read as a decimal number: a first byte of 0x64 prints as "64" and passes, so the byte
    // wanted is 100 in decimal.
    rc = db_run_formatted(
        db, nullptr,
        "ALTER TABLE %U.%U ADD %U geometryblob NOT NULL DEFAULT '' CHECK (typeof(%U) = 'blob' and length(%U) >= "
        "18 and cast(hex(substr(%U,1,1)) as integer) = 64)",
        s, t, c, c, c, c);
  } else {
    // No default is needed here: rows that exist take NULL, which the second arm of the CHECK
    // allows. The format takes the column name once for the column itself and four times for the
    // CHECK, so the argument list must keep that count.
    rc = db_run_formatted(db, nullptr,
                          "ALTER TABLE %U.%U ADD %U geometryblob CHECK ((typeof(%U) = 'blob' and length(%U) >= 18 and "
                          "cast(hex(substr(%U,1,1)) as integer) = 64) or typeof(%U) = 'null')",
                          s, t, c, c, c, c, c);
  }
  if (rc != SQLITE_OK) {
    if (rc == SQLITE_NOMEM) return db_report_nomem(context);
    return db_report_formatted(context, "AddGeometryColumn: Unable to add column %U to %U.%U:%d:'%s'", c, s, t, rc,
                               sqlite3_errmsg(db));
  }
  // The registry row names the table exactly as its contents row does:
  // readers of the standard join the two tables on that name.
  std::u16string registered_table = t;
  // Remembers that the contents row was made by this call. A row that was there before keeps its
  // own srs_id.
  bool entered_contents = false;
  if (gp) {
    db_statement st;
    // An existing contents row may spell the name in another case, and then its spelling replaces
    // the schema's for the registry row.
    rc = db_prepare_formatted(db, &st.s,
                              "SELECT table_name FROM %U.gpkg_contents WHERE table_name = ? COLLATE nocase", s);
    if (rc == SQLITE_OK) rc = sqlite3_bind_text16(st.s, 1, t, -1, SQLITE_TRANSIENT);
    if (rc == SQLITE_OK) rc = sqlite3_step(st.s);
    if (rc == SQLITE_ROW) {
      if (const void* stored = sqlite3_column_text16(st.s, 0)) registered_table = static_cast<const char16_t*>(stored);
    }
    if (rc == SQLITE_DONE) {
      db_statement enter;
      // Goes through SQL so that the new row gets the same checks and defaults as a direct call.
      // The table name doubles as the identifier, and the optional fields become NULL.
      rc = sqlite3_prepare_v2(db, "SELECT EnterGpkgContents(?, ?, ?)", -1, &enter.s, nullptr);
      if (rc == SQLITE_OK) rc = sqlite3_bind_text16(enter.s, 1, s, -1, SQLITE_TRANSIENT);
      if (rc == SQLITE_OK) rc = sqlite3_bind_text16(enter.s, 2, t, -1, SQLITE_TRANSIENT);
      if (rc == SQLITE_OK) rc = sqlite3_bind_text16(enter.s, 3, t, -1, SQLITE_TRANSIENT);
      if (rc == SQLITE_OK) rc = sqlite3_step(enter.s);
      // A SELECT of one function call yields one row when it succeeds, so any other code is an
      // error, including one reported by the function itself.
      if (rc != SQLITE_ROW) return db_report_sqlite_error(context, name, rc, 10);
      entered_contents = true;
    } else if (rc != SQLITE_ROW) {
      return db_report_sqlite_error(context, name, rc, 10);
    }
  }
  db_statement insert;
  // The engine's own tables have both type columns, the standard's and the
  // earlier one, and both get the name; other writers' tables have one.
  const char* type_column = gp ? db_gpkg_geometry_type_column(db, s) : nullptr;
  // The test of gp must come first: type_column is null outside a GeoPackage and strcmp must not
  // see it.
  const bool both_type_columns = gp && std::strcmp(type_column, "geometry_type_name") == 0 &&
                                 db_gpkg_geometry_columns_has(db, s, "geometry_type");
  // The numbered parameters let ?3 fill both type columns, so the bindings below are the same for
  // either GeoPackage form. The column name is stored in lower case there, while
  // st_geometry_columns keeps it as the caller wrote it.
  rc = gp ? db_prepare_formatted(db, &insert.s,
                                 both_type_columns
                                     ? "INSERT INTO %U.gpkg_geometry_columns (table_name, column_name, %s, "
                                       "geometry_type, srs_id, z, m) VALUES (?1, lower(?2), ?3, ?3, ?4, ?5, ?6)"
                                     : "INSERT INTO %U.gpkg_geometry_columns (table_name, column_name, %s, srs_id, "
                                       "z, m) VALUES (?1, lower(?2), ?3, ?4, ?5, ?6)",
                                 s, type_column)
          : db_prepare_formatted(db, &insert.s,
                                 "INSERT INTO %U.st_geometry_columns (f_table_name, f_geometry_column, geometry_type, "
                                 "coord_dimension, srid, spatial_index_type) VALUES (?, ?, ?, ?, ?, 'NONE')",
                                 s);
  if (rc != SQLITE_OK) return db_report_sqlite_error(context, name, rc, 7);
  rc = sqlite3_bind_text16(insert.s, 1, gp ? registered_table.c_str() : t, -1, SQLITE_TRANSIENT);
  if (rc == SQLITE_OK) rc = sqlite3_bind_text16(insert.s, 2, c, -1, SQLITE_TRANSIENT);
  if (gp) {
    // The name is a string literal that outlives the statement, so SQLite need not copy it.
    if (rc == SQLITE_OK) rc = sqlite3_bind_text(insert.s, 3, gp_type, -1, SQLITE_STATIC);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int64(insert.s, 4, srid);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(insert.s, 5, has_z);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(insert.s, 6, has_m);
  } else {
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(insert.s, 3, code);
    // This column counts coordinates per point, so xym (5) is stored as 3, the same as xyz. The
    // thousands of the geometry_type code still separate them: 2001 against 1001.
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(insert.s, 4, dimension == 5 ? 3 : dimension);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int64(insert.s, 5, srid);
  }
  if (rc != SQLITE_OK) return db_report_sqlite_error(context, name, rc, 8);
  rc = sqlite3_step(insert.s);
  if (rc != SQLITE_DONE) return db_report_sqlite_error(context, name, rc, 9);
  // Read after the registry insert, because the contents insert above may also have set the
  // connection's last rowid.
  const sqlite3_int64 rowid = sqlite3_last_insert_rowid(db);
  // The contents row entered above, before the registry had the column,
  // took srs_id 0; the standard has it name the column's reference.
  if (entered_contents) {
    db_statement update;
    // The comparison is exact, which suffices because the contents row was inserted under this
    // very string.
    rc = db_prepare_formatted(db, &update.s, "UPDATE %U.gpkg_contents SET srs_id = ? WHERE table_name = ?", s);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int64(update.s, 1, srid);
    if (rc == SQLITE_OK) rc = sqlite3_bind_text16(update.s, 2, registered_table.c_str(), -1, SQLITE_TRANSIENT);
    if (rc == SQLITE_OK) rc = sqlite3_step(update.s);
    if (rc != SQLITE_DONE) return db_report_sqlite_error(context, name, rc, 10);
  }
  sqlite3_result_int64(context, rowid);
  return SQLITE_OK;
}

// Writes one 'features' row to gpkg_contents and returns its rowid. The srs_id is not an argument;
// it is worked out from the geometry columns already registered for the table.
int enter_gpkg_contents_(sqlite3_context* context, int argc, sqlite3_value** argv) {
  constexpr const char* name = "EnterGpkgContents";
  // The arguments are schema, table and identifier, then optionally description, last change and
  // the four bounds. The bounds come together or not at all, so six, seven or eight arguments are
  // refused.
  if (argc != 3 && argc != 4 && argc != 5 && argc != 9)
    return db_report_error(context, "Invalid number of arguments for EnterGpkgContents");
  std::u16string schema, table, identifier;
  int rc = schema_(context, argv[0], name, &schema);
  if (rc == SQLITE_OK) rc = table_(context, argv[1], name, "Table name too long for EnterGpkgContents", 2, &table);
  if (rc == SQLITE_OK) rc = text_(context, argv[2], "Invalid type for argument 3 for EnterGpkgContents", &identifier);
  if (rc != SQLITE_OK) return rc;
  if (argc >= 4 && !db_is_null(argv[3]) && !db_is_text(argv[3]))
    return db_report_error(context, "Invalid type for argument 4 for EnterGpkgContents");
  sqlite3* db = sqlite3_context_db_handle(context);
  if (argc >= 5 && !db_is_null(argv[4])) {
    if (!db_is_text(argv[4])) return db_report_error(context, "Invalid type for argument 5 for EnterGpkgContents");
    const char16_t* change = db_value_text16(argv[4]);
    if (change == nullptr) return db_report_nomem(context);
    if (SES_wstrlen(change) > last_change_units_)
      return db_report_error(context, "Last Change date too long for EnterGpkgContents");
    db_statement st;
    // The query serves only as a test that SQLite can read the date; NULL means it cannot. The
    // formatted result is thrown away and the caller's own text is stored further down.
    rc = sqlite3_prepare_v2(db, "SELECT strftime('%Y-%m-%dT%H:%M:%fZ', ?)", -1, &st.s, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_bind_text16(st.s, 1, change, -1, SQLITE_TRANSIENT);
    if (rc == SQLITE_OK) rc = sqlite3_step(st.s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return db_report_sqlite_error(context, name, rc, 1);
    if (rc == SQLITE_DONE || sqlite3_column_type(st.s, 0) == SQLITE_NULL) {
      return db_report_formatted(context, "EnterGpkgContents: Invalid date string '%U' for last change.", change);
    }
  }
  if (argc == 9) {
    static const char* const invalid[4] = {"EnterGpkgContents: Invalid minx value", "EnterGpkgContents: Invalid miny value",
                                           "EnterGpkgContents: Invalid maxx value", "EnterGpkgContents: Invalid maxy value"};
    for (int i = 0; i < 4; ++i) {
      // The numeric type also recognises text that looks like a number, so '1.5' passes and 'abc'
      // or NULL does not. With nine arguments, all four bounds must therefore be numbers.
      const int type = sqlite3_value_numeric_type(argv[5 + i]);
      if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) return db_report_error(context, invalid[i]);
    }
    const double minx = sqlite3_value_double(argv[5]), miny = sqlite3_value_double(argv[6]);
    const double maxx = sqlite3_value_double(argv[7]), maxy = sqlite3_value_double(argv[8]);
    // Equal bounds are allowed, so the envelope of a single point or of a straight vertical or
    // horizontal line is accepted.
    if (minx > maxx || maxy < miny) return db_report_error(context, "EnterGpkgContents: Invalid envelope");
  }
  const char16_t* s = schema.c_str();
  sqlite3_int64 srs_id = 0;
  {
    db_statement st;
    // An aggregate without GROUP BY returns one row even when nothing matches, so anything but a
    // row is an error. Registered srids 2 and 5 give Min 2 and Max 5 and are refused. With no
    // registered column both are NULL, read as 0, and srs_id becomes 0.
    rc = db_prepare_formatted(
        db, &st.s, "SELECT Min(srs_id), Max(srs_id) FROM %U.gpkg_geometry_columns WHERE table_name = ? COLLATE nocase",
        s);
    if (rc == SQLITE_OK) rc = sqlite3_bind_text16(st.s, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    if (rc == SQLITE_OK) rc = sqlite3_step(st.s);
    if (rc != SQLITE_ROW) return db_report_sqlite_error(context, name, rc, 2);
    if (sqlite3_column_int64(st.s, 0) != sqlite3_column_int64(st.s, 1)) {
      return db_report_formatted(
          context, "Table %U has multiple spatial columns with different srids -- can not be added.", table.c_str());
    }
    srs_id = sqlite3_column_int64(st.s, 0);
  }
  db_statement insert;
  // A row that conflicts with the new one is replaced as a whole, not merged. Calling again with
  // fewer arguments therefore sets the former description, date and bounds to NULL.
  rc = db_prepare_formatted(
      db, &insert.s,
      "INSERT OR REPLACE INTO %U.gpkg_contents (table_name, data_type, identifier, description, "
      "last_change, min_x, min_y, max_x, max_y, srs_id) VALUES (?, 'features', ?, ?, ?, ?, ?, ?, ?, ?)",
      s);
  if (rc != SQLITE_OK) return db_report_sqlite_error(context, name, rc, 4);
  rc = sqlite3_bind_text16(insert.s, 1, table.c_str(), -1, SQLITE_TRANSIENT);
  if (rc == SQLITE_OK) rc = sqlite3_bind_text16(insert.s, 2, identifier.c_str(), -1, SQLITE_TRANSIENT);
  // Parameters 3 to 8: description, last change and the bounds, or NULL.
  for (int i = 3; rc == SQLITE_OK && i <= 8; ++i) {
    // Parameter numbers start at 1 and argv at 0, and the schema takes argv[0] without being a
    // parameter, so parameter i matches argv[i]. With five arguments, 3 and 4 are bound from the
    // caller and 5 to 8 become NULL.
    rc = argc > i ? sqlite3_bind_value(insert.s, i, argv[i]) : sqlite3_bind_null(insert.s, i);
  }
  if (rc == SQLITE_OK) rc = sqlite3_bind_int64(insert.s, 9, srs_id);
  if (rc == SQLITE_OK) rc = sqlite3_step(insert.s);
  if (rc != SQLITE_DONE) return db_report_sqlite_error(context, name, rc, 5);
  sqlite3_result_int64(context, sqlite3_last_insert_rowid(db));
  return SQLITE_OK;
}

// The geometry columns of a table with their indexes: GeoPackage (every
// registered column) or the one st_geometry_columns row.
int geometry_columns_(sqlite3* db, bool gp, const char16_t* schema, const char16_t* table,
                      std::vector<db_spindex_descriptor>* columns) {
  // An empty list together with SQLITE_OK means that the table has no usable geometry column; both
  // callers then return 0 to SQL.
  columns->clear();
  if (!gp) {
    db_spindex_descriptor d;
    long long id = 0;
    int shape = 0, dimension = 0, status = 0;
    const int rc = db_geometry_column(db, schema, table, &id, &shape, &dimension, &d, &status);
    // A nonzero status is not passed on as an error; the list just stays empty.
    if (rc == SQLITE_OK && status == 0) columns->push_back(d);
    return rc;
  }
  db_statement st;
  int rc = db_prepare_formatted(
      db, &st.s, "SELECT column_name FROM %U.gpkg_geometry_columns WHERE table_name = ? COLLATE nocase", schema);
  if (rc == SQLITE_OK) rc = sqlite3_bind_text16(st.s, 1, table, -1, SQLITE_TRANSIENT);
  std::vector<std::u16string> names;
  // The loop resets rc to SQLITE_OK after each row so that its own condition holds. It is left
  // with SQLITE_DONE at the end of the rows, or with the first failure, including one from the
  // prepare or the bind.
  while (rc == SQLITE_OK && (rc = sqlite3_step(st.s)) == SQLITE_ROW) {
    const auto* c = static_cast<const char16_t*>(sqlite3_column_text16(st.s, 0));
    if (c == nullptr) return SQLITE_NOMEM;
    names.emplace_back(c);
    rc = SQLITE_OK;
  }
  if (rc != SQLITE_DONE) return rc;
  // The index lookups wait until all names are read, so no other statement runs while this one is
  // in the middle of its rows.
  for (const std::u16string& column : names) {
    db_spindex_descriptor d;
    int found = 0;
    rc = db_gpkg_rtree_extension_exists(db, schema, table, column.c_str(), &found);
    if (rc != SQLITE_OK) return rc;
    d.column = column;
    // For a GeoPackage column the index type is either the R-tree or 0 for none.
    d.index_type = found ? DB_SPINDEX_RTREE : 0;
    columns->push_back(d);
  }
  return SQLITE_OK;
}

// Drops (and, with `create`, creates for `new_table`) the index triggers of
// a column: 0 or the failing step's SQLite code in *rc.
int rebuild_triggers_(sqlite3* db, bool gp, const char16_t* schema, const char16_t* old_table,
                      const char16_t* new_table, const char16_t* column, bool create, int* step) {
  // A GeoPackage index has six trigger kinds and the other format four; the counts must match the
  // arrays they copy from.
  const std::vector<int> kinds =
      gp ? std::vector<int>(db_geopackage_spindex_trigger_kinds, db_geopackage_spindex_trigger_kinds + 6)
         : std::vector<int>(db_spindex_trigger_kinds, db_spindex_trigger_kinds + 4);
  for (int kind : kinds) {
    db_sql_builder sql;
    int rc = gp ? db_make_geopackage_spindex_trigger_drop_statement(schema, old_table, column, DB_SPINDEX_RTREE, kind, &sql)
                : db_make_spindex_trigger_drop_statement(schema, old_table, column, DB_SPINDEX_RTREE, kind, &sql);
    // The statement builders return 0 on success, and any other value is treated as out of memory.
    // The builder is freed straight after the run, since the same variable may build the create
    // statement next.
    rc = rc == 0 ? db_run_statement(db, db_sql_builder_text(&sql), nullptr) : SQLITE_NOMEM;
    db_sql_builder_free(&sql);
    // When only dropping, a trigger that is already gone is no failure. When the triggers are to
    // be created again, a missing one is an error, because the index was expected to be complete.
    // The message must be read before another call on the connection replaces it.
    if (rc != SQLITE_OK && (create || std::strncmp(sqlite3_errmsg(db), "no such trigger:", 16) != 0)) {
      *step = 0;
      return rc;
    }
    if (!create) continue;
    rc = gp ? db_make_geopackage_spindex_trigger_create_statement(schema, new_table, column, DB_SPINDEX_RTREE, kind, &sql)
            : db_make_spindex_trigger_create_statement(schema, new_table, column, DB_SPINDEX_RTREE, kind, &sql);
    rc = rc == 0 ? db_run_statement(db, db_sql_builder_text(&sql), nullptr) : SQLITE_NOMEM;
    db_sql_builder_free(&sql);
    if (rc != SQLITE_OK) {
      *step = 1;
      return rc;
    }
  }
  return SQLITE_OK;
}

// Renames the table and everything that refers to it by name, and returns the number of registry
// rows moved. It also serves when the table was already renamed by other means, in which case only
// the metadata and indexes follow.
int rename_geometry_table_(sqlite3_context* context, int, sqlite3_value** argv) {
  constexpr const char* name = "RenameGeometryTable";
  std::u16string schema, old_table, new_table;
  int rc = schema_(context, argv[0], name, &schema);
  if (rc == SQLITE_OK) {
    rc = table_(context, argv[1], name, "Old Table name too long for RenameGeometryTable", 2, &old_table);
  }
  if (rc == SQLITE_OK) {
    rc = table_(context, argv[2], name, "New Table name too long for RenameGeometryTable", 3, &new_table);
  }
  if (rc != SQLITE_OK) return rc;
  sqlite3* db = sqlite3_context_db_handle(context);
  const bool gp = db_info_of(context)->is_geopackage != 0;
  const char16_t* s = schema.c_str();
  const char16_t* o = old_table.c_str();
  const char16_t* n = new_table.c_str();
  int meta = 0, old_exists = 0, new_exists = 0;
  rc = db_tables_exist(db, s, gp ? u"gpkg_geometry_columns" : u"st_geometry_columns", o, n, &meta, &old_exists,
                       &new_exists);
  if (rc != SQLITE_OK) return db_report_sqlite_error(context, name, rc, 1);
  // Old present and new absent: rename the table now. Old absent and new present: it has been
  // renamed already, so go on to the metadata. Both present or both absent: nothing can be done,
  // and the test below returns 0.
  if (old_exists && !new_exists) {
    rc = db_run_formatted(db, nullptr, "ALTER TABLE %U.%U RENAME TO %U", s, o, n);
    if (rc != SQLITE_OK) {
      return db_report_formatted(context, "RenameGeometryTable: Unable to rename table %U.%U to %U:%d:'%s'", s, o, n,
                                 rc, sqlite3_errmsg(db));
    }
  }
  // Without a registry table the result is 0 even though the plain rename above may have taken
  // place.
  if (!meta || old_exists == new_exists) {
    sqlite3_result_int(context, 0);
    return SQLITE_OK;
  }
  std::vector<db_spindex_descriptor> columns;
  // The registry still carries the old name at this point, so the columns must be looked up under
  // it and before the updates below.
  rc = geometry_columns_(db, gp, s, o, &columns);
  if (rc != SQLITE_OK) return db_report_sqlite_error(context, name, rc, 2);
  if (columns.empty()) {
    sqlite3_result_int(context, 0);
    return SQLITE_OK;
  }
  // The contents row is copied under the new name first, and the old one is deleted at the very
  // end. In the GeoPackage standard the registry refers to gpkg_contents, so both the old and the
  // new name have a parent row while the dependent tables are moved. The date format goes in as an
  // argument, so its percent signs are not read as format directives.
  if (gp) {
    // The new name as given, the same in the registry row below.
    rc = db_run_formatted(
        db, nullptr,
        "INSERT INTO %U.gpkg_contents (table_name, data_type, identifier, description, last_change, min_x, "
        "min_y, max_x, max_y, srs_id) SELECT '%U', data_type, '%U', description, "
        "strftime('%s',CURRENT_TIMESTAMP), min_x, min_y, max_x, max_y, srs_id FROM %U.gpkg_contents WHERE "
        "table_name = '%U' COLLATE nocase",
        s, n, n, "%Y-%m-%dT%H:%M:%fZ", s, o);
    if (rc != SQLITE_OK) return db_report_sqlite_error(context, name, rc, 3);
  }
  rc = gp ? db_run_formatted(
                db, nullptr,
                "UPDATE %U.gpkg_geometry_columns SET table_name = '%U' WHERE table_name = '%U' COLLATE nocase", s, n, o)
          : db_run_formatted(
                db, nullptr,
                "UPDATE %U.st_geometry_columns SET f_table_name = '%U' WHERE f_table_name = '%U' COLLATE nocase", s, n,
                o);
  if (rc != SQLITE_OK) return db_report_sqlite_error(context, name, rc, 4);
  // Must be read at once, since the statements that follow overwrite the change count.
  const int renamed = sqlite3_changes(db);
  for (const db_spindex_descriptor& d : columns) {
    if (d.index_type == 0) continue;
    const char16_t* c = d.column.c_str();
    // The index table's name is derived from the table and column names, so a renamed table would
    // no longer find its index unless that table is renamed too.
    const std::u16string old_index = gp ? db_geopackage_spindex_plain_name(o, c) : db_spindex_plain_name(o, c);
    const std::u16string new_index = gp ? db_geopackage_spindex_plain_name(n, c) : db_spindex_plain_name(n, c);
    rc = db_run_formatted(db, nullptr, "ALTER TABLE %U.%U RENAME TO %U", s, old_index.c_str(), new_index.c_str());
    if (rc != SQLITE_OK) {
      return db_report_formatted(context, "RenameGeometryTable: Unable to rename table %U.%U to %U:%d:'%s'", s,
                                 old_index.c_str(), new_index.c_str(), rc, sqlite3_errmsg(db));
    }
    int step = 0;
    // The triggers are dropped under the old name and created for the new one, after the index
    // table they write to has its new name.
    rc = rebuild_triggers_(db, gp, s, o, n, c, true, &step);
    // Gives step 5 when dropping a trigger failed and 6 when creating one did.
    if (rc != SQLITE_OK) return db_report_sqlite_error(context, name, rc, 5 + step);
    if (gp) {
      // Limited to this column, and run only for a column with an index. The row is moved under
      // the new name so that the R-tree stays registered.
      rc =
          db_run_formatted(db, nullptr,
                           "UPDATE %U.gpkg_extensions SET table_name = '%U' WHERE table_name = '%U' COLLATE nocase AND "
                           "column_name = '%U' COLLATE nocase",
                           s, n, o, c);
      if (rc != SQLITE_OK) return db_report_sqlite_error(context, name, rc, 7);
    }
  }
  if (gp) {
    rc = db_run_formatted(db, nullptr,
                          "UPDATE %U.gpkg_data_columns SET table_name = '%U' WHERE table_name = '%U' COLLATE nocase", s,
                          n, o);
    // A GeoPackage need not have the data columns and metadata reference tables, so their absence
    // is passed over while other errors are reported.
    if (rc != SQLITE_OK && !db_is_no_such_table(db)) return db_report_sqlite_error(context, name, rc, 8);
    rc = db_run_formatted(
        db, nullptr, "UPDATE %U.gpkg_metadata_reference SET table_name = '%U' WHERE table_name = '%U' COLLATE nocase",
        s, n, o);
    if (rc != SQLITE_OK && !db_is_no_such_table(db)) return db_report_sqlite_error(context, name, rc, 9);
    // Comes after the rows that refer to the old contents row have been moved.
    rc = db_run_formatted(db, nullptr, "DELETE FROM %U.gpkg_contents WHERE table_name = '%U' COLLATE nocase", s, o);
    if (rc != SQLITE_OK) return db_report_sqlite_error(context, name, rc, 10);
  }
  sqlite3_result_int(context, renamed);
  return SQLITE_OK;
}

// Removes the indexes, triggers and metadata rows of a table, while the table itself and its
// geometry values stay.
int drop_geometry_metadata_(sqlite3_context* context, int, sqlite3_value** argv) {
  constexpr const char* name = "DropGeometryMetadata";
  std::u16string schema, table;
  int rc = schema_(context, argv[0], name, &schema);
  if (rc == SQLITE_OK) rc = table_(context, argv[1], name, "Table name too long for DropGeometryMetadata", 2, &table);
  if (rc != SQLITE_OK) return rc;
  sqlite3* db = sqlite3_context_db_handle(context);
  const bool gp = db_info_of(context)->is_geopackage != 0;
  const char16_t* s = schema.c_str();
  const char16_t* t = table.c_str();
  int exists = 0, meta = 0;
  rc = db_tables_exist(db, s, t, gp ? u"gpkg_geometry_columns" : u"st_geometry_columns", nullptr, &exists, &meta,
                       nullptr);
  if (rc != SQLITE_OK) return db_report_sqlite_error(context, name, rc, 1);
  std::vector<db_spindex_descriptor> columns;
  // When the registry table is missing, rc is still SQLITE_OK and the list is empty, so the
  // function returns 0.
  if (meta) rc = geometry_columns_(db, gp, s, t, &columns);
  if (rc != SQLITE_OK) return db_report_sqlite_error(context, name, rc, 2);
  if (columns.empty()) {
    sqlite3_result_int(context, 0);
    return SQLITE_OK;
  }
  for (const db_spindex_descriptor& d : columns) {
    const char16_t* c = d.column.c_str();
    // With a library older than 3.8.0 the index table is left in place, while its triggers and
    // metadata are still removed.
    if (sqlite3_libversion_number() > geometry_column_functions_drop_table_version_ && d.index_type != 0) {
      const std::u16string index = gp ? db_geopackage_spindex_plain_name(t, c) : db_spindex_plain_name(t, c);
      rc = db_run_formatted(db, nullptr, "DROP TABLE IF EXISTS %U.%U", s, index.c_str());
      if (rc != SQLITE_OK) return db_report_sqlite_error(context, name, rc, 3);
    }
    // Triggers are looked for only if the table exists. Type 0, a column without an index, is
    // included on purpose of the condition; this works because a drop without create tolerates
    // missing triggers.
    if (exists && d.index_type >= 0 && d.index_type <= 5 && d.index_type != 1) {
      int step = 0;
      rc = rebuild_triggers_(db, gp, s, t, t, c, false, &step);
      if (rc != SQLITE_OK) return db_report_sqlite_error(context, name, rc, 4);
    }
  }
  rc = gp ? db_run_formatted(db, nullptr, "DELETE FROM %U.gpkg_geometry_columns WHERE table_name = '%U' COLLATE nocase",
                             s, t)
          : db_run_formatted(db, nullptr, "DELETE FROM %U.st_geometry_columns WHERE f_table_name = '%U' COLLATE nocase",
                             s, t);
  if (rc != SQLITE_OK) return db_report_sqlite_error(context, name, rc, 5);
  if (gp) {
    // Each statement carries its own step number, so an error names the delete that failed. The
    // rows are removed for the whole table, and a table that does not exist is skipped.
    const struct {
      const char* sql;
      int step;
    } deletes[] = {
        {"DELETE FROM %U.gpkg_extensions WHERE table_name = '%U' COLLATE nocase", 6},
        {"DELETE FROM %U.gpkg_data_columns WHERE table_name = '%U' COLLATE nocase", 7},
        {"DELETE FROM %U.gpkg_metadata_reference WHERE table_name = '%U' COLLATE nocase", 8},
    };
    for (const auto& d : deletes) {
      rc = db_run_formatted(db, nullptr, d.sql, s, t);
      if (rc != SQLITE_OK && !db_is_no_such_table(db)) return db_report_sqlite_error(context, name, rc, d.step);
    }
    // Deleted last, after the rows that refer to it. A contents row with another data type is not
    // touched.
    rc = db_run_formatted(
        db, nullptr,
        "DELETE FROM %U.gpkg_contents WHERE table_name = '%U' COLLATE nocase AND data_type = 'features' COLLATE "
        "nocase",
        s, t);
    if (rc != SQLITE_OK) return db_report_sqlite_error(context, name, rc, 9);
  }
  // The count belongs to the last DELETE that ran: contents rows in a GeoPackage,
  // st_geometry_columns rows otherwise.
  sqlite3_result_int(context, sqlite3_changes(db));
  return SQLITE_OK;
}

// ST_IsValid of a stored blob: header, stored envelope, part list, shape
// kind against type code and point count, and the stream's length.
int stored_blob_is_valid_(const unsigned char* b, int size) {
  db_blob_header h;
  if (size < DB_MIN_STORED_BLOB || db_blob_get_compressed_feature_header(b, size, &h) != 0) return 0;
  // The fixed header takes the first ten bytes; from here on p moves through the variable-length
  // integers, and the decoder returns null when one cannot be read.
  const unsigned char* p = b + 10;
  const unsigned char* const end = b + size;
  const int64_t n = h.point_count;
  // Only blobs with more than 10 points carry an envelope. It is four integers, of which the first
  // must not exceed the third nor the second the fourth. For 10 points or fewer, p already stands
  // at what follows.
  if (n > 10) {
    int64_t a[4];
    for (int64_t& v : a) {
      if ((p = SES_decode_varINT64(p, end, &v)) == nullptr) return 0;
    }
    if (a[0] > a[2] || a[1] > a[3]) return 0;
  }
  const int k = h.shape_type;
  const int e = h.geometry_type;
  if (k == 258 || k == 260 || k == 264) {
    const int64_t minimum = k == 264 ? 5 : 3;
    int64_t parts = 0;
    // Each part length takes at least one byte, so a part count above the bytes left cannot be
    // right. The test also keeps a damaged count from driving a very long loop.
    if ((p = SES_decode_varINT64(p, end, &parts)) == nullptr || parts <= 0 || parts > end - p) return 0;
    int64_t sum = 0;
    for (int64_t i = 0; i < parts; ++i) {
      int64_t part = 0;
      if ((p = SES_decode_varINT64(p, end, &part)) == nullptr || part < minimum) return 0;
      sum += part;
      // The listed parts must add up to less than the point count. With n = 10, lengths 4 and 5
      // sum to 9 and pass, while 5 and 5 reach 10 and fail.
      if (sum >= n) return 0;
    }
  }
  bool kind_ok = false;
  // Each kind is tied to ranges of the type code and to a least number of points. Kind 8 with type
  // 17 needs at least 4 points, so 5 pass and 3 fail. A kind without a part list may stand under
  // the higher ranges, as 2 does under 20, but 258 under 12 is refused.
  switch (k) {
    case 0: kind_ok = n == 0; break;
    case 1: kind_ok = e >= 4 && e <= 11 && n == 1; break;
    case 2:
    case 4: kind_ok = ((e >= 12 && e <= 15) || (e >= 20 && e <= 23)) && n > 1; break;
    case 8: kind_ok = ((e >= 16 && e <= 19) || (e >= 24 && e <= 27)) && n > 3; break;
    case 257: kind_ok = e >= 8 && e <= 11 && n > 0; break;
    case 258:
    case 260: kind_ok = e >= 20 && e <= 23 && n > 1; break;
    case 264: kind_ok = e >= 24 && e <= 27 && n > 3; break;
    default: return 0;
  }
  if (!kind_ok) return 0;
  // The offset is kept before the length is decoded, because the size formula below counts from
  // where that integer begins.
  const unsigned char* start = p;
  int64_t length = 0;
  if (SES_decode_varINT64(p, end, &length) == nullptr) return 0;
  // The blob must end exactly where the length says. A length integer that starts at offset 10 and
  // holds 14 needs a size of 10 + 14 + 8 = 32; a shorter or longer blob is invalid.
  return (start - b) + length + 8 == size ? 1 : 0;
}

}  // namespace

// The worker checks its own argument count, so this can be registered for a varying number of
// arguments.
void db_add_geometry_column(sqlite3_context* context, int argc, sqlite3_value** argv) {
  db_savepoint_wrapper(context, argc, argv, add_geometry_column_, "AddGeometryColumn");
}

// Also reached from inside add_geometry_column_, so this wrapper may be entered while the outer
// one is still active.
void db_enter_gpkg_contents(sqlite3_context* context, int argc, sqlite3_value** argv) {
  db_savepoint_wrapper(context, argc, argv, enter_gpkg_contents_, "EnterGpkgContents");
}

// The worker reads three arguments without looking at argc, so the SQL function has to be
// registered with exactly three.
void db_rename_geometry_table(sqlite3_context* context, int argc, sqlite3_value** argv) {
  db_savepoint_wrapper(context, argc, argv, rename_geometry_table_, "RenameGeometryTable");
}

// Needs exactly two arguments, schema and table, for the same reason.
void db_drop_geometry_metadata(sqlite3_context* context, int argc, sqlite3_value** argv) {
  db_savepoint_wrapper(context, argc, argv, drop_geometry_metadata_, "DropGeometryMetadata");
}

// Tells whether a value of the second type may go into a column declared as the first, as 1 or 0.
// An unknown actual type gives 0, but an unknown expected type is an error.
void db_gpkg_is_assignable(sqlite3_context* context, int, sqlite3_value** argv) {
  if (!db_is_text(argv[0])) {
    db_report_error(context, "Invalid type for argument 1 for GPKG_IsAssignable");
    return;
  }
  if (!db_is_text(argv[1])) {
    db_report_error(context, "Invalid type for argument 2 for GPKG_IsAssignable");
    return;
  }
  const auto* expected = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  const auto* actual = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
  if (expected == nullptr || actual == nullptr) {
    db_report_nomem(context);
    return;
  }
  // The codes only link this table to the accept lists below. Actual types are spelled with the
  // ST_ prefix and expected types without it, and both are compared regardless of case.
  static const struct {
    const char* name;
    int code;
  } actuals[] = {{"ST_POINT", 1},      {"ST_LINESTRING", 3},      {"ST_POLYGON", 5},
                 {"ST_MULTIPOINT", 7}, {"ST_MULTILINESTRING", 9}, {"ST_MULTIPOLYGON", 11},
                 {"ST_GEOMETRYCOLLECTION", 6}};
  int code = 0;
  for (const auto& a : actuals) {
    if (sqlite3_stricmp(actual, a.name) == 0) code = a.code;
  }
  static const struct {
    const char* name;
    int accepts[4];  // 0 ends; -1 accepts everything
  } expecteds[] = {
      {"GEOMETRY", {-1}},       {"POINT", {1}},          {"LINESTRING", {3}},     {"CURVE", {3}},
      {"POLYGON", {5}},         {"CURVEPOLYGON", {5}},   {"SURFACE", {5}},        {"GEOMETRYCOLLECTION", {6, 7, 9, 11}},
      {"MULTIPOINT", {7}},      {"MULTILINESTRING", {9}}, {"MULTICURVE", {9}},    {"MULTIPOLYGON", {11}},
      {"MULTISURFACE", {11}},
  };
  for (const auto& e : expecteds) {
    if (sqlite3_stricmp(expected, e.name) != 0) continue;
    int accepted = 0;
    // Unused places in an accept list are 0, so an unknown actual type, also 0, would match nearly
    // every row without this test. It also keeps GEOMETRY from accepting an unknown name.
    if (code != 0) {
      // For GEOMETRYCOLLECTION and ST_MULTIPOINT the code 7 is in {6, 7, 9, 11} and gives 1;
      // ST_POINT has code 1, is not listed and gives 0.
      for (int a : e.accepts) accepted |= a == -1 || a == code ? 1 : 0;
    }
    sqlite3_result_int(context, accepted);
    return;
  }
  db_report_error(context, "Invalid expected type for GPKG_IsAssignable");
}

void db_st_is_valid(sqlite3_context* context, int, sqlite3_value** argv) {
  // NULL counts as valid, so a CHECK or a query over a nullable column does not flag rows without
  // a geometry. A value that is neither NULL nor a blob is invalid but raises no error.
  if (db_is_null(argv[0])) {
    sqlite3_result_int(context, 1);
    return;
  }
  if (sqlite3_value_type(argv[0]) != SQLITE_BLOB) {
    sqlite3_result_int(context, 0);
    return;
  }
  const auto* blob = static_cast<const unsigned char*>(sqlite3_value_blob(argv[0]));
  const int size = sqlite3_value_bytes(argv[0]);
  if (blob == nullptr) {
    // A zero-length blob has no pointer; anything else is out of memory.
    if (size == 0) {
      sqlite3_result_int(context, 0);
    } else {
      db_report_nomem(context);
    }
    return;
  }
  // The connection's flag picks the validator, not the blob's own bytes, so a blob in the other
  // format is judged by the rules of this one.
  const bool gp = db_info_of(context)->is_geopackage != 0;
  sqlite3_result_int(context, gp ? db_geopackage_is_valid(blob, size) : stored_blob_is_valid_(blob, size));
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
