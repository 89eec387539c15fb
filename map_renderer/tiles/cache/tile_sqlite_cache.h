// Tile_sqlite_cache: the temporary SQLite file in which an online tiled layer
// keeps the tiles its host delivered: one table "lod_<i>" per level, a tile's
// row id being row x 2^32 + column (column as unsigned 32 bits). The file is
// stamped with application_id and deleted when the cache closes. Not
// thread-safe: its owner serialises every call (the layer's cache mutex).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct sqlite3_stmt;

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace Database {
class Connection;
}

class Tile_sqlite_cache {
 public:
  // Stamped into the file's header ("PRAGMA application_id"); only a file
  // bearing it is ever deleted to make room for a new cache.
  static constexpr std::int32_t application_id = 0x506c5443;
  // Statement-cache key offset of the per-level queries; inserts use the
  // level itself.
  static constexpr int query_key_offset = 1 << 30;

  Tile_sqlite_cache() = default;
  ~Tile_sqlite_cache();
  Tile_sqlite_cache(const Tile_sqlite_cache&) = delete;
  Tile_sqlite_cache& operator=(const Tile_sqlite_cache&) = delete;

  // Closes any open cache, then creates an empty one at path with level_count
  // tables, in one transaction. A file already at path is deleted first only
  // when it is a cache this engine made (its header carries application_id);
  // any other file makes this fail and is left as it is. False also for an
  // empty path, no levels, or any SQLite failure (nothing is left open then).
  bool open(const std::string& path, int level_count);
  // Drops the connection; its file is deleted.
  void close();
  bool is_open() const { return connection_ != nullptr; }

  // The stored bytes of the tile (replacing bytes' content); false when the
  // cache is closed, the tile is absent or holds no bytes.
  bool get_tile(std::vector<unsigned char>& bytes, int level, int column, int row);
  // Stores (or replaces) the tile's length bytes; false when closed, when
  // length < 1 or on an SQLite failure.
  bool store_tile(int level, int column, int row, const unsigned char* data, int length);

  // row x 2^32 + column, the column taken as unsigned 32 bits.
  static std::int64_t row_id(int row, int column);
  // Whether the first size bytes of a file are an SQLite header carrying
  // application_id (size below the 100-byte header: false).
  static bool is_own_header(const unsigned char* bytes, std::size_t size);

 private:
  // The statement kept under key in the connection's statement cache,
  // prepared from sql when missing; null when that fails.
  sqlite3_stmt* statement_(int key, const std::string& sql);

  std::shared_ptr<Database::Connection> connection_;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
