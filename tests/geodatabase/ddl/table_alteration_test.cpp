// Table drop, rename and alteration: what each leaves in the file (tables,
// registry rows, geometry metadata, edit views, generator rows), rewrites
// that rename, add and untrack fields, and the stamp pin of a failed copy.
#include "geodatabase/ddl/table_alteration.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "geodatabase/core/row_value.h"
#include "geodatabase/ddl/index_ddl.h"
#include "geodatabase/storage/rowid_generators.h"
#include "tests/geodatabase/ddl/tracked_table_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::error_code_of;
using Geodatabase_test::make_registry_database;
using Geodatabase_test::Rows;
using Geodatabase_test::rows_of;
using Geodatabase_test::Temp_directory;
using Geodatabase_test::tracked_table;
using Geodatabase_test::Tracked_database;
using Index_type = Index_definition::Index_type;

// What the file holds for a table name (any case): table, registry rows,
// geometry metadata, views and triggers.
Rows traces(const std::shared_ptr<Database>& db, const std::string& name) {
  // The name becomes a string literal for LIKE, which ignores the case of ASCII letters, so
  // leftovers under another spelling show up too.
  const std::string n = "'" + name + "'";
  // Each row starts with the place it was found in, and the final order by makes the list
  // comparable. Triggers on the edit view carry the view's name in tbl_name, hence the _evw
  // pattern; the R-tree's own tables are found by their st_spindex__ name. The column count
  // appears only when above zero, so a table that is wholly gone gives an empty list.
  return rows_of(db->get_file(),
                 "select 'master ' || type || ' ' || name from sqlite_master where (tbl_name like " + n +
                     " or tbl_name like " + n + " || '_evw' or name like 'st_spindex__' || " + n +
                     " || '%') and type in ('table', 'view', 'trigger') union all "
                     "select 'registry ' || table_name from GDB_TableRegistry where table_name like " + n +
                     " union all select 'columns ' || count(*) from GDB_ColumnRegistry where table_name like " + n +
                     " having count(*) > 0 union all select 'layers ' || table_name from GDB_Layers where table_name "
                     "like " + n + " union all select 'geometry ' || f_table_name from st_geometry_columns where "
                     "f_table_name like " + n + " order by 1");
}

Table_definition feature_class(const std::string& name) {
  Table_definition table = tracked_table(name);
  table.add_field(Field_definition("Shape", Field_definition::Geometry_type::point, 4326),
                  Create_option::fail_existing);
  // The index is given no name; get_spatial_index_name() on the table tells which one it goes by.
  table.add_index(Index_definition("", Index_type::spatial, "Shape"), Create_option::fail_existing);
  return table;
}

TEST(Table_alteration, drop_keeps_the_generator_row) {
  Temp_directory dir;
  auto db = make_registry_database(dir.file("t.geodatabase"));
  // Three shapes of table go through the drop: one without geometry, one with geometry but no
  // spatial index, and one with geometry, spatial index and change tracking.
  Table_definition plain("Owners");
  plain.add_field(Field_definition("OBJECTID", Value_type::object_id, 0), Create_option::fail_existing);
  create_table_basic(db, plain);
  Table_definition unindexed = feature_class("Roads");
  // Leaves a geometry column without its index, so the drop must cope with there being no
  // st_spindex__ table.
  unindexed.delete_index(unindexed.get_spatial_index_name());
  create_table_basic(db, unindexed);
  create_table_basic(db, feature_class("Parcels"));
  // Adds the edit view Parcels_evw and its insert, update and delete triggers, which creating the
  // table alone does not.
  setup_change_tracking(db, feature_class("Parcels"), Item_type::table);
  // The four registered columns are the three of tracked_table and Shape; the history columns have
  // no registry rows.
  EXPECT_EQ(traces(db, "Parcels"),
            (Rows{"columns 4", "geometry Parcels", "layers Parcels", "master table Parcels",
                  "master table st_spindex__Parcels_Shape", "master table st_spindex__Parcels_Shape_node",
                  "master table st_spindex__Parcels_Shape_parent", "master table st_spindex__Parcels_Shape_rowid",
                  "master trigger Parcels_evw_delete", "master trigger Parcels_evw_insert",
                  "master trigger Parcels_evw_update", "master trigger st_delete_trigger_Parcels_Shape",
                  "master trigger st_insert_trigger_Parcels_Shape", "master trigger st_update1_trigger_Parcels_Shape",
                  "master trigger st_update_trigger_Parcels_Shape", "master view Parcels_evw", "registry Parcels"}));
  // Given in quotes and in another case, the name must still reach the table, its registry rows
  // and its view.
  drop_table_basic(db, "\"PARCELS\"");
  drop_table_basic(db, "Owners");
  drop_table_basic(db, "Roads");
  EXPECT_TRUE(traces(db, "Parcels").empty());
  EXPECT_TRUE(traces(db, "Roads").empty());
  EXPECT_TRUE(traces(db, "Owners").empty());
  // One row for each of the three tables created, although all three tables are gone by now.
  EXPECT_EQ(rows_of(db->get_file(), "select count(*) from GDB_RowIDGenerators"), Rows{"3"});
  // A failed drop leaves everything: the table is gone already.
  EXPECT_NE(error_code_of([&] { drop_table_basic(db, "Owners"); }), -1);
}

TEST(Table_alteration, renames) {
  // A new name, a change of case only, and a name with a space and a dot that works only in
  // quotes. The case-only one is special because SQLite regards both spellings as the same table.
  for (const std::string target : {"Blocks", "PARCELS", "Land use.2"}) {
    SCOPED_TRACE(target);
    Tracked_database t;
    t.edit(1, "insert into Parcels_evw (Name, GlobalID) values ('a', 'G1')");
    rename_table_basic(t.db, "Parcels", target);
    // The edit view went with the old name; the versions and registration follow the table.
    EXPECT_EQ(t.rows("select count(*) from sqlite_master where name like '%_evw%'"), Rows{"0"});
    // The version written at hour 1 keeps its stamps: a rename is not an edit.
    EXPECT_EQ(t.versions(target), Rows{"1|a|1|inf"});
    // Compared exactly, so for PARCELS this shows that the registry took over the new spelling.
    EXPECT_EQ(t.rows("select table_name from GDB_TableRegistry"), Rows{target});
    EXPECT_EQ(t.rows("select distinct table_name from GDB_ColumnRegistry"), Rows{target});
    // Each underscore in LIKE stands for one character, so this looks for names of one fixed
    // length that begin with t; the rename may leave none behind.
    EXPECT_EQ(t.rows("select count(*) from sqlite_master where name like 't________________________________'"),
              Rows{"0"});
    // Needed before the next edit, since the rename removed the view and this call makes one for
    // the new name.
    setup_change_tracking(t.db, tracked_table(target), Item_type::table);
    // The suffix goes inside the quotes: "Land use.2_evw" is one identifier.
    t.edit(2, "update " + quote_identifier(target + "_evw") + " set Name = 'b'");
    // The update at hour 2 ends the first version at 2 and starts the next at the same hour, so
    // the history goes on across the rename.
    EXPECT_EQ(t.versions(target), (Rows{"1|a|1|2", "1|b|2|inf"}));
  }
  // A feature class takes its geometry metadata and spatial index along.
  Tracked_database t;
  create_table_basic(t.db, feature_class("Roads"));
  // Only the case differs, so the exact comparisons below fail if any of the three places keeps
  // the old spelling.
  rename_table_basic(t.db, "Roads", "ROADS");
  EXPECT_EQ(t.rows("select f_table_name from st_geometry_columns"), Rows{"ROADS"});
  EXPECT_EQ(t.rows("select table_name from GDB_Layers"), Rows{"ROADS"});
  // The spatial index has the table name within its own name and must be renamed along with it.
  EXPECT_EQ(t.rows("select count(*) from sqlite_master where name = 'st_spindex__ROADS_Shape'"), Rows{"1"});
}

TEST(Table_alteration, in_place) {
  Tracked_database t;
  const Field_definition notes("Notes", Value_type::text, Nullable::nullable, 20);
  const Index_definition by_name("IX_Name", Index_type::ordinary, "Name");
  // A tracked table can't take a new field in place: the call raises 83. The index passed along
  // isn't created either, or the next call, which creates IX_Name again, would fail.
  EXPECT_EQ(error_code_of([&] { alter_table_in_place(t.db, "Parcels", {&notes}, {&by_name}, {}, true); }), 83);
  EXPECT_EQ(t.rows("select count(*) from GDB_ColumnRegistry where column_name = 'Notes'"), Rows{"0"});
  // Indexes alone are allowed on a tracked table. The lists are fields to add, indexes to add and
  // indexes to drop.
  alter_table_in_place(t.db, "Parcels", {}, {&by_name}, {}, true);
  EXPECT_EQ(t.rows("select sql from sqlite_master where name = 'IX_Name'"),
            Rows{"CREATE INDEX \"IX_Name\" on \"Parcels\" (\"Name\")"});

  Table_definition owners("Owners");
  owners.add_field(Field_definition("OBJECTID", Value_type::object_id, 0), Create_option::fail_existing);
  owners.add_field(Field_definition("Name", Value_type::text, 0), Create_option::fail_existing);
  create_table_basic(t.db, owners);
  const Index_definition owner_name("IX_Owner", Index_type::unique, "Name");
  // Without tracking, a field and an index can be added in one call.
  alter_table_in_place(t.db, "Owners", {&notes}, {&owner_name}, {}, false);
  alter_table_in_place(t.db, "Owners", {}, {}, {&owner_name}, false);
  // SQLite adds a column by extending the stored statement, so Notes stands last, with its width
  // in brackets.
  EXPECT_EQ(t.rows("select sql from sqlite_master where name = 'Owners'"),
            Rows{"CREATE TABLE \"Owners\" (\"OBJECTID\" integer primary key autoincrement, \"Name\" text, "
                 "\"Notes\" text (20))"});
  // Type 5 and size 20 come from text of width 20, and flag 4 marks a nullable field. Only a
  // geometry column has an object_id.
  EXPECT_EQ(t.rows("select qxv_type, column_size, object_flags, object_id from GDB_ColumnRegistry where column_name "
                   "= 'Notes'"),
            Rows{"5|20|4|NULL"});
  EXPECT_EQ(t.rows("select count(*) from sqlite_master where name = 'IX_Owner'"), Rows{"0"});
}

TEST(Table_alteration, rewrite_renames_and_adds_fields) {
  Tracked_database t;
  t.edit(1, "insert into Parcels_evw (Name, GlobalID) values ('a', 'G1'), ('b', 'G2')");
  std::vector<Field_definition> fields = tracked_table("Parcels").get_fields();
  // The field keeps its place in the list and changes only its name; its values must come over
  // from Name.
  fields[1].set_name("Title");
  fields.emplace_back("Notes", Value_type::text, Nullable::nullable, 0);
  const std::vector<Index_definition> indexes = {Index_definition("UX_Title", Index_type::unique, "Title")};
  // The set names the fields that have no source column. Notes is in it and starts as NULL; Title
  // is not, so it is filled from the old column.
  alter_table_rewrite(t.db, "Parcels", fields, indexes, {"Notes"}, true);
  // The rewritten table needs its edit view again. The definition lists no indexes, as UX_Title
  // was already created by the rewrite.
  setup_change_tracking(t.db, [&] {
    Table_definition rewritten("Parcels");
    rewritten.set_fields_and_indexes_(std::vector<Field_definition>(fields), {});
    rewritten.set_change_tracked(true);
    return rewritten;
  }(), Item_type::table);
  // The comparison gives 1 where gdb_to_date is the far end date, meaning that the copied rows are
  // still the current versions.
  EXPECT_EQ(t.rows("select OBJECTID, Title, GlobalID, Notes, gdb_to_date = julianday('9999-12-31 23:59:59') from "
                   "Parcels order by 1"),
            (Rows{"1|a|G1|NULL|1", "2|b|G2|NULL|1"}));
  EXPECT_EQ(t.rows("select table_name from GDB_TableRegistry"), Rows{"Parcels"});
  // The table used during the rewrite must not survive under its temporary name.
  EXPECT_EQ(t.rows("select count(*) from sqlite_master where name like '%__temp%'"), Rows{"0"});
  // The true passed to the rewrite reaches the index too: uniqueness covers gdb_to_date, so that
  // old versions may repeat a title.
  EXPECT_EQ(t.rows("select sql from sqlite_master where name = 'UX_Title'"),
            Rows{"CREATE UNIQUE INDEX \"UX_Title\" on \"Parcels\" (\"Title\", gdb_to_date)"});
  // The change-tracking indexes came with the new table, under its new id.
  EXPECT_EQ(t.rows("select count(*) from sqlite_master where name like 'GDB_CT%' and tbl_name = 'Parcels'"),
            Rows{"3"});
  // The new registration's counter starts past the copied ids, as the schema update sets it.
  initialize_oid_for_base_table(t.db, "Parcels", "OBJECTID");
  t.edit(2, "insert into Parcels_evw (Title, GlobalID) values ('c', 'G3')");
  // Ids 1 and 2 came over with the copy, so the next one is 3.
  EXPECT_EQ(t.rows("select OBJECTID from Parcels_evw where Title = 'c'"), Rows{"3"});
}

TEST(Table_alteration, rewrite_without_tracking_keeps_current_versions) {
  Tracked_database t;
  t.edit(1, "insert into Parcels_evw (Name, GlobalID) values ('a', 'G1'), ('b', 'G2')");
  // Three versions are now stored: 'a' for hours 1 to 2, 'a2' from hour 2 on, and 'b' for hours 1
  // to 2. Only 'a2' is current.
  t.edit(2, "update Parcels_evw set Name = 'a2' where OBJECTID = 1; delete from Parcels_evw where OBJECTID = 2");
  // Has to come before the rewrite, which is then told that the table is not tracked.
  disable_change_tracking(t.db, "Parcels");
  alter_table_rewrite(t.db, "Parcels", tracked_table("Parcels").get_fields(), {}, {}, false);
  // Julian dates count days, so the difference times 24 gives hours: 2/24 of a day becomes 2. The
  // rounding absorbs the digits that to_string cuts off.
  const std::string base = std::to_string(t.at(0).to_julian_date());
  // The surviving row keeps the stamp of its own write at hour 2, not the time of the copy.
  EXPECT_EQ(t.rows("select OBJECTID, Name, cast(round((gdb_from_date - " + base + ") * 24) as int) from Parcels"),
            Rows{"1|a2|2"});
  // A tracked table has 262147 here, which is 0x40000 + 3; without tracking 3 is left.
  EXPECT_EQ(t.rows("select object_flags from GDB_TableRegistry"), Rows{"3"});
}

// A copy that fails must not leave the connection's stamps pinned: later
// transactions stamp their own time again.
TEST(Table_alteration, failed_rewrite_unpins_the_stamp) {
  Tracked_database t;
  // Name is left out and so is NULL, which sets up the failure below.
  t.edit(1, "insert into Parcels_evw (GlobalID) values ('G1')");
  // Name becomes Title, not nullable: the copy of the row without a name fails.
  std::vector<Field_definition> fields = tracked_table("Parcels").get_fields();
  fields[1].set_name("Title");
  fields[1].set_nullable(false);
  // The copy breaks the not-null rule of the new table, and the rewrite raises 18.
  EXPECT_EQ(error_code_of([&] { alter_table_rewrite(t.db, "Parcels", fields, {}, {}, true); }), 18);
  // A transaction of hour 5 on the same connection; a stamp still pinned by the failed copy would
  // show up in place of the 5.
  auto transaction = t.begin(5);
  t.db->execute_sql_("insert into Parcels_evw (Name, GlobalID) values ('a', 'G1')");
  transaction->commit();
  // The first row also shows that the old table is still there, with its column Name and its
  // original stamps.
  EXPECT_EQ(t.versions(), (Rows{"1|NULL|1|inf", "2|a|5|inf"}));
}

TEST(Table_alteration, value_types_and_domains) {
  struct Case {
    Row_value value;
    Value_type field;
    bool match;
  };
  // Integers of either size fit an object id and text fits xml, but a double doesn't fit int32 and
  // plain text is not accepted as a global id.
  const Case cases[] = {{Row_value(7), Value_type::object_id, true},
                        {Row_value(7LL), Value_type::object_id, true},
                        {Row_value("<x/>"), Value_type::xml, true},
                        {Row_value(2.5), Value_type::int32, false},
                        {Row_value(2.5), Value_type::float64, true},
                        {Row_value("x"), Value_type::global_id, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(check_data_type_match(c.value, Field_definition("f", c.field, 0)), c.match)
        << static_cast<int>(c.value.get_type()) << " in " << static_cast<int>(c.field);
  }

  Table_definition table = tracked_table("Pipes");
  table.add_field(Field_definition("Kind", Value_type::int32, 0), Create_option::fail_existing);
  table.add_field(Field_definition("Material", Value_type::text, 0), Create_option::fail_existing);
  // Makes Kind the subtype field, with code 1 for "Main"; the domain set for subtype 1 below
  // refers to that code.
  table.enable_subtypes("Kind", 1, "Main");
  std::vector<Field_definition>& fields = table.get_fields_();
  // Indexes 3 and 4 are Kind and Material, added after the three fields of tracked_table.
  fields[3].set_domain("Material");
  fields[4].set_domain("Condition");
  fields[4].set_domain_for_subtype(1, "Material");
  // Material is referenced twice, by the field Kind and by subtype 1 of the field Material, but is
  // listed once. The subtype's domain doesn't hide the field's own, Condition.
  EXPECT_EQ(get_referenced_domains(table), (std::set<std::string>{"Condition", "Material"}));
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
