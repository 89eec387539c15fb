// Table::query and Table::query_: a filter turned into one prepared select
// over the table or its edit view, returned as a cursor.
#include "geodatabase/core/sql_names.h"
#include "geodatabase/ddl/change_tracking.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/spatial_ref.h"
#include "geodatabase/tables/query_filter.h"
#include "geodatabase/tables/table.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

Cursor Table::query(const Query_filter& filter) {
  require_open_();
  // A filter used before on another table must not keep its spatial index
  // or its forced order.
  filter.reset_table_settings_();
  std::string source = definition_.get_name();
  if (definition_.get_change_tracked()) {
    source = get_table_view(database_, source);
    filter.force_order_by_();
  }
  return query_(filter, quote_name(source), true);
}

Cursor Table::query_(const Query_filter& filter, const std::string& source, bool id_columns) {
  require_open_();
  std::unique_ptr<Database_command> command = database_->create_database_command_();
  if (has_spindex()) {
    const std::string index = definition_.get_spatial_index_name();
    // Over a join (related rows) the index condition is the inner select's:
    // the join's own rowid would be ambiguous.
    filter.set_spindex_name_(id_columns ? index : std::string());
    command->set_spatial_index(index);
  } else {
    filter.set_spindex_name_(std::string());
  }
  if (id_columns) {
    std::string oid = definition_.get_field_name(Value_type::object_id);
    const std::string gid = definition_.get_field_name(Value_type::global_id);
    const std::string shape = definition_.get_field_name(Value_type::geometry);
    // A global id would be read from the table: only the table itself,
    // its ids its rowids, is answered by the index alone.
    std::string sql;
    if (!oid.empty() && gid.empty() && source == quote_name(definition_.get_name())) {
      sql = filter.get_index_sql_(source, oid, shape);
      if (!sql.empty() && !id_is_rowid_alias_(oid)) sql.clear();
      if (!sql.empty()) {
        command->set_shape_null_inside_window(1);  // the index query's second column
        command->set_rows_by_id(filter.get_limit_());
      }
    }
    if (oid.empty()) oid = "rowid";
    command->set_sql(!sql.empty() ? sql : filter.get_sql_(source, oid, gid, shape, std::string()));
  } else {
    command->set_sql(filter.get_sql_(source, std::string(), std::string(), std::string(), std::string()));
  }
  set_column_settings_(*command, &filter);
  command->prepare(Database_command::query, nullptr);
  return Cursor(command, attachment_manager_);
}

bool Table::id_is_rowid_alias_(const std::string& oid) {
  if (!id_is_rowid_) {
    // The one primary-key column, declared INTEGER: SQLite's alias of the
    // rowid. (A table made change-tracked keeps another primary key.)
    const std::string table = quote_literal(unquote_name(definition_.get_name()));
    Cursor cursor = database_->query("select (select count(*) from pragma_table_info(" + table +
                                     ") where pk > 0) = 1 and exists (select 1 from pragma_table_info(" + table +
                                     ") where pk = 1 and upper(type) = 'INTEGER' and name = " + quote_literal(oid) +
                                     " collate nocase) as alias");
    id_is_rowid_ = cursor.next() && static_cast<long long>(cursor["alias"]) != 0;
  }
  return *id_is_rowid_;
}

const std::shared_ptr<Spatial_ref>& Table::spatial_ref_of_(const Field_definition& field) const {
  const std::shared_ptr<Spatial_ref>& record = field.get_spatial_ref();
  try {
    if (record) record->get_spatial_ref();
  } catch (const Unreadable_spatial_reference& unreadable) {
    throw unreadable.naming("Table", definition_.get_name() + ", field: " + field.get_name(), database_->get_file());
  }
  return record;
}

void Table::set_column_settings_(Database_command& command, const Query_filter* filter) const {
  command.set_source_table(definition_.get_name());
  for (const Field_definition& field : definition_.get_fields_()) {
    switch (field.get_type()) {
      case Value_type::geometry:
        command.set_spatial_ref(spatial_ref_of_(field));
        command.set_geometry_storage(field.get_geometry_storage());
        if (filter == nullptr) break;
        if (filter->get_spatial_relation_()) {
          command.set_spatial_relation(*filter->get_spatial_relation_(), filter->get_relate_string_());
          command.set_search_geometry(filter->get_search_geometry_(), filter->get_input_spatial_ref_());
          command.set_search_envelopes(filter->get_search_envelopes_());
        }
        command.set_output_spatial_reference(filter->get_output_spatial_ref_());
        break;
      case Value_type::global_id: command.set_global_id_field(field.get_name()); break;
      case Value_type::object_id: command.set_oid_field(field.get_name()); break;
      default: break;
    }
  }
  if (definition_.get_editor_tracking_enabled()) {
    command.set_editor_tracking_fields(definition_.get_editor_field(), definition_.get_creator_field());
  }
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
