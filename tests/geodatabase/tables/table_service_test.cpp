// The service description of an open table: read once from the service
// tables of a geodatabase made from a feature service.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <stdexcept>
#include <string>

#include "geodatabase/catalog/catalog_dataset.h"
#include "geodatabase/schema/relationship_class_definition.h"
#include "geodatabase/tables/table.h"
#include "geodatabase/tables/table_schema.h"
#include "tests/geodatabase/tables/tables_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Details::Table_schema;

// Parcels (a feature class) and Owners, related by "Owns" (Parcels.OBJECTID
// to Owners.ParcelID) and "Sold" (Parcels.POP to Owners.SaleID).
class Table_service : public Geodatabase_test::Table_database {
 protected:
  void SetUp() override {
    Table_database::SetUp();
    add_table(Geodatabase_test::parcels_definition("Parcels", true));
    add_table(Geodatabase_test::parcels_definition("Owners", false));
    for (const char* name : {"Owns", "Sold"}) {
      Relationship_class_definition relationship;
      relationship.set_name(name);
      relationship.set_origin_table("Parcels");
      relationship.set_origin_primary_key(name == std::string("Owns") ? "OBJECTID" : "POP");
      relationship.set_origin_foreign_key(name == std::string("Owns") ? "ParcelID" : "SaleID");
      relationship.set_destination_table("Owners");
      Catalog_dataset& catalog = *db_->get_catalog_dataset_();
      catalog.create_item({Item_type::relationship_class, name}, relationship, nullptr);
      catalog.create_relationship_between_items(Relationship_type::datasets_related_through,
                                                {Item_type::table, "Parcels"}, {Item_type::relationship_class, name});
    }
  }
  // The service table of the newer layout (ItemInfo) or the older one.
  void describe_parcels(const std::string& json, bool items = true) {
    const std::string table = items ? "GDB_ServiceItems" : "GDB_ServiceLayerInfo";
    const std::string key = items ? "ItemId" : "LayerId";
    const std::string column = items ? "ItemInfo" : "LayerInfo";
    db_->execute_sql_("CREATE TABLE IF NOT EXISTS " + table + " (DatasetName text, " + key + " integer, " + column +
                      " text)");
    db_->execute_sql_("DELETE FROM " + table);
    Command insert = db_->create_command("INSERT INTO " + table + " VALUES (?, ?, ?), ('Owners', 7, '{}')");
    insert.bind(1, std::string(items ? "Parcels" : "PARCELS"));  // the definition query ignores case
    insert.bind(2, 3);
    insert.bind(3, json);
    insert.execute();
  }
  std::shared_ptr<Table> open_parcels() { return Table_schema::open(db_, "Parcels"); }
  static std::string joined(const std::set<std::string, iless>& names) {
    std::string text;
    for (const auto& name : names) text += name + ";";
    return text;
  }
};

TEST_F(Table_service, without_service_tables_nothing_is_read_only) {
  auto parcels = open_parcels();
  EXPECT_TRUE(parcels->get_read_only_fields_().empty());
  EXPECT_FALSE(parcels->get_default_z_());
  ASSERT_TRUE(parcels->get_service_relationship_ids_());
  EXPECT_TRUE(parcels->get_service_relationship_ids_()->empty());
  // Read once: a description added later is not seen by this object.
  describe_parcels(R"({"allowGeometryUpdates": false})");
  EXPECT_TRUE(parcels->get_read_only_fields_().empty());
}

TEST_F(Table_service, descriptions_give_read_only_fields_and_z_defaults) {
  const struct {
    const char* json;
    const char* read_only;
    double z;  // NaN: no default
  } cases[] = {
      {R"({"enableZDefaults": false, "zDefault": 5})", "", NAN},
      {R"({"enableZDefaults": true})", "", 0},
      {R"({"zDefault": 2.5, "x": {"enableZDefaults": true}, "enableZDefaults": true})", "", 2.5},
      {R"({"allowGeometryUpdates": false, "allowGeometryUpdatesX": true})", "SHAPE;", NAN},
      {R"({"fields": [{"editable": false, "alias": {"name": "x"}, "name": "NAME"}, {"name": "POP"},
          {"name": "GlobalID", "editable": true}, {"name": "OBJECTID", "editable": false, "type": "oid"}]})",
       "NAME;OBJECTID;", NAN},
      // Keys after "fields" are not read; an element that is no object ends it.
      {R"({"fields": [{"name": "NAME", "editable": false}, 3, {"name": "POP", "editable": false}],
          "enableZDefaults": true, "allowGeometryUpdates": false})",
       "NAME;", NAN},
      {R"({"types": [{"fields": 1}], "fields": [], "enableZDefaults": true})", "", NAN},
  };
  for (const auto& c : cases) {
    describe_parcels(c.json);
    auto parcels = open_parcels();
    EXPECT_EQ(joined(parcels->get_read_only_fields_()), c.read_only) << c.json;
    if (std::isnan(c.z)) {
      EXPECT_FALSE(parcels->get_default_z_()) << c.json;
    } else {
      ASSERT_TRUE(parcels->get_default_z_()) << c.json;
      EXPECT_EQ(*parcels->get_default_z_(), c.z) << c.json;
    }
    Table_schema::close(parcels);
  }
}

TEST_F(Table_service, service_relationship_ids_name_local_relationship_classes) {
  const struct {
    const char* json;
    const char* expected;  // id=class;...
  } cases[] = {
      // This table as origin, keyed on the class's origin primary key.
      {R"({"relationships": [{"id": 4, "relatedTableId": 7, "role": "kaldoRelRoleOrigin", "keyField": "OBJECTID"}]})",
       "4=Owns;"},
      {R"({"relationships": [{"id": 4, "relatedTableId": 7, "role": "kaldoRelRoleOrigin", "keyField": "POP"}]})",
       "4=Sold;"},
      {R"({"relationships": [{"id": 4, "relatedTableId": 7, "role": "kaldoRelRoleOrigin", "keyField": "NAME"}]})", ""},
      // A related table the service does not list is ignored.
      {R"({"relationships": [{"id": 4, "relatedTableId": 99, "keyField": "OBJECTID"}]})", ""},
      // The destination role matches the origin table by its foreign key,
      // before a record of the destination table is looked at.
      {R"({"relationships": [{"id": 5, "relatedTableId": 3, "role": "kaldoRelRoleDestination", "keyField": "ParcelID"}]})",
       "5=Owns;"},
      {R"({"relationships": [{"id": 5, "relatedTableId": 3, "role": "kaldoRelRoleDestination", "keyField": "SaleID"},
          {"id": 6, "relatedTableId": 7, "keyField": "POP"}]})",
       "5=Sold;"},
  };
  for (const auto& c : cases) {
    describe_parcels(c.json);
    auto parcels = open_parcels();
    parcels->get_read_only_fields_();
    std::string text;
    for (const auto& entry : *parcels->get_service_relationship_ids_()) {
      text += std::to_string(entry.first) + "=" + entry.second + ";";
    }
    EXPECT_EQ(text, c.expected) << c.json;
    Table_schema::close(parcels);
  }
}

TEST_F(Table_service, older_layout_and_bad_descriptions) {
  describe_parcels(R"({"allowGeometryUpdates": false})", false);
  auto parcels = open_parcels();
  EXPECT_EQ(joined(parcels->get_read_only_fields_()), "SHAPE;");
  Table_schema::close(parcels);

  for (const char* bad : {R"({"fields": {"name": "NAME"}})", R"({"relationships": 3})"}) {
    describe_parcels(bad);
    auto table = open_parcels();
    try {
      table->read_service_definition_();
      ADD_FAILURE() << bad;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Bad JSON in GDB_ServiceItems");
    }
    EXPECT_FALSE(table->get_service_relationship_ids_());
    // A later call reads again.
    describe_parcels(R"({"fields": [{"name": "POP", "editable": false}]})");
    EXPECT_EQ(joined(table->get_read_only_fields_()), "POP;");
    Table_schema::close(table);
  }
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
