/*
 * Supplies the SQL texts that create the registry tables and builds in memory the definitions of
 * the four item tables. Nothing here touches a database: the texts are constants for a caller to
 * run, and each builder returns a new Table_definition by value. The builders share one path:
 * item_table_ starts the table with its two id fields, add_ appends ordinary fields in call order,
 * and items() adds its shape and indexes itself. Fields are added with fail_existing, so a
 * repeated name is meant to be refused, not merged.
 */
#include "geodatabase/catalog/system_tables.h"

#include <utility>

#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/index_definition.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace System_tables {

// Files of other writers carry these texts in sqlite_master; the column
// definitions are parted by a comma and blanks, and the letter case of each
// statement is its own.
const char create_layers[] =
    "CREATE TABLE GDB_Layers (layer_id INTEGER PRIMARY KEY AUTOINCREMENT,  description TEXT(65),  "
    "table_name TEXT(128) NOT NULL,  spatial_column TEXT(128) NOT NULL,  eflags INT32 NOT NULL,  "
    "layer_mask INT32 NOT NULL,  minx FLOAT64 NOT NULL,  miny FLOAT64 NOT NULL,  maxx FLOAT64 NOT NULL,  "
    "maxy FLOAT64 NOT NULL,  minz FLOAT64,  minm FLOAT64,  maxz FLOAT64,  maxm FLOAT64,  cdate INT64 NOT NULL,  "
    "minimum_id INT64,  srid INTEGER NOT NULL,  base_layer_id INTEGER NOT NULL,  "
    "CONSTRAINT layer_uk UNIQUE (table_name,spatial_column))";
// INTEGER PRIMARY KEY makes registration_id the SQLite rowid, and AUTOINCREMENT keeps the id of a
// deleted row from being given out again. UNIQUE lets a table name be registered once; with no
// collation declared, SQLite compares the names byte for byte.
const char create_table_registry[] =
    "CREATE TABLE  GDB_TableRegistry (registration_id INTEGER PRIMARY KEY AUTOINCREMENT,  "
    "table_name TEXT(128) NOT NULL UNIQUE,  rowid_column TEXT(32),  description TEXT(65),  "
    "object_flags INT32 NOT NULL,  registration_date INT64 NOT NULL,  minimum_id INT64)";
// The key is the pair, so two tables may both have a column "Name", but one table cannot list it
// twice.
const char create_column_registry[] =
    "CREATE TABLE GDB_ColumnRegistry (table_name TEXT(128) NOT NULL,  column_name TEXT(32) NOT NULL,  "
    "qxv_type INT32 NOT NULL,  column_size INT32,  decimal_digits INT32,  description TEXT(65),  "
    "object_flags INT32 NOT NULL,  object_id INT32,  "
    "CONSTRAINT colregistry_pk PRIMARY KEY (table_name,column_name))";
// One registration_id may hold several rows as long as base_id differs: (5,1) and (5,2) can stand
// together.
const char create_rowid_generators[] =
    "CREATE TABLE GDB_RowIDGenerators (registration_id int32 not null,  base_id int32 not null,  "
    "num_ids int32 not null,  last_id int32,  "
    "CONSTRAINT gdb_rowid_generators_pk PRIMARY KEY (registration_id,base_id))";
// The type is int32, not the exact word INTEGER, so major is an ordinary column with its own
// unique index and no alias of the rowid.
const char create_version[] =
    "CREATE TABLE GDB_Version (major int32 primary key not null,  minor int32 not null,  "
    "bugfix int32 not null,  description text(96) not null,  release int32 not null,  "
    "qxvsvr_rel_low int32 not null)";
// Has no column list, so the six values follow the column order of create_version, from major 10
// to qxvsvr_rel_low 93001. Adding or moving a column there means changing this row too. A second
// run fails on the primary key.
const char insert_version[] = "INSERT INTO GDB_Version VALUES (10,2,2,'10.2.2 geodatabase',103003,93001)";
// SQLite derives REAL affinity from the "real" in realdate. No key is declared, so the table
// itself accepts several rows for one name.
const char create_tables_modified[] =
    "CREATE TABLE GDB_TablesModified (table_name text(32) not null,  time_last_modified realdate)";
const char create_tables_last_modified[] =
    "CREATE TABLE GDB_tables_last_modified (table_name text(32) not null,  last_modified_count int64)";

namespace {

// Shared by the name and label fields of three tables, so a change here alters all of them; the
// path and info texts carry their own widths.
constexpr int name_width = 226;

// A table of the given name that starts with ObjectID and UUID.
Table_definition item_table_(const char* name) {
  Table_definition table(name);
  // The id fields come first in every item table and are built without a Nullable argument, unlike
  // those made by add_.
  table.add_field(Field_definition("ObjectID", Value_type::object_id, 0), Create_option::fail_existing);
  table.add_field(Field_definition("UUID", Value_type::global_id, 0), Create_option::fail_existing);
  return table;
}

// Width stays 0 for types that have none; the text fields in this file all pass one.
void add_(Table_definition& table, const char* name, Value_type type, Nullable nullable, int width = 0) {
  table.add_field(Field_definition(name, type, nullable, width), Create_option::fail_existing);
}

}  // namespace

Table_definition item_types() {
  Table_definition table = item_table_("GDB_ItemTypes");
  add_(table, "ParentTypeID", Value_type::guid, Nullable::not_nullable);
  add_(table, "Name", Value_type::text, Nullable::not_nullable, name_width);
  return table;
}

Table_definition item_relationship_types() {
  Table_definition table = item_table_("GDB_ItemRelationshipTypes");
  add_(table, "OrigItemTypeID", Value_type::guid, Nullable::not_nullable);
  add_(table, "DestItemTypeID", Value_type::guid, Nullable::not_nullable);
  add_(table, "Name", Value_type::text, Nullable::not_nullable, name_width);
  add_(table, "ForwardLabel", Value_type::text, Nullable::nullable, name_width);
  add_(table, "BackwardLabel", Value_type::text, Nullable::nullable, name_width);
  // Being nullable, this flag has a third state: a reader must test for null before taking the
  // number.
  add_(table, "IsContainment", Value_type::int16, Nullable::nullable);
  return table;
}

Table_definition items() {
  Table_definition table = item_table_("GDB_Items");
  add_(table, "Type", Value_type::guid, Nullable::not_nullable);
  add_(table, "Name", Value_type::text, Nullable::nullable, name_width);
  add_(table, "PhysicalName", Value_type::text, Nullable::nullable, name_width);
  add_(table, "Path", Value_type::text, Nullable::nullable, 512);
  add_(table, "DatasetSubtype1", Value_type::int32, Nullable::nullable);
  add_(table, "DatasetSubtype2", Value_type::int32, Nullable::nullable);
  add_(table, "DatasetInfo1", Value_type::text, Nullable::nullable, 255);
  add_(table, "DatasetInfo2", Value_type::text, Nullable::nullable, 255);
  add_(table, "Url", Value_type::text, Nullable::nullable, 255);
  add_(table, "Definition", Value_type::xml, Nullable::nullable);
  add_(table, "Documentation", Value_type::xml, Nullable::nullable);
  add_(table, "ItemInfo", Value_type::xml, Nullable::nullable);
  add_(table, "Properties", Value_type::int32, Nullable::nullable);
  add_(table, "Defaults", Value_type::blob, Nullable::nullable);
  // Bypasses add_, because a shape field is built from a geometry type and a spatial reference
  // instead of a value type and width.
  table.add_field(Field_definition("Shape", Geometry::Geometry::Geometry_type::polygon, 4326),
                  Create_option::fail_existing);
  // Indexes are added after the fields they name. PhysicalName is nullable and SQLite treats nulls
  // in a unique index as distinct, so two rows of one Type conflict only when both have the same
  // non-null PhysicalName.
  table.add_index(Index_definition("SearchableName", Index_definition::Index_type::unique, "Type", "PhysicalName"),
                  Create_option::fail_existing);
  table.add_index(Index_definition("", Index_definition::Index_type::spatial, "Shape"), Create_option::fail_existing);
  return table;
}

// Adds no index, so the definition itself does not stop the same origin, destination and type from
// being stored twice.
Table_definition item_relationships() {
  Table_definition table = item_table_("GDB_ItemRelationships");
  add_(table, "OriginID", Value_type::guid, Nullable::not_nullable);
  add_(table, "DestID", Value_type::guid, Nullable::not_nullable);
  add_(table, "Type", Value_type::guid, Nullable::not_nullable);
  add_(table, "Attributes", Value_type::xml, Nullable::nullable);
  add_(table, "Properties", Value_type::int32, Nullable::nullable);
  return table;
}

}  // namespace System_tables
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
