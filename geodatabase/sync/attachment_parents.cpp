// Attachment parents of sync errors, and a service's edit results.
#include "geodatabase/sync/attachment_parents.h"

#include <map>

#include "geodatabase/catalog/catalog_dataset.h"
#include "geodatabase/catalog/catalog_delta_dataset.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/schema/relationship_class_definition.h"
#include "geodatabase/schema/sync_replica_definition.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/tables/query_filter.h"
#include "geodatabase/tables/relationship_class.h"
#include "geodatabase/tables/relationship_class_schema.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

// An object id of -1 stands for a row with no local copy, so there is nothing to follow a
// relationship from and the record is left as it is. One missing half of the parent is enough: a
// record with the parent's global id but a parent object id of -1 still qualifies.
bool needs_parent_(const Sync_error& error) {
  return error.is_attachment && error.object_id != -1 &&
         (error.parent_global_id == boost::uuids::uuid{} || error.parent_object_id == -1);
}

}  // namespace

// The pairs are (global id, object id). The records are appended behind those already in the
// vector and share one error code and description; an empty list of rows adds nothing.
void add_sync_error(std::vector<Sync_error>& errors, const geodatabase_error& error,
                    const std::vector<std::pair<boost::uuids::uuid, long long>>& rows, const std::string& table_name,
                    const std::string& description, short change_type, bool is_attachment) {
  for (const auto& row : rows) {
    errors.emplace_back(row.first, error.get_error(), table_name, description, row.second, change_type, is_attachment);
  }
}

void add_parent_ids_for_attachments(std::shared_ptr<Database> database, std::vector<Sync_error>& errors) {
  if (errors.empty()) return;
  // Grouping the object ids by table means the catalog is searched once per table, however many
  // records that table has.
  std::map<std::string, std::vector<long long>> by_table;
  for (const Sync_error& error : errors) {
    if (needs_parent_(error)) by_table[error.table_name].push_back(error.object_id);
  }
  for (const auto& table : by_table) {
    std::vector<std::string> classes;
    Catalog_item_reference item{Item_type::table, quote_only_if_required(table.first)};
    // The walk just gathers names; the relationship classes are opened in the loop after it, when
    // the catalog is no longer being read.
    database->get_catalog_dataset_()->for_each_relationship_class(item, [&](Relationship_class_definition& definition) {
      if (definition.get_is_attachment_relationship()) classes.push_back(definition.get_name());
      return false;
    });
    for (const std::string& name : classes) {
      add_parent_ids_for_attachments(Details::Relationship_class_schema::open(database, name), errors, table.second);
    }
  }
}

void add_parent_ids_for_attachments(std::shared_ptr<Relationship_class> relationship,
                                    std::vector<Sync_error>& errors, std::vector<long long> attachment_ids) {
  Query_filter filter;
  filter.set_subfields(std::string());
  const Relationship_class_definition definition = relationship->describe();
  for (long long id : attachment_ids) {
    // Asked one id at a time, because the related row that comes back is credited to the
    // attachment id of this pass.
    std::vector<long long> one{id};
    Cursor related = relationship->get_related(definition.get_destination_table(), one, filter);
    // An attachment without a related feature keeps the parent members its record had. With
    // several related rows the first one counts.
    if (!related.next()) continue;
    const boost::uuids::uuid parent_global_id = related.get_global_id();
    const long long parent_object_id = related.get_id();
    add_parent_ids_for_attachments(errors, id, definition.get_origin_table(), parent_object_id, parent_global_id);
  }
}

void add_parent_ids_for_attachments(std::vector<Sync_error>& errors, long long attachment_id,
                                    const std::string& parent_table, long long parent_object_id,
                                    const boost::uuids::uuid& parent_global_id) {
  for (Sync_error& error : errors) {
    if (!error.is_attachment || error.object_id != attachment_id) continue;
    error.parent_global_id = parent_global_id;
    error.parent_object_id = parent_object_id;
    error.parent_table_name = parent_table;
  }
}

// The records come from the delta, but their parents are looked up in this database, whose
// relationship classes link its attachment tables to its features.
std::vector<Sync_error> Database::get_data_changes_edit_results(std::shared_ptr<Database> delta, bool failures_only) {
  Catalog_delta_dataset catalog;
  catalog.open_catalog_delta_dataset(delta);
  std::vector<Sync_error> records = catalog.get_edit_results(failures_only);
  if (!records.empty()) add_parent_ids_for_attachments(shared_from_this(), records);
  return records;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
