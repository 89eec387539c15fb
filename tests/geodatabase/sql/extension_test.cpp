// Registration of the spatial SQL extension on every connection, its record
// (freed with the connection) and the small SQL functions: ApproxEq,
// Next_RowID, Next_GlobalID.
#include "geodatabase/sql/extension.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "tests/geodatabase/sql/spatial_sql_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::Spatial_db;
using Geodatabase_test::Temp_directory;

TEST(Spatial_sql_registration, every_connection_gets_its_own_record) {
  Spatial_db a;
  EXPECT_EQ(a.text("select ActualMainIsReadOnly()"), "0");
  EXPECT_EQ(a.text("select ActualMainIsReadOnly()"), "1");
  EXPECT_EQ(a.text("select ActualMainIsReadOnly()"), "1");
  Spatial_db b;
  EXPECT_EQ(b.text("select ActualMainIsReadOnly()"), "0");
  // Functions without a record, and argument counts SQLite refuses.
  EXPECT_EQ(a.text("select ApproxEq(1, 1)"), "1");
  EXPECT_EQ(a.text("select length(Next_GlobalID())"), "38");
  EXPECT_NE(a.error("select Next_RowID(1, 2, 3)").find("wrong number of arguments"), std::string::npos);
}

// Another library of the process (GDAL's SpatiaLite start-up does this)
// empties SQLite's list of automatic extensions: the engine's next set-up
// puts the spatial SQL back for the connections opened after it.
TEST(Spatial_sql_registration, survives_a_reset_of_automatic_extensions) {
  Spatial_db before;
  sqlite3_reset_auto_extension();
  sqlite3* bare = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &bare), SQLITE_OK);
  EXPECT_NE(sqlite3_exec(bare, "select GeoDatabaseType()", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(bare);
  Spatial_db after;  // opens after the process-wide set-up, as every engine connection does
  EXPECT_EQ(after.text("select ActualMainIsReadOnly()"), "0");
}

TEST(Approx_eq, compares_within_tolerance) {
  Spatial_db db;
  struct Case {
    const char* arguments;
    const char* expected;
  } cases[] = {
      {"1.0, 1.0 + 1e-15", "1"}, {"1.0, 1.0001", "0"},   {"NULL, 1", "NULL"},   {"2, 2", "1"},
      {"0, 1000", "0"},          {"0, 1e-300", "1"},     {"1000, 0", "0"},      {"0, 0.5", "0"},
      {"-1e10, 1e10", "0"},      {"1e10, 1e10 + 1e-5", "1"}, {"'1.5', 1.5", "1"}, {"-0.0, 0.0", "1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(db.text(std::string("select ApproxEq(") + c.arguments + ")"), c.expected) << c.arguments;
  }
  EXPECT_EQ(db.error("select ApproxEq('a', 1)"), "Invalid argument type for ApproxEq");
}

TEST(Next_global_id, random_version_4_guids) {
  Spatial_db db;
  // {8-4-4-4-12} upper-case hex, version 4, variant 8 to B.
  auto well_formed = [](const std::string& id) {
    if (id.size() != 38 || id.front() != '{' || id.back() != '}') return false;
    for (size_t i = 1; i < 37; ++i) {
      const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
      const char c = id[i];
      if (dash != (c == '-')) return false;
      if (!dash && !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    return id[15] == '4' && std::string("89AB").find(id[20]) != std::string::npos;
  };
  std::string previous;
  for (int i = 0; i < 20; ++i) {
    const std::string id = db.text("select Next_GlobalID()");
    EXPECT_TRUE(well_formed(id)) << id;
    EXPECT_NE(id, previous);
    previous = id;
  }
}

// With and without the statements kept between calls (as the engine's
// connections keep them).
class Next_rowid : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) db_enable_statement_cache(db_.handle());
    db_.exec(
        "create table GDB_TableRegistry (registration_id integer, table_name text);"
        "create table GDB_RowidGenerators (registration_id integer, base_id integer, num_ids integer, "
        "last_id integer);"
        "insert into GDB_TableRegistry values (1, 'Roads'), (2, 'O''Hare'), (3, 'bad');");
  }
  void TearDown() override {
    db_finalize_cached_statements(db_.handle());
    EXPECT_EQ(sqlite3_next_stmt(db_.handle(), nullptr), nullptr);
  }
  Spatial_db db_;
};

INSTANTIATE_TEST_SUITE_P(Statements, Next_rowid, ::testing::Values(false, true));

TEST_P(Next_rowid, blocks_are_used_up_then_unlimited_rows) {
  db_.exec("insert into GDB_RowidGenerators values (1, 100, 3, 0), (1, 500, -1, 0)");
  for (const char* id : {"100", "101", "102", "500", "501"}) {
    EXPECT_EQ(db_.text("select Next_RowID('roads')"), id);
  }
  EXPECT_EQ(db_.text("select count(*) from GDB_RowidGenerators"), "1");
  EXPECT_EQ(db_.text("select num_ids || ',' || base_id || ',' || last_id from GDB_RowidGenerators"), "-1,502,501");
  db_.exec("insert into GDB_RowidGenerators values (2, 7, 1, 0)");
  EXPECT_EQ(db_.text("select Next_RowID(NULL, 'O''Hare')"), "7");
  EXPECT_EQ(db_.text("select Next_RowID('main', 'O''Hare')"),
            "ERROR: Next_RowID: table not found or is not registered with geodatabase.");
  // Kept statements follow the generator table when it is made anew.
  db_.exec("drop table GDB_RowidGenerators; create table GDB_RowidGenerators (registration_id integer, "
           "base_id integer, num_ids integer, last_id integer); insert into GDB_RowidGenerators values (1, 40, -1, 0)");
  EXPECT_EQ(db_.text("select Next_RowID('Roads')"), "40");
  db_.exec("drop table GDB_RowidGenerators");
  EXPECT_EQ(db_.error("select Next_RowID('Roads')"), "Next_RowID requires a Geodatabase.");
}

// The block with most ids left goes first, of equal blocks the one with the
// lowest base_id; an empty block is corrupt before the unlimited row is
// reached.
TEST_P(Next_rowid, takes_the_largest_block_first) {
  db_.exec("insert into GDB_RowidGenerators values (1, 900, 2, 0), (1, 300, 3, 0), (1, 100, 3, 0), (1, 50, -1, 0), "
           "(1, 70, 0, 0)");
  for (const char* id : {"100", "300", "101", "301", "900", "102", "302", "901"}) {
    EXPECT_EQ(db_.text("select Next_RowID('Roads')"), id);
  }
  EXPECT_EQ(db_.error("select Next_RowID('Roads')"), "Next_RowID: Corrupted Generator entry.");
  db_.exec("delete from GDB_RowidGenerators where num_ids = 0");
  EXPECT_EQ(db_.text("select Next_RowID('Roads')"), "50");
  EXPECT_EQ(db_.text("select group_concat(base_id || ':' || num_ids) from GDB_RowidGenerators"), "51:-1");
}

TEST_P(Next_rowid, errors) {
  db_.exec("insert into GDB_RowidGenerators values (3, 1, 0, 0)");
  EXPECT_EQ(db_.error("select Next_RowID('bad')"), "Next_RowID: Corrupted Generator entry.");
  EXPECT_EQ(db_.text("select count(*) from GDB_RowidGenerators where num_ids = 0"), "1");
  EXPECT_EQ(db_.error("select Next_RowID(1, 'roads')"), "Invalid type for argument 1 for Next_RowID");
  EXPECT_EQ(db_.error("select Next_RowID(NULL)"), "Invalid type for table argument for Next_RowID");
  Spatial_db plain;
  EXPECT_EQ(plain.error("select Next_RowID('t')"), "Next_RowID requires a Geodatabase.");
  EXPECT_EQ(plain.error("select Next_RowID(NULL, 't')"), "Next_RowID requires a Geodatabase.");
  EXPECT_EQ(plain.error("select Next_RowID('main', 't')"), "Next_RowID requires a Geodatabase.");
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
