// Sync_replica_info: the sync state of a geodatabase's replica as the Java
// bridge and the feature cache read and write it (identity, model,
// direction, generations, one record per dataset), converted to and from the
// stored replica definition; and the questions synchronisation asks of a
// definition (may it upload or download, a dataset's layer id and server
// generation, whether it is an attachment table). Plain values and free
// functions, used by one thread at a time.
#pragma once

#include <boost/uuid/uuid.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geodatabase/schema/sync_dataset_definition.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Geometry;
}  // namespace Geometry

namespace Geodatabase {

class Sync_replica_definition;

/// One dataset of a replica.
struct Sync_layer_info {
  std::int64_t layer_id = -1;              // LayerID
  std::int64_t server_gen = 0;             // ReplicaServerGen
  std::int64_t client_gen = 0;             // ReplicaClientAcknowledgeUploadGen
  std::string name;                        // the dataset's item name
  Sync_direction sync_direction = bidirectional;
  bool is_attachment = false;              // IsAttachment
};

/// A replica's sync state. The default: nil id, per replica, generations 0,
/// bidirectional, no URL, no layers, no geometry.
struct Sync_replica_info {
  boost::uuids::uuid replica_id{};         // ReplicaID
  Sync_model sync_model = per_replica;     // SyncModel
  std::int64_t replica_server_gen = 0;     // ReplicaServerGen
  std::int64_t replica_client_gen = 0;     // ReplicaClientAcknowledgeUploadGen
  Sync_direction sync_direction = bidirectional;
  std::string service_url;                 // ServiceName
  std::vector<Sync_layer_info> layers;     // one per dataset, in dataset order
  std::shared_ptr<Geometry::Geometry> geometry;  // the replica's query geometry; may be empty
};

/// The record of the definition, field by field; layers in dataset order.
Sync_replica_info get_sync_replica_info_from_replica_def(Sync_replica_definition& definition);
/// Applies the record to the definition in memory; true when anything
/// changed. Per replica: the direction and the two generations (a new
/// server generation also sets LastSyncDate to now); the layers are ignored.
/// Per layer: each record changes the direction and generations of its main
/// dataset (exact name, not an attachment) and of the attachment dataset of
/// the same layer id; records without a main dataset are skipped. A changed
/// replica id is taken under both models.
bool update_replica_def_from_sync_replica_info(Sync_replica_definition& definition, const Sync_replica_info& info);

/// Upload is allowed for bidirectional and upload; download for
/// bidirectional, download and snapshot.
bool can_upload(const Sync_replica_definition& definition);
bool can_download(const Sync_replica_definition& definition);
bool can_upload(const Sync_dataset_definition& dataset);
bool can_download(const Sync_dataset_definition& dataset);
/// Per replica the replica's direction; per layer the direction of the
/// dataset of that name (ignoring case and quotes), false without one.
bool can_download(const Sync_replica_definition& definition, const std::string& name);
/// The dataset's (LayerID, ReplicaServerGen); (-1, 0) without one.
std::pair<std::int64_t, std::int64_t> get_layer_id_server_gen(const Sync_replica_definition& definition,
                                                              const std::string& name);
/// The IsAttachment flag of the dataset of that name; false without one.
bool is_attachment_table(const Sync_replica_definition& definition, const std::string& name);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
