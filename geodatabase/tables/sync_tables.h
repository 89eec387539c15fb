// The replica's tables that have changes, as synchronisation asks for them
// before an upload and the database's changed-table question uses them.
// A free function on the database's thread.
#pragma once

#include <boost/optional.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/date_time.h"
#include "geodatabase/core/value_types.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Database;
class Sync_replica_definition;

/// For every dataset of the replica with a layer id (0 or more) whose table
/// has changes after the moment (Table::has_changes), in the replica's
/// order: its name and its reference moment of `from` (the replica's
/// moments per replica, the dataset's per layer). With `upload_only` a
/// per-replica replica that does not upload lists nothing, and per layer
/// the datasets that do not upload (download, snapshot, none) are left out.
/// Opening a table or its change query fails as they do (35 for a dataset
/// without a table, 96 for a table that is not change-tracked).
std::vector<std::pair<std::string, Common::Date_time>> get_sync_tables(std::shared_ptr<Database>& db,
                                                                      const Sync_replica_definition& replica,
                                                                      Difference_from from,
                                                                      const boost::optional<Common::Date_time>& moment,
                                                                      bool upload_only);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
