// Change-tracked row sets of open tables: the moment chosen from the replica
// definition stored in the catalog, the rows inserted, changed and deleted
// after it with their counts, the latest state of edited rows, single-row
// edits, the last-upload stamping, and the changed tables of the database.
// Edits are stamped at chosen hours; history is checked through SQLite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "geodatabase/core/sql_names.h"
#include "geodatabase/schema/relationship_class_definition.h"
#include "geodatabase/schema/sync_replica_definition.h"
#include "geodatabase/tables/table.h"
#include "geodatabase/tables/table_schema.h"
#include "tests/geodatabase/tables/tables_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Details::Table_schema;
using Geodatabase_test::error_code_of;
using Geodatabase_test::parcels_definition;
using Rows = std::vector<std::string>;
using Kind = Difference_cursor::Difference_type;

std::string guid_text(int n) {
  char text[40];
  std::snprintf(text, sizeof text, "{00000000-0000-0000-0000-%012d}", n);
  return text;
}

// "OBJECTID|NAME" of each row, and "|old$NAME" where the cursor has it.
Rows read(Cursor& cursor, bool with_old = false) {
  Rows rows;
  while (cursor.next()) {
    std::string row = std::to_string(cursor.get_id()) + "|" + static_cast<std::string>(cursor["NAME"]);
    if (with_old) row += "|" + static_cast<std::string>(cursor["old$NAME"]);
    rows.push_back(row);
  }
  // The statements have no order of their own.
  std::sort(rows.begin(), rows.end());
  return rows;
}

class Table_changes_test : public Geodatabase_test::Table_database {
 protected:
  // The change-tracked feature class Parcels, open.
  std::shared_ptr<Table> tracked_parcels() {
    Table_definition definition = parcels_definition("Parcels", true);
    definition.set_change_tracked(true);
    add_table(definition);
    return Table_schema::open(db_, "Parcels");
  }
  Common::Date_time at(int hour) const { return Common::Date_time::from_unix_milliseconds(ms(hour)); }
  long long ms(int hour) const { return base_ms_ + hour * 3600000LL; }
  void insert_at(int hour, int id, const std::string& name) {
    edit_at(hour, "insert into Parcels_evw (OBJECTID, NAME, GlobalID) values (" + std::to_string(id) + ", '" + name +
                      "', '" + guid_text(id) + "')");
  }
  // A replica of the model with its (or, per layer, its Parcels dataset's)
  // upload and acknowledged upload at the hours.
  void store_replica(const std::string& name, Sync_model model, int upload_hour, int acknowledged_hour,
                     const std::vector<std::pair<std::string, int>>& datasets = {{"Parcels", 0}}) {
    Sync_replica_definition replica;
    replica.set_name(name);
    replica.sync_model = model;
    db_->get_catalog_dataset_()->create_item({Item_type::sync_replica, quote_only_if_required(name)}, replica,
                                             nullptr);
    if (model == per_replica) {
      replica.client_upload_gen = ms(upload_hour);
      replica.client_acknowledge_upload_gen = ms(acknowledged_hour);
    }
    for (const auto& layer : datasets) {
      Sync_dataset_definition dataset;
      dataset.set_name(layer.first);
      dataset.dataset_type = Sync_dataset_type::FEATURE_CLASS;
      dataset.layer_id = layer.second;
      dataset.client_upload_gen = ms(upload_hour);
      dataset.client_acknowledge_upload_gen = ms(acknowledged_hour);
      replica.datasets.push_back(dataset);
    }
    db_->update_replica_definition_(replica);
  }
  // The change-tracked Parcels__ATTACH: ATTACHMENTID, the key to the
  // parcel, NAME and GlobalID.
  static Table_definition attachment_table(const Field_definition& key) {
    Table_definition attachments("Parcels__ATTACH");
    attachments.add_field(Field_definition("ATTACHMENTID", Value_type::object_id, 0), Create_option::fail_existing);
    attachments.add_field(key, Create_option::fail_existing);
    attachments.add_field(Field_definition("NAME", Value_type::text, Nullable::nullable, 50),
                          Create_option::fail_existing);
    attachments.add_field(Field_definition("GlobalID", Value_type::global_id, 0), Create_option::fail_existing);
    attachments.set_change_tracked(true);
    return attachments;
  }
  Rows versions() {
    return rows("select OBJECTID, NAME, gdb_to_date = julianday('9999-12-31 23:59:59') from Parcels order by "
                "OBJECTID, gdb_from_date");
  }
};

// The rows of every kind around an upload at hour 2: the replica is the
// local one, so last_sync is the upload.
TEST_F(Table_changes_test, rows_inserted_changed_and_deleted_after_the_upload) {
  auto parcels = tracked_parcels();
  store_replica(LOCAL_REPLICA_NAME, per_replica, 2, 1);
  insert_at(0, 6, "gone before");
  edit_at(1, "delete from Parcels_evw where OBJECTID = 6");
  for (int id : {1, 2, 5, 7, 8}) insert_at(1, id, "v1");
  // Exactly at the moment: neither a change after it nor a deletion.
  edit_at(2, "update Parcels_evw set NAME = 'at moment' where OBJECTID = 7");
  edit_at(2, "delete from Parcels_evw where OBJECTID = 8");
  insert_at(3, 3, "new");
  insert_at(3, 4, "short lived");
  edit_at(3, "update Parcels_evw set NAME = 'v3' where OBJECTID = 1");
  edit_at(3, "delete from Parcels_evw where OBJECTID = 2");
  edit_at(4, "update Parcels_evw set NAME = 'v4' where OBJECTID in (1, 3)");
  edit_at(4, "delete from Parcels_evw where OBJECTID = 4");
  const Rows history = versions();

  for (Difference_from from : {Difference_from::last_sync, Difference_from::last_upload}) {
    Difference_cursor inserted = parcels->get_inserted_rows(from, boost::none, false);
    EXPECT_EQ(inserted.get_difference_type_(), Kind::inserted);
    EXPECT_EQ(inserted.get_table_name_(), "Parcels");
    EXPECT_DOUBLE_EQ(inserted.get_moment_(), at(2).to_julian_date());
    EXPECT_EQ(read(inserted), (Rows{"3|v4"}));
    Difference_cursor changed = parcels->get_changed_rows(from, boost::none, false);
    EXPECT_EQ(read(changed, true), (Rows{"1|v4|v1"}));
    Difference_cursor deleted = parcels->get_deleted_rows(from, boost::none, false);
    EXPECT_EQ(read(deleted), (Rows{"2|v1"}));
    EXPECT_EQ(parcels->get_inserted_rows_count(from), 1);
    EXPECT_EQ(parcels->get_changed_rows_count(from), 1);
    EXPECT_EQ(parcels->get_deleted_rows_count(from), 1);
    EXPECT_TRUE(parcels->has_changes(from));
  }

  // The latest state of every row edited after the moment, also the row
  // inserted and deleted after it.
  Cursor edited = parcels->get_all_edited_rows_(Difference_from::last_sync, boost::none, {"OBJECTID", "NAME"}, {});
  EXPECT_EQ(read(edited), (Rows{"1|v4", "2|v1", "3|v4", "4|short lived"}));
  const auto gid = [](int n) { return from_string(guid_text(n)); };
  Cursor some = parcels->get_all_edited_rows_(Difference_from::last_sync, boost::none, {}, {gid(2), gid(4), gid(5)});
  EXPECT_EQ(read(some), (Rows{"2|v1", "4|short lived"}));
  EXPECT_EQ(some.describe().size(), 11u);  // every column of the table and of the join

  // With the acknowledged upload at hour 1 as the moment, the rows of hour 1
  // are no change, hour 2's are.
  Difference_cursor changed = parcels->get_changed_rows(Difference_from::last_acknowledged_upload, boost::none, false);
  EXPECT_EQ(read(changed, true), (Rows{"1|v4|v1", "7|at moment|v1"}));
  Difference_cursor deleted = parcels->get_deleted_rows(Difference_from::last_acknowledged_upload, boost::none, false);
  EXPECT_EQ(read(deleted), (Rows{"2|v1", "8|v1"}));
  EXPECT_EQ(parcels->get_inserted_rows_count(Difference_from::last_acknowledged_upload), 1);
  EXPECT_EQ(parcels->get_deleted_rows_count(Difference_from::last_acknowledged_upload), 2);

  // After the last edit nothing changed; the questions wrote nothing.
  const Common::Date_time later = at(5);
  EXPECT_FALSE(parcels->has_changes(Difference_from::given_time, later));
  EXPECT_EQ(parcels->get_changed_rows_count(Difference_from::given_time, later), 0);
  EXPECT_EQ(versions(), history);
}

TEST_F(Table_changes_test, a_row_inserted_and_deleted_after_the_moment_is_no_change) {
  auto parcels = tracked_parcels();
  store_replica("service replica", per_replica, 5, 2);
  insert_at(3, 1, "a");
  edit_at(4, "delete from Parcels_evw");
  // Inserted and deleted in one transaction: no version at all.
  edit_at(4, "insert into Parcels_evw (OBJECTID, NAME, GlobalID) values (2, 'b', '" + guid_text(2) +
                 "'); delete from Parcels_evw where OBJECTID = 2");
  EXPECT_EQ(versions(), (Rows{"1|a|0"}));
  // Not the local replica: last_sync is the acknowledged upload (hour 2).
  EXPECT_FALSE(parcels->has_changes(Difference_from::last_sync));
  for (auto count : {&Table::get_inserted_rows_count, &Table::get_changed_rows_count, &Table::get_deleted_rows_count}) {
    EXPECT_EQ(((*parcels).*count)(Difference_from::last_sync, boost::none), 0);
  }
  EXPECT_TRUE(parcels->is_edited(1));
  EXPECT_FALSE(parcels->is_edited(2));
  Cursor edited = parcels->get_all_edited_rows_(Difference_from::last_sync, boost::none, {"OBJECTID", "NAME"}, {});
  EXPECT_EQ(read(edited), (Rows{"1|a"}));
}

TEST_F(Table_changes_test, the_moment_of_each_choice) {
  auto parcels = tracked_parcels();
  const auto moment_ms = [&](Difference_from from, boost::optional<Common::Date_time> date = boost::none) {
    return parcels->get_query_moment(from, date).to_unix_milliseconds();
  };
  // No replica: the epoch for every choice; every version is after it.
  insert_at(1, 1, "a");
  EXPECT_EQ(moment_ms(Difference_from::last_sync), 0);
  EXPECT_EQ(moment_ms(Difference_from::last_acknowledged_upload), 0);
  EXPECT_EQ(parcels->get_inserted_rows_count(Difference_from::last_upload), 1);
  EXPECT_EQ(db_->get_changed_tables(Difference_from::last_sync, boost::none), Rows{"Parcels"});

  store_replica("service replica", per_replica, 3, 2);
  EXPECT_EQ(moment_ms(Difference_from::last_sync), ms(2));
  EXPECT_EQ(moment_ms(Difference_from::last_upload), ms(3));
  EXPECT_EQ(moment_ms(Difference_from::last_acknowledged_upload), ms(2));
  // A given time may not lie before the acknowledged upload.
  EXPECT_EQ(moment_ms(Difference_from::given_time, at(2)), ms(2));
  EXPECT_EQ(moment_ms(Difference_from::given_time, at(4)), ms(4));
  const Common::Date_time early = Common::Date_time::from_unix_milliseconds(ms(2) - 1);
  std::string text;
  EXPECT_EQ(error_code_of([&] { moment_ms(Difference_from::given_time, early); }), 84);
  EXPECT_EQ(error_code_of([&] { parcels->get_inserted_rows(Difference_from::given_time, early, false); }), 84);
  EXPECT_EQ(error_code_of([&] { moment_ms(Difference_from::given_time); }), 84);
  // Values outside the enumeration give the epoch.
  EXPECT_EQ(moment_ms(static_cast<Difference_from>(4)), 0);
  EXPECT_EQ(moment_ms(static_cast<Difference_from>(-1)), 0);
}

TEST_F(Table_changes_test, per_layer_moments_are_the_tables_datasets) {
  auto parcels = tracked_parcels();
  // Made before the replica, which would otherwise take it as a dataset.
  Table_definition roads = parcels_definition("Roads", false);
  roads.set_change_tracked(true);
  add_table(roads);
  auto open_roads = Table_schema::open(db_, "Roads");
  store_replica(LOCAL_REPLICA_NAME, per_layer, 3, 2);
  EXPECT_EQ(parcels->get_query_moment(Difference_from::last_sync).to_unix_milliseconds(), ms(3));
  EXPECT_EQ(parcels->get_query_moment(Difference_from::last_acknowledged_upload).to_unix_milliseconds(), ms(2));
  EXPECT_EQ(open_roads->get_query_moment(Difference_from::last_upload).to_unix_milliseconds(), 0);
}

TEST_F(Table_changes_test, tables_without_change_tracking) {
  add_table(parcels_definition("Owners", false));
  auto owners = Table_schema::open(db_, "Owners");
  const std::vector<std::function<void()>> calls = {
      [&] { owners->get_query_moment(Difference_from::last_sync); },
      [&] { owners->has_changes(Difference_from::last_sync); },
      [&] { owners->get_inserted_rows(Difference_from::last_sync, boost::none, false); },
      [&] { owners->get_changed_rows(Difference_from::last_sync, boost::none, false); },
      [&] { owners->get_deleted_rows(Difference_from::last_sync, boost::none, false); },
      [&] { owners->get_inserted_rows_count(Difference_from::last_sync); },
      [&] { owners->get_changed_rows_count(Difference_from::last_sync); },
      [&] { owners->get_deleted_rows_count(Difference_from::last_sync); },
      [&] { owners->get_all_edited_rows_(Difference_from::last_sync, boost::none, {}, {}); },
      [&] { owners->is_at_last_upload_(); },
  };
  for (std::size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(error_code_of(calls[i]), 96) << i;
  EXPECT_FALSE(owners->is_edited(1));
  EXPECT_TRUE(db_->get_changed_tables(Difference_from::last_sync, boost::none).empty());
}

TEST_F(Table_changes_test, is_edited_asks_about_the_id_that_replaced_a_local_one) {
  auto parcels = tracked_parcels();
  store_replica(LOCAL_REPLICA_NAME, per_replica, 2, 2);
  insert_at(1, 1, "before");
  insert_at(1, -10, "local, before");
  insert_at(3, 2, "after");
  insert_at(3, -11, "local, after");
  parcels->row_ids_changed_({{-10, 2}, {-12, 1}});
  // Replaced: the new id is asked about; not in the map: the id itself.
  EXPECT_TRUE(parcels->is_edited(-10));
  EXPECT_FALSE(parcels->is_edited(-12));
  EXPECT_TRUE(parcels->is_edited(-11));
  EXPECT_FALSE(parcels->is_edited(1));
  EXPECT_TRUE(parcels->is_edited(2));
  EXPECT_FALSE(parcels->is_edited(99));
  // Closed edits after the moment count as edits; the kept statement sees them.
  edit_at(4, "update Parcels_evw set NAME = 'changed' where OBJECTID = 1");
  EXPECT_TRUE(parcels->is_edited(1));
}

TEST_F(Table_changes_test, a_renamed_table_asks_its_new_name) {
  auto parcels = tracked_parcels();
  insert_at(1, 1, "a");
  EXPECT_TRUE(parcels->is_edited(1));
  // The statement is kept per table object; a new definition drops it.
  Table_definition renamed = parcels->describe();
  renamed.set_name("Lots");
  db_->update<Table_definition>(renamed);
  EXPECT_EQ(parcels->describe().get_name(), "Lots");
  EXPECT_TRUE(parcels->is_edited(1));
  EXPECT_FALSE(parcels->is_edited(2));
}

TEST_F(Table_changes_test, edits_stamped_with_the_last_acknowledged_upload) {
  auto parcels = tracked_parcels();
  // Upload moments in the past, so that the table is not at its upload.
  base_ms_ = Common::Date_time::now().to_unix_milliseconds() - 48 * 3600000LL;
  store_replica(LOCAL_REPLICA_NAME, per_replica, 2, 1);
  parcels->use_last_upload_as_transaction_time(true);
  const long long id = parcels->insert({{"NAME", "from the service"}}, false);
  EXPECT_NEAR(std::stod(raw("select gdb_from_date from Parcels")), at(1).to_julian_date(), 1e-7);
  EXPECT_FALSE(parcels->has_changes(Difference_from::last_acknowledged_upload));

  // Off again: the local edit is a change of the row that existed at it.
  parcels->use_last_upload_as_transaction_time(false);
  parcels->update(id, {{"NAME", "local"}});
  EXPECT_EQ(parcels->get_changed_rows_count(Difference_from::last_acknowledged_upload), 1);
  EXPECT_EQ(parcels->get_inserted_rows_count(Difference_from::last_acknowledged_upload), 0);
  EXPECT_EQ(raw("select count(*) from Parcels where gdb_from_date > (select min(gdb_from_date) from Parcels)"), "1");
  EXPECT_FALSE(parcels->is_at_last_upload_());
}

TEST_F(Table_changes_test, attachment_rows_carry_their_parents_id) {
  auto parcels = tracked_parcels();
  add_table(attachment_table(Field_definition("REL_GLOBALID", Value_type::guid, Nullable::nullable, 0)));
  Relationship_class_definition relationship;
  relationship.set_name("Parcels__ATTACHREL");
  relationship.set_origin_table("Parcels");
  relationship.set_origin_primary_key("GlobalID");
  relationship.set_origin_foreign_key("REL_GLOBALID");
  relationship.set_destination_table("Parcels__ATTACH");
  relationship.set_is_attachment_relationship_();
  Catalog_dataset& catalog = *db_->get_catalog_dataset_();
  catalog.create_item({Item_type::relationship_class, "Parcels__ATTACHREL"}, relationship, nullptr);
  for (const char* end : {"Parcels", "Parcels__ATTACH"}) {
    catalog.create_relationship_between_items(Relationship_type::datasets_related_through, {Item_type::table, end},
                                              {Item_type::relationship_class, "Parcels__ATTACHREL"});
  }
  auto attach = Table_schema::open(db_, "Parcels__ATTACH");

  insert_at(1, 7, "parcel");
  insert_at(1, 8, "parcel, deleted later");
  const auto attach_to = [&](int hour, int id, int parent) {
    edit_at(hour, "insert into Parcels__ATTACH_evw (ATTACHMENTID, REL_GLOBALID, NAME, GlobalID) values (" +
                      std::to_string(id) + ", '" + guid_text(parent) + "', 'photo', '" + guid_text(100 + id) + "')");
  };
  attach_to(2, 1, 7);
  attach_to(2, 2, 8);
  edit_at(3, "delete from Parcels_evw where OBJECTID = 8");

  const auto with_parents = [](Cursor& cursor) {
    Rows rows;
    while (cursor.next()) {
      rows.push_back(std::to_string(cursor.get_id()) + ">" + std::to_string(static_cast<long long>(cursor["REL_OBJECTID"])));
    }
    return rows;
  };
  Difference_cursor inserted = attach->get_inserted_rows(Difference_from::last_sync, boost::none, true);
  EXPECT_EQ(with_parents(inserted), (Rows{"1>7"}));
  EXPECT_EQ(attach->describe().get_attachment_base_table_oid_(), "OBJECTID");
  // Without the parent's id, the orphan is reported.
  Difference_cursor plain = attach->get_inserted_rows(Difference_from::last_sync, boost::none, false);
  EXPECT_EQ(plain.describe().size(), 4u);
  Rows ids;
  while (plain.next()) ids.push_back(std::to_string(plain.get_id()));
  EXPECT_EQ(ids, (Rows{"1", "2"}));

  edit_at(4, "update Parcels__ATTACH_evw set NAME = 'renamed'");
  Difference_cursor changed = attach->get_changed_rows(Difference_from::given_time, at(3), true);
  EXPECT_EQ(with_parents(changed), (Rows{"1>7"}));
  edit_at(5, "delete from Parcels__ATTACH_evw");
  Difference_cursor deleted = attach->get_deleted_rows(Difference_from::given_time, at(4), true);
  EXPECT_EQ(with_parents(deleted), (Rows{"1>7"}));
}

TEST_F(Table_changes_test, an_attachment_table_keyed_by_object_id_ignores_the_parent_join) {
  auto parcels = tracked_parcels();
  Table_definition attachments =
      attachment_table(Field_definition("rel_objectid", Value_type::int32, Nullable::nullable, 0));
  attachments.set_attachment_table_info_("Parcels", "OBJECTID");
  add_table(attachments);
  auto attach = Table_schema::open(db_, "Parcels__ATTACH");
  attach->update_definition_(attachments, false);
  edit_at(1, "insert into Parcels__ATTACH_evw (ATTACHMENTID, rel_objectid, NAME, GlobalID) values (1, 99, 'photo', '" +
                 guid_text(1) + "')");
  Difference_cursor inserted = attach->get_inserted_rows(Difference_from::last_sync, boost::none, true);
  EXPECT_EQ(inserted.describe().size(), 4u);
  ASSERT_TRUE(inserted.next());
  EXPECT_EQ(static_cast<int>(inserted["REL_OBJECTID"]), 99);
  EXPECT_TRUE(attach->describe().get_attachment_base_table_oid_().empty());
}

TEST_F(Table_changes_test, changed_tables_of_the_replica_or_of_the_catalog) {
  auto parcels = tracked_parcels();
  for (const char* name : {"Roads", "Wells"}) {
    Table_definition definition = parcels_definition(name, false);
    definition.set_change_tracked(true);
    add_table(definition);
  }
  add_table(parcels_definition("Owners", false));
  edit_at(1, "insert into Owners (NAME, GlobalID) values ('o', '" + guid_text(9) + "')");
  insert_at(1, 1, "p");
  edit_at(3, "insert into Roads_evw (NAME, GlobalID) values ('r', '" + guid_text(8) + "')");
  // Without a replica: the change-tracked tables with changes, in the
  // catalog's order, after the given date.
  EXPECT_EQ(db_->get_changed_tables(Difference_from::last_sync, boost::none), (Rows{"Parcels", "Roads"}));
  EXPECT_EQ(db_->get_changed_tables(Difference_from::given_time, at(2)), (Rows{"Roads"}));

  // With one: its datasets with a layer id that have changes.
  store_replica(LOCAL_REPLICA_NAME, per_replica, 0, 0, {{"Parcels", 0}, {"Roads", -1}, {"Wells", 1}});
  EXPECT_EQ(db_->get_changed_tables(Difference_from::last_sync, boost::none), (Rows{"Parcels"}));
  // A dataset whose table cannot answer (not change-tracked): every table
  // of the catalog is asked.
  Sync_replica_definition replica;
  db_->get_sync_replica_definition_(replica);
  Sync_dataset_definition owners;
  owners.set_name("Owners");
  owners.dataset_type = Sync_dataset_type::TABLE;
  owners.layer_id = 2;
  replica.datasets.push_back(owners);
  db_->update_replica_definition_(replica);
  EXPECT_EQ(db_->get_changed_tables(Difference_from::last_sync, boost::none), (Rows{"Parcels", "Roads"}));
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
