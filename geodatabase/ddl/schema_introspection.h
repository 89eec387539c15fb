// Schema introspection: the fields and indexes of a stored table read back
// from SQLite's schema (PRAGMA table_info, index_list, index_info and
// sqlite_master), and lookups of schema objects by type and exact name.
// Free functions on the caller's thread and database.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/index_definition.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Database;

/// The rowid of the sqlite_master row of that type ("table", "view",
/// "trigger", "index") and unquoted name; none throws geodatabase_error 35.
long long get_sqlite_master_id(std::shared_ptr<Database>& database, const std::string& name,
                               const std::string& type);
/// Whether sqlite_master has a row of that type and unquoted name.
bool schema_item_exists(std::shared_ptr<Database>& database, const std::string& name, const std::string& type);
/// The table's columns in order, without the history columns: the type by
/// the declared type, an integer primary key (declared type holding "int" in
/// any case) as the object id, the width of a text from its "(n)", nullable
/// from "notnull". A declared width that is no number throws
/// std::runtime_error with the text.
std::vector<Field_definition> populate_field_definitions(std::shared_ptr<Database>& database,
                                                         const std::string& table_name);
/// The table's indexes in SQLite's order, without automatic and
/// change-tracking indexes and without history columns (an index over the
/// primary key column is a primary key index), then its spatial index when
/// the R*Tree table of its geometry column exists.
std::vector<Index_definition> populate_index_definitions(std::shared_ptr<Database>& database,
                                                         const std::string& table_name);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
