/*
 * Checks a byte stream in memory over three kinds of storage: an owned buffer that grows in
 * blocks, an owned buffer of fixed size, and a block lent by the caller. Seeking moves the
 * position that reads and writes start from, and it may leave the data on either side. A read
 * gives as many bytes as there are, while a write that does not fit is refused whole.
 */
#include "common/memory_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace Kaldo_pelltide {
namespace Common {
namespace {

TEST(Memory_stream, owning_stream_grows_in_power_of_two_blocks) {
  struct Case {
    int block;
    int initial_size;
    int capacity;
  };
  // Blocks round up to a power of two, at least 4, and the initial size to whole blocks: 17 bytes
  // in blocks of 16 take 32. The last block would round to 2^31, beyond int, and the capacity
  // stays at 10 as it does for block 0.
  const Case cases[] = {{1, 1, 4}, {5, 1, 8}, {1000, 1, 1024}, {16, 17, 32}, {0, 10, 10}, {(1 << 30) + 1, 10, 10}};
  for (const auto& c : cases) EXPECT_EQ(Memory_stream(c.initial_size, c.block).capacity(), c.capacity) << c.block;

  Memory_stream stream(0, 16);
  const std::string text = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
  const int sizes[] = {10, 10, 20};
  const int capacities[] = {16, 32, 48};
  int at = 0;
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(stream.write_data(text.data() + at, sizes[i]));
    at += sizes[i];
    EXPECT_EQ(stream.capacity(), capacities[i]);
  }
  EXPECT_EQ(stream.length(), 40);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.data()), 40), text);

  // An offset from the end counts backwards: 40 - 5 = 35.
  EXPECT_EQ(stream.seek(5, Stream::seek_end), 35);
  char tail[8] = {};
  EXPECT_EQ(stream.read_data(tail, 8), 5);
  EXPECT_STREQ(tail, "zABCD");
}

TEST(Memory_stream, appends_reallocate_a_logarithmic_number_of_times) {
  Memory_stream stream(0, 4);
  int reallocations = 0;
  // A changed address stands for a reallocation. Adding a single block of 4 each time would take
  // 25000 growth steps for 100000 bytes, so the limit of 30 holds only if growth is in proportion
  // to the size.
  const unsigned char* buffer = stream.data();
  for (int i = 0; i < 100000; ++i) {
    const auto byte = static_cast<unsigned char>(i);
    ASSERT_TRUE(stream.write_data(&byte, 1));
    if (stream.data() != buffer) ++reallocations;
    buffer = stream.data();
  }
  EXPECT_LE(reallocations, 30);
  for (int i = 0; i < 100000; i += 997) ASSERT_EQ(stream.data()[i], static_cast<unsigned char>(i));
}

TEST(Memory_stream, bytes_skipped_past_the_end_read_as_zeros) {
  Memory_stream stream(2, 0);
  EXPECT_EQ(stream.seek(3, Stream::seek_begin), 3);
  EXPECT_FALSE(stream.write_data("ab", 2));  // a fixed buffer of 2 cannot hold 5 bytes
  Memory_stream growing(2, 2);
  growing.seek(3, Stream::seek_begin);
  EXPECT_TRUE(growing.write_data("ab", 2));
  EXPECT_EQ(growing.length(), 5);
  // The length 5 is passed because a string built from the literal alone would end at its first
  // zero.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(growing.data()), 5), std::string("\0\0\0ab", 5));
}

TEST(Memory_stream, fixed_stream_never_grows_its_block) {
  Memory_stream stream(8, 0);
  char nine[9] = {};
  EXPECT_FALSE(stream.write_data(nine, 9));
  // The refused write did not move the position, so all 8 bytes still fit.
  EXPECT_TRUE(stream.write_data(nine, 8));
}

TEST(Memory_stream, caller_block_keeps_its_size_and_content) {
  char block[8];
  std::memcpy(block, "abcdefgh", 8);
  // The cast picks the constructor: void* gives a writable stream, const void* a read-only one.
  Memory_stream stream(static_cast<void*>(block), 8);
  EXPECT_FALSE(stream.write_data("123456789", 9));
  EXPECT_EQ(std::string(block, 8), "abcdefgh");
  EXPECT_TRUE(stream.write_data("12", 2));
  EXPECT_EQ(std::string(block, 8), "12cdefgh");

  Memory_stream read_only(static_cast<const void*>(block), 8);
  EXPECT_FALSE(read_only.is_writable());
  EXPECT_FALSE(read_only.write_data("x", 1));
}

TEST(Memory_stream, reads_only_within_its_data) {
  const char data[] = "abcdef";
  Memory_stream stream(static_cast<const void*>(data), 6);
  char out[16] = {};
  EXPECT_EQ(stream.seek(4, Stream::seek_begin), 4);
  EXPECT_EQ(stream.read_data(out, 16), 2);
  EXPECT_EQ(stream.read_data(out, 16), 0);
  // The reads left the position at 6, and 6 - 10 = -4 is accepted, though nothing can be read
  // there.
  EXPECT_EQ(stream.seek(-10, Stream::seek_current), -4);
  EXPECT_EQ(stream.read_data(out, 1), 0);
  // Here -1 reports a refusal: the position stays at -4.
  EXPECT_EQ(stream.seek(-1, Stream::seek_begin), -1);
  EXPECT_EQ(stream.position(), -4);
  EXPECT_EQ(stream.seek(100, Stream::seek_end), 0);  // not below the start

  // A block of unknown size bounds nothing, so there is nothing to read.
  Memory_stream unknown(static_cast<const void*>(data), -1);
  EXPECT_EQ(unknown.length(), 0);
  EXPECT_EQ(unknown.seek(0, Stream::seek_end), -1);
  EXPECT_EQ(unknown.read_data(out, 3), 0);
}

TEST(Memory_stream, write_at_a_negative_position_is_refused) {
  Memory_stream stream(16, 16);
  stream.seek(-4, Stream::seek_begin);
  // Four bytes from -4 would end at 0, within the capacity, so a check of the end alone would let
  // this write through.
  EXPECT_FALSE(stream.write_data("abcd", 4));
  EXPECT_EQ(stream.length(), 0);
}

}  // namespace
}  // namespace Common
}  // namespace Kaldo_pelltide
