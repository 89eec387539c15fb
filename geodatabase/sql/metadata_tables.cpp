// CreateOGCTables, CreateGpkgTables and GeoDatabaseType: the SQL functions
// that install or recognise the spatial metadata tables of a schema. The two
// installers run under the savepoint wrapper, so a failure undoes them.
#include <cstring>
#include <string>

#include "geodatabase/sql/function_support.h"
#include "geodatabase/sql/sqlite_api_internal.h"
#include "geodatabase/sql/predefined_systems.h"
#include "projection/core/object_types.h"
#include "projection/factory/codes.h"
#include "projection/factory/factory.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/object.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

constexpr int kaldo_application_id_ = 1264675940;
constexpr int geopackage_application_id_ = 1196444487;
// The version of the GeoPackage standard the tables follow (1.2.1), which
// readers check beside the application id.
constexpr int geopackage_version_ = 10201;
// Compared with sqlite3_libversion_number(), which packs major * 1000000 + minor * 1000 + patch,
// so 3007017 reads as 3.7.17.
constexpr int application_id_version_ = 3007017;
// The default of gpkg_metadata.md_standard_uri: the ISO 19139 schema.
constexpr const char* md_standard_uri_ = "http://schemas.opengis.net/iso/19139/";

// Runs `head` + "<schema>." + `tail` (tail taken as it stands: no
// conversions, so it may hold strftime's percent signs).
int run_qualified_(sqlite3* db, const char16_t* schema, const char* head, const std::string& tail) {
  // The tail starts with the object's name, because it follows the dot directly: head "CREATE
  // TABLE ", schema main and tail "gpkg_contents (...)" give "CREATE TABLE main.gpkg_contents
  // (...)".
  db_sql_builder sql;
  int rc = SES_wsprintf(&sql, "%s%U.", head, schema);
  if (rc == 0) rc = db_sql_builder_append_a(&sql, tail.c_str());
  if (rc != 0) {
    db_sql_builder_free(&sql);
    return SQLITE_NOMEM;
  }
  // Up to here rc was the builder's code, where any failure becomes SQLITE_NOMEM; from here it is
  // an SQLite result code. The statement text lives in the builder, so that is freed only after
  // the run.
  rc = db_run_statement(db, db_sql_builder_text(&sql), nullptr);
  db_sql_builder_free(&sql);
  return rc;
}

void set_application_id_(sqlite3* db, int id) {
  // On a library older than this the id is left unset without an error, and the installer goes on
  // as usual.
  if (sqlite3_libversion_number() < application_id_version_) return;
  // Names no schema: the id always goes to main.
  const std::string sql = "PRAGMA application_id = " + std::to_string(id) + "\n";
  sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

void set_user_version_(sqlite3* db, int version) {
  const std::string sql = "PRAGMA user_version = " + std::to_string(version) + "\n";
  sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

// The schema argument of the installers: 0 with *schema set, else reported.
int schema_argument_(sqlite3_context* context, sqlite3_value* value, bool null_is_main, const char* invalid,
                     std::u16string* schema) {
  // CreateGpkgTables passes true and takes NULL as main. CreateOGCTables passes false, so NULL
  // falls through to the text test and is refused as an invalid type.
  if (db_is_null(value) && null_is_main) {
    *schema = u"main";
    return SQLITE_OK;
  }
  if (!db_is_text(value)) return db_report_error(context, invalid);
  const char16_t* text = db_value_text16(value);
  // The value is known to be text, so a null pointer can only mean that the conversion failed for
  // lack of memory.
  if (text == nullptr) return db_report_nomem(context);
  *schema = text;
  return SQLITE_OK;
}

// Step 5 of both installers: a foreign spatial type in the schema.
int check_foreign_(sqlite3_context* context, const char16_t* schema, const char* function,
                   const char* spatialite_message) {
  // The three flags stand for geometry_columns, spatial_ref_sys and spatialite_history. All three
  // together give the caller's message, the first two alone a general one, and any other non-empty
  // mix names a single suspicious table. An SQLITE_OK result means that none was found.
  int g = 0, s = 0, h = 0;
  const int rc = db_tables_exist(sqlite3_context_db_handle(context), schema, u"geometry_columns", u"spatial_ref_sys",
                                 u"spatialite_history", &g, &s, &h);
  if (rc != SQLITE_OK) return db_report_sqlite_error(context, function, rc, 2);
  if (g && s && h) return db_report_error(context, spatialite_message);
  if (g && s) return db_report_error(context, "Spatial type (probably SpatiaLite or FDO) already installed in database.");
  // The first match in this order is named: with spatial_ref_sys and spatialite_history but no
  // geometry_columns, the message shows spatial_ref_sys.
  const char16_t* suspicious = g ? u"geometry_columns" : s ? u"spatial_ref_sys" : h ? u"spatialite_history" : nullptr;
  if (suspicious == nullptr) return SQLITE_OK;
  db_sql_builder message;
  const int f = SES_wsprintf(&message,
                             "Suspicious table that may be part of an incompatible spatial type install %U found -- "
                             "tables not created.",
                             suspicious);
  return db_report_error16(context, &message, f);
}

// Creates only those of the three tables that are missing and returns how many it made: a schema
// that already has st_geometry_columns alone gives 2, a complete one 0. All checks precede the
// first CREATE. The last argument of the error reports is the number of the step that failed, so a
// new step needs a number of its own.
int create_ogc_tables_(sqlite3_context* context, int argc, sqlite3_value** argv) {
  constexpr const char* name = "CreateOGCTables";
  if (argc > 1) return db_report_error(context, "Too many arguments for CreateOGCTables");
  std::u16string schema = u"main";
  if (argc == 1) {
    const int rc = schema_argument_(context, argv[0], false, "Invalid argument type for CreateOGCTables", &schema);
    if (rc != SQLITE_OK) return rc;
  }
  // The flag belongs to the connection and not to a schema, so the install is refused for attached
  // schemas too.
  if (db_info_of(context)->is_geopackage) {
    return db_report_error(context, "Install of KALDO spatial type tables in a GeoPackage database is not allowed.");
  }
  sqlite3* db = sqlite3_context_db_handle(context);
  int srs = 0, columns = 0, vtspindex = 0;
  // The flags come back in the order of the names, with the geometry columns first, which differs
  // from the order in which they are declared above.
  int rc = db_tables_exist(db, schema.c_str(), u"st_geometry_columns", u"st_spatial_reference_systems",
                           u"st_vtspindex_interface", &columns, &srs, &vtspindex);
  if (rc != SQLITE_OK) return db_report_sqlite_error(context, name, rc, 1);
  rc = check_foreign_(context, schema.c_str(), name,
                      "Install of KALDO spatial type tables in a database where SpatiaLite has already been "
                      "installed is not allowed.");
  // The helper has already reported its error to the context, so the code is passed up without a
  // second report.
  if (rc != SQLITE_OK) return rc;
  int created = 0;
  if (!srs) {
    // Creation depends on the VSRS module being registered on this connection; without it SQLite
    // rejects the statement and the install stops at step 3.
    rc = run_qualified_(db, schema.c_str(), "CREATE VIRTUAL TABLE ", "st_spatial_reference_systems USING VSRS");
    if (rc != SQLITE_OK) return db_report_sqlite_error(context, name, rc, 3);
    ++created;
  }
  if (!columns) {
    // The unique key is the pair of table and column, so one table may register several geometry
    // columns. AUTOINCREMENT keeps the gcid of a deleted row from being given out again.
    rc = run_qualified_(db, schema.c_str(), "CREATE TABLE ",
                        "st_geometry_columns (gcid INTEGER PRIMARY KEY AUTOINCREMENT, f_table_name CLOB NOT NULL, "
                        "f_geometry_column CLOB NOT NULL, geometry_type INT32, coord_dimension INT32, srid INTEGER "
                        "NOT NULL, spatial_index_type CLOB, CONSTRAINT gc_uk UNIQUE (f_table_name, "
                        "f_geometry_column))");
    if (rc != SQLITE_OK) return db_report_sqlite_error(context, name, rc, 6);
    ++created;
  }
  if (!vtspindex) {
    rc = run_qualified_(db, schema.c_str(), "CREATE VIRTUAL TABLE ", "st_vtspindex_interface USING VTSpIndex");
    if (rc != SQLITE_OK) return db_report_sqlite_error(context, name, rc, 7);
    ++created;
  }
  // Written even when nothing had to be created, so running the function again on a complete
  // schema sets the id anew.
  set_application_id_(db, kaldo_application_id_);
  sqlite3_result_int(context, created);
  return SQLITE_OK;
}

// The GeoPackage triggers: CREATE TRIGGER schema.'name' timing ON 'table'.
struct Gpkg_trigger_ {
  const char* name;
  const char* timing;
  const char* table;
  const char* body;
};

// This tests the nullable geometry_type column and not geometry_type_name. For a NULL the
// condition is NULL, which does not count as true, so a row that fills only geometry_type_name
// passes.
const char* const geometry_type_condition_ =
    "NOT(NEW.geometry_type IN ('GEOMETRY', 'POINT', 'LINESTRING','POLYGON', 'MULTIPOINT', 'MULTILINESTRING', "
    "'MULTIPOLYGON','GEOMCOLLECTION', 'CIRCULARSTRING', 'COMPOUNDCURVE', 'CURVEPOLYGON','MULTICURVE', "
    "'MULTISURFACE', 'CURVE', 'SURFACE'))";
const char* const geometry_type_message_ =
    "geometry_type name must be one of GEOMETRY, POINT, LINESTRING, POLYGON, MULTIPOINT, MULTILINESTRING, "
    "MULTIPOLYGON, GEOMCOLLECTION, CIRCULARSTRING, COMPOUNDCURVE, CURVEPOLYGON, MULTICURVE, MULTISURFACE, CURVE, "
    "SURFACE";

// Gives one statement of a trigger body, which raises only if the condition is true; a NULL
// condition lets the row through. ROLLBACK ends the whole transaction and not just the statement.
// The message goes between single quotes as it stands, so a quote inside it has to be doubled by
// the caller.
std::string raise_(const std::string& message, const std::string& condition) {
  return "SELECT RAISE(ROLLBACK, '" + message + "') WHERE " + condition + "; ";
}

// The body of a metadata trigger; `verb` is "insert" or "update".
std::string body_(const std::string& kind, const std::string& verb) {
  // Opens the constraint messages, as in "insert on table gpkg_metadata violates constraint: ...".
  const std::string on = verb + " on table ";
  if (kind == "geometry_type") {
    // The message is the same for both verbs except for one trailing space on update, and it
    // carries no "on table" prefix.
    return raise_(geometry_type_message_ + std::string(verb == "update" ? " " : ""), geometry_type_condition_);
  }
  if (kind == "md_scope") {
    return raise_(on + "gpkg_metadata violates constraint: md_scope must be one of undefined | fieldSession | "
                       "collectionSession | series | dataset | featureType | feature | attributeType | attribute | "
                       "tile | model | catalogue | schema | taxonomy | software | service | collectionHardware | "
                       "nonGeographicDataset | dimensionGroup",
                  "NOT(NEW.md_scope IN ('undefined','fieldSession','collectionSession','series','dataset',"
                  "'featureType','feature','attributeType','attribute','tile','model','catalogue','schema',"
                  "'taxonomy','software','service','collectionHardware','nonGeographicDataset','dimensionGroup'))");
  }
  const std::string reference = on + "gpkg_metadata_reference violates constraint: ";
  if (kind == "reference_scope") {
    return raise_(reference + "reference_scope must be one of \"geopackage\", \"table\",\"column\",\"row\", "
                              "\"row/col\"",
                  "NOT NEW.reference_scope IN ('geopackage','table','column','row','row/col')");
  }
  if (kind == "column_name") {
    // Two checks run in turn. The first wants column_name to be NULL for the scopes without a
    // column. The second, for "column" and "row/col", looks the table up in SQLITE_MASTER and
    // searches its CREATE text for the column's name.
    return raise_(reference + "column name must be NULL when reference_scope is \"geopackage\",\"table\" or "
                              "\"row\"",
                  "(NEW.reference_scope IN ('geopackage','table','row') AND NEW.column_name IS NOT NULL)") +
           raise_(reference + "column name must be defined for the specified table when reference_scope is "
                              "\"column\" or \"row/col\"",
                  "(NEW.reference_scope IN ('column','row/col') AND NOT NEW.table_name IN (SELECT name FROM "
                  "SQLITE_MASTER WHERE type = 'table' AND name = NEW.table_name AND sql LIKE ('%' || "
                  "NEW.column_name || '%')))");
  }
  if (kind == "row_id_value") {
    return raise_(reference + "row_id_value must be NULL when reference_scope is \"geopackage\",\"table\" or "
                              "\"column\"",
                  "NEW.reference_scope IN ('geopackage','table','column') AND NEW.row_id_value IS NOT NULL") +
           raise_(reference + "row_id_value must exist in specified table when reference_scope is \"row\" or "
                              "\"row/col\"",
                  "NEW.reference_scope IN ('row','row/col') AND NOT EXISTS (SELECT rowid FROM (SELECT "
                  "NEW.table_name AS table_name) WHERE rowid = NEW.row_id_value)");
  }
  if (kind == "timestamp") {
    // GLOB fixes the shape and strftime the value; both must hold. Month 13 in
    // '2023-13-01T00:00:00.000Z' fits the pattern [0-1][0-9], but strftime returns NULL for it, so
    // the row is refused.
    return raise_(reference + "timestamp must be a valid time in ISO 8601 \"yyyy-mm-ddThh-mm-ss.cccZ\" form",
                  "NOT (NEW.timestamp GLOB '[1-2][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]T[0-2][0-9]:[0-5][0-9]:"
                  "[0-5][0-9].[0-9][0-9][0-9]Z' AND strftime('%s',NEW.timestamp) NOT NULL)");
  }
  // The doubled quotes are SQL escapes within the RAISE string; the user sees
  // 'gpkg_tile_matrix_metadata' in single quotes.
  const std::string tiles = on + "''gpkg_tile_matrix_metadata'' violates constraint: ";
  if (kind == "zoom_level") return raise_(tiles + "zoom_level cannot be less than 0", "(NEW.zoom_level < 0)");
  if (kind == "matrix_width") return raise_(tiles + "matrix_width cannot be less than 1", "(NEW.matrix_width < 1)");
  if (kind == "matrix_height") {
    return raise_(tiles + "matrix_height cannot be less than 1", "(NEW.matrix_height < 1)");
  }
  // Pixel sizes are doubles, so any value above 0 passes, 0.25 for instance, while the matrix
  // sizes above have to reach 1.
  if (kind == "pixel_x_size") {
    return raise_(tiles + "pixel_x_size must be greater than 0", "NOT (NEW.pixel_x_size > 0)");
  }
  // Reached by every kind not matched above, not just pixel_y_size. A new trigger kind needs its
  // own branch before this line, or it would silently get this condition.
  return raise_(tiles + "pixel_y_size must be greater than 0", "NOT (NEW.pixel_y_size > 0)");
}

// For gpkg_metadata, md_scope and update in schema main this runs CREATE TRIGGER
// main.'gpkg_metadata_md_scope_update' BEFORE UPDATE OF 'md_scope' ON 'gpkg_metadata' FOR EACH ROW
// BEGIN ... END. The body ends in "; ", which SQLite needs before END. An insert trigger names no
// column, so quoted_column has no effect on it.
int create_trigger_(sqlite3* db, const char16_t* schema, const std::string& table, const std::string& kind,
                    bool update, bool quoted_column) {
  const std::string verb = update ? "update" : "insert";
  const std::string column = quoted_column ? "'" + kind + "'" : kind;
  const std::string timing = update ? "BEFORE UPDATE OF " + column : "BEFORE INSERT";
  return run_qualified_(db, schema, "CREATE TRIGGER ",
                        "'" + table + "_" + kind + "_" + verb + "' " + timing + " ON '" + table +
                            "' FOR EACH ROW BEGIN " + body_(kind, verb) + "END");
}

// One table to create with its triggers. The columns text begins with the table's name, since the
// schema and a dot are put right in front of it; name is used to build the triggers. The step is
// reported when the CREATE TABLE fails.
struct Gpkg_table_ {
  const char* name;
  const char* columns;
  int step;
  // Trigger kinds with their steps (insert, update); the column of the
  // update trigger is single-quoted unless noted.
  struct Trigger {
    // Slots left out of an initializer are zeroed, so a null kind marks the end of a list shorter
    // than five.
    const char* kind;
    int insert_step, update_step;
    bool quoted_column;
  } triggers[5];
};

int fill_spatial_ref_sys_(sqlite3* db, const char16_t* schema, int option);

// Checks the arguments, refuses schemas that hold another spatial type, creates the missing tables
// with their triggers, and only then marks the database and the connection as GeoPackage. The
// result is the number of tables created; triggers are not counted, so an empty schema gives 1 + 8
// = 9.
int create_gpkg_tables_(sqlite3_context* context, int argc, sqlite3_value** argv) {
  constexpr const char* name = "CreateGpkgTables";
  if (argc > 2) return db_report_error(context, "Too many arguments for CreateGpkgTables");
  std::u16string schema = u"main";
  if (argc >= 1) {
    const int rc = schema_argument_(context, argv[0], true, "Invalid argument 1 for CreateGpkgTables", &schema);
    if (rc != SQLITE_OK) return rc;
  }
  // Chooses the rows of a new gpkg_spatial_ref_sys: 1 the system 4326, 2 the predefined systems
  // whose authority is EPSG, 3 all usable predefined ones. The two undefined systems are added in
  // each case. Without a second argument the choice is the same as "required".
  int option = 1;
  if (argc == 2) {
    if (!db_is_text(argv[1])) return db_report_error(context, "Invalid argument 2 for CreateGpkgTables");
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    if (text == nullptr) return db_report_nomem(context);
    if (sqlite3_stricmp(text, "required") == 0) {
      option = 1;
    } else if (sqlite3_stricmp(text, "epsg") == 0) {
      option = 2;
    } else if (sqlite3_stricmp(text, "all") == 0) {
      option = 3;
    } else {
      char* message = sqlite3_mprintf("'%s' is not a legal argument value for CreateGpkgTables", text);
      if (message == nullptr) return db_report_nomem(context);
      db_report_error(context, message);
      sqlite3_free(message);
      return SQLITE_ERROR;
    }
  }
  sqlite3* db = sqlite3_context_db_handle(context);
  const char16_t* s = schema.c_str();
  int a = 0, b = 0, c = 0;
  int rc = db_tables_exist(db, s, u"st_geometry_columns", u"st_spatial_reference_systems", u"st_vtspindex_interface",
                           &a, &b, &c);
  if (rc != SQLITE_OK) return db_report_sqlite_error(context, name, rc, 1);
  // Both this test and the next refuse the install; they differ only in telling a complete set of
  // tables from a partial one.
  if (a && b && c) {
    return db_report_error(context,
                           "Install of GeoPackage tables in a database where the Kaldo Spatial Type has already been "
                           "installed is not supported.");
  }
  if (a || b || c) {
    return db_report_error(context,
                           "This database contains a partial Kaldo Spatial Type install or something similar.  Please "
                           "clean up before attempting to install GeoPackage.");
  }
  // Present: srs, contents, columns, extensions, data columns, metadata,
  // metadata reference, tile matrix metadata, data column constraints.
  int present[9] = {};
  // The output pointers place the answers by slot and not by argument order: gpkg_geometry_columns
  // goes to present[2], gpkg_spatial_ref_sys to present[0]. Slots 1 to 8 have to follow the order
  // of the tables array below.
  rc = db_tables_exist(db, s, u"gpkg_geometry_columns", u"gpkg_spatial_ref_sys", u"gpkg_contents", &present[2],
                       &present[0], &present[1]);
  if (rc == SQLITE_OK) {
    rc = db_tables_exist(db, s, u"gpkg_extensions", u"gpkg_data_columns", u"gpkg_metadata", &present[3],
                         &present[4], &present[5]);
  }
  if (rc == SQLITE_OK) {
    rc = db_tables_exist(db, s, u"gpkg_metadata_reference", u"gpkg_tile_matrix_metadata",
                         u"gpkg_data_column_constraints", &present[6], &present[7], &present[8]);
  }
  if (rc != SQLITE_OK) return db_report_sqlite_error(context, name, rc, 1);
  bool all = true;
  for (int p : present) all = all && p != 0;
  if (all) {
    sqlite3_result_int(context, 0);
    return SQLITE_OK;
  }
  // A schema that already has gpkg_contents counts as a GeoPackage begun earlier and is completed
  // without the search for foreign tables.
  if (!present[1]) {
    rc = check_foreign_(context, s, name,
                        "Install of GeoPackage tables in a database where SpatiaLite has already been installed is "
                        "not supported.");
    if (rc != SQLITE_OK) return rc;
  }
  int created = 0;
  // Kept out of the array below because it is the one table that is also filled with rows. If it
  // exists already, its rows stay as they are and the option has no effect.
  if (!present[0]) {
    rc = run_qualified_(db, s, "CREATE TABLE ",
                        "gpkg_spatial_ref_sys (srs_name TEXT NOT NULL, srs_id INTEGER NOT NULL PRIMARY KEY, "
                        "organization TEXT NOT NULL, organization_coordsys_id INTEGER NOT NULL, definition TEXT NOT "
                        "NULL, description TEXT)");
    if (rc != SQLITE_OK) return db_report_sqlite_error(context, name, rc, 3);
    rc = fill_spatial_ref_sys_(db, s, option);
    if (rc != SQLITE_OK) return db_report_sqlite_error(context, name, rc, 4);
    ++created;
  }
  // The array below keeps only the c_str() pointer, so this string has to live, unchanged, until
  // the loop is done.
  const std::string metadata_columns =
      std::string("gpkg_metadata (id INTEGER CONSTRAINT m_pk PRIMARY KEY ASC ON CONFLICT ROLLBACK AUTOINCREMENT NOT "
                  "NULL UNIQUE, md_scope TEXT NOT NULL DEFAULT 'dataset', md_standard_uri TEXT NOT NULL DEFAULT '") +
      md_standard_uri_ + "', mime_type TEXT NOT NULL DEFAULT 'text/xml', metadata TEXT NOT NULL DEFAULT (''))";
  // The order has to match present[1] to present[8], as the loop pairs the two by position. A
  // table added here needs a slot in present, a place in the existence queries and a higher loop
  // bound.
  const Gpkg_table_ tables[] = {
      {"gpkg_contents",
       "gpkg_contents (table_name TEXT NOT NULL PRIMARY KEY, data_type TEXT NOT NULL, identifier TEXT UNIQUE, "
       "description TEXT DEFAULT '', last_change TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ',"
       "CURRENT_TIMESTAMP)), min_x DOUBLE, min_y DOUBLE, max_x DOUBLE, max_y DOUBLE, srs_id INTEGER, CONSTRAINT "
       "fk_gc_r_srs_id FOREIGN KEY (srs_id) REFERENCES gpkg_spatial_ref_sys (srs_id))",
       5,
       {}},
      {"gpkg_geometry_columns",
       // The standard's geometry_type_name, which other readers require;
       // the earlier geometry_type kept beside it, filled with the same name.
       "gpkg_geometry_columns (table_name TEXT NOT NULL, column_name TEXT NOT NULL, geometry_type_name TEXT NOT "
       "NULL, srs_id INTEGER NOT NULL, z INTEGER NOT NULL, m INTEGER NOT NULL, geometry_type TEXT, CONSTRAINT "
       "pk_geom_cols PRIMARY KEY (table_name, column_name), CONSTRAINT fk_gc_srs_id FOREIGN KEY (srs_id) REFERENCES "
       "gpkg_spatial_ref_sys (srs_id))",
       6,
       {{"geometry_type", 7, 8, true}}},
      {"gpkg_extensions",
       // As the standard has it: a column may carry several extensions.
       "gpkg_extensions (table_name TEXT, column_name TEXT, extension_name TEXT NOT NULL, definition TEXT NOT NULL, "
       "scope TEXT NOT NULL, CONSTRAINT ge_tce UNIQUE (table_name, column_name, extension_name))",
       9,
       {}},
      {"gpkg_data_columns",
       "gpkg_data_columns (table_name TEXT NOT NULL, column_name TEXT NOT NULL, name TEXT, title TEXT, description "
       "TEXT, mime_type TEXT, constraint_name TEXT, CONSTRAINT pk_gdc PRIMARY KEY (table_name, column_name) ON "
       "CONFLICT ROLLBACK, "
       "CONSTRAINT fk_gdc_tn FOREIGN KEY (table_name) REFERENCES gpkg_contents (table_name))",
       10,
       {}},
      {"gpkg_metadata", metadata_columns.c_str(), 11, {{"md_scope", 12, 13, true}}},
      {"gpkg_metadata_reference",
       "gpkg_metadata_reference (reference_scope TEXT NOT NULL, table_name TEXT, column_name TEXT, row_id_value "
       "INTEGER, timestamp TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ',CURRENT_TIMESTAMP)), md_file_id "
       "INTEGER NOT NULL, md_parent_id INTEGER, CONSTRAINT crmr_mfi_fk FOREIGN KEY (md_file_id) REFERENCES "
       "gpkg_metadata(id), CONSTRAINT crmr_mpi_fk FOREIGN KEY (md_parent_id) REFERENCES gpkg_metadata(id))",
       14,
       {{"reference_scope", 15, 16, true},
        {"column_name", 17, 18, false},
        {"row_id_value", 19, 20, true},
        {"timestamp", 21, 22, true}}},
      {"gpkg_tile_matrix_metadata",
       "gpkg_tile_matrix_metadata (table_name TEXT NOT NULL, zoom_level INTEGER NOT NULL, matrix_width INTEGER NOT "
       "NULL, matrix_height INTEGER NOT NULL, tile_width INTEGER NOT NULL, tile_height INTEGER NOT NULL, "
       "pixel_x_size DOUBLE NOT NULL, pixel_y_size DOUBLE NOT NULL, CONSTRAINT pk_ttm PRIMARY KEY (table_name, "
       "zoom_level) ON CONFLICT ROLLBACK, CONSTRAINT fk_ttm_table_name FOREIGN KEY (table_name) REFERENCES "
       "gpkg_contents(table_name))",
       23,
       {{"zoom_level", 24, 25, false},
        {"matrix_width", 26, 27, false},
        {"matrix_height", 28, 38, false},
        {"pixel_x_size", 29, 30, false},
        {"pixel_y_size", 31, 32, false}}},
      // The standard's companion of gpkg_data_columns, which its
      // constraint_name refers to; readers require the two together.
      {"gpkg_data_column_constraints",
       "gpkg_data_column_constraints (constraint_name TEXT NOT NULL, constraint_type TEXT NOT NULL, value TEXT, min "
       "NUMERIC, min_is_inclusive BOOLEAN, max NUMERIC, max_is_inclusive BOOLEAN, description TEXT, CONSTRAINT "
       "gdcc_ntv UNIQUE (constraint_name, constraint_type, value))",
       33,
       {}},
  };
  for (int i = 0; i < 8; ++i) {
    // Offset by one because slot 0 is gpkg_spatial_ref_sys: i = 1 is gpkg_geometry_columns, found
    // in present[2]. A table that exists is skipped whole, so no triggers are added to it either.
    if (present[i + 1]) continue;
    const Gpkg_table_& t = tables[i];
    rc = run_qualified_(db, s, "CREATE TABLE ", t.columns);
    if (rc != SQLITE_OK) return db_report_sqlite_error(context, name, rc, t.step);
    for (const Gpkg_table_::Trigger& trigger : t.triggers) {
      // Ends the list at the first unused slot; gpkg_tile_matrix_metadata fills all five, and
      // there the array's own end stops the loop.
      if (trigger.kind == nullptr) break;
      // Each kind gives two triggers, one for insert and one for update, so
      // gpkg_metadata_reference with four kinds gets eight.
      rc = create_trigger_(db, s, t.name, trigger.kind, false, trigger.quoted_column);
      if (rc != SQLITE_OK) return db_report_sqlite_error(context, name, rc, trigger.insert_step);
      rc = create_trigger_(db, s, t.name, trigger.kind, true, trigger.quoted_column);
      if (rc != SQLITE_OK) return db_report_sqlite_error(context, name, rc, trigger.update_step);
    }
    ++created;
  }
  set_application_id_(db, geopackage_application_id_);
  set_user_version_(db, geopackage_version_);
  db_connection_info* info = db_info_of(context);
  // Set only after every statement has succeeded. From now on CreateOGCTables refuses to run on
  // this connection, GeoDatabaseType answers "GeoPackage" for main without a query, and srids that
  // are not cached are no longer looked up in st_spatial_reference_systems.
  info->is_geopackage = 1;
  db_enable_geopackage(db, info, false);
  sqlite3_result_int(context, created);
  return SQLITE_OK;
}

// One gpkg_spatial_ref_sys row of an engine object created from a code.
int insert_system_(sqlite3_stmt* s, void* object, int srs_id, const char* description) {
  // Each buffer has room for the terminator and starts zeroed, so it holds a valid empty string
  // until the engine writes to it.
  char name[Projection::PE_NAME_LEN + 1] = {};
  char text[Projection::PE_BUFFER_LEN + 1] = {};
  Projection::pe_coordsys_name(object, name);
  Projection::pe_coordsys_to_string(object, text);
  const std::string authority = db_pe_authority_name(object);
  int rc = sqlite3_bind_text(s, 1, name, -1, SQLITE_TRANSIENT);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 2, srs_id);
  if (rc == SQLITE_OK) rc = sqlite3_bind_text(s, 3, authority.c_str(), -1, SQLITE_TRANSIENT);
  // This is the object's own code, while srs_id above is the code passed in by the caller; the
  // table keeps them in separate columns.
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 4, Projection::pe_object_code(object));
  if (rc == SQLITE_OK) rc = sqlite3_bind_text(s, 5, text, -1, SQLITE_TRANSIENT);
  if (rc == SQLITE_OK) {
    // NULL is bound explicitly because bindings survive sqlite3_reset; otherwise a system without
    // a description would take over that of the row before.
    rc = description != nullptr ? sqlite3_bind_text(s, 6, description, -1, SQLITE_TRANSIENT) : sqlite3_bind_null(s, 6);
  }
  if (rc == SQLITE_OK) rc = sqlite3_step(s);
  if (rc != SQLITE_DONE) return rc;
  // The reset readies the statement for the next row, since SQLite refuses new bindings on one
  // that has been stepped and not reset. It also turns SQLITE_DONE into the SQLITE_OK that the
  // caller's loop tests for.
  return sqlite3_reset(s);
}

// The description of (type, code) for the object's kind, null when none.
const char* description_of_(void* object, int code, char* buffer) {
  // Anything that is not a geographic system is looked up as a projected one. The returned pointer
  // is the caller's buffer, so the next call overwrites it.
  const int type = Projection::pe_geogcs_p(object) ? DB_FACTORY_GEOGCS : DB_FACTORY_PROJCS;
  return Projection::pe_factory_description(type, code, buffer) == 0 ? buffer : nullptr;
}

int fill_spatial_ref_sys_(sqlite3* db, const char16_t* schema, int option) {
  db_sql_builder sql;
  int rc = SES_wsprintf(&sql,
                        "INSERT INTO %U.gpkg_spatial_ref_sys (srs_name, srs_id, organization, "
                        "organization_coordsys_id, definition, description) VALUES (?,?,?,?,?,?)",
                        schema);
  if (rc != 0) {
    db_sql_builder_free(&sql);
    return SQLITE_NOMEM;
  }
  sqlite3_stmt* s = nullptr;
  // One prepared statement serves all the rows inserted from engine objects.
  rc = db_prepare(db, sql, &s);
  db_sql_builder_free(&sql);
  char description[Projection::PE_DESCRIPTION_UTF8_LEN + 1];
  if (rc == SQLITE_OK && option >= 2) {
    for (const db_predefined_entry& e : db_predefined_coordsys_list()) {
      void* object = Projection::pe_factory_by_type(e.type, e.code);
      // An object counts only if its status has the DB_PE_FROM_CODE bit. The authority is compared
      // for option 2 alone; with option 3 the middle test is true at once and entries of any
      // authority pass.
      const bool usable = object != nullptr && (Projection::pe_object_status(object) & DB_PE_FROM_CODE) != 0 &&
                          (option != 2 || sqlite3_stricmp(db_pe_authority_name(object).c_str(), "EPSG") == 0);
      if (usable) rc = insert_system_(s, object, e.code, description_of_(object, e.code, description));
      // Deleted before rc is tested, so that leaving the loop on a failed insert does not leak the
      // object.
      if (object != nullptr) Projection::pe_object_del(object);
      if (rc != SQLITE_OK) break;
    }
  }
  if (rc == SQLITE_OK) {
    // The two undefined systems, -1 and 0, have no engine object behind them and are written as
    // literals. Their description is not listed and so stays NULL.
    rc = run_qualified_(db, schema, "INSERT INTO ",
                        "gpkg_spatial_ref_sys (srs_name, srs_id, organization, organization_coordsys_id, "
                        "definition) VALUES ('Undefined Cartesian', -1, 'NONE', -1, 'undefined'), ('Undefined "
                        "Geographic', 0, 'NONE', 0, 'undefined')");
  }
  if (rc == SQLITE_OK && option == 1) {
    void* wgs84 = Projection::pe_factory_by_type(DB_FACTORY_GEOGCS, 4326);
    // If the engine cannot supply 4326 from its code, the row is left out and rc stays SQLITE_OK,
    // so the install goes on.
    if (wgs84 != nullptr && (Projection::pe_object_status(wgs84) & DB_PE_FROM_CODE) != 0) {
      const char* text = Projection::pe_factory_description(DB_FACTORY_GEOGCS, 4326, description) == 0 ? description
                                                                                                        : nullptr;
      rc = insert_system_(s, wgs84, 4326, text);
    }
    if (wgs84 != nullptr) Projection::pe_object_del(wgs84);
  }
  // Reached on success and on failure alike; finalizing a null statement, as after a failed
  // prepare, does nothing. rc keeps the first error.
  sqlite3_finalize(s);
  return rc;
}

}  // namespace

void db_create_ogc_tables(sqlite3_context* context, int argc, sqlite3_value** argv) {
  db_savepoint_wrapper(context, argc, argv, create_ogc_tables_, "CreateOGCTables");
}

void db_create_gpkg_tables(sqlite3_context* context, int argc, sqlite3_value** argv) {
  db_savepoint_wrapper(context, argc, argv, create_gpkg_tables_, "CreateGpkgTables");
}

// Tests run from the cheapest and most specific to the most general, and the first hit gives the
// answer. NULL or no argument means main.
void db_geodatabase_type(sqlite3_context* context, int argc, sqlite3_value** argv) {
  if (argc > 1) {
    db_report_error(context, "Too many arguments for GeoDatabaseType");
    return;
  }
  std::u16string schema = u"main";
  if (argc == 1 && !db_is_null(argv[0])) {
    if (!db_is_text(argv[0])) {
      db_report_error(context, "Invalid argument type for GeoDatabaseType");
      return;
    }
    const char16_t* text = db_value_text16(argv[0]);
    if (text == nullptr) {
      db_report_nomem(context);
      return;
    }
    schema = text;
  }
  const char* answer = nullptr;
  // The flag describes main only, so for any other schema name the tables are examined even on a
  // GeoPackage connection.
  if (db_info_of(context)->is_geopackage && SES_wstrcasecmp(schema.c_str(), u"main") == 0) answer = "GeoPackage";
  sqlite3* db = sqlite3_context_db_handle(context);
  if (answer == nullptr) {
    int spatialite = 0, registry = 0, kaldo = 0;
    const int rc = db_tables_exist(db, schema.c_str(), u"spatialite_history", u"GDB_TableRegistry",
                                   u"st_vtspindex_interface", &spatialite, &registry, &kaldo);
    if (rc != SQLITE_OK) {
      db_report_sqlite_error(context, "GeoDatabaseType", rc, 1);
      return;
    }
    // The order decides when several markers exist: a schema with both GDB_TableRegistry and
    // st_vtspindex_interface is a "KaldoGeoDatabase", and spatialite_history outranks both.
    answer = spatialite ? "SpatiaLite" : registry ? "KaldoGeoDatabase" : kaldo ? "KaldoSpatialType" : nullptr;
  }
  if (answer == nullptr) {
    int contents = 0;
    // Asks for a single table, so the other two names and their outputs are null. This is how an
    // attached GeoPackage is recognised, or a main database whose connection flag is not set.
    const int rc = db_tables_exist(db, schema.c_str(), u"gpkg_contents", nullptr, nullptr, &contents, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      db_report_sqlite_error(context, "GeoDatabaseType", rc, 2);
      return;
    }
    answer = contents ? "GeoPackage" : "None";
  }
  sqlite3_result_text(context, answer, -1, SQLITE_TRANSIENT);
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
