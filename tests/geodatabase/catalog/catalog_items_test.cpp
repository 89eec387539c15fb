// Catalog items: lookup, creation, update, deletion, existence and listing of
// GDB_Items rows, checked through SQLite's C interface.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "geodatabase/catalog/catalog_dataset.h"
#include "geodatabase/ddl/table_ddl.h"
#include "geodatabase/schema/historical_marker.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/network/transportation_network_definition.h"
#include "geodatabase/storage/database.h"
#include "tests/geodatabase/geodatabase_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::error_code_of;
using Geodatabase_test::Raw_db;
using Geodatabase_test::Temp_directory;

// A geodatabase file with the feature class Parcels (OBJECTID, Name, Shape
// as points in 4326 with a spatial index) created, not yet registered.
class Catalog_items : public ::testing::Test {
 protected:
  // The table exists physically but has no row in GDB_Items when a test starts. One test reads
  // that state as it is; the others register the table themselves with create_item.
  void SetUp() override {
    db_ = Database::create_database(path_, Create_option::fail_existing, 4096);
    catalog_ = db_->get_catalog_dataset_();
    create_table_basic(db_, parcels());
  }
  // Closing comes first; the members are then destroyed in reverse order, so the directory goes
  // last, after the handle on the file in it.
  void TearDown() override { Database::close(db_); }

  // Each call builds a fresh definition, so a test may rename it or add fields without touching
  // what another call returns. The name parameter gives the same three columns to "Lots" and "Lot
  // lines".
  static Table_definition parcels(const std::string& name = "Parcels") {
    Table_definition table(name);
    table.add_field(Field_definition("OBJECTID", Value_type::object_id, 0), Create_option::fail_existing);
    table.add_field(Field_definition("Name", Value_type::text, 50), Create_option::fail_existing);
    table.add_field(Field_definition("Shape", Geometry::Geometry::Geometry_type::point, 4326),
                    Create_option::fail_existing);
    return table;
  }
  // Reads through a connection opened on the file's path instead of through db_, so it sees what
  // the engine has committed, not what it holds in memory.
  std::string raw(const std::string& sql) { return Raw_db(path_).text(sql); }

  Temp_directory dir_;
  // Initialised from dir_, which must therefore stay declared above it.
  std::string path_ = dir_.file("items.geodatabase");
  std::shared_ptr<Database> db_;
  // Borrowed from db_ and not freed here; it is of use as long as that database is open.
  Catalog_dataset* catalog_ = nullptr;
};

TEST_F(Catalog_items, a_feature_class_is_stored_read_and_parsed) {
  const Catalog_item_reference parcels_ref{Item_type::table, "Parcels"};
  catalog_->create_item(parcels_ref, parcels(), nullptr);
  const std::string id = raw("SELECT ObjectID FROM GDB_Items WHERE Name = 'main.Parcels'");
  // A fresh geodatabase already holds three item rows, so the first one created gets id 4.
  EXPECT_EQ(id, "4");
  // In SQLite a NULL operand makes the whole || result NULL, hence the ifnull around the column
  // that is expected to be empty. The name is stored as "main.Parcels", the physical name in upper
  // case, the path with one leading backslash, and DatasetInfo1 holds the name of the geometry
  // column.
  EXPECT_EQ(raw("SELECT Type || '|' || PhysicalName || '|' || Path || '|' || DatasetSubtype1 || '|' || "
                "DatasetSubtype2 || '|' || DatasetInfo1 || '|' || ifnull(DatasetInfo2, 'NULL') || '|' || Properties "
                "FROM GDB_Items WHERE ObjectID = 4"),
            "{70737809-852C-4A03-9E22-2CECEA5B9BFA}|MAIN.PARCELS|\\Parcels|1|1|Shape|NULL|1");
  // The document names the row's own id.
  EXPECT_EQ(raw("SELECT instr(Definition, '<DSID>4</DSID>') > 0 AND instr(Definition, '<DSID>-1</DSID>') = 0 "
                "FROM GDB_Items WHERE ObjectID = 4"),
            "1");
  // group_concat folds all matching rows into one string, so a second counter row for GDB_Items
  // would fail this as surely as a wrong count.
  EXPECT_EQ(raw("SELECT group_concat(table_name || ':' || last_modified_count) FROM gdb_tables_last_modified "
                "WHERE table_name = 'GDB_Items'"),
            "GDB_Items:4");
  // The generator holds the next free id: row 4 was just handed out, so it stands at 5.
  EXPECT_EQ(raw("SELECT base_id FROM GDB_RowIDGenerators WHERE registration_id = 3"), "5");

  // Lookup ignores both case and quoting, so three spellings reach the one row.
  for (const char* spelling : {"Parcels", "PARCELS", "\"Parcels\""}) {
    EXPECT_TRUE(catalog_->item_exists({Item_type::table, spelling})) << spelling;
  }
  // The type is part of the key: the name exists, but as a table.
  EXPECT_FALSE(catalog_->item_exists({Item_type::relationship_class, "Parcels"}));

  const Item_record record = catalog_->get_item_definition({Item_type::table, "parcels"});
  EXPECT_EQ(record.get_Item_Type(), Item_type::table);
  EXPECT_TRUE(record.has_definition());
  EXPECT_EQ(record.get_dataset_id(), 4);
  ASSERT_EQ(record.get_fields().size(), 3u);
  EXPECT_TRUE(record.get_extent().is_empty());  // the new layer's extent is empty
  Table_definition read;
  // The definition is written into the caller's object. Its name comes back as "Parcels", without
  // the "main." that the row carries, and its dataset id is the row's id.
  record.get_item_definition(read);
  EXPECT_EQ(read.get_name(), "Parcels");
  EXPECT_EQ(read.get_dataset_id(), 4);
  EXPECT_EQ(read.get_field_name(Value_type::geometry), "Shape");

  // A layer extent with z reaches the record.
  db_->execute_sql_(
      "UPDATE GDB_Layers SET minx = 1, miny = 2, maxx = 3, maxy = 4, minz = 5, maxz = 6 "
      "WHERE table_name = 'Parcels'");
  // The numbers were written by SQL after the first record was read, so a new record has to take
  // its extent from GDB_Layers at the time of the call.
  const auto extent = catalog_->get_item_definition(parcels_ref).get_extent();
  Geometry::Point_2D low, high;
  extent.query_corner(0, low);
  // Corners run round the rectangle from the lower left, so 2 is the one opposite 0 and the pair
  // gives both extremes.
  extent.query_corner(2, high);
  // One number checks four coordinates: 1 + 2 * 10 + 3 * 100 + 4 * 1000 = 4321. Each has its own
  // digit, so a swapped pair changes the result.
  EXPECT_EQ(low.x + low.y * 10 + high.x * 100 + high.y * 1000, 4321);
  EXPECT_TRUE(extent.has_attribute(Geometry::Vertex_description::z));
  // The update set minz and maxz but no m range, so m must not appear along with z.
  EXPECT_FALSE(extent.has_attribute(Geometry::Vertex_description::m));

  // A row stored without the "main." prefix is found by the second try.
  db_->execute_sql_("UPDATE GDB_Items SET Name = 'Parcels' WHERE ObjectID = 4");
  // The reference still says "Parcels"; the item must be found with its id although the row no
  // longer carries the qualified name.
  EXPECT_EQ(catalog_->get_item_definition(parcels_ref).get_dataset_id(), 4);
}

TEST_F(Catalog_items, unregistered_tables_and_missing_items) {
  // A table that exists in the database but has no catalog row is no error. The record is filled
  // from the table itself: its fields are there, but it has no definition and its id is -1.
  const Item_record loose = catalog_->get_item_definition({Item_type::table, "Parcels"});
  EXPECT_FALSE(loose.has_definition());
  EXPECT_EQ(loose.get_dataset_id(), -1);
  EXPECT_EQ(loose.get_fields().size(), 3u);
  Table_definition named;
  // For such a record the definition is built from the fields read off the table, under the name
  // passed in.
  loose.set_nonreg_item_definition("Parcels", named);
  EXPECT_EQ(named.get_name(), "Parcels");
  EXPECT_EQ(named.get_fields_().size(), 3u);

  // Two of these names do exist, but under another type: Parcels is a table and DEFAULT a
  // historical marker. A name match alone must not be enough.
  const struct {
    Item_type type;
    const char* name;
  } missing[] = {
      {Item_type::table, "Nowhere"},
      {Item_type::relationship_class, "Parcels"},
      {Item_type::historical_marker, "Nowhere"},
      {Item_type::none, "DEFAULT"},
  };
  for (const auto& m : missing) {
    std::string text;
    // Error 35 carries the name just as the caller wrote it, without a "main." prefix.
    EXPECT_EQ(error_code_of([&] { catalog_->get_item_definition({m.type, m.name}); }, &text), 35) << m.name;
    EXPECT_EQ(text, m.name);
    // Deleting something that is not there fails with the same code instead of passing silently.
    EXPECT_EQ(error_code_of([&] { catalog_->delete_item({m.type, m.name}); }), 35) << m.name;
  }
  // A row without a document: a damaged catalog row.
  db_->execute_sql_("UPDATE GDB_Items SET Definition = NULL WHERE Name = 'DEFAULT'");
  std::string text;
  // A row that exists but is damaged gives 9, so callers can tell it from an item that is absent,
  // which gives 35.
  EXPECT_EQ(error_code_of([&] { catalog_->get_item_definition({Item_type::historical_marker, "DEFAULT"}); }, &text), 9);
  // rfind with position 0 is a prefix test; the object id that ends the message is left open.
  EXPECT_EQ(text.rfind("The definition of item \"DEFAULT\" is missing. Table: GDB_Items, object id: ", 0), 0u) << text;
}

TEST_F(Catalog_items, other_kinds_keep_their_names_and_unique_physical_names) {
  Historical_marker marker;
  marker.set_name("Survey 2026");
  catalog_->create_item({Item_type::historical_marker, "Survey 2026"}, marker, nullptr);
  // A marker is not qualified with "main." and its path is empty, which shows as two bars in a
  // row; a NULL subtype is spelled out to keep it apart from that.
  EXPECT_EQ(raw("SELECT Name || '|' || PhysicalName || '|' || Path || '|' || ifnull(DatasetSubtype1, 'NULL') FROM "
                "GDB_Items WHERE Name LIKE 'Survey%'"),
            "Survey 2026|SURVEY 2026||NULL");
  const Item_record record = catalog_->get_item_definition({Item_type::historical_marker, "survey 2026"});
  Historical_marker read;
  record.get_item_definition(read);
  EXPECT_EQ(read.get_name(), "Survey 2026");
  // The same kind and physical name again fails on the unique index.
  EXPECT_NE(error_code_of([&] {
              // The reference differs from the first in case alone. Physical names are
              // upper-cased, so both become SURVEY 2026 and collide.
              catalog_->create_item({Item_type::historical_marker, "SURVEY 2026"}, marker, nullptr);
            }),
            -1);
  // A network dataset is qualified like a table and listed.
  catalog_->create_item({Item_type::network_dataset, "Streets"}, Transportation_network_definition("Streets"), nullptr);
  EXPECT_EQ(raw("SELECT Type || '|' || PhysicalName || '|' || Properties FROM GDB_Items WHERE Name = 'main.Streets'"),
            "{7771FC7D-A38B-4FD3-8225-639D17E9A131}|MAIN.STREETS|0");
  Transportation_network_definition network;
  catalog_->get_item_definition({Item_type::network_dataset, "streets"}).get_item_definition(network);
  // The marker took id 4. The refused second marker leaves no gap, so the network dataset gets 5.
  EXPECT_EQ(network.get_dataset_id(), 5);
  EXPECT_EQ(catalog_->list().back().type, Item_type::network_dataset);
  // Documentation is an optional byte buffer passed by pointer; the other calls pass null. The
  // bytes must come back unchanged as text.
  const std::vector<unsigned char> documentation{'<', 'a', '/', '>'};
  catalog_->create_item({Item_type::table, "Parcels"}, parcels(), &documentation);
  EXPECT_EQ(raw("SELECT Documentation FROM GDB_Items WHERE Name = 'main.Parcels'"), "<a/>");
}

TEST_F(Catalog_items, updates_renames_and_deletion) {
  catalog_->create_item({Item_type::table, "Parcels"}, parcels(), nullptr);
  const std::string before = raw("SELECT Definition FROM GDB_Items WHERE ObjectID = 4");
  // The same name in other quoting: only the document changes.
  Table_definition changed = parcels();
  changed.add_field(Field_definition("Owner", Value_type::text, 20), Create_option::fail_existing);
  // The reference finds the item and the definition supplies the new content. Both name Parcels
  // once the quotes are gone, so this is no rename and the three name columns must stay as they
  // were.
  catalog_->update_item({Item_type::table, "\"Parcels\""}, changed, nullptr);
  EXPECT_EQ(raw("SELECT Name || '|' || PhysicalName || '|' || Path FROM GDB_Items WHERE ObjectID = 4"),
            "main.Parcels|MAIN.PARCELS|\\Parcels");
  EXPECT_NE(raw("SELECT Definition FROM GDB_Items WHERE ObjectID = 4"), before);
  EXPECT_EQ(raw("SELECT instr(Definition, 'Owner') > 0 FROM GDB_Items WHERE ObjectID = 4"), "1");

  changed.set_name("Lots");
  // The reference gives the current name and the definition the new one, which makes this a
  // rename. Name, PhysicalName and Path change together while the row keeps id 4.
  catalog_->update_item({Item_type::table, "Parcels"}, changed, nullptr);
  EXPECT_EQ(raw("SELECT Name || '|' || PhysicalName || '|' || Path || '|' || DatasetInfo1 FROM GDB_Items "
                "WHERE ObjectID = 4"),
            "main.Lots|MAIN.LOTS|\\Lots|Shape");
  // The physical table is still called Parcels, yet the answer is false: existence is judged by
  // catalog rows, not by tables.
  EXPECT_FALSE(catalog_->item_exists({Item_type::table, "Parcels"}));

  // Rewriting the document by the definition's own name and type: a
  // feature class is found under its own GUID.
  Table_definition rewritten = parcels("Lots");
  rewritten.add_field(Field_definition("Rewritten", Value_type::int32, 0), Create_option::fail_existing);
  EXPECT_TRUE(update_definition(db_, rewritten));
  EXPECT_EQ(raw("SELECT instr(Definition, 'Rewritten') > 0 FROM GDB_Items WHERE ObjectID = 4"), "1");
  // With no matching item the answer is false rather than an error, unlike a lookup by
  // get_item_definition.
  EXPECT_FALSE(update_definition(db_, parcels("Nowhere")));

  catalog_->delete_item({Item_type::table, "lots"});
  // Back to the three rows that a fresh file has.
  EXPECT_EQ(raw("SELECT count(*) FROM GDB_Items"), "3");
  // Neither the rename nor the deletion reached the physical table, which keeps its first name.
  EXPECT_EQ(raw("SELECT count(*) FROM sqlite_master WHERE name = 'Parcels'"), "1");  // the table stays
}

TEST_F(Catalog_items, listing) {
  const auto fresh = catalog_->list();
  // The file has three item rows, but the full listing shows just the root folder, whose name is
  // empty. The DEFAULT marker, for one, is left out here and is found when asked for by type.
  ASSERT_EQ(fresh.size(), 1u);
  EXPECT_EQ(fresh[0].type, Item_type::folder);
  EXPECT_EQ(fresh[0].name, "");
  catalog_->create_item({Item_type::table, "Parcels"}, parcels(), nullptr);
  create_table_basic(db_, parcels("Lot lines"));
  // The name contains a space, so the reference quotes it, while the definition carries it plain.
  catalog_->create_item({Item_type::table, "\"Lot lines\""}, parcels("Lot lines"), nullptr);
  const auto all = catalog_->list();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[1].name, "Parcels");
  // The full listing returns names ready for use in SQL, quoted where needed. The listing by type
  // further down returns the same name without quotes.
  EXPECT_EQ(all[2].name, "\"Lot lines\"");
  EXPECT_EQ(all[2].type, Item_type::table);
  auto tables = catalog_->list(Item_type::table);
  // Sorted so that the comparison does not depend on the order in which the names are returned.
  std::sort(tables.begin(), tables.end());
  EXPECT_EQ(tables, (std::vector<std::string>{"Lot lines", "Parcels"}));
  EXPECT_EQ(catalog_->list(Item_type::historical_marker), (std::vector<std::string>{"DEFAULT"}));
  EXPECT_TRUE(catalog_->list(Item_type::none).empty());
  // The catalog's list has three entries here, the root folder among them; the database's own
  // listing has two.
  EXPECT_EQ(db_->list_all().size(), 2u);
}

TEST(Catalog_item_functions, names_and_tests) {
  // Tables, relationship classes and network datasets get the "main." prefix, with quotes added
  // where the name needs them and dropped where it does not. Domains and markers keep the name as
  // given, even with a space in it.
  const struct {
    Item_type type;
    const char* name;
    const char* expected;
  } names[] = {
      {Item_type::table, "Parcels", "main.Parcels"},
      {Item_type::table, "Lot lines", "main.\"Lot lines\""},
      {Item_type::relationship_class, "\"Owns\"", "main.Owns"},
      {Item_type::network_dataset, "Streets", "main.Streets"},
      {Item_type::range_domain, "Slope", "Slope"},
      {Item_type::historical_marker, "Lot lines", "Lot lines"},
  };
  for (const auto& n : names) EXPECT_EQ(catalog_item_name(n.type, n.name), n.expected) << n.name;

  Table_definition table("T");
  table.add_field(Field_definition("OID", Value_type::object_id, 0), Create_option::fail_existing);
  table.add_field(Field_definition("GID", Value_type::global_id, 0), Create_option::fail_existing);
  table.add_field(Field_definition("A", Value_type::int32, 0), Create_option::fail_existing);
  // Unique indexes over the object id and global id columns count as system indexes. An ordinary
  // one that includes the plain column A does not, nor does an ordinary one on "oid". The last
  // case is the empty one: an index without fields counts as a system index.
  const struct {
    Index_definition index;
    bool system;
  } indexes[] = {
      {Index_definition("i1", Index_definition::Index_type::unique, "OID", "GID"), true},
      {Index_definition("i2", Index_definition::Index_type::unique, "GID"), true},
      {Index_definition("i3", Index_definition::Index_type::ordinary, "OID", "A"), false},
      {Index_definition("i4", Index_definition::Index_type::ordinary, "oid"), false},
      {Index_definition("i5", Index_definition::Index_type::ordinary), true},
  };
  for (auto i : indexes) EXPECT_EQ(is_system_index(i.index, table), i.system) << i.index.get_name();
  EXPECT_TRUE(is_table_type(Item_type::table, table));
  EXPECT_FALSE(is_table_type(Item_type::historical_marker, Historical_marker()));
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
