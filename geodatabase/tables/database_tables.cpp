// The database's members that reach its open tables: the editor identity,
// told to every open table when it changes, the open items brought back to
// what the file holds after a rollback, and the tables with changes; with
// them the replica's changed tables. On the database's thread.
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "geodatabase/catalog/catalog_dataset.h"
#include "geodatabase/schema/sync_replica_definition.h"
#include "geodatabase/schema/workspace_definition.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/tables/relationship_class.h"
#include "geodatabase/tables/relationship_class_schema.h"
#include "geodatabase/tables/sync_tables.h"
#include "geodatabase/tables/table.h"
#include "geodatabase/tables/table_schema.h"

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

// The live items of the database's cache of the type.
template <class T, Item_type type>
std::vector<std::shared_ptr<T>> live_items_(Database& db) {
  std::vector<std::shared_ptr<T>> items;
  if (db.get_item_cache_(type) == nullptr) return items;
  get_cache<T, type>(db).for_each([&](std::shared_ptr<T>& item) { items.push_back(item); });
  return items;
}

// Brings an open (or deleted) item to what the file holds by `follow`; an
// item the file cannot tell about now (busy, unreadable) stays as it was.
template <class Follow>
void follow_(Follow&& follow) noexcept {
  try {
    follow();
  } catch (...) {
    // The next call on the item meets what the file holds, or its failure.
  }
}

// Whether an item that is open, or was closed as deleted, is there in the
// file after a rollback: one that is gone is closed as deleted, one that is
// back opens again. Closed by its holder, it stays closed (false).
template <class T, class Exists>
bool follow_existence_(T& item, std::shared_ptr<Database>& db, Exists&& exists) {
  if (!item.get_database_() && !item.is_deleted_()) return false;
  if (!exists()) {
    if (item.get_database_()) item.close_deleted_();
    return false;
  }
  if (!item.get_database_()) item.reopen_(db);
  return true;
}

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

void Database::follow_rollback_() noexcept {
  has_local_replica_.reset();
  if (catalog_) catalog_->forget_replica_();
  std::shared_ptr<Database> self = weak_from_this().lock();
  if (!self) return;
  std::vector<std::shared_ptr<Table>> tables;
  std::vector<std::shared_ptr<Relationship_class>> classes;
  try {
    tables = live_items_<Table, Item_type::table>(*this);
    classes = live_items_<Relationship_class, Item_type::relationship_class>(*this);
  } catch (...) {
    return;  // out of memory: the items stay as they are
  }
  // Which items the file holds first; then the tables' definitions (a
  // table with attachments again opens its class and attachment table);
  // then the classes', whose key fields are their tables'.
  std::vector<Table*> open_tables;
  std::vector<Relationship_class*> open_classes;
  for (const std::shared_ptr<Table>& table : tables) {
    follow_([&] {
      const std::string name = table->describe().get_name();
      if (follow_existence_(*table, self, [&] { return Details::Table_schema::exists(self, name); })) {
        open_tables.push_back(table.get());
      }
    });
  }
  for (const std::shared_ptr<Relationship_class>& open : classes) {
    follow_([&] {
      const std::string name = open->describe().get_name();
      if (follow_existence_(*open, self, [&] { return Details::Relationship_class_schema::exists(self, name); })) {
        open_classes.push_back(open.get());
      }
    });
  }
  for (Table* table : open_tables) {
    follow_([&] {
      if (!table->get_database_()) return;
      table->update_definition_(Details::Table_schema::describe_stored(self, table->describe().get_name()), false);
    });
  }
  for (Relationship_class* open : open_classes) {
    follow_([&] {
      if (!open->get_database_()) return;
      open->update_definition_(Details::Relationship_class_schema::describe(self, open->describe().get_name()),
                               false);
      open->read_table_fields_();
    });
  }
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
