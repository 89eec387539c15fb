// Domains in the catalog: stored, listed, described through the database's
// domain cache, created under each option, renamed and deleted, checked
// through SQLite's C interface.
#include "geodatabase/catalog/domain_schema.h"

#include <gtest/gtest.h>

#include <string>

#include "geodatabase/catalog/catalog_dataset.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/tables/table.h"
#include "tests/geodatabase/geodatabase_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Details::Coded_value_domain_schema;
using Details::Domain_schema;
using Details::Range_domain_schema;
using Geodatabase_test::error_code_of;
using Geodatabase_test::Raw_db;
using Geodatabase_test::Temp_directory;

class Domain_catalog : public ::testing::Test {
 protected:
  void SetUp() override { db_ = Database::create_database(path_, Create_option::fail_existing, 4096); }
  void TearDown() override { Database::close(db_); }

  static Coded_value_domain ranks(const std::string& description = "") {
    Coded_value_domain domain("Ranks", Value_type::int32);
    domain.set_description(description);
    domain.add_code(Row_value(1), "One");
    domain.add_code(Row_value(2), "Two");
    return domain;
  }
  static Range_domain depth() {
    Range_domain domain("Depth", Value_type::float64);
    domain.set_min_value(Row_value(0.0));
    domain.set_max_value(Row_value(11000.0));
    return domain;
  }
  std::string raw(const std::string& sql) { return Raw_db(path_).text(sql); }

  // A table whose RANK field uses the domain overall and whose LEVEL field
  // uses it for subtype 2 only (subtype 1 keeps Depth), created through the
  // database.
  std::shared_ptr<Table> create_table(const std::string& name, const std::string& domain) {
    Table_definition table(name);
    table.add_field(Field_definition("OBJECTID", Value_type::object_id, 0), Create_option::fail_existing);
    table.add_field(Field_definition("KIND", Value_type::int32, Nullable::nullable, 0), Create_option::fail_existing);
    Field_definition rank("RANK", Value_type::int32, Nullable::nullable, 0);
    rank.set_domain(domain);
    table.add_field(rank, Create_option::fail_existing);
    table.add_field(Field_definition("LEVEL", Value_type::float64, Nullable::nullable, 0),
                    Create_option::fail_existing);
    table.enable_subtypes("KIND", 1, "One");
    table.add_subtype(2, "Two");
    Field_definition level = *find_by_name(table.get_fields_(), "LEVEL");
    level.set_domain_for_subtype(1, "Depth");
    level.set_domain_for_subtype(2, domain);
    table.alter_field(level);
    return db_->create(table, Create_option::fail_existing);
  }
  // The domains of the stored definition: RANK's, then LEVEL's for subtypes
  // 1 and 2.
  std::string stored_domains(const std::string& table) {
    const Table_definition definition = db_->describe<Table>(table);
    const auto field = [&](const char* name) { return *find_by_name(definition.get_fields_(), name); };
    return field("RANK").get_domain() + "|" + field("LEVEL").get_domain_for_subtype(1) + "|" +
           field("LEVEL").get_domain_for_subtype(2);
  }
  // The links of kind "DomainInDataset" from the table's item to the domain's.
  std::string links(const std::string& table, const std::string& domain) {
    return raw("SELECT count(*) FROM GDB_ItemRelationships r JOIN GDB_Items o ON r.OriginID = o.UUID JOIN GDB_Items "
               "d ON r.DestID = d.UUID JOIN GDB_ItemRelationshipTypes t ON r.Type = t.UUID WHERE t.Name = "
               "'DomainInDataset' AND o.Name = 'main." + table + "' AND d.Name = '" + domain + "'");
  }

  Temp_directory dir_;
  std::string path_ = dir_.file("domains.geodatabase");
  std::shared_ptr<Database> db_;
};

TEST_F(Domain_catalog, a_coded_value_domain_is_stored_and_described_once_per_name) {
  const auto created = Coded_value_domain_schema::create(db_, ranks(), Create_option::fail_existing);
  EXPECT_EQ(*created, ranks());
  EXPECT_NE(created->get_dataset_id(), -1);
  EXPECT_EQ(
      raw("SELECT Type || '|' || Name || '|' || PhysicalName || '|' || Path || '|' || "
          "ifnull(DatasetSubtype1, 'NULL') || '|' || ifnull(DatasetInfo1, 'NULL') || '|' || Properties || '|' || "
          "ObjectID FROM GDB_Items WHERE Name = 'Ranks'"),
      "{8C368B12-A12E-4C7E-9638-C9C64E69E98F}|Ranks|RANKS||NULL|NULL|1|" + std::to_string(created->get_dataset_id()));
  const std::string document = raw("SELECT Definition FROM GDB_Items WHERE Name = 'Ranks'");
  EXPECT_NE(document.find("<GPCodedValueDomain2 xsi:type=\"typens:GPCodedValueDomain2\" xmlns:xsi="), std::string::npos)
      << document;

  EXPECT_EQ(Coded_value_domain_schema::list(db_), std::vector<std::string>{"Ranks"});
  EXPECT_TRUE(Coded_value_domain_schema::exists(db_, "RANKS"));
  EXPECT_FALSE(Range_domain_schema::exists(db_, "Ranks"));
  EXPECT_TRUE(Range_domain_schema::list(db_).empty());

  // One open object per name, of either schema, while someone holds it.
  EXPECT_EQ(Coded_value_domain_schema::describe(db_, "ranks"), created);
  EXPECT_EQ(Domain_schema::describe(db_, "Ranks"), created);

  EXPECT_EQ(error_code_of([&] { Coded_value_domain_schema::describe(db_, "Missing"); }), 35);
  EXPECT_EQ(error_code_of([&] { Domain_schema::describe(db_, "Missing"); }), 35);
  // A range lookup does not take the coded value domain, and leaves it cached.
  EXPECT_EQ(error_code_of([&] { Range_domain_schema::describe(db_, "Ranks"); }), 35);
  EXPECT_EQ(Domain_schema::describe(db_, "Ranks"), created);
}

TEST_F(Domain_catalog, a_released_domain_is_read_again) {
  std::weak_ptr<Range_domain> first = Range_domain_schema::create(db_, depth(), Create_option::fail_existing);
  EXPECT_TRUE(first.expired());
  EXPECT_EQ(Range_domain_schema::list(db_), std::vector<std::string>{"Depth"});
  const auto described = Domain_schema::describe(db_, "Depth");
  ASSERT_EQ(described->get_item_type(), Item_type::range_domain);
  EXPECT_EQ(static_cast<Range_domain&>(*described), depth());
  EXPECT_EQ(Range_domain_schema::describe(db_, "depth"), described);
}

TEST_F(Domain_catalog, creation_options_meet_an_existing_domain) {
  const auto stored = Coded_value_domain_schema::create(db_, ranks(), Create_option::fail_existing);
  EXPECT_EQ(Coded_value_domain_schema::create(db_, ranks(), Create_option::use_existing), stored);
  EXPECT_EQ(error_code_of([&] { Coded_value_domain_schema::create(db_, ranks("other"), Create_option::use_existing); }),
            79);
  // Option 0 leaves the duplicate to the catalog's unique index.
  EXPECT_NE(error_code_of([&] { Coded_value_domain_schema::create(db_, ranks(), Create_option::fail_existing); }), -1);
  EXPECT_EQ(raw("SELECT count(*) FROM GDB_Items WHERE Name = 'Ranks'"), "1");

  // Option 1 replaces the stored item and refreshes the open object.
  Coded_value_domain replacement = ranks("replaced");
  replacement.add_code(Row_value(3), "Three");
  const auto replaced = Coded_value_domain_schema::create(db_, replacement, Create_option::replace_existing);
  EXPECT_EQ(replaced, stored);
  EXPECT_EQ(stored->get_description(), "replaced");
  EXPECT_EQ(stored->get_codes_and_values().size(), 3u);
  EXPECT_EQ(Coded_value_domain_schema::describe(db_, "Ranks"), stored);
  EXPECT_EQ(raw("SELECT count(*) FROM GDB_Items WHERE Name = 'Ranks'"), "1");
  EXPECT_NE(raw("SELECT Definition FROM GDB_Items WHERE Name = 'Ranks'").find("<Name>Three</Name>"), std::string::npos);

  // Through the shared entry point, by kind.
  const auto range = Domain_schema::create(db_, depth(), Create_option::use_existing);
  EXPECT_EQ(range->get_item_type(), Item_type::range_domain);
  EXPECT_EQ(Domain_schema::create(db_, depth(), Create_option::use_existing), range);
}

TEST_F(Domain_catalog, updates_rename_and_refresh_the_open_domain) {
  const auto open = Range_domain_schema::create(db_, depth(), Create_option::fail_existing);
  Range_domain changed = *open;
  changed.set_name("SeaDepth");
  changed.set_max_value(Row_value(12000.0));
  Domain_schema::update(db_, changed);
  EXPECT_EQ(raw("SELECT Name || '|' || PhysicalName FROM GDB_Items WHERE ObjectID = " +
                std::to_string(open->get_dataset_id())),
            "SeaDepth|SEADEPTH");
  EXPECT_EQ(open->get_max_value(), Row_value(12000.0));
  EXPECT_EQ(open->get_name(), "Depth");  // assign_ keeps the open object's name
  EXPECT_TRUE(Range_domain_schema::exists(db_, "SeaDepth"));
  EXPECT_FALSE(Range_domain_schema::exists(db_, "Depth"));
}

TEST_F(Domain_catalog, deletion_removes_the_item_its_links_and_its_cache_entry) {
  auto open = Coded_value_domain_schema::create(db_, ranks(), Create_option::fail_existing);
  Catalog_dataset& catalog = *db_->get_catalog_dataset_();
  catalog.create_relationship_between_items(Relationship_type::dataset_in_folder, {Item_type::folder, ""},
                                            {Item_type::domain, "Ranks"});
  EXPECT_EQ(raw("SELECT count(*) FROM GDB_ItemRelationships r JOIN GDB_Items i ON r.DestID = i.UUID "
                "WHERE i.Name = 'Ranks'"),
            "1");
  Domain_schema::delete_item(db_, "ranks");
  EXPECT_EQ(raw("SELECT count(*) FROM GDB_Items WHERE Name = 'Ranks'"), "0");
  EXPECT_EQ(raw("SELECT count(*) FROM GDB_ItemRelationships r LEFT JOIN GDB_Items i ON r.DestID = i.UUID "
                "WHERE i.UUID IS NULL"),
            "0");
  EXPECT_EQ(error_code_of([&] { Domain_schema::describe(db_, "Ranks"); }), 35);
  EXPECT_EQ(open->get_codes_and_values().size(), 2u);  // the holder keeps a detached copy
  EXPECT_EQ(error_code_of([&] { Domain_schema::delete_item(db_, "Ranks"); }), 35);
}

TEST_F(Domain_catalog, a_renamed_domain_is_renamed_in_the_tables_that_use_it) {
  Coded_value_domain_schema::create(db_, ranks(), Create_option::fail_existing);
  Range_domain_schema::create(db_, depth(), Create_option::fail_existing);
  const std::shared_ptr<Table> wells = create_table("Wells", "Ranks");
  create_table("Pits", "Ranks");
  Table_definition other("Other");
  other.add_field(Field_definition("OBJECTID", Value_type::object_id, 0), Create_option::fail_existing);
  Field_definition depth_field("DEPTH", Value_type::float64, Nullable::nullable, 0);
  depth_field.set_domain("Depth");
  other.add_field(depth_field, Create_option::fail_existing);
  db_->create(other, Create_option::fail_existing);
  const std::string untouched = raw("SELECT Definition FROM GDB_Items WHERE Name = 'main.Other'");

  Coded_value_domain renamed = *Coded_value_domain_schema::describe(db_, "Ranks");
  renamed.set_name("Grades");
  Domain_schema::update(db_, renamed);
  for (const char* table : {"Wells", "Pits"}) {
    SCOPED_TRACE(table);
    EXPECT_EQ(stored_domains(table), "Grades|Depth|Grades");
    const std::string document = raw(std::string("SELECT Definition FROM GDB_Items WHERE Name = 'main.") + table + "'");
    EXPECT_EQ(document.find(">Ranks<"), std::string::npos) << document;
    // The link the domain had stays the one link.
    EXPECT_EQ(links(table, "Grades"), "1");
  }
  const auto rank = find_by_name(wells->describe().get_fields_(), "RANK");
  EXPECT_EQ(rank->get_domain(), "Grades");  // the open table has the new definition
  EXPECT_EQ(raw("SELECT Definition FROM GDB_Items WHERE Name = 'main.Other'"), untouched);
  // A change that keeps the name leaves the tables alone.
  const std::string wells_document = raw("SELECT Definition FROM GDB_Items WHERE Name = 'main.Wells'");
  Coded_value_domain described = *Coded_value_domain_schema::describe(db_, "Grades");
  described.set_description("graded");
  Domain_schema::update(db_, described);
  EXPECT_EQ(raw("SELECT Definition FROM GDB_Items WHERE Name = 'main.Wells'"), wells_document);
}

TEST_F(Domain_catalog, a_deleted_domain_is_cleared_from_the_tables_that_use_it) {
  Coded_value_domain_schema::create(db_, ranks(), Create_option::fail_existing);
  Range_domain_schema::create(db_, depth(), Create_option::fail_existing);
  const std::shared_ptr<Table> wells = create_table("Wells", "Ranks");
  EXPECT_EQ(links("Wells", "Ranks"), "1");
  EXPECT_EQ(links("Wells", "Depth"), "1");

  Domain_schema::delete_item(db_, "Ranks");
  EXPECT_EQ(stored_domains("Wells"), "|Depth|");
  EXPECT_EQ(links("Wells", "Ranks"), "0");
  EXPECT_EQ(links("Wells", "Depth"), "1");
  EXPECT_EQ(raw("SELECT count(*) FROM GDB_ItemRelationships r LEFT JOIN GDB_Items i ON r.DestID = i.UUID "
                "WHERE i.UUID IS NULL"),
            "0");
  EXPECT_EQ(find_by_name(wells->describe().get_fields_(), "RANK")->get_domain(), "");
  EXPECT_EQ(error_code_of([&] { Domain_schema::describe(db_, "Ranks"); }), 35);
  // The rows of the table no longer meet the domain.
  EXPECT_TRUE(wells->validate_for_insert({{"RANK", Row_value(7)}, {"KIND", Row_value(2)}}).empty());
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
