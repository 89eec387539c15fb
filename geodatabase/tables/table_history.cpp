// Table's operations on its own history: removing unedited row versions and
// trimming versions no longer needed, for the table and its attachments.
#include "geodatabase/core/change_tracking_names.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/ddl/history_queries.h"
#include "geodatabase/tables/attachment.h"
#include "geodatabase/tables/table.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

void Table::delete_non_edited_rows() {
  const std::string infinite = Change_tracking::GDB_INFINITE_DATE;
  Command remove = database_->create_command(
      "delete from " + quote_name(definition_.get_name()) + " where " + Change_tracking::GDB_FROM_DATE +
      " <= ?1 and (" + Change_tracking::GDB_TO_DATE + " <= ?1 or " + Change_tracking::GDB_TO_DATE + " = " + infinite +
      ")");
  remove.bind(1, database_->get_last_upload_time_(definition_.get_name(), Difference_from::last_acknowledged_upload));
  remove.execute();
  if (attachment_manager_) attachment_manager_->delete_non_edited_rows();
}

void Table::trim_history() {
  trim_table_history(database_, definition_);
  if (attachment_manager_) attachment_manager_->trim_history();
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
