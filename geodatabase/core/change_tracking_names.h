// The reserved names of change tracking: the history columns, their aggregate
// aliases, the qualifier prefixes, the index prefix and the edit-view suffix,
// and the edit-view name of a table. Constants and stateless functions.
#pragma once

#include <string>

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace Change_tracking {

constexpr const char* GDB_FROM_DATE = "gdb_from_date";
constexpr const char* GDB_TO_DATE = "gdb_to_date";
constexpr const char* GDB_ARCHIVE_OID = "gdb_archive_oid";
/// An SQL expression, pasted into statements: the gdb_to_date of the current
/// version of a row.
constexpr const char* GDB_INFINITE_DATE = "julianday('9999-12-31 23:59:59')";
constexpr const char* GDB_MAX_FROM_DATE_ALIAS = "gdb_max_from_date";
constexpr const char* GDB_MAX_TO_DATE_ALIAS = "gdb_max_to_date";
constexpr const char* GDB_MIN_FROM_DATE_ALIAS = "gdb_min_from_date";
constexpr const char* GDB_MIN_TO_DATE_ALIAS = "gdb_min_to_date";
constexpr const char* GDB_ORIGINAL_QUALIFIER = "old$";
constexpr const char* GDB_ALIAS_QUALIFIER = "gdb$";
constexpr const char* GDB_CHANGE_TRACKING_INDEX_PREFIX = "GDB_CT";
constexpr const char* GDB_EDIT_VIEW_SUFFIX = "_evw";
/// The longest table part of an edit-view name, so that the view name stays
/// within the 128-character limit.
constexpr std::size_t GDB_EDIT_VIEW_TABLE_PART = 124;

/// One of the three history columns (byte for byte).
bool is_change_tracking_field(const std::string& name);
/// Begins with "GDB_CT".
bool is_change_tracking_index(const std::string& name);

}  // namespace Change_tracking

/// The edit view of a table: the unquoted name cut to 124 bytes, then "_evw".
/// A view name that is not valid (is_valid_name) throws geodatabase_error 31
/// with the view name.
std::string construct_table_view_name(const std::string& table_name);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
