// Details::Table_schema's schema changes: create, update (alter in place or
// rewrite) and delete tables, writing the SQLite schema and the catalog rows
// together and bringing open tables up to date afterwards.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "geodatabase/catalog/catalog_dataset.h"
#include "geodatabase/catalog/item_record.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/ddl/change_tracking.h"
#include "geodatabase/ddl/table_alteration.h"
#include "geodatabase/ddl/table_ddl.h"
#include "geodatabase/schema/relationship_class_definition.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/storage/rowid_generators.h"
#include "geodatabase/storage/transaction.h"
#include "geodatabase/tables/attachment.h"
#include "geodatabase/tables/relationship_class_schema.h"
#include "geodatabase/tables/table_schema.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace Details {

namespace {

const char* const c_default_oid_field = "ObjectID";

Catalog_item_reference table_reference_(const std::string& name) {
  return Catalog_item_reference{Item_type::table, quote_only_if_required(name)};
}

void add_default_oid_field_(Table_definition& definition) {
  definition.add_field(Field_definition(c_default_oid_field, Value_type::object_id, 0), Create_option::fail_existing);
}

// Walks the table's relationship classes, storing nothing back.
void for_each_class_(Catalog_dataset& catalog, const std::string& table,
                     const std::function<void(Relationship_class_definition&)>& visit) {
  // A named variable is needed because the walk takes the reference as an lvalue. The false
  // returned for each class means unchanged; update's own walks return true where they have edited
  // the class.
  Catalog_item_reference reference = table_reference_(table);
  catalog.for_each_relationship_class(reference, [&](Relationship_class_definition& relationship) {
    visit(relationship);
    return false;
  });
}

}  // namespace

std::shared_ptr<Table> Table_schema::create(std::shared_ptr<Database>& db, Table_definition& definition,
                                            Create_option option) {
  const std::string& name = definition.get_name();
  // Only the two options that tolerate an existing name come this way. Replacing calls back here
  // with fail_existing, which skips this branch and so ends the recursion.
  if (option != Create_option::fail_existing && exists(db, name)) return option_exist(db, definition, option);
  definition.validate_subtypes();
  if (exists(db, definition.get_spatial_index_name())) throw geodatabase_error(invalid_spatial_index_name);
  // The field must be added before create_item and create_table_basic, so that the catalog's
  // document and the SQLite table both have it.
  if (definition.get_field_name(Value_type::object_id).empty()) add_default_oid_field_(definition);
  Catalog_dataset& catalog = *db->get_catalog_dataset_();
  const Catalog_item_reference reference = table_reference_(name);
  // The item comes first because the domain and folder links made below refer to it.
  catalog.create_item(reference, definition, nullptr);
  create_table_basic(db, definition);
  if (definition.get_change_tracked()) setup_change_tracking(db, definition, Item_type::table);
  if (definition.get_attachments_enabled()) Attachment_manager::create_attachment_items_(db, definition);
  definition.clear_change_tracking_();
  for (const std::string& domain : get_referenced_domains(definition)) {
    catalog.create_relationship_between_items(Relationship_type::domain_in_dataset, reference,
                                              Catalog_item_reference{Item_type::domain, quote_only_if_required(domain)});
  }
  catalog.create_relationship_between_items(Relationship_type::dataset_in_folder,
                                            Catalog_item_reference{Item_type::folder, quote_only_if_required("")},
                                            reference);
  // The table is described anew through open, so the caller's definition and the table's are
  // separate objects.
  return open(db, name);
}

std::shared_ptr<Table> Table_schema::option_exist(std::shared_ptr<Database>& db, Table_definition& definition,
                                                  Create_option option) {
  if (option == Create_option::use_existing) {
    std::shared_ptr<Table> table = open(db, definition.get_name());
    // Use_existing accepts only an equal definition. A different one falls through to the throw at
    // the end, as does any option not handled here.
    if (table->describe() == definition) return table;
  } else if (option == Create_option::replace_existing) {
    delete_item(db, definition.get_name());
    return create(db, definition, Create_option::fail_existing);
  }
  throw geodatabase_error(item_exists);
}

void Table_schema::delete_item(std::shared_ptr<Database>& db, const std::string& name) {
  Catalog_dataset& catalog = *db->get_catalog_dataset_();
  const Catalog_item_reference reference = table_reference_(name);
  Table_definition stored;
  // The stored definition decides whether the table is editable, and this is checked before
  // anything is dropped.
  catalog.get_item_definition(reference).get_item_definition(stored);
  if_not_editable_throw(stored);
  std::string attachment_table;
  // Names are collected first and the classes deleted afterwards, so that the catalog is not
  // changed while it is being walked.
  std::vector<std::string> classes;
  for_each_class_(catalog, name, [&](Relationship_class_definition& relationship) {
    // The table's own attachment table; an attachment table deleted itself
    // is the destination of its class.
    if (relationship.get_is_attachment_relationship() && !name_equals(name)(relationship.get_destination_table())) {
      attachment_table = relationship.get_destination_table();
    }
    classes.push_back(relationship.get_name());
  });
  for (const std::string& relationship : classes) Relationship_class_schema::delete_item(db, relationship);
  // This re-enters delete_item for the attachment table. The class joining the two is gone by
  // then, so the inner call does not find it and cannot come back to this table.
  if (!attachment_table.empty()) db->delete_item<Table>(attachment_table);
  drop_table_basic(db, name);
  // One its holder closed stays closed, not deleted.
  auto table = get_cache<Table, Item_type::table>(*db).find(name);
  if (table && table->get_database_()) table->close_deleted_();
  catalog.delete_item(reference);
}

// Works in a fixed order: domain links, rename, fields and indexes, attachments, the catalog item,
// then change tracking. The catalog item keeps its old name until update_item, so lookups before
// that use old_reference or old_name, and those after it use the new name. Cached objects change
// only after the commit, so a failure on the way leaves them with their former definitions.
void Table_schema::update(std::shared_ptr<Database>& db, Table_definition& definition) {
  if_not_editable_throw(definition);
  auto transaction = db->create_transaction();
  transaction->start();
  definition.validate_subtypes();
  Catalog_dataset& catalog = *db->get_catalog_dataset_();
  const std::string old_name = definition.get_original_name_();
  const std::string name = definition.get_name();
  Catalog_item_reference old_reference = table_reference_(old_name);
  // Taken as a copy before any change, since every later comparison of domains, fields, indexes,
  // attachments and tracking is made against it.
  const Table_definition old_definition = describe(db, old_name);

  const std::set<std::string> old_domains = get_referenced_domains(old_definition);
  const std::set<std::string> new_domains = get_referenced_domains(definition);
  // Only differences are written: with old domains A and B and new ones B and C, the link to A is
  // deleted, B is left alone and C is linked.
  for (const std::string& domain : old_domains) {
    if (new_domains.count(domain) == 0) {
      catalog.delete_relationship_between_items(
          old_reference, Catalog_item_reference{Item_type::domain, quote_only_if_required(domain)});
    }
  }
  for (const std::string& domain : new_domains) {
    const Catalog_item_reference domain_reference{Item_type::domain, quote_only_if_required(domain)};
    // A renamed domain keeps its link: the new name is linked already.
    if (old_domains.count(domain) == 0 &&
        !catalog.relationship_exists(Relationship_type::domain_in_dataset, old_reference, domain_reference)) {
      catalog.create_relationship_between_items(Relationship_type::domain_in_dataset, old_reference,
                                                domain_reference);
    }
  }

  const std::vector<Field_definition> new_fields = definition.get_fields();
  const std::vector<Field_definition> old_fields = old_definition.get_fields();

  const bool renamed = name != old_name;
  if (renamed) {
    rename_table_basic(db, old_name, name);
    // Returning true stores each class with the new table name, so the later walks for fields and
    // attachments see classes that already use it.
    catalog.for_each_relationship_class(old_reference, [&](Relationship_class_definition& relationship) {
      relationship.item_renamed_(Item_type::table, old_name, name);
      return true;
    });
  }

  const std::vector<std::string> changed = definition.get_changed_fields_();
  const std::vector<Index_definition> new_indexes = definition.get_indexes();
  std::set<std::string> seen;
  std::vector<const Field_definition*> added;
  bool rewrite = false;
  // A changed name found once in the new definition counts as an added field. One that is missing
  // from it, or listed a second time, needs a rewrite. For example, changes of P, Q, Q with both
  // present give added P and Q, and the second Q sets rewrite.
  for (const std::string& field_name : changed) {
    auto field = find_by_name(definition.get_fields_(), field_name);
    if (field == definition.get_fields_().end() || seen.count(field_name) != 0) {
      rewrite = true;
    } else {
      added.push_back(&*field);
      seen.insert(field_name);
    }
  }
  const bool was_tracked = old_definition.get_change_tracked();
  const bool tracked = definition.get_change_tracked();
  // Turning tracking on or off may go with a rewrite; only a table tracked both before and after
  // is refused. The throw comes before the commit, though a rename may already have run inside the
  // transaction.
  if (rewrite && was_tracked && tracked) throw geodatabase_error(change_tracked_schema);

  // A switch of tracking goes to the rewrite branch even when no field has changed.
  if (!rewrite && was_tracked == tracked) {
    // Starts with every new index as a creation and strikes out those the old table already has.
    // With old indexes A and B, and new ones C and a B defined differently, creations end as B and
    // C and drops as A and B, so B is rebuilt. The sets hold pointers into both definitions, which
    // must stay unchanged until the call below.
    std::set<const Index_definition*, Index_sort> creations;
    for (const Index_definition& index : definition.get_indexes_()) creations.insert(&index);
    std::set<const Index_definition*, Index_sort> drops;
    for (const Index_definition& index : old_definition.get_indexes_()) {
      auto match = creations.find(&index);
      // A spatial index that matches under Index_sort is kept without comparing the rest of its
      // definition; any other index must also be equal.
      if (match != creations.end() &&
          (index.get_type() == Index_definition::Index_type::spatial || index == **match)) {
        creations.erase(match);
      } else {
        drops.insert(&index);
      }
    }
    alter_table_in_place(db, name, added, creations, drops, tracked);
  } else {
    // Renames reach the classes before the search for dropped fields. A renamed field's old name
    // is missing from the new definition too, and would otherwise look like a dropped key.
    for (const Field_definition& field : new_fields) {
      if (!field.is_renamed_()) continue;
      catalog.for_each_relationship_class(old_reference, [&](Relationship_class_definition& relationship) {
        return relationship.field_renamed_(name, field.get_original_name_(), field.get_name());
      });
    }
    std::string oid_field = definition.get_field_name(Value_type::object_id);
    // A tracked table needs an object id column. The new_fields copy was taken earlier and lacks
    // this default field, so the rewrite is not given it; initialize_oid_for_base_table receives
    // its name instead.
    if (tracked && oid_field.empty()) {
      oid_field = c_default_oid_field;
      add_default_oid_field_(definition);
    }
    for (const Field_definition& field : old_fields) {
      if (find_by_name(definition.get_fields_(), field.get_name()) != definition.get_fields_().end()) continue;
      for_each_class_(catalog, old_name, [&](Relationship_class_definition& relationship) {
        relationship.field_dropped_(name, field.get_name());
      });
    }
    // The seen set tells the rewrite which of the new fields were among the changed ones.
    alter_table_rewrite(db, name, new_fields, new_indexes, seen, tracked);
    if (tracked) {
      initialize_oid_for_base_table(db, name, oid_field);
    } else if (was_tracked) {
      db->remove_from_replica_(name, Item_type::table);
    }
  }

  const bool attachments = definition.get_attachments_enabled();
  // Attachments switched on or off are created or deleted outright; only when they stay enabled
  // does a switch of tracking have to be passed on to them.
  if (attachments != old_definition.get_attachments_enabled()) {
    if (attachments) {
      Attachment_manager::create_attachment_items_(db, definition);
    } else {
      Attachment_manager(db, old_name).delete_attachment_items_();
    }
  } else if (attachments && tracked != was_tracked) {
    Attachment_manager(db, old_name).set_change_tracked(tracked);
  }

  // From here the catalog knows the table by its new name, which the walks below rely on.
  catalog.update_item(old_reference, definition, nullptr);
  // Runs for a table that was already tracked as well, so that setup sees the definition after
  // fields were added in place.
  if (tracked) setup_change_tracking(db, definition, Item_type::table);
  if (tracked != was_tracked) {
    // Classes that keep their own table must follow the table's tracking. They are copied out
    // first because updating a class writes to the catalog during what would still be the walk.
    std::vector<Relationship_class_definition> with_tables;
    for_each_class_(catalog, name, [&](Relationship_class_definition& relationship) {
      if (relationship.requires_table_()) with_tables.push_back(relationship);
    });
    for (Relationship_class_definition& relationship : with_tables) {
      relationship.set_change_tracked(tracked);
      Relationship_class_schema::update(db, relationship);
    }
  }
  transaction->commit();

  Cache<Table>& cache = get_cache<Table, Item_type::table>(*db);
  // Holders keep the same Table object across an update. After a rename it is also cached again
  // under the new name, or an open by that name would make a second object for one table.
  if (auto table = cache.find(old_name)) {
    table->update_definition_(definition, renamed);
    if (renamed) {
      cache.remove(old_name);
      cache.add(name, table);
    }
  }
  Cache<Relationship_class>& classes = get_cache<Relationship_class, Item_type::relationship_class>(*db);
  const std::string oid_name = definition.get_field_name(Value_type::object_id);
  const std::string global_id_name = definition.get_field_name(Value_type::global_id);
  for_each_class_(catalog, name, [&](Relationship_class_definition& relationship) {
    // Only classes now open need refreshing; they get the stored definition and the table's
    // current id field names, which the update may have changed.
    if (auto open = classes.find(relationship.get_name())) {
      open->update_definition_(relationship, false);
      open->update_ids_(name, oid_name, global_id_name);
    }
  });
  // Cleared last, since the changed fields and original name were needed above; the caller can
  // then edit the same definition and update again from this state.
  definition.clear_change_tracking_();
}

}  // namespace Details

template <>
std::shared_ptr<Table> Database::create<Table_definition>(Table_definition& definition, Create_option option) {
  auto self = shared_from_this();
  return Details::Table_schema::create(self, definition, option);
}

template <>
void Database::update<Table_definition>(Table_definition& definition) {
  auto self = shared_from_this();
  Details::Table_schema::update(self, definition);
}

template <>
void Database::delete_item<Table>(const std::string& name) {
  auto self = shared_from_this();
  Details::Table_schema::delete_item(self, name);
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
