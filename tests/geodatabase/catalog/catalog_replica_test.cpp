// The sync replica in the catalog: read once and kept, stored with one item
// per dataset and their relationships, and what the database answers from
// it (upload moments, membership, the local replica, datasets added and
// removed, the key updaters of related rows), checked through SQLite's C
// interface.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "geodatabase/catalog/catalog_dataset.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/ddl/change_tracking.h"
#include "geodatabase/ddl/table_ddl.h"
#include "geodatabase/schema/relationship_class_definition.h"
#include "geodatabase/schema/sync_replica_definition.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/database.h"
#include "tests/geodatabase/geodatabase_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::error_code_of;
using Geodatabase_test::Raw_db;
using Geodatabase_test::Temp_directory;

// A geodatabase file with the registered feature class Parcels and table
// Owners, without a replica.
class Catalog_replica : public ::testing::Test {
 protected:
  // Both tables are registered as items, because a replica's dataset is later linked to the item
  // of its table.
  void SetUp() override {
    db_ = Database::create_database(path_, Create_option::fail_existing, 4096);
    catalog_ = db_->get_catalog_dataset_();
    // The two definitions are temporaries held by the braced list, which lives until the loop
    // ends, so the reference stays valid in each pass.
    for (const Table_definition& table : {parcels(), owners()}) {
      create_table_basic(db_, table);
      catalog_->create_item({Item_type::table, table.get_name()}, table, nullptr);
    }
  }
  // Closes whatever db_ holds at the end, which need not be the database opened in SetUp: one test
  // closes that one and opens the file again.
  void TearDown() override { Database::close(db_); }

  static Table_definition parcels() {
    Table_definition table("Parcels");
    table.add_field(Field_definition("OBJECTID", Value_type::object_id, 0), Create_option::fail_existing);
    table.add_field(Field_definition("Shape", Geometry::Geometry::Geometry_type::point, 4326),
                    Create_option::fail_existing);
    return table;
  }
  // Has no geometry field, unlike Parcels. ParcelID is the column that the key updaters write to.
  static Table_definition owners() {
    Table_definition table("Owners");
    table.add_field(Field_definition("OBJECTID", Value_type::object_id, 0), Create_option::fail_existing);
    table.add_field(Field_definition("ParcelID", Value_type::int32, 0), Create_option::fail_existing);
    return table;
  }
  // The type is passed as text and not checked here, so a test can also build a dataset of an
  // unsupported type.
  static Sync_dataset_definition dataset(const std::string& name, const char* type) {
    Sync_dataset_definition d;
    d.set_name(name);
    d.dataset_type = type;
    d.layer_id = 0;
    return d;
  }
  // The replica stored as replica synchronisation makes it: its item first.
  Sync_replica_definition store_replica(const std::string& name, Sync_model model) {
    Sync_replica_definition replica;
    replica.set_name(name);
    replica.sync_model = model;
    // The two moments differ so that an answer shows which of them it came from: 2000 for the
    // upload, 1000 for the acknowledged one.
    replica.client_upload_gen = 2000;
    replica.client_acknowledge_upload_gen = 1000;
    // The name is quoted when it needs it, as "local replica" does because of its space. The item
    // is created while the dataset list is still empty; the update after it adds the Parcels
    // dataset with its item and relationships.
    catalog_->create_item({Item_type::sync_replica, quote_only_if_required(name)}, replica, nullptr);
    replica.datasets.push_back(dataset("Parcels", Sync_dataset_type::FEATURE_CLASS));
    db_->update_replica_definition_(replica);
    return replica;
  }
  std::string raw(const std::string& sql) { return Raw_db(path_).text(sql); }
  // Writes behind the engine's back through a connection of the test's own.
  void raw_write(const std::string& sql) {
    sqlite3* raw = nullptr;
    // ASSERT_EQ can be used here because the function returns void. A failure leaves this helper
    // but not the test that called it.
    ASSERT_EQ(sqlite3_open(path_.c_str(), &raw), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
    sqlite3_close(raw);
  }
  // The relationships of a kind, as "origin>destination" names in row order.
  std::string relationships(const char* kind) {
    // Inner joins on both ends leave out any row whose origin or destination item is gone, so the
    // result shows relationships between existing items, not everything in the table. The kind is
    // given by its name in GDB_ItemRelationshipTypes.
    return raw(std::string("SELECT group_concat(o.Name || '>' || d.Name, ',') FROM GDB_ItemRelationships r "
                           "JOIN GDB_Items o ON r.OriginID = o.UUID JOIN GDB_Items d ON r.DestID = d.UUID "
                           "JOIN GDB_ItemRelationshipTypes t ON r.Type = t.UUID WHERE t.Name = '") +
               kind + "'");
  }

  Temp_directory dir_;
  std::string path_ = dir_.file("replica.geodatabase");
  std::shared_ptr<Database> db_;
  Catalog_dataset* catalog_ = nullptr;
};

TEST_F(Catalog_replica, without_a_replica) {
  Sync_replica_definition replica;
  // The two readers differ when there is no replica: the catalog returns false, the database
  // throws error 86.
  EXPECT_FALSE(catalog_->get_replica_definition(replica));
  EXPECT_EQ(error_code_of([&] { db_->get_sync_replica_definition_(replica); }), 86);
  // Without a replica the moment is 0, the start of Unix time, and not an error.
  EXPECT_EQ(db_->get_last_upload_time_("Parcels", Difference_from::last_upload).to_unix_milliseconds(), 0);
  EXPECT_FALSE(db_->belongs_to_replica_("Parcels"));
  db_->add_to_replica_(parcels(), Item_type::table);  // nothing to add to
  // Removing is as quiet as adding; the count below proves that neither call created an item.
  db_->remove_from_replica_("Parcels", Item_type::table);
  EXPECT_EQ(raw("SELECT count(*) FROM GDB_Items i JOIN GDB_ItemTypes t ON i.Type = t.UUID "
                "WHERE t.Name IN ('Sync Replica', 'Sync Dataset')"),
            "0");
}

TEST_F(Catalog_replica, stored_with_its_datasets_and_kept) {
  Sync_replica_definition replica = store_replica("local replica", per_replica);
  // The dataset's item has the bare name, without "main.", an empty path and no subtype. That sets
  // it apart from the table's own item, main.Parcels.
  EXPECT_EQ(raw("SELECT i.Name || '|' || i.Path || '|' || ifnull(i.DatasetSubtype1, 'NULL') || '|' || i.Properties "
                "FROM GDB_Items i JOIN GDB_ItemTypes t ON i.Type = t.UUID WHERE t.Name = 'Sync Dataset'"),
            "Parcels||NULL|0");
  // The replica's item keeps the quotes in its stored name.
  EXPECT_EQ(relationships("SyncDatasetInSyncReplica"), "\"local replica\">Parcels");
  // The origin is the dataset's item and the destination the registered table's item, two rows
  // that differ in name by the prefix.
  EXPECT_EQ(relationships("DatasetOfReplicaDataset"), "Parcels>main.Parcels");

  // Read once, then answered from the catalog's copy.
  raw_write(
      "UPDATE GDB_Items SET Definition = replace(Definition, '<SpatialRelation></SpatialRelation>', "
      "'<SpatialRelation>changed</SpatialRelation>')");
  Sync_replica_definition read;
  ASSERT_TRUE(catalog_->get_replica_definition(read));
  // The file now says "changed", so the empty value can only come from the copy kept in memory.
  EXPECT_EQ(read.spatial_relation, "");
  EXPECT_EQ(read.datasets.size(), 1u);
  EXPECT_TRUE(db_->belongs_to_replica_("\"PARCELS\""));
  EXPECT_FALSE(db_->belongs_to_replica_("Owners"));
  // For a replica named "local replica", last_sync is the upload moment, 2000. A replica of
  // another name gives 1000 for the same question.
  EXPECT_EQ(db_->get_last_upload_time_("Parcels", Difference_from::last_sync).to_unix_milliseconds(), 2000);
  EXPECT_EQ(db_->get_last_upload_time_("Parcels", Difference_from::last_acknowledged_upload).to_unix_milliseconds(),
            1000);

  // A new dataset gets its item and relationships; a dropped one loses its item.
  replica.datasets.clear();
  replica.datasets.push_back(dataset("Owners", Sync_dataset_type::TABLE));
  // The stored list is replaced as a whole: Owners is new and gets an item, Parcels is no longer
  // listed and loses its own.
  db_->update_replica_definition_(replica);
  EXPECT_EQ(raw("SELECT group_concat(i.Name) FROM GDB_Items i JOIN GDB_ItemTypes t ON i.Type = t.UUID "
                "WHERE t.Name = 'Sync Dataset'"),
            "Owners");
  EXPECT_EQ(relationships("DatasetOfReplicaDataset"), "Owners>main.Owners");

  // A fresh open reads the stored definition, into an object read before.
  Database::close(db_);
  // catalog_ still points into the database just closed, so from here on the catalog is asked of
  // the new db_.
  db_ = Database::open_database(path_);
  ASSERT_TRUE(db_->get_catalog_dataset_()->get_replica_definition(read));
  // The value written behind the engine's back is gone from the file too: the update in between
  // stored the whole definition again from the test's replica object.
  EXPECT_EQ(read.spatial_relation, "");
  // The object still held the Parcels dataset from the earlier read. A size of 1 shows that
  // reading replaces the list and does not append to it.
  ASSERT_EQ(read.datasets.size(), 1u);
  EXPECT_EQ(read.datasets[0].get_name(), "Owners");
  EXPECT_EQ(read.client_upload_gen, 2000);
}

TEST_F(Catalog_replica, a_failed_store_rolls_back_and_forgets_the_copy) {
  Sync_replica_definition replica = store_replica("service replica", per_replica);
  // Differs from the stored replica in two ways, a later upload moment and a dataset of an
  // unsupported type. The moment alone would be valid, so it reveals a store that was half kept.
  Sync_replica_definition bad = replica;
  bad.client_upload_gen = 5000;
  bad.datasets.push_back(dataset("Sketch", "kaldoDTRaster"));
  std::string text;
  EXPECT_EQ(error_code_of([&] { db_->update_replica_definition_(bad); }, &text), 26);
  EXPECT_EQ(text, "Dataset type not supported for local replica");
  EXPECT_EQ(raw("SELECT count(*) FROM GDB_Items WHERE Name = 'Sketch'"), "0");
  // 2000 and not 5000: the failed definition must not survive in the copy in memory any more than
  // in the file.
  EXPECT_EQ(db_->get_last_upload_time_("Parcels", Difference_from::last_upload).to_unix_milliseconds(), 2000);
  Sync_replica_definition read;
  ASSERT_TRUE(catalog_->get_replica_definition(read));
  EXPECT_EQ(read.datasets.size(), 1u);
  // Not the local replica: last_sync is the acknowledged upload.
  EXPECT_EQ(db_->get_last_upload_time_("Parcels", Difference_from::last_sync).to_unix_milliseconds(), 1000);
}

TEST_F(Catalog_replica, tables_join_and_leave_the_replica) {
  // With per_layer the upload moments of the dataset that joins are checked on the dataset itself.
  store_replica("local replica", per_layer);
  Table_definition tracked("Notes");
  tracked.add_field(Field_definition("OBJECTID", Value_type::object_id, 0), Create_option::fail_existing);
  tracked.set_change_tracked(true);
  create_table_basic(db_, tracked);
  catalog_->create_item({Item_type::table, "Notes"}, tracked, nullptr);
  // Taken before the table joins, so it is a lower bound: the moment set during the join, less its
  // one second, cannot be earlier than before - 1000.
  const long long before = Common::Date_time::now().to_unix_milliseconds();
  setup_change_tracking(db_, tracked, Item_type::table);  // joins the replica
  Sync_replica_definition read;
  ASSERT_TRUE(catalog_->get_replica_definition(read));
  ASSERT_EQ(read.datasets.size(), 2u);
  // Refers into read.datasets, so it is good until read is filled again further down.
  const Sync_dataset_definition& added = read.datasets[1];
  EXPECT_EQ(added.get_name(), "Notes");
  // Notes has no geometry field, so it joins as a plain table and not as a feature class.
  EXPECT_EQ(added.dataset_type, Sync_dataset_type::TABLE);
  EXPECT_EQ(added.query_option, "kaldoRowsTypeFilter");
  EXPECT_TRUE(added.use_geometry && added.include_related);
  // A table without history: a second before now.
  EXPECT_GE(added.client_upload_gen, before - 1000);
  // Both moments start out equal, whatever the clock gave.
  EXPECT_EQ(added.client_acknowledge_upload_gen, added.client_upload_gen);
  EXPECT_EQ(relationships("DatasetOfReplicaDataset"), "Parcels>main.Parcels,Notes>main.Notes");

  // Adding a table twice must leave the list at two datasets, with no duplicate and no error.
  db_->add_to_replica_(tracked, Item_type::table);  // already a dataset
  ASSERT_TRUE(catalog_->get_replica_definition(read));
  EXPECT_EQ(read.datasets.size(), 2u);

  // The name matches regardless of case. The dataset leaves the definition and its item is deleted
  // as well.
  db_->remove_from_replica_("NOTES", Item_type::table);
  ASSERT_TRUE(catalog_->get_replica_definition(read));
  ASSERT_EQ(read.datasets.size(), 1u);
  EXPECT_EQ(raw("SELECT count(*) FROM GDB_Items WHERE Name = 'Notes'"), "0");

  // A definition that is itself a sync dataset cannot join; it gives 26, the code also used for an
  // unsupported dataset type.
  EXPECT_EQ(error_code_of([&] { db_->add_to_replica_(Sync_dataset_definition(), Item_type::sync_dataset); }), 26);
}

TEST_F(Catalog_replica, key_updaters_of_related_rows) {
  // No relationship class exists yet, so there is nothing to update and the list is empty.
  EXPECT_TRUE(db_->create_foreign_key_updaters_("Parcels", "OBJECTID").empty());
  Relationship_class_definition owns;
  owns.set_name("Owns");
  owns.set_origin_table("Parcels");
  owns.set_origin_primary_key("OBJECTID");
  owns.set_origin_foreign_key("ParcelID");
  owns.set_destination_table("Owners");
  catalog_->create_item({Item_type::relationship_class, "Owns"}, owns, nullptr);
  // The item for Owns is stored by the call above; this adds the link from the origin table to the
  // class.
  catalog_->create_relationship_between_items(Relationship_type::datasets_related_through,
                                              {Item_type::table, "Parcels"}, {Item_type::relationship_class, "Owns"});
  // Owns uses OBJECTID as its origin key, so a change to another column needs no updater.
  EXPECT_TRUE(db_->create_foreign_key_updaters_("Parcels", "Name").empty());
  // Table and column are matched regardless of case, and the one matching class gives one command.
  std::vector<Command> updaters = db_->create_foreign_key_updaters_("parcels", "objectid");
  ASSERT_EQ(updaters.size(), 1u);
  db_->execute_sql_("INSERT INTO Owners (OBJECTID, ParcelID) VALUES (1, -11), (2, -12)");
  // The first parameter is the new key, the second the old one: rows of Owners with ParcelID -11
  // are to get 40.
  updaters[0].bind(1, 40);
  updaters[0].bind(2, -11);
  updaters[0].execute();
  // Row 1 goes from -11 to 40. Row 2 refers to another key and keeps -12, which shows that the
  // update is limited to the old value.
  EXPECT_EQ(raw("SELECT group_concat(ParcelID) FROM Owners ORDER BY OBJECTID"), "40,-12");
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
