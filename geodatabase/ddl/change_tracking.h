// Change tracking: the history columns and indexes of a change-tracked
// table, its edit view (the current versions) with the three INSTEAD OF
// triggers that turn edits into versions stamped with the transaction time,
// turning tracking on and off, and listing the tracked tables. Free
// functions on the caller's thread and database; the triggers run inside
// the statements that fire them, in the caller's transaction.
#pragma once

#include <boost/optional.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geodatabase/core/change_tracking_names.h"
#include "geodatabase/core/database_command.h"
#include "geodatabase/core/value_types.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/index_definition.h"
#include "geodatabase/schema/table_definition.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Database;

/// Creates the edit view: the definition's own columns of the current
/// versions (gdb_to_date the infinite date).
void create_table_view(std::shared_ptr<Database>& database, const Table_definition& definition);
/// Drops the edit view and any of its three triggers left.
void drop_table_view(std::shared_ptr<Database>& database, const std::string& table);
/// The edit view's name as sqlite_master stores it (matched ignoring case);
/// none throws geodatabase_error 77.
std::string get_table_view(std::shared_ptr<Database>& database, const std::string& table);
void drop_trigger(std::shared_ptr<Database>& database, const std::string& trigger_name);

/// gdb_from_date and gdb_to_date (dates) and gdb_archive_oid (object id),
/// with only name and type set.
std::vector<Field_definition> get_change_tracking_fields();
/// The history columns the stored table has, in column order.
std::vector<Field_definition> get_change_tracking_fields(std::shared_ptr<Database>& database,
                                                         const std::string& table);
/// GDB_CT1_id … GDB_CT4_id, id the table's sqlite_master rowid.
std::vector<std::string> get_change_tracking_index_names(long long id);
/// GDB_CT1 (unique: object id, gdb_from_date), GDB_CT2 (unique: object id,
/// gdb_to_date) and GDB_CT4 (gdb_from_date, gdb_to_date); never GDB_CT3.
/// The flag has no effect.
std::vector<Index_definition> get_change_tracking_indexes(long long id, const std::string& oid_field, bool unused);

// Each creates its trigger on the edit view unless one of that name exists.
/// An insert stores the values as the current version from the transaction
/// time; a null object id takes the next one of the table's row-id generator.
void set_trigger_for_insert(std::shared_ptr<Database>& database, const Table_definition& definition);
/// An update ends the current version at the transaction time and stores the
/// new values (with the old object id and global id) as the current one.
void set_trigger_for_update(std::shared_ptr<Database>& database, const Table_definition& definition);
/// A delete removes the version begun in this transaction and ends the
/// current one.
void set_trigger_for_delete(std::shared_ptr<Database>& database, const Table_definition& definition);

/// The definition with its fields in the table's column order, when the
/// edit view and every trigger on it are stored exactly as this engine makes
/// them for that definition (the update trigger among them), no temporary
/// object takes the place of the view or the table, and no trigger of the
/// database mentions FAIL; else none.
boost::optional<Table_definition> get_own_edit_view(std::shared_ptr<Database>& database,
                                                    const Table_definition& definition);

/// The schema versions of the main and temp databases, which any schema
/// change there raises.
std::pair<long long, long long> get_schema_versions(std::shared_ptr<Database>& database);

/// The statements that do what the update trigger of an own edit view does
/// for one current row (see Edit_view_writes), `definition` as
/// get_own_edit_view gives it, for the view's update
/// "update <view> set <fields_to_write> = ?, … where <object id> = ?". None
/// when a field to write is no field of the definition, or the fields take
/// every name of the rowid.
boost::optional<Edit_view_writes> get_edit_view_update(const Table_definition& definition,
                                                       const std::vector<std::string>& fields_to_write);

/// Builds the edit view and its triggers anew from the definition, then adds
/// the table to the local replica, if any. The table with its history
/// columns and indexes must exist. Stops at the first failure.
void setup_change_tracking(std::shared_ptr<Database>& database, const Table_definition& definition,
                           Item_type item_type);
/// Drops the edit view and triggers; the history stays.
void disable_change_tracking(std::shared_ptr<Database>& database, const std::string& table);
/// The tables with an edit view, in sqlite_master's order (the view names
/// that are LIKE '%_evw', less their last four characters).
std::vector<std::string> get_change_tracked_tables(Database* database);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
