// Test support for the spatial SQL extension: a connection opened after the
// process-wide set-up (so it carries the extension), with helpers that run
// SQL and read single values and error messages through SQLite's C API.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "geodatabase/storage/sqlite_functions.h"
#include "geometry/formats/vq/operator_export_to_vq_shape.h"
#include "geometry/formats/wkt/operator_import_from_wkt.h"
#include "geometry/model/geometry.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "geometry/storage/byte_buffer.h"
#include "tests/geodatabase/geodatabase_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase_test {

/// The SQL literal X'…' of bytes.
inline std::string hex_literal(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out = "X'";
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out + "'";
}

/// The VQ blob the engine writes for the WKT geometry on the grid of the
/// spatial reference `wkid` (the grid st_spatial_reference_systems gives
/// that srid), as an SQL literal.
inline std::string vq_literal(const std::string& wkt, int wkid = 4326) {
  const auto sr = Geometry::Spatial_reference::create(wkid);
  Geometry::Spatial_reference_precision_descriptor grid;
  sr->query_precision_descriptor(grid);
  const auto g =
      Geometry::Operator_import_from_WKT::local()->execute(0, Geometry::Geometry::Geometry_type(0), wkt, nullptr);
  const auto blob = Geometry::export_to_vq_shape_function(g.get(), wkid, grid, nullptr, nullptr);
  return hex_literal(std::string(blob->data(), static_cast<size_t>(blob->size())));
}

class Spatial_db {
 public:
  /// A connection to the file (":memory:" for a private one).
  explicit Spatial_db(const std::string& path = ":memory:") {
    Geodatabase::Sqlite::initialize_process();
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK)
        << (db_ != nullptr ? sqlite3_errmsg(db_) : "");
  }
  ~Spatial_db() { sqlite3_close(db_); }
  Spatial_db(const Spatial_db&) = delete;
  Spatial_db& operator=(const Spatial_db&) = delete;

  sqlite3* handle() const { return db_; }

  /// Runs the SQL; fails the test on an error.
  void exec(const std::string& sql) {
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
        << sql << ": " << (message != nullptr ? message : "");
    sqlite3_free(message);
  }
  /// The error message of the SQL ("" when it succeeds).
  std::string error(const std::string& sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
    std::string text = rc != SQLITE_OK ? (message != nullptr ? message : "error") : "";
    sqlite3_free(message);
    return text;
  }
  /// The first column of the first row as text ("NULL" for null, "" for no
  /// row, "ERROR: <message>" on a failure).
  std::string text(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
      return std::string("ERROR: ") + sqlite3_errmsg(db_);
    }
    std::string result;
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
      const auto* t = sqlite3_column_text(s, 0);
      result = t != nullptr ? reinterpret_cast<const char*>(t) : "NULL";
    } else if (rc != SQLITE_DONE) {
      result = std::string("ERROR: ") + sqlite3_errmsg(db_);
    }
    sqlite3_finalize(s);
    return result;
  }
  /// Every row's first column, as text.
  std::vector<std::string> column(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    std::vector<std::string> rows;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db_) << sql;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      const auto* t = sqlite3_column_text(s, 0);
      rows.emplace_back(t != nullptr ? reinterpret_cast<const char*>(t) : "NULL");
    }
    EXPECT_EQ(rc, SQLITE_DONE) << sqlite3_errmsg(db_) << sql;
    sqlite3_finalize(s);
    return rows;
  }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace Geodatabase_test
}  // namespace Kaldo_pelltide
