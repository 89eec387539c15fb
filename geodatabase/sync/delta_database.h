// Delta databases for upload: a replica's local edits since the last
// acknowledged upload (or a snapshot of the current rows) copied into a new
// geodatabase with the GDB_DataChanges system tables and one delta table
// "T_<changed dataset id>_<inserts|updates|deletes|data>" per table and kind.
// (The database's members that make one: Database::create_delta_database and
// create_snapshot_database.) On the databases' thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/date_time.h"
#include "geodatabase/catalog/catalog_delta_dataset.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Database;
class Sync_replica_definition;
class Table_definition;

/// Fills the delta of one table: its changed-dataset row and its delta
/// tables (data for a snapshot; else inserts, updates, deletes since the
/// moment, each only when it has rows). A row that fails fails the call.
void create_delta_tables(std::shared_ptr<Database>& source, std::shared_ptr<Database>& delta,
                         Catalog_delta_dataset& catalog_delta, const Sync_replica_definition& definition,
                         const std::string& table, const Common::Date_time& moment, bool snapshot,
                         bool exclude_read_only);

/// Creates the delta table of the kind for the changed dataset: the source's
/// object-id and global-id fields and (not for deletes) the listed ones, in
/// source order, without domains and subtypes, no indexes of its own.
Table_definition create_delta_table(std::shared_ptr<Database>& delta, const Table_definition& source,
                                    const std::vector<std::string>& fields, std::int64_t changed_dataset_id,
                                    DataChangesDelta_type type);

/// The source table's fields a delta carries, in order: all, or with
/// `exclude_read_only` (and not an attachment table) all but the read-only
/// ones, keeping the object id, the global id and the editor and edit-time
/// fields.
std::vector<std::string> get_delta_table_fields(std::shared_ptr<Database>& source, const std::string& table,
                                                DataChangesDatasets_type type, bool exclude_read_only);

/// "T_<id>_inserts", "…_updates", "…_deletes" or "…_data".
std::string delta_table_name(std::int64_t changed_dataset_id, DataChangesDelta_type type);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
