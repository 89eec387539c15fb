// Test support of the derived tiled layers and their caches: a read-only raw
// SQLite look at a cache file, and what make_tile_caches.py gives the
// layers' tiles (their colours, and the service host's tile files).
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tile_cache_fixtures.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace Tile_cache_test {

using Bytes = std::vector<unsigned char>;

// A second connection, read-only, so that it never changes what it looks at.
class Raw_sqlite_file {
 public:
  explicit Raw_sqlite_file(const std::string& path) {
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  }
  ~Raw_sqlite_file() { sqlite3_close(db_); }
  Raw_sqlite_file(const Raw_sqlite_file&) = delete;
  Raw_sqlite_file& operator=(const Raw_sqlite_file&) = delete;

  // Column 0 of the first row, -1 without one.
  std::int64_t integer(const std::string& sql) const {
    sqlite3_stmt* statement = nullptr;
    std::int64_t value = -1;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
      value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return value;
  }
  // Column 0 of the first row as bytes, empty without one.
  Bytes blob(const std::string& sql) const {
    sqlite3_stmt* statement = nullptr;
    Bytes out;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(statement, 0));
      out.assign(data, data + sqlite3_column_bytes(statement, 0));
    }
    sqlite3_finalize(statement);
    return out;
  }
  // The blob a tile table holds for (row, column); empty when none.
  Bytes tile(int level, int row, int column) const {
    sqlite3_stmt* statement = nullptr;
    Bytes out;
    const std::string sql = "SELECT data FROM lod_" + std::to_string(level) + " WHERE rowid = ?";
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
      sqlite3_bind_int64(statement, 1, (std::int64_t(row) << 32) + std::uint32_t(column));
      if (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(statement, 0));
        out.assign(data, data + sqlite3_column_bytes(statement, 0));
      }
    }
    sqlite3_finalize(statement);
    return out;
  }
  std::vector<std::string> tables() const {
    sqlite3_stmt* statement = nullptr;
    std::vector<std::string> names;
    if (sqlite3_prepare_v2(db_, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &statement,
                           nullptr) == SQLITE_OK)
      while (sqlite3_step(statement) == SQLITE_ROW)
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    return names;
  }

 private:
  sqlite3* db_ = nullptr;
};

// The colour of a layer tile (0xAARRGGBB): red from the column, green from
// the row, blue from the level.
inline std::uint32_t tile_argb(int level, int row, int column) {
  return 0xFF000000u | std::uint32_t(16 + 29 * column) << 16 | std::uint32_t(16 + 29 * row) << 8 |
         std::uint32_t(60 + 120 * level);
}

// The PNG file the service host serves for a tile; empty when there is none.
inline Bytes service_tile_file(int level, int row, int column) {
  std::ifstream in(std::string(PELLTIDE_TILE_CACHES) + "/service_tiles/" + std::to_string(level) + "/" +
                       std::to_string(row) + "/" + std::to_string(column) + ".png",
                   std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace Tile_cache_test
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
