// Databases: opening, creating, sharing per thread, closing and deleting
// files, the transaction registry, GUIDs and page settings.
#include "geodatabase/storage/database.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "geodatabase/catalog/catalog_dataset.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/storage/database_cache.h"
#include "geodatabase/storage/sqlite_database.h"
#include "geodatabase/storage/sqlite_functions.h"
#include "tests/geodatabase/geodatabase_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::error_code_of;
using Geodatabase_test::Raw_db;
using Geodatabase_test::Temp_directory;

// Googletest builds a new fixture object for each test, so each one works in its own temporary
// directory and names such as a.geodatabase can repeat from test to test.
class Database_test : public ::testing::Test {
 protected:
  // A geodatabase file on disk, its database released.
  std::string make_file(const std::string& name) {
    const std::string path = dir_.file(name);
    auto db = Database::create_database(path, Create_option::fail_existing, 4096);
    // The table t marks the file: a test that later finds no t in sqlite_master knows that it is
    // looking at a new file and not at this one.
    db->execute_sql_("create table t (a integer)");
    // Closing takes the database out of sharing, so the first open in a test makes a new object
    // instead of getting this one back.
    Database::close(db);
    return path;
  }
  Temp_directory dir_;
};

TEST_F(Database_test, one_file_gives_one_database_per_thread_whatever_the_spelling) {
  const std::string path = make_file("roads.geodatabase");
  ::symlink(path.c_str(), dir_.file("link.geodatabase").c_str());
  // Holding db matters for the whole test: sharing lasts only while somebody owns the database, so
  // without this pointer the opens below would have nothing to return.
  auto db = Database::open_database(path);
  EXPECT_EQ(Database::open_database(path), db);
  EXPECT_EQ(Database::open_database(dir_.path + "/./roads.geodatabase"), db);
  EXPECT_EQ(Database::open_database(dir_.file("link.geodatabase")), db);
  // With a null buffer getcwd allocates the result itself, hence the free below. The working
  // directory belongs to the whole process and is put back before the thread starts.
  char* cwd = ::getcwd(nullptr, 0);
  ASSERT_EQ(::chdir(dir_.path.c_str()), 0);
  EXPECT_EQ(Database::open_database("roads.geodatabase"), db);
  ASSERT_EQ(::chdir(cwd), 0);
  std::free(cwd);
  // Declared outside the thread so that its database outlives the thread. Both objects are then
  // alive when compared, and different pointers really mean two databases on one file.
  std::shared_ptr<Database> other;
  std::thread([&] { other = Database::open_database(path); }).join();
  EXPECT_NE(other, nullptr);
  EXPECT_NE(other, db);
}

TEST_F(Database_test, names_differing_in_case_are_two_files) {
  // Needs a file system that tells case apart. On one that does not, the second make_file would
  // meet the first file and fail under fail_existing.
  const std::string lower = make_file("parcels.geodatabase");
  const std::string upper = make_file("PARCELS.geodatabase");
  auto a = Database::open_database(lower);
  auto b = Database::open_database(upper);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->get_file(), lower);
  EXPECT_EQ(b->get_file(), upper);
}

TEST_F(Database_test, closed_database_is_not_shared_again) {
  const std::string path = make_file("a.geodatabase");
  auto db = Database::open_database(path);
  // The test still owns db after the close, so it is the closed state, and not an expired pointer,
  // that must keep the next open from returning it.
  Database::close(db);
  EXPECT_TRUE(db->is_closed_());
  auto again = Database::open_database(path);
  EXPECT_NE(again, db);
  EXPECT_FALSE(again->is_closed_());
}

TEST_F(Database_test, cache_holds_only_live_databases) {
  const std::string path = make_file("a.geodatabase");
  // A cache object made here finds what Database::open_database registered, so the entries are
  // shared between cache objects and do not belong to this one.
  Database_cache cache;
  {
    auto db = Database::open_database(path);
    EXPECT_EQ(cache.get_database(path).lock(), db);
  }
  // The cache keeps weak pointers: leaving the block dropped the last owner, and the lookup gives
  // an expired pointer instead of keeping the database open.
  EXPECT_TRUE(cache.get_database(path).expired());
  // Two separate objects on one file, which Database::open_database would not give on a single
  // thread. They show what happens when both are added for the same file.
  auto first = Sqlite::open_database(path);
  auto second = Sqlite::open_database(path);
  cache.add_database(first);
  cache.add_database(second);
  // The entry added first stays while its database is alive; adding second does not replace it.
  EXPECT_EQ(cache.get_database(path).lock(), first);
  // Removal goes by the object and not by its path. Otherwise closing a database that was never
  // the shared one would stop the sharing of the one that is.
  cache.remove_database(second);
  EXPECT_EQ(cache.get_database(path).lock(), first);
  cache.remove_database(first);
  EXPECT_TRUE(cache.get_database(path).expired());
  // Memory databases have no file to be found by.
  auto memory = Database::create_memory_database(4096);
  cache.add_database(memory);
  EXPECT_TRUE(cache.get_database(memory->get_file()).expired());
}

TEST_F(Database_test, create_database_over_an_existing_file) {
  const std::string path = make_file("a.geodatabase");
  std::string text;
  // The error text is the bare path, so a caller can show which file was in the way.
  EXPECT_EQ(error_code_of([&] { Database::create_database(path, Create_option::fail_existing, 4096); }, &text), 29);
  EXPECT_EQ(text, path);
  auto open = Database::open_database(path);
  // An existing file that is already open on this thread comes back as the same object, just as
  // with open_database.
  EXPECT_EQ(Database::create_database(path, Create_option::use_existing, 4096), open);
  Database::close(open);
  // The page size differs from the 4096 of the old file, so the 8192 read back below can only come
  // from a newly written one, as does the missing table t.
  auto fresh = Database::create_database(path, Create_option::replace_existing, 8192);
  Cursor tables = fresh->query("select count(*) as n from sqlite_master where name = 't'");
  ASSERT_TRUE(tables.next());
  EXPECT_EQ(static_cast<long long>(tables["n"]), 0);
  // A created database already has what is_gdb looks for, with no dataset added to it.
  EXPECT_TRUE(Catalog_dataset::is_gdb(*fresh));
  EXPECT_EQ(get_page_size(fresh), 8192);
}

TEST_F(Database_test, a_deleted_files_database_never_answers_for_a_new_file_at_its_path) {
  // Each round leaves the deleted file's database alive, as a caller that
  // never closed it would; the file system is free to give the new file the
  // old one's inode.
  const std::string path = dir_.file("reborn.geodatabase");
  // Owning the old databases also keeps their addresses in use, so a pointer that differs from
  // each of them is a proof and not an accident of memory reuse.
  std::vector<std::shared_ptr<Database>> deleted;
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    auto fresh = Database::create_database(path, Create_option::fail_existing, 4096);
    EXPECT_EQ(fresh->get_file(), path);
    for (const auto& old : deleted) EXPECT_NE(fresh, old);
    auto opened = Database::open_database(path);
    EXPECT_EQ(opened, fresh);
    // The name differs by round, so a table left from an earlier round cannot satisfy the check.
    const std::string table = "written_in_round_" + std::to_string(round);
    opened->execute_sql_("create table " + table + " (a integer)");
    {
      // A separate connection with a private cache opens whatever is now at the path. Had the
      // write gone to the deleted file behind an old database, the count here would be 0.
      Raw_db raw(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_PRIVATECACHE);
      EXPECT_EQ(raw.text("select count(*) from sqlite_master where name = '" + table + "'"), "1");
    }
    deleted.push_back(fresh);
    // Removing the name while a connection has the file open leaves the old contents alive under
    // that connection, which is how writes could vanish unnoticed.
    ASSERT_EQ(std::remove(path.c_str()), 0);
  }
}

TEST_F(Database_test, a_cached_database_that_lost_its_file_gives_way) {
  // The cache knows files by (device, inode). Once the old connection let
  // go of its file and the file was deleted, the file system may give a new
  // file at the path the same inode: the old entry must not answer for it.
  const std::string path = dir_.file("freed.geodatabase");
  auto old = Database::create_database(path, Create_option::fail_existing, 4096);
  Database_cache::File_identity before;
  ASSERT_TRUE(Database_cache::identify(path, before));
  // The connection is closed directly and not through Database::close, so the cache is not told.
  // The object is still owned by old, so its weak entry does not expire either.
  old->get_connection_().close();
  ASSERT_EQ(std::remove(path.c_str()), 0);
  auto fresh = Database::create_database(path, Create_option::fail_existing, 4096);
  Database_cache::File_identity after;
  ASSERT_TRUE(Database_cache::identify(path, after));
  // Whether or not the inode came back, the path answers with the new file.
  EXPECT_EQ(Database_cache().get_database(path).lock(), fresh);
  EXPECT_EQ(Database::open_database(path), fresh);
  fresh->execute_sql_("create table written_after (a integer)");
  Raw_db raw(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_PRIVATECACHE);
  EXPECT_EQ(raw.text("select count(*) from sqlite_master where name = 'written_after'"), "1");
  // Reuse of the inode is up to the file system, so it is recorded and not asserted. The property
  // tells which of the two cases a run really covered.
  RecordProperty("inode_reused", before.inode == after.inode ? "yes" : "no");
}

TEST_F(Database_test, page_size_is_set_before_anything_is_written) {
  const std::string path = dir_.file("pages.geodatabase");
  {
    auto db = Database::create_database(path, Create_option::fail_existing, 4096);
    // SQLite fixes the page size when it first writes the file, so the requested size must be set
    // before this statement, and before any catalog table.
    db->execute_sql_("create table t (a)");
    EXPECT_EQ(get_page_size(db), 4096);
    db->set_cache_size(100);
    Database::close(db);
  }
  // Asking a new connection reads the size from the file itself and not from a setting remembered
  // by the engine's connection.
  Raw_db raw(path);
  EXPECT_EQ(raw.text("PRAGMA page_size"), "4096");
}

TEST_F(Database_test, temporary_database_replaces_only_an_older_geodatabase) {
  const std::string path = make_file("temp.geodatabase");
  auto db = Database::create_temp_database(path, 4096);
  {
    Cursor tables = db->query("select count(*) as n from sqlite_master where name = 't'");
    ASSERT_TRUE(tables.next());
    EXPECT_EQ(static_cast<long long>(tables["n"]), 0);
  }
  db->execute_sql_("create table u (b)");
  Database::close(db);
  // A temporary database takes its file along when it is closed, even when the path was given by
  // the caller.
  EXPECT_FALSE(file_exists(path));

  const std::string notes = dir_.file("notes.txt");
  Geodatabase_test::write_file(notes, "not a database");
  // The file is checked before it is replaced: one that is not a geodatabase gives 25 and must
  // still be there afterwards.
  EXPECT_EQ(error_code_of([&] { Database::create_temp_database(notes, 4096); }), 25);
  EXPECT_TRUE(file_exists(notes));

  auto anonymous = Database::create_database(false, 4096);
  anonymous->execute_sql_("create table t (a)");
  // Checked after a table was written, since SQLite may put off creating a file until the first
  // write.
  EXPECT_FALSE(file_exists(anonymous->get_file()));
}

TEST_F(Database_test, delete_database_removes_only_geodatabases) {
  const std::string path = make_file("a.geodatabase");
  auto open = Database::open_database(path);
  Database::delete_database(path);
  // Deleting by path closes the database this thread has open on the file, although the caller
  // still owns it.
  EXPECT_TRUE(open->is_closed_());
  EXPECT_FALSE(file_exists(path));
  EXPECT_EQ(error_code_of([&] { Database::delete_database(path); }), 30);
  // An empty path names no file and does nothing, unlike a path whose file is missing, which gives
  // 30.
  EXPECT_NO_THROW(Database::delete_database(std::string()));
  // The empty file is a case of its own: SQLite accepts a file of zero bytes as an empty database,
  // yet it is no geodatabase and must not be deleted.
  for (const std::string& bytes : {std::string("plain text"), std::string()}) {
    const std::string other = dir_.file("other.txt");
    Geodatabase_test::write_file(other, bytes);
    EXPECT_EQ(error_code_of([&] { Database::delete_database(other); }), 25);
    EXPECT_TRUE(file_exists(other));
  }
  ::mkdir(dir_.file("folder").c_str(), 0700);
  EXPECT_EQ(error_code_of([&] { Database::delete_database(dir_.file("folder")); }), 25);

  const std::string second = make_file("b.geodatabase");
  auto db = Database::open_database(second);
  Database::delete_database(db);
  EXPECT_FALSE(file_exists(second));
}

TEST_F(Database_test, nested_transactions_keep_the_transaction_time) {
  auto db = Database::create_memory_database(4096);
  auto outer = db->create_transaction();
  outer->start();
  EXPECT_TRUE(db->in_transaction());
  // Taken after the outer start and compared after the inner commit: rows written anywhere in the
  // nest share one time, and an inner transaction must not move it.
  const auto t = db->get_connection_().get_transaction_time();
  auto inner = db->create_transaction();
  inner->start();
  inner->commit();
  EXPECT_EQ(db->get_connection_().get_transaction_time().to_unix_milliseconds(), t.to_unix_milliseconds());
  // Only the outermost commit ends the transaction.
  outer->commit();
  EXPECT_FALSE(db->in_transaction());
}

TEST_F(Database_test, guids_are_random_version_4) {
  auto db = Database::create_memory_database(4096);
  const std::string a = to_string(db->create_guid(), Guid_option::plain);
  const std::string b = to_string(db->create_guid(), Guid_option::plain);
  EXPECT_NE(a, b);
  // Each database draws its own sequence: one seeded alike would repeat
  // the GlobalIDs of every earlier session.
  const std::string other = to_string(Database::create_memory_database(4096)->create_guid(), Guid_option::plain);
  EXPECT_NE(other, a);
  for (const std::string& g : {a, b}) {
    // The plain form has 32 digits and no braces or hyphens, so {00112233-4455-6677-8899-...} has
    // its third group at index 12 and its fourth at 16. The first digit of the third group is the
    // version.
    EXPECT_EQ(g[12], '4') << g;
    // The top two bits of this digit are the variant, binary 10, which leaves 8, 9, A and B.
    EXPECT_NE(std::string("89AB").find(g[16]), std::string::npos) << g;
  }
}

TEST_F(Database_test, query_names_its_global_id_column) {
  auto db = Database::create_memory_database(4096);
  db->execute_sql_("create table t (gid uuidtext, v text); insert into t values ('{00112233-4455-6677-8899-AABBCCDDEEFF}', 'x')");
  // Given in capitals while the column is gid: the name is matched without regard to case.
  const std::string gid = "GID";
  Cursor rows = db->query("select gid, v from t", nullptr, &gid);
  ASSERT_TRUE(rows.next());
  EXPECT_TRUE(rows.get_command_().has_global_id());
  EXPECT_EQ(to_string(rows.get_command_().get_global_id(), Guid_option::plain), "00112233445566778899AABBCCDDEEFF");
  EXPECT_EQ(rows.get_command_().get_column_type(1), Value_type::text);
  // A table made by plain SQL is not listed as a dataset.
  EXPECT_TRUE(db->list_all().empty());
}

TEST_F(Database_test, commands_need_a_shared_database) {
  // The object is not owned by a shared_ptr, so it cannot hand out a shared pointer to itself for
  // a transaction to hold, and the standard library throws.
  Database unshared(std::make_unique<Sqlite_database>());
  EXPECT_THROW(unshared.create_transaction(), std::bad_weak_ptr);
}

TEST_F(Database_test, the_sync_lock_is_kept_in_the_workspace_item) {
  const std::string path = dir_.file("locked.geodatabase");
  auto db = Database::create_database(path, Create_option::fail_existing, 4096);
  db->lock_for_sync({0xAB, 0x01});
  const std::string workspace = "SELECT Definition FROM GDB_Items WHERE Name = 'Workspace'";
  // The device bytes appear as capital hex digits with leading zeros, so 0xAB, 0x01 reads AB01. A
  // second connection sees them, so the lock is already committed when lock_for_sync returns.
  EXPECT_NE(Raw_db(path).text(workspace).find("<Path>" + db->get_file() + "</Path><DeviceID>AB01</DeviceID>"),
            std::string::npos);
  // A lock already set stays, even for the same device.
  EXPECT_EQ(error_code_of([&] { db->lock_for_sync({0xAB, 0x01}); }), 99);
  EXPECT_EQ(error_code_of([&] { db->lock_for_sync({0x02}); }), 99);
  EXPECT_NE(Raw_db(path).text(workspace).find("<DeviceID>AB01</DeviceID>"), std::string::npos);
  Database::close(db);
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
