/*
 * Defines the catalog GUIDs that more than one place needs as file-local constants, and uses them
 * for the two seed tables, the switches from enum to GUID and the lookups back. A stored GUID
 * becomes an enum value only by comparison with these constants, so changing one would stop rows
 * already written to a geodatabase from being recognised. Filling a new catalog goes through
 * insert_rows_, to which the two public inserts hand their SQL, their table of records and a
 * function that binds one record. Initialisation follows the order of definition, so the constants
 * must stay above the tables that copy them.
 */
#include "geodatabase/schema/item_types.h"

#include <string>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/storage/database.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

// Runs during static initialisation for the constants and for the GUIDs written directly in
// c_relTypes. An exception thrown at that stage cannot be caught by a caller and ends the program,
// so a new literal must be well formed.
boost::uuids::uuid guid_(const char* text) { return from_string(text); }

// Item kinds, from here to coded_value_domain_. Each one feeds its row in c_itemTypes, and many
// are used again as a parent, as an end of a relationship or in the mappings. Code in another
// source file that runs during static initialisation cannot count on these values being set yet.
const boost::uuids::uuid item_ = guid_("{8405ADD5-8DF8-4227-8FAC-3FCADE073386}");
const boost::uuids::uuid folder_ = guid_("{F3783E6F-65CA-4514-8315-CE3985DAD3B1}");
const boost::uuids::uuid resource_ = guid_("{FFD09C28-FE70-4E25-907C-AF8E8A5EC5F3}");
const boost::uuids::uuid dataset_ = guid_("{28DA9E89-FF80-4D6D-8926-4EE2B161677D}");
const boost::uuids::uuid tin_ = guid_("{FBDD7DD6-4A25-40B7-9A1A-ECC3D1172447}");
// Used for its own row and as the parent of four kinds, among them Table and Feature Class. No
// Item_type maps to it, so map_guid_to_type answers none for this GUID.
const boost::uuids::uuid abstract_table_ = guid_("{D4912162-3413-476E-9DA4-2AEFBBC16939}");
const boost::uuids::uuid relationship_class_ = guid_("{B606A7E1-FA5B-439C-849C-6E9C2481537B}");
const boost::uuids::uuid feature_dataset_ = guid_("{74737149-DCB5-4257-8904-B9724E32A530}");
const boost::uuids::uuid geometric_network_ = guid_("{73718A66-AFB9-4B88-A551-CFFA0AE12620}");
const boost::uuids::uuid topology_ = guid_("{767152D3-ED66-4325-8774-420D46674E07}");
const boost::uuids::uuid survey_dataset_ = guid_("{E6302665-416B-44FA-BE33-4E15916BA101}");
const boost::uuids::uuid schematic_dataset_ = guid_("{D5A40288-029E-4766-8C81-DE3F61129371}");
const boost::uuids::uuid toolbox_ = guid_("{DB1B697A-3BB6-426A-98A2-6EE7A4C6AED3}");
const boost::uuids::uuid workspace_ = guid_("{C673FE0F-7280-404F-8532-20755DD8FC06}");
const boost::uuids::uuid workspace_extension_ = guid_("{DC9EF677-1AA3-45A7-8ACD-303A5202D0DC}");
const boost::uuids::uuid extension_dataset_ = guid_("{77292603-930F-475D-AE4F-B8970F42F394}");
const boost::uuids::uuid domain_ = guid_("{8637F1ED-8C04-4866-A44A-1CB8288B3C63}");
const boost::uuids::uuid replica_ = guid_("{4ED4A58E-621F-4043-95ED-850FBA45FCBC}");
const boost::uuids::uuid replica_dataset_ = guid_("{D98421EB-D582-4713-9484-43304D0810F6}");
const boost::uuids::uuid historical_marker_ = guid_("{DC64B6E4-DC0F-43BD-B4F5-F22385DCF055}");
const boost::uuids::uuid sync_replica_ = guid_("{5B966567-FB87-4DDE-938B-B4B37423539D}");
const boost::uuids::uuid sync_dataset_ = guid_("{D86502F9-9758-45C6-9D23-6DD1A0107B47}");
const boost::uuids::uuid table_ = guid_("{CD06BC3B-789D-4C51-AAFA-A467912B8965}");
const boost::uuids::uuid feature_class_ = guid_("{70737809-852C-4A03-9E22-2CECEA5B9BFA}");
const boost::uuids::uuid raster_dataset_ = guid_("{5ED667A3-9CA9-44A2-8029-D95BF23704B9}");
const boost::uuids::uuid raster_catalog_ = guid_("{35B601F7-45CE-4AFF-ADB7-7702D3839B12}");
const boost::uuids::uuid network_dataset_ = guid_("{7771FC7D-A38B-4FD3-8225-639D17E9A131}");
const boost::uuids::uuid terrain_ = guid_("{76357537-3364-48AF-A4BE-783C7C28B5CB}");
const boost::uuids::uuid parcel_fabric_ = guid_("{A3803369-5FC2-4963-BAE0-13EFFC09DD73}");
const boost::uuids::uuid representation_class_ = guid_("{A300008D-0CEA-4F6A-9DFA-46AF829A3DF2}");
const boost::uuids::uuid catalog_dataset_ = guid_("{787BEA35-4A86-494F-BB48-500B96145B58}");
const boost::uuids::uuid mosaic_dataset_ = guid_("{F8413DCB-2248-4935-BFE9-315F397E5110}");
// The two concrete domain kinds. Item_type::domain maps to this pair and not to their parent
// domain_, so a search for domains by GUID has to cover both.
const boost::uuids::uuid range_domain_ = guid_("{C29DA988-8C3E-45F7-8B5C-18E51EE7BEB4}");
const boost::uuids::uuid coded_value_domain_ = guid_("{8C368B12-A12E-4C7E-9638-C9C64E69E98F}");

// Relationship kinds that have a name here because both c_relTypes and the mapping functions refer
// to them. The other twelve GUIDs appear only in c_relTypes and are built there. A kind that gains
// a Relationship_type value should move up here, so that its row and its mapping cannot drift
// apart.
const boost::uuids::uuid dataset_in_folder_ = guid_("{DC78F1AB-34E4-43AC-BA47-1C4EABD0E7C7}");
const boost::uuids::uuid domain_in_dataset_ = guid_("{17E08ADB-2B31-4DCD-8FDD-DF529E88F843}");
const boost::uuids::uuid datasets_related_through_ = guid_("{725BADAB-3452-491B-A795-55F32D67229C}");
const boost::uuids::uuid dataset_of_replica_dataset_ = guid_("{D022DE33-45BD-424C-88BF-5B1B6B957BD3}");
const boost::uuids::uuid sync_dataset_in_sync_replica_ = guid_("{CC28387C-441F-4D7C-A802-41A160317FE0}");
const boost::uuids::uuid dataset_of_sync_dataset_ = guid_("{79CC71C8-B7D9-4141-9014-B6373E236ABB}");

// Inserts the rows through one command, bindings cleared between rows, then
// sets the table's row-id generator one past its largest row id.
template <class Record, std::size_t count, class Bind>
void insert_rows_(Database* database, const char* sql, const Record (&records)[count], Bind bind, const char* table,
                  const char* registered_name) {
  // One command serves all rows, so the SQL is prepared for repeated use and only the bound values
  // change. The array is taken by reference, which lets the compiler deduce count: 34 for the item
  // kinds, 18 for the relationship kinds.
  Command insert = database->create_command(sql);
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) insert.clear_bindings();
    bind(insert, records[i]);
    // A failure here leaves the function before the update below, so the generator keeps its old
    // base_id even though earlier rows were inserted.
    insert.execute();
  }
  // The registry keeps the name as the table was created; the upper-case
  // name finds it only compared without regard to case, as every other
  // lookup of a counter does.
  database
      ->create_command(std::string("update GDB_RowIDGenerators set base_id = 1 + (select max(rowid) from ") + table +
                       ") where registration_id = (select registration_id from GDB_TableRegistry where "
                       "table_name = '" +
                       registered_name + "' collate nocase)")
      .execute();
}

}  // namespace

// Each parent stands above its children, so a parent row is already in the table when a child that
// names it is inserted; keep that order when adding a kind. Following the parent column gives the
// hierarchy: Feature Class leads to AbstractTable, then Dataset, Resource and Item, whose nil
// parent ends the chain. The size is fixed here and in the header. With too few entries the rest
// would be filled with null names and nil GUIDs and still be inserted, so change both sizes
// together with the rows.
const Item_type_record c_itemTypes[34] = {
    {"Item", item_, boost::uuids::uuid{}},
    {"Folder", folder_, item_},
    {"Resource", resource_, item_},
    {"Dataset", dataset_, resource_},
    {"Tin", tin_, dataset_},
    {"AbstractTable", abstract_table_, dataset_},
    {"Relationship Class", relationship_class_, dataset_},
    {"Feature Dataset", feature_dataset_, dataset_},
    {"Geometric Network", geometric_network_, dataset_},
    {"Topology", topology_, dataset_},
    {"Survey Dataset", survey_dataset_, dataset_},
    {"Schematic Dataset", schematic_dataset_, dataset_},
    {"Toolbox", toolbox_, dataset_},
    {"Workspace", workspace_, dataset_},
    {"Workspace Extension", workspace_extension_, dataset_},
    {"Extension Dataset", extension_dataset_, dataset_},
    {"Domain", domain_, dataset_},
    {"Replica", replica_, dataset_},
    {"Replica Dataset", replica_dataset_, dataset_},
    {"Historical Marker", historical_marker_, dataset_},
    {"Sync Replica", sync_replica_, dataset_},
    {"Sync Dataset", sync_dataset_, dataset_},
    {"Table", table_, abstract_table_},
    {"Feature Class", feature_class_, abstract_table_},
    {"Raster Dataset", raster_dataset_, abstract_table_},
    {"Raster Catalog", raster_catalog_, abstract_table_},
    {"Network Dataset", network_dataset_, extension_dataset_},
    {"Terrain", terrain_, extension_dataset_},
    {"Parcel Fabric", parcel_fabric_, extension_dataset_},
    {"Representation Class", representation_class_, extension_dataset_},
    {"Catalog Dataset", catalog_dataset_, extension_dataset_},
    {"Mosaic Dataset", mosaic_dataset_, extension_dataset_},
    {"Range Domain", range_domain_, domain_},
    {"Coded Value Domain", coded_value_domain_, domain_},
};

// The third column is the origin and the fourth the destination, while the names mostly read the
// other way round: ItemInFolder has Folder as origin and Item as destination. The word "In" does
// not imply containment either. DomainInDataset carries false, because a dataset refers to a
// domain without containing it, whereas DatasetInFolder carries true. As with c_itemTypes, the
// size must match the number of rows.
const Relationship_type_record c_relTypes[18] = {
    {"FolderInFolder", guid_("{0D10B3A7-2F64-45E6-B7AC-2FC27BF2133C}"), folder_, folder_, true},
    {"ItemInFolder", guid_("{5DD0C1AF-CB3D-4FEA-8C51-CB3BA8D77CDB}"), folder_, item_, true},
    {"DatasetInFeatureDataset", guid_("{A1633A59-46BA-4448-8706-D8ABE2B2B02E}"), feature_dataset_, dataset_, true},
    {"DatasetInFolder", dataset_in_folder_, folder_, dataset_, true},
    {"DomainInDataset", domain_in_dataset_, dataset_, domain_, false},
    {"DatasetsRelatedThrough", datasets_related_through_, dataset_, dataset_, false},
    {"FeatureClassInTopology", guid_("{D088B110-190B-4229-BDF7-89FDDD14D1EA}"), topology_, feature_class_, false},
    {"FeatureClassInGeometricNetwork", guid_("{DC739A70-9B71-41E8-868C-008CF46F16D7}"), geometric_network_,
     feature_class_, false},
    {"FeatureClassInNetworkDataset", guid_("{B32B8563-0B96-4D32-92C4-086423AE9962}"), network_dataset_, feature_class_,
     false},
    {"TableInNetworkDataset", guid_("{908A4670-1111-48C6-8269-134FDD3FE617}"), network_dataset_, table_, false},
    {"FeatureClassInTerrain", guid_("{55D2F4DC-CB17-4E32-A8C7-47591E8C71DE}"), terrain_, feature_class_, false},
    {"FeatureClassInParcelFabric", guid_("{583A5BAA-3551-41AE-8AA8-1185719F3889}"), parcel_fabric_, feature_class_,
     false},
    {"TableInParcelFabric", guid_("{5F9085E0-788F-4354-AE3C-34C83A7EA784}"), parcel_fabric_, table_, false},
    {"RepresentationOfFeatureClass", guid_("{E79B44E3-F833-4B12-90A1-364EC4DDC43E}"), feature_class_,
     representation_class_, false},
    {"ReplicaDatasetInReplica", guid_("{8DB31AF1-DF7C-4632-AA10-3CC44B0C6914}"), replica_, replica_dataset_, true},
    {"DatasetOfReplicaDataset", dataset_of_replica_dataset_, replica_dataset_, dataset_, false},
    {"SyncDatasetInSyncReplica", sync_dataset_in_sync_replica_, sync_replica_, sync_dataset_, true},
    {"DatasetOfSyncDataset", dataset_of_sync_dataset_, sync_dataset_, dataset_, false},
};

// Callers must be ready for zero, one or two GUIDs. map_definition_to_guid relies on the size: a
// single GUID is final, and any other count needs the definition to decide or is an error.
std::vector<boost::uuids::uuid> map_type_to_guid(const Item_type& type) {
  switch (type) {
    case Item_type::workspace:
      return {workspace_};
    case Item_type::table:
      // Both kinds share one Item_type; whether a table has a geometry field tells them apart, as
      // map_definition_to_guid does.
      return {table_, feature_class_};
    case Item_type::domain:
      return {range_domain_, coded_value_domain_};
    case Item_type::range_domain:
      return {range_domain_};
    case Item_type::coded_value_domain:
      return {coded_value_domain_};
    case Item_type::relationship_class:
      return {relationship_class_};
    case Item_type::network_dataset:
      return {network_dataset_};
    case Item_type::folder:
      return {folder_};
    case Item_type::historical_marker:
      return {historical_marker_};
    case Item_type::sync_replica:
      return {sync_replica_};
    case Item_type::sync_dataset:
      return {sync_dataset_};
    default:
      return {};
  }
}

boost::uuids::uuid map_definition_to_guid(const Item_type& type, const Item_definition& definition) {
  const auto guids = map_type_to_guid(type);
  // With a single candidate the definition is not looked at, so a definition of the wrong class
  // goes unnoticed here.
  if (guids.size() == 1) return guids.front();
  const auto* table = dynamic_cast<const Table_definition*>(&definition);
  // Item_type::domain ends here too: it has two GUIDs but no rule to choose between them. Pass
  // range_domain or coded_value_domain, which have one each. The pointer form of dynamic_cast
  // yields null for a mismatch, so that case raises the library's own error and not std::bad_cast.
  if (type != Item_type::table || table == nullptr) throw geodatabase_error(internal_error);
  // An empty name means that the table has no field of the geometry type.
  return table->get_field_name(Value_type::geometry).empty() ? table_ : feature_class_;
}

// Not a full inverse of map_type_to_guid. Table and Feature Class both come back as table, so the
// distinction is lost, and a range domain comes back as range_domain, never as the broader domain.
Item_type map_guid_to_type(const boost::uuids::uuid& guid) {
  struct Pair {
    const boost::uuids::uuid* guid;
    Item_type type;
  };
  // The sync kinds are registered under their GUIDs but never read back as
  // their types.
  const Pair pairs[] = {
      {&workspace_, Item_type::workspace},
      {&table_, Item_type::table},
      {&feature_class_, Item_type::table},
      {&range_domain_, Item_type::range_domain},
      {&coded_value_domain_, Item_type::coded_value_domain},
      {&relationship_class_, Item_type::relationship_class},
      {&network_dataset_, Item_type::network_dataset},
      {&folder_, Item_type::folder},
      {&historical_marker_, Item_type::historical_marker},
  };
  for (const auto& p : pairs) {
    if (*p.guid == guid) return p.type;
  }
  // Reached also by GUIDs that do have a row in c_itemTypes but no entry above, such as Topology
  // or Toolbox, so none does not mean that the GUID is unknown to the catalog.
  return Item_type::none;
}

boost::uuids::uuid map_relationship_type_to_guid(const Relationship_type& type) {
  switch (type) {
    case Relationship_type::datasets_related_through:
      return datasets_related_through_;
    case Relationship_type::domain_in_dataset:
      return domain_in_dataset_;
    case Relationship_type::dataset_in_folder:
      return dataset_in_folder_;
    case Relationship_type::sync_dataset_in_sync_replica:
      return sync_dataset_in_sync_replica_;
    case Relationship_type::dataset_of_sync_dataset:
      return dataset_of_replica_dataset_;
    default:
      // A nil GUID matches no row of c_relTypes, and callers have to test for it, since no
      // exception is thrown.
      return boost::uuids::uuid{};
  }
}

// Kinds that have a row but no enum value, such as FolderInFolder, give none as well.
Relationship_type map_guid_to_relationship_type(const boost::uuids::uuid& guid) {
  if (guid == datasets_related_through_) return Relationship_type::datasets_related_through;
  if (guid == domain_in_dataset_) return Relationship_type::domain_in_dataset;
  if (guid == dataset_in_folder_) return Relationship_type::dataset_in_folder;
  if (guid == sync_dataset_in_sync_replica_) return Relationship_type::sync_dataset_in_sync_replica;
  if (guid == dataset_of_sync_dataset_) return Relationship_type::dataset_of_sync_dataset;
  return Relationship_type::none;
}

// The two table names differ in case only: the first is used in the SQL that reads the largest row
// id, the second to find the registry entry. In a table that was empty, SQLite numbers the 34 rows
// 1 to 34, so base_id becomes 35.
void insert_item_types(Database* database) {
  insert_rows_(
      database, "INSERT INTO GDB_ItemTypes (UUID,ParentTypeID,Name) VALUES (?, ?, ?)", c_itemTypes,
      [](Command& insert, const Item_type_record& record) {
        // Parameter numbers start at 1 and follow the column list of the SQL, not the field order
        // of the record, where the name comes first. Reordering one side requires the same change
        // on the other.
        insert.bind(1, record.guid);
        insert.bind(2, record.parent);
        insert.bind(3, record.name);
      },
      "GDB_ItemTypes", "GDB_ITEMTYPES");
}

// Works as insert_item_types does; 18 rows in an empty table leave base_id at 19.
void insert_relationship_types(Database* database) {
  insert_rows_(
      database,
      "INSERT INTO GDB_ItemRelationshipTypes "
      "(UUID,OrigItemTypeID,DestItemTypeID,Name,ForwardLabel,BackwardLabel,IsContainment) "
      "VALUES (?, ?, ?, ?, ?, ?, ?)",
      c_relTypes,
      [](Command& insert, const Relationship_type_record& record) {
        insert.bind(1, record.guid);
        insert.bind(2, record.origin);
        insert.bind(3, record.destination);
        insert.bind(4, record.name);
        insert.bind(5, "");
        insert.bind(6, "");
        // Turned into an integer explicitly, so the stored value is 1 or 0 whatever overloads bind
        // offers for bool.
        insert.bind(7, record.is_containment ? 1 : 0);
      },
      "GDB_ItemRelationshipTypes", "GDB_ITEMRELATIONSHIPTYPES");
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
