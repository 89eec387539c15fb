// One edit lands whole or not at all: outside a caller's transaction in a
// transaction of its own, inside one left to the caller's.
#include "geodatabase/storage/edit_savepoint.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "geodatabase/storage/database.h"
#include "geodatabase/storage/sqlite_functions.h"
#include "tests/geodatabase/geodatabase_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::Raw_db;
using Geodatabase_test::Temp_directory;

// Two statements of one edit, the second followed by a failure when asked.
void edit(const std::shared_ptr<Database>& db, int value, bool fail) {
  Edit_savepoint savepoint(db);
  db->execute_sql_("insert into rows values (" + std::to_string(value) + ")");
  db->execute_sql_("update counter set n = n + 1");
  if (fail) throw std::runtime_error("edit failed");
  savepoint.commit();
}

TEST(Edit_savepoint, an_edit_lands_whole_or_not_at_all) {
  Temp_directory dir;
  const std::string path = dir.file("t.geodatabase");
  auto db = Sqlite::create_database(path, false, 4096);
  db->execute_sql_("create table rows (a integer); create table counter (n integer); insert into counter values (0)");
  const auto stored = [&] {
    Raw_db raw(path);
    return raw.text("select ifnull(group_concat(a), '') || '|' || (select n from counter) from rows");
  };

  // Outside a transaction: its own, committed or rolled back.
  {
    Edit_savepoint savepoint(db);
    EXPECT_TRUE(savepoint.owns_transaction());
    EXPECT_TRUE(db->in_transaction());
  }
  EXPECT_FALSE(db->in_transaction());
  edit(db, 1, false);
  EXPECT_THROW(edit(db, 2, true), std::runtime_error);
  EXPECT_FALSE(db->in_transaction());
  EXPECT_EQ(stored(), "1|1");

  // Inside a caller's transaction: nothing of its own; the caller decides.
  auto caller = db->create_transaction();
  caller->start();
  {
    Edit_savepoint savepoint(db);
    EXPECT_FALSE(savepoint.owns_transaction());
  }
  edit(db, 3, false);
  EXPECT_THROW(edit(db, 4, true), std::runtime_error);
  EXPECT_TRUE(db->in_transaction());
  caller->abort();
  EXPECT_EQ(stored(), "1|1");
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
