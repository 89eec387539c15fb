// The SQLite connection: opening and creating files, running SQL texts,
// transactions as savepoints and the transaction time behind
// gdb_transaction_time().
#include "geodatabase/storage/sqlite_database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "geodatabase/storage/database.h"
#include "geodatabase/storage/sqlite_functions.h"
#include "tests/geodatabase/geodatabase_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::error_code_of;
using Geodatabase_test::Raw_db;
using Geodatabase_test::Temp_directory;

// The cast is unchecked, so `db` must be backed by a `Sqlite_database`. The returned handle is
// borrowed and is of no use once that connection is closed.
sqlite3* handle_of(const std::shared_ptr<Database>& db) {
  return static_cast<Sqlite_database&>(db->get_connection_()).get_handle();
}

// Every SQL text the connection runs, in order.
struct Sql_trace {
  std::vector<std::string> statements;
  // SQLite takes a plain function pointer, so the lambda captures nothing and gets the object back
  // through `self`. The object's own address is registered: a copy or a moved instance would not
  // receive the statements. Each text is copied into a string because SQLite's pointer is only
  // good during the callback.
  explicit Sql_trace(sqlite3* handle) {
    sqlite3_trace_v2(
        handle, SQLITE_TRACE_STMT,
        [](unsigned, void* self, void*, void* text) {
          static_cast<Sql_trace*>(self)->statements.emplace_back(static_cast<const char*>(text));
          return 0;
        },
        this);
  }
};

TEST(Sqlite_database, open_missing_file_fails_with_12_and_creates_nothing) {
  Temp_directory dir;
  const std::string path = dir.file("missing.geodatabase");
  EXPECT_EQ(error_code_of([&] { Sqlite::open_database(path); }), 12);
  // Opening with SQLite's create flag could leave an empty file behind, so the error code alone
  // would not prove that nothing was made.
  EXPECT_FALSE(file_exists(path));
}

TEST(Sqlite_database, text_file_opens_and_fails_at_its_first_statement) {
  Temp_directory dir;
  const std::string path = dir.file("notes.txt");
  // SQLite looks at the file header only when a statement first needs the database, so the open
  // below succeeds and the error comes from the select. The text is longer than the 100-byte
  // header, so it is read as a wrong header and not as a short or empty file.
  Geodatabase_test::write_file(path, std::string(4096, 'x'));
  auto db = Sqlite::open_database(path);
  EXPECT_EQ(error_code_of([&] { db->execute_sql_("select * from sqlite_master"); }), 25);
}

TEST(Sqlite_database, read_only_file_opens_read_only) {
  Temp_directory dir;
  const std::string path = dir.file("ro.geodatabase");
  {
    // The inner block drops the writing connection before the modes change, so the later open
    // starts from a closed file.
    auto db = Sqlite::create_database(path, false, 4096);
    db->execute_sql_("create table t (a integer); insert into t values (1)");
  }
  ::chmod(dir.path.c_str(), 0755);
  ::chmod(path.c_str(), 0444);
  // File modes do not bind root: the check runs as an unprivileged user.
  EXPECT_TRUE(Geodatabase_test::run_unprivileged([&] {
    auto db = Sqlite::open_database(path);
    Cursor rows = db->query("select a from t");
    const bool read = rows.next() && static_cast<long long>(rows["a"]) == 1;
    // The cursor is reset before the insert so that no read is still active on the connection. The
    // insert is tried only if the read gave 1, so a true result proves both halves.
    rows.reset();
    return read && error_code_of([&] { db->execute_sql_("insert into t values (2)"); }) == 6;
  }));
}

TEST(Sqlite_database, delete_on_close_removes_only_its_own_temporary_file) {
  Temp_directory dir;
  for (bool remove : {true, false}) {
    const std::string path = dir.file(remove ? "temp.geodatabase" : "kept.geodatabase");
    auto db = Sqlite::create_database(path, remove, 4096);
    db->execute_sql_("create table t (a)");
    // Only the connection is closed here; `db` itself stays alive, so its closed state can still
    // be asked for.
    db->get_connection_().close();
    EXPECT_TRUE(db->is_closed_());
    EXPECT_EQ(file_exists(path), !remove) << path;
  }
}

TEST(Sqlite_database, execute_sql_runs_every_statement_and_stops_at_a_failure) {
  Temp_directory dir;
  auto db = Sqlite::create_database(dir.file("a.geodatabase"), false, 4096);
  // After the last semicolon only a comment is left, which SQLite prepares to no statement at all.
  // That tail must count as the end of the text and not as an error.
  db->execute_sql_("create table t (a integer); insert into t values (1);\n insert into t values (2); -- done");
  std::string text;
  // The batch is not atomic: 3 is inserted, the misspelt statement fails, and 5 is never reached.
  EXPECT_EQ(error_code_of([&] { db->execute_sql_("insert into t values (3); insret into t values (4); insert into t values (5)"); },
                          &text),
            0);
  // The brackets hold everything from the failing statement on, including the space before it;
  // statements that already ran are left out.
  EXPECT_EQ(text, "near \"insret\": syntax error[ insret into t values (4); insert into t values (5)]");
  EXPECT_EQ(error_code_of([&] { db->execute_sql_("selct 1"); }, &text), 0);
  EXPECT_EQ(text, "near \"selct\": syntax error[selct 1]");
  EXPECT_EQ(error_code_of([&] { db->execute_sql_("insert into t values (6); insert into missing values (1)"); }), 0);
  db->get_connection_().close();
  Raw_db raw(dir.file("a.geodatabase"));
  // 3 and 6 come from the two batches that failed later on, which shows that work done before a
  // failure stays.
  EXPECT_EQ(raw.text("select group_concat(a) from t"), "1,2,3,6");
}

TEST(Sqlite_database, transactions_nest_as_savepoints) {
  Temp_directory dir;
  auto db = Sqlite::create_database(dir.file("t.geodatabase"), false, 4096);
  sqlite3* handle = handle_of(db);
  Sql_trace trace(handle);
  auto outer = db->create_transaction();
  EXPECT_EQ(error_code_of([&] { outer->commit(); }), 60);
  EXPECT_EQ(error_code_of([&] { outer->abort(); }), 60);
  outer->start();
  EXPECT_EQ(error_code_of([&] { outer->start(); }), 59);
  // Autocommit is 0 only while SQLite has a transaction open, so this checks the engine itself and
  // not just the wrapper's flag.
  EXPECT_EQ(sqlite3_get_autocommit(handle), 0);
  auto inner = db->create_transaction();
  inner->start();
  const std::string savepoint = trace.statements.back();
  ASSERT_EQ(savepoint.size(), std::string("savepoint t").size() + 32);
  // The search starts at 11, the length of "savepoint t", so it covers just the 32 characters
  // after the prefix.
  EXPECT_EQ(savepoint.find_first_not_of("0123456789ABCDEF", 11), std::string::npos) << savepoint;
  inner->commit();
  // `substr(10)` cuts "savepoint " but keeps the leading "t", giving the full name: the release
  // must name the very savepoint that was opened.
  EXPECT_EQ(trace.statements.back(), "release " + savepoint.substr(10));
  auto forgotten = db->create_transaction();
  // Left started on purpose: committing the outermost transaction also ends each savepoint still
  // open inside it.
  forgotten->start();
  outer->commit();
  EXPECT_EQ(trace.statements.back(), "commit transaction");
  EXPECT_FALSE(db->in_transaction());
  EXPECT_EQ(sqlite3_get_autocommit(handle), 1);
  // The outermost ended: the nested one has no SQL left to end.
  EXPECT_FALSE(forgotten->is_started());
  const std::size_t before = trace.statements.size();
  // Destroying a started nested transaction would roll back to its savepoint, but that name no
  // longer exists in SQLite. The unchanged count proves that the destructor ran nothing.
  forgotten.reset();
  EXPECT_EQ(trace.statements.size(), before);
}

TEST(Sqlite_database, aborted_savepoint_keeps_the_outer_work) {
  Temp_directory dir;
  const std::string path = dir.file("t.geodatabase");
  auto db = Sqlite::create_database(path, false, 4096);
  db->execute_sql_("create table t (a integer)");
  auto outer = db->create_transaction();
  outer->start();
  db->execute_sql_("insert into t values (1)");
  {
    auto inner = db->create_transaction();
    inner->start();
    db->execute_sql_("insert into t values (2)");
    // Destroyed while started: rolled back to its savepoint.
  }
  outer->commit();
  db->get_connection_().close();
  Raw_db raw(path);
  EXPECT_EQ(raw.text("select group_concat(a) from t"), "1");
}

TEST(Sqlite_database, abort_after_sqlite_rolled_back_by_itself_ends_the_transaction) {
  // SQLite rolls a transaction back itself after a full disk, an I/O error
  // or running out of memory; a plain "rollback" leaves the same state.
  Temp_directory dir;
  const std::string path = dir.file("t.geodatabase");
  auto db = Sqlite::create_database(path, false, 4096);
  db->execute_sql_("create table t (a integer)");
  for (bool abort_inner_first : {true, false}) {
    SCOPED_TRACE(abort_inner_first);
    auto outer = db->create_transaction();
    outer->start();
    db->execute_sql_("insert into t values (1)");
    auto inner = db->create_transaction();
    inner->start();
    // This goes past both transaction objects, so they still count as started although SQLite has
    // nothing open.
    db->execute_sql_("rollback");
    // The work is gone: committing fails, and the transaction stays to be aborted.
    EXPECT_EQ(error_code_of([&] { outer->commit(); }), 0);
    EXPECT_TRUE(outer->is_started());
    // -1 is the result when no error is raised. Whichever object is aborted first, both must end,
    // although there is no transaction left to roll back.
    EXPECT_EQ(error_code_of([&] { (abort_inner_first ? inner : outer)->abort(); }), -1);
    EXPECT_FALSE(db->in_transaction());
    EXPECT_FALSE(outer->is_started());
    EXPECT_FALSE(inner->is_started());
    // The next transaction is an outermost one again.
    auto next = db->create_transaction();
    next->start();
    db->execute_sql_("insert into t values (2)");
    next->commit();
  }
  EXPECT_EQ(sqlite3_get_autocommit(handle_of(db)), 1);
  db->get_connection_().close();
  // Each of the two rounds leaves one 2 from its `next` transaction, while the 1s vanished with
  // the rollback.
  EXPECT_EQ(Raw_db(path).text("select group_concat(a) from t"), "2,2");
}

// A change-tracked table (its edit view marks it) whose latest stamp lies
// `ahead_ms` in the future.
void make_tracked_table(const std::shared_ptr<Database>& db, long long ahead_ms) {
  db->execute_sql_("create table parcels (id integer primary key, gdb_from_date realdate, gdb_to_date realdate)");
  db->execute_sql_("create view parcels_evw as select * from parcels");
  // The stamp is computed in milliseconds and then stored as a Julian date, the same form that
  // `julianday` gives for the other column.
  const double stamp = Common::Date_time::from_unix_milliseconds(
                           Common::Date_time::now().to_unix_milliseconds() + ahead_ms)
                           .to_julian_date();
  Command insert = db->create_command("insert into parcels (gdb_from_date, gdb_to_date) values (?, julianday('9999-12-31 23:59:59'))");
  insert.bind(1, stamp);
  insert.execute();
}

TEST(Sqlite_database, transaction_time_refuses_a_clock_behind_the_last_write) {
  Temp_directory dir;
  const struct {
    long long ahead_ms;
    // A lead of 60000 ms is refused with 91, while 400 ms passes (-1), so a small clock difference
    // is tolerated. The exact limit between the two is not pinned here.
    int code;
  } cases[] = {{60000, 91}, {400, -1}};
  for (const auto& c : cases) {
    const std::string path = dir.file("clock" + std::to_string(c.ahead_ms) + ".geodatabase");
    {
      auto db = Sqlite::create_database(path, false, 4096);
      make_tracked_table(db, c.ahead_ms);
    }
    // The file is opened anew, so the latest stamp has to be found in the stored table and not
    // remembered from the insert.
    auto db = Sqlite::open_database(path);
    auto transaction = db->create_transaction();
    transaction->start();
    Command stamp = db->create_command("insert into parcels (gdb_from_date) values (gdb_transaction_time())");
    EXPECT_EQ(error_code_of([&] { stamp.execute(); }), c.code) << c.ahead_ms;
    // The statement is reset before the abort, also when it failed, so that it is not still
    // pending during the rollback.
    stamp.get_command_().reset();
    transaction->abort();
  }
}

TEST(Sqlite_database, pinned_upload_time_is_stamped_as_given) {
  Temp_directory dir;
  auto db = Sqlite::create_database(dir.file("pin.geodatabase"), false, 4096);
  // The table's last stamp is a minute ahead, the same lead that makes an ordinary transaction
  // time fail with 91. A pinned time must get through regardless.
  make_tracked_table(db, 60000);
  const auto old = Common::Date_time::from_unix_milliseconds(1000000000000LL);
  db->get_connection_().set_last_upload_time(old);
  // Both times are set, and the check below expects the pinned one (September 2001) and not the
  // current time, so the upload time takes precedence.
  db->get_connection_().set_transaction_time(Common::Date_time::now());
  Cursor cursor = db->query("select gdb_transaction_time() as t");
  ASSERT_TRUE(cursor.next());
  EXPECT_DOUBLE_EQ(static_cast<double>(cursor["t"]), old.to_julian_date());
  cursor.reset();
  db->get_connection_().clear_last_upload_time();
}

TEST(Sqlite_database, temp_directory_is_set_for_every_connection_and_cleared_by_empty_text) {
  Temp_directory dir;
  Sqlite::set_temp_directory(dir.path);
  EXPECT_EQ(Sqlite::get_temp_directory(), dir.path);
  // SQLite's own connections read the same setting.
  Raw_db any(":memory:", SQLITE_OPEN_READWRITE);
  EXPECT_EQ(any.text("PRAGMA temp_store_directory"), dir.path);
  // `any` is already open and still sees the new value, because SQLite keeps this setting per
  // process and not per connection. The "again" directory is never created here, so the setter
  // must accept a path that does not exist.
  Sqlite::set_temp_directory(dir.path + "/again");
  EXPECT_EQ(any.text("PRAGMA temp_store_directory"), dir.path + "/again");
  // Clearing also keeps this test's directory from staying in force for later tests in the same
  // process.
  Sqlite::set_temp_directory("");
  EXPECT_EQ(Sqlite::get_temp_directory(), "");
  EXPECT_EQ(any.text("PRAGMA temp_store_directory"), "");
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
