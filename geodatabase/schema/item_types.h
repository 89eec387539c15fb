// The catalog's kinds of items and of relationships between them: the
// process-wide tables whose rows every new geodatabase receives (GUIDs built
// when the library loads, read-only afterwards), the mappings between their
// GUIDs and Item_type / Relationship_type, and the inserts of the rows. The
// tables and mappings serve any thread; the inserts run on the database's.
#pragma once

#include <boost/uuid/uuid.hpp>
#include <cstddef>
#include <vector>

#include "geodatabase/core/value_types.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Database;
class Item_definition;

/// One kind of item: its name, GUID and the GUID of its parent kind (nil for
/// the root "Item").
struct Item_type_record {
  const char* name;
  boost::uuids::uuid guid;
  boost::uuids::uuid parent;
};

/// One kind of relationship: name, GUID, the GUIDs of the origin and
/// destination item kinds, and whether the origin contains the destination.
struct Relationship_type_record {
  const char* name;
  boost::uuids::uuid guid;
  boost::uuids::uuid origin;
  boost::uuids::uuid destination;
  bool is_containment;
};

/// The 34 item kinds and 18 relationship kinds, in the order they are
/// written to a new geodatabase. Every parent, origin and destination is a
/// row of c_itemTypes.
extern const Item_type_record c_itemTypes[34];
extern const Relationship_type_record c_relTypes[18];

/// The GUIDs under which items of the type are registered: two for 2 (Table,
/// Feature Class) and 3 (Range Domain, Coded Value Domain), one for 1 and 4
/// to 11, none for 0 and other values.
std::vector<boost::uuids::uuid> map_type_to_guid(const Item_type& type);
/// The Item_type of a stored item-type GUID: 2 for Table and Feature Class,
/// 1, 4 to 9 for their single kinds, 0 for every other GUID (the sync kinds
/// included).
Item_type map_guid_to_type(const boost::uuids::uuid& guid);
/// The GUID an item of the type is registered under: the one GUID of types
/// 1 and 4 to 11; for 2 Feature Class when the definition (a table
/// definition) has a geometry field, else Table. Any other type, or a type 2
/// definition that is no table definition, throws geodatabase_error 77.
boost::uuids::uuid map_definition_to_guid(const Item_type& type, const Item_definition& definition);
/// The GUID written for the type; nil for any other value. Value 5 writes the
/// GUID of "DatasetOfReplicaDataset" but reads back from "DatasetOfSyncDataset".
boost::uuids::uuid map_relationship_type_to_guid(const Relationship_type& type);
/// The type a stored relationship GUID stands for; none for any other GUID.
Relationship_type map_guid_to_relationship_type(const boost::uuids::uuid& guid);

/// Inserts the rows of c_itemTypes into GDB_ItemTypes (UUID, ParentTypeID,
/// Name), then sets the table's row-id generator one past its largest row id.
/// Requires: the catalog's tables exist and the database is held by a shared
/// pointer. Database failures pass through; rows inserted before one remain
/// unless the caller's transaction rolls back.
void insert_item_types(Database* database);
/// The same for c_relTypes into GDB_ItemRelationshipTypes, both labels empty
/// and IsContainment 1 or 0.
void insert_relationship_types(Database* database);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
