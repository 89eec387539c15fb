/*
 * Writes integer and string arrays with the test writers, reads them back with the deserialisers
 * and checks values, byte sizes and refusals of malformed input. Arrays often follow one another
 * in a single stream, so each read must end at the exact bit where the next begins. Strings come
 * back as one buffer of 16-bit units, with the offsets first and the text behind them; strings_of_
 * turns that into strings to compare.
 */
#include "geocoding/store/deserialize_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "geocoding/values/geocode_exception.h"
#include "tests/geocoding/store/memory_input_stream.h"
#include "tests/geocoding/store/store_test_writer.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using Test_support::Bit_writer;
using Test_support::bit_stream_over;
using Test_support::Number_coder;

// The strings of a deserialised string array, from its offsets.
std::vector<std::u16string> strings_of_(const std::unique_ptr<std::uint16_t[]>& buffer, unsigned count) {
  std::vector<std::u16string> out;
  for (unsigned i = 0; i < count; ++i) {
    std::u16string s;
    // The offset counts 16-bit units from the start of the buffer, the offsets included, so with 3
    // strings the first text starts at unit 3. The loop has no bound but the terminating 0 and is
    // fit only for buffers that were accepted.
    for (unsigned at = buffer[i]; buffer[at] != 0; ++at) s.push_back(static_cast<char16_t>(buffer[at]));
    out.push_back(s);
  }
  return out;
}

TEST(Deserialize_array, integer_arrays_round_trip) {
  const std::vector<std::uint64_t> narrow = {7, 0, 0xFFFFFFFF, 100, 101, 99};
  const std::vector<std::uint64_t> wide = {1ull << 40, 3, ~0ull};
  Bit_writer out;
  Test_support::write_u32_array(out, narrow);
  Test_support::write_u64_array(out, wide);
  Test_support::write_u32_array(out, {});
  out.bits(0x5A, 8);
  auto stream = bit_stream_over(out.words());
  std::unique_ptr<unsigned int[]> values;
  unsigned size = 0;
  ASSERT_EQ(deserialize_array<unsigned int>(*stream, values, &size), narrow.size());
  // The size is in bytes, not elements: 6 values of 4 bytes give 24.
  EXPECT_EQ(size, 4 * narrow.size());
  for (std::size_t i = 0; i < narrow.size(); ++i) EXPECT_EQ(values[i], narrow[i]);
  std::unique_ptr<unsigned long long[]> wide_values;
  ASSERT_EQ(deserialize_array<unsigned long long>(*stream, wide_values, &size), wide.size());
  EXPECT_EQ(size, 8 * wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) EXPECT_EQ(wide_values[i], wide[i]);
  // An empty array still has its decoder header.
  EXPECT_EQ(deserialize_array<unsigned int>(*stream, values, &size), 0u);
  // The marker written after the three arrays reads back whole only if each of them, the empty one
  // included, used up exactly its own bits.
  EXPECT_EQ(stream->read_value(8), 0x5Au);
}

TEST(Deserialize_array, refuses_counts_the_stream_cannot_hold) {
  // 1000 values that cost a bit each, in a stream of a few bytes.
  Bit_writer costly;
  // At a bit or more for each value, 1000 values need at least 125 bytes, which this stream does
  // not have. The count can thus be refused before memory is taken for it.
  costly.group(1000, 7);
  Test_support::write_numbers(costly, {1, 3}, 32, 0);  // two codes: a bit a value at least
  // Values coded in no bits: only a count beyond the fixed bound is refused.
  Bit_writer free;
  free.group(max_unbounded_count + 1u, 7);
  Test_support::write_numbers(free, {0}, 32, 0);
  for (const Bit_writer* out : {&costly, &free}) {
    auto stream = bit_stream_over(out->words());
    std::unique_ptr<unsigned int[]> values;
    EXPECT_THROW(deserialize_array<unsigned int>(*stream, values), Geocode_exception);
  }
  Bit_writer constant;
  // With a single distinct value each code is empty, so the stream's length says nothing about the
  // count. 5000 lies within the fixed bound and must be accepted.
  constant.group(5000, 7);
  Test_support::write_numbers(constant, {0}, 32, 0);
  auto stream = bit_stream_over(constant.words());
  std::unique_ptr<unsigned int[]> values;
  EXPECT_EQ(deserialize_array<unsigned int>(*stream, values), 5000u);
  EXPECT_EQ(values[4999], 0u);
}

TEST(Deserialize_array, plain_strings_split_at_zero_and_line_feed) {
  Bit_writer out;
  std::string data = std::string("a\0b\0\n\0\0\0c\0\0\0", 12);  // "ab", "", "c"
  out.group(3, 7);
  // This bit tells plain data, false, from compressed data, true. A plain array then gives its
  // size in bytes.
  out.bit(false);
  out.group(data.size(), 7);
  out.bytes(data);
  Test_support::write_string_array(out, {u"x\u00e9", u"", u"\u4e2dz"});
  auto stream = bit_stream_over(out.words());
  std::unique_ptr<std::uint16_t[]> buffer;
  unsigned size = 0;
  ASSERT_EQ(deserialize_string_array(*stream, buffer, &size), 3u);
  // Three offsets of 2 bytes precede the 12 data bytes, which makes 18.
  EXPECT_EQ(size, 6 + data.size());
  // The units are a, b, line feed, 0, c, 0. The strings start at units 3, 6 and 7, and the line
  // feed has to become a 0 in the buffer, since strings_of_ stops at nothing else.
  EXPECT_EQ(strings_of_(buffer, 3), (std::vector<std::u16string>{u"ab", u"", u"c"}));
  ASSERT_EQ(deserialize_string_array(*stream, buffer, &size), 3u);
  EXPECT_EQ(strings_of_(buffer, 3), (std::vector<std::u16string>{u"x\u00e9", u"", u"\u4e2dz"}));
}

TEST(Deserialize_array, empty_string_array_reads_its_count_only) {
  Bit_writer out;
  out.group(0, 7);
  out.bits(0x3C, 8);
  auto stream = bit_stream_over(out.words());
  std::unique_ptr<std::uint16_t[]> buffer;
  unsigned size = 77;
  EXPECT_EQ(deserialize_string_array(*stream, buffer, &size), 0u);
  // For a count of 0 neither the size nor the buffer is touched, so a caller must go by the
  // returned count. The marker follows the count directly, without a flag bit or a size between
  // them.
  EXPECT_EQ(size, 77u);
  EXPECT_FALSE(buffer);
  EXPECT_EQ(stream->read_value(8), 0x3Cu);
}

// Compressed data: literals, back-references whose length exceeds the
// distance, distance 0 at the end.
void write_compressed_(Bit_writer& out, unsigned count, unsigned data_size, const std::vector<int>& tokens) {
  // tokens: >= 0 a literal byte; -d a back-reference of distance d, followed
  // by its length as the next token.
  std::vector<std::uint64_t> distances, lengths;
  // A first pass gathers the numbers, because both coders need their whole lists before a header
  // can be written, and the headers come before the tokens.
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i] < 0) {
      distances.push_back(static_cast<std::uint64_t>(-tokens[i]));
      lengths.push_back(static_cast<std::uint64_t>(tokens[++i]));
    }
  }
  // The closing distance 0 is coded like the others, so the coder must know it too. It is the last
  // entry of the list, behind those of the back-references.
  distances.push_back(0);
  Number_coder distance_coder(distances, 32);
  Number_coder length_coder(lengths, 32);
  out.group(count, 7);
  out.bit(true);
  out.group(data_size, 5);
  distance_coder.write_header(out, 0);
  length_coder.write_header(out, 0);
  std::size_t reference = 0;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i] >= 0) {
      // A 0 bit announces a literal of 8 bits; a 1 bit announces a distance, followed by a length
      // unless the distance is 0.
      out.bit(false);
      out.bits(static_cast<unsigned>(tokens[i]), 8);
    } else {
      out.bit(true);
      distance_coder.write_value(out, reference);
      // The distance and length of a reference share one index, so it moves on only after both are
      // written.
      length_coder.write_value(out, reference++);
      ++i;
    }
  }
  out.bit(true);
  // The index now equals the number of back-references, which is where the closing 0 was put. No
  // length follows it.
  distance_coder.write_value(out, reference);
}

TEST(Deserialize_array, compressed_strings) {
  Bit_writer out;
  // The reference copies 6 bytes from 3 back and so reads bytes it has just written: 1 2 3 becomes
  // 1 2 3 1 2 3 1 2 3. With the three zeros that is 12 bytes. A block copy that assumes separate
  // ranges would give other data.
  write_compressed_(out, 1, 12, {1, 2, 3, -3, 6, 0, 0, 0});
  auto stream = bit_stream_over(out.words());
  std::unique_ptr<std::uint16_t[]> buffer;
  unsigned size = 0;
  ASSERT_EQ(deserialize_string_array(*stream, buffer, &size), 1u);
  EXPECT_EQ(size, 14u);
  // Byte pairs form units with the low byte first: 1, 2 is 0x0201 and 3, 1 is 0x0103. The last
  // pair, 0, 0, ends the string.
  EXPECT_EQ(strings_of_(buffer, 1), (std::vector<std::u16string>{u"\u0201\u0103\u0302\u0201\u0003"}));
}

TEST(Deserialize_array, malformed_string_arrays) {
  using Test_support::expect_throw_with_message;
  struct Case {
    const char* what;
    unsigned count;
    std::string plain;
  };
  // Strings that do not all end inside the buffer.
  const Case unterminated[] = {
      {"a last string without its end", 1, std::string("a\0b\0", 4)},
      {"more strings than units", 3, std::string("\0\0\0\0", 4)},
      {"an odd size: the padded last unit is no end", 1, std::string("a\0b", 3)},
  };
  for (const Case& c : unterminated) {
    Bit_writer out;
    out.group(c.count, 7);
    out.bit(false);
    out.group(c.plain.size(), 7);
    out.bytes(c.plain);
    // Each case must fail while the offsets are being set up: one more string is asked for than
    // the data has ends.
    auto stream = bit_stream_over(out.words());
    std::unique_ptr<std::uint16_t[]> buffer;
    expect_throw_with_message<std::invalid_argument>([&] { deserialize_string_array(*stream, buffer); },
                                                     "Invalid array format");
  }
  // Back-references before the data, past its size, and data past the size.
  const std::vector<std::vector<int>> bad_tokens = {{1, -2, 1}, {1, 0, -1, 5}, {1, 2, 3, 4, 5}};
  for (const std::vector<int>& tokens : bad_tokens) {
    Bit_writer out;
    // The declared size is 4 bytes. The first list goes 2 back after 1 byte, the second would
    // reach 2 + 5 = 7 bytes, and the third brings a fifth literal.
    write_compressed_(out, 1, 4, tokens);
    auto stream = bit_stream_over(out.words());
    std::unique_ptr<std::uint16_t[]> buffer;
    EXPECT_THROW(deserialize_string_array(*stream, buffer), Geocode_exception);
  }
  // Plain data longer than the stream.
  Bit_writer out;
  out.group(1, 7);
  out.bit(false);
  // Declares 1000 bytes and writes none, so the size has to be checked against what is left of the
  // stream.
  out.group(1000, 7);
  auto stream = bit_stream_over(out.words());
  std::unique_ptr<std::uint16_t[]> buffer;
  EXPECT_THROW(deserialize_string_array(*stream, buffer), Geocode_exception);
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
