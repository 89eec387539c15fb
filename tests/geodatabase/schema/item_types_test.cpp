/*
 * Checks the fixed set of item and relationship types at three levels: the constant tables, the
 * functions that map enum values and definitions to GUIDs and back, and the rows found in a newly
 * created geodatabase file. The mapping is not symmetric, as some kinds are written under a GUID
 * that reads back as something else, so the cases state the written GUID and the value read back
 * separately. The last test goes past the mapping functions and queries the file with plain SQL,
 * where the order of the rows matters too.
 */
#include "geodatabase/schema/item_types.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "geodatabase/core/sql_names.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/historical_marker.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/database.h"
#include "tests/geodatabase/geodatabase_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::error_code_of;
using Geodatabase_test::Raw_db;
using Geodatabase_test::Temp_directory;

boost::uuids::uuid guid(const char* text) { return from_string(text); }

// A table definition registers under the first GUID while it has no geometry field and under the
// second once it has one. Both read back as Item_type::table.
const char table_guid[] = "{CD06BC3B-789D-4C51-AAFA-A467912B8965}";
const char feature_class_guid[] = "{70737809-852C-4A03-9E22-2CECEA5B9BFA}";

TEST(Item_types, every_parent_origin_and_destination_is_an_item_type) {
  std::set<std::string> guids;
  // The set drops repeated GUIDs, so a size of 34 needs 34 distinct ones; two entries sharing a
  // GUID would leave 33.
  for (const auto& t : c_itemTypes) guids.insert(to_string(t.guid, Guid_option::braced));
  EXPECT_EQ(guids.size(), 34u);
  // Entry 0 is the root. Its parent is the nil GUID, which is no item type, so the loop below has
  // to start at 1.
  EXPECT_EQ(c_itemTypes[0].parent, boost::uuids::uuid{});
  for (std::size_t i = 1; i < 34; ++i) EXPECT_TRUE(guids.count(to_string(c_itemTypes[i].parent, Guid_option::braced)));
  // Both ends must be listed item types, because an inner join on the GUIDs, like the one in the
  // catalog test below, would silently lose a relationship type with an unknown end.
  for (const auto& r : c_relTypes) {
    EXPECT_TRUE(guids.count(to_string(r.origin, Guid_option::braced))) << r.name;
    EXPECT_TRUE(guids.count(to_string(r.destination, Guid_option::braced))) << r.name;
  }
}

TEST(Item_types, item_types_map_to_and_from_guids) {
  // A type can be stored under several GUIDs, and the order of the list is part of the contract:
  // plain table before feature class, and for domains range before coded value.
  const auto table = map_type_to_guid(Item_type::table);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0], guid(table_guid));
  EXPECT_EQ(table[1], guid(feature_class_guid));
  const auto domains = map_type_to_guid(Item_type::domain);
  ASSERT_EQ(domains.size(), 2u);
  EXPECT_EQ(domains[0], guid("{C29DA988-8C3E-45F7-8B5C-18E51EE7BEB4}"));
  EXPECT_EQ(domains[1], guid("{8C368B12-A12E-4C7E-9638-C9C64E69E98F}"));
  EXPECT_TRUE(map_type_to_guid(Item_type::none).empty());
  // A number outside the known types, here 12, gives an empty list just as none does, not an
  // error.
  EXPECT_TRUE(map_type_to_guid(static_cast<Item_type>(12)).empty());

  const struct {
    Item_type type;
    const char* guid;
    Item_type read_back;
  } singles[] = {
      {Item_type::workspace, "{C673FE0F-7280-404F-8532-20755DD8FC06}", Item_type::workspace},
      {Item_type::range_domain, "{C29DA988-8C3E-45F7-8B5C-18E51EE7BEB4}", Item_type::range_domain},
      {Item_type::coded_value_domain, "{8C368B12-A12E-4C7E-9638-C9C64E69E98F}", Item_type::coded_value_domain},
      {Item_type::relationship_class, "{B606A7E1-FA5B-439C-849C-6E9C2481537B}", Item_type::relationship_class},
      {Item_type::network_dataset, "{7771FC7D-A38B-4FD3-8225-639D17E9A131}", Item_type::network_dataset},
      {Item_type::folder, "{F3783E6F-65CA-4514-8315-CE3985DAD3B1}", Item_type::folder},
      {Item_type::historical_marker, "{DC64B6E4-DC0F-43BD-B4F5-F22385DCF055}", Item_type::historical_marker},
      // The sync kinds are written under their GUIDs but read back as none.
      {Item_type::sync_replica, "{5B966567-FB87-4DDE-938B-B4B37423539D}", Item_type::none},
      {Item_type::sync_dataset, "{D86502F9-9758-45C6-9D23-6DD1A0107B47}", Item_type::none},
  };
  // The two domain GUIDs read back as the specific kinds and not as Item_type::domain, although
  // that type lists both of them.
  for (const auto& c : singles) {
    const auto guids = map_type_to_guid(c.type);
    ASSERT_EQ(guids.size(), 1u) << c.guid;
    EXPECT_EQ(guids[0], guid(c.guid));
    EXPECT_EQ(map_guid_to_type(guid(c.guid)), c.read_back) << c.guid;
  }
  EXPECT_EQ(map_guid_to_type(guid(table_guid)), Item_type::table);
  // Reading folds both GUIDs into table, so the GUID's type alone no longer tells a feature class
  // from a plain table.
  EXPECT_EQ(map_guid_to_type(guid(feature_class_guid)), Item_type::table);
  // The root's GUID is a listed item type but has no enum value of its own, so it reads back as
  // none.
  EXPECT_EQ(map_guid_to_type(c_itemTypes[0].guid), Item_type::none);
}

TEST(Item_types, relationship_types_map_to_and_from_guids) {
  const struct {
    Relationship_type type;
    const char* written;
    Relationship_type read_back;
  } cases[] = {
      {Relationship_type::datasets_related_through, "{725BADAB-3452-491B-A795-55F32D67229C}",
       Relationship_type::datasets_related_through},
      {Relationship_type::domain_in_dataset, "{17E08ADB-2B31-4DCD-8FDD-DF529E88F843}",
       Relationship_type::domain_in_dataset},
      {Relationship_type::dataset_in_folder, "{DC78F1AB-34E4-43AC-BA47-1C4EABD0E7C7}",
       Relationship_type::dataset_in_folder},
      {Relationship_type::sync_dataset_in_sync_replica, "{CC28387C-441F-4D7C-A802-41A160317FE0}",
       Relationship_type::sync_dataset_in_sync_replica},
      // Value 5 is written as DatasetOfReplicaDataset, which reads back as none.
      {Relationship_type::dataset_of_sync_dataset, "{D022DE33-45BD-424C-88BF-5B1B6B957BD3}", Relationship_type::none},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(map_relationship_type_to_guid(c.type), guid(c.written)) << c.written;
    EXPECT_EQ(map_guid_to_relationship_type(guid(c.written)), c.read_back) << c.written;
  }
  // dataset_of_sync_dataset is read from this GUID but written under the one starting D022DE33, so
  // writing the value and reading it back does not return it.
  EXPECT_EQ(map_guid_to_relationship_type(guid("{79CC71C8-B7D9-4141-9014-B6373E236ABB}")),
            Relationship_type::dataset_of_sync_dataset);
  EXPECT_EQ(map_relationship_type_to_guid(Relationship_type::none), boost::uuids::uuid{});
  // There is no error for an unknown value: 6, one past the last case above, gives the nil GUID,
  // and a caller has to check for that.
  EXPECT_EQ(map_relationship_type_to_guid(static_cast<Relationship_type>(6)), boost::uuids::uuid{});
}

TEST(Item_types, definitions_register_under_their_kind) {
  Table_definition table("Parcels");
  table.add_field(Field_definition("OBJECTID", Value_type::object_id, 0), Create_option::fail_existing);
  // The table has only an object id field so far. The point field added next is what moves the
  // same definition to the feature class GUID.
  EXPECT_EQ(map_definition_to_guid(Item_type::table, table), guid(table_guid));
  table.add_field(Field_definition("Shape", Geometry::Geometry::Geometry_type::point, 4326),
                  Create_option::fail_existing);
  EXPECT_EQ(map_definition_to_guid(Item_type::table, table), guid(feature_class_guid));
  const Historical_marker marker;
  EXPECT_EQ(map_definition_to_guid(Item_type::historical_marker, marker),
            map_type_to_guid(Item_type::historical_marker)[0]);
  // Item_type::domain fails here although map_type_to_guid gives two GUIDs for it, so a type with
  // GUIDs is not enough for a definition to be accepted.
  for (const auto type : {Item_type::none, Item_type::domain, static_cast<Item_type>(12)}) {
    EXPECT_EQ(error_code_of([&] { map_definition_to_guid(type, table); }), 77) << static_cast<int>(type);
  }
  // Type and definition must agree: a marker passed as a table ends in the same code 77, not in
  // the table's GUID.
  EXPECT_EQ(error_code_of([&] { map_definition_to_guid(Item_type::table, marker); }), 77);
}

// A new geodatabase, whose catalog inserts the rows when it creates its
// tables.
using Item_type_rows = Geodatabase_test::New_geodatabase_file;

TEST_F(Item_type_rows, a_new_catalog_receives_every_row_in_order) {
  Raw_db raw(path_);
  EXPECT_EQ(raw.text("SELECT count(*) FROM GDB_ItemTypes"), "34");
  EXPECT_EQ(raw.text("SELECT count(*) FROM GDB_ItemRelationshipTypes"), "18");
  // The inner query sorts by ObjectID so that group_concat joins the names in that order. The
  // string therefore pins both the names and their sequence.
  EXPECT_EQ(raw.text("SELECT group_concat(Name, '|') FROM (SELECT Name FROM GDB_ItemTypes ORDER BY ObjectID)"),
            "Item|Folder|Resource|Dataset|Tin|AbstractTable|Relationship Class|Feature Dataset|Geometric Network|"
            "Topology|Survey Dataset|Schematic Dataset|Toolbox|Workspace|Workspace Extension|Extension Dataset|"
            "Domain|Replica|Replica Dataset|Historical Marker|Sync Replica|Sync Dataset|Table|Feature Class|"
            "Raster Dataset|Raster Catalog|Network Dataset|Terrain|Parcel Fabric|Representation Class|"
            "Catalog Dataset|Mosaic Dataset|Range Domain|Coded Value Domain");
  // Row 1 is the root, matching entry 0 of c_itemTypes. Its nil parent is stored as a braced GUID
  // of zeros, not as NULL or an empty text.
  EXPECT_EQ(raw.text("SELECT UUID || ' ' || ParentTypeID FROM GDB_ItemTypes WHERE ObjectID = 1"),
            "{8405ADD5-8DF8-4227-8FAC-3FCADE073386} {00000000-0000-0000-0000-000000000000}");
  EXPECT_EQ(raw.text("SELECT t.UUID || ' ' || p.Name FROM GDB_ItemTypes t JOIN GDB_ItemTypes p "
                     "ON t.ParentTypeID = p.UUID WHERE t.Name = 'Feature Class'"),
            std::string(feature_class_guid) + " AbstractTable");
  // LEFT JOIN keeps a type whose parent is not found and fills p with NULLs, so the count is the
  // number of types without a parent row.
  EXPECT_EQ(raw.text("SELECT count(*) FROM GDB_ItemTypes t LEFT JOIN GDB_ItemTypes p "
                     "ON t.ParentTypeID = p.UUID WHERE p.ObjectID IS NULL"),
            "1");  // only the root has no parent row
  EXPECT_EQ(raw.text("SELECT group_concat(Name || ':' || IsContainment, '|') FROM "
                     "(SELECT Name, IsContainment FROM GDB_ItemRelationshipTypes ORDER BY ObjectID)"),
            "FolderInFolder:1|ItemInFolder:1|DatasetInFeatureDataset:1|DatasetInFolder:1|DomainInDataset:0|"
            "DatasetsRelatedThrough:0|FeatureClassInTopology:0|FeatureClassInGeometricNetwork:0|"
            "FeatureClassInNetworkDataset:0|TableInNetworkDataset:0|FeatureClassInTerrain:0|"
            "FeatureClassInParcelFabric:0|TableInParcelFabric:0|RepresentationOfFeatureClass:0|"
            "ReplicaDatasetInReplica:1|DatasetOfReplicaDataset:0|SyncDatasetInSyncReplica:1|DatasetOfSyncDataset:0");
  EXPECT_EQ(raw.text("SELECT count(*) FROM GDB_ItemRelationshipTypes WHERE ForwardLabel = '' AND BackwardLabel = ''"),
            "18");
  // The text is the UUID, the origin and the destination, so "Network Dataset Table" reads as
  // origin "Network Dataset" and destination "Table". Swapped ends would give "Table Network
  // Dataset".
  EXPECT_EQ(raw.text("SELECT r.UUID || ' ' || o.Name || ' ' || d.Name FROM GDB_ItemRelationshipTypes r "
                     "JOIN GDB_ItemTypes o ON r.OrigItemTypeID = o.UUID JOIN GDB_ItemTypes d ON "
                     "r.DestItemTypeID = d.UUID WHERE r.Name = 'TableInNetworkDataset'"),
            "{908A4670-1111-48C6-8269-134FDD3FE617} Network Dataset Table");
  // The 34 item types and 18 relationship types leave base ids of 35 and 19, one past the last
  // ObjectID in each table. A lower base would point at an id already in use.
  EXPECT_EQ(raw.text("SELECT group_concat(base_id, ',') FROM (SELECT base_id FROM GDB_RowIDGenerators "
                     "WHERE registration_id <= 2 ORDER BY registration_id)"),
            "35,19");
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
