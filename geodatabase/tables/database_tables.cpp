// The database's members that reach its open tables: the editor identity,
// told to every open table when it changes, and the tables with changes;
// with them the replica's changed tables. On the database's thread.
#include <exception>

#include "geodatabase/schema/sync_replica_definition.h"
#include "geodatabase/schema/workspace_definition.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/tables/sync_tables.h"
#include "geodatabase/tables/table.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

void tell_open_tables_(Database& db) {
  if (db.get_item_cache_(Item_type::table) == nullptr) return;
  get_cache<Table, Item_type::table>(db).for_each(
      [](std::shared_ptr<Table>& table) {
        // A closed table has no database to ask.
        if (table->get_database_()) table->editor_tracking_name_changed_();
      });
}

bool may_upload_(Sync_direction direction) { return direction == bidirectional || direction == upload; }

}  // namespace

std::vector<std::pair<std::string, Common::Date_time>> get_sync_tables(std::shared_ptr<Database>& db,
                                                                      const Sync_replica_definition& replica,
                                                                      Difference_from from,
                                                                      const boost::optional<Common::Date_time>& moment,
                                                                      bool upload_only) {
  std::vector<std::pair<std::string, Common::Date_time>> tables;
  const bool per_layer_model = replica.sync_model == per_layer;
  // Per replica the replica's direction decides for every table at once.
  if (!per_layer_model && upload_only && !may_upload_(replica.direction)) return tables;
  for (const Sync_dataset_definition& dataset : replica.datasets) {
    if (dataset.layer_id < 0) continue;
    if (per_layer_model && upload_only && !may_upload_(dataset.direction)) continue;
    const std::string& name = dataset.get_name();
    const Common::Date_time since = get_last_upload_time(replica, name, from, false);
    if (!db->open<Table>(name)->has_changes(from, moment)) continue;
    tables.emplace_back(name, since);
  }
  return tables;
}

void Database::set_user(std::string user) {
  store_identity_([&](Workspace_definition& workspace) { workspace.set_user(std::move(user)); });
  tell_open_tables_(*this);
}

void Database::set_realm(std::string realm) {
  store_identity_([&](Workspace_definition& workspace) { workspace.set_realm(std::move(realm)); });
  tell_open_tables_(*this);
}

std::vector<std::string> Database::get_changed_tables(Difference_from from,
                                                      boost::optional<Common::Date_time> moment) {
  std::shared_ptr<Database> self = shared_from_this();
  std::vector<std::string> names;
  try {
    Sync_replica_definition replica;
    get_sync_replica_definition_(replica);
    for (auto& table : get_sync_tables(self, replica, from, boost::none, false)) names.push_back(table.first);
    return names;
  } catch (const std::exception&) {
    // Without a replica, or when its tables cannot answer, every tracked
    // table is asked.
    names.clear();
  }
  for (const std::string& name : list_(Item_type::table)) {
    std::shared_ptr<Table> table = open<Table>(name);
    if (table->describe().get_change_tracked() && table->has_changes(from, moment)) names.push_back(name);
  }
  return names;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
