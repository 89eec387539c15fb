// The database's answers from its catalog: the editor-tracking name of its
// workspace, its sync replica definition read and stored, whether it holds
// the local replica, the upload moments of its tables, the replica's
// datasets added and removed with change tracking, and the statements that
// keep related rows' keys in step when a synchronisation replaces keys.
#include <algorithm>
#include <string>
#include <vector>

#include "geodatabase/catalog/catalog_dataset.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/ddl/history_queries.h"
#include "geodatabase/schema/relationship_class_definition.h"
#include "geodatabase/schema/sync_replica_definition.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/schema/workspace_definition.h"
#include "geodatabase/storage/database.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

constexpr char workspace_name_[] = "Workspace";

Catalog_item_reference workspace_reference_() {
  return {Item_type::workspace, quote_only_if_required(workspace_name_)};
}

}  // namespace

// Returns null both when no catalog exists and when it is not bound, so callers test one pointer
// for both cases. The pointer stays owned by catalog_.
Catalog_dataset* Database::bound_catalog_() const {
  return catalog_ && catalog_->is_bound() ? catalog_.get() : nullptr;
}

bool Database::read_replica_(Sync_replica_definition& definition) {
  Catalog_dataset* catalog = bound_catalog_();
  return catalog != nullptr && catalog->get_replica_definition(definition);
}

// Hands out a shared, read-only definition for lookups; code that means to change the definition
// fills its own object through read_replica_ and stores that.
std::shared_ptr<const Sync_replica_definition> Database::cached_replica_() {
  Catalog_dataset* catalog = bound_catalog_();
  return catalog != nullptr ? catalog->get_cached_replica_definition_() : nullptr;
}

// Throws item_not_found when no catalog is bound, so callers that can do without a workspace, such
// as get_editor_tracking_name_, must test for the catalog first.
Workspace_definition Database::read_workspace_definition_() const {
  Catalog_dataset* catalog = bound_catalog_();
  if (catalog == nullptr) throw geodatabase_error(item_not_found, workspace_name_);
  const Item_record record = catalog->get_item_definition(workspace_reference_());
  Workspace_definition workspace;
  record.get_item_definition(workspace);
  return workspace;
}

// A name already held wins, then one made from a default Workspace_definition when no catalog is
// bound, then one made from the stored workspace. Being const, it does not keep what it computes;
// store_identity_ sets the held name.
std::string Database::get_editor_tracking_name_() const {
  if (!editor_tracking_name_.empty()) return editor_tracking_name_;
  if (bound_catalog_() == nullptr) return make_editor_tracking_name(Workspace_definition());
  return make_editor_tracking_name(read_workspace_definition_());
}

// Reads the workspace, lets the callback edit that local copy, then stores it. The held name is
// renewed last, so a throw from the callback or from update_item leaves it matching what was
// stored before. The catalog pointer needs no test here because read_workspace_definition_ throws
// when none is bound.
void Database::store_identity_(const std::function<void(Workspace_definition&)>& change) {
  Workspace_definition workspace = read_workspace_definition_();
  change(workspace);
  bound_catalog_()->update_item(workspace_reference_(), workspace, nullptr);
  editor_tracking_name_ = make_editor_tracking_name(workspace);
}

void Database::get_sync_replica_definition_(Sync_replica_definition& definition) {
  if (!read_replica_(definition)) throw geodatabase_error(no_sync_replica);
}

void Database::update_replica_definition_(Sync_replica_definition& definition) {
  std::unique_ptr<Transaction> transaction = create_transaction();
  transaction->start();
  try {
    catalog_->update_replica_definition(definition);
  } catch (const std::exception&) {
    // Aborts before rethrowing, so the caller sees the original error with the transaction already
    // ended.
    transaction->abort();
    throw;
  }
  // Outside the try block, so a failing commit reaches the caller without an abort here; the
  // transaction's destructor rolls back one still started.
  transaction->commit();
}

void Database::determine_if_has_local_replica_() {
  Sync_replica_definition replica;
  // A missing replica is stored as false, which counts as an answer and differs from the empty
  // state that means not yet determined.
  has_local_replica_ = read_replica_(replica) && replica.get_name() == LOCAL_REPLICA_NAME;
}

Common::Date_time Database::get_last_upload_time_(const std::string& table_name, Difference_from from) {
  const std::shared_ptr<const Sync_replica_definition> replica = cached_replica_();
  // Without a replica nothing was uploaded, so the answer is the Unix epoch.
  if (!replica) return Common::Date_time::from_unix_milliseconds(0);
  // Determined on first need and reused by later calls; the dereference below relies on this
  // having filled it.
  if (!has_local_replica_) determine_if_has_local_replica_();
  return get_last_upload_time(*replica, table_name, from, *has_local_replica_);
}

// False both without a replica and when the replica does not list the table.
bool Database::belongs_to_replica_(const std::string& table) {
  const std::shared_ptr<const Sync_replica_definition> replica = cached_replica_();
  return replica && find_sync_dataset(*replica, table) != nullptr;
}

// Datasets are matched by unquoted name alone; the item type plays no part. Without a replica
// there is nothing to do.
void Database::remove_from_replica_(const std::string& name, Item_type) {
  Sync_replica_definition replica;
  if (!read_replica_(replica)) return;
  const name_equals same(unquote_name(name));
  const auto before = replica.datasets.size();
  replica.datasets.erase(std::remove_if(replica.datasets.begin(), replica.datasets.end(), same),
                         replica.datasets.end());
  // The definition is written back only if the erase shortened the list, so removing a name that
  // is not in the replica costs no transaction.
  if (replica.datasets.size() != before) update_replica_definition_(replica);
}

void Database::add_to_replica_(const Item_definition& item, Item_type type) {
  Sync_replica_definition replica;
  if (!read_replica_(replica)) return;
  // Adding a dataset twice is harmless: the one already listed keeps its direction, options and
  // upload generations.
  if (find_sync_dataset(replica, item.get_name()) != nullptr) return;
  Sync_dataset_definition dataset;
  dataset.set_name(item.get_name());
  dataset.set_dataset_id_(item.get_dataset_id());
  // Either the caller's type or the item's own marks a relationship class, and this is tested
  // before the cast so that such an item is never classed as a table.
  if (type == Item_type::relationship_class || item.get_item_type() == Item_type::relationship_class) {
    dataset.dataset_type = Sync_dataset_type::RELATIONSHIP_CLASS;
  } else if (const auto* table = dynamic_cast<const Table_definition*>(&item)) {
    // The presence of a geometry field decides: a table whose geometry field is named Shape
    // becomes a FEATURE_CLASS, one that yields an empty field name a TABLE.
    dataset.dataset_type = table->get_field_name(Value_type::geometry).empty() ? Sync_dataset_type::TABLE
                                                                               : Sync_dataset_type::FEATURE_CLASS;
  } else {
    throw geodatabase_error(not_implemented, "Dataset type not supported for local replica");
  }
  dataset.direction = bidirectional;
  dataset.use_geometry = true;
  dataset.include_related = true;
  dataset.query_option = "kaldoRowsTypeFilter";
  if (replica.sync_model == per_layer) {
    std::int64_t latest = get_maximum_write_time(this, item.get_name()).to_unix_milliseconds();
    // A table with no recorded write time starts one second in the past: at 1700000000000 ms both
    // generations become 1699999999000. Otherwise they start at the table's latest write, so
    // existing rows do not count as later than the last upload.
    if (latest == 0) latest = Common::Date_time::now().to_unix_milliseconds() - 1000;
    dataset.client_upload_gen = latest;
    dataset.client_acknowledge_upload_gen = latest;
  }
  replica.datasets.push_back(std::move(dataset));
  catalog_->update_replica_definition(replica);
}

// Returns one unbound command per place that stores the key. Parameter 1 is the new key and
// parameter 2 the old one. For an origin table Parcels with key GlobalID and a destination Owners
// holding ParcelGuid, the text sets ParcelGuid in Owners where it equals the old key. The list is
// empty without a bound catalog or when no relationship uses key_field.
std::vector<Command> Database::create_foreign_key_updaters_(const std::string& table, const std::string& key_field) {
  std::vector<Command> updaters;
  Catalog_dataset* catalog = bound_catalog_();
  if (catalog == nullptr) return updaters;
  const name_equals is_table(unquote_name(table));
  const name_equals is_key(unquote_name(key_field));
  Catalog_item_reference reference{Item_type::table, quote_only_if_required(table)};
  catalog->for_each_relationship_class(reference, [&](Relationship_class_definition& relationship) {
    std::string target, column;
    if (is_table(relationship.get_origin_table())) {
      if (is_key(relationship.get_origin_primary_key())) {
        // With a table of its own, the relationship keeps the origin's keys in that table, which
        // bears the relationship's name; without one, the destination rows hold them.
        target = relationship.requires_table_() ? relationship.get_name() : relationship.get_destination_table();
        column = relationship.get_origin_foreign_key();
      }
    } else if (is_key(relationship.get_destination_primary_key()) && relationship.requires_table_()) {
      // Reached when the table is not the origin, so it is taken as the destination. Its key is
      // copied elsewhere only if the relationship has its own table; otherwise the target stays
      // empty and no command is made.
      target = relationship.get_name();
      column = relationship.get_destination_foreign_key();
    }
    if (!target.empty()) {
      // Names from the catalog reach the SQL only as quoted identifiers.
      const std::string c = quote_identifier(column);
      updaters.push_back(
          create_command("update " + quote_identifier(target) + " set " + c + " = ? where " + c + " = ?"));
    }
    return false;
  });
  return updaters;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
