// Sync_replica_definition: the sync replica a geodatabase holds of a feature
// service (catalog item type 10): its identity, generations, model,
// direction, dates, filter geometry and datasets, with its "GPSyncReplica"
// document; Sync_error, the per-row result of a synchronisation. Plain
// values used by one thread at a time.
#pragma once

#include <boost/uuid/uuid.hpp>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/date_time.h"
#include "geodatabase/core/value_types.h"
#include "geodatabase/schema/query_geometry.h"
#include "geodatabase/schema/sync_dataset_definition.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

/// The name of the replica a geodatabase keeps of its own edits.
inline constexpr char LOCAL_REPLICA_NAME[] = "local replica";

class Sync_replica_definition : public Item_definition {
 public:
  /// No name, a nil GUID, generations 0, no attachments, per replica,
  /// bidirectional, both dates the Unix epoch, no geometry, no datasets.
  Sync_replica_definition() = default;
  Sync_replica_definition(const Sync_replica_definition& other) = default;
  Sync_replica_definition(Sync_replica_definition&& other) noexcept = default;
  /// Name, dataset id and every member.
  Sync_replica_definition& operator=(const Sync_replica_definition& other) = default;
  Sync_replica_definition& operator=(Sync_replica_definition&& other) = default;

  Item_type get_item_type() const override { return Item_type::sync_replica; }
  /// "GPSyncReplica" ("typens:GPSyncReplica" with the namespace declarations
  /// when top level): name, id, GUID, service, owner, role, model,
  /// direction, dates; the four generations unless per layer; attachments
  /// flag, spatial relation, the query geometry and the datasets. A
  /// direction outside 0 to 4 throws 77.
  void write_(Xml_writer& writer, bool top_level) const override;
  /// Reads that document (the generations only under the per-replica model,
  /// the acknowledged one when present); a missing or misplaced element
  /// throws 28, an unknown direction 77, a malformed date the foundation's
  /// Exception. The object may be partly filled after a failure.
  void read_(Xml_reader& reader) override;
  /// Empty path, both subtypes -1, empty texts, properties 0.
  void get_catalog_dataset_fields_(std::string& path, int& subtype1, int& subtype2, std::string& info1,
                                   std::string& info2, std::string& text1, std::string& text2,
                                   int& properties) const override;

  /// Overwrites the dataset of the same name (ignoring case and enclosing
  /// quotes) with the given one, every field; 86 when there is none.
  void alter_sync_dataset(const Sync_dataset_definition& dataset);
  /// Calls `change` on the dataset of that name in place; 86 when there is
  /// none, std::bad_function_call for an empty function after the lookup.
  void alter_sync_dataset(const std::string& name, const std::function<void(Sync_dataset_definition&)>& change);

  // The members, each with its XML element.
  std::string owner;                               // Owner
  std::string service_name;                        // ServiceName
  std::string spatial_relation;                    // SpatialRelation
  boost::uuids::uuid replica_guid{};               // ReplicaID
  std::int64_t client_upload_gen = 0;              // ReplicaClientUploadGen, Unix milliseconds
  std::int64_t client_acknowledge_upload_gen = 0;  // ReplicaClientAcknowledgeUploadGen, Unix milliseconds
  std::int64_t client_download_gen = 0;            // ReplicaClientDownloadGen
  std::int64_t server_gen = 0;                     // ReplicaServerGen
  bool returns_attachments = false;                // ReturnsAttachments
  Sync_model sync_model = per_replica;             // SyncModel
  Sync_direction direction = bidirectional;        // Direction
  Common::Date_time creation_date;                 // CreationDate
  Common::Date_time last_sync_date;                // LastSyncDate
  Query_geometry replica_geometry;                 // QueryGeometry
  std::vector<Sync_dataset_definition> datasets;   // GPSyncDatasets, in order
};

/// The moment a change query of the table compares with, from the replica:
/// last_upload the client upload generation, last_acknowledged_upload the
/// acknowledged one, last_sync the upload generation when the geodatabase
/// holds the local replica and the acknowledged one otherwise; per layer
/// those of the dataset named like the table (ignoring case and enclosing
/// quotes), the epoch without one. Any other value gives the epoch.
Common::Date_time get_last_upload_time(const Sync_replica_definition& replica, const std::string& table_name,
                                       Difference_from from, bool has_local_replica);
/// The dataset of that name (ignoring case and enclosing quotes), or null.
const Sync_dataset_definition* find_sync_dataset(const Sync_replica_definition& replica, const std::string& name);
Sync_dataset_definition* find_sync_dataset(Sync_replica_definition& replica, const std::string& name);

/// Whether the time lies before the moment (Unix milliseconds).
bool is_before_upload_moment(const Common::Date_time& time, std::int64_t moment);
/// How far (ms) the stored moments may lie ahead of the clock before a new
/// upload moment stops waiting for the clock and follows them instead.
inline constexpr std::int64_t kUpload_moment_catch_up_ms = 1000;
/// A new upload moment in Unix milliseconds, later than both the previous
/// upload generation and the table's latest write (Unix milliseconds): the
/// clock (by default the system's, Date_time::now), read again after each
/// 10 ms step (by default a sleep; `sleep_step` replaces it) until it has
/// moved past both. When they lie more than kUpload_moment_catch_up_ms ahead
/// of the clock, the later of them plus 1 ms at once. Blocks the calling
/// thread meanwhile.
std::int64_t next_upload_moment(std::int64_t upload_generation, std::int64_t latest_write,
                                const std::function<std::int64_t()>& clock = nullptr,
                                const std::function<void()>& sleep_step = nullptr);
/// The acknowledged generation after an acknowledgement: it never moves back.
inline std::int64_t acknowledged_upload_generation(std::int64_t stored, std::int64_t acknowledged) {
  return acknowledged > stored ? acknowledged : stored;
}

/// One row's result of a synchronisation.
struct Sync_error {
  /// The parent members start nil, -1 and empty.
  Sync_error(const boost::uuids::uuid& global_id, std::int64_t error_code, std::string table_name,
             std::string description, std::int64_t object_id, std::int16_t change_type, bool is_attachment)
      : global_id(global_id),
        error_code(error_code),
        description(std::move(description)),
        table_name(std::move(table_name)),
        object_id(object_id),
        change_type(change_type),
        is_attachment(is_attachment) {}

  boost::uuids::uuid global_id;           // the row's ObjectGuid
  std::int64_t error_code;                // an edit result's Code or a geodatabase error code
  std::string description;                // the result text
  std::string table_name;                 // the row's table
  std::int64_t object_id;                 // the row's ObjectId
  std::int16_t change_type;               // the kind of edit
  bool is_attachment;                     // the row is an attachment
  boost::uuids::uuid parent_global_id{};  // an attachment's parent row; nil otherwise
  std::int64_t parent_object_id = -1;     // an attachment's parent row; -1 otherwise
  std::string parent_table_name;          // an attachment's parent table; empty otherwise
};

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
