// Table DDL: the create-table statements, the registry rows of a created
// table read back through SQLite, and names that need their quotes.
#include "geodatabase/ddl/table_ddl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geodatabase/ddl/schema_introspection.h"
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
using Geometry_type = Field_definition::Geometry_type;
using Index_type = Index_definition::Index_type;

// Builds table definitions, has the table DDL turn them into SQL and registry rows, and reads
// those rows back through a connection of the test's own. The definition made here, an object id,
// a name and a global id, is the base of several tests; the flag decides whether it is
// change-tracked. The first tests look at the SQL text alone; the following ones create tables in
// a fresh registry database, so its rows stem from the creation under test. The last ones cover
// names that need quoting and the words and codes for geometry and field types.
Table_definition parcels(bool change_tracked) {
  Table_definition table("Parcels");
  table.add_field(Field_definition("OBJECTID", Value_type::object_id, 0), Create_option::fail_existing);
  table.add_field(Field_definition("Name", Value_type::text, Nullable::nullable, 50), Create_option::fail_existing);
  table.add_field(Field_definition("GlobalID", Value_type::global_id, 0), Create_option::fail_existing);
  table.set_change_tracked(change_tracked);
  return table;
}

TEST(Table_ddl, create_statements) {
  // Without history a row is its own identity, so OBJECTID is the primary key and GlobalID is
  // unique.
  EXPECT_EQ(create_sql(parcels(false)),
            "create table \"Parcels\" (\"OBJECTID\" integer primary key autoincrement, \"Name\" text (50), "
            "\"GlobalID\" uuidtext unique not null)");
  // With history several versions of a row share OBJECTID and GlobalID, so neither can be unique
  // by itself. The key moves to gdb_archive_oid, which numbers versions. A new version starts at
  // the transaction's time and ends at the far date that marks it as current.
  EXPECT_EQ(create_sql(parcels(true)),
            "create table \"Parcels\" (\"OBJECTID\" integer not null, \"Name\" text (50), \"GlobalID\" uuidtext "
            "not null, \"gdb_from_date\" realdate default (gdb_transaction_time()), \"gdb_to_date\" realdate "
            "default (julianday('9999-12-31 23:59:59')), \"gdb_archive_oid\" integer primary key autoincrement)");

  struct Case {
    Field_definition field;
    const char* column;
  };
  const Case cases[] = {
      {Field_definition("Notes", Value_type::text, Nullable::nullable, 0), "\"Notes\" text"},
      {Field_definition("Code", Value_type::int16, Nullable::not_nullable, 0), "\"Code\" int16 not null"},
      {Field_definition("Area", Value_type::float64, Nullable::nullable, 0), "\"Area\" float64"},
      {Field_definition("Land \"use\"", Value_type::date, Nullable::nullable, 0), "\"Land \"\"use\"\"\" realdate"},
  };
  for (const Case& c : cases) {
    std::string sql;
    // This overload writes a single column definition into the string it is given, so each case
    // starts with an empty one.
    create_sql(c.field, sql, false);
    // Width 0 means no width, giving "text" instead of "text (50)". A double quote inside a name
    // is doubled within the quoted identifier.
    EXPECT_EQ(sql, c.column);
  }
}

TEST(Table_ddl, invalid_names_fail_before_anything_is_written) {
  Temp_directory dir;
  auto db = make_registry_database(dir.file("t.geodatabase"));
  Table_definition table = parcels(false);
  // The bad name is on the last field, so it must be found before the table with its valid fields
  // is created.
  table.add_field(Field_definition("a_____b", Value_type::int32, 0), Create_option::fail_existing);
  std::string text;
  EXPECT_EQ(error_code_of([&] { create_table_basic(db, table); }, &text), 31);
  // The error carries the field's name, not the table's.
  EXPECT_EQ(text, "a_____b");
  EXPECT_EQ(rows_of(db->get_file(), "select count(*) from sqlite_master where name = 'Parcels'"),
            std::vector<std::string>{"0"});
}

TEST(Table_ddl, feature_class_registry_rows) {
  Temp_directory dir;
  auto db = make_registry_database(dir.file("t.geodatabase"));
  Table_definition table = parcels(false);
  Field_definition shape("Shape", Geometry_type::point, 4326);
  // Has z but no m; this goes into the layer's flags below.
  shape.set_has_z(true);
  table.add_field(shape, Create_option::fail_existing);
  table.add_field(Field_definition("Area", Value_type::float64, Nullable::nullable, 0), Create_option::fail_existing);
  table.add_field(Field_definition("Doc", Value_type::xml, Nullable::not_nullable, 0), Create_option::fail_existing);
  table.add_index(Index_definition("", Index_type::spatial, "Shape"), Create_option::fail_existing);
  create_table_basic(db, table);

  const std::string file = db->get_file();
  // The flags come to 0x404007, or 4210695 in decimal as SQLite returns it. A table with neither
  // geometry nor tracking has just 3. The last value shows that the description is NULL, not an
  // empty text.
  EXPECT_EQ(rows_of(file, "select table_name, rowid_column, object_flags, minimum_id, description is null from "
                          "GDB_TableRegistry"),
            std::vector<std::string>{"Parcels|OBJECTID|" + std::to_string(0x4007 | 0x400000) + "|1|1"});
  // The generator row starts with last_id 1, and base_id matches the first registered table.
  EXPECT_EQ(rows_of(file, "select base_id, num_ids, last_id from GDB_RowIDGenerators"),
            std::vector<std::string>{"1|-1|1"});
  // A point with z and a spatial index: 0x4410083.
  EXPECT_EQ(rows_of(file, "select table_name, spatial_column, eflags, layer_mask, minx, maxy, minimum_id, srid, "
                          "base_layer_id, cdate = (select registration_date from GDB_TableRegistry) from GDB_Layers"),
            std::vector<std::string>{"Parcels|Shape|" + std::to_string(0x4410083) +
                                     "|0|9.999e+35|-9.999e+35|1|4326|0|1"});
  // Read from the file because the Shape column's object_id must point to this layer.
  const std::string layer = rows_of(file, "select layer_id from GDB_Layers")[0];
  // Rows come in the order of the fields. Flag 4 marks nullable columns and is missing from Doc,
  // which has 128 alone; Shape combines it with 0x8000. Name has its width of 50 as size, while
  // GlobalID has 38 without any width being given.
  EXPECT_EQ(rows_of(file, "select column_name, qxv_type, column_size, decimal_digits, object_flags, object_id from "
                          "GDB_ColumnRegistry where table_name = 'Parcels' order by rowid"),
            (std::vector<std::string>{"OBJECTID|2|0|NULL|3|NULL", "Name|5|50|NULL|4|NULL",
                                      "GlobalID|12|38|NULL|256|NULL", "Shape|8|NULL|NULL|" +
                                      std::to_string(0x8000 | 4) + "|" + layer,
                                      "Area|4|0|0|4|NULL", "Doc|10|NULL|NULL|128|NULL"}));
  // The stamps go by exact name: the first row of the layers is "gdb_layers".
  EXPECT_EQ(rows_of(file, "select table_name from GDB_TablesModified where time_last_modified > 0"),
            (std::vector<std::string>{"GDB_TableRegistry", "GDB_ColumnRegistry"}));
  // The geometry column came from AddGeometryColumn, and the spatial index exists.
  EXPECT_EQ(rows_of(file, "select f_table_name, f_geometry_column, srid from st_geometry_columns"),
            std::vector<std::string>{"Parcels|Shape|4326"});
  // An exact name, so the R-tree's additional tables are not counted.
  EXPECT_EQ(rows_of(file, "select count(*) from sqlite_master where name = 'st_spindex__Parcels_Shape'"),
            std::vector<std::string>{"1"});
}

TEST(Table_ddl, table_without_geometry_has_no_layer) {
  Temp_directory dir;
  auto db = make_registry_database(dir.file("t.geodatabase"));
  Table_definition table("Owners");
  table.add_field(Field_definition("OBJECTID", Value_type::object_id, 0), Create_option::fail_existing);
  table.add_field(Field_definition("Note", Value_type::text, Nullable::not_nullable, 0), Create_option::fail_existing);
  table.add_field(Field_definition("Long", Value_type::text, Nullable::not_nullable, 255), Create_option::fail_existing);
  create_table_basic(db, table);
  const std::string file = db->get_file();
  // The plain value, to which geometry or change tracking add further bits.
  EXPECT_EQ(rows_of(file, "select object_flags from GDB_TableRegistry"), std::vector<std::string>{"3"});
  EXPECT_EQ(rows_of(file, "select count(*) from GDB_Layers"), std::vector<std::string>{"0"});
  // Text is registered by width: Note, without one, gets type 13 and size 0, while Long with 255
  // gets type 5 and that size. Neither may be null, so flag 4 is absent from both.
  EXPECT_EQ(rows_of(file, "select column_name, qxv_type, column_size, object_flags, object_id from GDB_ColumnRegistry"),
            (std::vector<std::string>{"OBJECTID|2|0|3|NULL", "Note|13|0|0|NULL", "Long|5|255|0|NULL"}));
}

TEST(Table_ddl, change_tracked_table_has_history_columns_and_indexes) {
  Temp_directory dir;
  auto db = make_registry_database(dir.file("t.geodatabase"));
  // Creating the table is enough for the history columns and their indexes; no call to
  // setup_change_tracking is needed for them.
  create_table_basic(db, parcels(true));
  const std::string file = db->get_file();
  // 262147 is 0x40000 + 3: the flags of a plain table and the bit for change tracking.
  EXPECT_EQ(rows_of(file, "select object_flags from GDB_TableRegistry"), std::vector<std::string>{"262147"});
  // The index names end in the table's rowid in sqlite_master, so the expected text can't be fixed
  // beforehand.
  const std::string id = rows_of(file, "select rowid from sqlite_master where name = 'Parcels'")[0];
  // Indexes that SQLite makes by itself have no SQL and are skipped. The two unique ones allow an
  // object id one version per start and one per end; as current versions share the same end date,
  // there is at most one of them per id. The third, on both dates, is not unique, since one
  // transaction may write many rows.
  EXPECT_EQ(rows_of(file, "select name, sql from sqlite_master where type = 'index' and tbl_name = 'Parcels' and "
                          "sql is not null order by name"),
            (std::vector<std::string>{
                "GDB_CT1_" + id + "|CREATE UNIQUE INDEX \"GDB_CT1_" + id + "\" on \"Parcels\" (\"OBJECTID\", "
                "\"gdb_from_date\")",
                "GDB_CT2_" + id + "|CREATE UNIQUE INDEX \"GDB_CT2_" + id + "\" on \"Parcels\" (\"OBJECTID\", "
                "\"gdb_to_date\")",
                "GDB_CT4_" + id + "|CREATE INDEX \"GDB_CT4_" + id + "\" on \"Parcels\" (\"gdb_from_date\", "
                "\"gdb_to_date\")"}));
}

// Names that need their quotes, given bare or already quoted: one table,
// registered under the bare name.
TEST(Table_ddl, names_with_quotes_dots_and_spaces) {
  // Pairs of the name as given and as stored. Only a name that is quoted as a whole loses its
  // quotes, and doubled ones inside become single: "a""b" is stored as a"b. A lone quote, as in
  // O"Hare, belongs to the name.
  const std::vector<std::pair<std::string, std::string>> names = {
      {"Land use", "Land use"},     {"roads.2014", "roads.2014"}, {"O\"Hare", "O\"Hare"},
      {"it's", "it's"},             {"\"Quoted\"", "Quoted"},     {"\"a\"\"b\"", "a\"b"},
      {"select", "select"},         {"x\"); drop table t; --", "x\"); drop table t; --"}};
  for (const auto& name : names) {
    SCOPED_TRACE(name.first);
    Temp_directory dir;
    auto db = make_registry_database(dir.file("t.geodatabase"));
    Table_definition table(name.first);
    table.add_field(Field_definition("OBJECTID", Value_type::object_id, 0), Create_option::fail_existing);
    // The column name has a space, a dot and a quote as well, so it needs quoting in the table, in
    // the index and in the registry.
    table.add_field(Field_definition("a b.c\"d", Value_type::int32, Nullable::nullable, 0),
                    Create_option::fail_existing);
    table.add_field(Field_definition("Shape", Geometry_type::polygon, 4326), Create_option::fail_existing);
    table.add_index(Index_definition("", Index_type::spatial, "Shape"), Create_option::fail_existing);
    table.add_index(Index_definition("IX 1.\"x\"", Index_type::ordinary, "a b.c\"d"), Create_option::fail_existing);
    create_table_basic(db, table);
    const std::string file = db->get_file();
    // Lists the tables that are left after the system ones, going by prefix. The escape makes the
    // underscore literal; otherwise it would match any character. Exactly one table may remain,
    // even for the name with a semicolon in it.
    EXPECT_EQ(rows_of(file, "select name from sqlite_master where type = 'table' and name not like 'st\\_%' escape "
                            "'\\' and name not like 'GDB\\_%' escape '\\' and name not like 'sqlite\\_%' escape '\\'"),
              std::vector<std::string>{name.second});
    EXPECT_EQ(rows_of(file, "select table_name from GDB_TableRegistry"), std::vector<std::string>{name.second});
    EXPECT_EQ(rows_of(file, "select table_name from GDB_Layers"), std::vector<std::string>{name.second});
    EXPECT_EQ(rows_of(file, "select distinct table_name from GDB_ColumnRegistry"),
              std::vector<std::string>{name.second});
    // Looked up by the name as given, so reading back has to accept bare and quoted forms just as
    // creation does.
    const auto fields = populate_field_definitions(db, name.first);
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[1].get_name(), "a b.c\"d");
    const auto indexes = populate_index_definitions(db, name.first);
    // The spatial index is reported along with the ordinary one and comes after it.
    ASSERT_EQ(indexes.size(), 2u);
    EXPECT_EQ(indexes[0].get_name(), "IX 1.\"x\"");
    EXPECT_EQ(indexes[1].get_type(), Index_type::spatial);
  }
}

TEST(Table_ddl, type_words) {
  struct Case {
    Geometry_type shape;
    bool z, m;
    const char* ogc;
    const char* dimension;
  };
  // Lines and polygons map to the multi forms except for the single line. The letter z comes
  // before m, in the type word as in the dimension: both give multipolygonzm and xyzm.
  const Case cases[] = {{Geometry_type::point, false, false, "point", "xy"},
                        {Geometry_type::line, true, false, "linestringz", "xyz"},
                        {Geometry_type::multi_point, false, true, "multipointm", "xym"},
                        {Geometry_type::polyline, true, true, "multilinestringzm", "xyzm"},
                        {Geometry_type::polygon, true, true, "multipolygonzm", "xyzm"}};
  for (const Case& c : cases) {
    Field_definition field("Shape", c.shape, 4326);
    field.set_has_z(c.z);
    field.set_has_m(c.m);
    EXPECT_EQ(ogc_type_string(field), c.ogc);
    EXPECT_EQ(dimension_string(field), c.dimension);
  }
  // An envelope is a geometry type but has no word for a column, so it raises 77.
  EXPECT_EQ(error_code_of([] { ogc_type_string(Field_definition("Shape", Geometry_type::envelope, 4326)); }), 77);
  // Likewise a field of type none has no registry number and ends in the same code.
  EXPECT_EQ(error_code_of([] { qxv_field_type(Field_definition("x", Value_type::none, 0)); }), 77);
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
