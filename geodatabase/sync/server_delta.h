// Applying a server delta database to the local replica: its changed
// datasets in an order that respects relationship classes, each dataset's
// delta tables (inserts, updates, deletes, complete data) matched to local
// rows by global id, rows with unacknowledged local edits protected, and the
// new server generations recorded. (The database's members:
// Database::sync_replica_database and sync_databases_.) On the databases'
// thread, inside the transaction of sync_replica_database.
#pragma once

#include <boost/uuid/uuid.hpp>
#include <memory>
#include <string>
#include <vector>

#include "common/date_time.h"
#include "geodatabase/catalog/catalog_delta_dataset.h"
#include "geodatabase/sync/row_copy.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Cursor;
class Database;
class Sync_replica_definition;
class Table;
class Table_definition;

/// Applies every changed dataset in sort_datasets order. Per layer each in a
/// savepoint: a failed table gets a "Failed to sync table." record and is
/// rolled back alone; per replica the first failure passes on.
void copy_delta_tables(std::shared_ptr<Database>& target, Sync_replica_definition& definition,
                       std::shared_ptr<Database>& delta, const std::unique_ptr<Catalog_delta_dataset>& delta_catalog,
                       const Common::Date_time& sync_moment, std::vector<Sync_error>& errors);
/// Applies the delta tables of one changed dataset to the local table.
void copy_delta_tables(std::shared_ptr<Database>& target, const Sync_replica_definition& definition,
                       std::shared_ptr<Database>& delta, const std::unique_ptr<Catalog_delta_dataset>& delta_catalog,
                       long long changed_dataset_id, std::string table_name, std::vector<Sync_error>& errors,
                       bool continue_on_error, bool check_pending_edits);
/// The ids of the changed datasets in the order they are applied: origins
/// and unrelated tables, then tables both origin and destination, then
/// destinations, relationship tables and attachment tables (last input
/// first). 35 for a table or feature class the local catalog lacks.
std::vector<int> sort_datasets(std::shared_ptr<Database>& target, const std::vector<Changed_dataset>& changed);
/// Per replica: LastSyncDate, and when it downloads the server and download
/// generations.
void update_server_gen(Sync_replica_definition& definition, long long server_gen, Common::Date_time moment);
/// Per layer: the generations of the downloading datasets of the layer id.
void update_server_gen(Sync_replica_definition& definition, Changed_dataset& changed,
                       const Common::Date_time& moment);

/// Updates the local rows of the delta rows' global ids, inserts the others.
void copy_delta_table_updates(std::shared_ptr<Database>& target, const Table_definition& table, Cursor& delta_rows,
                              std::shared_ptr<Table>& delta_table, long long& next_oid,
                              std::vector<Sync_error>& errors, Sync_properties& properties);
/// Inserts every delta row as a new local row with the next object ids.
void copy_delta_table_inserts(std::shared_ptr<Database>& target, const Table_definition& table, Cursor& delta_rows,
                              long long& next_oid, std::vector<Sync_error>& errors, Sync_properties& properties);
/// Deletes the local rows of the delta rows' global ids, except pending ones.
void copy_delta_table_deletes(std::shared_ptr<Database>& target, const Table_definition& table, Cursor& delta_rows,
                              std::vector<Sync_error>& errors, Sync_properties& properties);
/// Replaces every local row by the delta rows.
void copy_delta_table_snapshot(std::shared_ptr<Database>& target, const Table_definition& table, Cursor& delta_rows,
                               long long& next_oid, std::vector<Sync_error>& errors, Sync_properties& properties);
/// The local object ids of the delta rows' global ids; `missing` receives
/// those without a local row. A global id twice in the delta rows throws 18.
Global_id_map get_id_map(std::shared_ptr<Database>& target, const Table_definition& table, Cursor& delta_rows,
                         std::vector<boost::uuids::uuid>& missing);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
