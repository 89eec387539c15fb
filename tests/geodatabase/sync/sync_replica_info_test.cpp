// The sync record of a replica: converted from the definition, applied back
// under both models (attachment datasets follow their layer), and the
// upload, download and dataset questions.
#include "geodatabase/sync/sync_replica_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/schema/sync_replica_definition.h"
#include "tests/geodatabase/geodatabase_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

// Turns replica definitions into sync records and back, on structs in memory with no database
// file, and checks what a definition answers about uploads, downloads and datasets. The round-trip
// tests convert a definition, change fields of the record and apply it back, reading the returned
// flag as "something changed". Datasets built here start at generations 5 and 7, so a 5 or 7 found
// later means that the dataset was left alone.
Sync_dataset_definition sync_info_dataset_(const std::string& name, std::int64_t layer, bool attachment) {
  Sync_dataset_definition dataset;
  dataset.set_name(name);
  dataset.layer_id = layer;
  dataset.is_attachment = attachment;
  dataset.server_gen = 5;
  dataset.client_acknowledge_upload_gen = 7;
  return dataset;
}

// A per-layer replica: Parcels (layer 0), its attachment table, Roads (1).
Sync_replica_definition sync_info_per_layer_() {
  Sync_replica_definition replica;
  replica.sync_model = per_layer;
  // Parcels and its attachment dataset share layer id 0 and differ by name and flag. The tests
  // address these entries by index, so their order must stay.
  replica.datasets = {sync_info_dataset_("Parcels", 0, false), sync_info_dataset_("Parcels__ATTACH", 0, true),
                      sync_info_dataset_("Roads", 1, false)};
  return replica;
}

TEST(Sync_replica_info, conversion_and_round_trip) {
  Sync_replica_definition replica = sync_info_per_layer_();
  replica.replica_guid.data[0] = 0xAB;
  replica.server_gen = 11;
  replica.client_acknowledge_upload_gen = 12;
  replica.service_name = "https://host/FeatureServer";
  // One dataset alone gets a direction of its own, so that the check on layers[2] shows directions
  // being carried per dataset.
  replica.datasets[2].direction = download;
  const Sync_replica_info info = get_sync_replica_info_from_replica_def(replica);
  EXPECT_EQ(info.replica_id, replica.replica_guid);
  EXPECT_EQ(info.sync_model, per_layer);
  EXPECT_EQ(info.replica_server_gen, 11);
  EXPECT_EQ(info.replica_client_gen, 12);
  EXPECT_EQ(info.service_url, "https://host/FeatureServer");
  ASSERT_EQ(info.layers.size(), 3u);
  EXPECT_EQ(info.layers[1].name, "Parcels__ATTACH");
  EXPECT_TRUE(info.layers[1].is_attachment);
  EXPECT_EQ(info.layers[2].layer_id, 1);
  EXPECT_EQ(info.layers[2].sync_direction, download);
  EXPECT_EQ(info.layers[2].server_gen, 5);
  EXPECT_EQ(info.layers[2].client_gen, 7);
  // Its own record changes nothing; nor does a replica-level generation
  // under the per-layer model.
  Sync_replica_info same = info;
  same.replica_client_gen = 99;
  same.replica_server_gen = 98;
  EXPECT_FALSE(update_replica_def_from_sync_replica_info(replica, same));
  EXPECT_EQ(replica.client_acknowledge_upload_gen, 12);
}

TEST(Sync_replica_info, per_layer_records_move_the_layer_and_its_attachments) {
  Sync_replica_definition replica = sync_info_per_layer_();
  Sync_replica_info info = get_sync_replica_info_from_replica_def(replica);
  // Only the Parcels record changes. The record for Parcels__ATTACH at index 1 still says 5 and 7,
  // yet its dataset must end at 40 and 41: an attachment dataset takes its values from the main
  // record, and its own is ignored.
  info.layers[0].server_gen = 40;
  info.layers[0].client_gen = 41;
  info.layers[0].sync_direction = upload;
  EXPECT_TRUE(update_replica_def_from_sync_replica_info(replica, info));
  for (int i : {0, 1}) {
    EXPECT_EQ(replica.datasets[i].server_gen, 40) << i;
    EXPECT_EQ(replica.datasets[i].client_acknowledge_upload_gen, 41) << i;
    EXPECT_EQ(replica.datasets[i].direction, upload) << i;
  }
  EXPECT_EQ(replica.datasets[2].server_gen, 5);

  // A record naming only the attachment dataset, or a name in another case,
  // matches no main dataset.
  Sync_replica_info others;
  others.sync_model = per_layer;
  others.layers.resize(2);
  others.layers[0].name = "Parcels__ATTACH";
  // Layer id 0 is that of Parcels, so matching by id alone would write 77 here.
  others.layers[0].layer_id = 0;
  others.layers[0].server_gen = 77;
  // Applying a record compares names exactly, unlike the lookups in the last test, where ROADS
  // finds Roads.
  others.layers[1].name = "roads";
  others.layers[1].server_gen = 77;
  EXPECT_FALSE(update_replica_def_from_sync_replica_info(replica, others));
  EXPECT_EQ(replica.datasets[1].server_gen, 40);
  EXPECT_EQ(replica.datasets[2].server_gen, 5);
}

TEST(Sync_replica_info, per_replica_records_set_the_replica) {
  // The sync model is left at its default, which behaves as per replica: the layer's 90 is ignored
  // and the dataset stays at 5.
  Sync_replica_definition replica;
  replica.datasets = {sync_info_dataset_("Parcels", 0, false)};
  Sync_replica_info info = get_sync_replica_info_from_replica_def(replica);
  info.replica_server_gen = 3;
  info.layers[0].server_gen = 90;
  EXPECT_TRUE(update_replica_def_from_sync_replica_info(replica, info));
  EXPECT_EQ(replica.server_gen, 3);
  EXPECT_GT(replica.last_sync_date.to_unix_milliseconds(), 0);
  EXPECT_EQ(replica.datasets[0].server_gen, 5);
  // The server generation already agrees at 3, so a true result here comes from the client
  // generation alone.
  info.replica_client_gen = 8;
  EXPECT_TRUE(update_replica_def_from_sync_replica_info(replica, info));
  EXPECT_EQ(replica.client_acknowledge_upload_gen, 8);
  info.sync_direction = snapshot;
  EXPECT_TRUE(update_replica_def_from_sync_replica_info(replica, info));
  EXPECT_FALSE(update_replica_def_from_sync_replica_info(replica, info));
}

TEST(Sync_replica_info, directions_and_dataset_questions) {
  // One table serves both overloads, replica and dataset. A snapshot counts as download only.
  struct Case {
    Sync_direction direction;
    bool uploads, downloads;
  };
  const Case cases[] = {{bidirectional, true, true}, {upload, true, false}, {download, false, true},
                        {snapshot, false, true},     {none_direction, false, false}};
  for (const Case& c : cases) {
    Sync_replica_definition replica;
    replica.direction = c.direction;
    Sync_dataset_definition dataset;
    dataset.direction = c.direction;
    EXPECT_EQ(can_upload(replica), c.uploads) << c.direction;
    EXPECT_EQ(can_download(replica), c.downloads) << c.direction;
    EXPECT_EQ(can_upload(dataset), c.uploads) << c.direction;
    EXPECT_EQ(can_download(dataset), c.downloads) << c.direction;
  }
  Sync_replica_definition replica = sync_info_per_layer_();
  replica.direction = none_direction;
  // Under the per-layer model the dataset's own direction decides, so none_direction on the
  // replica does not matter. The name is matched without its quotes and regardless of case.
  EXPECT_TRUE(can_download(replica, "\"parcels\""));
  EXPECT_FALSE(can_download(replica, "Lakes"));
  replica.sync_model = per_replica;
  // With the model switched, the replica's none_direction decides for the same dataset that could
  // download above.
  EXPECT_FALSE(can_download(replica, "Parcels"));
  using Layer_and_gen = std::pair<std::int64_t, std::int64_t>;
  EXPECT_EQ(get_layer_id_server_gen(replica, "ROADS"), Layer_and_gen(1, 5));
  EXPECT_EQ(get_layer_id_server_gen(replica, "Lakes"), Layer_and_gen(-1, 0));
  EXPECT_TRUE(is_attachment_table(replica, "Parcels__ATTACH"));
  EXPECT_FALSE(is_attachment_table(replica, "Parcels"));

  // Altering a dataset overwrites it whole; an unknown name is 86.
  Sync_dataset_definition roads = sync_info_dataset_("roads", 9, false);
  // The name is matched regardless of case, so roads replaces Roads and its layer goes from 1 to
  // 9.
  replica.alter_sync_dataset(roads);
  EXPECT_EQ(replica.datasets[2].layer_id, 9);
  replica.alter_sync_dataset("Parcels", [](Sync_dataset_definition& d) { d.where_clause = "x > 1"; });
  EXPECT_EQ(replica.datasets[0].where_clause, "x > 1");
  EXPECT_EQ(Geodatabase_test::error_code_of([&] { replica.alter_sync_dataset(sync_info_dataset_("Lakes", 0, false)); }),
            86);
  // Parcels exists, so the lookup succeeds and the empty callback is really called, which throws.
  EXPECT_THROW(replica.alter_sync_dataset("Parcels", nullptr), std::bad_function_call);
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
