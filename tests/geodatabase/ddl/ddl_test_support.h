// Test support for the table DDL: a file in a fresh directory with the
// registry tables and the spatial metadata tables the DDL writes into, and a
// raw connection of the test's own that reads rows back.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "geodatabase/catalog/system_tables.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/storage/sqlite_functions.h"
#include "tests/geodatabase/geodatabase_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase_test {

// A SQLite file at `path` with the registry and spatial metadata tables of a
// geodatabase but no catalog items, so that every registry row a test reads
// is the DDL's own; the modification stamps start at 0.
inline std::shared_ptr<Geodatabase::Database> make_registry_database(const std::string& path) {
  namespace System_tables = Geodatabase::System_tables;
  auto db = Geodatabase::Sqlite::create_database(path, false, 4096);
  for (const char* statement : {System_tables::create_layers, System_tables::create_table_registry,
                                System_tables::create_column_registry, System_tables::create_rowid_generators,
                                System_tables::create_tables_modified}) {
    db->execute_sql_(statement);
  }
  db->execute_sql_("insert into GDB_TablesModified values ('gdb_layers', 0), ('GDB_TableRegistry', 0), "
                   "('GDB_ColumnRegistry', 0); select CreateOGCTables()");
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
