/*
 * Finds tables by name, reads their definitions and hands out shared Table objects. An open looks
 * first in the database's table cache; on a miss it describes the table, builds a new object and
 * caches it under the name. Describing prefers a live open table and otherwise goes to the
 * catalog, where relationship classes supply the attachment settings or, for a class's own table,
 * the fields. A cached table counts as live only while its get_database_ is non-null, so each
 * lookup here tests that.
 */
#include "geodatabase/tables/table_schema.h"

#include <utility>

#include "geodatabase/catalog/catalog_dataset.h"
#include "geodatabase/catalog/item_record.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/schema/relationship_class_definition.h"
#include "geodatabase/schema/spatial_ref.h"
#include "geodatabase/storage/database.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace Details {

namespace {

Catalog_dataset& catalog_of_(std::shared_ptr<Database>& db, const std::string& name) {
  Catalog_dataset* catalog = db->get_catalog_dataset_();
  // Describing needs a bound catalog even for an unregistered table, while exists can answer from
  // sqlite_master alone.
  if (catalog == nullptr || !catalog->is_bound()) throw geodatabase_error(item_not_found, name);
  return *catalog;
}

// A table of a relationship class that keeps its own table takes the
// class's change tracking, fields and indexes.
void take_relationship_table_(Catalog_dataset& catalog, const std::string& name, Table_definition& definition) {
  const Catalog_item_reference reference{Item_type::relationship_class, quote_only_if_required(name)};
  // Each early return leaves the definition untouched, so the caller goes on with an ordinary
  // unregistered table.
  if (!catalog.item_exists(reference)) return;
  const Item_record record = catalog.get_item_definition(reference);
  if (!record.has_definition()) return;
  Relationship_class_definition relationship;
  record.get_item_definition(relationship);
  if (!relationship.requires_table_()) return;
  definition.set_change_tracked(relationship.get_change_tracked());
  definition.set_fields_and_indexes_(relationship.get_fields(), relationship.get_indexes());
}

// The definition as the catalog stores it (see describe).
Table_definition describe_stored_(std::shared_ptr<Database>& db, const std::string& name) {
  Catalog_dataset& catalog = catalog_of_(db, name);
  Catalog_item_reference reference{Item_type::table, quote_only_if_required(name)};
  const Item_record record = catalog.get_item_definition(reference);
  Table_definition definition;
  if (record.has_definition()) {
    record.get_item_definition(definition);
    const std::string table_name = definition.get_name();
    catalog.for_each_relationship_class(reference, [&](Relationship_class_definition& relationship) {
      if (!relationship.get_is_attachment_relationship()) return false;
      // The origin of an attachment class is the table that has attachments; at the other end this
      // is the attachment table, which records its origin's name and key.
      if (relationship.get_origin_table() == table_name) {
        definition.enable_attachments();
      } else {
        definition.set_attachment_table_info_(relationship.get_origin_table(), relationship.get_origin_primary_key());
      }
      return false;
    });
  } else {
    // The class's settings go in first, so set_nonreg_item_definition receives a definition that
    // already holds them.
    take_relationship_table_(catalog, name, definition);
    record.set_nonreg_item_definition(name, definition);
  }
  return definition;
}

}  // namespace

std::vector<std::string> Table_schema::list(std::shared_ptr<Database>& db) { return db->list_(Item_type::table); }

bool Table_schema::exists(std::shared_ptr<Database>& db, const std::string& name) {
  Catalog_dataset* catalog = db->get_catalog_dataset_();
  if (catalog != nullptr && catalog->is_bound() &&
      catalog->item_exists(Catalog_item_reference{Item_type::table, quote_only_if_required(name)})) {
    return true;
  }
  Cursor master = db->query("select 1 from sqlite_master where (type = 'table' or type = 'view') and name = ?");
  // The name is bound unquoted because sqlite_master holds bare names.
  master.bind(1, unquote_name(name));
  return master.next();
}

Table_definition Table_schema::describe(std::shared_ptr<Database>& db, const std::string& name) {
  // A closed table's definition is not the file's: it may be deleted.
  if (auto table = get_cache<Table, Item_type::table>(*db).find(name)) {
    if (table->get_database_()) return table->describe();
  }
  return describe_stored(db, name);
}

Table_definition Table_schema::describe_stored(std::shared_ptr<Database>& db, const std::string& name) {
  try {
    // A document that is not valid XML, a value that is null: the table's.
    return run_naming_failures(name, [&] { return describe_stored_(db, name); });
  } catch (const Unreadable_spatial_reference& unreadable) {
    throw unreadable.naming("Table", name, db->get_file());
  }
}

std::shared_ptr<Table> Table_schema::open(std::shared_ptr<Database>& db, const std::string& name) {
  Cache<Table>& cache = get_cache<Table, Item_type::table>(*db);
  // The lock fails once the last holder lets go; a table closed but still held locks, yet has no
  // database and is dropped from the cache to free its name.
  if (auto table = cache.get(name).lock()) {
    if (table->get_database_()) return table;
    cache.remove(name);
  }
  // Describing comes before caching, so a failure leaves no entry behind.
  auto table = std::make_shared<Table>(db, describe(db, name));
  cache.add(name, table);
  return table;
}

void Table_schema::close(std::shared_ptr<Table>& table) {
  // The cache entry stays; the next open finds the table without a database and replaces it.
  if (table) table->close_();
}

}  // namespace Details

template <>
std::shared_ptr<Table> Database::open<Table>(const std::string& name) {
  // The database must already be owned by a shared_ptr, or shared_from_this fails.
  auto self = shared_from_this();
  return Details::Table_schema::open(self, name);
}

template <>
Table_definition Database::describe<Table>(const std::string& name) {
  auto self = shared_from_this();
  return Details::Table_schema::describe(self, name);
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
