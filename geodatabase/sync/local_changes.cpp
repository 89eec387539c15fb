// Local change listing for the upload, and the revert of every table.
#include "geodatabase/sync/local_changes.h"

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/sync/row_copy.h"
#include "geodatabase/tables/query_filter.h"
#include "geodatabase/tables/table.h"
#include "geodatabase/tables/table_schema.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

Cursor get_current_rows(std::shared_ptr<Table> table, const std::vector<std::string>& fields) {
  Query_filter filter;
  filter.set_where_clause(
      "gdb_to_date BETWEEN (julianday('9999-12-31 23:59:59') - 0.000001 ) and (julianday('9999-12-31 23:59:59') "
      "+  0.000001)");
  std::string subfields;
  for (const std::string& field : fields) subfields += (subfields.empty() ? "" : ",") + quote_name(field);
  filter.set_subfields(subfields);
  // The history itself: the edit view shows current rows but not their
  // gdb_to_date.
  return table->query_(filter, quote_name(table->describe().get_name()), true);
}

void copy_deleted_rows(std::shared_ptr<Database> delta, std::string delta_table, Cursor& deleted_rows) {
  const Table_definition definition = Details::Table_schema::describe(delta, delta_table);
  const std::string oid = definition.get_field_name(Value_type::object_id);
  const std::string global_id = definition.get_field_name(Value_type::global_id);
  std::unique_ptr<Database_command> command = prepare_command(
      delta, {oid, global_id}, global_id, oid, definition.get_spatial_index_name(), delta_table,
      Database_command::insert);
  deleted_rows.reset();
  while (deleted_rows.next()) {
    command->clear_bindings();
    command->bind(1, deleted_rows.get_id());
    command->bind(2, deleted_rows.get_global_id());
    command->execute();
  }
}

void Database::revert_database(Difference_from from, boost::optional<Common::Date_time> moment) {
  std::shared_ptr<Database> self = shared_from_this();
  for (const std::string& name : list_(Item_type::table)) {
    std::shared_ptr<Table> table = open<Table>(name);
    try {
      table->revert_changes(from, moment);
    } catch (const std::exception&) {
      // A table without change tracking has nothing to revert; the others
      // are reverted all the same.
    }
  }
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
