// Index DDL: creates and drops the indexes of a table (ordinary and unique
// ones as SQL indexes, spatial ones through CreateSpatialIndex and
// DropSpatialIndex), keeps the no-spatial-index bit of the table's
// GDB_Layers row in step (whether a relation can use the spatial index is
// core/spatial_relations.h). Free functions on the caller's thread and
// database.
#pragma once

#include <memory>
#include <string>

#include "geodatabase/schema/index_definition.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Database;

/// A spatial index: CreateSpatialIndex (NULL, table, its first field,
/// "RTREEXY") and the GDB_Layers bit cleared; its own name is not used.
/// Any other: "create [unique ]index" over the quoted fields, a unique index
/// of a change-tracked table (other than GDB_CT…) also over gdb_to_date.
/// An invalid index name throws geodatabase_error 31 with the name; SQL
/// failures (an existing index, a missing table) the translated code.
/// Requires: a spatial index has at least one field.
void create_index(std::shared_ptr<Database>& database, const std::string& table_name, const Index_definition& index,
                  bool change_tracked);
/// A spatial index: DropSpatialIndex, the GDB_Layers bit set and its R*Tree
/// table dropped if still there; any other: "drop index".
void drop_index(std::shared_ptr<Database>& database, const std::string& table_name, const Index_definition& index);
/// Clears (has) or sets the no-spatial-index bit of the table's GDB_Layers
/// row (table name matched ignoring case) and stamps GDB_Layers; a table
/// without a row is left alone.
void set_has_spatial_index(std::shared_ptr<Database>& database, const std::string& table_name, bool has);
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
