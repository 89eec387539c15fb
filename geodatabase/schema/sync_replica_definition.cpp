/*
 * Writes and reads the XML document of a sync replica with its datasets, finds and changes
 * datasets by name, and works out upload moments. The sync model decides where generations live:
 * on the replica itself, or on each dataset when the model is per layer. Writing, reading and
 * get_last_upload_time all follow that split. next_upload_moment supplies a moment later than
 * everything stored so far, which is what makes the strict comparison in is_before_upload_moment
 * work.
 */
#include "geodatabase/schema/sync_replica_definition.h"

#include <chrono>
#include <thread>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/schema/definition_xml.h"
#include "geodatabase/schema/xml/xml_reader.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {
// Only this token is compared when reading; any other text there is taken as the per-replica
// model.
constexpr char per_layer_token_[] = "kaldoSyncModelPerLayer";
constexpr char per_replica_token_[] = "kaldoSyncModelPerReplica";
}  // namespace

void Sync_replica_definition::get_catalog_dataset_fields_(std::string& path, int& subtype1, int& subtype2,
                                                          std::string& info1, std::string& info2, std::string& text1,
                                                          std::string& text2, int& properties) const {
  set_plain_catalog_dataset_fields(path, subtype1, subtype2, info1, info2, text1, text2, properties, 0);
}

void Sync_replica_definition::write_(Xml_writer& writer, bool top_level) const {
  const char* root = top_level ? Xml_types::SYNC_REPLICA_FULL_NAME : Xml_types::SYNC_REPLICA;
  writer.begin_start_element(root);
  writer.add_attribute(Xml_types::XSITYPE, Xml_types::SYNC_REPLICA_FULL_NAME);
  if (top_level) add_namespaces(writer);
  writer.end_start_element();
  write_element(writer, "ReplicaName", get_name());
  write_element(writer, "ID", get_dataset_id());
  write_element(writer, "ReplicaID", replica_guid);
  write_element(writer, "ServiceName", service_name);
  write_element(writer, "Owner", owner);
  // The role is a constant of the document and has no member, so read_ merely skips it.
  write_element(writer, "Role", "kaldoReplicaRoleChild");
  write_element(writer, "SyncModel", sync_model == per_layer ? per_layer_token_ : per_replica_token_);
  write_element(writer, "Direction", sync_direction_to_string(direction));
  write_element(writer, "CreationDate", creation_date.to_string(false));
  write_element(writer, "LastSyncDate", last_sync_date.to_string(false));
  // In the per-layer model these elements are absent here; each dataset writes its own generations
  // further down.
  if (sync_model != per_layer) {
    write_element(writer, "ReplicaServerGen", server_gen);
    write_element(writer, "ReplicaClientDownloadGen", client_download_gen);
    write_element(writer, "ReplicaClientUploadGen", client_upload_gen);
    write_element(writer, "ReplicaClientAcknowledgeUploadGen", client_acknowledge_upload_gen);
  }
  write_element(writer, "ReturnsAttachments", returns_attachments);
  write_element(writer, "SpatialRelation", spatial_relation);
  replica_geometry.write(writer);
  begin_typed_element(writer, Xml_types::SYNC_DATASETS, Xml_types::SYNC_DATASETS_FULL_NAME);
  // Passing false gives each dataset the short element name, the only one the loop in read_
  // accepts.
  for (const Sync_dataset_definition& dataset : datasets) dataset.write_(writer, false);
  writer.add_end_element(Xml_types::SYNC_DATASETS);
  writer.add_end_element(root);
}

void Sync_replica_definition::read_(Xml_reader& reader) {
  if (!reader.is_element_name_equals(Xml_types::SYNC_REPLICA) &&
      !reader.is_element_name_equals(Xml_types::SYNC_REPLICA_FULL_NAME)) {
    throw geodatabase_error(invalid_xml);
  }
  if (!reader.move_to_inner()) throw geodatabase_error(invalid_xml);
  set_name(unqualify(reader.read_string("ReplicaName", true)));
  set_dataset_id_(reader.read_int64("ID", true));
  replica_guid = reader.read_guid("ReplicaID", true);
  service_name = reader.read_string("ServiceName", true);
  owner = reader.read_string("Owner", true);
  reader.skip_element("Role", true);
  // Has to be known before the generations below, because it decides whether they are expected at
  // all.
  sync_model = reader.read_string("SyncModel", true) == per_layer_token_ ? per_layer : per_replica;
  if (reader.is_element_name_equals("Direction")) {
    direction = sync_direction_from_string(reader.read_string("Direction", true));
  }
  creation_date = Common::Date_time::from_string(reader.read_string("CreationDate", true));
  last_sync_date = Common::Date_time::from_string(reader.read_string("LastSyncDate", true));
  if (sync_model == per_replica) {
    server_gen = reader.read_int64("ReplicaServerGen", true);
    client_download_gen = reader.read_int64("ReplicaClientDownloadGen", true);
    client_upload_gen = reader.read_int64("ReplicaClientUploadGen", true);
    // Unlike the other three, this element may be missing, and the member then keeps its value.
    if (reader.is_element_name_equals("ReplicaClientAcknowledgeUploadGen")) {
      client_acknowledge_upload_gen = reader.read_int64("ReplicaClientAcknowledgeUploadGen", true);
    }
  }
  returns_attachments = reader.read_bool("ReturnsAttachments", true);
  spatial_relation = reader.read_string("SpatialRelation", true);
  // The geometry's read is not relied on to step past its element, so a move_next follows before
  // the dataset list is checked.
  replica_geometry.read(reader);
  if (!reader.move_next() || !reader.is_element_name_equals(Xml_types::SYNC_DATASETS)) {
    throw geodatabase_error(invalid_xml);
  }
  // The stored list replaces one an object read before may hold.
  datasets.clear();
  // An empty list has nothing to enter: datasets stays empty, and the matching move_out_of_inner
  // is skipped too, which keeps the reader's depth balanced.
  if (reader.move_to_inner()) {
    while (reader.is_element_name_equals(Xml_types::SYNC_DATASET)) {
      // A fresh object for each element, so that optional values missing from one dataset are not
      // inherited from the one before.
      Sync_dataset_definition dataset;
      dataset.read_(reader);
      datasets.push_back(std::move(dataset));
      // Ends the loop after the last dataset; an element with another name ends it through the
      // loop condition.
      if (!reader.move_next()) break;
    }
    reader.move_out_of_inner();
  }
  reader.move_out_of_inner();
}

// Replaces the whole dataset, id and generations included, so the argument should be a complete
// definition and not just the changed members. A name that is not found throws and changes
// nothing.
void Sync_replica_definition::alter_sync_dataset(const Sync_dataset_definition& dataset) {
  Sync_dataset_definition* found = find_sync_dataset(*this, dataset.get_name());
  if (found == nullptr) throw geodatabase_error(no_sync_replica);
  *found = dataset;
}

// Edits the stored dataset in place. If change throws, the edits it had already made remain. It
// must not empty or rebuild the replica's dataset list, since the reference it receives points
// into that list.
void Sync_replica_definition::alter_sync_dataset(const std::string& name,
                                                 const std::function<void(Sync_dataset_definition&)>& change) {
  Sync_dataset_definition* found = find_sync_dataset(*this, name);
  if (found == nullptr) throw geodatabase_error(no_sync_replica);
  change(*found);
}

// Returns the first match or null. The pointer refers into the replica's own list, so it must not
// be used after the list is cleared, as read_ does.
const Sync_dataset_definition* find_sync_dataset(const Sync_replica_definition& replica, const std::string& name) {
  const name_equals same(unquote_name(name));
  for (const Sync_dataset_definition& dataset : replica.datasets) {
    if (same(dataset)) return &dataset;
  }
  return nullptr;
}

Sync_dataset_definition* find_sync_dataset(Sync_replica_definition& replica, const std::string& name) {
  // The inner cast selects the const overload; without it this function would call itself forever.
  // Removing const from the result is allowed because the replica passed in is not const.
  return const_cast<Sync_dataset_definition*>(
      find_sync_dataset(static_cast<const Sync_replica_definition&>(replica), name));
}

Common::Date_time get_last_upload_time(const Sync_replica_definition& replica, const std::string& table_name,
                                       Difference_from from, bool has_local_replica) {
  // The replica's own values are the starting point and are replaced by the dataset's in the
  // per-layer model, so the switch below need not know the model.
  std::int64_t upload = replica.client_upload_gen;
  std::int64_t acknowledged = replica.client_acknowledge_upload_gen;
  if (replica.sync_model == per_layer) {
    const Sync_dataset_definition* dataset = find_sync_dataset(replica, table_name);
    // A table that is not in the replica gets the start of Unix time, as if it had never been
    // uploaded.
    if (dataset == nullptr) return Common::Date_time::from_unix_milliseconds(0);
    upload = dataset->client_upload_gen;
    acknowledged = dataset->client_acknowledge_upload_gen;
  }
  switch (from) {
    case Difference_from::last_upload:
      return Common::Date_time::from_unix_milliseconds(upload);
    case Difference_from::last_acknowledged_upload:
      return Common::Date_time::from_unix_milliseconds(acknowledged);
    case Difference_from::last_sync:
      // With a local replica the last upload itself counts as the last sync; otherwise only the
      // acknowledged one does. With upload 2000 and acknowledged 1500, the result is 2000 or 1500
      // milliseconds.
      return Common::Date_time::from_unix_milliseconds(has_local_replica ? upload : acknowledged);
    default:
      return Common::Date_time::from_unix_milliseconds(0);
  }
}

bool is_before_upload_moment(const Common::Date_time& time, std::int64_t moment) {
  // Strict: for a moment of 1000, a time of 999 milliseconds is before it and a time of exactly
  // 1000 is not.
  return time < Common::Date_time::from_unix_milliseconds(moment);
}

std::int64_t next_upload_moment(std::int64_t upload_generation, std::int64_t latest_write,
                                const std::function<std::int64_t()>& clock,
                                const std::function<void()>& sleep_step) {
  // An empty clock function means the system time. A supplied clock has to advance between calls,
  // because the loop below ends only when its reading passes the latest stored moment.
  const auto read = [&] { return clock ? clock() : Common::Date_time::now().to_unix_milliseconds(); };
  const std::int64_t latest = upload_generation > latest_write ? upload_generation : latest_write;
  std::int64_t moment = read();
  // A clock set back (or moments stored by another device) would keep the
  // caller asleep until the clock catches up: past that bound the moment
  // just follows the latest stored one.
  if (latest - moment > kUpload_moment_catch_up_ms) return latest + 1;
  // An equal reading waits as well, so the result is strictly later than both inputs. With an
  // upload at 5000, a write at 5200 and a clock at 5200, the loop runs until the clock shows at
  // least 5201, and the write then counts as before the new moment.
  while (moment <= latest) {
    if (sleep_step) {
      sleep_step();
    } else {
      // Ten million nanoseconds are 10 milliseconds, so the wait can run past the earliest
      // possible moment by about one step.
      std::this_thread::sleep_for(std::chrono::nanoseconds(10000000));
    }
    moment = read();
  }
  return moment;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
