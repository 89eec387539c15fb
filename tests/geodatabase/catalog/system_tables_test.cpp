// A new geodatabase file checked from outside: through SQLite's C interface
// and the sqlite3 command-line program.
#include "geodatabase/catalog/system_tables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "geodatabase/storage/database.h"
#include "tests/geodatabase/geodatabase_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::error_code_of;
using Geodatabase_test::Raw_db;
using Geodatabase_test::Temp_directory;

// What the sqlite3 program prints for the SQL on the file, opened read-only.
std::string cli(const std::string& path, const std::string& sql) {
  const std::string command = "sqlite3 -readonly '" + path + "' \"" + sql + "\" 2>&1";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  std::string out;
  char buffer[512];
  while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  if (pipe != nullptr) ::pclose(pipe);
  return out;
}

using System_tables_test = Geodatabase_test::New_geodatabase_file;

TEST_F(System_tables_test, registry_tables_as_written_with_their_first_rows) {
  Raw_db raw(path_);
  EXPECT_EQ(raw.text("PRAGMA application_id"), "1264675940");
  // SQLite keeps each statement as written after its "CREATE TABLE " (the
  // two blanks before GDB_TableRegistry are made one there).
  EXPECT_EQ(std::string(System_tables::create_table_registry).substr(0, 31), "CREATE TABLE  GDB_TableRegistry");
  for (const char* statement :
       {System_tables::create_layers, System_tables::create_table_registry, System_tables::create_column_registry,
        System_tables::create_rowid_generators, System_tables::create_version, System_tables::create_tables_modified,
        System_tables::create_tables_last_modified}) {
    std::string stored = statement;
    if (stored.compare(0, 14, "CREATE TABLE  ") == 0) stored.erase(13, 1);
    EXPECT_EQ(raw.text("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND sql = '" + stored + "'"), "1")
        << statement;
  }
  EXPECT_EQ(raw.text("SELECT group_concat(name || ' ' || type || ' ' || \"notnull\" || pk, ', ') FROM "
                     "pragma_table_info('GDB_Layers') WHERE cid BETWEEN 9 AND 14"),
            "maxy FLOAT64 10, minz FLOAT64 00, minm FLOAT64 00, maxz FLOAT64 00, maxm FLOAT64 00, cdate INT64 10");
  EXPECT_EQ(raw.text("SELECT count(*) || ' ' || group_concat(major || ',' || minor || ',' || bugfix || ',' || "
                     "description || ',' || release || ',' || qxvsvr_rel_low) FROM GDB_Version"),
            "1 10,2,2,10.2.2 geodatabase,103003,93001");
  EXPECT_EQ(raw.text("SELECT group_concat(table_name, ',') FROM (SELECT table_name FROM GDB_TablesModified "
                     "WHERE time_last_modified > 2400000 ORDER BY rowid)"),
            "gdb_layers,GDB_TableRegistry,GDB_ColumnRegistry");
  EXPECT_EQ(raw.text("SELECT group_concat(table_name || ':' || last_modified_count, ',') FROM "
                     "(SELECT * FROM GDB_tables_last_modified ORDER BY rowid)"),
            "GDB_ItemTypes:1,GDB_ItemRelationshipTypes:1,GDB_Items:3,GDB_ItemRelationships:1");
  // The spatial type tables of the spatial SQL are there too.
  EXPECT_EQ(raw.text("SELECT count(*) FROM sqlite_master WHERE name = 'st_geometry_columns'"), "1");
}

TEST_F(System_tables_test, item_tables_are_registered_like_user_tables) {
  Raw_db raw(path_);
  EXPECT_EQ(raw.text("SELECT group_concat(table_name || ':' || rowid_column || ':' || object_flags, ',') FROM "
                     "(SELECT * FROM GDB_TableRegistry ORDER BY registration_id)"),
            "GDB_ItemTypes:ObjectID:3,GDB_ItemRelationshipTypes:ObjectID:3,GDB_Items:ObjectID:4210695,"
            "GDB_ItemRelationships:ObjectID:4194307");
  // The next object ids: past the type rows, past the three first items.
  EXPECT_EQ(raw.text("SELECT group_concat(base_id, ',') FROM (SELECT base_id FROM GDB_RowIDGenerators "
                     "ORDER BY registration_id)"),
            "35,19,4,1");
  EXPECT_EQ(raw.text("SELECT table_name || ' ' || spatial_column || ' ' || srid FROM GDB_Layers"),
            "GDB_Items Shape 4326");
  // Global ids of the two type tables carry no flag; nullable columns 4.
  EXPECT_EQ(
      raw.text(
          "SELECT group_concat(table_name || '.' || column_name || ':' || qxv_type || ':' || object_flags, "
          "',') FROM (SELECT * FROM GDB_ColumnRegistry WHERE column_name IN ('UUID', 'Shape', 'Definition', 'Name') "
          "ORDER BY rowid)"),
      "GDB_ItemTypes.UUID:12:0,GDB_ItemTypes.Name:5:0,GDB_ItemRelationshipTypes.UUID:12:0,"
      "GDB_ItemRelationshipTypes.Name:5:0,GDB_Items.UUID:12:256,GDB_Items.Name:5:4,"
      "GDB_Items.Definition:10:132,GDB_Items.Shape:8:32772,GDB_ItemRelationships.UUID:12:256");
  EXPECT_EQ(raw.text("SELECT count(*) FROM sqlite_master WHERE name = 'st_spindex__GDB_Items_Shape' AND "
                     "sql LIKE '%rtree%'"),
            "1");
  EXPECT_EQ(raw.text("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'SearchableName' AND "
                     "sql LIKE '%UNIQUE%'"),
            "1");
  EXPECT_NE(raw.text("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND tbl_name = 'GDB_Items'"), "0");
}

TEST_F(System_tables_test, first_items_in_order) {
  Raw_db raw(path_);
  EXPECT_EQ(raw.text("SELECT group_concat(ObjectID || '|' || Type || '|' || Name || '|' || "
                     "ifnull(PhysicalName, 'NULL') || '|' || Path || '|' || Properties, ' ') FROM "
                     "(SELECT * FROM GDB_Items ORDER BY ObjectID)"),
            "1|{F3783E6F-65CA-4514-8315-CE3985DAD3B1}|||\\|1 "
            "2|{C673FE0F-7280-404F-8532-20755DD8FC06}|Workspace|WORKSPACE||0 "
            "3|{DC64B6E4-DC0F-43BD-B4F5-F22385DCF055}|DEFAULT|DEFAULT||1");
  EXPECT_EQ(raw.text("SELECT count(DISTINCT UUID) FROM GDB_Items WHERE UUID GLOB "
                     "'{[0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F]-"
                     "[0-9A-F][0-9A-F][0-9A-F][0-9A-F]-4[0-9A-F][0-9A-F][0-9A-F]-*}'"),
            "3");
  EXPECT_EQ(raw.text("SELECT count(*) FROM GDB_Items WHERE DatasetSubtype1 IS NULL AND Documentation IS NULL AND "
                     "Shape IS NULL"),
            "3");
  EXPECT_EQ(raw.text("SELECT substr(Definition, 1, 43) FROM GDB_Items WHERE ObjectID = 2"),
            "<DEWorkspace xsi:type=\"typens:DEWorkspace\" ");
  EXPECT_EQ(raw.text("SELECT substr(Definition, 1, 57) FROM GDB_Items WHERE ObjectID = 3"),
            "<GPHistoricalMarker xsi:type=\"typens:GPHistoricalMarker\" ");
  EXPECT_EQ(raw.text("SELECT count(*) FROM GDB_ItemRelationships"), "0");
}

TEST_F(System_tables_test, the_command_line_program_reads_the_file) {
  EXPECT_EQ(cli(path_,
                "PRAGMA integrity_check; PRAGMA application_id; SELECT count(*) FROM GDB_ItemTypes; "
                "SELECT count(*) FROM GDB_ItemRelationshipTypes; SELECT Name FROM GDB_Items ORDER BY ObjectID;"),
            "ok\n1264675940\n34\n18\n\nWorkspace\nDEFAULT\n");
  const std::string schema = cli(path_, ".schema GDB_Version");
  EXPECT_EQ(schema, std::string(System_tables::create_version) + ";\n");
}

TEST_F(System_tables_test, searchable_names_are_unique_per_type) {
  auto db = Database::open_database(path_);
  const auto insert = [&](const char* type, const char* name) {
    return error_code_of([&] {
      db->execute_sql_(std::string("INSERT INTO GDB_Items (UUID, Type, Name, PhysicalName) VALUES ('{") + name + type +
                       "}', '" + type + "', '" + name + "', upper('" + name + "'))");
    });
  };
  EXPECT_EQ(insert("{C29DA988-8C3E-45F7-8B5C-18E51EE7BEB4}", "Slope"), -1);
  EXPECT_NE(insert("{C29DA988-8C3E-45F7-8B5C-18E51EE7BEB4}", "slope"), -1);
  EXPECT_EQ(insert("{8C368B12-A12E-4C7E-9638-C9C64E69E98F}", "Slope"), -1);
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
