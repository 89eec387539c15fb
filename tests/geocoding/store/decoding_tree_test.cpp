/*
 * Writes small binary trees and data tables bit by bit, loads them with _init() and checks what
 * they return and what they refuse. For a tree, the stream holds child indexes and leaf values
 * first and the codes right after them, so _init() must stop at the exact bit where find_code()
 * goes on. The table tests do the same for integer entries and for bit strings whose lengths are
 * stored as changes from the entry before.
 */
#include "geocoding/store/decoding_tree.h"

#include <gtest/gtest.h>

#include <vector>

#include "geocoding/store/data_table.h"
#include "geocoding/values/geocode_exception.h"
#include "tests/geocoding/store/memory_input_stream.h"
#include "tests/geocoding/store/store_test_writer.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using Test_support::Bit_writer;
using Test_support::bit_stream_over;

// n = 3, a = 4, k = 3: root (0) -> leaf 0 | node 1; node 1 -> leaf 1 | leaf 2.
void write_small_tree_(Bit_writer& out, const std::vector<unsigned>& children) {
  // Three leaves need 2 internal nodes, numbered 0 and 1; indexes 2 to 4 are the leaves. The
  // largest index, 4, takes 3 bits. Children come in pairs, the one for bit 0 first.
  for (unsigned child : children) out.bits(child, 3);
  for (unsigned leaf : {9u, 5u, 12u}) out.bits(leaf, 4);
}

TEST(Decoding_tree, finds_the_leaf_of_each_code) {
  Bit_writer out;
  write_small_tree_(out, {2, 1, 3, 4});
  for (bool bit : {true, true, false, true, false}) out.bit(bit);  // codes 11, 0, 10
  auto stream = bit_stream_over(out.words());
  Decoding_tree tree;
  tree._init(stream.get(), 3, 4);
  // Bit 1 leads from the root to node 1, and bit 1 again to index 4, which is leaf 2 with value
  // 12.
  EXPECT_EQ(tree.find_code(stream.get()), 12u);
  EXPECT_EQ(tree.find_code(stream.get()), 9u);
  EXPECT_EQ(tree.find_code(stream.get()), 5u);
}

TEST(Decoding_tree, one_leaf_reads_no_bit) {
  Bit_writer out;
  out.bits(7, 3);  // the leaf value, a = 3, no internal nodes
  auto stream = bit_stream_over(out.words());
  Decoding_tree tree;
  tree._init(stream.get(), 1, 3);
  unsigned offset = stream->get_bit_offset();
  EXPECT_EQ(tree.find_code(stream.get()), 7u);
  EXPECT_EQ(tree.find_code(stream.get()), 7u);
  // The single leaf is the root, so a code has no bits and repeated lookups must not move the
  // stream.
  EXPECT_EQ(stream->get_bit_offset(), offset);
}

TEST(Decoding_tree, refuses_what_is_not_a_tree) {
  struct Case {
    const char* what;
    std::vector<unsigned> children;
    unsigned n = 3;
    unsigned a = 4;
  };
  // In the loop case node 1 is its own child: indexes 1 to 4 each still appear exactly once, so
  // counting parents does not reveal it and the nodes must be reached from the root. In the case
  // with two parents, leaf index 2 appears twice and index 3 not at all.
  const Case cases[] = {
      {"a child index past the nodes", {2, 5, 3, 4}},
      {"the root as a child", {2, 1, 0, 4}},
      {"a node with two parents", {2, 1, 2, 4}},
      {"a loop cut off from the root", {2, 3, 1, 4}},
      {"no leaves", {}, 0},
      {"leaf values wider than 32 bits", {2, 1, 3, 4}, 3, 33},
      {"more nodes than the stream holds", {2, 1, 3, 4}, 1000},
  };
  for (const Case& c : cases) {
    Bit_writer out;
    write_small_tree_(out, c.children);
    auto stream = bit_stream_over(out.words());
    Decoding_tree tree;
    try {
      tree._init(stream.get(), c.n, c.a);
      ADD_FAILURE() << c.what << ": no exception";
    } catch (const Geocode_exception& e) {
      EXPECT_EQ(e.code, Geocode_error::bad_format) << c.what;
    }
  }
}

TEST(Data_table, integer_entries) {
  Bit_writer out;
  for (unsigned v : {0u, 35u, 0xFFFFFFFFu}) out.group(v, 5);
  auto stream = bit_stream_over(out.words());
  Data_table table;
  table._init(stream.get(), 3, true);
  unsigned value = 0;
  table.get_data(1, &value);
  EXPECT_EQ(value, 35u);
  EXPECT_EQ(table.get_code(2), 0xFFFFFFFFull);
  // Three entries have indexes 0 to 2, so 3 is the first one out of range.
  EXPECT_THROW(table.get_data(3, &value), std::out_of_range);
}

// Bit-string entries of lengths 0, 0, 12, 4, 20 bits: offsets appear with the
// first non-empty entry.
TEST(Data_table, bit_string_entries) {
  Bit_writer out;
  out.group(7, 5);  // data bytes: 0 + 0 + 2 + 1 + 3 + 1 spare
  struct Entry {
    bool shorter;
    unsigned change;
    unsigned long long bits;
  };
  const Entry entries[] = {{false, 0, 0}, {false, 0, 0}, {false, 12, 0xABC}, {true, 8, 0x5}, {false, 16, 0xFEDCB}};
  unsigned length = 0;
  for (const Entry& e : entries) {
    out.bit(e.shorter);
    out.group(e.change, 5);
    // The stored number is a change of length, not a length: 0, 0, 12, then 12 - 8 = 4, then 4 +
    // 16 = 20 bits.
    length = e.shorter ? length - e.change : length + e.change;
    out.bits(e.bits, length);
  }
  auto stream = bit_stream_over(out.words());
  Data_table table;
  table._init(stream.get(), 5, false);
  EXPECT_EQ(table.get_data_size(0), 0u);
  EXPECT_EQ(table.get_data_size(2), 2u);
  unsigned char bytes[4] = {};
  table.get_data(2, bytes);
  // The low byte comes first: the 12 bits 0xABC fill 2 bytes as 0xBC and 0x0A, with the upper 4
  // bits of the second left at 0.
  EXPECT_EQ(bytes[0], 0xBC);
  EXPECT_EQ(bytes[1], 0x0A);
  EXPECT_EQ(table.get_code(0), 0u);
  EXPECT_EQ(table.get_code(3), 0x5u);
  EXPECT_EQ(table.get_code(4), 0xFEDCBu);
}

TEST(Data_table, refuses_entries_outside_their_data) {
  for (unsigned size : {1u, 100u}) {  // one byte too few; more bytes than the stream
    Bit_writer out;
    out.group(size, 5);
    out.bit(false);
    out.group(12, 5);
    out.bits(0xABC, 12);
    auto stream = bit_stream_over(out.words());
    Data_table table;
    EXPECT_THROW(table._init(stream.get(), 1, false), Geocode_exception) << size;
  }
  Bit_writer out;
  out.group(4, 5);
  // The first entry's length starts from 0, so shortening it by 3 must be refused rather than wrap
  // round to a huge unsigned length.
  out.bit(true);  // a length below 0
  out.group(3, 5);
  auto stream = bit_stream_over(out.words());
  Data_table table;
  EXPECT_THROW(table._init(stream.get(), 1, false), Geocode_exception);
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
