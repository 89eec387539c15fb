/*
 * Runs the tile cache against real SQLite files in a fresh temporary folder for each fixture test.
 * Results are checked from two sides: through the cache's own calls, and from outside through a
 * separate raw SQLite reader or plain reads of the file's bytes. A cache file lives from open() to
 * close() or destruction, so the outside checks must happen while the cache is open. The
 * application id ties the tests together: it is what separates a left-over cache, which may be
 * replaced, from a file that must be kept.
 */
#include "map_renderer/tiles/cache/tile_sqlite_cache.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/map_renderer/tiles/tile_cache_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<unsigned char>;

using Raw_file = Tile_cache_test::Raw_sqlite_file;

// Opens its own connection, which creates the file if there is none, and closes it before
// returning, so the caller can read finished bytes. A failed ASSERT leaves only this helper; the
// calling test goes on.
void run_sql_(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  sqlite3_close(db);
}

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened also reads as an
// empty string, so existence needs its own check.
std::string read_all_(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Tile_sqlite_cache_test : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/pelltide_tile_cache_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    path_ = dir_ + "/tiles.sqlite";
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string dir_;
  std::string path_;
};

TEST_F(Tile_sqlite_cache_test, open_makes_one_stamped_table_per_level_and_close_deletes_the_file) {
  Tile_sqlite_cache cache;
  ASSERT_TRUE(cache.open(path_, 3));
  {
    // The inner scope ends this second reader before close() deletes the file it looks at.
    Raw_file raw(path_);
    EXPECT_EQ(raw.tables(), (std::vector<std::string>{"lod_0", "lod_1", "lod_2"}));
    EXPECT_EQ(raw.integer("PRAGMA application_id"), Tile_sqlite_cache::application_id);
    EXPECT_EQ(raw.integer("SELECT count(*) FROM lod_1"), 0);
  }
  cache.close();
  EXPECT_FALSE(cache.is_open());
  EXPECT_FALSE(fs::exists(path_));
  EXPECT_FALSE(fs::exists(path_ + "-journal"));

  {
    // No close() here: leaving the scope alone has to delete the file.
    Tile_sqlite_cache destroyed;
    ASSERT_TRUE(destroyed.open(path_, 1));
  }
  EXPECT_FALSE(fs::exists(path_));
}

TEST_F(Tile_sqlite_cache_test, tiles_are_stored_under_row_and_column_as_written) {
  // The row fills the upper 32 bits of the key and the column the lower 32. Row 3, column 5 gives
  // 3 * 4294967296 + 5 = 12884901893. A column of -1 must first become 4294967295: added as a
  // signed -1 to row 2 it would borrow from the row and give the key of row 1, column 4294967295.
  struct Case {
    int level, row, column;
    std::int64_t row_id;
  } const cases[] = {
      {0, 3, 5, (std::int64_t{3} << 32) + 5},
      {1, 0, 0, 0},
      {1, 2, -1, (std::int64_t{2} << 32) + 0xFFFFFFFFll},  // the column as unsigned 32 bits
      {2, 70000, 123456, (std::int64_t{70000} << 32) + 123456},
      {2, 2147483647, 2147483647, (std::int64_t{2147483647} << 32) + 2147483647},
  };
  Tile_sqlite_cache cache;
  ASSERT_TRUE(cache.open(path_, 3));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row_id);
    EXPECT_EQ(Tile_sqlite_cache::row_id(c.row, c.column), c.row_id);
    // The zero in the middle would cut the tile short if it were ever handled as text. The last
    // byte keeps just the low eight bits of the column, so 123456 gives 0x40.
    const Bytes tile = {static_cast<unsigned char>(c.level), 0, 0xFF, static_cast<unsigned char>(c.column)};
    // store_tile() and get_tile() take the column before the row, while row_id() takes the row
    // first. Swapping them compiles and addresses another tile.
    ASSERT_TRUE(cache.store_tile(c.level, c.column, c.row, tile.data(), static_cast<int>(tile.size())));
    Raw_file raw(path_);
    EXPECT_EQ(raw.blob("SELECT data FROM lod_" + std::to_string(c.level) + " WHERE rowid = " +
                       std::to_string(c.row_id)),
              tile);
    // Starts longer than the four-byte tile, so the read must also shrink the buffer, not just
    // overwrite its front.
    Bytes read = {9, 9, 9, 9, 9, 9};
    ASSERT_TRUE(cache.get_tile(read, c.level, c.column, c.row));
    EXPECT_EQ(read, tile);
  }

  // A tile delivered again replaces the stored one.
  const Bytes again = {42};
  // Same tile as the first case, row 3 and column 5 of level 0. The count of 1 below proves the
  // row was replaced and not added.
  ASSERT_TRUE(cache.store_tile(0, 5, 3, again.data(), 1));
  Bytes read;
  ASSERT_TRUE(cache.get_tile(read, 0, 5, 3));
  EXPECT_EQ(read, again);
  EXPECT_EQ(Raw_file(path_).integer("SELECT count(*) FROM lod_0"), 1);

  // Absent tiles, levels without a table, empty data.
  Bytes untouched = {1, 2};
  // Column and row are exchanged here, which asks for row 5, column 3, a key never stored. A
  // failed read must leave the caller's buffer as it was.
  EXPECT_FALSE(cache.get_tile(untouched, 0, 3, 5));
  EXPECT_FALSE(cache.get_tile(untouched, 3, 5, 3));
  EXPECT_FALSE(cache.get_tile(untouched, -1, 5, 3));
  EXPECT_EQ(untouched, (Bytes{1, 2}));
  EXPECT_FALSE(cache.store_tile(3, 0, 0, again.data(), 1));
  EXPECT_FALSE(cache.store_tile(0, 0, 0, again.data(), 0));
  EXPECT_FALSE(cache.store_tile(0, 0, 0, nullptr, 1));

  cache.close();
  EXPECT_FALSE(cache.get_tile(read, 0, 5, 3));
  EXPECT_FALSE(cache.store_tile(0, 5, 3, again.data(), 1));
}

TEST_F(Tile_sqlite_cache_test, reopening_starts_empty) {
  Tile_sqlite_cache cache;
  ASSERT_TRUE(cache.open(path_, 2));
  const Bytes tile = {1, 2, 3};
  ASSERT_TRUE(cache.store_tile(1, 4, 4, tile.data(), 3));
  // Opened again without close(): the cache drops its own earlier file and the tile in it.
  ASSERT_TRUE(cache.open(path_, 2));
  Bytes read;
  EXPECT_FALSE(cache.get_tile(read, 1, 4, 4));
  EXPECT_EQ(Raw_file(path_).integer("SELECT count(*) FROM lod_1"), 0);
}

// Only a cache this engine made is deleted to make room; any other file at
// the path fails the cache and stays as it was.
TEST_F(Tile_sqlite_cache_test, a_file_already_at_the_path) {
  const std::string own_id = std::to_string(Tile_sqlite_cache::application_id);
  struct Case {
    const char* name;
    const char* text;  // written as the file's bytes, or null
    const char* sql;   // run on a new SQLite file, or null
    bool replaced;
  } const cases[] = {
      {"text", "notes the user keeps\n", nullptr, false},
      {"empty", "", nullptr, false},
      {"short SQLite magic", "SQLite format 3", nullptr, false},
      {"database without an id", nullptr, "CREATE TABLE lod_0 (rowid INTEGER PRIMARY KEY, data BLOB)", false},
      {"database of another application", nullptr, "PRAGMA application_id = 7; CREATE TABLE t (x)", false},
      {"left-over cache", nullptr, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A refused file outlives its case, so both paths are cleared before the next one is set up.
    fs::remove(path_);
    fs::remove(path_ + "-journal");
    if (c.text != nullptr) {
      // Streaming stops at the terminator, so the short magic is written as 15 bytes, one less
      // than the 16 of a real SQLite header. The temporary stream is flushed and closed at the end
      // of the statement.
      std::ofstream(path_, std::ios::binary) << c.text;
    } else if (c.sql != nullptr) {
      run_sql_(path_, c.sql);
    } else {
      run_sql_(path_, "PRAGMA application_id = " + own_id +
                          "; CREATE TABLE lod_0 (rowid INTEGER PRIMARY KEY, data BLOB);"
                          " INSERT INTO lod_0 VALUES (1, x'0102')");
      // SQLite may try to roll back a journal it finds beside a database, so replacing the cache
      // has to remove both files.
      std::ofstream(path_ + "-journal", std::ios::binary) << "journal";
    }
    const std::string before = read_all_(path_);

    Tile_sqlite_cache cache;
    ASSERT_EQ(cache.open(path_, 2), c.replaced);
    EXPECT_EQ(cache.is_open(), c.replaced);
    if (c.replaced) {
      EXPECT_FALSE(fs::exists(path_ + "-journal"));
      Raw_file raw(path_);
      EXPECT_EQ(raw.tables(), (std::vector<std::string>{"lod_0", "lod_1"}));
      EXPECT_EQ(raw.integer("SELECT count(*) FROM lod_0"), 0);
    } else {
      ASSERT_TRUE(fs::exists(path_));
      EXPECT_EQ(read_all_(path_), before);
    }
    cache.close();
    // close() deletes the file only if open() succeeded; after a refusal the file at the path is
    // not the cache's to remove.
    EXPECT_EQ(fs::exists(path_), !c.replaced);
  }
}

TEST_F(Tile_sqlite_cache_test, open_refuses) {
  Tile_sqlite_cache cache;
  EXPECT_FALSE(cache.open("", 2));
  EXPECT_FALSE(cache.open(path_, 0));
  // The parent folder does not exist, and open() does not create it.
  EXPECT_FALSE(cache.open(dir_ + "/missing/tiles.sqlite", 2));
  EXPECT_FALSE(cache.open(dir_, 2));  // a folder is not ours either
  EXPECT_FALSE(cache.is_open());
  EXPECT_TRUE(fs::is_directory(dir_));
  EXPECT_FALSE(fs::exists(path_));
}

TEST(Tile_sqlite_cache, own_header) {
  Bytes header(100, 0);
  const char magic[] = "SQLite format 3";
  // The array holds 15 characters and the terminator, and all 16 bytes belong to the magic.
  std::copy(magic, magic + 16, header.begin());
  const auto id = static_cast<std::uint32_t>(Tile_sqlite_cache::application_id);
  // SQLite keeps the application id at bytes 68 to 71, highest byte first, whatever the machine's
  // own byte order.
  header[68] = static_cast<unsigned char>(id >> 24);
  header[69] = static_cast<unsigned char>(id >> 16);
  header[70] = static_cast<unsigned char>(id >> 8);
  header[71] = static_cast<unsigned char>(id);
  EXPECT_TRUE(Tile_sqlite_cache::is_own_header(header.data(), header.size()));
  // The id ends at byte 71, yet anything short of the full 100-byte header is refused.
  EXPECT_FALSE(Tile_sqlite_cache::is_own_header(header.data(), 99));
  EXPECT_FALSE(Tile_sqlite_cache::is_own_header(nullptr, 100));
  // Flipping one bit makes it another application's id while the magic stays valid.
  header[71] ^= 1;
  EXPECT_FALSE(Tile_sqlite_cache::is_own_header(header.data(), header.size()));
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
