// Index DDL and schema introspection: index statements as SQLite stores
// them, the spatial index with its GDB_Layers bit, and fields and indexes read back from declared tables.
#include "geodatabase/ddl/index_ddl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geodatabase/ddl/schema_introspection.h"
#include "geodatabase/ddl/table_ddl.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/table_definition.h"
#include "tests/geodatabase/ddl/ddl_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::error_code_of;
using Geodatabase_test::make_registry_database;
using Geodatabase_test::rows_of;
using Geodatabase_test::Temp_directory;
using Index_type = Index_definition::Index_type;

// Runs index DDL against a registry database and compares the result with what SQLite stored, then
// reads fields and indexes back from tables declared in plain SQL. Writes go through db_, while
// rows() opens a second, read-only connection to the same file, so a check sees only what has been
// committed. The first tests go from definition to SQL and to the GDB_Layers flags; the later ones
// go the other way, from declared columns and indexes to definitions. Both directions must agree
// on the history columns: creation may append gdb_to_date to an index, and reading back leaves it
// out.
class Index_ddl_test : public ::testing::Test {
 protected:
  void SetUp() override { db_ = make_registry_database(dir_.file("t.geodatabase")); }
  std::vector<std::string> rows(const std::string& sql) { return rows_of(db_->get_file(), sql); }
  // Gives an empty string when there is no such index, which the drop checks rely on. The name is
  // pasted into a quoted SQL literal, so it must not hold a single quote.
  std::string index_sql(const std::string& name) {
    const auto found = rows("select sql from sqlite_master where type = 'index' and name = '" + name + "'");
    return found.empty() ? "" : found[0];
  }
  // Declared before db_ because members are destroyed in reverse order: the fixture lets go of the
  // database before its directory.
  Temp_directory dir_;
  std::shared_ptr<Database> db_;
};

TEST_F(Index_ddl_test, index_statements) {
  // The table carries gdb_to_date because a unique index created with the last argument true
  // refers to that column.
  db_->execute_sql_("create table Parcels (Name text, Area float64, GlobalID uuidtext, gdb_to_date realdate)");
  create_index(db_, "Parcels", Index_definition("IX_Prcls_1", Index_type::ordinary, "Name", "Area"), false);
  create_index(db_, "Parcels", Index_definition("UX_Prcls_1", Index_type::unique, "GlobalID"), true);
  // The GDB_CT prefix exempts an index from the added gdb_to_date, although it is unique and the
  // flag is true.
  create_index(db_, "Parcels", Index_definition("GDB_CT_x", Index_type::unique, "GlobalID"), true);
  // A primary key definition becomes an ordinary index: neither unique nor extended by
  // gdb_to_date.
  create_index(db_, "Parcels", Index_definition("PK_Prcls_1", Index_type::primary_key, "Name"), true);
  // SQLite writes the leading CREATE INDEX itself in capitals and keeps the rest of the statement
  // as given, hence the lower-case "on".
  EXPECT_EQ(index_sql("IX_Prcls_1"), "CREATE INDEX \"IX_Prcls_1\" on \"Parcels\" (\"Name\", \"Area\")");
  EXPECT_EQ(index_sql("UX_Prcls_1"), "CREATE UNIQUE INDEX \"UX_Prcls_1\" on \"Parcels\" (\"GlobalID\", gdb_to_date)");
  EXPECT_EQ(index_sql("GDB_CT_x"), "CREATE UNIQUE INDEX \"GDB_CT_x\" on \"Parcels\" (\"GlobalID\")");
  EXPECT_EQ(index_sql("PK_Prcls_1"), "CREATE INDEX \"PK_Prcls_1\" on \"Parcels\" (\"Name\")");

  std::string text;
  // The name is refused with code 31, and the error text is the offending name itself.
  EXPECT_EQ(error_code_of([&] { create_index(db_, "Parcels", Index_definition("a_____b", Index_type::ordinary, "Name"),
                                             false); }, &text), 31);
  EXPECT_EQ(text, "a_____b");
  // An existing index and a missing table are SQLite's errors.
  EXPECT_EQ(error_code_of([&] { create_index(db_, "Parcels", Index_definition("IX_Prcls_1", Index_type::ordinary,
                                                                              "Name"), false); }), 0);
  EXPECT_EQ(error_code_of([&] { create_index(db_, "Nowhere", Index_definition("IX_2", Index_type::ordinary, "a"),
                                             false); }), 0);
  // For an ordinary index the name is enough to drop it; the definition lists no fields.
  drop_index(db_, "Parcels", Index_definition("IX_Prcls_1", Index_type::ordinary));
  EXPECT_EQ(index_sql("IX_Prcls_1"), "");
  EXPECT_EQ(error_code_of([&] { drop_index(db_, "Parcels", Index_definition("IX_Prcls_1", Index_type::ordinary)); }),
            0);
}

TEST_F(Index_ddl_test, spatial_index_keeps_the_layer_bit_in_step) {
  Table_definition table("Parcels");
  table.add_field(Field_definition("OBJECTID", Value_type::object_id, 0), Create_option::fail_existing);
  table.add_field(Field_definition("Shape", Field_definition::Geometry_type::polygon, 4326),
                  Create_option::fail_existing);
  create_table_basic(db_, table);
  // Read anew on each call, through the table's single GDB_Layers row.
  const auto eflags = [&] { return std::stoll(rows("select eflags from GDB_Layers")[0]); };
  // Bit 0x40000000 is set while the layer has no spatial index. Creating one clears it, 0x44440091
  // to 0x04440091, and dropping it sets it again; the other bits must stay as they are.
  EXPECT_EQ(eflags(), 0x44440091);

  // The given name is not used: a spatial index is named after its table and column, here
  // st_spindex__Parcels_Shape.
  create_index(db_, "Parcels", Index_definition("ignored", Index_type::spatial, "Shape"), false);
  EXPECT_EQ(eflags(), 0x4440091);
  EXPECT_EQ(rows("select count(*) from sqlite_master where name = 'st_spindex__Parcels_Shape'"),
            std::vector<std::string>{"1"});
  const auto indexes = populate_index_definitions(db_, "Parcels");
  ASSERT_EQ(indexes.size(), 1u);
  // The name of a spatial index comes back with its double quotes.
  EXPECT_EQ(indexes[0].get_name(), "\"st_spindex__Parcels_Shape\"");
  EXPECT_EQ(indexes[0].get_fields(), std::vector<std::string>{"Shape"});

  // Dropping also goes by the column, so an empty name will do.
  drop_index(db_, "Parcels", Index_definition("", Index_type::spatial, "Shape"));
  EXPECT_EQ(eflags(), 0x44440091);
  // The trailing % takes in the _node, _parent and _rowid tables that SQLite keeps behind an
  // R-tree; none may be left.
  EXPECT_EQ(rows("select count(*) from sqlite_master where name like 'st_spindex__Parcels_Shape%'"),
            std::vector<std::string>{"0"});
  EXPECT_TRUE(populate_index_definitions(db_, "Parcels").empty());
  // No GDB_Layers row: nothing to change, nothing raised.
  set_has_spatial_index(db_, "Owners", true);
}

TEST_F(Index_ddl_test, fields_read_back_from_declared_types) {
  struct Case {
    const char* declaration;
    Value_type type;
    int width;
    bool nullable;
  };
  // Integer primary keys are object ids whatever the case of INTEGER.
  const Case cases[] = {
      {"\"OBJECTID\" integer primary key autoincrement", Value_type::object_id, 0, false},
      {"ID INTEGER PRIMARY KEY", Value_type::object_id, 0, false},
      {"Name text (50) not null", Value_type::text, 50, false},
      {"Note TEXT", Value_type::text, 0, true},
      {"Code int16", Value_type::int16, 0, true},
      {"Key text primary key", Value_type::text, 0, true},
      {"GlobalID uuidtext", Value_type::guid, 0, true},
      {"Shape geometryblob", Value_type::geometry, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.declaration);
    // The history column is added to every declaration and must not be reported, which is why
    // exactly one field is expected below.
    db_->execute_sql_(std::string("drop table if exists t; create table t (") + c.declaration +
                      ", gdb_from_date realdate)");
    const auto fields = populate_field_definitions(db_, "t");
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0].get_type(), c.type);
    EXPECT_EQ(fields[0].get_width(), c.width);
    // A text primary key reads as nullable, since SQLite accepts NULL in a primary key that isn't
    // an integer one. The integer keys are not nullable even without "not null" in their
    // declaration.
    EXPECT_EQ(fields[0].get_nullable(), c.nullable);
  }
}

TEST_F(Index_ddl_test, indexes_read_back) {
  // Five indexes arise here besides the integer key, but three are expected back: the automatic
  // one behind "Code int32 unique" and the GDB_CT one are left out.
  db_->execute_sql_(
      "create table t (OBJECTID integer primary key, Code int32 unique, Name text, gdb_to_date realdate);"
      "create unique index UX_t_1 on t (Name, gdb_to_date);"
      "create index IX_t_1 on t (Code, Name);"
      "create index PK_t_1 on t (OBJECTID);"
      "create unique index GDB_CT1_9 on t (OBJECTID, gdb_to_date);");
  const auto indexes = populate_index_definitions(db_, "t");
  std::vector<std::string> seen;
  for (const Index_definition& index : indexes) {
    // The type is written as its number; the expected rows show 0 for ordinary, 1 for unique and 2
    // for the PK_ index, which SQLite itself knows only as a plain index.
    std::string text = index.get_name() + ":" + std::to_string(static_cast<int>(index.get_type()));
    for (const std::string& field : index.get_fields()) text += " " + field;
    seen.push_back(text);
  }
  // Sorted so that the check doesn't depend on the order in which SQLite lists indexes.
  std::sort(seen.begin(), seen.end());
  // UX_t_1 was declared on Name and gdb_to_date but reads back with Name alone, undoing what
  // create_index adds for a tracked table.
  EXPECT_EQ(seen, (std::vector<std::string>{"IX_t_1:0 Code Name", "PK_t_1:2 OBJECTID", "UX_t_1:1 Name"}));
}

TEST_F(Index_ddl_test, schema_lookups) {
  db_->execute_sql_("create table \"a b\" (x); create view v as select 1");
  const std::string id = rows("select rowid from sqlite_master where name = 'a b'")[0];
  // The lookup takes the name in its quotes and finds the bare name stored in sqlite_master.
  EXPECT_EQ(get_sqlite_master_id(db_, "\"a b\"", "table"), std::stoll(id));
  // Case matters here, unlike in SQLite's own name lookup: "A B" doesn't find "a b" and raises 35.
  EXPECT_EQ(error_code_of([&] { get_sqlite_master_id(db_, "A B", "table"); }), 35);
  // The kind must match as well: v exists, but as a view.
  EXPECT_EQ(error_code_of([&] { get_sqlite_master_id(db_, "v", "table"); }), 35);
  EXPECT_TRUE(schema_item_exists(db_, "v", "view"));
  // The same exact comparison, but a missing item is answered with false instead of an error.
  EXPECT_FALSE(schema_item_exists(db_, "V", "view"));
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
