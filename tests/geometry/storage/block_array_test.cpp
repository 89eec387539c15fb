/*
 * Checks an array that stores its elements in blocks of a fixed power-of-two size, so that growth
 * adds blocks rather than moving full ones. The helpers look at it in two ways: elements and tail
 * read through the index operator and ignore the layout, while block_sizes exposes the layout
 * itself. Most arrays use blocks of 16 with lengths such as 40, which makes shifts, writes and
 * reversals run across block boundaries. Rejected requests are also checked for leaving the array
 * as it was.
 */
#include "geometry/storage/block_array.h"

#include <gtest/gtest.h>

#include <climits>
#include <numeric>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

std::vector<int> elements(const Block_array<int>& a) {
  std::vector<int> out;
  for (int i = 0; i < a.size(); ++i) out.push_back(a[i]);
  return out;
}

// An array of 0, 1, ..., n - 1 in blocks of 16.
Block_array<int> iota(int n) {
  Block_array<int> a(16, n, 0);
  for (int i = 0; i < n; ++i) a[i] = i;
  return a;
}

// Used after a shift to skip the front part and the opened gap, whose contents the tests leave
// open.
std::vector<int> tail(const Block_array<int>& a, int from) {
  std::vector<int> all = elements(a);
  return std::vector<int>(all.begin() + from, all.end());
}

std::vector<int> block_sizes(const Block_array<int>& a) {
  std::vector<int> out;
  for (int b = 0; b < a.block_count(); ++b) out.push_back(a.block(b).size());
  return out;
}

// The hint is rounded up to a power of two and then held within the limits: 1 becomes 16, 17
// becomes 32, 65537 becomes 131072. INT_MAX stops at 2^30 because 2^31 does not fit an int.
TEST(Block_array, block_size_is_a_power_of_two_between_16_and_2_30) {
  struct Case {
    int hint, block_size;
  };
  for (const Case& c : {Case{1, 16}, Case{16, 16}, Case{17, 32}, Case{65536, 65536}, Case{65537, 131072},
                        Case{1 << 30, 1 << 30}, Case{INT_MAX, 1 << 30}}) {
    EXPECT_EQ(Block_array<double>(c.hint).block_size(), c.block_size) << c.hint;
  }
}

// 40 elements split into 16 + 16 + 8, and the last block reserves just the 8 it needs. An exact
// multiple such as 32 gives two blocks with no empty third.
TEST(Block_array, constructor_fills_full_blocks_and_an_exact_remainder) {
  Block_array<int> a(16, 40, 7);
  EXPECT_EQ(block_sizes(a), (std::vector<int>{16, 16, 8}));
  EXPECT_EQ(a.block(0).capacity(), 16);
  EXPECT_EQ(a.block(2).capacity(), 8);
  EXPECT_EQ(elements(a), std::vector<int>(40, 7));
  EXPECT_EQ(Block_array<int>(16, 32, 0).block_count(), 2);
  EXPECT_EQ(Block_array<int>(16, 0, 0).block_count(), 0);
  EXPECT_THROW(Block_array<int>(16, -1, 0), std::invalid_argument);
}

TEST(Block_array, resize_adds_and_removes_blocks) {
  Block_array<int> a(16, 40, 7);
  a.resize(33);
  EXPECT_EQ(block_sizes(a), (std::vector<int>{16, 16, 1}));
  a.resize(70);
  EXPECT_EQ(block_sizes(a), (std::vector<int>{16, 16, 16, 16, 6}));
  EXPECT_EQ(a[32], 7);  // kept across growth
  a.resize(0);
  EXPECT_EQ(a.block_count(), 0);
  a.resize(10);
  EXPECT_EQ(block_sizes(a), (std::vector<int>{10}));
  EXPECT_LE(a.block(0).capacity(), 16);
  EXPECT_THROW(a.resize(-1), std::invalid_argument);
  EXPECT_EQ(a.size(), 10);

  // The fill value goes to the new elements only, here 10 to 39; the checks take the first and the
  // last of them.
  a.resize(40, 3);
  EXPECT_EQ(a[10], 3);
  EXPECT_EQ(a[39], 3);
}

TEST(Block_array, growth_never_moves_full_blocks) {
  Block_array<int> a(16);
  for (int i = 0; i < 16; ++i) a.add(i);
  // The address is taken only once the first block is full. From then on it must hold, so pointers
  // into full blocks survive further additions.
  const int* first_block = &a[0];
  for (int i = 16; i < 1000; ++i) a.add(i);
  EXPECT_EQ(&a[0], first_block);
  EXPECT_EQ(a.size(), 1000);
  for (int b = 0; b < a.block_count(); ++b) EXPECT_LE(a.block(b).capacity(), 16);
  std::vector<int> expected(1000);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(elements(a), expected);
}

// Short arrays keep their elements inside the array object: a move must carry
// them along as it does a heap block, and leave the source empty.
TEST(Block_array, moves_carry_inline_and_heap_elements) {
  for (const int n : {0, 3, 4, 5, 16, 40}) {
    Block_array<int> source = iota(n);
    Block_array<int> moved(std::move(source));
    EXPECT_EQ(moved.size(), n);
    EXPECT_EQ(elements(moved), elements(iota(n))) << n;
    // Reading the source after the move is deliberate: being empty afterwards is part of what the
    // array promises.
    EXPECT_EQ(source.size(), 0) << n;
    // The target already holds two elements, so the assignment has to drop its old contents as
    // well as take over the new ones.
    Block_array<int> assigned(16, 2, 7);
    assigned = std::move(moved);
    EXPECT_EQ(elements(assigned), elements(iota(n))) << n;
    assigned.add(n);  // still usable after the move
    EXPECT_EQ(assigned[n], n);
  }
}

TEST(Block_array, shift_opens_a_gap_across_blocks) {
  Block_array<int> a = iota(10);
  // The last argument is the number of spare elements at the end that may be overwritten. With 0,
  // the array grows from 10 to 13. With 3, in the next block, the size stays 10 and the old values
  // 7, 8 and 9 give way to the shifted ones.
  a.shift(2, 3, 0);
  EXPECT_EQ(a.size(), 13);
  EXPECT_EQ(tail(a, 5), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9}));

  Block_array<int> b = iota(10);
  b.shift(2, 3, 3);
  EXPECT_EQ(b.size(), 10);
  EXPECT_EQ(tail(b, 5), (std::vector<int>{2, 3, 4, 5, 6}));

  Block_array<int> c = iota(40);  // moves runs across three block boundaries
  // Elements 5 to 39 move to 25 to 59, so 25 to 39 are both source and target. They must be moved
  // from the end backwards, or values would be overwritten before they are copied.
  c.shift(5, 20, 0);
  ASSERT_EQ(c.size(), 60);
  for (int i = 5; i < 40; ++i) EXPECT_EQ(c[i + 20], i);

  EXPECT_THROW(c.shift(61, 1, 0), std::out_of_range);
  EXPECT_EQ(c.size(), 60);
}

TEST(Block_array, write_copies_forward_or_by_reversed_groups) {
  const Block_array<int> source = iota(40);
  Block_array<int> a(16, 40, -1);
  // Copies source elements 10 to 39 to positions 3 to 32. The two ranges sit differently within
  // their blocks, so the copy has to be cut at the boundaries of either array.
  a.write(3, source, 10, 30, true, 1);
  for (int k = 0; k < 30; ++k) EXPECT_EQ(a[3 + k], 10 + k);
  EXPECT_EQ(a[2], -1);

  Block_array<int> b(16, 40, -1);
  // The 24 elements from 12 on form 12 pairs, written last pair first with the order inside a pair
  // kept: 34, 35 land at positions 1, 2, and 12, 13 at positions 23, 24.
  b.write(1, source, 12, 24, false, 2);  // groups straddle block boundaries
  for (int g = 0; g < 12; ++g) {
    EXPECT_EQ(b[1 + 2 * g], 12 + 24 - 2 * (g + 1));
    EXPECT_EQ(b[2 + 2 * g], 12 + 24 - 2 * (g + 1) + 1);
  }

  Block_array<int> c = iota(40);
  // Source 2 to 21 and target 10 to 29 share elements 10 to 21, yet the result must be as if the
  // source had been copied aside first.
  c.write(10, c, 2, 20, true, 1);  // overlapping copy within one array
  for (int k = 0; k < 20; ++k) EXPECT_EQ(c[10 + k], 2 + k);

  Block_array<int> d = iota(40);
  // A reversed copy from an array into itself is refused outright, before any element is written.
  EXPECT_THROW(d.write(10, d, 2, 20, false, 1), std::out_of_range);
  EXPECT_EQ(elements(d), elements(iota(40)));
}

TEST(Block_array, reverse_swaps_groups) {
  Block_array<int> a(16, 6, 0);
  for (int i = 0; i < 6; ++i) a[i] = i + 1;
  a.reverse(0, 6, 2);
  EXPECT_EQ(elements(a), (std::vector<int>{5, 6, 3, 4, 1, 2}));
  a.reverse(3, 1, 1);
  EXPECT_EQ(elements(a), (std::vector<int>{5, 6, 3, 4, 1, 2}));
  a.reverse(4, 100, 1);  // clipped at the end
  EXPECT_EQ(elements(a), (std::vector<int>{5, 6, 3, 4, 2, 1}));

  Block_array<int> b = iota(40);
  // Twelve groups of three change places, so position 1 receives 34, 35, 36. The group at 31 to 33
  // lies across the block boundary at 32.
  b.reverse(1, 36, 3);
  for (int g = 0; g < 12; ++g)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(b[1 + 3 * g + j], 1 + 36 - 3 * (g + 1) + j);
}

// A start at the end or a negative count is out of range; a zero stride, or a count that is no
// multiple of the stride, is an invalid argument. In the last case the count of 4 from index 3 is
// clipped to 3, which is still no multiple of 2.
TEST(Block_array, reverse_rejects_bad_requests_before_changing_anything) {
  struct Case {
    int index, count, stride;
    bool out_of_range;
  };
  for (const Case& c :
       {Case{6, 1, 1, true}, Case{0, -1, 1, true}, Case{0, 4, 0, false}, Case{0, 5, 2, false}, Case{3, 4, 2, false}}) {
    Block_array<int> a = iota(6);
    if (c.out_of_range)
      EXPECT_THROW(a.reverse(c.index, c.count, c.stride), std::out_of_range) << c.index;
    else
      EXPECT_THROW(a.reverse(c.index, c.count, c.stride), std::invalid_argument) << c.index;
    EXPECT_EQ(elements(a), elements(iota(6)));
  }
}

// Element 20 lies in the second block, so the change below would show through if the clone shared
// that block with the original.
TEST(Block_array, clone_is_equal_and_independent) {
  const Block_array<int> a = iota(50);
  std::unique_ptr<Block_array<int>> copy = a.clone();
  EXPECT_EQ(copy->block_size(), a.block_size());
  EXPECT_EQ(elements(*copy), elements(a));
  (*copy)[20] = -5;
  EXPECT_EQ(a[20], 20);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
