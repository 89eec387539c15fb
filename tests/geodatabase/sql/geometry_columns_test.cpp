// The geometry-column SQL functions on both kinds of spatial database:
// AddGeometryColumn's columns and metadata rows, EnterGpkgContents,
// RenameGeometryTable and DropGeometryMetadata with their indexes,
// GPKG_IsAssignable and ST_IsValid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/geodatabase/sql/spatial_sql_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::Spatial_db;
using Geodatabase_test::vq_literal;
using Rows = std::vector<std::string>;

// Runs the SQL functions that register, rename and drop geometry columns, and compares their
// results with what the metadata tables and the schema then hold. Each test builds its own
// databases through Spatial_db: exec does the setup, text and column read results back, and error
// gives the message of a failing statement. The metadata tables must come first, from
// CreateOGCTables or CreateGpkgTables, because registration writes to them. Within a test the ids,
// counts and table names depend on the calls before, so adding or moving a step changes later
// expectations.
TEST(Add_geometry_column, kaldo_spatial_type) {
  Spatial_db db;
  db.exec("select CreateOGCTables(); create table roads (a); create table \"a\"\"b\" (a)");
  // The result is the id of the new metadata row, 1 here and 2 for the second table below. ROADS
  // finds the table without regard to case, and the registry keeps the name as the table was
  // created.
  EXPECT_EQ(db.text("select AddGeometryColumn(NULL, 'ROADS', 'shape', 4326, 'ST_LINESTRINGZ', 'xyz')"), "1");
  // The type code is the base type plus a thousands digit for the extra dimension: a linestring is
  // 2 and Z adds 1000, giving 1002. The point with M further down is 1 + 2000 = 2001.
  EXPECT_EQ(db.text("select f_table_name || ',' || f_geometry_column || ',' || geometry_type || ',' || "
                    "coord_dimension || ',' || srid || ',' || spatial_index_type from st_geometry_columns"),
            "roads,shape,1002,3,4326,NONE");
  EXPECT_EQ(db.text("select type from pragma_table_info('roads') where name = 'shape'"), "geometryblob");
  // The column's check takes stored blobs and NULL only.
  db.exec("insert into roads (shape) values (" + vq_literal("POINT (1 2)") + "), (NULL)");
  // One zero byte is a blob too, so this refusal shows that the check looks at the content and not
  // just at the storage type.
  EXPECT_NE(db.error("insert into roads (shape) values (X'00')"), "");
  EXPECT_EQ(db.error("select AddGeometryColumn(NULL, 'roads', 'other', 4326, 'point')"),
            "AddGeometryColumn: Only 1 geometry column is currently allowed per table");
  // Names that need quoting; srid -1 is stored as 0; xym is stored as 3.
  EXPECT_EQ(db.text("select AddGeometryColumn('main', 'a\"b', 'c''d', -1, 'pointm', 'xym')"), "2");
  EXPECT_EQ(db.text("select srid || ',' || coord_dimension || ',' || geometry_type from st_geometry_columns where "
                    "gcid = 2"),
            "0,3,2001");
  EXPECT_EQ(db.text("select count(*) from pragma_table_info('a\"b') where name = 'c''d'"), "1");
  // The arguments are spliced in as SQL text, so a case can vary their number and type as well as
  // their values. NOT NULL in sixth place is taken as the option, which lets the dimension be left
  // out.
  struct Case {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"NULL, 't', 'g', 4326, 'pointm', 'xyz'", "Dimension and geometry type mismatch for AddGeometryType"},
      {"NULL, 't', 'g', 4326, 'geomcollection'", "Unsupported geometry type for AddGeometryColumn"},
      {"NULL, 't', 'g', 4326, 7", "Unsupported geometry type for AddGeometryColumn"},
      {"NULL, 't', 'g', 4326, 9", "Unrecognized geometry type for AddGeometryColumn"},
      {"NULL, 't', 'g', 4326, 'point', 'xyzz'", "Invalid dimension for AddGeometryColumn"},
      {"NULL, 't', 'g', 4326, 'point', 'xy', 'maybe'", "Invalid not_null option for AddGeometryColumn"},
      {"NULL, 't', 'g', 4326", "Invalid number of arguments for AddGeometryColumn"},
      {"NULL, 't', 'g', 'x', 'point'", "Invalid type for argument 4 for AddGeometryColumn"},
      {"NULL, 'nosuch', 'g', 4326, 'point'", "AddGeometryColumn: Table \"main\".\"nosuch\" not found."},
      {"NULL, 't', 'g', 12345, 'point'", "AddGeometryColumn: srid not found."},
      {"NULL, 'full', 'g', 4326, 'point', 'NOT NULL'", "AddGeometryColumn: NOT NULL can only be specified for empty tables"},
  };
  // The NOT NULL case needs a table with a row, hence full. The calls on t must register nothing,
  // or later cases would meet the limit of one geometry column instead of their own message.
  db.exec("create table t (a); create table full (a); insert into full values (1)");
  for (const Case& c : cases) {
    EXPECT_EQ(db.error(std::string("select AddGeometryColumn(") + c.arguments + ")"), c.message) << c.arguments;
  }
  // Table t exists here too, so the absent metadata tables are the reason for this failure.
  Spatial_db plain;
  plain.exec("create table t (a)");
  EXPECT_EQ(plain.error("select AddGeometryColumn(NULL, 't', 'g', 4326, 'point')"),
            "OGC metadata tables not found, run CreateOGCTables before AddGeometryColumn");
}

// The row goes in before the index is made and the rename comes after, so the index holds an
// existing row and its objects carry the old table name when the rename starts.
TEST(Geometry_columns, rename_and_drop_with_index) {
  Spatial_db db;
  db.exec("select CreateOGCTables(); create table roads (a)");
  db.exec("select AddGeometryColumn(NULL, 'roads', 'shape', 4326, 'point')");
  db.exec("insert into roads (shape) values (" + vq_literal("POINT (1 2)") + ")");
  db.exec("select CreateSpatialIndex(NULL, 'roads', 'shape', 'RTREEXY')");
  EXPECT_EQ(db.text("select RenameGeometryTable(NULL, 'roads', 'O''Hare')"), "1");
  EXPECT_EQ(db.text("select f_table_name from st_geometry_columns"), "O'Hare");
  // An underscore is a wildcard in LIKE, so it is escaped to match literally. Ending the pattern
  // in shape keeps out index tables with a further suffix. In the order, update1 precedes update_
  // because the digit sorts before the underscore.
  EXPECT_EQ(db.column("select name from sqlite_master where name like 'st\\_%' escape '\\' and name like '%shape' "
                      "order by name"),
            (Rows{"st_delete_trigger_O'Hare_shape", "st_insert_trigger_O'Hare_shape", "st_spindex__O'Hare_shape",
                  "st_update1_trigger_O'Hare_shape", "st_update_trigger_O'Hare_shape"}));
  // The renamed triggers work on the renamed table.
  db.exec("insert into \"O'Hare\" (shape) values (" + vq_literal("POINT (5 6)") + ")");
  // One entry is the point stored before the index was created, the other the point just inserted
  // through the renamed trigger.
  EXPECT_EQ(db.text("select count(*) from \"st_spindex__O'Hare_shape\""), "2");
  // The old name is no longer registered, which gives 0 and not an error. Dropping the metadata a
  // second time below behaves the same way.
  EXPECT_EQ(db.text("select RenameGeometryTable(NULL, 'roads', 'O''Hare')"), "0");
  EXPECT_EQ(db.text("select DropGeometryMetadata(NULL, 'O''Hare')"), "1");
  EXPECT_EQ(db.text("select count(*) from sqlite_master where name like 'st\\_%O''Hare%' escape '\\'"), "0");
  EXPECT_EQ(db.text("select count(*) from st_geometry_columns"), "0");
  EXPECT_EQ(db.text("select DropGeometryMetadata(NULL, 'O''Hare')"), "0");
}

TEST(Geometry_columns, geopackage_contents_and_columns) {
  Spatial_db db;
  db.exec("select CreateGpkgTables(); create table Roads (fid integer primary key)");
  EXPECT_EQ(db.text("select AddGeometryColumn(NULL, 'Roads', 'Geom', 4326, 'pointz')"), "1");
  // The contents row it enters names the column's spatial reference, as the registry does.
  EXPECT_EQ(db.text("select table_name || ',' || identifier || ',' || srs_id || ',' || data_type from gpkg_contents"),
            "Roads,Roads,4326,features");
  // The registry holds the column name in lower case but leaves the table name as it was. Z is
  // kept in its own flag and not in the type name: z = 1 and m = 0 join to 10.
  EXPECT_EQ(db.text("select table_name || ',' || column_name || ',' || geometry_type || ',' || z || m from "
                    "gpkg_geometry_columns"),
            "Roads,geom,POINT,10");
  // This comparison is case sensitive, so the column in the table itself is still Geom.
  EXPECT_EQ(db.text("select type from pragma_table_info('Roads') where name = 'Geom'"), "POINT");
  db.exec("create table t (a)");
  EXPECT_EQ(db.text("select EnterGpkgContents('main', 't', 't', NULL, '2014-03-05T10:00:00.000Z')"), "2");
  EXPECT_EQ(db.text("select last_change from gpkg_contents where table_name = 't'"), "2014-03-05T10:00:00.000Z");
  EXPECT_EQ(db.error("select EnterGpkgContents('main', 't', 't', NULL, 'yesterday')"),
            "EnterGpkgContents: Invalid date string 'yesterday' for last change.");
  // The last four arguments are min x, min y, max x and max y. Here min x is 2 and max x is 1, so
  // the envelope is refused.
  EXPECT_EQ(db.error("select EnterGpkgContents('main', 't', 't', NULL, NULL, 2, 0, 1, 1)"),
            "EnterGpkgContents: Invalid envelope");
  // A repeated call for t updates its entry: the identifier changes from t to ident, and the list
  // of tables further down still has t once.
  EXPECT_EQ(db.text("select EnterGpkgContents('main', 't', 'ident', 'd', NULL, 0, 1, 2, 3) > 0"), "1");
  EXPECT_EQ(db.text("select min_x || ',' || min_y || ',' || max_x || ',' || max_y || ',' || identifier from "
                    "gpkg_contents where table_name = 't'"),
            "0.0,1.0,2.0,3.0,ident");
  EXPECT_EQ(db.text("select RenameGeometryTable(NULL, 'Roads', 'Streets')"), "1");
  EXPECT_EQ(db.column("select table_name from gpkg_contents order by table_name"), (Rows{"Streets", "t"}));
  EXPECT_EQ(db.text("select table_name from gpkg_geometry_columns"), "Streets");
  EXPECT_EQ(db.text("select DropGeometryMetadata(NULL, 'Streets')"), "1");
  EXPECT_EQ(db.text("select count(*) from gpkg_geometry_columns"), "0");
}

// The directory is declared first so that it is destroyed last, after the connections to the file
// in it.
TEST(Geometry_columns, assignable_and_valid) {
  Geodatabase_test::Temp_directory dir;
  Spatial_db(dir.file("a.gpkg")).exec("select CreateGpkgTables()");
  // GPKG_IsAssignable comes with a connection set up on a GeoPackage.
  Spatial_db gp(dir.file("a.gpkg"));
  // The first argument of GPKG_IsAssignable is the expected type, the second the actual one. An
  // unusable expected type is an error, while an unknown actual type just gives 0. The two long
  // blobs differ only in their third byte, 00 against 01.
  struct Case {
    const char* call;
    const char* expected;
  } cases[] = {
      {"GPKG_IsAssignable('GEOMETRYCOLLECTION', 'ST_MULTIPOINT')", "1"},
      {"GPKG_IsAssignable('POINT', 'ST_MULTIPOINT')", "0"},
      {"GPKG_IsAssignable('geometry', 'anything')", "0"},
      {"GPKG_IsAssignable('CIRCULARSTRING', 'ST_POINT')", "ERROR: Invalid expected type for GPKG_IsAssignable"},
      {"ST_IsValid(NULL)", "1"},
      {"ST_IsValid(123)", "0"},
      {"ST_IsValid(X'4750000100000000010100000000000000000000000000000000F03F')", "1"},
      {"ST_IsValid(X'4750010100000000010100000000000000000000000000000000F03F')", "0"},
  };
  // The text helper returns a failure as a string starting with ERROR, so results and errors can
  // share one table.
  for (const Case& c : cases) EXPECT_EQ(gp.text(std::string("select ") + c.call), c.expected) << c.call;
  Spatial_db db;
  EXPECT_EQ(db.text("select ST_IsValid(" + vq_literal("POLYGON ((0 0, 1 0, 1 1, 0 0))") + ")"), "1");
  EXPECT_EQ(db.text("select ST_IsValid(" + vq_literal("MULTILINESTRING ((0 0, 1 0), (5 5, 6 6, 7 7))") + ")"), "1");
  EXPECT_EQ(db.text("select ST_IsValid(" + vq_literal("MULTIPOINT ((0 0), (1 0))") + ")"), "1");
  EXPECT_EQ(db.text("select ST_IsValid(X'6400000000000000000000000000000000')"), "0");
  // Cut short by one byte, the stream no longer matches its length.
  const std::string point = vq_literal("POINT (1 2)");
  // The literal ends in two hex digits and a quote. Removing three characters and putting the
  // quote back drops exactly one byte and keeps the SQL well formed.
  EXPECT_EQ(db.text("select ST_IsValid(" + point.substr(0, point.size() - 3) + "')"), "0");
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
