#include "geocoding/store/numlen_decompressor_dispatcher.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/geocoding/store/memory_input_stream.h"
#include "tests/geocoding/store/store_test_writer.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using Test_support::Bit_writer;
using Test_support::bit_stream_over;
using Test_support::Code_tree;
using Test_support::Decoder_flags;
using Test_support::write_numbers;

using Decoder32 = Numlen_decompressor_dispatcher<int, Compressor_version::version_0>;
using Decoder64 = Numlen_decompressor_dispatcher<long long, Compressor_version::version_1>;

// The header of a direct version-0 decoder over `tree` (leaf width 8).
void write_direct_header_(Bit_writer& out, const Code_tree& tree, bool repeat = false) {
  out.bit(repeat);
  out.bits(0, 3);  // no terminator, base or multiplier
  out.bit(true);
  out.bits(tree.leaves.size(), 32);
  out.bits(8, 32);
  tree.write(out, 8);
}

// Every code of magnitude length 0, 1 and 2 and the deltas it stands for.
TEST(Numlen_decompressor_dispatcher, deltas_of_short_codes) {
  std::vector<std::uint64_t> codes;
  for (std::uint64_t c = 0; c < 12; ++c) codes.push_back(c);
  Code_tree tree(codes);
  Bit_writer out;
  write_direct_header_(out, tree);
  for (std::uint64_t c = 0; c < 12; ++c) {
    tree.write_code(out, c);
    if (c >= 8) out.bit(true);  // d = 2: one magnitude bit below the leading one
  }
  auto stream = bit_stream_over(out.words());
  Decoder32 decoder(stream.get());
  decoder.start_processing();
  const int deltas[] = {0, 1, -2, -1, 2, 3, -4, -3, 6, 7, -8, -7};
  int previous = 0;
  for (int delta : deltas) {
    int value = decoder.get_next_value();
    EXPECT_EQ(value - previous, delta);
    previous = value;
  }
}

TEST(Numlen_decompressor_dispatcher, values_round_trip) {
  const std::vector<std::uint64_t> values = {0, 5, 4, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 12345, 12345, 1};
  Bit_writer out;
  write_numbers(out, values, 32, 0);
  std::vector<std::uint64_t> wide = {0, 1ull << 63, ~0ull, 42, 0x0123456789ABCDEFull, 7};
  write_numbers(out, wide, 64, 1);
  auto stream = bit_stream_over(out.words());
  Decoder32 narrow_decoder(stream.get());
  narrow_decoder.start_processing();
  for (std::uint64_t v : values) EXPECT_EQ(static_cast<std::uint32_t>(narrow_decoder.get_next_value()), v);
  Decoder64 wide_decoder(stream.get());
  wide_decoder.start_processing();
  for (std::uint64_t v : wide) EXPECT_EQ(static_cast<std::uint64_t>(wide_decoder.get_next_value()), v);
}

TEST(Numlen_decompressor_dispatcher, base_repeat_and_multiplier) {
  Decoder_flags based;
  based.has_base = true;
  based.base = 1000;
  Decoder_flags repeating;
  repeating.repeat = true;
  repeating.has_multiplier = true;
  repeating.multiplier = 3;
  Bit_writer out;
  write_numbers(out, {1003, 998, 1000}, 32, 0, based);
  write_numbers(out, {4, 4, 4, 9}, 32, 1, repeating);
  auto stream = bit_stream_over(out.words());
  Decoder32 with_base(stream.get());
  with_base.start_processing();
  EXPECT_EQ(with_base.get_next_value(), 1003);
  EXPECT_EQ(with_base.get_next_value(), 998);
  EXPECT_EQ(with_base.get_next_value(), 1000);
  Numlen_decompressor_dispatcher<int, Compressor_version::version_1> with_repeat(stream.get());
  with_repeat.start_processing();
  // Repeats give the stored (unmultiplied) value again, multiplied.
  for (int expected : {12, 12, 12, 27}) EXPECT_EQ(with_repeat.get_next_value(), expected);
}

// Leaves indexing a table: integers (version 0 chooses by a bit) and bit
// strings; a terminator is reported.
TEST(Numlen_decompressor_dispatcher, codes_from_tables_and_the_terminator) {
  for (bool integers : {true, false}) {
    Bit_writer out;
    out.bit(false);
    out.bit(true);
    out.group(5, 5);  // terminator 5
    out.bits(0, 2);
    out.bit(false);  // leaves index the table
    Code_tree tree({1, 0});
    out.bits(2, 32);
    out.bits(1, 32);
    tree.write(out, 1);
    out.group(2, 5);
    out.bit(integers);
    if (integers) {
      out.group(9, 5);  // table entry 0: code 9 (d = 2, low bit: delta 5 with bit 0)
      out.group(4, 5);  // entry 1: code 4 (delta 2)
    } else {
      out.group(2, 5);  // data bytes
      out.bit(false);
      out.group(4, 5);
      out.bits(9, 4);
      out.bit(false);
      out.group(0, 5);
      out.bits(4, 4);
    }
    tree.write_code(out, 0);  // leaf 1 -> entry 0 -> code 9
    out.bit(false);
    tree.write_code(out, 1);  // leaf 0 -> entry 1 -> code 4
    auto stream = bit_stream_over(out.words());
    Decoder32 decoder(stream.get());
    decoder.start_processing();
    bool terminator = false;
    EXPECT_EQ(decoder.get_next_value(&terminator), 5) << integers;
    EXPECT_TRUE(terminator);
    EXPECT_EQ(decoder.get_next_value(&terminator), 7) << integers;
    EXPECT_FALSE(terminator);
  }
}

TEST(Numlen_decompressor_dispatcher, refuses_codes_too_long_for_the_width_and_leaves_past_the_table) {
  {
    Code_tree tree({4 * 32});  // d = 32
    Bit_writer out;
    write_direct_header_(out, tree);
    auto stream = bit_stream_over(out.words());
    Decoder32 decoder(stream.get());
    decoder.start_processing();
    EXPECT_THROW(decoder.get_next_value(), Geocode_exception);
  }
  Bit_writer out;
  out.bits(0, 4);
  out.bit(false);
  Code_tree tree({0, 2});  // leaf value 2 indexes no entry of a 2-entry table
  out.bits(2, 32);
  out.bits(2, 32);
  tree.write(out, 2);
  out.group(2, 5);
  out.bit(true);
  out.group(0, 5);
  out.group(0, 5);
  auto stream = bit_stream_over(out.words());
  Decoder32 decoder(stream.get());
  EXPECT_THROW(decoder.start_processing(), Geocode_exception);
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
