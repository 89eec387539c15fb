// The database's answers from its catalog: the editor-tracking name of its
// workspace, its sync replica definition read and stored, whether it holds
// the local replica, the upload moments of its tables, the replica's
// datasets added and removed with change tracking, the statements that keep
// related rows' keys in step when a synchronisation replaces keys, the sync
// lock, the layers' extents and the catalog's item lists.
#include <algorithm>
#include <string>
#include <vector>

#include "geodatabase/catalog/catalog_dataset.h"
#include "geodatabase/catalog/item_record.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/ddl/history_queries.h"
#include "geodatabase/schema/relationship_class_definition.h"
#include "geodatabase/schema/sync_replica_definition.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/schema/workspace_definition.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/tables/table_schema.h"
#include "geometry/model/envelope.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

constexpr char workspace_name_[] = "Workspace";

Catalog_item_reference workspace_reference_() {
  return {Item_type::workspace, quote_only_if_required(workspace_name_)};
}

}  // namespace

// A catalog that exists but is not bound counts as no catalog, so callers have one null test to
// make. The pointer does not own the catalog and is good only as long as catalog_ holds it.
Catalog_dataset* Database::bound_catalog_() const {
  return catalog_ && catalog_->is_bound() ? catalog_.get() : nullptr;
}

// False stands for two cases alike, no bound catalog and no replica in it. Callers that must have
// a replica go through get_sync_replica_definition_, which turns false into an error.
bool Database::read_replica_(Sync_replica_definition& definition) {
  Catalog_dataset* catalog = bound_catalog_();
  return catalog != nullptr && catalog->get_replica_definition(definition);
}

// Null without a bound catalog. The definition is shared and const: code that wants to change the
// replica reads its own copy with read_replica_ and stores that.
std::shared_ptr<const Sync_replica_definition> Database::cached_replica_() {
  Catalog_dataset* catalog = bound_catalog_();
  return catalog != nullptr ? catalog->get_cached_replica_definition_() : nullptr;
}

Workspace_definition Database::read_workspace_definition_() const {
  Catalog_dataset* catalog = bound_catalog_();
  if (catalog == nullptr) throw geodatabase_error(item_not_found, workspace_name_);
  return run_naming_failures(workspace_name_, [&] {
    const Item_record record = catalog->get_item_definition(workspace_reference_());
    Workspace_definition workspace;
    record.get_item_definition(workspace);
    return workspace;
  });
}

// Three sources in order: the name kept by store_identity_, the name made from a default workspace
// when no catalog is bound, and the name made from the stored workspace. The last two are not kept
// here, so until the identity is first stored each call reads the catalog again.
std::string Database::get_editor_tracking_name_() const {
  if (!editor_tracking_name_.empty()) return editor_tracking_name_;
  if (bound_catalog_() == nullptr) return make_editor_tracking_name(Workspace_definition());
  return make_editor_tracking_name(read_workspace_definition_());
}

// Reads the stored workspace, lets the caller change it, and writes it back whole, so settings the
// caller does not touch survive. The catalog pointer needs no test before the write because the
// read throws when no catalog is bound. The kept name is replaced last: if the write throws,
// get_editor_tracking_name_ goes on answering as before.
void Database::store_identity_(const std::function<void(Workspace_definition&)>& change) {
  Workspace_definition workspace = read_workspace_definition_();
  change(workspace);
  bound_catalog_()->update_item(workspace_reference_(), workspace, nullptr);
  editor_tracking_name_ = make_editor_tracking_name(workspace);
}

void Database::get_sync_replica_definition_(Sync_replica_definition& definition) {
  if (!read_replica_(definition)) throw geodatabase_error(no_sync_replica);
}

// The definition is stored in a transaction of its own, and a failed update is aborted before the
// error goes on to the caller. catalog_ is used without a test, so call this only after a
// definition has been read from it, as remove_from_replica_ does.
void Database::update_replica_definition_(Sync_replica_definition& definition) {
  std::unique_ptr<Transaction> transaction = create_transaction();
  transaction->start();
  try {
    catalog_->update_replica_definition(definition);
  } catch (const std::exception&) {
    transaction->abort();
    throw;
  }
  transaction->commit();
}

// has_local_replica_ has three states: unset (not yet asked), true and false. A missing replica,
// or one of another name, is stored as false, so the question is not asked again until something
// resets the member, as a rollback does.
void Database::determine_if_has_local_replica_() {
  Sync_replica_definition replica;
  has_local_replica_ = read_replica_(replica) && replica.get_name() == LOCAL_REPLICA_NAME;
}

Common::Date_time Database::get_last_upload_time_(const std::string& table_name, Difference_from from) {
  const std::shared_ptr<const Sync_replica_definition> replica = cached_replica_();
  // Without a replica there has been no upload to report, and the answer is the Unix epoch rather
  // than an error.
  if (!replica) return Common::Date_time::from_unix_milliseconds(0);
  // This tests whether the answer is known, not whether it is true; the value itself is read with
  // * on the next line.
  if (!has_local_replica_) determine_if_has_local_replica_();
  return get_last_upload_time(*replica, table_name, from, *has_local_replica_);
}

bool Database::belongs_to_replica_(const std::string& table) {
  const std::shared_ptr<const Sync_replica_definition> replica = cached_replica_();
  return replica && find_sync_dataset(*replica, table) != nullptr;
}

// Datasets are matched by name alone; the item type plays no part. Without a replica there is
// nothing to do.
void Database::remove_from_replica_(const std::string& name, Item_type) {
  Sync_replica_definition replica;
  if (!read_replica_(replica)) return;
  const name_equals same(unquote_name(name));
  const auto before = replica.datasets.size();
  replica.datasets.erase(std::remove_if(replica.datasets.begin(), replica.datasets.end(), same),
                         replica.datasets.end());
  // The definition is written only if a dataset was really erased, so dropping a table outside the
  // replica costs no transaction.
  if (replica.datasets.size() != before) update_replica_definition_(replica);
}

// Adding a name the replica already lists changes nothing, so a repeated call leaves the first
// entry and its upload marks as they are.
void Database::add_to_replica_(const Item_definition& item, Item_type type) {
  Sync_replica_definition replica;
  if (!read_replica_(replica)) return;
  if (find_sync_dataset(replica, item.get_name()) != nullptr) return;
  Sync_dataset_definition dataset;
  dataset.set_name(item.get_name());
  dataset.set_dataset_id_(item.get_dataset_id());
  // Either the caller's type or the item's own is enough to make it a relationship class. Tables
  // are told apart by their geometry field: with one they are a feature class, without one a plain
  // table. Anything else throws before the replica is stored.
  if (type == Item_type::relationship_class || item.get_item_type() == Item_type::relationship_class) {
    dataset.dataset_type = Sync_dataset_type::RELATIONSHIP_CLASS;
  } else if (const auto* table = dynamic_cast<const Table_definition*>(&item)) {
    dataset.dataset_type = table->get_field_name(Value_type::geometry).empty() ? Sync_dataset_type::TABLE
                                                                               : Sync_dataset_type::FEATURE_CLASS;
  } else {
    throw geodatabase_error(not_implemented, "Dataset type not supported for local replica");
  }
  dataset.direction = bidirectional;
  dataset.use_geometry = true;
  dataset.include_related = true;
  dataset.query_option = "kaldoRowsTypeFilter";
  // Per layer, each dataset carries its own upload marks, and both start at the table's latest
  // write, so rows already there do not count as later than the mark. With a write time of 0 the
  // mark is one second before now: at 1700000005000 it becomes 1700000004000, and a row stamped
  // from now on is later than it.
  if (replica.sync_model == per_layer) {
    std::int64_t latest = get_maximum_write_time(this, item.get_name()).to_unix_milliseconds();
    if (latest == 0) latest = Common::Date_time::now().to_unix_milliseconds() - 1000;
    dataset.client_upload_gen = latest;
    dataset.client_acknowledge_upload_gen = latest;
  }
  replica.datasets.push_back(std::move(dataset));
  catalog_->update_replica_definition(replica);
}

// Gives one command for each column that holds copies of the table's key. Parameter 1 is the new
// key and parameter 2 the old: to replace A by B, bind B first, then A. The list is empty if no
// catalog is bound or no relationship uses key_field.
std::vector<Command> Database::create_foreign_key_updaters_(const std::string& table, const std::string& key_field) {
  std::vector<Command> updaters;
  Catalog_dataset* catalog = bound_catalog_();
  if (catalog == nullptr) return updaters;
  const name_equals is_table(unquote_name(table));
  const name_equals is_key(unquote_name(key_field));
  Catalog_item_reference reference{Item_type::table, quote_only_if_required(table)};
  catalog->for_each_relationship_class(reference, [&](Relationship_class_definition& relationship) {
    std::string target, column;
    // As the origin, the table's key is copied either into the destination table or, when the
    // class has a table of its own, into that table. In both cases the column is the origin
    // foreign key.
    if (is_table(relationship.get_origin_table())) {
      if (is_key(relationship.get_origin_primary_key())) {
        target = relationship.requires_table_() ? relationship.get_name() : relationship.get_destination_table();
        column = relationship.get_origin_foreign_key();
      }
    } else if (is_key(relationship.get_destination_primary_key()) && relationship.requires_table_()) {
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

bool Database::holds_local_replica_() {
  if (!has_local_replica_) determine_if_has_local_replica_();
  return *has_local_replica_;
}

// The lock is set on a definition in memory and reaches the file only through update_item. The
// catalog must be in place, since it is used here without a test.
void Database::lock_for_sync(const std::vector<unsigned char>& device_id) {
  const Catalog_item_reference workspace{Item_type::workspace, quote_only_if_required("Workspace")};
  Workspace_definition definition;
  catalog_->get_item_definition(workspace).get_item_definition(definition);
  definition.lock_for_sync(get_file(), device_id, false);
  catalog_->update_item(workspace, definition, nullptr);
}

// The extent only grows: a stored minx 5 and maxx 10 with a box from 3 to 8 become 3 and 10.
// Deleting rows therefore never shrinks it through this command. The numbered parameters are bound
// once each, although ?5 to ?8 occur more than once.
Command Database::prepare_extent_update_() {
  // A bound that is null (z or m absent from the envelope) keeps the
  // column, and a column that is still null (the z and m bounds of a new
  // layer) takes the bound: min() and max() alone would give null for both.
  Command update = create_command(
      "update GDB_Layers set minx = min(?1,minx), maxx = max(?2,maxx), miny = min(?3,miny), maxy = max(?4,maxy), "
      "minz = coalesce(min(?5,minz),?5,minz), maxz = coalesce(max(?6,maxz),?6,maxz), "
      "minm = coalesce(min(?7,minm),?7,minm), maxm = coalesce(max(?8,maxm),?8,maxm) "
      "where table_name = ?9 collate nocase");
  update.get_command_().set_leaves_id_counters();
  return update;
}

// Prepares a command for a single use. To update many extents, prepare one with
// prepare_extent_update_ and pass it to the other overload.
void Database::update_extent_(const std::string& table, const Geometry::Envelope& envelope) {
  Command update = prepare_extent_update_();
  update_extent_(update, table, envelope);
}

void Database::update_extent_(Command& update, const std::string& table, const Geometry::Envelope& envelope) {
  // An empty envelope has no bounds to add, so the layer's row stays untouched.
  if (envelope.is_empty()) return;
  // The command may have served another envelope. Without this, one lacking z or m would be stored
  // with the z or m bounds of the one before; cleared parameters are null, which the statement's
  // coalesce expects.
  update.clear_bindings();
  Geometry::Envelope_2D box;
  envelope.query_envelope(box);
  update.bind(1, box.xmin);
  update.bind(2, box.xmax);
  update.bind(3, box.ymin);
  update.bind(4, box.ymax);
  const auto bind_interval = [&](Geometry::Vertex_description::Semantics semantics, int low) {
    if (!envelope.has_attribute(semantics)) return;
    const Geometry::Envelope_1D interval = envelope.query_interval(semantics, 0);
    update.bind(low, interval.vmin);
    update.bind(low + 1, interval.vmax);
  };
  bind_interval(Geometry::Vertex_description::z, 5);
  bind_interval(Geometry::Vertex_description::m, 7);
  update.bind(9, unquote_name(table));
  update.execute();
}

std::vector<std::string> Database::list_(Item_type type) {
  return catalog_ && catalog_->is_bound() ? catalog_->list(type) : std::vector<std::string>();
}

// Workspaces and folders are left out, as they hold or describe the other items.
std::vector<std::pair<Item_type, std::string>> Database::list_all() {
  std::vector<std::pair<Item_type, std::string>> items;
  if (!catalog_ || !catalog_->is_bound()) return items;
  for (auto& item : catalog_->list()) {
    if (item.type != Item_type::workspace && item.type != Item_type::folder) {
      items.emplace_back(item.type, std::move(item.name));
    }
  }
  return items;
}

// Tables are looked up through their schema, not the catalog's item list, so they are answered
// before the catalog is tested. shared_from_this needs the database to be held by a shared_ptr.
bool Database::exists_(Item_type type, const std::string& name) {
  if (type == Item_type::table) {
    auto self = shared_from_this();
    return Details::Table_schema::exists(self, name);
  }
  if (!catalog_ || !catalog_->is_bound()) return false;
  return catalog_->item_exists(Catalog_item_reference{type, quote_only_if_required(name)});
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
