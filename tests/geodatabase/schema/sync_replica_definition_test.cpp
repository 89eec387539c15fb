/*
 * Checks sync replica definitions and their datasets as XML documents, and the rules for the
 * upload moments taken from them. Two builders make sample definitions, which the tests write,
 * read back, damage in one place or ask for moments. The sync model runs through it all: per
 * replica the generations belong to the replica, per layer they belong to each dataset. Other
 * tests cover the direction tokens, the catalog fields and the record of a failed row, and the
 * last one replays clock readings so that no test waits for real time.
 */
#include "geodatabase/schema/sync_replica_definition.h"

#include <gtest/gtest.h>

#include <boost/uuid/string_generator.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "geodatabase/core/geodatabase_error.h"
#include "tests/geodatabase/geodatabase_test_support.h"
#include "tests/geodatabase/schema/xml/xml_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::document_of;
using Geodatabase_test::error_code_of;
using Geodatabase_test::is_well_formed;
using Geodatabase_test::read_document;

// The type falls back to TABLE, so a test names it just where it matters. Layer, generations and
// attachment flags stay at their defaults, which the test of the bare document relies on.
Sync_dataset_definition dataset(const std::string& name, long long id, const char* type = Sync_dataset_type::TABLE) {
  Sync_dataset_definition d;
  d.set_name(name);
  d.set_dataset_id_(id);
  d.dataset_type = type;
  d.query_option = "kaldoRowsTypeFilter";
  return d;
}

// The four generations all differ, so a mix-up between fields shows: the two upload moments are
// 123 milliseconds apart and the server and download generations are 41 and 40. The creation date
// of 86400000 ms is exactly one day after the epoch and is written as 1970-01-02T00:00:00. The
// last sync date is left unset and comes out as the epoch itself.
Sync_replica_definition replica(Sync_model model) {
  Sync_replica_definition r;
  r.set_name("local replica");
  r.set_dataset_id_(12);
  r.replica_guid = boost::uuids::string_generator()("{0F4B7C1E-3A52-4C0D-9E21-6B8F3D2A1C44}");
  r.service_name = "Parcels/FeatureServer";
  r.owner = "me";
  r.sync_model = model;
  r.direction = upload;
  r.creation_date = Common::Date_time::from_unix_milliseconds(86400000);
  r.client_upload_gen = 1700000000123;
  r.client_acknowledge_upload_gen = 1700000000000;
  r.server_gen = 41;
  r.client_download_gen = 40;
  r.returns_attachments = true;
  r.spatial_relation = "esriSpatialRelIntersects";
  r.datasets.push_back(dataset("Parcels", 3, Sync_dataset_type::FEATURE_CLASS));
  return r;
}

TEST(Sync_replica_definition, documents_are_written_in_order) {
  // With false the element is written bare, as it would stand inside another one; with true it is
  // a document of its own, whose root has the typens prefix and declares the namespaces. The full
  // text is compared because element order is part of the format.
  const std::string text = document_of(replica(per_replica), false);
  EXPECT_EQ(text,
            "<GPSyncReplica xsi:type=\"typens:GPSyncReplica\"><ReplicaName>local replica</ReplicaName><ID>12</ID>"
            "<ReplicaID>{0F4B7C1E-3A52-4C0D-9E21-6B8F3D2A1C44}</ReplicaID>"
            "<ServiceName>Parcels/FeatureServer</ServiceName><Owner>me</Owner><Role>kaldoReplicaRoleChild</Role>"
            "<SyncModel>kaldoSyncModelPerReplica</SyncModel><Direction>kaldoSyncDirectionUpload</Direction>"
            "<CreationDate>1970-01-02T00:00:00.000000</CreationDate>"
            "<LastSyncDate>1970-01-01T00:00:00.000000</LastSyncDate><ReplicaServerGen>41</ReplicaServerGen>"
            "<ReplicaClientDownloadGen>40</ReplicaClientDownloadGen>"
            "<ReplicaClientUploadGen>1700000000123</ReplicaClientUploadGen>"
            "<ReplicaClientAcknowledgeUploadGen>1700000000000</ReplicaClientAcknowledgeUploadGen>"
            "<ReturnsAttachments>true</ReturnsAttachments><SpatialRelation>esriSpatialRelIntersects</SpatialRelation>"
            "<QueryGeometry /><GPSyncDatasets xsi:type=\"typens:ArrayOfGPSyncDataset\">"
            "<GPSyncDataset xsi:type=\"typens:GPSyncDataset\"><DatasetID>3</DatasetID>"
            "<DatasetName>Parcels</DatasetName><DatasetType>kaldoDTFeatureClass</DatasetType>"
            "<Direction>kaldoSyncDirectionBidirectional</Direction><UseGeometry>false</UseGeometry><Where></Where>"
            "<IncludeRelated>false</IncludeRelated><QueryOption>kaldoRowsTypeFilter</QueryOption>"
            "</GPSyncDataset></GPSyncDatasets></GPSyncReplica>");
  const std::string top = document_of(replica(per_replica), true);
  EXPECT_EQ(top.rfind("<typens:GPSyncReplica xsi:type=\"typens:GPSyncReplica\" xmlns:xsi=", 0), 0u) << top;
  EXPECT_TRUE(is_well_formed(top.data(), top.size()));

  // Per layer the replica's generations are not written, and read as 0.
  const std::string per_layer_text = document_of(replica(per_layer), true);
  // The fragment "Gen>" ends every generation tag, so one search rules out all four.
  EXPECT_EQ(per_layer_text.find("Gen>"), std::string::npos);
  const auto read = read_document<Sync_replica_definition>(per_layer_text);
  EXPECT_EQ(read.sync_model, per_layer);
  EXPECT_EQ(read.client_upload_gen + read.client_acknowledge_upload_gen + read.server_gen + read.client_download_gen,
            0);
}

TEST(Sync_replica_definition, documents_read_back) {
  // Both models go through the same round trip, because they write different sets of elements.
  for (Sync_model model : {per_replica, per_layer}) {
    Sync_replica_definition written = replica(model);
    // Appended after the Parcels dataset that the builder adds, so this one has index 1, the
    // attachment table 2 and Buildings 3. It sets the optional fields a plain table leaves out.
    Sync_dataset_definition relationships = dataset("ParcelOwners", 5, Sync_dataset_type::RELATIONSHIP_CLASS);
    relationships.rel_extract_direction = "kaldoRelExtractDirectionForward";
    relationships.layer_id = 0;
    relationships.layer_name = "Owners";
    relationships.server_gen = 9;
    relationships.client_upload_gen = 8;
    relationships.client_acknowledge_upload_gen = 7;
    relationships.client_download_gen = 6;
    relationships.where_clause = "1=1";
    relationships.direction = snapshot;
    relationships.use_geometry = relationships.include_related = true;
    written.datasets.push_back(relationships);
    Sync_dataset_definition attachments = dataset("Parcels__ATTACH", 6);
    // An attachment table has both flags, while the parent table below has has_attachments alone.
    // Reading must keep these two states apart.
    attachments.is_attachment = attachments.has_attachments = true;
    written.datasets.push_back(attachments);
    Sync_dataset_definition parent = dataset("Buildings", 7);
    parent.has_attachments = true;
    written.datasets.push_back(parent);
    const std::string text = document_of(written, true);
    const auto read = read_document<Sync_replica_definition>(text);
    // Comparing the rewritten document with the first covers each written element; the checks that
    // follow pin single values to their fields, which two matching texts alone would not prove.
    EXPECT_EQ(document_of(read, true), text);
    ASSERT_EQ(read.datasets.size(), 4u);
    EXPECT_EQ(read.datasets[1].rel_extract_direction, "kaldoRelExtractDirectionForward");
    EXPECT_EQ(read.datasets[1].client_download_gen, 6);
    EXPECT_TRUE(read.datasets[2].is_attachment && read.datasets[2].has_attachments);
    EXPECT_TRUE(!read.datasets[3].is_attachment && read.datasets[3].has_attachments);
    EXPECT_EQ(read.get_dataset_id(), 12);
    EXPECT_EQ(read.datasets[1].get_dataset_id(), 5);
  }

  // A dataset without layer, generations or flags writes none of them.
  const std::string bare = document_of(dataset("T", 1), false);
  // Without these elements a reader can tell an unset value from a stored one, so defaults must
  // not be written out.
  for (const char* absent : {"LayerID", "LayerName", "Gen>", "RelExtract", "IsAttachment", "HasAttachments"}) {
    EXPECT_EQ(bare.find(absent), std::string::npos) << absent;
  }

  // A missing acknowledged generation keeps the one the object had.
  std::string text = document_of(replica(per_replica), false);
  const std::string ack = "<ReplicaClientAcknowledgeUploadGen>1700000000000</ReplicaClientAcknowledgeUploadGen>";
  text.erase(text.find(ack), ack.size());
  // read_document fills a new definition here, so the value that is kept is its initial 0.
  // ReplicaServerGen has no such leniency: the next test shows that leaving it out gives code 28.
  EXPECT_EQ(read_document<Sync_replica_definition>(text).client_acknowledge_upload_gen, 0);
}

TEST(Sync_replica_definition, faults_when_reading) {
  const std::string good = document_of(replica(per_replica), false);
  // The part must occur in the good text: if find fails, erase throws out_of_range and the test
  // breaks off, so a changed format cannot quietly turn a case into the undamaged document. Just
  // the first occurrence is removed.
  const auto without = [&](const std::string& part) {
    std::string text = good;
    text.erase(text.find(part), part.size());
    return text;
  };
  // Changes the first occurrence only, and throws like the helper above when the part is not
  // found.
  const auto replaced = [&](const std::string& part, const std::string& by) {
    std::string text = good;
    text.replace(text.find(part), part.size(), by);
    return text;
  };
  // Each case makes one change to a good document. Code 28 stands for a wrong structure or a
  // malformed value, while a direction token that is not in the list gives 77.
  const struct {
    const char* what;
    std::string text;
    int code;
  } cases[] = {
      {"another root", replaced("<GPSyncReplica ", "<GPReplica "), 28},
      {"no Role", without("<Role>kaldoReplicaRoleChild</Role>"), 28},
      {"no server generation", without("<ReplicaServerGen>41</ReplicaServerGen>"), 28},
      {"an unknown direction", replaced("kaldoSyncDirectionUpload", "kaldoSyncDirectionSideways"), 77},
      {"a replica id that is no GUID", replaced("-4C0D-", "-4C\x01D-"), 28},
      {"no datasets element", replaced("GPSyncDatasets xsi", "Datasets xsi"), 28},
      {"the query geometry last", good.substr(0, good.find("<GPSyncDatasets")) + "</GPSyncReplica>", 28},
      {"a dataset without UseGeometry", without("<UseGeometry>false</UseGeometry>"), 28},
      {"a dataset without QueryOption", without("<QueryOption>kaldoRowsTypeFilter</QueryOption>"), 28},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error_code_of([&] { read_document<Sync_replica_definition>(c.text); }), c.code) << c.what;
  }
}

TEST(Sync_replica_definition, directions_names_and_catalog_columns) {
  // The position in this list is the numeric value of the direction, so the order matters: 0 is
  // bidirectional and 4 is none.
  const char* tokens[] = {"kaldoSyncDirectionBidirectional", "kaldoSyncDirectionUpload", "kaldoSyncDirectionDownload",
                          "kaldoSyncDirectionSnapshot", "kaldoSyncDirectionNone"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(sync_direction_to_string(static_cast<Sync_direction>(i)), tokens[i]);
    EXPECT_EQ(sync_direction_from_string(tokens[i]), i);
  }
  // Tokens are matched with their case, unlike table names.
  EXPECT_EQ(error_code_of([] { sync_direction_from_string("kaldosyncdirectionupload"); }), 77);
  // 5 is the first value after the last direction, so writing an invalid enum value fails and does
  // not produce some text.
  EXPECT_EQ(error_code_of([] { sync_direction_to_string(static_cast<Sync_direction>(5)); }), 77);

  // The comparison ignores case and the quotes around a stored name, but it needs the whole name:
  // "parcel" does not match "Parcels".
  EXPECT_TRUE(name_equals("parcels")(dataset("\"Parcels\"", 1)));
  EXPECT_FALSE(name_equals("parcel")(dataset("Parcels", 1)));

  const Sync_replica_definition a_replica;
  const Sync_dataset_definition a_dataset;
  // Called through the base class pointer, so the overrides are what is tested.
  for (const Item_definition* definition :
       {static_cast<const Item_definition*>(&a_replica), static_cast<const Item_definition*>(&a_dataset)}) {
    // The path "x", the subtypes 0 and the properties 5 differ from what is expected, so the
    // checks pass only if the call really overwrites them.
    std::string path = "x", info1, info2, text1, text2;
    int subtype1 = 0, subtype2 = 0, properties = 5;
    definition->get_catalog_dataset_fields_(path, subtype1, subtype2, info1, info2, text1, text2, properties);
    EXPECT_EQ(path, "");
    EXPECT_EQ(subtype1, -1);
    EXPECT_EQ(subtype2, -1);
    EXPECT_EQ(properties, 0);
  }

  const Sync_error error(boost::uuids::uuid{}, 1000, "Parcels", "failed", 17, 2, false);
  EXPECT_EQ(error.table_name, "Parcels");
  EXPECT_EQ(error.description, "failed");
  // The parent arguments are left out of the constructor call; -1 and the nil id mark a row
  // without a parent.
  EXPECT_EQ(error.parent_object_id, -1);
  EXPECT_TRUE(error.parent_global_id.is_nil());
}

// Written as a caller of the declared record: its constructor's parameter
// types and its member names.
TEST(Sync_error, a_failed_row_as_its_callers_read_it) {
  boost::uuids::uuid row{};
  // The braces zero all sixteen bytes, which is the nil id; setting the last one makes the id
  // recognizable after copying.
  row.data[15] = 7;
  const long long code = 95;
  const short change_type = 2;
  std::vector<Sync_error> errors;
  // The record goes into a vector and is then copied out, so it has to keep its own strings: the
  // temporaries passed here are gone after this statement.
  errors.push_back(Sync_error(row, code, std::string("Parcels"), std::string("Update failure. "), 17LL, change_type,
                              true));
  const Sync_error copy = errors.front();
  const std::int64_t error_code = copy.error_code;
  EXPECT_EQ(error_code, 95);
  EXPECT_EQ(copy.global_id, row);
  EXPECT_EQ(copy.table_name, "Parcels");
  EXPECT_EQ(copy.description, "Update failure. ");
  EXPECT_EQ(copy.object_id, 17);
  EXPECT_EQ(copy.change_type, 2);
  EXPECT_TRUE(copy.is_attachment);
  EXPECT_EQ(copy.parent_table_name, "");
}

TEST(Sync_replica_definition, upload_moments_of_a_table) {
  Sync_replica_definition per_replica_replica = replica(per_replica);
  Sync_replica_definition per_layer_replica = replica(per_layer);
  // The sample gives generations to the replica, not to its datasets, so the per layer case sets
  // them on Parcels, the one dataset it has.
  per_layer_replica.datasets[0].client_upload_gen = 500;
  per_layer_replica.datasets[0].client_acknowledge_upload_gen = 400;
  // Per replica the table name does not matter, so "Any" still gets an answer. last_sync depends
  // on the side: local gives the last upload, 1700000000123, and otherwise the acknowledged one,
  // 1700000000000. given_time has no stored moment and gives 0. Per layer the dataset is looked up
  // by name, whatever the case or quotes, and a table the replica does not hold gives 0.
  const struct {
    const Sync_replica_definition* replica;
    const char* table;
    Difference_from from;
    bool local;
    long long expected;
  } cases[] = {
      {&per_replica_replica, "Any", Difference_from::last_upload, false, 1700000000123},
      {&per_replica_replica, "Any", Difference_from::last_acknowledged_upload, true, 1700000000000},
      {&per_replica_replica, "Any", Difference_from::last_sync, true, 1700000000123},
      {&per_replica_replica, "Any", Difference_from::last_sync, false, 1700000000000},
      {&per_replica_replica, "Any", Difference_from::given_time, false, 0},
      {&per_layer_replica, "PARCELS", Difference_from::last_upload, false, 500},
      {&per_layer_replica, "\"Parcels\"", Difference_from::last_sync, false, 400},
      {&per_layer_replica, "Roads", Difference_from::last_upload, false, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(get_last_upload_time(*c.replica, c.table, c.from, c.local).to_unix_milliseconds(), c.expected)
        << c.table << " " << static_cast<int>(c.from);
  }

  // The comparison is strict: a change made at the very moment of the upload, 100 against 100,
  // does not count as before it.
  EXPECT_TRUE(is_before_upload_moment(Common::Date_time::from_unix_milliseconds(99), 100));
  EXPECT_FALSE(is_before_upload_moment(Common::Date_time::from_unix_milliseconds(100), 100));
  // The later of the two moments wins, so an older acknowledgement cannot move the generation back
  // from 500 to 400.
  EXPECT_EQ(acknowledged_upload_generation(500, 400), 500);
  EXPECT_EQ(acknowledged_upload_generation(500, 600), 600);

  // The clock is read again, one step after another, until it has moved
  // past both stored moments; moments far ahead of it are followed at once.
  struct Moment_case {
    std::int64_t upload, latest_write;
    std::vector<long long> readings;
    std::int64_t expected;
    int steps;
  };
  // In the first case the readings 1000, 1000 and 1005 are not past 1005, so three steps pass
  // before 1012 is taken. In the second, 1001 only equals the latest write, so 1002 is used after
  // two steps. In the third, 1000 is already past both moments. In the last, the stored 5000 is
  // far ahead of the clock, so 5001 is returned without waiting.
  const Moment_case moment_cases[] = {
      {1000, 1005, {1000, 1000, 1005, 1012}, 1012, 3},
      {999, 1001, {1000, 1001, 1002}, 1002, 2},
      {999, 998, {1000}, 1000, 0},
      {5000, 0, {1000}, 5001, 0},
  };
  for (const Moment_case& c : moment_cases) {
    std::size_t read = 0;
    int steps = 0;
    // Hands out the prepared readings one after another. The index is not checked, so a case needs
    // at least one reading more than its steps: the first look at the clock and one after each
    // step.
    const auto clock = [&] { return c.readings[read++]; };
    // The second callback stands for the wait between two readings. Counting its calls shows how
    // often the function waited, without any real delay.
    EXPECT_EQ(next_upload_moment(c.upload, c.latest_write, clock, [&] { ++steps; }), c.expected) << c.upload;
    EXPECT_EQ(steps, c.steps) << c.upload;
  }
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
