// History and change queries over the versions that change tracking keeps:
// whether a tracked table has inserts, updates or deletes since a moment,
// the latest moment a tracked table (or any) was written, trimming the
// versions that ended before the last acknowledged upload, and the temporary
// GUID tables that edited-row queries filter on. Free functions on the
// caller's thread and database.
#pragma once

#include <boost/uuid/uuid.hpp>
#include <memory>
#include <string>
#include <vector>

#include "common/date_time.h"
#include "geodatabase/ddl/difference_cursor.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Database;
class Table_definition;

/// Whether the tracked table has a change of the kind since the moment:
/// inserted (current version begun after it, no version ended that began at
/// or before it), updated (a version alive at the moment, current version
/// begun after it) or deleted (no current version, the last ended after the
/// moment, the first begun at or before it). False, without SQL, for a table
/// that is not change-tracked.
bool get_table_has_changed(std::shared_ptr<Database>& database, const Table_definition& definition,
                           Difference_cursor::Difference_type kind, Common::Date_time moment);
/// The condition that a version of the table (named A in the query) is the
/// last one of a row deleted since a moment: no current version, the last
/// ended after the moment, the first begun at or before it. `moment` is the
/// SQL of the moment (a parameter, written twice); the names come quoted. At
/// most one version a row meets it (the history's unique index on object id
/// and end date).
std::string deleted_version_condition(const std::string& table, const std::string& oid, const std::string& moment);
/// The latest moment a version of the table began or ended (current versions
/// count by their start); the epoch for no versions. A table without the
/// history columns throws the SQL error.
Common::Date_time get_maximum_write_time(Database* database, const std::string& table_name);
/// The latest over every change-tracked table; the epoch for none.
Common::Date_time get_maximum_write_time(Database* database);
/// Keeps only the versions current at or ended after the table's last
/// acknowledged upload (through a scratch table "<table>__temp", no triggers
/// fire); nothing when the table is not tracked or has no such upload.
void trim_table_history(std::shared_ptr<Database>& database, Table_definition definition);
/// A new temporary table "ids_<32 hex digits>" (guid uuidtext) of the GUIDs,
/// which ends with the connection, and its name; the empty name, with no
/// statement run, for no GUIDs. A failure leaves the table as far as filled.
std::string create_temp_table(std::shared_ptr<Database> database, const std::vector<boost::uuids::uuid>& guids);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
