/*
 * Reads prepared archives through the zip reader, which serves stored entries only, and checks
 * which archives it accepts and what its entries return. A reader is created, opened on one
 * archive, and then asked for entries by name, either copied into a byte vector or opened as a
 * stream. Names are matched without regard to case or slash direction. Streams hold on to the
 * archive but keep their own positions, which is what lets them outlive the caller's reader and
 * run on several threads.
 */
#include "map_renderer/tiles/zip/uncompressed_zip_reader.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tile_cache_fixtures.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

std::string uncompressed_zip_reader_fixture_(const std::string& name) {
  return std::string(PELLTIDE_TILE_CACHES) + "/" + name;
}

std::string uncompressed_zip_reader_text_(const std::vector<unsigned char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Asks for the full length in one read, so the stream must still be at its start. An empty stream
// is not read at all.
std::string read_stream_(Common::Stream& stream) {
  std::string out(static_cast<std::size_t>(stream.length()), '\0');
  if (!out.empty()) {
    EXPECT_EQ(stream.read_data(&out[0], static_cast<int>(out.size())), static_cast<int>(out.size()));
  }
  return out;
}

TEST(Uncompressed_zip_reader, archives_that_open_and_archives_refused) {
  // A refusal covers the whole archive: one deflated entry is enough to reject it. An entry with
  // sizes too big to read, by contrast, costs only that entry, as long as its offset can still be
  // found.
  struct Case {
    const char* file;
    bool opens;
  } const cases[] = {
      {"cache.tpk", true},
      {"zip64_offsets.zip", true},          // offsets in zip64 extra blocks, zip64 end record
      {"count_ffff_zip64.zip", true},       // the count marker sends the reader to the zip64 record
      {"count_ffff.zip", false},            // a count marker without a zip64 record
      {"comment.tpk", false},               // an archive comment
      {"deflated.tpk", false},              // one deflated entry among stored ones
      {"big_size_and_offset.zip", false},   // a zip64 block holding sizes before the offset
      {"big_size.zip", true},               // only that entry is unreadable
      {"folder/conf.xml", false},           // no zip at all
      {"missing.zip", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto reader = Uncompressed_zip_reader::create();
    EXPECT_EQ(reader->open(uncompressed_zip_reader_fixture_(c.file)), c.opens);
    // The archives hold different files, so either name will do. After a refused open neither may
    // be found, which shows that no half-read directory is left behind.
    EXPECT_EQ(reader->file_exists("docs/a.txt") || reader->file_exists("cache/layers/conf.xml"), c.opens);
  }
}

TEST(Uncompressed_zip_reader, entries_read_whole_in_ranges_and_as_streams) {
  // These archives share docs/a.txt with "alpha" and docs/b.txt with "bravo". They differ in which
  // of the two can be read: descriptor.zip yields nothing for b, and big_size.zip cannot open a.
  for (const char* file : {"zip64_offsets.zip", "count_ffff_zip64.zip", "descriptor.zip", "big_size.zip"}) {
    SCOPED_TRACE(file);
    auto reader = Uncompressed_zip_reader::create();
    ASSERT_TRUE(reader->open(uncompressed_zip_reader_fixture_(file)));
    std::vector<unsigned char> bytes;
    const bool descriptor = std::string(file) == "descriptor.zip";
    const bool big = std::string(file) == "big_size.zip";
    // An entry whose local header carries no sizes opens as an empty stream.
    ASSERT_TRUE(reader->read(bytes, "DOCS\\B.TXT"));
    EXPECT_EQ(uncompressed_zip_reader_text_(bytes), descriptor ? "" : "bravo");
    // An entry whose sizes need 64 bits cannot be opened; the others can.
    EXPECT_EQ(reader->read(bytes, "docs/a.txt"), !big);
    EXPECT_EQ(reader->open_file("docs/a.txt") != nullptr, !big);
    // The remaining checks all read docs/a.txt, which this archive cannot deliver.
    if (big) continue;
    EXPECT_EQ(uncompressed_zip_reader_text_(bytes), "alpha");
    // The arguments are offset and count. In "alpha", offset 1 and count 3 give "lph"; a count of
    // -1 means up to the end of the entry, so offset 2 gives "pha".
    ASSERT_TRUE(reader->read(bytes, "docs/a.txt", 1, 3));
    EXPECT_EQ(uncompressed_zip_reader_text_(bytes), "lph");
    ASSERT_TRUE(reader->read(bytes, "docs/a.txt", 2, -1));
    EXPECT_EQ(uncompressed_zip_reader_text_(bytes), "pha");
    // A count of 0 reads nothing, never the rest of the archive.
    ASSERT_TRUE(reader->read(bytes, "docs/a.txt", 2, 0));
    EXPECT_TRUE(bytes.empty());
    // An offset equal to the length, here 5, is valid and yields nothing; 6 is past the end and
    // fails.
    ASSERT_TRUE(reader->read(bytes, "docs/a.txt", 5, -1));
    EXPECT_TRUE(bytes.empty());
    // 3 + 3 = 6 goes beyond the five bytes. Such a range is refused, not cut to the two bytes that
    // exist.
    EXPECT_FALSE(reader->read(bytes, "docs/a.txt", 3, 3));
    EXPECT_FALSE(reader->read(bytes, "docs/a.txt", -1, 2));
    EXPECT_FALSE(reader->read(bytes, "docs/a.txt", 6, -1));
    EXPECT_FALSE(reader->read(bytes, "docs/none.txt"));
    std::unique_ptr<Common::Stream> stream = reader->open_file("Docs/A.txt");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(read_stream_(*stream), "alpha");
    EXPECT_FALSE(stream->is_writable());
  }
}

TEST(Uncompressed_zip_reader, names_ignore_case_and_separator_and_the_later_entry_wins) {
  auto reader = Uncompressed_zip_reader::create();
  ASSERT_TRUE(reader->open(uncompressed_zip_reader_fixture_("names.zip")));
  std::list<std::string> names;
  reader->filenames(names);
  // Names are reported in lower case with forward slashes, and entries whose names fall together
  // are listed once.
  EXPECT_EQ(names, (std::list<std::string>{"docs/other.txt", "docs/read.txt"}));
  std::vector<unsigned char> bytes;
  ASSERT_TRUE(reader->read(bytes, "DOCS/read.txt"));
  EXPECT_EQ(uncompressed_zip_reader_text_(bytes), "second");
  // Open again with another path: the first archive stays.
  EXPECT_TRUE(reader->open(uncompressed_zip_reader_fixture_("cache.tpk")));
  // open() returned true above, yet the new archive was not loaded. On a reader that is already
  // open, true does not mean that the given path is the one being read.
  EXPECT_FALSE(reader->file_exists("cache/layers/conf.xml"));
  reader->close();
  EXPECT_FALSE(reader->file_exists("docs/read.txt"));
  EXPECT_EQ(reader->open_file("docs/read.txt"), nullptr);
}

TEST(Uncompressed_zip_reader, folder_containing) {
  // Only a file named exactly conf.xml inside a folder counts, and the result is the folder's path
  // without a trailing slash.
  struct Case {
    const char* file;
    bool found;
    const char* folder;
  } const cases[] = {
      {"cache.tpk", true, "cache/layers"},
      {"toplevel.tpk", false, ""},  // conf.xml at the top, and myconf.xml, name no folder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto reader = Uncompressed_zip_reader::create();
    ASSERT_TRUE(reader->open(uncompressed_zip_reader_fixture_(c.file)));
    std::string folder;
    EXPECT_EQ(reader->find_folder_containing("conf.xml", folder), c.found);
    EXPECT_EQ(folder, c.folder);
  }
}

TEST(Uncompressed_zip_reader, open_entries_keep_the_reader_and_share_no_position) {
  std::unique_ptr<Common::Stream> a;
  std::unique_ptr<Common::Stream> b;
  {
    // The test's own handle to the reader ends with this scope, before any byte is read. The
    // streams must keep the archive usable by themselves.
    auto reader = Uncompressed_zip_reader::create();
    ASSERT_TRUE(reader->open(uncompressed_zip_reader_fixture_("zip64_offsets.zip")));
    a = reader->open_file("docs/a.txt");
    b = reader->open_file("docs/b.txt");
  }
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  char first[3] = {};
  EXPECT_EQ(a->read_data(first, 2), 2);
  // Reads b to its end between two reads of a. If they shared a file position, a would not
  // continue with the "p" at offset 2.
  EXPECT_EQ(read_stream_(*b), "bravo");
  EXPECT_EQ(a->read_data(first + 2, 1), 1);
  EXPECT_EQ(std::string(first, 3), "alp");
}

TEST(Uncompressed_zip_reader, threads_read_entries_at_once) {
  auto reader = Uncompressed_zip_reader::create();
  ASSERT_TRUE(reader->open(uncompressed_zip_reader_fixture_("cache.tpk")));
  std::vector<unsigned char> expected;
  // The reference bytes are read before any thread starts; afterwards the threads only compare
  // against them.
  ASSERT_TRUE(reader->read(expected, "cache/layers/_alllayers/L07/R0100C0000.bundlx"));
  std::vector<std::thread> threads;
  std::vector<int> good(4, 0);
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop goes on changing it. The other captures are
    // references, which stay valid since all threads are joined before the test ends. Each thread
    // counts in its own element of good, so no lock is needed.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 20; ++i) {
        std::vector<unsigned char> bytes;
        std::unique_ptr<Common::Stream> stream = reader->open_file("cache/layers/_alllayers/L07/R0100C0000.bundlx");
        // A failed open, a short read or a wrong byte just leaves the count lower; the main thread
        // reports it after the join.
        if (stream == nullptr) continue;
        bytes.resize(static_cast<std::size_t>(stream->length()));
        if (stream->read_data(bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size()) &&
            bytes == expected)
          ++good[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(good, std::vector<int>(4, 20));
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
