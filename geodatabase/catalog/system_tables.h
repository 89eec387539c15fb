// The system tables of a geodatabase: the statements that create the seven
// registry tables and the GDB_Version row, word for word as files carry them,
// and the definitions of the four item tables, which are created and
// registered like any user table. Constants and pure functions: any thread.
#pragma once

#include "geodatabase/schema/table_definition.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace System_tables {

// The registry tables, in the order a new geodatabase creates them.
extern const char create_layers[];
extern const char create_table_registry[];
extern const char create_column_registry[];
extern const char create_rowid_generators[];
extern const char create_version[];
/// The one GDB_Version row: 10.2.2, release 103003.
extern const char insert_version[];
extern const char create_tables_modified[];
extern const char create_tables_last_modified[];

/// GDB_ItemTypes: ObjectID, UUID, ParentTypeID (GUID) and Name (text 226),
/// none nullable.
Table_definition item_types();
/// GDB_ItemRelationshipTypes: ObjectID, UUID, OrigItemTypeID, DestItemTypeID,
/// Name, then the nullable ForwardLabel, BackwardLabel and IsContainment.
Table_definition item_relationship_types();
/// GDB_Items: one row per catalog item, with the unique index
/// "SearchableName" on (Type, PhysicalName) and a spatial index on its
/// polygon Shape in 4326.
Table_definition items();
/// GDB_ItemRelationships: OriginID, DestID and Type, then the nullable
/// Attributes and Properties.
Table_definition item_relationships();

}  // namespace System_tables
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
