// Difference_cursor::revert_changes: the table revert restricted to the
// current row (it needs the table's definition, which the tables floor
// describes).
#include "geodatabase/core/change_tracking_names.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/ddl/difference_cursor.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/tables/table_schema.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

// Brings the row back to its state at moment_. Say that moment is 100 and the row has versions 50
// to 120 and 120 to infinite: the delete removes the second, and the update reopens the first. A
// row inserted after 100 just disappears, and one deleted after it is only reopened.
void Difference_cursor::revert_changes() {
  std::shared_ptr<Database> database = command_->get_database();
  const Table_definition definition = Details::Table_schema::describe(database, table_name_);
  const std::string oid = quote_name(definition.get_field_name(Value_type::object_id));
  const std::string id = std::to_string(get_id());
  const std::string table = quote_name(table_name_);
  const std::string infinite = Change_tracking::GDB_INFINITE_DATE;
  const std::string to_date = Change_tracking::GDB_TO_DATE;
  // The comparison is strict: a version that began exactly at the moment stays.
  Command remove = database->create_command("DELETE FROM " + table + " WHERE " + Change_tracking::GDB_FROM_DATE +
                                            " >  ? AND " + oid + " = " + id);
  remove.bind(1, moment_);
  remove.execute();
  // Versions closed at or before the moment remain history, and those still open need no change.
  Command reopen = database->create_command("UPDATE " + table + " SET " + to_date + " = " + infinite + " where " +
                                            to_date + " > ?" + " AND " + to_date + " < " + infinite + " AND " + oid +
                                            " = " + id);
  reopen.bind(1, moment_);
  reopen.execute();
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
