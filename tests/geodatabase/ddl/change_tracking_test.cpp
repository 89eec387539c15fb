// Change tracking: the edit view and its triggers as SQLite stores them, the
// versions that edits leave across transactions (nested ones included), the
// clock rule, and tracking turned on and off for names that need quotes.
#include "geodatabase/ddl/change_tracking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/geodatabase/ddl/tracked_table_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::error_code_of;
using Geodatabase_test::make_registry_database;
using Geodatabase_test::Rows;
using Geodatabase_test::rows_of;
using Geodatabase_test::Temp_directory;
using Geodatabase_test::tracked_table;
using Geodatabase_test::Tracked_database;

// The base supplies db, begin(n) and versions(). A version row reads object id, name, start and
// end, where start and end are the numbers given to begin and inf marks a version that is still
// open.
class Change_tracking_test : public ::testing::Test, protected Tracked_database {
 protected:
  void run(const std::string& sql) { db->execute_sql_(sql); }
};

TEST_F(Change_tracking_test, view_and_triggers) {
  // An instead-of trigger has the view as its tbl_name, so one filter finds the view and its
  // triggers. Ordering by type and then name puts delete, insert and update before the view, which
  // the literal list below relies on.
  const Rows objects = rows_of(db->get_file(), "select type, name, tbl_name, sql from sqlite_master where "
                                                "tbl_name like 'Parcels_evw' order by type, name");
  const std::string inf = "julianday('9999-12-31 23:59:59')";
  // The tolerance is in days, as julianday counts: 0.000001 day is 86.4 ms on either side. The
  // triggers find the open version with this range, while the view compares for equality.
  const std::string current = "gdb_to_date between (" + inf + " - 0.000001 ) and (" + inf + " +  0.000001)";
  // The text is compared exactly, so a change in spacing or quoting fails too. The delete trigger
  // removes a version begun at the transaction's own time and closes an older one. The update
  // trigger closes the open version, then starts the new one at the object's greatest finite end
  // date, so the two meet without a gap.
  EXPECT_EQ(objects,
            (Rows{"trigger|Parcels_evw_delete|Parcels_evw|CREATE TRIGGER \"Parcels_evw_delete\" instead of delete on "
                  "\"Parcels_evw\" begin delete from \"Parcels\" where \"OBJECTID\"= OLD.\"OBJECTID\" AND "
                  "gdb_from_date between ( gdb_transaction_time() - 0.000001 ) and ( gdb_transaction_time() + "
                  "0.000001 );update \"Parcels\" set gdb_to_date = gdb_transaction_time() where \"OBJECTID\" = "
                  "OLD.\"OBJECTID\" and " + current + "; end",
                  "trigger|Parcels_evw_insert|Parcels_evw|CREATE TRIGGER \"Parcels_evw_insert\" instead of insert on "
                  "\"Parcels_evw\" begin insert into \"Parcels\" (\"OBJECTID\",\"Name\",\"GlobalID\",gdb_from_date,"
                  "gdb_to_date) VALUES(IFNULL(NEW.\"OBJECTID\", Next_RowID(NULL, 'Parcels')),NEW.\"Name\","
                  "NEW.\"GlobalID\",gdb_transaction_time()," + inf + "); end",
                  "trigger|Parcels_evw_update|Parcels_evw|CREATE TRIGGER \"Parcels_evw_update\" instead of update on "
                  "\"Parcels_evw\" begin update or ignore \"Parcels\" set gdb_to_date = gdb_transaction_time() where "
                  "\"OBJECTID\" = OLD.\"OBJECTID\" and " + current + "; replace into \"Parcels\" (\"OBJECTID\","
                  "\"Name\",\"GlobalID\",gdb_from_date,gdb_to_date) VALUES(OLD.\"OBJECTID\",NEW.\"Name\","
                  "OLD.\"GlobalID\",(select max(gdb_to_date) from \"Parcels\" where \"OBJECTID\" = OLD.\"OBJECTID\" "
                  "and gdb_to_date < " + inf + ")," + inf + ");end",
                  "view|Parcels_evw|Parcels_evw|CREATE VIEW \"Parcels_evw\" as select \"OBJECTID\",\"Name\","
                  "\"GlobalID\" from \"Parcels\" where gdb_to_date = " + inf}));
  // The lookup ignores the case of the table name and returns the view name in its stored
  // spelling.
  EXPECT_EQ(get_table_view(db, "PARCELS"), "Parcels_evw");
  EXPECT_EQ(get_change_tracked_tables(db.get()), std::vector<std::string>{"Parcels"});

  // Setting up again keeps one view and three triggers; turning off drops them and keeps the history.
  setup_change_tracking(db, tracked_table("Parcels"), Item_type::table);
  EXPECT_EQ(rows_of(db->get_file(), "select count(*) from sqlite_master where tbl_name = 'Parcels_evw'"),
            Rows{"4"});
  {
    // One edit leaves a version behind, so that turning tracking off has history to keep.
    auto t = begin(1);
    run("insert into Parcels_evw (Name, GlobalID) values ('a', 'G1')");
    t->commit();
  }
  disable_change_tracking(db, "\"Parcels\"");
  EXPECT_EQ(rows_of(db->get_file(), "select count(*) from sqlite_master where tbl_name = 'Parcels_evw'"),
            Rows{"0"});
  EXPECT_EQ(versions(), Rows{"1|a|1|inf"});
  // With the view gone the lookup throws code 77 instead of returning an empty name.
  EXPECT_EQ(error_code_of([&] { get_table_view(db, "Parcels"); }), 77);
  EXPECT_TRUE(get_change_tracked_tables(db.get()).empty());
}

TEST_F(Change_tracking_test, inserts_take_ids_from_the_generator) {
  auto t = begin(1);
  run("insert into Parcels_evw (Name, GlobalID) values ('a', 'G1');"
      "insert into Parcels_evw (OBJECTID, Name, GlobalID) values (40, 'b', 'G2');"
      "insert into Parcels_evw (Name, GlobalID) values ('c', 'G3')");
  t->commit();
  EXPECT_EQ(versions(), (Rows{"1|a|1|inf", "2|c|1|inf", "40|b|1|inf"}));
  // Only the two inserts without an id drew from the generator, which gave 1 and 2. The explicit
  // 40 passes through the trigger's IFNULL and does not move the counter, so 'c' got 2 and not 41.
  EXPECT_EQ(rows_of(db->get_file(), "select base_id, last_id from GDB_RowIDGenerators"), Rows{"3|2"});
  // The statements Next_RowID keeps do not hold the connection open.
  Database::close(db);
  EXPECT_TRUE(db->is_closed_());
}

TEST_F(Change_tracking_test, versions_across_transactions) {
  {
    auto t = begin(1);
    // The insert trigger fires once per row, so the three rows take ids 1, 2 and 3; 'd' and 'e'
    // below then get 4 and 5.
    run("insert into Parcels_evw (Name, GlobalID) values ('a', 'G1'), ('b', 'G2'), ('c', 'G3')");
    t->commit();
  }
  {
    auto t = begin(2);
    // The object id and global id of an update stay.
    run("update Parcels_evw set Name = 'a2', OBJECTID = 99, GlobalID = 'X' where OBJECTID = 1");
    // Updated twice: the old version ends now, one current version.
    run("update Parcels_evw set Name = 'b2' where OBJECTID = 2; update Parcels_evw set Name = 'b3' where OBJECTID = 2");
    // Inserted and updated: one version; inserted and deleted: none.
    run("insert into Parcels_evw (Name, GlobalID) values ('d', 'G4'); update Parcels_evw set Name = 'd2' where OBJECTID = 4;"
        "insert into Parcels_evw (Name, GlobalID) values ('e', 'G5'); delete from Parcels_evw where OBJECTID = 5");
    t->commit();
  }
  {
    auto t = begin(3);
    // Both open versions began before time 3, at 2 for object 1 and at 1 for object 3, so they are
    // closed rather than removed.
    run("delete from Parcels_evw where OBJECTID in (1, 3)");
    t->commit();
  }
  // Object 2 shows the replace at work: the first update ends 'b' at 2 and starts 'b2' at 2; the
  // second ends 'b2' at 2 and starts 'b3' at 2 as well, which takes the place of 'b2'. 'd2'
  // supplants 'd' the same way, and 'e' began at the delete's own time, so no row is left of it.
  EXPECT_EQ(versions(), (Rows{"1|a|1|2", "1|a2|2|3", "2|b|1|2", "2|b3|2|inf", "3|c|1|3", "4|d2|2|inf"}));
  // Both versions carry G1 because the update trigger writes OLD.GlobalID and ignores the 'X'
  // given.
  EXPECT_EQ(rows_of(db->get_file(), "select GlobalID from Parcels where OBJECTID = 1"), (Rows{"G1", "G1"}));
  EXPECT_EQ(rows_of(db->get_file(), "select OBJECTID, Name from Parcels_evw order by 1"), (Rows{"2|b3", "4|d2"}));
}

TEST_F(Change_tracking_test, nested_transactions_stamp_the_outer_time) {
  auto outer = begin(1);
  run("insert into Parcels_evw (Name, GlobalID) values ('a', 'G1')");
  {
    auto inner = db->create_transaction();
    inner->start();
    run("insert into Parcels_evw (Name, GlobalID) values ('b', 'G2')");
    inner->commit();
  }
  {
    auto inner = db->create_transaction();
    inner->start();
    run("update Parcels_evw set Name = 'x' where OBJECTID = 1; insert into Parcels_evw (Name, GlobalID) values ('c', 'G3')");
    // Aborting the inner transaction undoes its own edits alone: 'a' is open again under its old
    // name and 'c' is gone, while 'b' from the committed inner one stays and the outer can still
    // commit.
    inner->abort();
  }
  outer->commit();
  EXPECT_EQ(versions(), (Rows{"1|a|1|inf", "2|b|1|inf"}));
}

TEST_F(Change_tracking_test, an_edit_behind_the_last_write_fails_with_91) {
  {
    auto t = begin(1);
    run("insert into Parcels_evw (Name, GlobalID) values ('a', 'G1')");
    t->commit();
  }
  // The last write is an hour ahead of the clock.
  auto t = db->create_transaction();
  // Started without begin, so no time is set and the clock applies, which lies behind the version
  // just written.
  t->start();
  for (const char* edit : {"update Parcels_evw set Name = 'b' where OBJECTID = 1",
                           "insert into Parcels_evw (Name, GlobalID) values ('c', 'G3')", "delete from Parcels_evw"}) {
    // All three edits run in the same transaction, so a refused edit must leave it usable for the
    // next.
    EXPECT_EQ(error_code_of([&] { db->create_command(edit).execute(); }), 91) << edit;
  }
  t->abort();
  EXPECT_EQ(versions(), Rows{"1|a|1|inf"});
}

TEST(Change_tracking, names_with_quotes_dots_and_spaces) {
  for (const std::string name : {"Land use", "roads.2014", "O\"Hare", "it's", "\"Quoted\""}) {
    SCOPED_TRACE(name);
    Temp_directory dir;
    auto db = make_registry_database(dir.file("t.geodatabase"));
    create_table_basic(db, tracked_table(name));
    setup_change_tracking(db, tracked_table(name), Item_type::table);
    // The view name is built from the raw table name first and quoted afterwards, since the suffix
    // has to end up inside the quotes.
    const std::string view = quote_identifier(construct_table_view_name(name));
    db->execute_sql_("insert into " + view + " (Name, GlobalID) values ('a', 'G1'), ('b', 'G2')");
    db->execute_sql_("update " + view + " set Name = 'c' where OBJECTID = 2; delete from " + view +
                     " where OBJECTID = 1");
    EXPECT_EQ(rows_of(db->get_file(), "select OBJECTID, Name from " + view), Rows{"2|c"});
    // A name given with its quotes, as in the last case, is reported without them.
    EXPECT_EQ(get_change_tracked_tables(db.get()), std::vector<std::string>{unquote_name(name)});
    disable_change_tracking(db, name);
    EXPECT_EQ(rows_of(db->get_file(), "select count(*) from sqlite_master where type in ('view', 'trigger')"),
              Rows{"0"});
  }
}

TEST(Change_tracking, names_and_indexes) {
  EXPECT_FALSE(Change_tracking::is_change_tracking_field("GDB_FROM_DATE"));
  EXPECT_TRUE(Change_tracking::is_change_tracking_index("GDB_CT1_5"));
  EXPECT_FALSE(Change_tracking::is_change_tracking_index("gdb_ct1_5"));
  // The names cover four indexes for a table, but the definitions requested below with false
  // number three. The last of those is GDB_CT4_7, so a position in that list does not give the
  // number in the name.
  EXPECT_EQ(get_change_tracking_index_names(7), (std::vector<std::string>{"GDB_CT1_7", "GDB_CT2_7", "GDB_CT3_7",
                                                                          "GDB_CT4_7"}));
  const auto indexes = get_change_tracking_indexes(7, "OID", false);
  ASSERT_EQ(indexes.size(), 3u);
  EXPECT_EQ(indexes[2].get_name(), "GDB_CT4_7");
  EXPECT_EQ(indexes[2].get_fields(), (std::vector<std::string>{"gdb_from_date", "gdb_to_date"}));
  // The quotes are dropped and the name is cut to 124 characters, which with the four of "_evw"
  // makes 128.
  EXPECT_EQ(construct_table_view_name("\"" + std::string(130, 'a') + "\""), std::string(124, 'a') + "_evw");
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
