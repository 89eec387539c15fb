/*
 * Checks a container file that stores named entries as chains of segments, with its metadata in
 * linked blocks. Container builds the image in memory, open_ writes it to a temporary file and
 * opens it through Stream_factory, and the tests then read entries by name, by id or through a
 * folder. The rejection tests overwrite single fields of the image before opening it, relying on
 * the offsets that Container records. Damaged metadata is refused on opening, a damaged folder
 * list only when that folder is opened.
 */
#include "geocoding/store/compound_file_storage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "geocoding/store/compound_file_input_stream.h"
#include "geocoding/store/input_stream.h"
#include "geocoding/values/geocode_exception.h"
#include "tests/geocoding/store/store_test_writer.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using Test_support::Container;
using Test_support::Container_entry;
using Test_support::folder_list;
using Test_support::put_u32;
using Test_support::put_u64;

// The pattern repeats after 253 bytes, which divides neither segment size used here, so swapped or
// repeated segments do not compare equal. The seed tells entries apart.
std::string pattern_(std::size_t size, int seed) {
  std::string out(size, '\0');
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>((i * 7 + seed) % 253);
  return out;
}

// Tests that share a name overwrite the same temporary file, so each writes its own image before
// opening.
std::shared_ptr<Stream_factory> open_(const std::string& bytes, const std::string& name = "container.lox") {
  return Stream_factory::open_stream_factory(Test_support::write_temp_file(name, bytes));
}

// Reads from the current position and stops at 0 (end) as well as at -1 (closed), so a closed
// stream gives an empty string.
std::string read_all_(Input_stream& stream) {
  std::string out;
  char buffer[1000];
  for (int got; (got = stream.read(buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(got));
  return out;
}

// Entries 0 "a" (10,000 bytes), 1 ".hidden", 2 folder "dir" (children "x" = 3,
// ".hidden" = 1), 3 "x", 4 "a" again (a later duplicate), 5 "empty".
std::vector<Container_entry> sample_entries_() {
  // An entry's id is its index in this list, and folder lists refer to children by that id.
  // Reordering the entries breaks the lists and the tests that open by id.
  return {{"a", pattern_(10000, 1)},
          {".hidden", "dot"},
          {"dir", folder_list({{"x", 3}, {".hidden", 1}}), true},
          {"x", pattern_(5, 3)},
          {"a", "second a"},
          {"empty", ""}};
}

TEST(Compound_file_storage, reads_entries_back_exactly) {
  auto storage = open_(Container(sample_entries_(), 4096).bytes);
  auto first = std::static_pointer_cast<Compound_file_storage>(storage)->open_file_by_id(0);
  ASSERT_TRUE(first);
  EXPECT_EQ(read_all_(*first), pattern_(10000, 1));
  // A read across a segment boundary: 6 bytes of segment 0, 94 of segment 1.
  first->set_position(4090);
  char buffer[100];
  EXPECT_EQ(first->read(buffer, 100), 100);
  EXPECT_EQ(std::string(buffer, 100), pattern_(10000, 1).substr(4090, 100));
  EXPECT_EQ(first->get_position(), 4190);
  // The later of two entries named "a" wins.
  EXPECT_EQ(read_all_(*storage->open_file("a")), "second a");
  // Names with a leading dot are left out of the enumeration at the root but can still be opened.
  EXPECT_EQ(read_all_(*storage->open_file(".hidden")), "dot");
  auto empty = storage->open_file("empty");
  // An empty entry gives a stream that is at its end and reads 0 bytes; a missing one gives a null
  // pointer.
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->is_eof());
  EXPECT_EQ(empty->read(buffer, 10), 0);
  EXPECT_FALSE(storage->open_file("missing"));
}

TEST(Compound_file_storage, positions_stay_inside_the_entry) {
  auto storage = open_(Container(sample_entries_(), 4096).bytes);
  auto x = storage->open_file("x");
  // The entry has 5 bytes: position 5, its end, is valid, while 6 and -1 are ignored and leave the
  // position where it was.
  x->set_position(5);
  EXPECT_TRUE(x->is_eof());
  x->set_position(6);
  EXPECT_EQ(x->get_position(), 5);
  x->set_position(-1);
  EXPECT_EQ(x->get_position(), 5);
  x->close();
  EXPECT_EQ(x->get_position(), -1);
  char buffer[4];
  EXPECT_EQ(x->read(buffer, 4), -1);
}

TEST(Compound_file_storage, enumeration_skips_dot_names_at_the_root_only) {
  auto storage = open_(Container(sample_entries_(), 4096).bytes);
  std::vector<std::string> names;
  std::string name;
  bool folder = false;
  long long size = 0;
  // Null arguments are allowed for values the caller does not want. Since get_next gets null for
  // folder and size, both still describe the first entry after the loop.
  for (bool more = storage->get_first(&folder, &size, &name); more; more = storage->get_next(nullptr, nullptr, &name)) {
    names.push_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"a", "dir", "x", "a", "empty"}));
  EXPECT_FALSE(folder);
  EXPECT_EQ(size, 10000);

  auto dir = storage->open_storage("dir");
  ASSERT_TRUE(dir);
  names.clear();
  for (bool more = dir->get_first(&folder, &size, &name); more; more = dir->get_next(&folder, &size, &name)) {
    names.push_back(name + ":" + std::to_string(size));
  }
  // Inside a folder dot names are listed, and sizes come from the entries the children refer to.
  EXPECT_EQ(names, (std::vector<std::string>{"x:5", ".hidden:3"}));
  EXPECT_EQ(read_all_(*dir->open_file("x")), pattern_(5, 3));
  EXPECT_EQ(read_all_(*dir->open_file(".hidden")), "dot");
  // Lookup in a folder covers its own children only, though the root has an "a".
  EXPECT_FALSE(dir->open_file("a"));
  auto by_position = std::static_pointer_cast<Storage_ex>(dir);
  // In a folder the id is the position in its child list, so 1 is ".hidden" and 2 is out of range,
  // although the root has an entry 2.
  EXPECT_TRUE(by_position->open_file_by_id(1));
  EXPECT_FALSE(by_position->open_file_by_id(2));
  EXPECT_TRUE(dir->is_open());
}

TEST(Compound_file_storage, folders_and_plain_entries) {
  auto storage = open_(Container(sample_entries_(), 4096).bytes);
  // A plain entry is not a folder, so asking for it as storage gives null, just like a missing
  // name.
  EXPECT_FALSE(storage->open_storage("x"));
  EXPECT_FALSE(storage->open_storage("missing"));
  // A folder opens as a stream over its child list.
  EXPECT_EQ(read_all_(*storage->open_file("dir")), folder_list({{"x", 3}, {".hidden", 1}}));
  auto root = std::static_pointer_cast<Storage_ex>(storage);
  // The root holds ids 0 to 5.
  EXPECT_FALSE(root->open_file_by_id(6));
  EXPECT_FALSE(root->open_file_by_id(-1));
  EXPECT_FALSE(root->describe_file_by_id(6, nullptr, nullptr, nullptr));
  // After closing, lookups fail quietly with null or false instead of throwing.
  storage->close();
  EXPECT_FALSE(storage->is_open());
  EXPECT_FALSE(storage->open_file("x"));
  EXPECT_FALSE(root->describe_file_by_id(0, nullptr, nullptr, nullptr));
}

TEST(Compound_file_storage, small_segments_and_metadata_past_its_first_block) {
  // 300 entries of 20 bytes in 8-byte segments: 900 allocation records, so
  // the metadata takes several blocks, placed after the data.
  std::vector<Container_entry> entries;
  for (int i = 0; i < 300; ++i) entries.push_back({"entry" + std::to_string(i), pattern_(20, i)});
  Container container(entries, 8);
  // A metadata block takes 4096 bytes plus an 8-byte link, so an offset above 4104 proves that the
  // second block does not directly follow the first and is reached through the link.
  ASSERT_GT(container.block_offsets.size(), 2u);
  ASSERT_GT(container.block_offsets[1], 4104u);
  auto storage = open_(container.bytes);
  // First, middle and last entry, so that records from different parts of the metadata are used.
  for (int i : {0, 150, 299}) {
    EXPECT_EQ(read_all_(*storage->open_file("entry" + std::to_string(i))), pattern_(20, i)) << i;
  }
}

TEST(Compound_file_storage, refuses_metadata_links_outside_the_file_or_looping) {
  std::vector<Container_entry> entries;
  for (int i = 0; i < 300; ++i) entries.push_back({"entry" + std::to_string(i), pattern_(20, i)});
  // 0 leads back to the first block and 1 << 40 lies far outside the file. 4096 is only a marker,
  // replaced below once the file size is known.
  for (std::uint64_t link : {std::uint64_t{0}, std::uint64_t{1} << 40, std::uint64_t{4096}}) {
    Container container(entries, 8);
    // The link itself lies inside the file, but a whole block no longer fits in the last 100
    // bytes.
    if (link == 4096) link = container.bytes.size() - 100;
    put_u64(container.bytes, 4096, link);
    try {
      open_(container.bytes, "links.lox");
      ADD_FAILURE() << link << ": no exception";
    } catch (const Geocode_exception& e) {
      EXPECT_EQ(e.code, Geocode_error::bad_format) << link;
    }
  }
}

TEST(Compound_file_storage, entry_of_whole_segments_reads_to_its_end) {
  // 8192 bytes fill exactly two segments, so the end of the entry is also the end of its last
  // segment and no partly filled one follows.
  auto storage = open_(Container({{"whole", pattern_(8192, 5)}}, 4096).bytes);
  auto whole = storage->open_file("whole");
  EXPECT_EQ(read_all_(*whole), pattern_(8192, 5));
  EXPECT_TRUE(whole->is_eof());
  whole->set_position(8192);
  // Going from the end back to the last byte of the first segment must find that segment again.
  whole->set_position(4095);
  char c;
  EXPECT_EQ(whole->read(&c, 1), 1);
  EXPECT_EQ(c, pattern_(8192, 5)[4095]);
}

TEST(Compound_file_storage, missing_container_throws_code_0) {
  try {
    Stream_factory::open_stream_factory(::testing::TempDir() + "missing.lox");
    FAIL() << "no exception";
  } catch (const Geocode_exception& e) {
    EXPECT_EQ(e.code, Geocode_error::cannot_open);
  }
}

TEST(Compound_file_storage, not_owned_by_a_shared_pointer) {
  Compound_file_storage storage;
  storage.initialize(Test_support::write_temp_file("unshared.lox", Container({{"x", "abc"}}, 4096).bytes));
  // Opening an entry needs a shared pointer to the storage itself, which an object on the stack
  // cannot supply. Storages must therefore be created through a shared pointer.
  EXPECT_THROW(storage.open_file("x"), std::bad_weak_ptr);
}

// Metadata that does not fit the file is refused with code 1.
TEST(Compound_file_storage, refuses_metadata_outside_the_file) {
  // With 4096-byte segments "a" takes allocation records 0 and 1 and "b" takes record 2. The cases
  // use this layout: segment size, entry count and allocation count at bytes 4, 8 and 12; an
  // entry's size followed 8 bytes later by its first segment; and 16-byte allocation records of
  // next index, file offset at +4 and length at +12.
  const std::vector<Container_entry> entries = {{"a", pattern_(5000, 1)}, {"b", pattern_(100, 2)}};
  struct Case {
    const char* what;
    std::function<void(Container&)> corrupt;
  };
  const Case cases[] = {
      {"a file shorter than a metadata block", [](Container& c) { c.bytes.resize(4000); }},
      {"a segment size of 0", [](Container& c) { put_u32(c.bytes, 4, 0); }},
      {"a segment size beyond the file", [](Container& c) { put_u32(c.bytes, 4, 1u << 30); }},
      {"a negative entry count", [](Container& c) { put_u32(c.bytes, 8, 0xFFFFFFFFu); }},
      {"an entry count the file cannot hold", [](Container& c) { put_u32(c.bytes, 8, 1000000); }},
      {"an allocation count the file cannot hold", [](Container& c) { put_u32(c.bytes, 12, 1000000); }},
      {"more entries than the metadata holds", [](Container& c) { put_u32(c.bytes, 8, 200); }},
      {"a negative entry size", [](Container& c) { put_u64(c.bytes, c.entry_offsets[1], ~0ull); }},
      {"a first segment outside the allocation table",
       [](Container& c) { put_u32(c.bytes, c.entry_offsets[1] + 8, 3); }},
      {"a negative first segment", [](Container& c) { put_u32(c.bytes, c.entry_offsets[1] + 8, 0xFFFFFFFFu); }},
      {"a segment offset outside the file",
       [](Container& c) { put_u64(c.bytes, c.allocation_offset + 16 + 4, c.bytes.size()); }},
      {"a negative segment offset", [](Container& c) { put_u64(c.bytes, c.allocation_offset + 4, ~0ull); }},
      {"a segment longer than the segment size",
       [](Container& c) { put_u32(c.bytes, c.allocation_offset + 12, 4097); }},
      {"a segment shorter than the entry needs",
       [](Container& c) { put_u32(c.bytes, c.allocation_offset + 12, 4000); }},
      {"a chain that leaves the allocation table",
       [](Container& c) { put_u32(c.bytes, c.allocation_offset, 7); }},
      {"a chain that loops", [](Container& c) { put_u32(c.bytes, c.allocation_offset, 0); }},
      {"an entry sharing another's segment",
       [](Container& c) { put_u32(c.bytes, c.entry_offsets[1] + 8, 1); }},
      {"an entry larger than its chain", [](Container& c) { put_u64(c.bytes, c.entry_offsets[1], 5000); }},
  };
  for (const Case& c : cases) {
    // Built anew for each case, so that damage does not carry over to the next one.
    Container container(entries, 4096);
    c.corrupt(container);
    try {
      open_(container.bytes, "corrupt.lox");
      ADD_FAILURE() << c.what << ": no exception";
    } catch (const Geocode_exception& e) {
      EXPECT_EQ(e.code, Geocode_error::bad_format) << c.what;
    }
  }
}

TEST(Compound_file_storage, refuses_a_folder_list_that_runs_past_its_content) {
  // A list is a count, then for each child a null-terminated name and a 4-byte id. The first
  // claims five children but holds one, the second is a count alone, and the third ends after
  // "abc" and its terminating null, which is the literal's own, leaving no id.
  for (const std::string& list : {std::string("\x05\0\0\0x\0\x01\0\0\0", 10), std::string("\xFF\xFF\xFF\xFF", 4),
                                  std::string("\x01\0\0\0abc", 8)}) {
    // Kept outside the try block because the container itself must open without an error; only the
    // folder's content is bad.
    auto storage = open_(Container({{"dir", list, true}, {"x", "1"}}, 4096).bytes, "folder.lox");
    try {
      storage->open_storage("dir");
      ADD_FAILURE() << "no exception";
    } catch (const Geocode_exception& e) {
      EXPECT_EQ(e.code, Geocode_error::bad_format);
    }
  }
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
