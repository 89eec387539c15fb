/*
 * Checks reading tiles out of bundle files, from a plain folder and from a package, down to the
 * byte positions in the bundle and its index. Tile_reader turns level, row and column into a
 * bundle and a record number; the index gives that record's file position and the bundle gives its
 * bytes. The later tests damage a temporary copy of one bundle and expect a missing tile. A reader
 * keeps its current bundle between requests, even one that failed, so the order of requests
 * matters.
 */
#include "map_renderer/tiles/bundles/tile_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "map_renderer/tiles/bundles/vfile_index.h"
#include "map_renderer/tiles/bundles/vfile_reader.h"
#include "map_renderer/tiles/cache/tile_cache_stream_provider.h"
#include "tile_cache_fixtures.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

namespace fs = std::filesystem;

std::string tile_reader_fixture_(const std::string& name) { return std::string(PELLTIDE_TILE_CACHES) + "/" + name; }

// Takes a cache folder or a package file alike; the caller owns the provider and hands it on to a
// Tile_reader.
std::unique_ptr<Stream_provider> bundles_of_(const std::string& root) {
  return Tile_cache_stream_provider(root).append_path("_alllayers");
}

// What get_tile gives: the tile's text, or "" when it fails.
std::string tile_(Tile_reader& reader, int level, int row, int column) {
  std::vector<unsigned char> bytes;
  if (!reader.get_tile(bytes, level, row, column)) return "";
  return std::string(bytes.begin(), bytes.end());
}

// The level is decimal with at least two digits, row and column hexadecimal with at least four:
// 256 becomes 0100, while 0x10000 keeps its five digits.
TEST(Tile_reader, bundle_of_a_tile) {
  EXPECT_EQ(Tile_reader::bundle_path(7, 256, 0), "L07/R0100C0000.bundle");
  EXPECT_EQ(Tile_reader::bundle_path(12, 0x1a80, 0x10000), "L12/R1a80C10000.bundle");
}

// Records count from 1 down the columns of a 128 x 128 bundle. Row 300, column 5 lies 44 rows into
// the bundle that starts at row 256, so its record is 5 * 128 + 44 + 1 = 685. A block holds 1024
// records, or 8 columns, which puts column 9 in block 1 and column 20 in block 2.
TEST(Tile_reader, tiles_of_a_folder_and_a_package) {
  struct Case {
    int level, row, column;
    const char* tile;  // "" for none
  } const cases[] = {
      {7, 300, 5, "tile L7 R300 C5"},    // record 685, block 0
      {7, 256, 0, "tile L7 R256 C0"},    // record 1
      {7, 300, 20, "tile L7 R300 C20"},  // block 2, the second stored block
      {7, 383, 20, "tile L7 R383 C20"},
      {7, 300, 9, ""},                   // block 1 is not stored
      {7, 301, 5, ""},                   // an entry of 0: deleted
      {7, 302, 5, ""},                   // a record of length 0
      {7, 303, 5, ""},                   // a record of negative length
      {7, 304, 5, ""},                   // longer than the bundle's largest record length
      {7, 0, 0, ""},                     // no such bundle
      {8, 0, 0, "tile L8 R0 C0"},        // every block stored, a bitmap without words
      {8, 3, 9, "tile L8 R3 C9"},        // an unindexed record follows it
      {8, 0, 20, "tile L8 R0 C20"},
      {9, 130, 129, "tile L9 R130 C129"},  // format version 1, 8-byte entries
      {9, 255, 255, "tile L9 R255 C255"},
      {9, 131, 129, ""},
      {7, 300, 5, "tile L7 R300 C5"},  // back to a bundle opened before
      {7, -1, 5, ""},
  };
  for (const char* root : {"folder", "cache.tpk"}) {
    SCOPED_TRACE(root);
    // One reader serves the whole table, so the cases also test switching between bundles; their
    // order is part of the test.
    Tile_reader reader(bundles_of_(tile_reader_fixture_(root)), 128);
    for (const Case& c : cases) {
      EXPECT_EQ(tile_(reader, c.level, c.row, c.column), c.tile) << c.level << " " << c.row << " " << c.column;
    }
    // Closing is not final: the next request opens its bundle again.
    reader.close_vfile();
    EXPECT_EQ(tile_(reader, 8, 3, 9), "tile L8 R3 C9");
  }
}

TEST(Tile_reader, bundle_and_index_queries) {
  const std::string bundle = tile_reader_fixture_("folder/_alllayers/L07/R0100C0000.bundle");
  Vfile_reader reader(bundle, nullptr);
  ASSERT_TRUE(reader.open());
  EXPECT_EQ(reader.get_record_count(), 7);
  EXPECT_EQ(reader.get_max_record_number(), 128 * 128);
  EXPECT_EQ(reader.get_min_record_number(), 1);
  EXPECT_EQ(reader.get_user_header_length(), 20);
  EXPECT_EQ(reader.get_record_length(685), 15);
  EXPECT_EQ(reader.get_record_length(688), 3);  // |L| of a negative length
  EXPECT_EQ(reader.get_record_length(686), 0);
  std::vector<unsigned char> bytes;
  EXPECT_FALSE(reader.read_record(bytes, 0));
  // Valid record numbers run from 1 to 16384, so this is the first one past the end.
  EXPECT_FALSE(reader.read_record(bytes, 128 * 128 + 1));
  EXPECT_TRUE(reader.open());  // re-reads both headers

  Vfile_index index(tile_reader_fixture_("folder/_alllayers/L07/R0100C0000.bundlx"), nullptr);
  ASSERT_TRUE(index.open());
  // A 16-byte header comes first, then the stored blocks of 1024 five-byte entries: record 685 is
  // entry 684 of the first block, at byte 3436.
  EXPECT_EQ(index.get_index_position(685), 16 + 684 * 5);
  EXPECT_EQ(index.get_index_position(2605), 16 + 1024 * 5 + (2604 % 1024) * 5);  // rank 1
  EXPECT_EQ(index.get_index_position(1197), -1);
  EXPECT_TRUE(index.is_live_record(685));
  // Record 686 has an entry of 0 and record 1197 has no entry at all; both count as deleted.
  EXPECT_TRUE(index.is_record_deleted(686));
  EXPECT_TRUE(index.is_record_deleted(1197));
  EXPECT_EQ(index.get_file_position(0), -1);
  // A number outside the range gives -1, a valid record without data gives 0.
  EXPECT_EQ(index.get_file_position(1197), 0);

  Vfile_index uniform(tile_reader_fixture_("folder/_alllayers/L08/R0000C0000.bundlx"), nullptr);
  ASSERT_TRUE(uniform.open());
  // With every block stored, a block's rank is its own number: 2560 / 1024 is 2, with 512 entries
  // left over.
  EXPECT_EQ(uniform.get_index_position(2561), 16 + 2 * 1024 * 5 + 512 * 5);
}

// Gives each test its own copy of one bundle and its index, so that damage never reaches the
// shared fixtures.
class Damaged_bundle : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/pelltide_bundles_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    fs::create_directories(dir_ + "/_alllayers/L07");
    restore_();
  }
  void TearDown() override { fs::remove_all(dir_); }

  void restore_() const {
    for (const char* ext : {".bundle", ".bundlx"}) {
      // Without overwrite_existing the copy would throw once the files are there, and patches
      // could not be undone.
      fs::copy_file(tile_reader_fixture_("folder/_alllayers/L07/R0100C0000") + ext, path_(ext),
                    fs::copy_options::overwrite_existing);
    }
  }

  std::string path_(const char* ext) const { return dir_ + "/_alllayers/L07/R0100C0000" + ext; }

  void patch_(const char* ext, std::int64_t offset, std::uint32_t value, int size = 4) const {
    // Opening for both reading and writing keeps the rest of the file; writing alone would
    // truncate it.
    std::fstream file(path_(ext), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(offset);
    // Lowest byte first: 0x7FFFFFFF is written as FF FF FF 7F. The size must stay at 4 or below,
    // since a 32-bit value cannot be shifted by 32 bits.
    for (int i = 0; i < size; ++i) file.put(static_cast<char>((value >> (8 * i)) & 0xFF));
  }

  // The header position of record 685, the tile at row 300, column 5.
  std::int64_t record_position_() const {
    Vfile_index index(path_(".bundlx"), nullptr);
    EXPECT_TRUE(index.open());
    return index.get_file_position(685);
  }

  std::string dir_;
};

TEST_F(Damaged_bundle, lengths_and_offsets_outside_the_file_or_the_header_limits_give_no_tile) {
  // The index holds two stored blocks, so its bitmap starts after them, at byte 10256.
  const std::int64_t bitmap = 16 + 2 * 1024 * 5;
  const std::int64_t entry = 16 + 684 * 5;
  // Taken while the index is still intact; the position holds for every case because restore_
  // brings back the same bytes.
  const std::int64_t record = record_position_();
  struct Patch {
    const char* ext;
    std::int64_t offset;
    std::uint32_t value;
  };
  struct Case {
    const char* what;
    int row, column;
    // Applied together. The oversized record needs two: the header's largest length is raised
    // first, or that limit would already reject the record before its length met the end of the
    // file.
    std::vector<Patch> patches;
  } const cases[] = {
      {"entry size above 8", 300, 5, {{".bundlx", 12, 9}}},
      {"entry size 0", 300, 5, {{".bundlx", 12, 0}}},
      {"more blocks than the file holds", 300, 5, {{".bundlx", 4, 1000}}},
      {"negative block count", 300, 5, {{".bundlx", 4, 0xFFFFFFFFu}}},
      {"more bitmap words than the file holds", 300, 5, {{".bundlx", bitmap, 100000}}},
      {"fewer words than the bit count needs", 300, 5, {{".bundlx", bitmap + 4, 100}}},
      {"a word-less bitmap neither clear nor full", 300, 5, {{".bundlx", bitmap, 0}}},
      {"more set bits than bits", 300, 5, {{".bundlx", bitmap + 8, 17}}},
      // Blocks 0 to 2 marked stored while the file holds two: block 2 would
      // be read out of the bitmap.
      {"a block ranked past the stored blocks", 300, 20, {{".bundlx", bitmap + 16, 7}}},
      {"a record position beyond the file", 300, 5, {{".bundlx", entry, 0xFFFFFF}}},
      {"a record length beyond the file", 300, 5, {{".bundle", 8, 0x7FFFFFFF}, {".bundle", record, 1000000}}},
      {"a user header beyond the file", 300, 5, {{".bundle", 32, 100000}}},
      {"a user header shorter than its four values", 300, 5, {{".bundle", 40, 8}}},
      {"a record longer than the header allows", 300, 5, {{".bundle", 8, 14}}},
      {"version 1 extra bytes beyond the file", 300, 5, {{".bundle", 0, 1}, {".bundle", 12, 0x40000000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restore_();
    // A new reader for each case, as a failure remembered from the case before would hide the
    // result of this one.
    Tile_reader reader(bundles_of_(dir_), 128);
    const std::string tile = "tile L7 R" + std::to_string(c.row) + " C" + std::to_string(c.column);
    // The tile must be readable before the damage, so that the empty result below can be put down
    // to the patches.
    EXPECT_EQ(tile_(reader, 7, c.row, c.column), tile);
    // Lets go of the open bundle so that the next request reads the patched headers.
    reader.close_vfile();
    for (const Patch& p : c.patches) patch_(p.ext, p.offset, p.value);
    EXPECT_EQ(tile_(reader, 7, c.row, c.column), "");
  }
}

TEST_F(Damaged_bundle, a_bundle_that_failed_stays_failed_until_another_is_asked) {
  fs::resize_file(path_(".bundle"), 39);
  Tile_reader reader(bundles_of_(dir_), 128);
  EXPECT_EQ(tile_(reader, 7, 300, 5), "");
  fs::copy_file(tile_reader_fixture_("folder/_alllayers/L07/R0100C0000.bundle"), path_(".bundle"),
                fs::copy_options::overwrite_existing);
  EXPECT_EQ(tile_(reader, 7, 256, 0), "");  // same bundle: the failure stands
  EXPECT_EQ(tile_(reader, 7, 0, 0), "");    // another bundle
  // Asking for another bundle, even one that does not exist, dropped the remembered failure, so
  // the repaired file is opened now.
  EXPECT_EQ(tile_(reader, 7, 256, 0), "tile L7 R256 C0");
}

// The packet size is the number of rows and columns in a bundle. With 0 the request must end as an
// ordinary failure, although the files are intact.
TEST_F(Damaged_bundle, a_packet_size_of_zero_gives_no_tile) {
  Tile_reader reader(bundles_of_(dir_), 0);
  EXPECT_EQ(tile_(reader, 7, 300, 5), "");
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
