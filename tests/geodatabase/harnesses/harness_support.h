// Test support for the geodatabase harnesses: the edited schema (a
// change-tracked point feature class "Parcels" with its spatial index and
// attachments, a table "Notes" and the one-to-many class "ParcelNotes" from
// Parcels' OBJECTID to Notes' PARCEL_ID), its rows, and the whole logical
// content of a file read through sqlite3, to show that a refused write left
// nothing behind.
#pragma once

#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "geodatabase/schema/index_definition.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/tables/table.h"
#include "geometry/model/point.h"
#include "tests/geodatabase/tables/relationship_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase_test {

class Harness_database : public Relationship_database {
 protected:
  void SetUp() override {
    using namespace Geodatabase;
    Relationship_database::SetUp();
    Table_definition definition("Parcels");
    definition.add_field(Field_definition("OBJECTID", Value_type::object_id, 0), Create_option::fail_existing);
    definition.add_field(Field_definition("NAME", Value_type::text, Nullable::nullable, 50),
                         Create_option::fail_existing);
    definition.add_field(Field_definition("POP", Value_type::int32, Nullable::nullable, 0),
                         Create_option::fail_existing);
    definition.add_field(Field_definition("SHAPE", Geometry::Geometry::Geometry_type::point, 4326),
                         Create_option::fail_existing);
    definition.add_index(Index_definition("", Index_definition::Index_type::spatial, "SHAPE"),
                         Create_option::fail_existing);
    definition.set_change_tracked(true);
    definition.enable_attachments();
    db_->create(definition, Create_option::fail_existing);
    make_table("Notes", {{"PARCEL_ID", Value_type::int32}});
    create(relationship("ParcelNotes", "Parcels", "OBJECTID", "PARCEL_ID", "Notes", Cardinality::one_to_many));
  }
};

/// A parcel row: NAME spells the point "x y", so that raw SQL can check the
/// spatial index's box of every stored version against it.
inline Geodatabase::Row_map parcel_row(int pop, int x, int y) {
  Geodatabase::Row_map row;
  row["NAME"] = std::to_string(x) + " " + std::to_string(y);
  row["POP"] = pop;
  row["SHAPE"] = std::shared_ptr<Geometry::Geometry>(std::make_shared<Geometry::Point>(x, y));
  return row;
}

/// Every row of every ordinary table of the file, in rowid order, each value
/// quoted by SQLite: equal texts mean equal content.
inline std::string file_contents(const std::string& path) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  std::ostringstream out;
  const auto each_row = [&](const std::string& sql, const std::function<void(sqlite3_stmt*)>& row) {
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db) << " " << sql;
    while (s != nullptr && sqlite3_step(s) == SQLITE_ROW) row(s);
    sqlite3_finalize(s);
  };
  std::vector<std::string> tables;
  each_row("select name from sqlite_master where type = 'table' and sql not like 'create virtual%' order by name",
           [&](sqlite3_stmt* s) { tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))); });
  each_row("select type, name, sql from sqlite_master order by name", [&](sqlite3_stmt* s) {
    for (int i = 0; i < 3; ++i) {
      const auto* t = sqlite3_column_text(s, i);
      out << (t != nullptr ? reinterpret_cast<const char*>(t) : "NULL") << "\n";
    }
  });
  for (const std::string& table : tables) {
    std::string quoted = "\"";
    for (char c : table) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    quoted += "\"";
    out << table << ":\n";
    each_row("select * from " + quoted, [&](sqlite3_stmt* s) {
      for (int i = 0; i < sqlite3_column_count(s); ++i) {
        const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(s, i));
        const int size = sqlite3_column_bytes(s, i);
        out << sqlite3_column_type(s, i) << ':'
            << std::string(bytes != nullptr ? reinterpret_cast<const char*>(bytes) : "", size) << '|';
      }
      out << "\n";
    });
  }
  sqlite3_close(db);
  return out.str();
}

/// The file's bytes.
inline std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace Geodatabase_test
}  // namespace Kaldo_pelltide
