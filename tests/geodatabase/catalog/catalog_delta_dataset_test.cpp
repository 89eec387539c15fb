// The GDB_DataChanges* tables of a delta database: created and recognised,
// changed datasets, delta tables, the replica's server generation, edit
// results of a service's delta database, and the kind of a table, checked
// through SQLite's C interface.
#include "geodatabase/catalog/catalog_delta_dataset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geodatabase/catalog/catalog_dataset.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/tables/relationship_class.h"
#include "tests/geodatabase/tables/relationship_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase_test {
namespace {

using namespace Geodatabase;
using Rows = std::vector<std::string>;

// The base's SetUp has to run first, since the delta tables are created in its db_. Creating them
// also binds delta_, so the tests can use it at once.
class Delta_dataset : public Relationship_database {
 protected:
  void SetUp() override {
    Relationship_database::SetUp();
    delta_.create_delta_dataset_tables(db_);
  }
  Catalog_delta_dataset delta_;
};

TEST_F(Delta_dataset, four_tables_make_a_delta_database) {
  EXPECT_TRUE(delta_.is_bound());
  // Ordering by rowid lists the tables in the order in which they were created.
  EXPECT_EQ(rows("SELECT name FROM sqlite_master WHERE name LIKE 'GDB_DataChanges%' ORDER BY rowid"),
            (Rows{"GDB_DataChanges", "GDB_DataChangesDatasets", "GDB_DataChangesEditResults", "GDB_DataChangesDeltas"}));
  EXPECT_EQ(raw("SELECT group_concat(name, ',') FROM pragma_table_info('GDB_DataChangesDeltas')"),
            "ID,RecordsetClassID,ChangeType,ChangedDatasetID");
  EXPECT_EQ(raw("SELECT count(*) FROM pragma_table_info('GDB_DataChanges')"), "15");
  EXPECT_TRUE(delta_.is_delta_database(db_));
  // The table of edit results is not needed for a database to count as a delta database, so the
  // answer stays true without it.
  db_->execute_sql_("DROP TABLE GDB_DataChangesEditResults");
  EXPECT_TRUE(delta_.is_delta_database(db_));
  // The drops add up: the answer turns false once GDB_DataChangesDeltas is gone and stays so as
  // the other two follow.
  for (const char* table : {"GDB_DataChangesDeltas", "GDB_DataChangesDatasets", "GDB_DataChanges"}) {
    db_->execute_sql_(std::string("DROP TABLE ") + table);
    EXPECT_FALSE(delta_.is_delta_database(db_)) << table;
  }
  // The tables exist no longer: a second creation works, a third fails.
  Catalog_delta_dataset again;
  again.create_delta_dataset_tables(db_);
  Catalog_delta_dataset third;
  // The 0 is the code of the failure, not a sign of success: the tables exist again, and the
  // failed creation leaves the object unbound.
  EXPECT_EQ(error_code_of([&] { third.create_delta_dataset_tables(db_); }), 0);
  EXPECT_FALSE(third.is_bound());
}

TEST_F(Delta_dataset, datasets_delta_tables_and_the_server_generation) {
  // Both tables are made first because a delta table is recorded by its item in the catalog and
  // must be found there by name.
  auto parcels = make_table("Parcels", {});
  make_table("Parcels_inserts", {});
  // The call returns the new row's ID. The generation 1234567890123 is beyond 32 bits, so it would
  // come back changed if any step narrowed it.
  EXPECT_EQ(delta_.create_changes_dataset_item(parcels->describe(), 4, 1234567890123LL,
                                               DataChangesDatasets_type::table),
            1);
  // The same name may be registered twice; the second row gets its own ID, type and layer.
  EXPECT_EQ(delta_.create_changes_dataset_item(parcels->describe(), 5, 0, DataChangesDatasets_type::feature_class), 2);
  EXPECT_EQ(rows("SELECT ID, Name, Type, LayerID, ServerGen FROM GDB_DataChangesDatasets"),
            (Rows{"1|Parcels|1|4|1234567890123", "2|Parcels|2|5|0"}));
  const auto datasets = delta_.get_changed_datasets();
  ASSERT_EQ(datasets.size(), 2u);
  EXPECT_EQ(datasets[0].id, 1);
  EXPECT_EQ(datasets[0].name, "Parcels");
  EXPECT_EQ(datasets[0].layer_id, 4);
  EXPECT_EQ(datasets[0].server_gen, 1234567890123LL);
  EXPECT_EQ(datasets[1].type, 2);

  delta_.create_delta_table_item(1, "Parcels_inserts", DataChangesDelta_type::inserts);
  delta_.create_delta_table_item(1, "Parcels", DataChangesDelta_type::data);
  // The name is looked up by exact case, so this spelling finds no item and fails with 35. The
  // count of 2 below shows that the refused call left no row.
  EXPECT_EQ(error_code_of([&] { delta_.create_delta_table_item(1, "parcels_INSERTS", DataChangesDelta_type::inserts); }),
            35);
  // RecordsetClassID holds the rowid of the table's item in GDB_Items, so the join keeps both rows
  // only if each points to an existing item.
  EXPECT_EQ(raw("SELECT count(*) FROM GDB_DataChangesDeltas d JOIN GDB_Items i ON i.rowid = d.RecordsetClassID"),
            "2");
  const auto tables = delta_.get_delta_tables(1);
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0].first, "Parcels_inserts");
  EXPECT_EQ(tables[0].second, DataChangesDelta_type::inserts);
  EXPECT_EQ(tables[1].second, DataChangesDelta_type::data);
  // A dataset without delta tables gives an empty list, not an error.
  EXPECT_TRUE(delta_.get_delta_tables(2).empty());

  const boost::uuids::uuid replica = db_->create_guid();
  std::string text;
  // An unknown replica is an error rather than generation 0, which could be mistaken for a stored
  // one.
  EXPECT_EQ(error_code_of([&] { delta_.get_server_gen(replica); }, &text), 35);
  EXPECT_EQ(text, "Replica");
  delta_.create_data_changes_item(replica, 9876543210LL);
  EXPECT_EQ(delta_.get_server_gen(replica), 9876543210LL);
  // The stored generation is read as the leading integer of a text: blanks are skipped and reading
  // stops at the x, giving -42. A text without digits gives 0 and does not throw.
  for (const char* stored : {"", "abc", " -42x"}) {
    db_->execute_sql_("UPDATE GDB_DataChanges SET ServerGen = " + quote_literal(stored));
    EXPECT_EQ(delta_.get_server_gen(replica), std::string(stored) == " -42x" ? -42 : 0) << stored;
  }
}

TEST_F(Delta_dataset, edit_results_of_a_service_delta) {
  EXPECT_TRUE(delta_.get_edit_results(false).empty());
  auto parcels = make_table("Parcels", {});
  // The table and its attachments share layer 3, so the layer alone cannot name the table of a
  // result. ObjectType decides: 0 leads to Parcels, 1 to Parcels__ATTACH.
  delta_.create_changes_dataset_item(parcels->describe(), 3, 1, DataChangesDatasets_type::table);
  Table_definition attachments("Parcels__ATTACH");
  delta_.create_changes_dataset_item(attachments, 3, 1, DataChangesDatasets_type::attachment_table);
  // Rows of the table this catalog makes have no ObjectType.
  db_->execute_sql_("INSERT INTO GDB_DataChangesEditResults (SyncedLayerId, Success) VALUES (3, 1)");
  // With no rows the list was simply empty; only once there is a row to read does the missing
  // column fail, with 42.
  EXPECT_EQ(error_code_of([&] { delta_.get_edit_results(false); }), 42);

  // The table is replaced by one of the service's form, which has ObjectType.
  db_->execute_sql_("DROP TABLE GDB_DataChangesEditResults");
  db_->execute_sql_(
      "CREATE TABLE GDB_DataChangesEditResults (ID INTEGER PRIMARY KEY, ObjectId int64, ObjectGuid uuidtext, "
      "Success int32, Code int32, Description TEXT, ChangeType int32, SyncedLayerId int32, ObjectType int32)");
  // Layer 9 belongs to no registered dataset. The row after it is of layer 3 again, and shows that
  // reading stops there instead of skipping one row.
  db_->execute_sql_(
      "INSERT INTO GDB_DataChangesEditResults (ObjectId, ObjectGuid, Success, Code, Description, ChangeType, "
      "SyncedLayerId, ObjectType) VALUES "
      "(1, '{00000000-0000-0000-0000-000000000001}', 1, 0, 'ok', 1, 3, 0),"
      "(2, '{00000000-0000-0000-0000-000000000002}', 0, 1000, 'refused', 2, 3, 0),"
      "(7, '{00000000-0000-0000-0000-000000000007}', 0, 1001, 'too big', 1, 3, 1),"
      "(8, '{00000000-0000-0000-0000-000000000008}', 0, 1002, 'unseen', 1, 9, 0),"
      "(9, '{00000000-0000-0000-0000-000000000009}', 0, 1003, 'after', 1, 3, 0)");
  const auto all = delta_.get_edit_results(false);
  ASSERT_EQ(all.size(), 3u);  // the row of layer 9 ends the list
  EXPECT_EQ(all[0].description, "ok");
  EXPECT_EQ(all[1].error_code, 1000);
  EXPECT_EQ(all[1].table_name, "Parcels");
  EXPECT_EQ(all[1].change_type, 2);
  EXPECT_TRUE(all[2].is_attachment);
  EXPECT_EQ(all[2].table_name, "Parcels__ATTACH");
  EXPECT_EQ(all[2].object_id, 7);
  EXPECT_EQ(to_string(all[2].global_id, Guid_option::braced), "{00000000-0000-0000-0000-000000000007}");
  // With true only failures are listed: of the three rows read, the successful first one is left
  // out, and codes 1000 and 1001 remain.
  EXPECT_EQ(delta_.get_edit_results(true).size(), 2u);
}

TEST_F(Delta_dataset, kinds_of_tables) {
  auto plain = make_table("Plain", {});
  auto wells = make_table("Wells", {}, false, false, true);
  make_table("Tags", {});
  // The added NOTE field gives the relationship class attributes, so it has a table of its own,
  // named Tagged like the class.
  auto attributed =
      relationship("Tagged", "Wells", "OBJECTID", "WELL_ID", "Tags", Cardinality::one_to_many, false, "OBJECTID",
                   "TAG_ID");
  attributed.add_field(Field_definition("NOTE", Value_type::text, Nullable::nullable, 10), Create_option::fail_existing);
  create(attributed);
  // Only the definition exists here, and it is enough to recognise a feature class.
  Table_definition feature_class = parcels_definition("Parcels", true);
  EXPECT_EQ(Catalog_delta_dataset::get_table_type(feature_class, db_), DataChangesDatasets_type::feature_class);
  EXPECT_EQ(Catalog_delta_dataset::get_table_type(plain->describe(), db_), DataChangesDatasets_type::table);
  EXPECT_EQ(Catalog_delta_dataset::get_table_type(wells->describe(), db_), DataChangesDatasets_type::table);
  EXPECT_EQ(Catalog_delta_dataset::get_table_type(db_->describe<Table>("Wells__ATTACH"), db_),
            DataChangesDatasets_type::attachment_table);
  // A delta database registers the attributed class's table as a table of
  // its own, related through the class of its name.
  Table_definition tagged = db_->describe<Table>("Tagged");
  // The shared name alone does not make this a relationship table: without the relation in the
  // catalog it counts as a plain table.
  EXPECT_EQ(Catalog_delta_dataset::get_table_type(tagged, db_), DataChangesDatasets_type::table);
  Catalog_dataset& catalog = *db_->get_catalog_dataset_();
  // The table's item has to exist before the relation that names it. Both ends are called Tagged
  // and differ only in item type.
  catalog.create_item({Item_type::table, "Tagged"}, tagged, nullptr);
  catalog.create_relationship_between_items(Relationship_type::datasets_related_through, {Item_type::table, "Tagged"},
                                            {Item_type::relationship_class, "Tagged"});
  // The definition is the same as before, so the new relation in the catalog is what changes the
  // answer.
  EXPECT_EQ(Catalog_delta_dataset::get_table_type(tagged, db_), DataChangesDatasets_type::relationship_table);
}

}  // namespace
}  // namespace Geodatabase_test
}  // namespace Kaldo_pelltide
