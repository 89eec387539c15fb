// The spatial-index SQL functions and the VTSpIndex and GPVTSpIndex virtual
// tables: indexes created, filled, kept current by their triggers, rebuilt
// and dropped, the R*Tree rows checked through SQLite, envelope searches,
// and the fill loop's failures rolled back.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "tests/geodatabase/sql/spatial_sql_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::Spatial_db;
using Geodatabase_test::vq_literal;

using Rows = std::vector<std::string>;

// A geodatabase-style schema with a registered line column and three rows.
class Spatial_index : public ::testing::Test {
 protected:
  // The registry comes first, because AddGeometryColumn records its column there. The registered
  // srid 4326 is also the default of vq_literal, so the blobs insert() writes lie on the grid of
  // this column.
  void SetUp() override {
    db_.exec("select CreateOGCTables(); create table roads (name text)");
    db_.exec("select AddGeometryColumn(NULL, 'roads', 'shape', 4326, 'linestring')");
    insert(1, "LINESTRING (0 0, 1 1)");
    insert(2, "LINESTRING (10 10, 11 12)");
    insert(3, "LINESTRING (5 5, 6 6)");
    // Row 4 keeps a NULL shape. It gets no index entry, so a filled index holds three rows, while
    // a search without an index still returns four row ids.
    db_.exec("insert into roads (rowid, name) values (4, 'no shape')");
  }
  // The row id is given explicitly, so the expected index entries and search results can name the
  // rows they come from.
  void insert(int rowid, const std::string& wkt) {
    db_.exec("insert into roads (rowid, shape) values (" + std::to_string(rowid) + ", " + vq_literal(wkt) + ")");
  }
  // Reads the R*Tree directly, one text per entry in the form pkid:minx,maxx,miny,maxy. An R*Tree
  // keeps its bounds as 32-bit floats, hence the rounding. round() returns a real, so a bound of 1
  // prints as 1.0.
  Rows index_rows() {
    return db_.column("select pkid || ':' || round(minx, 3) || ',' || round(maxx, 3) || ',' || round(miny, 3) || ','"
                      " || round(maxy, 3) from st_spindex__roads_shape order by pkid");
  }
  // The virtual table takes its input as equality constraints: the table to search and the shape
  // whose envelope is the filter. The answer is the set of matching row ids, sorted here so that
  // results compare in a fixed order.
  Rows search(const std::string& wkt, const std::string& table = "roads") {
    return db_.column("select rowid from st_vtspindex_interface where f_table_name = '" + table +
                      "' and filter_shape = " + vq_literal(wkt) + " order by rowid");
  }
  Spatial_db db_;
};

TEST_F(Spatial_index, create_fills_boxes_triggers_and_registration) {
  // The type is passed in lower case and accepted. The registration below still reads RTREEXY in
  // capitals.
  EXPECT_EQ(db_.text("select CreateSpatialIndex(NULL, 'roads', 'shape', 'rtreexy')"), "1");
  // Row 2 runs from (10, 10) to (11, 12), so its entry is minx 10, maxx 11, miny 10, maxy 12. Row
  // 4 is missing because it has no shape.
  EXPECT_EQ(index_rows(), (Rows{"1:0.0,1.0,0.0,1.0", "2:10.0,11.0,10.0,12.0", "3:5.0,6.0,5.0,6.0"}));
  EXPECT_EQ(db_.text("select spatial_index_type from st_geometry_columns"), "RTREEXY");
  EXPECT_EQ(db_.column("select name from sqlite_master where type = 'trigger' order by name"),
            (Rows{"st_delete_trigger_roads_shape", "st_insert_trigger_roads_shape", "st_update1_trigger_roads_shape",
                  "st_update_trigger_roads_shape"}));
  // A second creation is an error, not a silent rebuild. The call names no schema, yet the message
  // says "main".
  EXPECT_EQ(db_.error("select CreateSpatialIndex(NULL, 'roads', 'shape', 'RTREEXY')"),
            "CreateSpatialIndex: Column \"main\".\"roads\".\"shape\" already has a spatial index.");
  // The triggers keep the index current.
  insert(5, "LINESTRING (20 20, 21 21)");
  // A changed shape replaces the box under the same pkid: entry 1 goes from 0..1 to -3..-2 on both
  // axes.
  db_.exec("update roads set shape = " + vq_literal("LINESTRING (-3 -3, -2 -2)") + " where rowid = 1");
  db_.exec("delete from roads where rowid = 2");
  // Setting the shape to NULL must remove the entry, since no box is left to find the row by.
  db_.exec("update roads set shape = NULL where rowid = 3");
  // The row id changes together with the shape column, which counts as updated because it stands
  // in the SET list, even with an unchanged value. The entry has to move from 5 to 50 without
  // leaving the old one behind.
  db_.exec("update roads set rowid = 50, shape = shape where rowid = 5");
  // Of the rows 1, 2, 3 and 5 that had entries, 2 was deleted, 3 lost its shape and 5 became 50.
  // That leaves 1 with its new box and 50 with the box of 5.
  EXPECT_EQ(index_rows(), (Rows{"1:-3.0,-2.0,-3.0,-2.0", "50:20.0,21.0,20.0,21.0"}));
  // Rebuilt from the table, and dropped with its triggers.
  db_.exec("delete from st_spindex__roads_shape");
  // The delete above went straight to the index table, so no trigger on roads ran and the table
  // still has its shapes. The rebuild finds the two rows with a shape, 1 and 50.
  EXPECT_EQ(db_.text("select RebuildSpatialIndex('main', 'roads', 'shape')"), "1");
  EXPECT_EQ(index_rows().size(), 2u);
  EXPECT_EQ(db_.text("select DropSpatialIndex(NULL, 'roads', 'shape')"), "1");
  // The pattern covers the index table and its triggers alike, since their names all start with
  // st_ and end with roads_shape.
  EXPECT_EQ(db_.text("select count(*) from sqlite_master where name like 'st_%roads_shape'"), "0");
  EXPECT_EQ(db_.text("select spatial_index_type from st_geometry_columns"), "NONE");
}

TEST_F(Spatial_index, envelope_searches) {
  // Without an index every row id answers.
  EXPECT_EQ(search("POINT (100 100)"), (Rows{"1", "2", "3", "4"}));
  db_.exec("select CreateSpatialIndex(NULL, 'roads', 'shape', 'RTREEXY')");
  // The filter's envelope is 0.5..5.5 on both axes. It overlaps the box of row 1 (0..1) and that
  // of row 3 (5..6), but not row 2, which starts at 10.
  EXPECT_EQ(search("POLYGON ((0.5 0.5, 5.5 0.5, 5.5 5.5, 0.5 5.5, 0.5 0.5))"), (Rows{"1", "3"}));
  // Touching counts as a match: (1, 1) is just the corner of the box of row 1.
  EXPECT_EQ(search("POINT (1 1)"), (Rows{"1"}));
  // The same search returned all four row ids before the index existed, so an empty result shows
  // that the index is now used.
  EXPECT_EQ(search("POINT (100 100)"), Rows{});
  // Unusable shapes give no rows and no error.
  for (const char* shape : {"NULL", "1", "X'6400000000000000000000000000000000'", "X'650000000100000004010000000000000000000000'"}) {
    // The shape is pasted in as SQL source, so NULL and 1 arrive as a null and an integer instead
    // of text. column() also fails the test on an SQL error, which is how the absence of an error
    // is checked.
    EXPECT_EQ(db_.column(std::string("select rowid from st_vtspindex_interface where f_table_name = 'roads' and "
                                     "filter_shape = ") + shape),
              Rows{})
        << shape;
  }
  // With no filter shape at all the result is empty too, not the full list of rows.
  EXPECT_EQ(db_.column("select rowid from st_vtspindex_interface where f_table_name = 'roads'"), Rows{});
  // An unknown table, unlike an unusable shape, is an error. text() is used because it returns the
  // failure as a string, where column() would fail the test.
  EXPECT_EQ(db_.text("select rowid from st_vtspindex_interface where f_table_name = 'nosuch' and filter_shape = " +
                     vq_literal("POINT (1 1)")),
            "ERROR: SQL logic error");
  // Columns read NULL; only the rowid carries the answer.
  EXPECT_EQ(db_.text("select quote(f_table_name) || quote(filter_shape) from st_vtspindex_interface where "
                     "f_table_name = 'roads' and filter_shape = " + vq_literal("POINT (1 1)")),
            "NULLNULL");
  // A view over the registered table answers with its row ids.
  db_.exec("create view road_view as select rowid as id, shape from roads");
  // The view exposes the row id under the name id, and the search still returns the row id of
  // roads: (5.5, 5.5) lies in the 5..6 box of row 3.
  EXPECT_EQ(search("POINT (5.5 5.5)", "road_view"), (Rows{"3"}));
  // As the inner loop of a join, each outer row starts a fresh scan.
  db_.exec("create table probes (n, g); insert into probes values (1, " + vq_literal("POINT (1 1)") +
           "), (2, NULL), (3, " + vq_literal("POINT (10.5 11)") + ")");
  // Probe 1 finds row 1 and probe 3, at (10.5, 11), falls in the box of row 2. Probe 2 has a NULL
  // shape and must yield nothing; a row left from the scan before it would show up here as 2:1.
  EXPECT_EQ(db_.column("select p.n || ':' || v.rowid from probes p, st_vtspindex_interface v where v.f_table_name = "
                       "'roads' and v.filter_shape = p.g order by p.n"),
            (Rows{"1:1", "3:2"}));
  // Only the failure is checked for these two statements, not the wording of the message.
  EXPECT_NE(db_.error("alter table st_vtspindex_interface rename to x"), "");
  EXPECT_NE(db_.error("insert into st_vtspindex_interface values ('main', 'roads', NULL)"), "");
}

TEST_F(Spatial_index, refusals_and_leftovers) {
  struct Case {
    const char* call;
    const char* message;
  } cases[] = {
      {"select CreateSpatialIndex(NULL, 'roads', 'shape', 'GRID')", "CreateSpatialIndex: Unsuppported Spatial Index type"},
      {"select CreateSpatialIndex(1, 'roads', 'shape', 'RTREEXY')", "Invalid type for argument 1 for CreateSpatialIndex"},
      {"select CreateSpatialIndex(NULL, 'nosuch', 'shape', 'RTREEXY')",
       "CreateSpatialIndex: Table \"main\".\"nosuch\" not found."},
      {"select RebuildSpatialIndex(NULL, 'roads', 'shape')",
       "RebuildSpatialIndex: Column \"main\".\"roads\".\"shape\" doesn't have a spatial index."},
      {"select InsertIndexEntry('st_spindex__roads_shape', X'00', 1, 2)", "InsertIndexEntry: Invalid geometry blob "},
      {"select UpdateIndexEntry('st_spindex__roads_shape', NULL, 'a', 2)", "Invalid type for argument 3 for UpdateIndexEntry"},
  };
  // The calls can share one database because each is refused and leaves no index behind. The
  // rebuild case depends on that: it expects roads to have no index. Messages are compared in
  // full, including a trailing blank.
  for (const Case& c : cases) EXPECT_EQ(db_.error(c.call), c.message) << c.call;
  // No table of this name exists, so the length must be checked before the table is looked up;
  // otherwise the answer would be "not found".
  const std::string long_name(161, 't');
  EXPECT_EQ(db_.error("select CreateSpatialIndex(NULL, '" + long_name + "', 'shape', 'RTREEXY')"),
            "Table name too long for CreateSpatialIndex");
  // A blob whose srid has no spatial reference entry.
  EXPECT_EQ(db_.error("select InsertIndexEntry('st_spindex__roads_shape', " + vq_literal("POINT (1 1)").replace(4, 6, "FFFF0F") + ", 1, 2)"),
            "InsertIndexEntry failed with QXV error -255:'Spatial reference entry does not exist':[1]");
  // An index table left from an earlier attempt is emptied and refilled.
  db_.exec("create virtual table st_spindex__roads_shape using rtree (pkid, minx, maxx, miny, maxy);"
           "insert into st_spindex__roads_shape values (99, 0, 0, 0, 0)");
  EXPECT_EQ(db_.text("select CreateSpatialIndex(NULL, 'roads', 'shape', 'RTREEXY')"), "1");
  // Three entries are those of rows 1 to 3. A fourth would mean that the leftover entry 99 had
  // survived.
  EXPECT_EQ(index_rows().size(), 3u);
  // No registry: nothing to do.
  Spatial_db plain;
  // CreateOGCTables is not called on this connection, so there is no st_geometry_columns to look
  // in. Both calls then answer 0 and raise no error.
  plain.exec("create table t (g)");
  EXPECT_EQ(plain.text("select CreateSpatialIndex(NULL, 't', 'g', 'RTREEXY')"), "0");
  EXPECT_EQ(plain.text("select DropSpatialIndex(NULL, 't', 'g')"), "0");
}

// A row whose geometry cannot be read in the middle of the fill: the error
// is reported and the partial index rolled back. The shape is a generated
// column whose function fails for row 3 once armed.
bool fail_row_3 = false;

// Called with the row's id and its raw blob. It returns the blob unchanged, so g reads the same as
// raw, except for id 3 while fail_row_3 is set.
void shape_of(sqlite3_context* context, int, sqlite3_value** argv) {
  if (fail_row_3 && sqlite3_value_int(argv[0]) == 3) {
    sqlite3_result_error(context, "row 3 unreadable", -1);
  } else {
    sqlite3_result_value(context, argv[1]);
  }
}

TEST(Spatial_index_fill, failing_row_rolls_the_index_back) {
  Spatial_db db;
  // SQLite accepts only deterministic functions in a generated column, so without
  // SQLITE_DETERMINISTIC the create table below would fail.
  ASSERT_EQ(sqlite3_create_function(db.handle(), "shape_of", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                    shape_of, nullptr, nullptr),
            SQLITE_OK);
  fail_row_3 = false;
  // g is not declared STORED, so SQLite computes it at each read. That is what lets a flag set
  // after the inserts make the fill fail. The column is registered by a direct insert, with index
  // type NONE.
  db.exec("select CreateOGCTables(); create table t (id integer primary key, raw blob, g blob as (shape_of(id, raw)));"
          "insert into st_geometry_columns (f_table_name, f_geometry_column, geometry_type, coord_dimension, srid, "
          "spatial_index_type) values ('t', 'g', 1, 2, 4326, 'NONE')");
  for (int id = 1; id <= 4; ++id) {
    db.exec("insert into t (id, raw) values (" + std::to_string(id) + ", " + vq_literal("POINT (1 1)") + ")");
  }
  fail_row_3 = true;
  // The text given to sqlite3_result_error reaches the caller inside the function's own message,
  // with SQLite's generic error code 1.
  EXPECT_EQ(db.error("select CreateSpatialIndex(NULL, 't', 'g', 'RTREEXY')"),
            "CreateSpatialIndex failed with SQLite error 1:'row 3 unreadable':[9]");
  // The flag is a global of the whole test program, so it is cleared as soon as the failing call
  // is over.
  fail_row_3 = false;
  // The pattern also matches the shadow tables in which an R*Tree keeps its data, since their
  // names begin with that of the index table.
  EXPECT_EQ(db.text("select count(*) from sqlite_master where name like 'st_spindex%' or type = 'trigger'"), "0");
  EXPECT_EQ(db.text("select spatial_index_type from st_geometry_columns"), "NONE");
}

TEST(Spatial_index_rebuild_all, skips_integer_primary_keys) {
  Spatial_db db;
  // One table has an integer primary key. The other has an apostrophe in its name, which has to be
  // quoted in each statement the functions build from it.
  db.exec("select CreateOGCTables(); create table keyed (id integer primary key); create table \"O'Hare\" (a)");
  db.exec("select AddGeometryColumn(NULL, 'keyed', 'shape', 4326, 'point')");
  db.exec("select AddGeometryColumn(NULL, 'O''Hare', 'shape', 4326, 'point')");
  db.exec("insert into \"O'Hare\" (shape) values (" + vq_literal("POINT (3 4)") + ")");
  db.exec("select CreateSpatialIndex(NULL, 'keyed', 'shape', 'RTREEXY')");
  db.exec("select CreateSpatialIndex(NULL, 'O''Hare', 'shape', 'RTREEXY')");
  // Emptied behind the triggers' back, so the count of 1 below can only come from the rebuild of
  // all indexes.
  db.exec("delete from \"st_spindex__O'Hare_shape\"");
  EXPECT_EQ(db.text("select RebuildAllSpatialIndexes()"), "1");
  EXPECT_EQ(db.text("select count(*) from \"st_spindex__O'Hare_shape\""), "1");
  // The function is called without arguments; even a NULL argument is refused.
  EXPECT_EQ(db.error("select RebuildAllSpatialIndexes(NULL)"), "Invalid argument type for RebuildAllSpatialIndexes");
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
