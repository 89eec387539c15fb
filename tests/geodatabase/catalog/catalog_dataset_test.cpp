// The catalog of a geodatabase: creation, the test for a catalog, opening,
// and the upgrade of files of release 103001 or older.
#include "geodatabase/catalog/catalog_dataset.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "geodatabase/ddl/change_tracking.h"
#include "geodatabase/ddl/table_ddl.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/storage/sqlite_functions.h"
#include "tests/geodatabase/geodatabase_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::error_code_of;
using Geodatabase_test::Raw_db;
using Geodatabase_test::Temp_directory;

TEST(Catalog_dataset, creation_failing_leaves_the_database_as_it_was) {
  auto db = Sqlite::create_temp_database(true, 4096);
  db->execute_sql_("CREATE TABLE GDB_Layers (x integer)");
  Catalog_dataset catalog;
  EXPECT_NE(error_code_of([&] { catalog.create_catalog_dataset(db); }), -1);
  EXPECT_FALSE(catalog.is_bound());
  Cursor names = db->query("SELECT group_concat(name) AS names FROM sqlite_master");
  ASSERT_TRUE(names.next());
  EXPECT_EQ(static_cast<std::string>(names["names"]), "GDB_Layers");
}

TEST(Catalog_dataset, is_gdb_needs_all_four_item_tables) {
  EXPECT_TRUE(Catalog_dataset_base::is_gdb(*Database::create_memory_database(4096)));
  const char* tables[] = {"GDB_Items", "GDB_ItemTypes", "GDB_ItemRelationshipTypes", "GDB_ItemRelationships"};
  for (const char* missing : tables) {
    auto db = Sqlite::create_temp_database(true, 4096);
    for (const char* table : tables) {
      if (table != missing) db->execute_sql_(std::string("CREATE TABLE ") + table + " (ObjectID integer)");
    }
    EXPECT_FALSE(Catalog_dataset_base::is_gdb(*db)) << missing;
  }
}

// A geodatabase file with the change-tracked table Parcels registered in
// its catalog, released.
class Opening : public ::testing::Test {
 protected:
  void SetUp() override {
    auto db = Database::create_database(path_, Create_option::fail_existing, 4096);
    Table_definition parcels("Parcels");
    parcels.add_field(Field_definition("OBJECTID", Value_type::object_id, 0), Create_option::fail_existing);
    parcels.add_field(Field_definition("Name", Value_type::text, Nullable::nullable, 50), Create_option::fail_existing);
    parcels.add_field(Field_definition("GlobalID", Value_type::global_id, 0), Create_option::fail_existing);
    parcels.set_change_tracked(true);
    create_table_basic(db, parcels);
    setup_change_tracking(db, parcels, Item_type::table);
    db->get_catalog_dataset_()->create_item({Item_type::table, "Parcels"}, parcels, nullptr);
    db->execute_sql_("insert into Parcels_evw (Name, GlobalID) values ('a', '{G1}')");
    Database::close(db);
  }
  // Changes the file through a connection of its own.
  void change(const std::string& sql) {
    auto db = Sqlite::open_database(path_);
    db->execute_sql_(sql);
  }
  std::string release() { return Raw_db(path_).text("SELECT group_concat(release) FROM GDB_Version"); }
  std::string update_trigger() {
    return Raw_db(path_).text("SELECT sql FROM sqlite_master WHERE name = 'Parcels_evw_update'");
  }
  // An old file whose update trigger is not the one the table's definition
  // makes.
  void make_old_release() {
    change(
        "UPDATE GDB_Version SET release = 103001; DROP TRIGGER Parcels_evw_update; "
        "CREATE TRIGGER Parcels_evw_update INSTEAD OF UPDATE ON Parcels_evw BEGIN SELECT 1; END");
  }

  Temp_directory dir_;
  std::string path_ = dir_.file("opened.geodatabase");
};

// Without the workspace item, or without the table of items at all, the
// file is no geodatabase: the item is not found, and the file is named, as
// a damaged geodatabase without the item (the path alone said nothing of
// what is missing), as no geodatabase at all without the table.
TEST_F(Opening, needs_the_workspace_item) {
  change("DELETE FROM GDB_Items WHERE Name = 'Workspace'");
  std::string text;
  EXPECT_EQ(error_code_of([&] { Database::open_database(path_); }, &text), 35);
  EXPECT_EQ(text, path_ + ": a damaged geodatabase (its catalog holds no Workspace item)");
  change("DROP TABLE GDB_Items");
  EXPECT_EQ(error_code_of([&] { Database::open_database(path_); }, &text), 35);
  EXPECT_EQ(text, path_ + ": not a geodatabase (a SQLite database without its catalog)");
}

TEST_F(Opening, releases_from_103002_on_and_an_empty_version_table_stay) {
  for (const char* kept : {"103002", "103003"}) {
    change(std::string("UPDATE GDB_Version SET release = ") + kept);
    auto db = Database::open_database(path_);
    Database::close(db);
    EXPECT_EQ(release(), kept);
  }
  change("DELETE FROM GDB_Version");
  auto db = Database::open_database(path_);
  EXPECT_TRUE(db->get_catalog_dataset_()->is_bound());
  Database::close(db);
  EXPECT_EQ(Raw_db(path_).text("SELECT count(*) FROM GDB_Version"), "0");
}

TEST_F(Opening, an_old_release_is_upgraded_in_one_transaction) {
  const std::string current = update_trigger();
  make_old_release();
  const std::string old = update_trigger();
  ASSERT_NE(old, current);
  // An upgrade whose last step is refused keeps nothing of its first.
  change("CREATE TRIGGER refuse_upgrade BEFORE UPDATE ON GDB_Version BEGIN SELECT raise(abort, 'refused'); END");
  EXPECT_NE(error_code_of([&] { Database::open_database(path_); }), -1);
  EXPECT_EQ(release(), "103001");
  EXPECT_EQ(update_trigger(), old);
  change("DROP TRIGGER refuse_upgrade");
  auto db = Database::open_database(path_);
  EXPECT_FALSE(db->in_transaction());
  // The trigger made anew keeps versions again.
  db->execute_sql_("update Parcels_evw set Name = 'b'");
  Database::close(db);
  EXPECT_EQ(release(), "103003");
  EXPECT_EQ(update_trigger(), current);
  EXPECT_EQ(Raw_db(path_).text("SELECT group_concat(Name) FROM (SELECT Name FROM Parcels ORDER BY gdb_archive_oid)"),
            "a,b");
}

TEST_F(Opening, a_read_only_old_file_opens_without_the_upgrade) {
  make_old_release();
  const std::string old = update_trigger();
  ::chmod(dir_.path.c_str(), 0755);
  ::chmod(path_.c_str(), 0444);
  // File modes do not bind root: the check runs as an unprivileged user.
  EXPECT_TRUE(Geodatabase_test::run_unprivileged([&] {
    auto db = Database::open_database(path_);
    const bool listed = db->list_(Item_type::table) == std::vector<std::string>{"Parcels"};
    Database::close(db);
    return listed;
  }));
  EXPECT_EQ(release(), "103001");
  EXPECT_EQ(update_trigger(), old);
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
