/*
 * Creates, opens, changes and deletes relationship classes by keeping three things in step: the
 * catalog item, the relationship table of a class that needs one, and the object shared through
 * the database's cache. Database's template specializations at the end forward to
 * Relationship_class_schema. Create fills in missing keys, builds the table, then records the item
 * and its links; update compares the new definition with the stored one and picks the cheaper
 * table change that suffices. Open hands out the cached object while it still has its database.
 * The passed definition is both input and output in create and update.
 */
#include "geodatabase/tables/relationship_class_schema.h"

#include <utility>

#include "geodatabase/catalog/catalog_dataset.h"
#include "geodatabase/catalog/item_record.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/ddl/change_tracking.h"
#include "geodatabase/ddl/schema_introspection.h"
#include "geodatabase/ddl/table_ddl.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/rowid_generators.h"
#include "geodatabase/storage/transaction.h"
#include "geodatabase/tables/attachment.h"
#include "geodatabase/tables/table.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace Details {

namespace {

const char* const c_relationship_oid_field = "RID";
const char* const c_relationship_global_id_field = "GlobalID";

// Catalog references carry the name quoted where it needs it, while the cache and the table
// functions below take the plain name. Mixing the two forms would make a name that needs quotes
// miss its entry.
Catalog_item_reference class_reference_(const std::string& name) {
  return Catalog_item_reference{Item_type::relationship_class, quote_only_if_required(name)};
}

Catalog_item_reference table_reference_(const std::string& name) {
  return Catalog_item_reference{Item_type::table, quote_only_if_required(name)};
}

// A relationship table keys rows by value: object ids become plain
// integers, global ids plain GUIDs.
Value_type foreign_key_type_(Value_type key_type) {
  if (key_type == Value_type::object_id) return Value_type::int64;
  if (key_type == Value_type::global_id) return Value_type::guid;
  return key_type;
}

// The type of the table's key field; 42 with "table.key" when the table
// has no such field, before anything is written.
Value_type key_type_(const Table_definition& table, const std::string& key) {
  const auto& fields = table.get_fields_();
  const auto found = find_by_name(fields, key);
  if (found != fields.end()) return found->get_type();
  throw geodatabase_error(field_not_found, table.get_name() + "." + key);
}

// The relationship table of a class that needs one: GlobalID (both keys
// global ids), RID, the two foreign keys, the class's own fields; indexes
// on both foreign keys, then the class's own.
Table_definition relationship_table_(std::shared_ptr<Database>& db, const Relationship_class_definition& definition) {
  // Both tables are described afresh because the foreign key columns take their types from the key
  // fields. With a global-id origin key and an object-id destination key, the table gets RID, a
  // guid column and an int64 column, and no GlobalID.
  const Table_definition origin = db->describe<Table>(definition.get_origin_table());
  const Table_definition destination = db->describe<Table>(definition.get_destination_table());
  const Value_type origin_key = key_type_(origin, definition.get_origin_primary_key());
  const Value_type destination_key = key_type_(destination, definition.get_destination_primary_key());
  Table_definition table(definition.get_name());
  if (origin_key == Value_type::global_id && destination_key == Value_type::global_id) {
    table.add_field(Field_definition(c_relationship_global_id_field, Value_type::global_id, 0),
                    Create_option::fail_existing);
  }
  table.add_field(Field_definition(c_relationship_oid_field, Value_type::object_id, 0), Create_option::fail_existing);
  table.add_field(Field_definition(definition.get_origin_foreign_key(), foreign_key_type_(origin_key), 0),
                  Create_option::fail_existing);
  table.add_field(Field_definition(definition.get_destination_foreign_key(), foreign_key_type_(destination_key), 0),
                  Create_option::fail_existing);
  for (const Field_definition& field : definition.get_fields()) table.add_field(field, Create_option::fail_existing);
  // The two key indexes are added without a name here. Create later reads the index list back from
  // the database, so the stored definition holds what was really built.
  table.add_index(Index_definition("", Index_definition::Index_type::ordinary, definition.get_origin_foreign_key()),
                  Create_option::fail_existing);
  table.add_index(
      Index_definition("", Index_definition::Index_type::ordinary, definition.get_destination_foreign_key()),
      Create_option::fail_existing);
  for (const Index_definition& index : definition.get_indexes()) table.add_index(index, Create_option::fail_existing);
  // One tracked participant is enough: an untracked class between a tracked origin and an
  // untracked destination still gets a tracked table. Create copies this result back into the
  // class definition.
  table.set_change_tracked(definition.get_change_tracked() || origin.get_change_tracked() ||
                           destination.get_change_tracked());
  return table;
}

// The description that update hands to setup_change_tracking: name, fields and indexes come from
// the class definition, which since creation lists the table's own columns too, so the tables need
// not be described again.
Table_definition tracked_table_(const Relationship_class_definition& definition) {
  Table_definition table(definition.get_name());
  table.set_fields_and_indexes_(definition.get_fields(), definition.get_indexes());
  table.set_change_tracked(true);
  return table;
}

}  // namespace

// The set holds pointers into `fields`, so the vector must outlive the set and must not be resized
// meanwhile. Fields that Field_sort holds equivalent collapse into the first one.
std::set<const Field_definition*, Field_sort> make_set(const std::vector<Field_definition>& fields) {
  std::set<const Field_definition*, Field_sort> set;
  for (const Field_definition& field : fields) set.insert(&field);
  return set;
}

std::set<const Index_definition*, Index_sort> make_set(const std::vector<Index_definition>& indexes) {
  std::set<const Index_definition*, Index_sort> set;
  for (const Index_definition& index : indexes) set.insert(&index);
  return set;
}

// The default key of a table: its global-id field, or its object-id field when it has no global
// id. An open table answers from the definition it holds, which saves a catalog read; otherwise
// the table is described from the database.
std::string get_primary_key(std::shared_ptr<Database>& db, const std::string& table) {
  const std::shared_ptr<Table> open = get_cache<Table, Item_type::table>(*db).find(table);
  const Table_definition definition = open ? open->describe() : db->describe<Table>(table);
  const std::string global_id = definition.get_field_name(Value_type::global_id);
  return global_id.empty() ? definition.get_field_name(Value_type::object_id) : global_id;
}

std::vector<std::string> Relationship_class_schema::list(std::shared_ptr<Database>& db) {
  return db->list_(Item_type::relationship_class);
}

bool Relationship_class_schema::exists(std::shared_ptr<Database>& db, const std::string& name) {
  return db->get_catalog_dataset_()->item_exists(class_reference_(name));
}

Relationship_class_definition Relationship_class_schema::describe(std::shared_ptr<Database>& db,
                                                                  const std::string& name) {
  const Item_record record = db->get_catalog_dataset_()->get_item_definition(class_reference_(name));
  Relationship_class_definition definition;
  record.get_item_definition(definition);
  return definition;
}

std::shared_ptr<Relationship_class> Relationship_class_schema::open(std::shared_ptr<Database>& db,
                                                                    const std::string& name) {
  Cache<Relationship_class>& cache = get_cache<Relationship_class, Item_type::relationship_class>(*db);
  // A cached object without a database was closed or deleted but is still held by someone. It
  // cannot be handed out, since its calls would refuse, so its entry is dropped and a new object
  // takes the name. Old holders keep their closed one.
  if (auto open = cache.find(name)) {
    if (open->get_database_()) return open;
    cache.remove(name);
  }
  auto relationship_class = std::make_shared<Relationship_class>(db, describe(db, name));
  cache.add(name, relationship_class);
  return relationship_class;
}

std::shared_ptr<Relationship_class> Relationship_class_schema::create(std::shared_ptr<Database>& db,
                                                                      Relationship_class_definition& definition,
                                                                      Create_option option) {
  const std::string name = definition.get_name();
  // With fail_existing the option handling is skipped. Replacement relies on this: option_exist
  // deletes the class and calls create again with fail_existing, so the two functions do not call
  // each other endlessly.
  if (option != Create_option::fail_existing && exists(db, name)) return option_exist(db, definition, option);
  Catalog_dataset& catalog = *db->get_catalog_dataset_();
  auto transaction = db->create_transaction();
  transaction->start();

  Catalog_item_reference origin = table_reference_(definition.get_origin_table());
  // Two tables may be joined by one class in a given direction. If a class from A to B exists,
  // another from A to B is refused with item_exists whatever its name, before anything is written.
  catalog.for_each_relationship_class(origin, [&](Relationship_class_definition& existing) {
    if (existing.get_destination_table() == definition.get_destination_table()) throw geodatabase_error(item_exists);
    return false;
  });
  // The caller may leave the keys empty. The origin key is needed by both kinds of class, but the
  // destination key only by one with a table, because otherwise the foreign key lives in the
  // destination table itself. The choice is written into the caller's definition.
  if (definition.get_origin_primary_key().empty()) {
    definition.set_origin_primary_key(get_primary_key(db, definition.get_origin_table()));
  }
  const bool requires_table = definition.requires_table_();
  Table_definition table;
  if (requires_table) {
    if (definition.get_destination_primary_key().empty()) {
      definition.set_destination_primary_key(get_primary_key(db, definition.get_destination_table()));
    }
    // The keys must be filled by now: relationship_table_ looks them up to type the foreign keys
    // and throws 42 for a name the table lacks.
    table = relationship_table_(db, definition);
    if (table.get_change_tracked()) definition.set_change_tracked(true);
    create_table_basic(db, table);
    // The definition takes over the finished table's fields, RID and foreign keys included, and
    // the indexes as they exist in the database. This has to precede create_item, which stores the
    // definition; update later compares against that stored list and would otherwise see those
    // columns as added.
    definition.set_fields_and_indexes_(table.get_fields(), populate_index_definitions(db, name));
  }
  const Catalog_item_reference reference = class_reference_(name);
  catalog.create_item(reference, definition, nullptr);
  catalog.create_relationship_between_items(Relationship_type::datasets_related_through, origin, reference);
  catalog.create_relationship_between_items(Relationship_type::datasets_related_through,
                                            table_reference_(definition.get_destination_table()), reference);
  if (requires_table && definition.get_change_tracked()) setup_change_tracking(db, table, Item_type::relationship_class);
  transaction->commit();
  definition.clear_change_tracking_();

  catalog.create_relationship_between_items(Relationship_type::dataset_in_folder,
                                            Catalog_item_reference{Item_type::folder, quote_only_if_required("")},
                                            reference);
  return open(db, name);
}

std::shared_ptr<Relationship_class> Relationship_class_schema::option_exist(std::shared_ptr<Database>& db,
                                                                            Relationship_class_definition& definition,
                                                                            Create_option option) {
  // An existing class is reused only when its definition equals the requested one. A differing
  // definition falls through to item_exists, as does an option that is neither of these two.
  if (option == Create_option::use_existing) {
    std::shared_ptr<Relationship_class> existing = open(db, definition.get_name());
    if (existing->describe() == definition) return existing;
  } else if (option == Create_option::replace_existing) {
    delete_item(db, definition.get_name());
    return create(db, definition, Create_option::fail_existing);
  }
  throw geodatabase_error(item_exists);
}

void Relationship_class_schema::update(std::shared_ptr<Database>& db, Relationship_class_definition& definition) {
  Catalog_dataset& catalog = *db->get_catalog_dataset_();
  const std::string old_name = definition.get_original_name_();
  const std::string name = definition.get_name();
  const bool renamed = old_name != name;
  // The state before the update, read under the old name while the catalog still has it. It is the
  // baseline for the field, index and tracking comparisons below.
  const Relationship_class_definition stored = describe(db, old_name);
  const bool tracked = definition.get_change_tracked();

  if (definition.requires_table_()) {
    // The rename goes first because the table steps that follow address the table by its new name.
    if (renamed) rename_table_basic(db, old_name, name);
    const std::vector<Field_definition> new_fields = definition.get_fields();
    const std::vector<Field_definition> old_fields = stored.get_fields();
    const auto new_set = make_set(new_fields);
    const auto old_set = make_set(old_fields);
    std::vector<const Field_definition*> added;
    for (const Field_definition* field : new_set) {
      if (old_set.count(field) == 0) added.push_back(field);
    }
    // Adding fields or changing indexes can be done in place; dropping or renaming a field, or
    // switching tracking either way, rewrites the table. Going from RID, A, B to RID, A, B, C
    // leaves this false with C added. Going to RID, A, C makes it true because B is missing, and C
    // is still passed on as added.
    bool rewrite = tracked != stored.get_change_tracked();
    for (const Field_definition* field : old_set) {
      if (new_set.count(field) == 0) rewrite = true;
    }
    for (const Field_definition& field : new_fields) {
      if (field.is_renamed_()) rewrite = true;
    }
    if (rewrite) {
      std::set<std::string> added_names;
      for (const Field_definition* field : added) added_names.insert(field->get_name());
      alter_table_rewrite(db, name, new_fields, definition.get_indexes(), added_names, tracked);
      if (tracked) initialize_oid_for_base_table(db, name, c_relationship_oid_field);
    } else {
      // The added fields in the order of the new field list.
      std::vector<const Field_definition*> in_order;
      // `added` was filled from a set and so follows Field_sort's order. Walking the new list
      // instead gives the new columns the order the caller chose.
      for (const Field_definition& field : new_fields) {
        for (const Field_definition* add : added) {
          if (add->get_original_name_() == field.get_original_name_()) in_order.push_back(&field);
        }
      }
      const std::vector<Index_definition> new_indexes = definition.get_indexes();
      const std::vector<Index_definition> old_indexes = stored.get_indexes();
      const auto new_index_set = make_set(new_indexes);
      const auto old_index_set = make_set(old_indexes);
      std::set<const Index_definition*, Index_sort> creations;
      std::set<const Index_definition*, Index_sort> drops;
      // Indexes found in both lists land in neither set, so they are not touched.
      for (const Index_definition* index : new_index_set) {
        if (old_index_set.count(index) == 0) creations.insert(index);
      }
      for (const Index_definition* index : old_index_set) {
        if (new_index_set.count(index) == 0) drops.insert(index);
      }
      alter_table_in_place(db, name, in_order, creations, drops, tracked);
    }
  }

  // The item is addressed by its old name, which the catalog still holds, while the definition
  // brings the new one.
  catalog.update_item(class_reference_(old_name), definition, nullptr);
  if (definition.requires_table_()) {
    // Setup runs on each update of a tracked class, not just when tracking is switched on.
    // Disabling runs only if the stored class was tracked; an untracked class that stays so needs
    // neither.
    if (tracked) {
      setup_change_tracking(db, tracked_table_(definition), Item_type::relationship_class);
    } else if (stored.get_change_tracked()) {
      disable_change_tracking(db, name);
    }
  }

  Cache<Relationship_class>& cache = get_cache<Relationship_class, Item_type::relationship_class>(*db);
  // Holders of the open class keep the same object and see the new definition through it. After a
  // rename the entry moves to the new name, so a later open finds this object rather than making a
  // second one.
  if (auto open = cache.find(old_name)) {
    open->update_definition_(definition, false);
    if (renamed) {
      cache.remove(old_name);
      cache.add(name, open);
    }
  }
  definition.clear_change_tracking_();
}

void Relationship_class_schema::delete_item(std::shared_ptr<Database>& db, const std::string& name) {
  Cache<Relationship_class>& cache = get_cache<Relationship_class, Item_type::relationship_class>(*db);
  // Read before the deletion, because whether there is a table, and whose attachments these were,
  // is still needed once the item is gone.
  const Relationship_class_definition stored = describe(db, name);
  auto open = cache.find(name);
  // An object that was merely closed earlier has no database and is left alone, so it goes on
  // reporting closed rather than deleted.
  if (open && open->get_database_()) open->close_deleted_();
  if (stored.requires_table_()) {
    drop_table_basic(db, name);
    cache.remove(name);
  }
  db->get_catalog_dataset_()->delete_item(class_reference_(name));
  // The open table whose attachments these were has them no longer, as
  // after a disabling: a later enabling gives it a new manager.
  if (stored.get_is_attachment_relationship()) {
    Attachment_manager::tell_open_table_(*db, stored.get_origin_table(), false);
  }
}

// Null is accepted and ignored. The cache entry is not removed here; the next open of that name
// finds the object without a database and replaces it.
void Relationship_class_schema::close(const std::shared_ptr<Relationship_class>& relationship_class) {
  if (relationship_class) relationship_class->close_();
}

}  // namespace Details

template <>
std::shared_ptr<Relationship_class> Database::open<Relationship_class>(const std::string& name) {
  // The schema functions take the shared pointer by non-const reference, so it needs a named
  // variable. The database must itself be owned by a shared pointer for shared_from_this to work.
  auto self = shared_from_this();
  return Details::Relationship_class_schema::open(self, name);
}

template <>
Relationship_class_definition Database::describe<Relationship_class>(const std::string& name) {
  auto self = shared_from_this();
  return Details::Relationship_class_schema::describe(self, name);
}

// The caller's definition may come back changed: default keys filled in and, for a class with a
// table, the full field and index lists and the tracking inherited from the tables.
template <>
std::shared_ptr<Relationship_class> Database::create<Relationship_class_definition>(
    Relationship_class_definition& definition, Create_option option) {
  auto self = shared_from_this();
  return Details::Relationship_class_schema::create(self, definition, option);
}

template <>
void Database::update<Relationship_class_definition>(Relationship_class_definition& definition) {
  auto self = shared_from_this();
  Details::Relationship_class_schema::update(self, definition);
}

template <>
void Database::delete_item<Relationship_class>(const std::string& name) {
  auto self = shared_from_this();
  Details::Relationship_class_schema::delete_item(self, name);
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
