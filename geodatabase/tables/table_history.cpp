// Table's operations on its own history: reverting it to a moment, removing
// unedited row versions and trimming versions no longer needed, for the
// table and its attachments.
#include "geodatabase/core/change_tracking_names.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/ddl/history_queries.h"
#include "geodatabase/storage/transaction.h"
#include "geodatabase/tables/attachment.h"
#include "geodatabase/tables/table.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

void Table::revert_changes(Difference_from from, boost::optional<Common::Date_time> moment) {
  require_open_();
  const Common::Date_time at = get_query_moment(from, moment);
  std::unique_ptr<Transaction> transaction;
  if (!database_->in_transaction()) {
    transaction = database_->create_transaction();
    transaction->start();
  }
  const std::string table = quote_name(definition_.get_name());
  const std::string infinite = Change_tracking::GDB_INFINITE_DATE;
  const std::string to_date = Change_tracking::GDB_TO_DATE;
  // Versions begun after the moment go first, so that reopening leaves each
  // row with the one version current at the moment.
  Command remove = database_->create_command("DELETE FROM " + table + " WHERE " + Change_tracking::GDB_FROM_DATE +
                                             " >  ? ");
  remove.bind(1, at);
  remove.execute();
  Command reopen = database_->create_command("UPDATE " + table + " SET " + to_date + " = " + infinite + " where " +
                                             to_date + " > ?" + " AND " + to_date + " < " + infinite);
  reopen.bind(1, at);
  reopen.execute();
  if (transaction) transaction->commit();
}

void Table::delete_non_edited_rows() {
  require_open_();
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
  require_open_();
  trim_table_history(database_, definition_);
  if (attachment_manager_) attachment_manager_->trim_history();
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
