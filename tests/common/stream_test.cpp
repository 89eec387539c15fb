/*
 * Pins the byte layout of the compressed integers that Stream writes and reads, using
 * Memory_stream as the backing store. Seven bits go into a byte, lowest first, and 0x80 marks that
 * another byte follows. The failure tests fix how far a read or write gets before it gives up.
 */
#include "common/stream.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "common/memory_stream.h"

namespace Kaldo_pelltide {
namespace Common {
namespace {

using Bytes = std::vector<unsigned char>;

template <typename T>
Bytes compressed(T v) {
  Memory_stream stream(0, 16);
  EXPECT_TRUE(stream.write_compressed(v));
  return Bytes(stream.data(), stream.data() + stream.length());
}

TEST(Stream_compressed, unsigned_form_round_trips) {
  struct Case {
    unsigned v;
    Bytes bytes;
  };
  // 300 is 0b10'0101100: the low seven bits 0x2C with the marker 0x80 give 0xAC, and the remaining
  // 2 follows.
  const Case cases[] = {
      {0, {0x00}}, {127, {0x7F}}, {128, {0x80, 0x01}}, {300, {0xAC, 0x02}}, {UINT_MAX, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}}};
  for (const auto& c : cases) {
    EXPECT_EQ(compressed(c.v), c.bytes) << c.v;
    Memory_stream in(c.bytes.data(), static_cast<int>(c.bytes.size()));
    unsigned v = 12345;
    EXPECT_TRUE(in.read_compressed(v));
    EXPECT_EQ(v, c.v);
  }
}

TEST(Stream_compressed, signed_form_round_trips) {
  struct Case {
    int v;
    Bytes bytes;
  };
  // The first byte holds 0x40 as the sign and only six bits of the magnitude. For -100 these are
  // 36 (0x24), so 0x24 + 0x40 + 0x80 = 0xE4, and 100 / 64 = 1 follows.
  const Case cases[] = {{0, {0x00}},
                        {-1, {0x41}},
                        {63, {0x3F}},
                        {64, {0x80, 0x01}},
                        {-100, {0xE4, 0x01}},
                        {INT_MAX, {0xBF, 0xFF, 0xFF, 0xFF, 0x0F}},
                        {INT_MIN, {0xC0, 0x80, 0x80, 0x80, 0x10}}};
  for (const auto& c : cases) {
    EXPECT_EQ(compressed(c.v), c.bytes) << c.v;
    EXPECT_EQ(Stream::get_compressed_size(c.v), static_cast<int>(c.bytes.size())) << c.v;
    Memory_stream in(c.bytes.data(), static_cast<int>(c.bytes.size()));
    int v = 12345;
    EXPECT_TRUE(in.read_compressed(v));
    EXPECT_EQ(v, c.v);
  }
}

TEST(Stream_compressed, reading_fails_on_missing_bytes_and_after_five) {
  const Bytes truncated = {0xAC};
  Memory_stream short_stream(truncated.data(), 1);
  unsigned v = 0;
  EXPECT_FALSE(short_stream.read_compressed(v));
  EXPECT_EQ(v, 0x2Cu);  // the bits decoded so far

  // A sixth byte never belongs to a 32-bit value: the reader stops before it.
  const Bytes endless = {0x80, 0x80, 0x80, 0x80, 0x80, 0x01};
  for (bool is_signed : {false, true}) {
    Memory_stream stream(endless.data(), static_cast<int>(endless.size()));
    unsigned u = 0;
    int s = 0;
    EXPECT_FALSE(is_signed ? stream.read_compressed(s) : stream.read_compressed(u));
    EXPECT_EQ(stream.position(), 5);
  }
}

TEST(Stream_compressed, writing_stops_at_the_first_failed_byte) {
  // 300 needs two bytes and the block has room for one, so the first byte stays written although
  // the call fails.
  unsigned char block[1] = {0};
  Memory_stream stream(static_cast<void*>(block), 1);
  EXPECT_FALSE(stream.write_compressed(300u));
  EXPECT_EQ(block[0], 0xAC);
  EXPECT_EQ(stream.position(), 1);
}

}  // namespace
}  // namespace Common
}  // namespace Kaldo_pelltide
