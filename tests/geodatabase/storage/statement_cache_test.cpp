// The connection's cache of idle query statements, seen through queries of
// one text: a statement goes back when its cursor is done and the next query
// of the text takes it, never while a cursor still steps it; none outlives a
// schema change; idle ones are bounded and finalised before the connection
// closes.
#include "geodatabase/storage/statement_cache.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "geodatabase/schema/field_definition.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/storage/sqlite_database.h"
#include "tests/geodatabase/geodatabase_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::error_code_of;
using Geodatabase_test::Temp_directory;

const char names_from_[] = "select NAME from t where OBJECTID >= ? order by OBJECTID";

class Statement_cache_test : public ::testing::Test {
 protected:
  void SetUp() override { open_(); }
  void TearDown() override {
    if (db_) Database::close(db_);
  }
  void open_() {
    db_ = Database::create_database(path_, Create_option::use_existing, 4096);
    db_->execute_sql_(
        "create table if not exists t (OBJECTID integer primary key, NAME text);"
        "insert or ignore into t values (1, 'a'), (2, 'b'), (3, 'c')");
  }
  sqlite3* handle_() const { return static_cast<Sqlite_database&>(db_->get_connection_()).get_handle(); }
  // The statements of the connection prepared from `sql`, live or idle.
  std::vector<sqlite3_stmt*> statements_of_(const std::string& sql) const {
    std::vector<sqlite3_stmt*> found;
    for (sqlite3_stmt* s = sqlite3_next_stmt(handle_(), nullptr); s != nullptr; s = sqlite3_next_stmt(handle_(), s)) {
      if (sql == sqlite3_sql(s)) found.push_back(s);
    }
    return found;
  }
  Cursor names_from(long long first) {
    Cursor cursor = db_->query(names_from_);
    cursor.bind(1, first);
    return cursor;
  }
  static std::string step_(Cursor& cursor, int rows) {
    std::string seen;
    for (int i = 0; i < rows && cursor.next(); ++i) seen += static_cast<std::string>(cursor["NAME"]);
    return seen;
  }

  Temp_directory dir_;
  std::string path_ = dir_.file("cache.geodatabase");
  std::shared_ptr<Database> db_;
};

TEST_F(Statement_cache_test, a_query_of_the_same_text_takes_the_statement_back) {
  {
    Cursor first = names_from(2);
    EXPECT_EQ(step_(first, 1), "b");  // left before its end
  }
  Cursor second = db_->query(names_from_);
  // The earlier value is not bound any more: NULL matches no row.
  EXPECT_EQ(step_(second, 9), "");
  second.reset();
  second.bind(1, 1LL);
  EXPECT_EQ(step_(second, 9), "abc");
  const auto statements = statements_of_(names_from_);
  ASSERT_EQ(statements.size(), 1u);
  EXPECT_EQ(sqlite3_stmt_status(statements[0], SQLITE_STMTSTATUS_RUN, 0), 3);
}

TEST_F(Statement_cache_test, two_cursors_of_one_text_step_apart) {
  Cursor first = names_from(1);
  EXPECT_EQ(step_(first, 1), "a");
  Cursor second = names_from(2);
  EXPECT_EQ(step_(second, 1), "b");
  EXPECT_EQ(step_(first, 9), "bc");
  EXPECT_EQ(step_(second, 9), "c");
  EXPECT_EQ(statements_of_(names_from_).size(), 2u);
}

TEST_F(Statement_cache_test, no_statement_is_taken_again_after_a_schema_change) {
  const std::string all = "select * from t order by OBJECTID";
  {
    // One statement idle and one held across the change.
    Cursor held = db_->query(all);
    EXPECT_EQ(db_->query(all).describe().size(), 2u);
    db_->execute_sql_("alter table t add column POP integer default 7");
  }
  {
    Cursor altered = db_->query(all);
    // The new columns before the first step too.
    const std::vector<Field_definition> fields = altered.describe();
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[2].get_name(), "POP");
    ASSERT_TRUE(altered.next());
    EXPECT_EQ(static_cast<int>(altered["POP"]), 7);
  }
  // A probe of a table fails at once once it is gone, dropped or rolled back.
  auto transaction = db_->create_transaction();
  transaction->start();
  db_->execute_sql_("create table u (a)");
  db_->query("select 1 from u");
  transaction->abort();
  db_->query("select 1 from t");
  db_->execute_sql_("drop table t");
  for (const char* probe : {"select 1 from t", "select 1 from u"}) {
    EXPECT_NE(error_code_of([&] { db_->query(probe); }), -1) << probe;
  }
}

TEST_F(Statement_cache_test, idle_statements_are_bounded_and_finalised_at_close) {
  for (std::size_t i = 0; i < Statement_cache::capacity + 4; ++i) {
    Cursor cursor = db_->query("select NAME from t where OBJECTID = " + std::to_string(i));
    cursor.next();
  }
  std::size_t idle = 0;
  for (sqlite3_stmt* s = sqlite3_next_stmt(handle_(), nullptr); s != nullptr; s = sqlite3_next_stmt(handle_(), s)) {
    if (std::string(sqlite3_sql(s)).rfind("select NAME from t where OBJECTID = ", 0) == 0) ++idle;
  }
  EXPECT_EQ(idle, Statement_cache::capacity);
  // SQLite closes no connection with a statement alive.
  Database::close(db_);
  EXPECT_TRUE(db_->is_closed_());
  open_();
  Cursor reopened = names_from(2);
  EXPECT_EQ(step_(reopened, 9), "bc");
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
