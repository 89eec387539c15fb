// The cursor over a query: stepping past the end, rewinding with the bound
// values, column references that follow the current row, object and global
// ids, the result columns' definitions and moves.
#include <gtest/gtest.h>

#include <boost/uuid/uuid.hpp>
#include <string>
#include <utility>

#include "geodatabase/core/sql_names.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/storage/database.h"
#include "tests/geodatabase/geodatabase_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::error_code_of;

class Cursor_test : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = Database::create_memory_database(4096);
    // Only row 1 has a global id. The NULLs in rows 2 and 3 serve the checks of a missing id.
    db_->execute_sql_(
        "create table t (OBJECTID integer primary key, NAME text, GlobalID uuidtext); insert into t values "
        "(1, 'a', '{11111111-2222-3333-4444-555555555555}'), (2, 'b', NULL), (3, 'c', NULL)");
  }
  Cursor names_from(long long first) {
    const std::string oid = "OBJECTID", gid = "GlobalID";
    // Besides the SQL, the query is told which result columns hold the object id and the global
    // id. get_id() and get_global_id() depend on this.
    Cursor cursor = db_->query("select OBJECTID, NAME, GlobalID from t where OBJECTID >= ? order by OBJECTID", oid, gid);
    cursor.bind(1, first);
    return cursor;
  }
  // Reads from the cursor's present position to the end and uses it up. A cursor already on row 1
  // therefore yields "bc", not "abc".
  static std::string names(Cursor& cursor) {
    std::string seen;
    while (cursor.next()) seen += static_cast<std::string>(cursor["NAME"]);
    return seen;
  }
  std::shared_ptr<Database> db_;
};

TEST_F(Cursor_test, steps_to_the_end_and_rewinds_with_its_binds) {
  Cursor cursor = names_from(2);
  // A new cursor stands before the first row, so next() must be called before any value is read.
  EXPECT_FALSE(cursor.is_on_row());
  EXPECT_EQ(names(cursor), "bc");
  EXPECT_FALSE(cursor.is_on_row());
  // SQLite itself restarts a finished statement when it is stepped again. The cursor has to
  // remember that it reached the end, or a further next() would start over at row 2.
  EXPECT_FALSE(cursor.next());
  EXPECT_FALSE(cursor.next());
  // A reset rewinds but keeps the bound 2, so the same two rows come again.
  cursor.reset();
  EXPECT_EQ(names(cursor), "bc");
  // Rebinding after a reset runs the query with the new value.
  cursor.reset();
  // The reset has to come first, as SQLite refuses to bind to a statement that is still running.
  cursor.bind(1, 1LL);
  EXPECT_EQ(names(cursor), "abc");
}

TEST_F(Cursor_test, a_column_reference_reads_the_current_row) {
  Cursor cursor = names_from(1);
  ASSERT_TRUE(cursor.next());
  // Held as a reference, and found although the column is called NAME. After next() it shows the
  // new row's value, so a caller who needs the old one must copy it first.
  Bound_row_value& name = cursor["name"];
  EXPECT_EQ(static_cast<std::string>(name), "a");
  ASSERT_TRUE(cursor.next());
  EXPECT_EQ(static_cast<std::string>(name), "b");
}

TEST_F(Cursor_test, ids_columns_and_their_errors) {
  Cursor cursor = names_from(1);
  // An unknown column gives the same error before the first row as on a row, checked again below.
  EXPECT_EQ(error_code_of([&] { cursor["Missing"]; }), 42);
  ASSERT_TRUE(cursor.next());
  EXPECT_EQ(cursor.get_id(), 1);
  EXPECT_EQ(to_string(cursor.get_global_id(), Guid_option::braced), "{11111111-2222-3333-4444-555555555555}");
  // The query does not select a column called rowid, yet the name is accepted and gives the object
  // id.
  EXPECT_EQ(static_cast<long long>(cursor["rowid"]), 1);
  EXPECT_EQ(error_code_of([&] { cursor["Missing"]; }), 42);
  ASSERT_TRUE(cursor.next());
  EXPECT_EQ(cursor.get_id(), 2);
  EXPECT_TRUE(cursor["GlobalID"].is_null());
  // A NULL global id can be tested through the column itself, but get_global_id() throws. The code
  // is the one get_id() gives below when the query has no object-id column.
  EXPECT_EQ(error_code_of([&] { cursor.get_global_id(); }), 55);

  // The definitions follow the order of the select list, not that of the table.
  const auto fields = cursor.describe();
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[0].get_name(), "OBJECTID");
  EXPECT_EQ(fields[1].get_name(), "NAME");

  // Without an object-id column the id cannot be read.
  Cursor plain = db_->query("select NAME from t");
  ASSERT_TRUE(plain.next());
  EXPECT_EQ(error_code_of([&] { plain.get_id(); }), 55);
}

TEST_F(Cursor_test, a_moved_cursor_carries_its_position) {
  Cursor first = names_from(1);
  ASSERT_TRUE(first.next());
  // The move happens while the cursor is on row 1. The new cursor stands on that row without
  // calling next(), and goes on with rows 2 and 3 instead of starting again.
  Cursor second(std::move(first));
  EXPECT_TRUE(second.is_on_row());
  EXPECT_EQ(second.get_id(), 1);
  EXPECT_EQ(names(second), "bc");
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
