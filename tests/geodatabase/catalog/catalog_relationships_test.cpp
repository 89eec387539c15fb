// Relationships between catalog items: rows of GDB_ItemRelationships
// created, tested, listed and deleted, the visit of a table's relationship
// classes, and deleting items with their relationship classes.
#include <gtest/gtest.h>

#include <string>

#include "geodatabase/catalog/catalog_dataset.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/ddl/table_ddl.h"
#include "geodatabase/schema/historical_marker.h"
#include "geodatabase/schema/relationship_class_definition.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/database.h"
#include "tests/geodatabase/geodatabase_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::error_code_of;

const Catalog_item_reference parcels{Item_type::table, "Parcels"};
const Catalog_item_reference owners{Item_type::table, "Owners"};
const Catalog_item_reference owns{Item_type::relationship_class, "Owns"};
const Catalog_item_reference sells{Item_type::relationship_class, "Sells"};
// The root folder's name is the empty string, so it is a valid reference and not a missing one.
const Catalog_item_reference root{Item_type::folder, ""};

// A memory geodatabase with the feature class Parcels, the table Owners and
// the relationship classes Owns and Sells from Parcels to Owners.
class Catalog_relationships : public ::testing::Test {
 protected:
  // Tables are created and registered before the classes that name them. With the three rows of a
  // fresh geodatabase this gives 3 + 2 + 2 = 7 items, the number that later counts start from.
  void SetUp() override {
    db_ = Database::create_memory_database(4096);
    catalog_ = db_->get_catalog_dataset_();
    Table_definition parcel_table("Parcels");
    parcel_table.add_field(Field_definition("OBJECTID", Value_type::object_id, 0), Create_option::fail_existing);
    parcel_table.add_field(Field_definition("Shape", Geometry::Geometry::Geometry_type::polygon, 4326),
                           Create_option::fail_existing);
    Table_definition owner_table("Owners");
    owner_table.add_field(Field_definition("OBJECTID", Value_type::object_id, 0), Create_option::fail_existing);
    // The list holds pointers to the two locals, so the definitions are not copied.
    for (const auto* table : {&parcel_table, &owner_table}) {
      create_table_basic(db_, *table);
      catalog_->create_item({Item_type::table, table->get_name()}, *table, nullptr);
    }
    // Creating a class stores its definition but adds no row to GDB_ItemRelationships; each test
    // links the items it needs. The definition is not checked against the table either: Owners has
    // no ParcelID field.
    for (const auto* name : {"Owns", "Sells"}) {
      Relationship_class_definition relationship_class;
      relationship_class.set_name(name);
      relationship_class.set_origin_table("Parcels");
      relationship_class.set_origin_primary_key("OBJECTID");
      relationship_class.set_origin_foreign_key("ParcelID");
      relationship_class.set_destination_table("Owners");
      catalog_->create_item({Item_type::relationship_class, name}, relationship_class, nullptr);
    }
  }
  // Reads the first column of the first row, so the query must return at least one row. A count(*)
  // does so even when nothing matches; a plain SELECT has to name a row that exists.
  long long count(const std::string& sql) {
    Cursor cursor = db_->query(sql);
    cursor.next();
    return cursor[0];
  }

  std::shared_ptr<Database> db_;
  Catalog_dataset* catalog_ = nullptr;
};

TEST_F(Catalog_relationships, created_tested_and_listed) {
  catalog_->create_relationship_between_items(Relationship_type::datasets_related_through, parcels, owns);
  catalog_->create_relationship_between_items(Relationship_type::dataset_in_folder, root, owners);
  // Each relationship row has its own UUID in braces and Properties 1. Two calls must give exactly
  // two such rows.
  EXPECT_EQ(count("SELECT count(*) FROM GDB_ItemRelationships WHERE Properties = 1 AND UUID LIKE '{%}'"), 2);
  EXPECT_EQ(count("SELECT last_modified_count FROM gdb_tables_last_modified WHERE table_name = "
                  "'GDB_ItemRelationships'"),
            3);
  // Ids 1 and 2 are used up, so the generator's next one is 3.
  EXPECT_EQ(count("SELECT base_id FROM GDB_RowIDGenerators WHERE registration_id = 4"), 3);

  // A relationship is identified by kind, origin and destination together. The cases vary one at a
  // time: another spelling of the origin still matches, while swapped ends, another kind or
  // another destination do not.
  const struct {
    Relationship_type type;
    Catalog_item_reference origin, destination;
    bool exists;
  } cases[] = {
      {Relationship_type::datasets_related_through, parcels, owns, true},
      {Relationship_type::datasets_related_through, {Item_type::table, "PARCELS"}, owns, true},
      {Relationship_type::datasets_related_through, owns, parcels, false},
      {Relationship_type::domain_in_dataset, parcels, owns, false},
      {Relationship_type::datasets_related_through, parcels, sells, false},
      {Relationship_type::dataset_in_folder, root, owners, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(catalog_->relationship_exists(c.type, c.origin, c.destination), c.exists)
        << c.origin.name << " " << c.destination.name;
  }

  // The argument is the origin and the result holds the items at the other end: Parcels is the
  // origin, so Owns is returned.
  const auto from_parcels = catalog_->get_related_items_origins(parcels);
  ASSERT_EQ(from_parcels.size(), 1u);
  EXPECT_EQ(from_parcels[0].item.type, Item_type::relationship_class);
  EXPECT_EQ(from_parcels[0].item.name, "Owns");
  EXPECT_EQ(from_parcels[0].type, Relationship_type::datasets_related_through);
  // The reverse direction: Owners is the destination, and the folder that points at it is
  // returned.
  const auto into_owners = catalog_->get_related_items_destinations(owners);
  ASSERT_EQ(into_owners.size(), 1u);
  EXPECT_EQ(into_owners[0].item.type, Item_type::folder);
  EXPECT_EQ(into_owners[0].type, Relationship_type::dataset_in_folder);
  // Owns is a destination but not an origin, so the list is empty and no error is raised.
  EXPECT_TRUE(catalog_->get_related_items_origins(owns).empty());

  // A missing end makes its GUID null, which the table refuses.
  EXPECT_NE(error_code_of([&] {
              catalog_->create_relationship_between_items(Relationship_type::datasets_related_through,
                                                          {Item_type::table, "Nowhere"}, owns);
            }),
            -1);
  // A GUID of no known kind reads back as none.
  db_->execute_sql_(
      "UPDATE GDB_ItemRelationships SET Type = '{00000000-0000-0000-0000-000000000001}' "
      "WHERE DestID = (SELECT UUID FROM GDB_Items WHERE Name = 'main.Owners')");
  // The altered row is still listed. An unknown kind changes the type reported, not whether the
  // relationship is found.
  EXPECT_EQ(catalog_->get_related_items_destinations(owners)[0].type, Relationship_type::none);
}

TEST_F(Catalog_relationships, deleting_goes_one_way_and_takes_every_kind) {
  // Two rows join the same pair in the same direction and differ only in kind, so the single
  // deletion below has to remove both.
  for (const auto type : {Relationship_type::datasets_related_through, Relationship_type::domain_in_dataset}) {
    catalog_->create_relationship_between_items(type, parcels, owns);
  }
  catalog_->create_relationship_between_items(Relationship_type::datasets_related_through, owns, parcels);
  // No kind is passed: every row from the first item to the second goes, and the row from Owns
  // back to Parcels stays.
  catalog_->delete_relationship_between_items(parcels, owns);
  EXPECT_FALSE(catalog_->relationship_exists(Relationship_type::datasets_related_through, parcels, owns));
  EXPECT_FALSE(catalog_->relationship_exists(Relationship_type::domain_in_dataset, parcels, owns));
  EXPECT_TRUE(catalog_->relationship_exists(Relationship_type::datasets_related_through, owns, parcels));
}

TEST_F(Catalog_relationships, items_go_with_their_relationship_classes) {
  catalog_->create_relationship_between_items(Relationship_type::datasets_related_through, parcels, owns);
  catalog_->create_relationship_between_items(Relationship_type::dataset_in_folder, parcels, owners);
  // Takes the name as stored, with its "main." prefix. The result of next() is not looked at, so
  // the item must exist.
  const auto uuid_of = [&](const char* name) {
    Cursor cursor = db_->query(std::string("SELECT UUID FROM GDB_Items WHERE Name = '") + name + "'");
    cursor.next();
    return static_cast<boost::uuids::uuid>(cursor["UUID"]);
  };
  // Nothing related and the item kept: nothing happens; the item alone goes.
  delete_relationship_class_items(db_, uuid_of("main.Owners"), false);
  // Owners is related to Parcels, but not through a relationship class, and the flag false keeps
  // the item itself: still 3 + 2 + 2 = 7.
  EXPECT_EQ(count("SELECT count(*) FROM GDB_Items"), 7);
  // The flag true deletes the item as well. Sells has no relationships, so it goes alone and 6
  // items are left.
  delete_relationship_class_items(db_, uuid_of("main.Sells"), true);
  EXPECT_EQ(count("SELECT count(*) FROM GDB_Items WHERE Name = 'main.Sells'"), 0);
  // Deleting Parcels takes Owns (type 1) but not Owners (type 3).
  catalog_->delete_item(parcels);
  // Parcels and Owns leave together: 6 - 2 = 4, the three first rows and Owners.
  EXPECT_EQ(count("SELECT count(*) FROM GDB_Items"), 4);
  EXPECT_TRUE(catalog_->item_exists(owners));
  EXPECT_FALSE(catalog_->item_exists(owns));
  // Both rows have the deleted Parcels as origin and one also the deleted Owns as destination. A
  // relationship row may thus name an item that no longer exists, and code reading the table has
  // to allow for that.
  EXPECT_EQ(count("SELECT count(*) FROM GDB_ItemRelationships"), 2);  // rows stay
}

TEST_F(Catalog_relationships, visiting_relationship_classes) {
  catalog_->create_relationship_between_items(Relationship_type::datasets_related_through, parcels, owns);
  catalog_->create_relationship_between_items(Relationship_type::datasets_related_through, parcels, sells);
  // This relationship is of another kind and leads to a table, so the visit must pass it by.
  catalog_->create_relationship_between_items(Relationship_type::dataset_in_folder, parcels, owners);
  std::vector<std::string> seen;
  Catalog_item_reference item = parcels;
  // The callback changes both definitions but returns true for Sells alone. The return value
  // decides whether the changed definition is written back; it does not end the visit, since both
  // names are seen.
  catalog_->for_each_relationship_class(item, [&](Relationship_class_definition& definition) {
    seen.push_back(definition.get_name());
    definition.set_origin_foreign_key("Changed");
    return definition.get_name() == "Sells";
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"Owns", "Sells"}));
  // Owns was changed in memory as well, but its callback returned false, so a single stored
  // document contains the new key.
  EXPECT_EQ(count("SELECT count(*) FROM GDB_Items WHERE instr(Definition, 'Changed') > 0"), 1);
  EXPECT_EQ(count("SELECT count(*) FROM GDB_Items WHERE Name = 'main.Sells' AND instr(Definition, 'Changed') > 0"), 1);
  // nullptr makes an empty std::function, which throws when it is called. Parcels has related
  // classes here, so the call is reached.
  EXPECT_THROW(catalog_->for_each_relationship_class(item, nullptr), std::bad_function_call);
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
