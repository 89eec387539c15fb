/*
 * Moves the id counters of registered tables and reads each result back as the next object id. A
 * counter is found in two steps: the table name gives a registration_id in GDB_TableRegistry, and
 * that picks the row of GDB_RowIDGenerators whose base_id is the next id. Reading the next id does
 * not use it up; the counter moves only through the update and initialise functions. A second
 * registered table shows that changes stay with the table named.
 */
#include "geodatabase/storage/rowid_generators.h"

#include <gtest/gtest.h>

#include <string>

#include "geodatabase/storage/database.h"
#include "geodatabase/storage/sqlite_functions.h"
#include "tests/geodatabase/geodatabase_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::error_code_of;

// A database with the two registry tables and the table "Parcels"
// registered with its counter as table creation writes it.
class Rowid_generators : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = Sqlite::create_temp_database(true, 4096);
    db_->execute_sql_(
        "create table GDB_TableRegistry (registration_id integer primary key autoincrement, "
        "table_name text not null unique)");
    db_->execute_sql_(
        "create table GDB_RowIDGenerators (registration_id int32 not null, base_id int32 not null, "
        "num_ids int32 not null, last_id int32)");
    db_->execute_sql_("create table Other (x integer)");
    db_->execute_sql_("insert into GDB_TableRegistry (table_name) values ('Other')");
    // Starts at 50, far from the other counter, so an update that forgot its registration_id would
    // show in the checks of Other.
    db_->execute_sql_("insert into GDB_RowIDGenerators values (1, 50, -1, 1)");
    db_->execute_sql_("create table Parcels (OBJECTID integer primary key)");
    db_->execute_sql_("insert into GDB_TableRegistry (table_name) values ('Parcels')");
    db_->execute_sql_(
        "insert into GDB_RowIDGenerators values ((select registration_id from GDB_TableRegistry "
        "where table_name = 'Parcels' collate nocase),1,-1,1)");
  }
  long long next(const std::string& table = "Parcels") { return generate_oid_for_base_table(db_, table); }
  std::shared_ptr<Database> db_;
};

TEST_F(Rowid_generators, counters_move_as_asked) {
  EXPECT_EQ(next(), 1);
  update_rowid_generator(db_.get(), "Parcels");
  EXPECT_EQ(next(), 2);
  // The step is added to the counter: 2 + 10 = 12, and the -3 below brings it back to 9. Table
  // names match in any case and with or without quotes.
  update_rowid_generator(db_.get(), "parcels", 10);
  EXPECT_EQ(next(), 12);
  update_rowid_generator(db_.get(), "\"PARCELS\"", -3);
  EXPECT_EQ(next("\"Parcels\""), 9);
  // An id already in use only pushes the counter up. 5 lies below 9 and changes nothing, while 40
  // moves it to 41.
  update_rowid_generator_with_oid(db_.get(), "Parcels", 5);
  EXPECT_EQ(next(), 9);
  update_rowid_generator_with_oid(db_.get(), "Parcels", 40);
  EXPECT_EQ(next(), 41);
  // Ids beyond 32 bits, although the column is declared int32.
  update_rowid_generator_with_oid(db_.get(), "Parcels", 5000000000LL);
  EXPECT_EQ(next(), 5000000001LL);
  EXPECT_EQ(next("Other"), 50);
}

TEST_F(Rowid_generators, initialising_from_the_largest_id) {
  initialize_oid_for_base_table(db_, "Parcels", "OBJECTID");  // empty: no change
  EXPECT_EQ(next(), 1);
  db_->execute_sql_("insert into Parcels values (100)");
  initialize_oid_for_base_table(db_, "parcels", "OBJECTID");
  EXPECT_EQ(next(), 101);
  update_rowid_generator(db_.get(), "Parcels", 100);
  // The largest stored id is still 100, which would give 101, but the counter stands at 101 + 100
  // = 201 and is not lowered, so ids already handed out do not return.
  initialize_oid_for_base_table(db_, "Parcels", "OBJECTID");
  EXPECT_EQ(next(), 201);
}

TEST_F(Rowid_generators, unregistered_tables) {
  db_->execute_sql_("create table Loose (OBJECTID integer primary key)");
  db_->execute_sql_("insert into Loose values (7)");
  // Updates and initialisation pass over an unregistered table without an error; asking for its
  // next id is what fails. The other counters stay as they were.
  update_rowid_generator(db_.get(), "Loose");
  update_rowid_generator(db_.get(), "Loose", 4);
  update_rowid_generator_with_oid(db_.get(), "Loose", 9);
  initialize_oid_for_base_table(db_, "Loose", "OBJECTID");
  EXPECT_EQ(error_code_of([&] { next("Loose"); }), 77);
  EXPECT_EQ(next(), 1);
  EXPECT_EQ(next("Other"), 50);
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
