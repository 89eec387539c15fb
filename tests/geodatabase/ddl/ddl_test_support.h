// Test support for the table DDL: a geodatabase file in a fresh directory
// with the registry tables and the spatial metadata tables the DDL writes
// into, and a raw connection of the test's own that reads rows back.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "geodatabase/storage/database.h"
#include "tests/geodatabase/geodatabase_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase_test {

// The registry tables as a new geodatabase has them, for files whose catalog
// did not make them.
inline const char* registry_tables_sql() {
  return "CREATE TABLE GDB_Layers (layer_id INTEGER PRIMARY KEY AUTOINCREMENT, description TEXT(65), "
         "table_name TEXT(128) NOT NULL, spatial_column TEXT(128) NOT NULL, eflags INT32 NOT NULL, "
         "layer_mask INT32 NOT NULL, minx FLOAT64 NOT NULL, miny FLOAT64 NOT NULL, maxx FLOAT64 NOT NULL, "
         "maxy FLOAT64 NOT NULL, minz FLOAT64, minm FLOAT64, maxz FLOAT64, maxm FLOAT64, cdate INT64 NOT NULL, "
         "minimum_id INT64, srid INTEGER NOT NULL, base_layer_id INTEGER NOT NULL, "
         "CONSTRAINT layer_uk UNIQUE (table_name,spatial_column));"
         "CREATE TABLE  GDB_TableRegistry (registration_id INTEGER PRIMARY KEY AUTOINCREMENT, "
         "table_name TEXT(128) NOT NULL UNIQUE, rowid_column TEXT(32), description TEXT(65), "
         "object_flags INT32 NOT NULL, registration_date INT64 NOT NULL, minimum_id INT64);"
         "CREATE TABLE GDB_ColumnRegistry (table_name TEXT(128) NOT NULL, column_name TEXT(32) NOT NULL, "
         "qxv_type INT32 NOT NULL, column_size INT32, decimal_digits INT32, description TEXT(65), "
         "object_flags INT32 NOT NULL, object_id INT32, "
         "CONSTRAINT colregistry_pk PRIMARY KEY (table_name,column_name));"
         "CREATE TABLE GDB_RowIDGenerators (registration_id int32 not null, base_id int32 not null, "
         "num_ids int32 not null, last_id int32, "
         "CONSTRAINT gdb_rowid_generators_pk PRIMARY KEY (registration_id,base_id));"
         "create table GDB_TablesModified (table_name text(32) not null, time_last_modified realdate);"
         "insert into GDB_TablesModified values ('gdb_layers', 0), ('GDB_TableRegistry', 0), "
         "('GDB_ColumnRegistry', 0);";
}

// A geodatabase file at `path` with the registry and spatial metadata tables.
inline std::shared_ptr<Geodatabase::Database> make_registry_database(const std::string& path) {
  auto db = Geodatabase::Database::create_database(path, Geodatabase::Create_option::fail_existing, 4096);
  Raw_db probe(path);
  if (probe.text("select count(*) from sqlite_master where name = 'GDB_TableRegistry'") == "0") {
    db->execute_sql_(registry_tables_sql());
  }
  if (probe.text("select count(*) from sqlite_master where name = 'st_geometry_columns'") == "0") {
    db->execute_sql_("select CreateOGCTables()");
  }
  return db;
}

// Every row of the query, its columns joined by "|" ("NULL" for null).
inline std::vector<std::string> rows_of(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db) << " " << sql;
  std::vector<std::string> rows;
  while (s != nullptr && sqlite3_step(s) == SQLITE_ROW) {
    std::string row;
    for (int i = 0; i < sqlite3_column_count(s); ++i) {
      if (i > 0) row += "|";
      const auto* t = sqlite3_column_text(s, i);
      row += t != nullptr ? reinterpret_cast<const char*>(t) : "NULL";
    }
    rows.push_back(row);
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  return rows;
}

}  // namespace Geodatabase_test
}  // namespace Kaldo_pelltide
