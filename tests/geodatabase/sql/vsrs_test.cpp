// The VSRS virtual table st_spatial_reference_systems: predefined systems by
// srid, authority and text, the stored user-defined rows from srid 300000,
// the refused changes of predefined rows, and the full scan's order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "projection/factory/database.h"
#include "tests/geodatabase/sql/spatial_sql_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::Spatial_db;
using Rows = std::vector<std::string>;

class Vsrs : public ::testing::Test {
 protected:
  // CreateOGCTables sets up the system table and its stored rows for the connection. Each test
  // gets a new in-memory database, so rows added by one are not seen by another.
  void SetUp() override { db_.exec("select CreateOGCTables()"); }
  Spatial_db db_;
};

TEST_F(Vsrs, predefined_rows_by_srid_authority_and_text) {
  // The srid and the authority's own number can differ: srid 0 is listed with auth_srid 4326.
  EXPECT_EQ(db_.text("select srid || ',' || auth_srid from st_spatial_reference_systems where srid = 0"), "0,4326");
  EXPECT_EQ(db_.text("select auth_name || ',' || auth_srid || ',' || object_flags from st_spatial_reference_systems "
                     "where srid = 4326"),
            "EPSG,4326,589952");
  const std::string wkt = db_.text("select srtext from st_spatial_reference_systems where srid = 4326");
  // rfind with position 0 can match only at the start of the string, so this is a "begins with"
  // test.
  EXPECT_EQ(wkt.rfind("GEOGCS[\"GCS_WGS_1984\"", 0), 0u) << wkt;
  // The grid of the engine's spatial reference, as the blobs use it.
  EXPECT_EQ(db_.text("select falsex || ',' || falsey || ',' || xyunits from st_spatial_reference_systems where srid "
                     "= 4326"),
            "-400.0,-400.0,1000000000.0");
  // The authority name is matched without regard to case: 'epsg' finds the rows listed as EPSG.
  EXPECT_EQ(db_.text("select count(*) from st_spatial_reference_systems where auth_name = 'epsg' and auth_srid = 4326"),
            "1");
  // The text just read leads back to the same srid, so srtext works as a search key as well as a
  // result.
  EXPECT_EQ(db_.text("select srid from st_spatial_reference_systems where srtext = '" + wkt + "'"), "4326");
  // The srid must be an integer. The text '4326' is not converted and finds nothing, without an
  // error.
  EXPECT_EQ(db_.text("select count(*) from st_spatial_reference_systems where srid = '4326'"), "0");
  // An srid that is not defined gives no row instead of an error.
  EXPECT_EQ(db_.text("select count(*) from st_spatial_reference_systems where srid = 1"), "0");
}

TEST_F(Vsrs, stored_rows_from_300000) {
  // This row is already present after CreateOGCTables, before the test stores anything.
  EXPECT_EQ(db_.text("select auth_name || ',' || srtext || ',' || xyunits from st_spatial_reference_systems where "
                     "srid = 300000"),
            "KALDO,UNKNOWN,10000.0");
  // No srid is given, so the row gets the next one after 300000. falsez is passed as NULL and
  // zunits is left out; they read back as the defaults 0.0 and 1.0.
  db_.exec("insert into st_spatial_reference_systems (auth_name, srtext, falsex, falsey, xyunits, falsez) values "
           "('mine', 'LOCAL', 1, 2, 100, NULL)");
  EXPECT_EQ(db_.text("select srid || ',' || falsez || ',' || zunits || ',' || object_flags from "
                     "st_spatial_reference_systems where srid = 300001"),
            "300001,0.0,1.0,1");
  // The auxiliary table holds the stored rows only, here 300000 and 300001. None of the predefined
  // systems is counted.
  EXPECT_EQ(db_.text("select count(*) from st_aux_spatial_reference_systems"), "2");
  // Deleting a predefined row fails, and the message is SQLite's standard text for SQLITE_AUTH.
  EXPECT_EQ(db_.error("delete from st_spatial_reference_systems where srid = 4326"), "authorization denied");
  // The update succeeds, since exec() would report an error, yet changes nothing: the text is
  // still LOCAL afterwards. Callers cannot tell from the result code that the update had no
  // effect.
  db_.exec("update st_spatial_reference_systems set srtext = 'changed' where srid = 300001");
  EXPECT_EQ(db_.text("select srtext from st_spatial_reference_systems where srid = 300001"), "LOCAL");
  // A stored row, unlike a predefined one, can be deleted, which leaves only 300000.
  db_.exec("delete from st_spatial_reference_systems where srid = 300001");
  EXPECT_EQ(db_.text("select count(*) from st_aux_spatial_reference_systems"), "1");
  EXPECT_NE(db_.error("alter table st_spatial_reference_systems rename to x"), "");
}

TEST_F(Vsrs, full_scan_lists_predefined_then_stored) {
  // The query has no order by, so this is the order in which the table itself delivers its rows.
  const Rows srids = db_.column("select srid from st_spatial_reference_systems");
  ASSERT_GT(srids.size(), 1000u);
  // The condition i + 1 < size() keeps the last row out of the comparison. That row is the stored
  // one, checked separately below; the predefined rows before it must rise strictly, which also
  // rules out duplicates.
  for (size_t i = 1; i + 1 < srids.size(); ++i) EXPECT_LT(std::stoll(srids[i - 1]), std::stoll(srids[i])) << i;
  EXPECT_EQ(srids.back(), "300000");
}

// Every column of a row as one text.
const char* const vsrs_test_row_ =
    "select quote(srid) || '|' || quote(auth_name) || '|' || quote(auth_srid) || '|' || quote(srtext) || '|' || "
    "quote(falsex) || '|' || quote(falsey) || '|' || quote(xyunits) || '|' || quote(falsez) || '|' || "
    "quote(zunits) || '|' || quote(falsem) || '|' || quote(munits) || '|' || quote(xycluster_tol) || '|' || "
    "quote(zcluster_tol) || '|' || quote(mcluster_tol) || '|' || quote(object_flags) from "
    "st_spatial_reference_systems";

// A full scan reads rows computed once and shared between scans and
// connections: each equals what a lookup by srid computes, and they follow
// the engine's database list (a disabled built-in database lists nothing).
TEST_F(Vsrs, full_scan_rows_equal_lookups_and_follow_the_database_list) {
  // The first scan is kept as the reference for a second connection, for single lookups and for
  // the scan after the database list has been restored.
  const Rows scan = db_.column(vsrs_test_row_);
  ASSERT_GT(scan.size(), 1000u);
  Spatial_db other;
  other.exec("select CreateOGCTables()");
  EXPECT_EQ(other.column(vsrs_test_row_), scan);
  for (const char* srid : {"4267", "3857", "4326", "32631", "300000"}) {
    // The lookup builds the same text from all columns, so one differing value in a row is enough
    // for the search in the scan to fail.
    const std::string row = db_.text(std::string(vsrs_test_row_) + " where srid = " + srid);
    EXPECT_NE(std::find(scan.begin(), scan.end(), row), scan.end()) << row;
  }

  const int builtin = Projection::pe_database_id(0);
  Projection::pe_database_info_t info;
  // These are ASSERTs so that the test stops before disabling anything other than the built-in
  // database.
  ASSERT_EQ(Projection::pe_database_info(builtin, &info), 0);
  ASSERT_STREQ(info.name, "builtin");
  ASSERT_EQ(Projection::pe_database_enable(builtin, 0), 0);
  const Rows without = db_.column("select srid from st_spatial_reference_systems");
  // Enabled again before the result is checked. The list belongs to the process and not to a
  // connection, so leaving the database disabled would affect the tests that follow.
  Projection::pe_database_enable(builtin, 1);
  // Rows shared from the first scan must not be served while the database is off. Only the stored
  // row is left, because it comes from the connection's own table.
  EXPECT_EQ(without, Rows{"300000"});
  EXPECT_EQ(db_.column(vsrs_test_row_), scan);
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
