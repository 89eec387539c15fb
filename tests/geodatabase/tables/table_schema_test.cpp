// Finding, describing, opening and closing tables: the open-table cache, the
// catalog and the SQLite tables the catalog does not register.
#include <gtest/gtest.h>

#include <memory>
#include <algorithm>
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
using Geodatabase_test::error_code_of;
using Geodatabase_test::parcels_definition;

class Table_schema_test : public Geodatabase_test::Table_database {
 protected:
  void SetUp() override {
    Table_database::SetUp();
    add_table(parcels_definition("Parcels", true));
    add_table(parcels_definition("Owners", false));
  }
};

TEST_F(Table_schema_test, one_open_object_per_name_while_held) {
  std::shared_ptr<Table> first = Table_schema::open(db_, "Parcels");
  EXPECT_EQ(first->describe().get_name(), "Parcels");
  for (const char* spelling : {"Parcels", "PARCELS", "parcels"}) {
    EXPECT_EQ(Table_schema::open(db_, spelling), first) << spelling;
  }
  EXPECT_EQ(db_->open<Table>("Parcels"), first);
  // Released by every holder: the next open builds a new object.
  std::weak_ptr<Table> released = first;
  first.reset();
  EXPECT_TRUE(released.expired());
  auto second = Table_schema::open(db_, "Parcels");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->describe().get_name(), "Parcels");

  // A closed table stays closed; an open makes a new object.
  Table_schema::close(second);
  EXPECT_FALSE(second->get_database_());
  auto third = Table_schema::open(db_, "parcels");
  EXPECT_NE(third, second);
  EXPECT_TRUE(third->get_database_());
  std::shared_ptr<Table> none;
  Table_schema::close(none);
}

TEST_F(Table_schema_test, lists_and_finds_registered_and_plain_tables) {
  auto names = Table_schema::list(db_);
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], "Owners");
  EXPECT_EQ(names[1], "Parcels");

  db_->execute_sql_("create table Plain (ID integer primary key, Label text); "
                    "create view Plain_view as select * from Plain");
  const struct {
    const char* name;
    bool exists;
  } cases[] = {{"Parcels", true},    {"owners", true},        {"\"Parcels\"", true}, {"Plain", true},
               {"Plain_view", true}, {"\"Plain_view\"", true}, {"Missing", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(Table_schema::exists(db_, c.name), c.exists) << c.name;
    EXPECT_EQ(db_->exists_(Item_type::table, c.name), c.exists) << c.name;
  }
}

TEST_F(Table_schema_test, describes_from_the_catalog_or_the_physical_table) {
  const Table_definition parcels = Table_schema::describe(db_, "PARCELS");
  EXPECT_EQ(parcels.get_name(), "Parcels");
  EXPECT_EQ(parcels.get_fields().size(), 5u);
  EXPECT_EQ(parcels.get_field_name(Value_type::geometry), "SHAPE");
  EXPECT_FALSE(parcels.get_spatial_index_name().empty());
  EXPECT_GT(parcels.get_dataset_id(), 0);
  EXPECT_EQ(db_->describe<Table>("Parcels").get_field_name(Value_type::geometry), "SHAPE");

  // An unregistered table has its physical fields and indexes under the
  // given name.
  db_->execute_sql_("create table Plain (ID integer primary key, Label text(20)); create index Plain_label on "
                    "Plain (Label)");
  const Table_definition plain = Table_schema::describe(db_, "Plain");
  EXPECT_EQ(plain.get_name(), "Plain");
  ASSERT_EQ(plain.get_fields().size(), 2u);
  EXPECT_EQ(plain.get_fields()[0].get_type(), Value_type::object_id);
  EXPECT_EQ(plain.get_fields()[1].get_name(), "Label");
  ASSERT_EQ(plain.get_indexes().size(), 1u);
  EXPECT_EQ(plain.get_indexes()[0].get_name(), "Plain_label");
  EXPECT_EQ(plain.get_dataset_id(), -1);

  std::string text;
  EXPECT_EQ(error_code_of([&] { Table_schema::describe(db_, "Missing"); }, &text), 35);
  EXPECT_EQ(text, "Missing");
  EXPECT_EQ(error_code_of([&] { Table_schema::open(db_, "Missing"); }), 35);
}

TEST_F(Table_schema_test, a_null_stored_definition_counts_as_none) {
  // A catalog row may hold a null Definition; the table is then read from
  // the file, as one the catalog does not register, not refused with 55.
  db_->execute_sql_("update GDB_Items set Definition = NULL where Name in ('Owners', 'Parcels', 'main.Owners', "
                    "'main.Parcels')");
  ASSERT_EQ(db_->get_rows_affected_by_last_command_(), 2);
  const struct {
    const char* name;
    std::size_t fields;
  } cases[] = {{"Owners", 4}, {"Parcels", 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    const int code = error_code_of([&] {
      const Table_definition described = Table_schema::describe(db_, c.name);
      EXPECT_EQ(described.get_name(), c.name);
      EXPECT_EQ(described.get_fields().size(), c.fields);
      auto table = Table_schema::open(db_, c.name);
      ASSERT_TRUE(table);
      EXPECT_EQ(table->describe().get_name(), c.name);
    }, &text);
    EXPECT_EQ(code, -1) << text;  // nothing thrown
  }
}

TEST_F(Table_schema_test, describe_of_an_open_table_copies_its_definition) {
  auto table = Table_schema::open(db_, "Owners");
  Table_definition changed = table->describe();
  changed.add_field(Field_definition("Notes", Value_type::text, Nullable::nullable, 10), Create_option::fail_existing);
  table->update_definition_(changed, false);
  // The stored schema is unchanged; the open object answers.
  EXPECT_EQ(Table_schema::describe(db_, "owners").get_fields().size(), 5u);
  table.reset();
  EXPECT_EQ(Table_schema::describe(db_, "owners").get_fields().size(), 4u);
}

TEST_F(Table_schema_test, relationship_classes_complete_the_description) {
  Catalog_dataset& catalog = *db_->get_catalog_dataset_();
  add_table(parcels_definition("Parcels__ATTACH", false));
  const auto relate = [&](const char* name, const char* table, bool attachment, bool many_to_many) {
    Relationship_class_definition relationship;
    relationship.set_name(name);
    relationship.set_origin_table(table);
    relationship.set_origin_primary_key("GlobalID");
    relationship.set_origin_foreign_key("REL_GLOBALID");
    relationship.set_destination_table(std::string(table) + "__ATTACH");
    if (attachment) relationship.set_is_attachment_relationship_();
    if (many_to_many) {
      relationship.set_cardinality(Relationship_class_definition::Cardinality::many_to_many);
      relationship.set_change_tracked(true);
    }
    catalog.create_item({Item_type::relationship_class, name}, relationship, nullptr);
    for (const char* end : {table, "Parcels__ATTACH"}) {
      catalog.create_relationship_between_items(Relationship_type::datasets_related_through,
                                                {Item_type::table, end}, {Item_type::relationship_class, name});
    }
  };
  relate("Parcels__ATTACHREL", "Parcels", true, false);
  // Attachments are enabled on the origin table; its attachment table
  // learns its base table and key.
  EXPECT_TRUE(Table_schema::describe(db_, "Parcels").get_attachments_enabled());
  const Table_definition attachments = Table_schema::describe(db_, "Parcels__ATTACH");
  EXPECT_FALSE(attachments.get_attachments_enabled());
  EXPECT_EQ(attachments.get_attachment_base_table_(), "Parcels");
  EXPECT_EQ(attachments.get_attachment_base_table_key_(), "GlobalID");
  EXPECT_FALSE(Table_schema::describe(db_, "Owners").get_attachments_enabled());

  // The table of a many-to-many class, which the catalog does not register,
  // takes the class's change tracking and its physical fields.
  db_->execute_sql_("create table Owns (RID integer primary key, ParcelID int, OwnerID int)");
  relate("Owns", "Owners", false, true);
  const Table_definition owns = Table_schema::describe(db_, "Owns");
  EXPECT_EQ(owns.get_name(), "Owns");
  EXPECT_TRUE(owns.get_change_tracked());
  EXPECT_EQ(owns.get_fields().size(), 3u);
  db_->execute_sql_("create table Plain (ID integer primary key)");
  EXPECT_FALSE(Table_schema::describe(db_, "Plain").get_change_tracked());
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
