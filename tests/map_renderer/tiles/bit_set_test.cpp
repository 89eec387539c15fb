/*
 * Checks a bit set that holds a uniform state without storage and allocates 32-bit words only once
 * its bits differ. Two helpers read the sets: one rebuilds the list of set bits one at a time and
 * compares its length with the set's own count, the other exposes the storage through move. The
 * tests build small sets, change them and compare with figures worked out by hand, choosing sizes
 * and bits around the word boundaries at 32 and 64.
 */
#include "map_renderer/tiles/bundles/bit_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

// The set bits, by is_set, and the set's own count agreeing with them.
std::vector<int> bits_(const Bit_set& set) {
  std::vector<int> out;
  for (int i = 0; i < set.get_size(); ++i) {
    if (set.is_set(i)) out.push_back(i);
  }
  EXPECT_EQ(set.count(), static_cast<int>(out.size()));
  return out;
}

// The set comes in const, so move here reports its state through the out arguments. Without words
// the answer is 0, whatever capacity came back.
int capacity_(const Bit_set& set) {
  std::uint32_t* words;
  int capacity, size, count, in_use;
  set.move(words, capacity, size, count, in_use);
  return words == nullptr ? 0 : capacity;
}

TEST(Bit_set, uniform_states_hold_no_words_until_one_bit_differs) {
  Bit_set set(100);
  set.set_all();
  EXPECT_EQ(capacity_(set), 0);
  EXPECT_TRUE(set.is_set(99));
  EXPECT_FALSE(set.is_set(100));
  set.clear(5);
  EXPECT_EQ(capacity_(set), 32);
  EXPECT_EQ(set.count(), 99);
  EXPECT_FALSE(set.is_set(5));
  EXPECT_EQ(bits_(set).size(), 99u);
}

TEST(Bit_set, counts_and_neighbours) {
  Bit_set all(10);
  all.set_all();
  // The count includes bit k itself and stops growing at the size: count(3) is 4, count(11) is 10.
  for (int k = 0; k < 12; ++k) EXPECT_EQ(all.count(k), k < 10 ? k + 1 : 10) << k;
  EXPECT_EQ(all.count(-1), 0);
  EXPECT_EQ(all.get_next_set(3), 4);
  EXPECT_EQ(all.get_next_set(9), -1);
  EXPECT_EQ(all.get_prev_set(0), -1);

  Bit_set one(100);
  one.set(64);
  EXPECT_EQ(one.get_next_set(-1), 64);
  EXPECT_EQ(one.get_next_set(64), -1);
  EXPECT_EQ(one.get_prev_set(64), -1);
  EXPECT_EQ(one.get_prev_set(70), 64);
  EXPECT_EQ(one.count(63), 0);
  EXPECT_EQ(one.count(64), 1);
  one.set(3);
  // Bits 31 and 32 lie on either side of a word boundary, so count(31) sees 3 and 31 but not 32 or
  // 64.
  one.set(31);
  one.set(32);
  EXPECT_EQ(one.count(31), 2);
  EXPECT_EQ(one.count(32), 3);
  EXPECT_EQ(one.get_next_set(3), 31);
  EXPECT_EQ(one.get_next_set(32), 64);
}

TEST(Bit_set, ranges_complement_and_sizes) {
  Bit_set set(50);
  set.set_range(-5, 1000);
  EXPECT_EQ(set.count(), 50);
  EXPECT_EQ(capacity_(set), 0);
  set.clear_range(10, 40);
  // Both ends are included: 10 to 40 is 31 bits, and 50 - 31 = 19.
  EXPECT_EQ(set.count(), 19);
  EXPECT_FALSE(set.is_set(10));
  EXPECT_TRUE(set.is_set(41));

  Bit_set clear(40);
  clear.not_();
  EXPECT_EQ(clear.count(), 40);
  EXPECT_TRUE(clear.is_set(39));
  clear.clear(0);  // words appear: bits 40 and above of the last word stay zero
  std::uint32_t* words;
  int capacity, size, count, in_use;
  clear.move(words, capacity, size, count, in_use);
  ASSERT_NE(words, nullptr);
  EXPECT_EQ(words[1], 0xFFu);
  EXPECT_EQ(in_use, 2);

  Bit_set grow(33);
  grow.set_all();
  grow.extend(10, true);
  EXPECT_EQ(grow.get_size(), 43);
  EXPECT_EQ(grow.count(), 43);
  grow.extend(5, false);
  EXPECT_EQ(grow.count(), 43);
  EXPECT_FALSE(grow.is_set(45));
  grow.set_size(20);
  EXPECT_EQ(grow.count(), 20);
  // Growing again must not bring back bits 20 to 42, which the shrink dropped.
  grow.set_size(70);
  EXPECT_EQ(bits_(grow).size(), 20u);
}

TEST(Bit_set, combinations) {
  auto make = [](int size, std::vector<int> bits) {
    Bit_set set(size);
    for (int bit : bits) set.set(bit);
    return set;
  };
  Bit_set a = make(70, {1, 40, 69});
  Bit_set b = make(70, {1, 2, 69});
  Bit_set x(a);
  x.and_(b);
  EXPECT_EQ(bits_(x), (std::vector<int>{1, 69}));
  x = a;
  x.or_(b);
  EXPECT_EQ(bits_(x), (std::vector<int>{1, 2, 40, 69}));
  x = a;
  x.xor_(b);
  EXPECT_EQ(bits_(x), (std::vector<int>{2, 40}));
  Bit_set all(70);
  all.set_all();
  x = a;
  x.xor_(all);
  EXPECT_EQ(x.count(), 67);
  x = all;
  x.and_(b);
  EXPECT_TRUE(x.equals(b));
  EXPECT_FALSE(x.equals(a));
  // Sets of another size are left alone.
  x = a;
  x.or_(make(10, {5}));
  EXPECT_TRUE(x.equals(a));
}

TEST(Bit_set, from_raw_words) {
  const std::uint32_t words[] = {0x5u, 0xFFFFFFFFu};
  // The stored count is recounted, and bits beyond the size are dropped.
  const Bit_set set(words, 2, 36, 7, 9);
  // 0x5 is bits 0 and 2; size 36 leaves the second word only bits 32 to 35, so six remain, not the
  // 7 passed in.
  EXPECT_EQ(bits_(set), (std::vector<int>{0, 2, 32, 33, 34, 35}));
  const Bit_set uniform(nullptr, 0, 36, 36, 0);
  EXPECT_EQ(uniform.count(20), 21);
  EXPECT_EQ(capacity_(uniform), 0);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
