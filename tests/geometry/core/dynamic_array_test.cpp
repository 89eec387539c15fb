/*
 * Checks an array that keeps its first N elements inside the object and moves to a heap block when
 * they no longer fit. When n elements need a new block, its capacity is floor(3 * n / 2) + 1, and
 * the expected numbers follow from that. The tests go through growth, trimming, appending and
 * moving, and use shared_ptr counts and data pointers to see what was released or relocated.
 */
#include "geometry/core/dynamic_array.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

template <typename T, int N>
std::vector<T> elements(const Dynamic_array<T, N>& a) {
  return std::vector<T>(a.begin(), a.end());
}

TEST(Dynamic_array, grows_from_inline_to_heap_and_trims_back) {
  Dynamic_array<double, 4> a;
  for (int i = 0; i < 4; ++i) a.add(double(i));
  EXPECT_TRUE(a.is_inline());
  EXPECT_EQ(a.capacity(), 4);
  a.add(4.0);
  EXPECT_FALSE(a.is_inline());
  EXPECT_EQ(a.capacity(), 8);  // floor(3 * 5 / 2) + 1
  EXPECT_EQ(elements(a), (std::vector<double>{0, 1, 2, 3, 4}));

  Dynamic_array<int, 10> b;
  b.resize(10);
  b.add(1);  // capacity floor(3 * 11 / 2) + 1 = 17
  b.resize(3);
  b[0] = 7;
  // The three elements fit the inline room of ten again, so they move back and the heap block of
  // 17 is given up.
  b.trim_excess();
  EXPECT_TRUE(b.is_inline());
  EXPECT_EQ(b.capacity(), 10);
  EXPECT_EQ(b.size(), 3);
  EXPECT_EQ(b[0], 7);
}

TEST(Dynamic_array, resize_keeps_capacity_on_shrink_and_rejects_negative) {
  Dynamic_array<double, 4> a;
  a.resize(5);
  a.resize(2);
  EXPECT_EQ(a.size(), 2);
  EXPECT_EQ(a.capacity(), 8);
  EXPECT_THROW(a.resize(-1), std::invalid_argument);
  EXPECT_THROW(a.resize(-1, 0.0), std::invalid_argument);
  // The refused calls changed nothing, so the fill below starts at index 2.
  EXPECT_EQ(a.size(), 2);
  a.resize(4, 9.0);
  EXPECT_EQ(a[2], 9.0);
  EXPECT_EQ(a[3], 9.0);
}

TEST(Dynamic_array, resize_limited_caps_growth_at_the_limit) {
  struct Case {
    int n, limit, capacity;
  };
  // For 10 the growth rule gives 16, which a limit of 12 cuts and 64 does not. A size of 100 is
  // itself above the limit and grows uncapped to 151; a size of 3 stays in the inline room of 4.
  for (const Case& c : {Case{10, 12, 12}, Case{10, 64, 16}, Case{100, 64, 151}, Case{3, 2, 4}}) {
    Dynamic_array<int, 4> a;
    a.resize_limited(c.n, c.limit);
    EXPECT_EQ(a.capacity(), c.capacity) << c.n << " limit " << c.limit;
    EXPECT_EQ(a.size(), c.n);
  }
  Dynamic_array<int, 4> a;
  EXPECT_THROW(a.resize_limited(-1, 8), std::invalid_argument);
  // With three arguments the second is the fill value and the last the limit.
  a.resize_limited(6, 5, 100);
  EXPECT_EQ(elements(a), std::vector<int>(6, 5));
}

TEST(Dynamic_array, add_appends_groups_forward_or_reversed) {
  const int source[] = {1, 2, 3, 4, 5, 6};
  Dynamic_array<int, 4> a;
  // Reversal works on whole groups of two: (1,2)(3,4)(5,6) becomes (5,6)(3,4)(1,2), with the order
  // inside a group kept.
  a.add(source, 6, false, 2);
  EXPECT_EQ(elements(a), (std::vector<int>{5, 6, 3, 4, 1, 2}));
  a.add(source, 3, true, 1);
  EXPECT_EQ(elements(a), (std::vector<int>{5, 6, 3, 4, 1, 2, 1, 2, 3}));
  EXPECT_EQ(a.capacity(), 10);  // floor(3 * 6 / 2) + 1

  EXPECT_THROW(a.add(source, 5, false, 2), std::invalid_argument);
  EXPECT_THROW(a.add(source, 4, false, 0), std::invalid_argument);
  // A count of zero is accepted before the pointer and the group size matter.
  EXPECT_NO_THROW(a.add(nullptr, 0, false, 0));
  EXPECT_EQ(a.size(), 9);
}

TEST(Dynamic_array, add_of_own_elements_survives_reallocation) {
  Dynamic_array<int, 4> a;
  for (int i = 1; i <= 4; ++i) a.add(i);
  a.add(a[0]);  // storage moves to the heap while reading a[0]
  // Five more elements exceed the capacity of 8, so the source block is replaced during this call
  // as well.
  a.add(a.data(), a.size(), true, 1);
  EXPECT_EQ(elements(a), (std::vector<int>{1, 2, 3, 4, 1, 1, 2, 3, 4, 1}));
  EXPECT_THROW(a.add_all(a), std::invalid_argument);
}

TEST(Dynamic_array, owning_elements_are_moved_and_released) {
  auto probe = std::make_shared<int>(5);
  {
    Dynamic_array<std::shared_ptr<int>, 2> a;
    for (int i = 0; i < 5; ++i) a.add(probe);
    EXPECT_EQ(probe.use_count(), 6);
    a.resize(2);
    // Shrinking destroys the three cut elements at once: two copies and the probe remain.
    EXPECT_EQ(probe.use_count(), 3);
    Dynamic_array<std::shared_ptr<int>, 2> b(std::move(a));
    EXPECT_EQ(a.size(), 0);
    EXPECT_EQ(*b[1], 5);
    a = b;
    // The copy adds two owners to the three from before, so the moved-from array is usable again.
    EXPECT_EQ(probe.use_count(), 5);
    b.clear();
    EXPECT_EQ(probe.use_count(), 3);
  }
  EXPECT_EQ(probe.use_count(), 1);
}

TEST(Dynamic_array, move_takes_heap_block_or_copies_inline_elements) {
  Dynamic_array<Dynamic_array<int, 4>, 0> list;
  Dynamic_array<int, 4> small, large;
  small.add(1);
  for (int i = 0; i < 9; ++i) large.add(i);
  const int* large_data = large.data();
  list.add(std::move(small));
  list.add(std::move(large));
  EXPECT_EQ(large.size(), 0);
  EXPECT_TRUE(large.is_inline());
  EXPECT_EQ(large.capacity(), 4);
  // The same address shows that the heap block changed hands without copying its nine elements.
  EXPECT_EQ(list[1].data(), large_data);
  list.resize(20);  // relocates the nested arrays
  EXPECT_EQ(list[0].size(), 1);
  EXPECT_EQ(list[0][0], 1);
  EXPECT_EQ(list[1].data(), large_data);
  EXPECT_EQ(list[19].size(), 0);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
