/*
 * Checks the reader that takes values of arbitrary bit width from a byte source, loading it in
 * 32-bit little-endian words. Each test lays out bytes by hand or with Bit_writer, opens a stream
 * over them and reads back in the same order, since the stream keeps one running bit position. The
 * cases cluster where that position meets a word boundary, the end of the source or the width
 * limit of a number.
 */
#include "geocoding/store/bit_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geocoding/values/geocode_exception.h"
#include "tests/geocoding/store/memory_input_stream.h"
#include "tests/geocoding/store/store_test_writer.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using Test_support::Bit_writer;
using Test_support::bit_stream_over;

TEST(Bit_stream, bits_come_least_significant_first) {
  auto stream = bit_stream_over(std::string("\x2D\x01\x00\x00", 4));
  std::vector<int> bits;
  for (int i = 0; i < 9; ++i) bits.push_back(stream->read_bit() ? 1 : 0);
  // 0x2D is 00101101, read from its right end; the ninth bit is the lowest one of the next byte,
  // 0x01.
  EXPECT_EQ(bits, (std::vector<int>{1, 0, 1, 1, 0, 1, 0, 0, 1}));
  stream->set_position(0);
  unsigned char byte = 0xFF;
  EXPECT_EQ(stream->read_bits(&byte, 5), 5u);
  // The low five bits of 0x2D are 01101. The three unused bits of the target, set beforehand, must
  // come back cleared.
  EXPECT_EQ(byte, 0x0D);
}

TEST(Bit_stream, numbers_straddle_words) {
  Bit_writer out;
  // These three bits push the later values off alignment, so the 32-bit number occupies bits 19 to
  // 50 and needs two words.
  out.bits(5, 3);
  out.bits(0xBEEF, 16);
  out.bits(0xDEADBEEF, 32);
  out.bits(0x0123456789ABCDEFull, 64);
  out.bits(0x4009'21FB'5444'2D18ull, 64);  // pi
  auto stream = bit_stream_over(out.words());
  EXPECT_EQ(stream->read_value(3), 5u);
  EXPECT_EQ(stream->read_uint16(), 0xBEEF);
  EXPECT_EQ(stream->read_uint32(), 0xDEADBEEFu);
  EXPECT_EQ(stream->read_uint64(), 0x0123456789ABCDEFull);
  EXPECT_DOUBLE_EQ(stream->read_float64(), 3.141592653589793);
}

TEST(Bit_stream, zero_width_read_at_the_end_of_a_word) {
  auto stream = bit_stream_over(std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
  EXPECT_EQ(stream->read_uint32(), 0x04030201u);
  // The first word is used up here. A read of no bits must neither load the next word nor move the
  // position.
  EXPECT_EQ(stream->read_value(0), 0u);
  EXPECT_EQ(stream->get_position(), 4);
  EXPECT_EQ(stream->read_value(8), 5u);
}

TEST(Bit_stream, group_coded_numbers) {
  Bit_writer out;
  // Each group of five bits is followed by a flag telling whether another follows, lowest group
  // first.
  out.bits(3, 5);
  out.bit(true);
  out.bits(1, 5);
  out.bit(false);  // 3 + 32
  // 32 bits in groups of 7 take five groups, the last with only 4 useful bits; 64 bits in groups
  // of 15 end the same way.
  out.group(0xFFFFFFFFu, 7);
  out.group(0xFFFFFFFFFFFFFFFFull, 15);
  auto stream = bit_stream_over(out.words());
  EXPECT_EQ(stream->read_group_number(5), 35u);
  EXPECT_EQ(stream->read_group_number(7), 0xFFFFFFFFu);
  EXPECT_EQ(stream->read_group_number64(15), 0xFFFFFFFFFFFFFFFFull);
}

TEST(Bit_stream, group_coded_number_with_groups_beyond_its_width_is_refused) {
  Bit_writer out;
  // Seven groups of five already cover 32 bits, so the eighth would be shifted by 35.
  for (int i = 0; i < 8; ++i) {  // 8 groups of 5 bits: more than 32 bits need
    out.bits(1, 5);
    out.bit(true);
  }
  out.bits(1, 5);
  out.bit(false);
  auto stream = bit_stream_over(out.words());
  try {
    stream->read_group_number(5);
    FAIL() << "no exception";
  } catch (const Geocode_exception& e) {
    EXPECT_EQ(e.code, Geocode_error::bad_format);
  }
}

TEST(Bit_stream, positions_and_skips) {
  std::string bytes;
  for (int i = 0; i < 32; ++i) bytes.push_back(static_cast<char>(i));
  auto stream = bit_stream_over(bytes);
  stream->set_position(6);
  EXPECT_EQ(stream->get_position(), 6);
  // Byte 6 lies two bytes into the word that starts at byte 4, hence 16 bits.
  EXPECT_EQ(stream->get_bit_offset(), 16u);
  stream->read_value(3);
  // A partly read byte counts as consumed: the position rounds up.
  EXPECT_EQ(stream->get_position(), 7);
  EXPECT_EQ(stream->read_value(5), 6u >> 3);
  EXPECT_EQ(stream->read_value(8), 7u);
  // Skip the rest of this word, two whole words and 8 bits: to byte 17.
  stream->skip_bits(64 + 8);
  EXPECT_EQ(stream->get_position(), 17);
  EXPECT_EQ(stream->read_value(8), 17u);
  stream->skip_bits(8);
  EXPECT_EQ(stream->read_value(8), 19u);
  EXPECT_EQ(stream->get_bits_left(), 8 * (32 - 20));
  // Exactly 96 bits remain, so 97 is refused and 96 passes.
  EXPECT_THROW(stream->require_bits(8 * 12 + 1), Geocode_exception);
  stream->require_bits(8 * 12);
}

TEST(Bit_stream, a_word_at_the_end_keeps_the_bytes_the_source_lacks) {
  auto stream = bit_stream_over(std::string("\x01\x02\x03\x04\x05\x06", 6));
  EXPECT_EQ(stream->read_uint32(), 0x04030201u);
  // Only 05 and 06 are loaded; the upper half still holds 03 and 04 from the previous word.
  EXPECT_EQ(stream->read_uint32(), 0x04030605u);
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
