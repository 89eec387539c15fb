// A tile read out of the online layer's SQLite tile cache (Tile_sqlite_cache::
// get_tile: the level's kept query, bound by name, stepped, its blob copied
// out) against a prepared select of the same row through the sqlite3 C API on
// a second connection to the same file. 64 tiles of 16 KB, asked in turn.
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "map_renderer/tiles/cache/tile_sqlite_cache.h"

namespace {

namespace Bench = Kaldo_pelltide::Bench;
namespace mr = Kaldo_pelltide::Map_renderer;

constexpr int tiles = 64;
constexpr int tile_bytes = 16384;

void BM_sqlite_cache_tile(benchmark::State& state) {
  char pattern[] = "/tmp/pelltide_bench_tile_cache_XXXXXX";
  if (mkdtemp(pattern) == nullptr) std::abort();
  const std::string dir = pattern;
  const std::string path = dir + "/tiles.sqlite";
  {
    mr::Tile_sqlite_cache cache;
    if (!cache.open(path, 1)) std::abort();
    std::vector<unsigned char> tile(tile_bytes);
    for (int i = 0; i < tiles; ++i) {
      for (int b = 0; b < tile_bytes; ++b) tile[b] = static_cast<unsigned char>(i * 31 + b * 7);
      if (!cache.store_tile(0, i % 8, i / 8, tile.data(), tile_bytes)) std::abort();
    }

    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "SELECT data FROM lod_0 WHERE rowid == ?1", -1, &select, nullptr) != SQLITE_OK)
      std::abort();
    std::vector<unsigned char> engine_bytes, peer_bytes;
    auto peer_read = [&](int i) {
      sqlite3_bind_int64(select, 1, mr::Tile_sqlite_cache::row_id(i / 8, i % 8));
      if (sqlite3_step(select) == SQLITE_ROW) {
        const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(select, 0));
        peer_bytes.assign(data, data + sqlite3_column_bytes(select, 0));
      }
      sqlite3_reset(select);
    };
    // Both sides must read the same bytes.
    for (int i = 0; i < tiles; ++i) {
      peer_read(i);
      if (!cache.get_tile(engine_bytes, 0, i % 8, i / 8) || engine_bytes != peer_bytes ||
          engine_bytes.size() != tile_bytes)
        std::abort();
    }
    int engine_next = 0, peer_next = 0;
    std::size_t check = 0;
    Bench::side_by_side(
        state,
        [&] {
          const int i = engine_next++ % tiles;
          cache.get_tile(engine_bytes, 0, i % 8, i / 8);
          check += engine_bytes[100];
        },
        [&] {
          peer_read(peer_next++ % tiles);
          check += peer_bytes[100];
        },
        tiles);
    benchmark::DoNotOptimize(check);
    sqlite3_finalize(select);
    sqlite3_close(db);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_sqlite_cache_tile)->Unit(benchmark::kMicrosecond);
