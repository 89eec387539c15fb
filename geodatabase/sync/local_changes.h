// The local changes of a replica's change-tracked tables as the upload
// needs them: a table's current row versions, and the identities of deleted
// rows written into a deletes delta table. (The changed tables themselves:
// get_sync_tables, tables/sync_tables.h; reverting: Database::revert_database.)
// Free functions on the databases' thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Kaldo_pelltide {
namespace Geodatabase {

class Cursor;
class Database;
class Table;

/// The current versions (ending at the infinite date, within the change
/// tracking tolerance) of the table's rows with the fields, in their order.
Cursor get_current_rows(std::shared_ptr<Table> table, const std::vector<std::string>& fields);

/// Inserts the object id and global id of each row of the cursor (from its
/// first row) into the delta table; rows written before a failure stay.
void copy_deleted_rows(std::shared_ptr<Database> delta, std::string delta_table, Cursor& deleted_rows);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
