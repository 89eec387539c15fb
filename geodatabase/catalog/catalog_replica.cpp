// The replica operations of the catalog: the sync replica definition read
// from its GDB_Items row (and kept by the catalog from then on), and stored
// back with one item per dataset, related to the replica and to the table or
// relationship class it replicates.
#include <string>

#include "geodatabase/catalog/catalog_dataset.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/schema/item_types.h"
#include "geodatabase/schema/spatial_ref.h"
#include "geodatabase/schema/sync_replica_definition.h"
#include "geodatabase/storage/database.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

Catalog_item_reference catalog_replica_reference_(Item_type type, const std::string& name) {
  return {type, quote_only_if_required(name)};
}

// The item a dataset replicates: a table or feature class (2) or a
// relationship class (6).
Item_type replicated_type_(const Sync_dataset_definition& dataset) {
  if (dataset.dataset_type == Sync_dataset_type::TABLE || dataset.dataset_type == Sync_dataset_type::FEATURE_CLASS) {
    return Item_type::table;
  }
  if (dataset.dataset_type == Sync_dataset_type::RELATIONSHIP_CLASS) return Item_type::relationship_class;
  throw geodatabase_error(not_implemented, "Dataset type not supported for local replica");
}

}  // namespace

bool Catalog_dataset::get_replica_definition(Sync_replica_definition& definition) {
  if (replica_definition_) {
    if (&definition != replica_definition_.get()) definition = *replica_definition_;
    return true;
  }
  if (replica_absent_) return false;
  auto database = database_();
  Cursor cursor = database->query("SELECT ObjectID, Name, Definition FROM GDB_Items WHERE Type = ?");
  // Asked before every change-tracked edit of a database without a replica:
  // it lets the edits' object-id counter raises stay held back.
  cursor.get_command_().set_leaves_id_counters();
  cursor.bind(1, map_type_to_guid(Item_type::sync_replica).front());
  if (!cursor.next()) {
    replica_absent_ = true;
    return false;
  }
  const long long id = cursor["ObjectID"];
  Byte_vector document = cursor["Definition"];
  try {
    Item_record(Item_type::sync_replica, std::move(document), id).get_item_definition(definition);
  } catch (const Unreadable_spatial_reference& unreadable) {
    // The replica geometry's reference, a text without its ids.
    throw unreadable.naming("Replica", cursor["Name"].is_null() ? std::string() : unquote_name(cursor["Name"]),
                            database->get_file());
  }
  replica_definition_ = std::make_shared<Sync_replica_definition>(definition);
  return true;
}

std::shared_ptr<const Sync_replica_definition> Catalog_dataset::get_cached_replica_definition_() {
  if (!replica_definition_) {
    Sync_replica_definition definition;
    get_replica_definition(definition);
  }
  return replica_definition_;
}

void Catalog_dataset::update_replica_definition(Sync_replica_definition& definition) {
  auto database = database_();
  try {
    store_replica_definition_(database, definition);
  } catch (...) {
    // The file may hold the old definition again (a rolled-back transaction)
    // or part of the new one: the next read asks it.
    replica_definition_.reset();
    throw;
  }
}

void Catalog_dataset::store_replica_definition_(std::shared_ptr<Database>& database,
                                                Sync_replica_definition& definition) {
  replica_absent_ = false;
  Sync_replica_definition old;
  get_replica_definition(old);
  update_definition(database, definition);
  if (replica_definition_) {
    *replica_definition_ = definition;
  } else {
    replica_definition_ = std::make_shared<Sync_replica_definition>(definition);
  }
  const Catalog_item_reference replica = catalog_replica_reference_(Item_type::sync_replica, definition.get_name());
  for (const Sync_dataset_definition& dataset : definition.datasets) {
    if (update_definition(database, dataset)) continue;
    const Catalog_item_reference item = catalog_replica_reference_(Item_type::sync_dataset, dataset.get_name());
    create_item(item, dataset, nullptr);
    create_relationship_between_items(Relationship_type::sync_dataset_in_sync_replica, replica, item);
    create_relationship_between_items(Relationship_type::dataset_of_sync_dataset, item,
                                      catalog_replica_reference_(replicated_type_(dataset), dataset.get_name()));
  }
  for (const Sync_dataset_definition& stale : old.datasets) {
    const name_equals same(unquote_name(stale.get_name()));
    bool kept = false;
    for (const Sync_dataset_definition& dataset : definition.datasets) kept = kept || same(dataset);
    if (!kept) delete_item(catalog_replica_reference_(Item_type::sync_dataset, stale.get_name()));
  }
  touch_gdb_table("GDB_Items");
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
