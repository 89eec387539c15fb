// Upload moments of a replica in memory: a new upload recorded, or the last
// upload made the acknowledged one, for the whole replica or chosen layers.
// (The database's members that read and store the definition:
// Database::acknowledge_upload and acknowledge_upload_per_layer.)
#pragma once

#include <vector>

#include "common/date_time.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Sync_replica_definition;

/// Per replica: LastSyncDate becomes the moment; when the replica uploads, a
/// moment (not 0 ms) goes to the acknowledged moment (acknowledge) or the
/// upload moment, and no moment acknowledges the waiting upload (90 without
/// one). Per layer: the layer form over every layer.
void update_last_upload_time(Sync_replica_definition& definition, bool acknowledge, Common::Date_time moment);
/// The same for the uploadable datasets whose LayerID is listed (all for an
/// empty list); 90 when no dataset was updated. LastSyncDate stays.
void update_last_upload_time_per_layer(Sync_replica_definition& definition, bool acknowledge,
                                       Common::Date_time moment, std::vector<long long>& layer_ids);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
