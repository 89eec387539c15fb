// Table's row deletion with its cascade along the relationship classes whose
// origin is the table (composite destinations deleted, simple foreign keys
// set to null, relationship-table rows removed), and the table's entry
// points to related rows and to its relationship classes.
#include <string>
#include <utility>

#include "geodatabase/catalog/catalog_dataset.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/ddl/change_tracking.h"
#include "geodatabase/schema/relationship_class_definition.h"
#include "geodatabase/storage/edit_savepoint.h"
#include "geodatabase/tables/query_filter.h"
#include "geodatabase/tables/relationship_class.h"
#include "geodatabase/tables/relationship_class_schema.h"
#include "geodatabase/tables/table.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

// "(a,b,c)" without the "(": each id and a comma, the last comma a ")".
std::string id_list_(const std::vector<long long>& ids) {
  // The caller writes the opening bracket: ids 4 and 7 give "4,7)". The list must not be empty,
  // because back() on an empty string is undefined; the callers pass on row sets that hold at
  // least one id.
  std::string list;
  for (long long id : ids) list += std::to_string(id) + ",";
  list.back() = ')';
  return list;
}

}  // namespace

// Public entry that puts the whole cascade in one savepoint, with commit reached after the last
// deletion has succeeded. An empty list is an error here, whereas the internal forms return
// quietly.
void Table::delete_rows(const std::vector<long long>& ids) {
  require_open_();
  if_not_editable_throw(definition_);
  if (ids.empty()) throw geodatabase_error(no_rows_affected);
  // Waiting first lets the edit's own transaction begin past the last upload.
  wait_for_last_upload_();
  Edit_savepoint savepoint(database_);
  // Through the edit view of every change-tracked table of the cascade, so
  // that each keeps its deletions as history whatever the origin is.
  delete_rows_(ids, true);
  savepoint.commit();
}

// Starts an empty record of the rows met, which the three-argument form then shares with the
// tables it reaches. It opens no savepoint, so a caller wanting all or nothing has to hold one.
void Table::delete_rows_(const std::vector<long long>& ids, bool through_view) {
  require_open_();
  Cascade_rows_ cascade;
  delete_rows_(ids, through_view, cascade);
}

// Runs the cascade for the given rows without itself deleting them, for callers that remove the
// rows in another way.
void Table::cascade_deletes(const std::vector<long long>& ids, bool through_view) {
  require_open_();
  Cascade_rows_ cascade;
  cascade_deletes_(ids, through_view, cascade);
}

void Table::delete_rows_(const std::vector<long long>& ids, bool through_view, Cascade_rows_& cascade) {
  // Rows of this table already met in the cascade are passed over: a cycle
  // of composite classes leads back to them.
  std::set<long long>& met = cascade[definition_.get_name()];
  std::vector<long long> doomed;
  doomed.reserve(ids.size());
  for (long long id : ids) {
    // An id a synchronisation replaced names the row under its new id, as
    // the cascade looks it up.
    const long long row = id < 0 ? check_negative_id(id) : id;
    // Marking comes before the cascade, and that is what ends a cycle: row 1 leads to row 5 of
    // another table, which leads back to row 1, where insert reports it as known. Duplicates in
    // the input fall out the same way, also when an old negative id and its replacement are both
    // given.
    if (met.insert(row).second) doomed.push_back(row);
  }
  if (doomed.empty()) return;
  // The view is used if the caller wants it and the table is tracked; otherwise the deletion goes
  // straight to the table.
  const bool view = through_view && definition_.get_change_tracked();
  const std::string target = view ? get_table_view(database_, definition_.get_name()) : definition_.get_name();
  // Dependants are handled first because they are found through the key values stored in the
  // doomed rows. Once those rows are deleted, the lookup would find nothing.
  cascade_deletes_(doomed, through_view, cascade);

  auto command = database_->create_database_command_();
  command->set_spatial_index(definition_.get_spatial_index_name());
  command->set_table_to_write(target);
  command->set_oid_field(definition_.get_field_name(Value_type::object_id));
  command->prepare(Database_command::remove, nullptr);
  // The ids are moved away here, so the list must not be used after this line; the cascade above
  // has already finished with it.
  command->bind_rows(std::move(doomed));
  // Rows deleted as dependants belong to other tables with upload times of their own, and
  // delete_rows waited for the origin's alone.
  if (definition_.get_change_tracked()) wait_for_last_upload_();
  command->execute();
}

// Walks the relationship classes, nulls simple foreign keys on the way and collects the deletions
// for afterwards. The delay matters because the lookup joins the destination table: destination
// rows removed for one class could hide relationship rows that the next class still has to find.
void Table::cascade_deletes_(const std::vector<long long>& ids, bool through_view, Cascade_rows_& cascade) {
  if (ids.empty()) return;
  std::string id_text;
  // With -12 replaced by 40, the ids 5 and -12 become '5','40' and the final comma turns into a
  // blank.
  for (long long id : ids) id_text += "'" + std::to_string(id < 0 ? check_negative_id(id) : id) + "',";
  id_text.back() = ' ';

  const std::string& name = definition_.get_name();
  const std::string origin = definition_.get_change_tracked() ? get_table_view(database_, name) : name;
  const std::string oid_field = definition_.get_field_name(Value_type::object_id);
  std::vector<Row_set> composite_deletions;
  std::vector<Row_set> relationship_deletions;
  Catalog_item_reference reference{Item_type::table, quote_only_if_required(name)};
  database_->get_catalog_dataset_()->for_each_relationship_class(
      reference, [&](Relationship_class_definition& relationship) {
        // A class in which this table is the destination does not cascade from here. This exit and
        // the one at the end both return false, so the walk treats a skipped class and a handled
        // one alike.
        if (relationship.get_origin_table() != name) return false;
        const bool requires_table = relationship.requires_table_();
        const bool composite = relationship.get_composite();
        // Neither composite nor kept in a relationship table: the link is then a foreign key in
        // the destination row, which can be set to null. A class can be composite and have a
        // relationship table at once, and then loses both kinds of row.
        const bool simple = !composite && !requires_table;
        const Table_definition destination_definition =
            database_->describe<Table>(relationship.get_destination_table());
        const std::string destination = destination_definition.get_change_tracked()
                                            ? get_table_view(database_, relationship.get_destination_table())
                                            : relationship.get_destination_table();
        const std::string relationship_table = relationship.get_change_tracked()
                                                   ? get_table_view(database_, relationship.get_name())
                                                   : relationship.get_name();
        const std::string destination_oid = destination_definition.get_field_name(Value_type::object_id);
        const std::string relationship_oid = relationship.get_field_name(Value_type::object_id);

        // With a relationship table the query reads: select R.id as RelID, D.id as DestID from D
        // join R on (D.key = R.key) where R.origin key in (keys of the doomed rows). Without one
        // it selects DestID alone and tests the foreign key in D.
        std::string sql = "select ";
        if (requires_table) sql += qualify(relationship_table, relationship_oid) + " as RelID, ";
        sql += qualify(destination, destination_oid) + " as DestID from " + quote_name(destination);
        if (requires_table) {
          sql += " join " + quote_name(relationship_table) + " on (" +
                 qualify(destination, relationship.get_destination_primary_key()) + " = " +
                 qualify(relationship_table, relationship.get_destination_foreign_key()) + ")";
        }
        // The subquery turns object ids into values of the origin's primary key, which may be a
        // different field, such as a global id.
        sql += " where " +
               qualify(requires_table ? relationship_table : destination, relationship.get_origin_foreign_key()) +
               " in (select " + quote_name(relationship.get_origin_primary_key()) + " from " + quote_name(origin) +
               " where " + quote_name(oid_field) + " in (" + id_text + "))";

        std::vector<long long> composite_ids;
        std::vector<long long> null_ids;
        std::vector<long long> relationship_ids;
        Cursor related = database_->query(sql);
        while (related.next()) {
          // Two doomed rows related to one destination row yield its id twice; delete_rows_ drops
          // the repeat.
          if (composite) composite_ids.push_back(related["DestID"]);
          if (simple) null_ids.push_back(related["DestID"]);
          if (requires_table) relationship_ids.push_back(related["RelID"]);
        }
        if (!composite_ids.empty()) {
          // The destination goes in by its plain name, as its own delete_rows_ chooses between
          // view and table. The relationship table below is stored under its view's name, since
          // plain SQL deletes from it directly.
          composite_deletions.push_back({relationship.get_destination_table(), destination_oid, std::move(composite_ids)});
        }
        if (!relationship_ids.empty()) {
          relationship_deletions.push_back({relationship_table, relationship_oid, std::move(relationship_ids)});
        }
        if (!null_ids.empty()) {
          // Run at once, through the destination's view if that table is tracked. The bracket
          // opened after "in" is closed by id_list_.
          database_->execute_sql_("update " + quote_name(destination) + " set " +
                                  quote_name(relationship.get_origin_foreign_key()) + " = null where " +
                                  quote_name(destination_oid) + " in(" + id_list_(null_ids));
        }
        return false;
      });

  for (const Row_set& deletion : composite_deletions) {
    // The same record travels down, so the destination's own composite classes are followed to any
    // depth without deleting a row twice.
    database_->open<Table>(deletion.table_name)->delete_rows_(deletion.ids, through_view, cascade);
  }
  for (const Row_set& deletion : relationship_deletions) delete_relationship_table_entries_(deletion);
}

// A plain DELETE with no further cascade. The name may be that of a view, and the ids must not be
// empty, for id_list_ needs at least one.
void Table::delete_relationship_table_entries_(const Row_set& row_set) {
  require_open_();
  database_
      ->create_command("DELETE FROM " + quote_name(row_set.table_name) + " WHERE " + quote_name(row_set.key_field) +
                       " IN (" + id_list_(row_set.ids))
      .execute();
}

// The table's own name is passed along to tell the class which of its two sides the ids belong to.
Cursor Table::get_related(const std::string& relationship_class, std::vector<long long>& ids,
                          boost::optional<const Query_filter&> filter) {
  require_open_();
  return Details::Relationship_class_schema::open(database_, relationship_class)
      ->get_related(definition_.get_name(), ids, filter);
}

Cursor Table::get_related(long long relationship_id, std::vector<long long>& ids,
                          boost::optional<const Query_filter&> filter) {
  require_open_();
  // The map from service ids to class names is read on first use. read_service_definition_ has to
  // leave it set, even if empty, because it is dereferenced right after.
  if (!service_relationship_ids_) read_service_definition_();
  const auto found = service_relationship_ids_->find(relationship_id);
  if (found == service_relationship_ids_->end()) throw geodatabase_error(item_not_found);
  return get_related(found->second, ids, filter);
}

std::vector<std::string> Table::get_relationship_classes() {
  require_open_();
  const Catalog_item_reference reference{Item_type::table, quote_only_if_required(definition_.get_name())};
  std::vector<std::string> names;
  for (const auto& related : database_->get_catalog_dataset_()->get_related_items_origins(reference)) {
    // Other kinds of catalog relationship, which do not stand for relationship classes, are
    // filtered out.
    if (related.type == Relationship_type::datasets_related_through) names.push_back(related.item.name);
  }
  return names;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
