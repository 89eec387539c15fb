// The database's sync bookkeeping: its replica's state read and applied, new
// upload moments, the local replica made from its change-tracked tables, a
// new registration, and history trimmed. Each reads the replica definition
// afresh from the catalog and stores a changed copy back. On the database's
// thread.
#include <string>
#include <utility>
#include <vector>

#include "common/date_time.h"
#include "geodatabase/catalog/catalog_dataset.h"
#include "geodatabase/catalog/item_record.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/ddl/change_tracking.h"
#include "geodatabase/ddl/history_queries.h"
#include "geodatabase/schema/sync_replica_definition.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/schema/workspace_definition.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/sync/sync_replica_info.h"
#include "geodatabase/tables/table.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

// The first client moments of a dataset or replica: the latest write, or a
// second before now when nothing was written yet.
std::int64_t database_sync_start_moment_(const Common::Date_time& latest_write) {
  // A Unix time of 0 means no write was found. With a latest write of 7000 the result is 7000;
  // with 0 and a clock at 9000 it is 8000, so an edit made right after this call is already later
  // than the start.
  const std::int64_t latest = latest_write.to_unix_milliseconds();
  return latest != 0 ? latest : Common::Date_time::now().to_unix_milliseconds() - 1000;
}

}  // namespace

// A database without a replica is a normal case here and yields a default-constructed info rather
// than an error.
Sync_replica_info Database::get_sync_replica_info() {
  Sync_replica_definition definition;
  if (!read_replica_(definition)) return Sync_replica_info();
  return get_sync_replica_info_from_replica_def(definition);
}

void Database::update_sync_replica_info(const Sync_replica_info& info) {
  Sync_replica_definition definition;
  get_sync_replica_definition_(definition);
  // The helper reports whether it changed the definition; when it returns false the catalog is not
  // written.
  if (update_replica_def_from_sync_replica_info(definition, info)) update_replica_definition_(definition);
}

// Serves replicas that keep one upload moment for the whole database. A per_layer replica keeps
// its moments in its datasets, so it is refused here and goes through the overload that takes a
// table name.
long long Database::start_upload() {
  Sync_replica_definition definition;
  get_sync_replica_definition_(definition);
  if (definition.sync_model == per_layer) throw geodatabase_error(not_supported_by_replica_model);
  // The new moment is worked out from the previous upload moment and the latest write, and it is
  // stored in the catalog before the caller gets it. client_acknowledge_upload_gen is not touched,
  // so starting an upload does not count as acknowledging it.
  const std::int64_t last_write = get_maximum_write_time(this).to_unix_milliseconds();
  const std::int64_t now =
      next_upload_moment(definition.client_upload_gen, last_write, upload_clock_, upload_sleep_);
  definition.client_upload_gen = now;
  catalog_->update_replica_definition(definition);
  return now;
}

long long Database::start_upload(const std::string& table_name) {
  Sync_replica_definition definition;
  get_sync_replica_definition_(definition);
  if (definition.sync_model == per_replica) throw geodatabase_error(not_supported_by_replica_model);
  // The pointer leads into the local definition: what is written through it reaches the catalog
  // with update_replica_definition at the end. It must not be used once that definition is gone or
  // its datasets have been rearranged.
  Sync_dataset_definition* dataset = find_sync_dataset(definition, table_name);
  if (dataset == nullptr) throw geodatabase_error(no_sync_replica);
  const std::int64_t last_write = get_maximum_write_time(this, table_name).to_unix_milliseconds();
  const std::int64_t now = next_upload_moment(dataset->client_upload_gen, last_write, upload_clock_, upload_sleep_);
  dataset->client_upload_gen = now;
  std::shared_ptr<Table> table = open<Table>(table_name);
  // When the table has attachments and rows deleted since the last sync, its attachment dataset
  // gets the same upload moment. A missing attachment dataset throws before the catalog is
  // updated, so the moment set on the feature dataset above is not stored either.
  if (table && table->describe().get_attachments_enabled() &&
      table->get_deleted_rows_count(Difference_from::last_sync) > 0) {
    Sync_dataset_definition* attachments = find_sync_dataset(definition, table->get_attachment_table_name());
    if (attachments == nullptr) throw geodatabase_error(no_sync_replica);
    attachments->client_upload_gen = now;
  }
  catalog_->update_replica_definition(definition);
  return now;
}

void Database::create_local_replica(const std::string& service_url, Sync_model model) {
  // Taken before the catalog is changed, so the start reflects the writes that were there when the
  // call began.
  const std::int64_t start = database_sync_start_moment_(get_maximum_write_time(this));
  Sync_replica_definition definition;
  definition.set_name(LOCAL_REPLICA_NAME);
  definition.service_name = service_url;
  definition.replica_guid = create_guid();
  definition.sync_model = model;
  definition.direction = bidirectional;
  definition.creation_date = Common::Date_time::now();
  // Both moments begin equal: with a start of 5000, upload and acknowledgement are both 5000,
  // which says that nothing from before the replica is still waiting to be acknowledged. For
  // another model the replica's own moments are left at their defaults.
  if (model == per_replica) {
    definition.client_upload_gen = start;
    definition.client_acknowledge_upload_gen = start;
  }
  // The replica item has to be in the catalog before the loop, which adds the change-tracked
  // tables to it. The flag is set last, so a failure on the way leaves has_local_replica_ as it
  // was.
  catalog_->create_item({Item_type::sync_replica, quote_only_if_required(LOCAL_REPLICA_NAME)}, definition, nullptr);
  for (const std::string& name : get_change_tracked_tables(this)) {
    add_to_replica_(describe<Table>(name), Item_type::table);
  }
  has_local_replica_ = true;
}

void Database::reregister_replica(const boost::uuids::uuid& replica_id, const std::vector<unsigned char>& lock_id) {
  const Catalog_item_reference workspace{Item_type::workspace, quote_only_if_required("Workspace")};
  Workspace_definition definition;
  catalog_->get_item_definition(workspace).get_item_definition(definition);
  definition.lock_for_sync(get_file(), lock_id, true);
  catalog_->update_item(workspace, definition, nullptr);
  Sync_replica_definition replica;
  // The workspace lock is stored before this check, so a database without a replica still gets its
  // new lock and just has no replica id to change.
  if (!read_replica_(replica)) return;
  replica.replica_guid = replica_id;
  update_replica_definition_(replica);
}

void Database::trim_history(std::vector<std::string> tables) {
  std::shared_ptr<Database> self = shared_from_this();
  {
    std::unique_ptr<Transaction> transaction = create_transaction();
    transaction->start();
    // An empty list means the whole database. Tables without change tracking are passed over in
    // the loop, so the list may name them.
    if (tables.empty()) tables = list_(Item_type::table);
    for (const std::string& name : tables) {
      const Table_definition definition = describe<Table>(name);
      if (definition.get_change_tracked()) trim_table_history(self, definition);
    }
    transaction->commit();
  }
  try {
    // SQLite refuses VACUUM inside a transaction, hence its place after the commit. If the caller
    // already has a transaction open, the one above was a savepoint, VACUUM fails and the handler
    // drops that error.
    execute_sql_("VACUUM");
  } catch (...) {
    // Compaction only frees pages; the trimmed history is committed.
  }
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
