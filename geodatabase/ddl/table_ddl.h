// Table DDL: the create-table statement of a table definition, the geometry
// column of an OGC-storage table through the spatial SQL, the table's rows in
// the registry tables (GDB_TableRegistry, GDB_RowIDGenerators, GDB_Layers,
// GDB_ColumnRegistry, stamped in GDB_TablesModified), then its indexes.
// Free functions on the caller's thread and database; no locks of their own.
#pragma once

#include <memory>
#include <string>

#include "geodatabase/storage/binding.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Database;
class Field_definition;
class Table_definition;

// Flags of the registry rows.
namespace Registry_flags {
constexpr int table_without_geometry = 3;
constexpr int table_with_geometry = 0x4007;
constexpr int table_has_xml = 0x400000;
constexpr int table_change_tracked = 0x40000;
/// GDB_Layers.eflags: set while the table has no spatial index.
constexpr int layer_without_spatial_index = 0x40000000;
constexpr int layer_has_m = 0x80000;
constexpr int layer_has_z = 0x10000;
}  // namespace Registry_flags

/// Appends the column definition of the field: quoted name, declared type,
/// the width of a text, and the constraint (an object id is the row key of
/// a table that is not change-tracked and of gdb_archive_oid; a global id is
/// unique unless change-tracked; the history columns get their defaults).
/// A field name that is not valid throws geodatabase_error 31 with the name.
void create_sql(const Field_definition& field, std::string& sql, bool change_tracked);
/// The create-table statement: the columns in field order (without the
/// geometry of an OGC-storage table, which AddGeometryColumn adds) and, when
/// change-tracked, the three history columns. An invalid table name throws 31.
std::string create_sql(const Table_definition& table);
/// Creates and registers the table, then its indexes (and, when
/// change-tracked, the change-tracking indexes). The registry rows are one
/// transaction; the created table stays when they fail (unless an outer
/// transaction rolls back). SQL failures throw the translated code.
void create_table_basic(std::shared_ptr<Database>& database, const Table_definition& table);
/// AddGeometryColumn for the geometry field of an OGC-storage table, after
/// registering a custom spatial reference (SRID 0 or above 300000); nothing
/// for any other table.
void add_geometry_column(std::shared_ptr<Database>& database, const Table_definition& table);
/// The prepared GDB_ColumnRegistry insert, for write_column_info.
Command create_column_registry_inserter(std::shared_ptr<Database>& database);
/// Writes the field's GDB_ColumnRegistry row (object_id is written for a
/// geometry field only) and clears the bindings for the next field.
void write_column_info(Command& command, const std::string& table_name, const Field_definition& field,
                       int object_id);
/// GDB_ColumnRegistry.qxv_type of the field; 0 or above 14 throws 77.
int qxv_field_type(const Field_definition& field);
/// "point", "linestring", "multipoint", "multilinestring" or "multipolygon",
/// then "z" and "m" as the field has them; another shape type throws 77.
std::string ogc_type_string(const Field_definition& field);
/// "xy", then "z" and "m" as the field has them.
std::string dimension_string(const Field_definition& field);
/// Stamps the registry table's GDB_TablesModified row with the local time;
/// no row is no error.
void touch_qxv_table(std::shared_ptr<Database>& database, const std::string& table_name);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
