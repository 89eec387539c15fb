// The database's sync bookkeeping over a real file: local replicas of both
// models (read back through SQLite), the replica's state applied, upload
// moments on a test clock, a new registration and history trimming.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geodatabase/core/sql_names.h"
#include "geodatabase/schema/sync_replica_definition.h"
#include "geodatabase/schema/workspace_definition.h"
#include "geodatabase/sync/sync_replica_info.h"
#include "geodatabase/tables/table.h"
#include "geodatabase/tables/table_schema.h"
#include "tests/geodatabase/tables/tables_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::error_code_of;
using Geodatabase_test::parcels_definition;

class Database_sync_test : public Geodatabase_test::Table_database {
 protected:
  void add_tracked(const std::string& name) {
    Table_definition definition = parcels_definition(name, true);
    definition.set_change_tracked(true);
    add_table(definition);
  }
  Sync_replica_definition stored_replica() {
    Sync_replica_definition replica;
    db_->get_sync_replica_definition_(replica);
    return replica;
  }
  // A test clock that answers the readings in turn (the last one again
  // when they run out), and counts the sleeps between them.
  void use_clock(std::vector<long long> readings) {
    readings_ = std::move(readings);
    reads_ = 0;
    sleeps_ = 0;
    db_->set_upload_clock_(
        [this] { return readings_[std::min(reads_++, readings_.size() - 1)]; }, [this] { ++sleeps_; });
  }
  std::vector<long long> readings_;
  std::size_t reads_ = 0;
  int sleeps_ = 0;
};

TEST_F(Database_sync_test, local_replica_per_replica_starts_a_second_before_an_unwritten_database) {
  add_tracked("Parcels");
  add_table(parcels_definition("Plain", false));
  const long long before = Common::Date_time::now().to_unix_milliseconds();
  EXPECT_EQ(db_->get_sync_replica_info().replica_id, boost::uuids::uuid{});
  db_->create_local_replica("https://host/FeatureServer", per_replica);
  EXPECT_TRUE(db_->holds_local_replica_());
  const Sync_replica_definition replica = stored_replica();
  EXPECT_EQ(replica.get_name(), LOCAL_REPLICA_NAME);
  EXPECT_EQ(replica.service_name, "https://host/FeatureServer");
  EXPECT_NE(replica.replica_guid, boost::uuids::uuid{});
  EXPECT_GE(replica.client_upload_gen, before - 1000);
  EXPECT_LE(replica.client_upload_gen, Common::Date_time::now().to_unix_milliseconds() - 1000);
  EXPECT_EQ(replica.client_acknowledge_upload_gen, replica.client_upload_gen);
  ASSERT_EQ(replica.datasets.size(), 1u);
  EXPECT_EQ(replica.datasets[0].get_name(), "Parcels");
  EXPECT_EQ(replica.datasets[0].dataset_type, Sync_dataset_type::FEATURE_CLASS);
  EXPECT_EQ(replica.datasets[0].layer_id, -1);
  EXPECT_EQ(replica.datasets[0].client_upload_gen, 0);
  // The catalog row is there for another connection.
  EXPECT_EQ(raw("select count(*) from GDB_Items where Name = '\"local replica\"'"), "1");
}

TEST_F(Database_sync_test, local_replica_per_layer_keeps_each_tables_last_write) {
  add_tracked("Parcels");
  edit_at(2, "insert into Parcels_evw (OBJECTID, NAME, GlobalID) values (1, 'a', '{00000000-0000-0000-0000-000000000001}')");
  db_->create_local_replica("", per_layer);
  Database::close(db_);
  db_ = Database::open_database(path_);
  EXPECT_TRUE(db_->holds_local_replica_());
  const Sync_replica_definition replica = stored_replica();
  EXPECT_EQ(replica.sync_model, per_layer);
  EXPECT_EQ(replica.client_upload_gen, 0);
  ASSERT_EQ(replica.datasets.size(), 1u);
  EXPECT_EQ(replica.datasets[0].client_upload_gen, base_ms_ + 2 * 3600000LL);
  EXPECT_EQ(replica.datasets[0].client_acknowledge_upload_gen, base_ms_ + 2 * 3600000LL);

  // A table that becomes change-tracked later joins; a second add does not.
  add_tracked("Roads");
  Table_definition roads = db_->describe<Table>("Roads");
  db_->add_to_replica_(roads, Item_type::table);
  EXPECT_EQ(stored_replica().datasets.size(), 2u);
}

// A local replica made in a transaction that is rolled back is gone for the
// database too, where its copy of the definition still answered.
TEST_F(Database_sync_test, local_replica_rolled_back) {
  add_tracked("Parcels");
  auto transaction = db_->create_transaction();
  transaction->start();
  db_->create_local_replica("https://host/FeatureServer", per_replica);
  EXPECT_TRUE(db_->holds_local_replica_());
  transaction->abort();
  EXPECT_EQ(raw("SELECT count(*) FROM GDB_Items WHERE Name = '\"local replica\"'"), "0");
  EXPECT_FALSE(db_->holds_local_replica_());
  EXPECT_EQ(db_->get_sync_replica_info().replica_id, boost::uuids::uuid{});
  EXPECT_EQ(error_code_of([&] { stored_replica(); }), 86);
}

TEST_F(Database_sync_test, replica_state_applied_and_stored) {
  add_tracked("Parcels");
  EXPECT_EQ(error_code_of([&] { db_->update_sync_replica_info(Sync_replica_info()); }), 86);
  db_->create_local_replica("", per_replica);
  Sync_replica_info info = db_->get_sync_replica_info();
  const std::string before = raw("select Definition from GDB_Items where Name = 'local replica'");
  db_->update_sync_replica_info(info);
  EXPECT_EQ(raw("select Definition from GDB_Items where Name = 'local replica'"), before);
  info.replica_server_gen = 21;
  info.replica_id.data[15] ^= 1;
  db_->update_sync_replica_info(info);
  Database::close(db_);
  db_ = Database::open_database(path_);
  const Sync_replica_info stored = db_->get_sync_replica_info();
  EXPECT_EQ(stored.replica_server_gen, 21);
  EXPECT_EQ(stored.replica_id, info.replica_id);
}

TEST_F(Database_sync_test, upload_moments_pass_the_previous_upload_and_the_latest_edit) {
  add_tracked("Parcels");
  EXPECT_EQ(error_code_of([&] { db_->start_upload(); }), 86);
  db_->create_local_replica("", per_replica);
  EXPECT_EQ(error_code_of([&] { db_->start_upload("Parcels"); }), 88);
  const long long upload = stored_replica().client_upload_gen;

  // The clock still at the stored upload moment: the moment waits until
  // the clock has moved past it.
  use_clock({upload, upload, upload + 1});
  EXPECT_EQ(db_->start_upload(), upload + 1);
  EXPECT_EQ(sleeps_, 2);
  EXPECT_EQ(stored_replica().client_upload_gen, upload + 1);
  // A second upload in the same millisecond gets a later one.
  use_clock({upload + 1, upload + 3});
  EXPECT_EQ(db_->start_upload(), upload + 3);
  EXPECT_EQ(sleeps_, 1);

  // An edit stamped ahead of the clock: the moment waits past it, not only
  // until the clock differs from it.
  edit_at(0, "insert into Parcels_evw (OBJECTID, NAME, GlobalID) values (1, 'a', '{00000000-0000-0000-0000-000000000001}')");
  const long long stamped = base_ms_;
  use_clock({stamped - 500, stamped - 1, stamped, stamped + 4});
  EXPECT_EQ(db_->start_upload(), stamped + 4);
  EXPECT_EQ(sleeps_, 3);
  // Moments far ahead of the clock (a clock set back) are followed at once.
  use_clock({stamped - 3600000LL});
  EXPECT_EQ(db_->start_upload(), stamped + 5);
  EXPECT_EQ(sleeps_, 0);
}

TEST_F(Database_sync_test, per_layer_upload_moves_only_its_dataset) {
  add_tracked("Parcels");
  add_tracked("Roads");
  db_->create_local_replica("", per_layer);
  EXPECT_EQ(error_code_of([&] { db_->start_upload(); }), 88);
  EXPECT_EQ(error_code_of([&] { db_->start_upload("Lakes"); }), 86);
  const Sync_replica_definition before = stored_replica();
  const long long parcels = before.datasets[0].client_upload_gen;
  use_clock({parcels + 10});
  EXPECT_EQ(db_->start_upload("parcels"), parcels + 10);
  Database::close(db_);
  db_ = Database::open_database(path_);
  const Sync_replica_definition after = stored_replica();
  EXPECT_EQ(after.datasets[0].client_upload_gen, parcels + 10);
  EXPECT_EQ(after.datasets[0].client_acknowledge_upload_gen, parcels);
  EXPECT_EQ(after.datasets[1].client_upload_gen, before.datasets[1].client_upload_gen);
}

TEST_F(Database_sync_test, reregistration_and_history_trimming) {
  add_tracked("Parcels");
  db_->create_local_replica("", per_replica);
  db_->lock_for_sync({1, 2});
  EXPECT_EQ(error_code_of([&] { db_->lock_for_sync({1, 2}); }), 99);
  boost::uuids::uuid id{};
  id.data[3] = 0x42;
  db_->reregister_replica(id, {7});
  EXPECT_EQ(db_->get_sync_replica_info().replica_id, id);

  edit_at(-30, "insert into Parcels_evw (OBJECTID, NAME, GlobalID) values (1, 'a', '{00000000-0000-0000-0000-000000000001}')");
  edit_at(-29, "update Parcels_evw set NAME = 'b' where OBJECTID = 1");
  const std::string versions = raw("select count(*) from Parcels");
  db_->trim_history({});
  db_->trim_history({"Parcels"});
  EXPECT_LE(std::stoi(raw("select count(*) from Parcels")), std::stoi(versions));
  EXPECT_EQ(raw("select NAME from Parcels_evw where OBJECTID = 1"), "b");
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
