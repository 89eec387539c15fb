// CreateOGCTables, CreateGpkgTables and GeoDatabaseType: what they create
// (checked in sqlite_master and through the application id), the refusals,
// and the GeoPackage triggers they install; the savepoint wrapper's undo.
#include <gtest/gtest.h>

#include <string>

#include "tests/geodatabase/sql/spatial_sql_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::Spatial_db;
using Geodatabase_test::Temp_directory;

// Exercises the functions that install the metadata tables of either kind and the one that reports
// which kind a database has. Checks go beyond the return value to the schema, the application id
// and the error texts. An install call returns 0 when nothing is left to create. Installing also
// affects the connection: GeoPackage functions become callable after CreateGpkgTables, and a later
// connection to that file has them at once. The last test makes a metadata insert fail to show how
// much of a call is undone.
TEST(Create_ogc_tables, installs_once_and_marks_the_file) {
  Temp_directory dir;
  Spatial_db db(dir.file("a.db"));
  EXPECT_EQ(db.text("select GeoDatabaseType()"), "None");
  // The result is 3 although the list below has four st_ tables, so it must not be read as the
  // length of that list.
  EXPECT_EQ(db.text("select CreateOGCTables()"), "3");
  EXPECT_EQ(db.text("select CreateOGCTables('main')"), "0");
  EXPECT_EQ(db.text("PRAGMA application_id"), "1264675940");
  EXPECT_EQ(db.column("select name from sqlite_master where name like 'st_%' and type = 'table' order by name"),
            (std::vector<std::string>{"st_aux_spatial_reference_systems", "st_geometry_columns",
                                      "st_spatial_reference_systems", "st_vtspindex_interface"}));
  EXPECT_EQ(db.text("select sql from sqlite_master where name = 'st_vtspindex_interface'"),
            "CREATE VIRTUAL TABLE st_vtspindex_interface USING VTSpIndex");
  EXPECT_EQ(db.column("select name || ' ' || type || ' ' || pk from pragma_table_info('st_geometry_columns')"),
            (std::vector<std::string>{"gcid INTEGER 1", "f_table_name CLOB 0", "f_geometry_column CLOB 0",
                                      "geometry_type INT32 0", "coord_dimension INT32 0", "srid INTEGER 0",
                                      "spatial_index_type CLOB 0"}));
  EXPECT_EQ(db.text("select GeoDatabaseType()"), "KaldoSpatialType");
  // A table of this name with one arbitrary column is enough to change the answer, so the type is
  // judged by the table's presence and not by its layout.
  db.exec("create table GDB_TableRegistry (a)");
  EXPECT_EQ(db.text("select GeoDatabaseType(NULL)"), "KaldoGeoDatabase");
  // A schema that is itself SQL stays a name.
  db.exec("attach database '" + dir.file("b.db") + "' as \"x\"\"; drop table t; --\"");
  // The function takes the bare schema name, while the attach and the select below write it as a
  // quoted identifier with the inner quote doubled. The 3 shows that the attached schema is
  // treated apart from main, which already has its tables.
  EXPECT_EQ(db.text("select CreateOGCTables('x\"; drop table t; --')"), "3");
  // A count of 0, and not an error, shows that the table exists in that schema and is empty.
  EXPECT_EQ(db.text("select count(*) from \"x\"\"; drop table t; --\".st_geometry_columns"), "0");
}

TEST(Create_ogc_tables, refusals) {
  // The setup tables decide which message comes. With geometry_columns and spatial_ref_sys the
  // guess is SpatiaLite or FDO, adding spatialite_history makes it SpatiaLite for certain, and
  // spatial_ref_sys alone is only suspicious. Their columns play no part, since each has just a
  // dummy one.
  struct Case {
    const char* setup;
    const char* call;
    const char* message;
  } cases[] = {
      {"", "select CreateOGCTables(NULL)", "Invalid argument type for CreateOGCTables"},
      {"", "select CreateOGCTables('a', 'b')", "Too many arguments for CreateOGCTables"},
      {"create table geometry_columns (a); create table spatial_ref_sys (a)", "select CreateOGCTables()",
       "Spatial type (probably SpatiaLite or FDO) already installed in database."},
      {"create table geometry_columns (a); create table spatial_ref_sys (a)", "select CreateGpkgTables()",
       "Spatial type (probably SpatiaLite or FDO) already installed in database."},
      {"create table geometry_columns (a); create table spatial_ref_sys (a); create table spatialite_history (a)",
       "select CreateOGCTables()",
       "Install of KALDO spatial type tables in a database where SpatiaLite has already been installed is not "
       "allowed."},
      {"create table spatial_ref_sys (a)", "select CreateOGCTables()",
       "Suspicious table that may be part of an incompatible spatial type install \"spatial_ref_sys\" found -- "
       "tables not created."},
      {"", "select GeoDatabaseType(1)", "Invalid argument type for GeoDatabaseType"},
      {"", "select CreateGpkgTables('main', 'some')", "'some' is not a legal argument value for CreateGpkgTables"},
      {"", "select CreateGpkgTables('main', 1)", "Invalid argument 2 for CreateGpkgTables"},
      {"select CreateOGCTables()", "select CreateGpkgTables()",
       "Install of GeoPackage tables in a database where the Kaldo Spatial Type has already been installed is not "
       "supported."},
      {"create table st_geometry_columns (a)", "select CreateGpkgTables()",
       "This database contains a partial Kaldo Spatial Type install or something similar.  Please clean up before "
       "attempting to install GeoPackage."},
  };
  for (const Case& c : cases) {
    // A new database for each case keeps the setup tables of one from changing the message of the
    // next.
    Spatial_db db;
    if (c.setup[0] != 0) db.exec(c.setup);
    EXPECT_EQ(db.error(c.call), c.message) << c.call;
    EXPECT_EQ(db.text("select count(*) from sqlite_master where name like 'st%' or name like 'gpkg%'"),
              c.setup[0] == 0 ? "0" : db.text("select count(*) from sqlite_master where name like 'st%' or name like "
                                              "'gpkg%'"));
  }
}

TEST(Create_gpkg_tables, makes_a_geopackage_connection) {
  Temp_directory dir;
  Spatial_db db(dir.file("a.gpkg"));
  // The function is not registered yet, so SQLite itself refuses the call. The same call succeeds
  // further down on this connection, once the tables are installed.
  EXPECT_NE(db.error("select EnterGpkgContents('main', 't', 't')").find("no such function"), std::string::npos);
  // NULL stands for the default schema here, whereas CreateOGCTables refuses it as an argument.
  EXPECT_EQ(db.text("select CreateGpkgTables(NULL)"), "9");
  EXPECT_EQ(db.text("PRAGMA application_id"), "1196444487");
  // Without the EPSG option the table starts with just these three rows.
  EXPECT_EQ(db.column("select srs_id from gpkg_spatial_ref_sys order by srs_id"),
            (std::vector<std::string>{"-1", "0", "4326"}));
  EXPECT_EQ(db.text("select organization || ' ' || organization_coordsys_id from gpkg_spatial_ref_sys where srs_id = "
                    "4326"),
            "EPSG 4326");
  EXPECT_EQ(db.text("select GeoDatabaseType()"), "GeoPackage");
  EXPECT_EQ(db.text("select CreateOGCTables()"),
            "ERROR: Install of KALDO spatial type tables in a GeoPackage database is not allowed.");
  db.exec("create table t (a)");
  EXPECT_EQ(db.text("select EnterGpkgContents('main', 't', 't')"), "1");
  EXPECT_EQ(db.text("select count(*) from sqlite_master where type = 'trigger'"), "22");
  // All nine present: nothing more, the application id left alone.
  db.exec("PRAGMA application_id = 7");
  // Changing the id to 7 first makes a rewrite visible: had the call set it again, the next check
  // would not read 7.
  EXPECT_EQ(db.text("select CreateGpkgTables()"), "0");
  EXPECT_EQ(db.text("PRAGMA application_id"), "7");
  // A file of an earlier engine, without the data column constraints, gets them.
  db.exec("drop table gpkg_data_column_constraints");
  // The result counts only what was added, here the one table dropped above.
  EXPECT_EQ(db.text("select CreateGpkgTables()"), "1");
  EXPECT_EQ(db.column("select name from pragma_table_info('gpkg_data_column_constraints')"),
            (std::vector<std::string>{"constraint_name", "constraint_type", "value", "min", "min_is_inclusive", "max",
                                      "max_is_inclusive", "description"}));
  // A new connection to the file is a GeoPackage connection from the start.
  Spatial_db again(dir.file("a.gpkg"));
  EXPECT_EQ(again.text("select GPKG_IsAssignable('GEOMETRY', 'ST_POINT')"), "1");
  // The interface table lives in the temp schema, so it belongs to the connection and is not
  // stored in the file. It has to be made anew for each connection, and finding it here shows that
  // opening the file did so.
  EXPECT_EQ(again.text("select count(*) from temp.sqlite_master where name = 'st_gpvtspindex_interface'"), "1");
}

TEST(Create_gpkg_tables, triggers_guard_the_metadata) {
  Spatial_db db;
  db.exec("select CreateGpkgTables()");
  // This supplies the id that the reference row below names in md_file_id.
  db.exec("insert into gpkg_metadata (id, metadata) values (1, 'm')");
  // The default timestamp matches the trigger's pattern.
  db.exec("insert into gpkg_metadata_reference (reference_scope, md_file_id) values ('geopackage', 1)");
  // The update case relies on the reference row inserted above. SQLite triggers fire once per
  // affected row, so on an empty table the update would succeed and raise nothing.
  struct Case {
    const char* sql;
    const char* message;
  } cases[] = {
      {"insert into gpkg_metadata (md_scope, metadata) values ('nonsense', 'm')",
       "insert on table gpkg_metadata violates constraint: md_scope must be one of undefined | fieldSession | "
       "collectionSession | series | dataset | featureType | feature | attributeType | attribute | tile | model | "
       "catalogue | schema | taxonomy | software | service | collectionHardware | nonGeographicDataset | "
       "dimensionGroup"},
      {"insert into gpkg_tile_matrix_metadata values ('t', -1, 1, 1, 1, 1, 1, 1)",
       "insert on table 'gpkg_tile_matrix_metadata' violates constraint: zoom_level cannot be less than 0"},
      {"insert into gpkg_geometry_columns (table_name, column_name, geometry_type_name, geometry_type, srs_id, z, m) "
       "values ('t', 'g', 'TRIANGLE', 'TRIANGLE', 0, 0, 0)",
       "geometry_type name must be one of GEOMETRY, POINT, LINESTRING, POLYGON, MULTIPOINT, MULTILINESTRING, "
       "MULTIPOLYGON, GEOMCOLLECTION, CIRCULARSTRING, COMPOUNDCURVE, CURVEPOLYGON, MULTICURVE, MULTISURFACE, CURVE, "
       "SURFACE"},
      {"update gpkg_metadata_reference set timestamp = 'yesterday'",
       "update on table gpkg_metadata_reference violates constraint: timestamp must be a valid time in ISO 8601 "
       "\"yyyy-mm-ddThh-mm-ss.cccZ\" form"},
  };
  for (const Case& c : cases) EXPECT_EQ(db.error(c.sql), c.message) << c.sql;
}

TEST(Create_gpkg_tables, epsg_option_fills_from_the_engine) {
  Spatial_db db;
  EXPECT_EQ(db.text("select CreateGpkgTables('main', 'EPSG')"), "9");
  // The option adds rows and not tables: the call still returns 9, but the three default rows grow
  // to more than a thousand. If the query failed, stoi would throw on the error text and the test
  // would fail.
  EXPECT_GT(std::stoi(db.text("select count(*) from gpkg_spatial_ref_sys")), 1000);
  // The condition on srs_id leaves out the rows -1 and 0, which are not checked for an EPSG
  // organization.
  EXPECT_EQ(db.text("select count(*) from gpkg_spatial_ref_sys where organization <> 'EPSG' and srs_id > 0"), "0");
  EXPECT_EQ(db.text("select srs_name from gpkg_spatial_ref_sys where srs_id = 4326"), "GCS_WGS_1984");
}

TEST(Savepoint_wrapper, failure_undoes_the_call) {
  Spatial_db db;
  // The table starts with one column, so the counts below read 1 when the added column was undone
  // and 2 when it stayed.
  db.exec("select CreateOGCTables(); create table roads (id integer primary key)");
  // The metadata row is refused after the column was added: the column goes.
  db.exec("create trigger refuse before insert on st_geometry_columns begin select raise(abort, 'no'); end");
  // The text carries SQLite's constraint error, 19, and the trigger's own message, so the cause
  // inside the call reaches the caller.
  EXPECT_EQ(db.error("select AddGeometryColumn(NULL, 'roads', 'shape', 4326, 'point')"),
            "AddGeometryColumn failed with SQLite error 19:'no':[9]");
  EXPECT_EQ(db.text("select count(*) from pragma_table_info('roads')"), "1");
  // Inside an outer transaction only the call's own work is undone.
  db.exec("begin; create table kept (a)");
  // The table kept is created in the open transaction before the failing call. Rolling back the
  // whole transaction would lose it, so finding it after the commit shows that the undo stopped at
  // the start of the call.
  EXPECT_NE(db.error("select AddGeometryColumn(NULL, 'roads', 'shape', 4326, 'point')"), "");
  db.exec("commit");
  EXPECT_EQ(db.text("select count(*) from sqlite_master where name = 'kept'"), "1");
  EXPECT_EQ(db.text("select count(*) from pragma_table_info('roads')"), "1");
  // Without a journal there is no savepoint: the partial change stays.
  db.exec("PRAGMA journal_mode = off");
  // This step has to be last, because it leaves the extra column in roads and the journal switched
  // off for the connection.
  EXPECT_NE(db.error("select AddGeometryColumn(NULL, 'roads', 'shape', 4326, 'point')"), "");
  EXPECT_EQ(db.text("select count(*) from pragma_table_info('roads')"), "2");
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
