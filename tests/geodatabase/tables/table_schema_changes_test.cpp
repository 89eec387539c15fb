// Creating, altering and deleting tables through the database, checked in
// the file through sqlite3: catalog items and links, registry rows, the
// spatial index table, columns and the open objects.
#include <gtest/gtest.h>

#include <string>

#include "geodatabase/schema/coded_value_domain.h"
#include "geodatabase/catalog/domain_schema.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/tables/table.h"
#include "geodatabase/tables/table_schema.h"
#include "tests/geodatabase/tables/tables_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase_test {
namespace {

using namespace Geodatabase;

class Table_schema_changes : public Table_database {
 protected:
  // Links of the catalog item of that stored name: as origin and as destination.
  std::string links(const std::string& name) {
    return raw("SELECT count(*) FROM GDB_ItemRelationships r JOIN GDB_Items i ON i.UUID IN (r.OriginID, r.DestID) "
               "WHERE i.Name = '" + name + "'");
  }
  std::string items(const std::string& name) {
    return raw("SELECT count(*) FROM GDB_Items WHERE Name = 'main." + name + "'");
  }
  std::string columns(const std::string& table) {
    return raw("SELECT group_concat(name, ',') FROM pragma_table_info('" + table + "')");
  }
};

TEST_F(Table_schema_changes, creation_registers_the_table_and_adds_an_object_id) {
  Table_definition definition("Wells");
  definition.add_field(Field_definition("NAME", Value_type::text, Nullable::nullable, 20), Create_option::fail_existing);
  definition.add_field(Field_definition("SHAPE", Geometry::Geometry::Geometry_type::point, 4326),
                       Create_option::fail_existing);
  definition.add_index(Index_definition("", Index_definition::Index_type::spatial, "SHAPE"), Create_option::fail_existing);
  const std::shared_ptr<Table> table = db_->create(definition, Create_option::fail_existing);

  EXPECT_EQ(definition.get_field_name(Value_type::object_id), "ObjectID");
  EXPECT_EQ(table, db_->open<Table>("wells"));
  EXPECT_EQ(table->describe().get_field_name(Value_type::object_id), "ObjectID");
  EXPECT_EQ(columns("Wells"), "NAME,ObjectID,SHAPE");
  EXPECT_EQ(items("Wells"), "1");
  EXPECT_EQ(raw("SELECT count(*) FROM GDB_TableRegistry WHERE table_name = 'Wells'"), "1");
  EXPECT_EQ(raw("SELECT count(*) FROM sqlite_master WHERE name = 'st_spindex__Wells_SHAPE'"), "1");
  EXPECT_EQ(links("main.Wells"), "1");  // the root folder
}

TEST_F(Table_schema_changes, tables_are_linked_to_the_domains_they_use) {
  Coded_value_domain ranks("Ranks", Value_type::int32);
  ranks.add_code(Row_value(1), "One");
  Details::Coded_value_domain_schema::create(db_, ranks, Create_option::fail_existing);
  Table_definition definition = parcels_definition("Parcels", false);
  find_by_name(definition.get_fields_(), "POP")->set_domain("Ranks");
  db_->create(definition, Create_option::fail_existing);
  EXPECT_EQ(links("Ranks"), "1");

  Table_definition changed = db_->describe<Table>("Parcels");
  find_by_name(changed.get_fields_(), "POP")->set_domain("");
  db_->update(changed);
  EXPECT_EQ(links("Ranks"), "0");
  find_by_name(changed.get_fields_(), "POP")->set_domain("Ranks");
  db_->update(changed);
  EXPECT_EQ(links("Ranks"), "1");
}

TEST_F(Table_schema_changes, creation_options_meet_an_existing_table) {
  Table_definition definition = parcels_definition("Parcels", true);
  const auto existing = db_->create(definition, Create_option::fail_existing);
  db_->execute_sql_("INSERT INTO Parcels (OBJECTID, NAME, GlobalID) VALUES (1, 'a', Next_GlobalID())");

  Table_definition same = parcels_definition("Parcels", true);
  EXPECT_EQ(db_->create(same, Create_option::use_existing), existing);
  Table_definition other = parcels_definition("Parcels", false);
  EXPECT_EQ(error_code_of([&] { db_->create(other, Create_option::use_existing); }), 79);
  Table_definition duplicate = parcels_definition("Parcels", true);
  EXPECT_NE(error_code_of([&] { db_->create(duplicate, Create_option::fail_existing); }), -1);

  const auto replaced = db_->create(other, Create_option::replace_existing);
  EXPECT_NE(replaced, existing);
  EXPECT_EQ(existing->get_database_(), nullptr);
  EXPECT_EQ(raw("SELECT count(*) FROM Parcels"), "0");
  EXPECT_EQ(items("Parcels"), "1");
  EXPECT_EQ(raw("SELECT count(*) FROM sqlite_master WHERE name = 'st_spindex__Parcels_SHAPE'"), "0");
}

TEST_F(Table_schema_changes, failures_give_their_codes_and_leave_the_file) {
  db_->execute_sql_("CREATE TABLE st_spindex__Taken_SHAPE (x)");
  Table_definition tracked = parcels_definition("Tracked", false);
  tracked.set_change_tracked(true);
  db_->create(tracked, Create_option::fail_existing);

  struct Case {
    const char* what;
    std::function<void()> call;
    int code;
  };
  const std::vector<Case> cases = {
      {"spatial index name taken", [&] {
         Table_definition taken = parcels_definition("Taken", true);
         db_->create(taken, Create_option::fail_existing);
       }, 80},
      {"field added to a tracked table", [&] {
         Table_definition changed = db_->describe<Table>("Tracked");
         changed.add_field(Field_definition("EXTRA", Value_type::int32, Nullable::nullable, 0),
                           Create_option::fail_existing);
         db_->update(changed);
       }, 83},
      {"field deleted from a tracked table", [&] {
         Table_definition changed = db_->describe<Table>("Tracked");
         changed.delete_field("POP");
         db_->update(changed);
       }, 83},
      {"delete of an unknown table", [&] { db_->delete_item<Table>("Missing"); }, 35},
  };
  for (const Case& c : cases) {
    std::string text;
    EXPECT_EQ(error_code_of(c.call, &text), c.code) << c.what << ": " << text;
  }
  EXPECT_EQ(items("Taken"), "0");
  EXPECT_EQ(raw("SELECT count(*) FROM pragma_table_info('Tracked') WHERE name IN ('POP', 'EXTRA')"), "1");
}

TEST_F(Table_schema_changes, updates_alter_in_place_or_rewrite_and_rename) {
  Table_definition definition = parcels_definition("Parcels", false);
  const auto table = db_->create(definition, Create_option::fail_existing);
  db_->execute_sql_("INSERT INTO Parcels (OBJECTID, NAME, POP, GlobalID) VALUES (1, 'a', 7, Next_GlobalID())");

  Table_definition changed = db_->describe<Table>("Parcels");
  changed.add_field(Field_definition("AREA", Value_type::float64, Nullable::nullable, 0), Create_option::fail_existing);
  db_->update(changed);
  EXPECT_EQ(raw("SELECT count(*) FROM pragma_table_info('Parcels') WHERE name = 'AREA'"), "1");
  EXPECT_TRUE(changed.get_changed_fields_().empty());

  changed.delete_field("POP");
  changed.set_name("Lots");
  db_->update(changed);
  EXPECT_EQ(raw("SELECT count(*) FROM sqlite_master WHERE name = 'Parcels'"), "0");
  EXPECT_EQ(raw("SELECT count(*) FROM pragma_table_info('Lots') WHERE name = 'POP'"), "0");
  EXPECT_EQ(raw("SELECT NAME FROM Lots WHERE OBJECTID = 1"), "a");
  EXPECT_EQ(items("Lots"), "1");
  EXPECT_EQ(db_->open<Table>("Lots"), table);
  EXPECT_EQ(table->describe().get_name(), "Lots");
}

TEST_F(Table_schema_changes, deletion_drops_the_table_and_closes_the_open_object) {
  Table_definition definition = parcels_definition("Parcels", true);
  const auto table = db_->create(definition, Create_option::fail_existing);
  db_->delete_item<Table>("Parcels");
  EXPECT_EQ(table->get_database_(), nullptr);
  EXPECT_EQ(raw("SELECT count(*) FROM sqlite_master WHERE name LIKE '%Parcels%'"), "0");
  EXPECT_EQ(items("Parcels"), "0");
  EXPECT_EQ(raw("SELECT count(*) FROM GDB_TableRegistry WHERE table_name = 'Parcels'"), "0");
  EXPECT_FALSE(db_->exists_(Item_type::table, "Parcels"));
}

}  // namespace
}  // namespace Geodatabase_test
}  // namespace Kaldo_pelltide
