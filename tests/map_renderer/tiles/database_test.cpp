/*
 * Tests a thin layer over SQLite: connections, nested transactions, prepared statements with named
 * parameters, and a few helpers for SQL text and numbers. Each fixture test works on a database
 * file in a temporary directory of its own. Row counts are taken from outside, by a separate raw
 * connection, so that they show committed work. The limit on waiting for a locked database is
 * state shared by the whole process, which the fixture sets again after each test.
 */
#include "map_renderer/tiles/cache/database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace Database {
namespace {

namespace fs = std::filesystem;

class Database_test : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X characters in place, so the pattern has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/pelltide_database_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    path_ = dir_ + "/tiles.sqlite";
  }
  void TearDown() override {
    // One test lowers this limit to 20 ms; without the reset the tests after it in the process
    // would run with that.
    set_busy_wait_limit(std::chrono::milliseconds(5000));
    fs::remove_all(dir_);
  }

  // A second, raw connection's view of the file.
  int count_rows_() const {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    // Stays -1 when the query cannot run, which no expected count equals, so a missing table is
    // not taken for an empty one.
    int rows = -1;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM t", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
      rows = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
  }

  std::string dir_;
  std::string path_;
};

// The text is copied into out before the statement is finalized, because SQLite's column pointer
// does not outlive the statement.
std::string pragma_text_(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  std::string out;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
    out = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  sqlite3_finalize(statement);
  return out;
}

TEST_F(Database_test, journal_modes) {
  struct Case {
    int mode;
    const char* journal;  // nullptr: no connection
  } const cases[] = {{0, "truncate"}, {1, "delete"}, {2, "memory"}, {3, "wal"}, {4, nullptr}, {-1, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // The connection ends with each pass, so the next mode is set on a file this test no longer
    // holds open. WAL is recorded in the file, while the other modes are not, and here it is the
    // last mode that opens.
    const std::shared_ptr<Connection> connection = Connection::create(path_, c.mode);
    ASSERT_EQ(connection != nullptr, c.journal != nullptr);
    if (connection == nullptr) continue;
    EXPECT_EQ(pragma_text_(connection->handle(), "PRAGMA journal_mode"), c.journal);
    EXPECT_EQ(pragma_text_(connection->handle(), "PRAGMA encoding"), "UTF-8");
  }
  EXPECT_EQ(Connection::create("", 1), nullptr);
}

TEST_F(Database_test, nested_transactions_end_at_the_outermost_level) {
  const std::shared_ptr<Connection> connection = Connection::create(path_, 1);
  ASSERT_NE(connection, nullptr);
  ASSERT_TRUE(connection->exec_SQL("CREATE TABLE t (rowid INTEGER PRIMARY KEY, data BLOB)"));
  EXPECT_FALSE(connection->end_transaction(false));

  // An inner rollback rolls the whole transaction back, even when the outer level commits.
  ASSERT_TRUE(connection->start_transaction());
  ASSERT_TRUE(connection->start_transaction());
  EXPECT_EQ(connection->transaction_depth(), 2);
  ASSERT_TRUE(connection->exec_SQL("INSERT INTO t (data) VALUES (1)"));
  // The argument is true for a rollback and false for a commit. Both calls return true: that
  // reports the level as ended, not the work as kept.
  EXPECT_TRUE(connection->end_transaction(true));
  EXPECT_TRUE(connection->end_transaction(false));
  EXPECT_EQ(count_rows_(), 0);

  // Committed at the outermost level; a transaction object not ended rolls back.
  ASSERT_TRUE(connection->start_transaction());
  ASSERT_TRUE(connection->exec_SQL("INSERT INTO t (data) VALUES (1)"));
  EXPECT_TRUE(connection->end_transaction(false));
  EXPECT_EQ(count_rows_(), 1);
  {
    // Nothing calls end on this object: leaving the block destroys it, which must undo the second
    // insert and bring the depth back to 0.
    const std::shared_ptr<Transaction> transaction = Transaction::create(connection);
    ASSERT_TRUE(transaction->is_open());
    ASSERT_TRUE(connection->exec_SQL("INSERT INTO t (data) VALUES (2)"));
  }
  EXPECT_EQ(connection->transaction_depth(), 0);
  EXPECT_EQ(count_rows_(), 1);
  EXPECT_EQ(Transaction::create(nullptr), nullptr);
}

TEST_F(Database_test, statements_bind_and_step) {
  const std::shared_ptr<Connection> connection = Connection::create(path_, 0);
  ASSERT_NE(connection, nullptr);
  ASSERT_TRUE(connection->exec_SQL("CREATE TABLE t (rowid INTEGER PRIMARY KEY, data BLOB)"));
  EXPECT_EQ(connection->prep_SQL("SELEKT nothing"), nullptr);
  EXPECT_EQ(connection->last_result() & 0xFF, SQLITE_ERROR);

  const std::shared_ptr<Statement> insert = connection->prep_SQL("INSERT INTO t (rowid, data) VALUES (:row_id, :data)");
  ASSERT_NE(insert, nullptr);
  EXPECT_FALSE(bind_int(insert->handle(), ":missing", 1));
  const unsigned char tile[] = {1, 2, 3};
  // 7 * 2^32 + 5 = 30064771077 does not fit 32 bits, so a bind or read that narrowed the value
  // would show in the select below.
  const std::int64_t row_id = (std::int64_t(7) << 32) + 5;
  ASSERT_TRUE(bind_int(insert->handle(), ":row_id", row_id));
  ASSERT_TRUE(bind_blob(insert->handle(), ":data", tile, 3));
  int result = 0;
  // The last argument says what counts as success: false wants the statement done, true wants a
  // row. That is why the second step of the select returns false although SQLite reports no error.
  ASSERT_TRUE(execute_statement(result, insert->handle(), false));
  EXPECT_EQ(result, SQLITE_DONE);
  // The same row again breaks the key: an error, the statement reset.
  EXPECT_FALSE(execute_statement(result, insert->handle(), false));
  EXPECT_EQ(result & 0xFF, SQLITE_CONSTRAINT);

  // data appears twice: the map keeps its first position, 0 and not 2, and lists rowid under its
  // alias r.
  const std::shared_ptr<Statement> select = connection->prep_SQL("SELECT data, rowid AS r, data FROM t");
  ASSERT_NE(select, nullptr);
  ASSERT_TRUE(execute_statement(result, select->handle(), true));
  EXPECT_EQ(sqlite3_column_int64(select->handle(), 1), row_id);
  EXPECT_EQ(sqlite3_column_bytes(select->handle(), 0), 3);
  EXPECT_FALSE(execute_statement(result, select->handle(), true));  // done: no more rows
  const std::shared_ptr<Column_map> columns = Column_map::create(select->handle());
  ASSERT_NE(columns, nullptr);
  EXPECT_EQ(*columns, (std::map<std::string, int>{{"data", 0}, {"r", 1}}));
  EXPECT_EQ(Column_map::create(insert->handle()), nullptr);
}

TEST_F(Database_test, a_busy_database_is_waited_for_a_bounded_time) {
  const std::shared_ptr<Connection> connection = Connection::create(path_, 1);
  ASSERT_NE(connection, nullptr);
  ASSERT_TRUE(connection->exec_SQL("CREATE TABLE t (rowid INTEGER PRIMARY KEY, data BLOB)"));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  // Set after the connection was opened, so the limit has to apply to existing connections too.
  // The exclusive lock is held until the COMMIT below, which leaves giving up as the only way out
  // of the insert.
  set_busy_wait_limit(std::chrono::milliseconds(20));
  EXPECT_FALSE(connection->exec_SQL("INSERT INTO t (data) VALUES (1)"));
  // Locked rather than busy when another test of the process turned on
  // SQLite's shared cache (the geodatabase does).
  const int code = connection->last_result() & 0xFF;
  EXPECT_TRUE(code == SQLITE_BUSY || code == SQLITE_LOCKED) << code;
  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  EXPECT_TRUE(connection->exec_SQL("INSERT INTO t (data) VALUES (1)"));
  EXPECT_EQ(count_rows_(), 1);
}

TEST_F(Database_test, delete_on_close_leaves_no_files) {
  {
    // Mode 0 keeps its journal file after a commit, cut to zero length, so there is a second file
    // to delete when the connection goes.
    const std::shared_ptr<Connection> connection = Connection::create(path_, 0);
    ASSERT_NE(connection, nullptr);
    ASSERT_TRUE(connection->exec_SQL("CREATE TABLE t (data BLOB)"));
    ASSERT_TRUE(connection->start_transaction());
    ASSERT_TRUE(connection->exec_SQL("INSERT INTO t VALUES (1)"));
    ASSERT_TRUE(connection->end_transaction(false));
    connection->set_delete_on_close(true);
    EXPECT_TRUE(fs::exists(path_));
  }
  EXPECT_FALSE(fs::exists(path_));
  EXPECT_FALSE(fs::exists(path_ + "-journal"));
}

// Written as a caller of the connection's declared interface would: the temp
// table made from a name and column text, then names looked up; a name that
// would break quoted SQL text is only ever a bound value.
TEST_F(Database_test, temp_tables_and_table_lookups_by_bound_name) {
  const std::shared_ptr<Connection> connection = Connection::create(path_, 0);
  ASSERT_NE(connection, nullptr);
  ASSERT_TRUE(connection->exec_SQL("CREATE TABLE tiles (data BLOB)"));
  ASSERT_TRUE(connection->create_temp_table("wanted", "level INTEGER, row_id INTEGER"));
  EXPECT_TRUE(connection->exec_SQL("INSERT INTO wanted (level, row_id) VALUES (3, 7)"));
  EXPECT_FALSE(connection->create_temp_table("wanted", "level INTEGER"));  // already there
  struct Case {
    const char* name;
    bool exists;
  };
  // Temp tables are listed in a schema table of their own, so finding wanted takes a lookup there
  // as well.
  const Case cases[] = {
      {"tiles", true},   {"wanted", true},        {"missing", false},
      {"", false},       {"x' OR '1'='1", false}, {"tiles\" OR name = 'tiles", false},
  };
  for (const Case& c : cases) EXPECT_EQ(connection->table_exists(c.name), c.exists) << c.name;
  // The temp table lives with its connection only.
  const std::shared_ptr<Connection> other = Connection::create(path_, 0);
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(other->table_exists("tiles"));
  EXPECT_FALSE(other->table_exists("wanted"));
}

TEST(Database, keywords_and_magnitudes) {
  for (const char* word : {"select", "Select", "SELECT", "current_timestamp", "WHERE"}) EXPECT_TRUE(is_keyword(word));
  for (const char* word : {"selects", "", "tile", "lod_1"}) EXPECT_FALSE(is_keyword(word));
  // power is a power of ten, and value is cut to a whole multiple of it: 15 / 10 = 1.5 rounds to 2
  // and gives 20, -15 rounds away from zero to -20, and without rounding 19 and -19 drop to 10 and
  // -10.
  struct Case {
    double value;
    int power;
    bool round;
    double expected;
  } const cases[] = {{12.3, 1, true, 10}, {15, 1, true, 20}, {-15, 1, true, -20}, {19, 1, false, 10},
                     {-19, 1, false, -10}, {0.0449, -2, true, 0.04}, {0, 3, true, 0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(magnitude_(c.value, c.power, c.round), c.expected) << c.value;
  free_data(nullptr);
  free_data(new unsigned char[4]);
}

}  // namespace
}  // namespace Database
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
