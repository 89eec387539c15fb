/*
 * Checks a stream that reads a chain of fixed-size blocks scattered in a file, where an 8-byte
 * link after each block gives the file offset of the next. The tests write a small patterned file,
 * plant links in it and compare what one read delivers with the pattern at the expected offsets. A
 * negative link ends the chain normally; a link that cannot be followed ends it too, without an
 * exception.
 */
#include "geocoding/store/blocked_input_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geocoding/store/plain_file.h"
#include "tests/geocoding/store/store_test_writer.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using Test_support::put_u64;

// Payload bytes per block; the link to the next block starts this many bytes after the block's
// offset.
constexpr int block = 16;

// A file of `size` bytes, byte i = i % 251, with the given links after the
// blocks at the given offsets.
std::shared_ptr<Plain_file> file_with_links_(std::size_t size, const std::vector<std::pair<std::size_t, long long>>& links,
                                             const std::string& name) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251);
  // Links overwrite the pattern, and -1 is stored as its two's complement. They must be written
  // after the fill loop or it would erase them.
  for (const auto& link : links) put_u64(bytes, link.first + block, static_cast<std::uint64_t>(link.second));
  auto file = std::make_shared<Plain_file>();
  file->initialize(Test_support::write_temp_file(name, bytes));
  return file;
}

// The pattern bytes at a file offset; below 251 the values are distinct, so a block read from a
// wrong place shows up.
std::string expected_(std::size_t from, std::size_t count) {
  std::string out;
  for (std::size_t i = from; i < from + count; ++i) out.push_back(static_cast<char>(i % 251));
  return out;
}

TEST(Blocked_input_stream, negative_first_link_delivers_one_block_then_closes) {
  auto file = file_with_links_(100, {{0, -1}}, "blocked_end.bin");
  Blocked_input_stream stream(file, block, file->get_size());
  char buffer[40] = {};
  // A read that meets the end of the chain returns what it has, 16 of 40 bytes. Only the next read
  // reports -1.
  EXPECT_EQ(stream.read(buffer, 40), block);
  EXPECT_EQ(std::string(buffer, block), expected_(0, block));
  EXPECT_FALSE(stream.is_open());
  EXPECT_EQ(stream.read(buffer, 1), -1);
}

TEST(Blocked_input_stream, link_continues_at_its_offset) {
  auto file = file_with_links_(200, {{0, 120}, {120, -1}}, "blocked_link.bin");
  Blocked_input_stream stream(file, block, file->get_size());
  // The stream has no position to report or set: the seek to 50 is ignored and reading still
  // starts at offset 0.
  EXPECT_EQ(stream.get_position(), -1);
  stream.set_position(50);
  EXPECT_EQ(stream.get_position(), -1);
  EXPECT_FALSE(stream.is_eof());
  char buffer[2 * block] = {};
  EXPECT_EQ(stream.read(buffer, 0), 0);
  EXPECT_EQ(stream.read(buffer, 2 * block), 2 * block);
  EXPECT_EQ(std::string(buffer, block), expected_(0, block));
  EXPECT_EQ(std::string(buffer + block, block), expected_(120, block));
}

// Links that would make the chain leave the file or loop end it instead.
TEST(Blocked_input_stream, bad_links_end_the_chain) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::size_t, long long>> links;
    int delivered;
  };
  // In the 100-byte file a block at 90 would end at 106 and is not delivered. A block at 80 ends
  // at 96 and is delivered, but its link would need bytes up to 104, so the chain stops after it.
  const Case cases[] = {
      {"a cycle back to the first block", {{0, 40}, {40, 0}}, 2 * block},
      {"a block to itself", {{0, 40}, {40, 40}}, 2 * block},
      {"a block past the end", {{0, 90}}, block},
      {"a link that lies past the end", {{0, 80}}, 2 * block},
  };
  for (const Case& c : cases) {
    auto file = file_with_links_(100, c.links, "blocked_bad.bin");
    Blocked_input_stream stream(file, block, file->get_size());
    // Larger than any of the chains, so an undetected loop would deliver more than expected.
    char buffer[10 * block];
    EXPECT_EQ(stream.read(buffer, sizeof buffer), c.delivered) << c.what;
    EXPECT_FALSE(stream.is_open()) << c.what;
  }
}

TEST(Blocked_input_stream, first_block_outside_the_source_delivers_nothing) {
  // Ten bytes cannot hold even one block, and no partial block is delivered.
  auto file = file_with_links_(10, {}, "blocked_short.bin");
  Blocked_input_stream stream(file, block, file->get_size());
  char buffer[4];
  EXPECT_EQ(stream.read(buffer, 4), -1);
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
