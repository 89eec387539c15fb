// The replica's changed tables as the upload lists them, current rows of a
// change-tracked table, every table reverted, the order in which a server
// delta's datasets are applied, and the attachment and edit-result records.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "geodatabase/catalog/catalog_delta_dataset.h"
#include "geodatabase/schema/sync_replica_definition.h"
#include "geodatabase/sync/attachment_parents.h"
#include "geodatabase/sync/local_changes.h"
#include "geodatabase/sync/server_delta.h"
#include "geodatabase/tables/query_filter.h"
#include "geodatabase/tables/sync_tables.h"
#include "geodatabase/tables/table.h"
#include "tests/geodatabase/sync/replica_sync_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::error_code_of;
using Geodatabase_test::guid_of;
using Geodatabase_test::guid_text;
using Geodatabase_test::parcels_definition;
using Geodatabase_test::Replica_file;
using Geodatabase_test::Rows;
using Geodatabase_test::tamper;
using Geodatabase_test::Temp_directory;

// Keeps the order of the list, so the comparisons below check the order of the tables as well as
// which ones are there.
std::vector<std::string> names_of(const std::vector<std::pair<std::string, Common::Date_time>>& tables) {
  std::vector<std::string> names;
  for (const auto& table : tables) names.push_back(table.first);
  return names;
}

// GoogleTest builds a new fixture object for each test, so edits and changed definitions in one
// test do not reach another.
class Local_changes_test : public ::testing::Test {
 protected:
  // One update and one delete, so both tables differ from the acknowledged state: parcel 1 becomes
  // "x" and owner 12 goes. Rows are found by global id, which oid_of turns into the object id.
  void edit_both() {
    file_.table("Parcels")->update(file_.oid_of("Parcels", 1), {{"NAME", "x"}});
    file_.table("Owners")->delete_rows({file_.oid_of("Owners", 12)});
  }
  // Must stay declared before file_: file_ takes its path from dir_ when it is built, and it is
  // destroyed first, which closes the database before the directory object goes.
  Temp_directory dir_;
  Replica_file file_{dir_.file("local.geodatabase"), per_layer};
};

TEST_F(Local_changes_test, changed_tables_by_direction_and_layer) {
  const auto listed = [&](bool upload_only) {
    // Read again on each call, so that what change_definition stored in between is seen.
    Sync_replica_definition replica = file_.definition();
    return names_of(get_sync_tables(file_.db_, replica, Difference_from::last_acknowledged_upload, boost::none,
                                    upload_only));
  };
  // The base rows were inserted before the replica was made, so they do not count as changes.
  EXPECT_TRUE(listed(false).empty());
  edit_both();
  EXPECT_EQ(listed(true), (std::vector<std::string>{"Parcels", "Owners"}));
  // Each listed table comes with its own acknowledged moment.
  file_.change_definition([](Sync_replica_definition& replica) {
    // 1234 ms after the epoch lies long before the edit, so Owners still counts as changed, and
    // the value is easy to recognise in the result.
    replica.datasets[1].client_acknowledge_upload_gen = 1234;
    // A download-only layer is left out when upload_only is true; with false it is listed again,
    // as the last check of this step shows.
    replica.datasets[0].direction = download;
  });
  Sync_replica_definition replica = file_.definition();
  const auto tables = get_sync_tables(file_.db_, replica, Difference_from::last_acknowledged_upload, boost::none, true);
  ASSERT_EQ(names_of(tables), std::vector<std::string>{"Owners"});
  EXPECT_EQ(tables[0].second.to_unix_milliseconds(), 1234);
  EXPECT_EQ(listed(false), (std::vector<std::string>{"Parcels", "Owners"}));
  // A dataset without a layer id is never listed.
  file_.change_definition([](Sync_replica_definition& r) { r.datasets[1].layer_id = -1; });
  EXPECT_EQ(listed(false), std::vector<std::string>{"Parcels"});
  // Per replica a replica that does not upload lists nothing for the upload.
  file_.change_definition([](Sync_replica_definition& r) {
    // From here the replica's own direction decides. Owners still has layer id -1 from the step
    // before, so Parcels is the one table left to list.
    r.sync_model = per_replica;
    r.direction = download;
  });
  EXPECT_TRUE(listed(true).empty());
  EXPECT_EQ(listed(false), std::vector<std::string>{"Parcels"});
}

TEST_F(Local_changes_test, current_rows_and_revert_of_every_table) {
  edit_both();
  {
    // Each cursor lives in a block of its own, so neither is still open when the tables are
    // reverted below.
    Cursor rows = get_current_rows(file_.table("Owners"), {"OBJECTID", "GlobalID", "NAME"});
    Rows seen;
    while (rows.next()) seen.push_back(static_cast<std::string>(rows["NAME"]));
    EXPECT_EQ(seen, Rows{"o11"});
  }
  {
    Cursor rows = get_current_rows(file_.table("Parcels"), {"OBJECTID", "GlobalID", "NAME"});
    Rows seen;
    while (rows.next()) seen.push_back(static_cast<std::string>(rows["NAME"]));
    // Sorted because the query asks for no order; the updated row may come back in another place
    // than it had.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (Rows{"p2", "p3", "x"}));
  }
  // A table without change tracking does not stop the others.
  Table_definition plain = parcels_definition("Plain", false);
  // Created after the replica and without change tracking, so the revert meets a table that has no
  // edits to take back.
  file_.db_->create(plain, Create_option::fail_existing);
  file_.db_->revert_database(Difference_from::last_acknowledged_upload, boost::none);
  EXPECT_EQ(file_.current("Owners").size(), 2u);
  // A row reads GlobalID|NAME|POP|hex(SHAPE). The braced global id takes 38 characters and the
  // separator one, so NAME starts at offset 39 and the six characters are "p1|10|". Row 0 is
  // parcel 1 because current() orders by global id.
  EXPECT_EQ(file_.current("Parcels")[0].substr(39, 6), "p1|10|");
  // The undone edit must not count as a new one, or the next upload would send it.
  EXPECT_FALSE(file_.table("Parcels")->has_changes(Difference_from::last_acknowledged_upload));
}

TEST_F(Local_changes_test, datasets_apply_origins_first_and_attachments_last) {
  auto changed = [](std::int32_t id, const std::string& name, std::int32_t type) {
    // The second and last fields are zero throughout, so the id, name and type are all that differ
    // between entries.
    return Changed_dataset{id, 0, name, type, 0};
  };
  std::shared_ptr<Database> db = file_.db_;
  // The result holds dataset ids, not positions. Ids 1 and 3 keep their given order, 4 follows
  // them, 2 moves from second place to the end, and 5, with type 9, is dropped without an error.
  EXPECT_EQ(sort_datasets(db, {changed(1, "Parcels", 2), changed(2, "Parcels__ATTACH", 7), changed(3, "Owners", 1),
                               changed(4, "Owns", 3), changed(5, "Odd", 9)}),
            (std::vector<int>{1, 3, 4, 2}));
  // Unlike an odd type, a table name that the local database does not have stops the sort with an
  // error.
  EXPECT_EQ(error_code_of([&] { sort_datasets(db, {changed(1, "Nowhere", 1)}); }), 35);
}

TEST_F(Local_changes_test, id_map_of_a_delta_larger_or_smaller_than_the_local_table) {
  std::shared_ptr<Database> db = file_.db_;
  const Table_definition parcels = db->describe<Table>("Parcels");
  const auto map_of = [&](const std::string& where, std::vector<boost::uuids::uuid>& missing) {
    // Rows of another local table stand for a delta.
    Query_filter filter;
    filter.set_where_clause(where);
    // An empty where clause selects both owners, so the same lambda serves for a whole table.
    Cursor delta = db->open<Table>("Owners")->query(filter);
    return get_id_map(db, parcels, delta, missing);
  };
  // Shared by the three calls on purpose: the later checks hold only if get_id_map replaces what
  // the call before left here.
  std::vector<boost::uuids::uuid> missing;
  // Owners' global ids are not parcels: all missing, whichever way asked.
  EXPECT_TRUE(map_of("", missing).empty());
  EXPECT_EQ(missing, (std::vector<boost::uuids::uuid>{guid_of(11), guid_of(12)}));
  // A delta of the parcels' own history: larger than the table once a
  // parcel is gone (the table is read whole), and one row (asked by id).
  file_.table("Parcels")->delete_rows({file_.oid_of("Parcels", 3)});
  const std::string oid = "OBJECTID";
  const std::string global_id = "GlobalID";
  // Reads Parcels and not Parcels_evw, so the deleted parcel 3 is still among the rows. It has no
  // current local row and ends up in missing, while parcels 1 and 2 are mapped.
  Cursor history = db->query("select OBJECTID, GlobalID from Parcels", &oid, &global_id);
  Global_id_map whole = get_id_map(db, parcels, history, missing);
  EXPECT_EQ(whole.size(), 2u);
  EXPECT_EQ(missing, std::vector<boost::uuids::uuid>{guid_of(3)});
  Query_filter one;
  one.set_where_clause("NAME = 'p2'");
  Cursor single = db->open<Table>("Parcels")->query(one);
  Global_id_map asked = get_id_map(db, parcels, single, missing);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].first, guid_of(2));
  // The mapped value is the local object id; the base rows were inserted with the same number k
  // for the object id and the global id.
  EXPECT_EQ(asked[0].second, 2);
  EXPECT_TRUE(missing.empty());
}

TEST_F(Local_changes_test, attachment_records_and_edit_results) {
  std::vector<Sync_error> errors;
  // One record is made per id pair, so an empty list of ids adds nothing.
  add_sync_error(errors, geodatabase_error(delta_copy_error), {}, "Parcels", "d", -1, true);
  EXPECT_TRUE(errors.empty());
  add_sync_error(errors, geodatabase_error(delta_copy_error), {{guid_of(1), -1}, {guid_of(2), 5}}, "Parcels", "d", 2,
                 true);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[1].object_id, 5);
  EXPECT_EQ(errors[1].error_code, 95);
  // Only records whose object id is 5 take the parent. The first one has object id -1 and keeps
  // its parent unset.
  add_parent_ids_for_attachments(errors, 5, "Owners", 11, guid_of(11));
  EXPECT_EQ(errors[0].parent_object_id, -1);
  EXPECT_EQ(errors[1].parent_table_name, "Owners");
  EXPECT_EQ(errors[1].parent_global_id, guid_of(11));
  // Without attachment relationships nothing is found; nothing fails.
  add_parent_ids_for_attachments(file_.db_, errors);
  // Checked on the first record because the second already got its parent from the call above.
  EXPECT_EQ(errors[0].parent_global_id, boost::uuids::uuid{});

  // A service's edit results: only failures are reported when asked.
  const std::string path = dir_.file("results.geodatabase");
  {
    std::shared_ptr<Database> delta = Database::create_database(path, Create_option::fail_existing, 4096);
    Catalog_delta_dataset().create_delta_dataset_tables(delta);
    // Closed before tamper opens the same file through a connection of its own; the later edit of
    // the file follows the same order.
    Database::close(delta);
  }
  // The results table is made anew with known columns and one successful result. Its SyncedLayerId
  // 0 is the LayerID of the Parcels dataset row inserted with it.
  tamper(path,
         "drop table GDB_DataChangesEditResults; create table GDB_DataChangesEditResults (ID integer primary key, "
         "ObjectId int64, ObjectGuid uuidtext, Success int32, Code int32, Description text, ChangeType int32, "
         "SyncedLayerId int32, ObjectType int32); insert into GDB_DataChangesDatasets (Name, Type, LayerID, "
         "ServerGen) values ('Parcels', 2, 0, '1'); insert into GDB_DataChangesEditResults (ObjectId, ObjectGuid, "
         "Success, Code, Description, ChangeType, SyncedLayerId, ObjectType) values (1, '" +
             guid_text(1) + "', 1, 0, '', 1, 0, 0)");
  std::shared_ptr<Database> delta = Database::open_database(path);
  EXPECT_TRUE(file_.db_->get_data_changes_edit_results(delta, true).empty());
  Database::close(delta);
  // Turns the same row into a failure, so the Success value decides whether it is reported.
  tamper(path, "update GDB_DataChangesEditResults set Success = 0, Code = 500, Description = 'refused'");
  delta = Database::open_database(path);
  const std::vector<Sync_error> results = file_.db_->get_data_changes_edit_results(delta, true);
  ASSERT_EQ(results.size(), 1u);
  // The service's code and text come through as stored, not replaced by an engine error such as
  // the 95 above.
  EXPECT_EQ(results[0].error_code, 500);
  EXPECT_EQ(results[0].description, "refused");
  EXPECT_EQ(results[0].global_id, guid_of(1));
  Database::close(delta);
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
