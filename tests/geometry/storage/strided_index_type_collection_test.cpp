#include "geometry/storage/strided_index_type_collection.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <vector>

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Pool = Strided_index_type_collection;

void expect_fields(const Pool& pool, int handle, int value) {
  for (int f = 0; f < pool.get_stride(); ++f) EXPECT_EQ(value, pool.get_field(handle, f)) << f;
}

TEST(Strided_index_type_collection, first_record_allocates_one_block) {
  Pool pool(3);
  EXPECT_EQ(0, pool.capacity());
  EXPECT_EQ(28, pool.estimate_memory_size());
  const int h = pool.new_element();
  EXPECT_TRUE(Pool::is_valid_element(h));
  EXPECT_EQ(16384, pool.capacity());  // 65536 ints in records of 4
  EXPECT_EQ(0, pool.element_to_index(h));
  expect_fields(pool, h, -1);
  EXPECT_EQ(1, pool.size());
}

// A record of 9 ints (stride 8 and the position) does not divide a block:
// the last ones of a block and the first of the next are read and written
// through fields as through get_field and set_field.
TEST(Strided_index_type_collection, fields_of_records_at_block_ends) {
  Pool pool(8);
  std::vector<int> handles;
  for (int i = 0; i < 3 * 7281; ++i) handles.push_back(pool.new_element());
  for (const size_t i : {size_t(0), size_t(7280), size_t(7281), size_t(2 * 7281 - 1), size_t(2 * 7281)}) {
    SCOPED_TRACE(i);
    const int h = handles[i];
    int* f = pool.fields(h);
    for (int k = 0; k < 8; ++k) f[k] = 100 * int(i) + k;
    for (int k = 0; k < 8; ++k) EXPECT_EQ(100 * int(i) + k, pool.get_field(h, k));
    EXPECT_EQ(int(i), pool.element_to_index(h));
    pool.set_field(h, 7, -5);
    EXPECT_EQ(-5, static_cast<const Pool&>(pool).fields(h)[7]);
  }
}

TEST(Strided_index_type_collection, grows_by_a_third_in_whole_blocks) {
  Pool pool(7);
  for (int i = 0; i < 8192; ++i) pool.new_element();
  EXPECT_EQ(8192, pool.capacity());
  const int h = pool.new_element();
  // floor((4 * 8192 + 4) / 3) = 10924 records, rounded up to two blocks.
  EXPECT_EQ(16384, pool.capacity());
  EXPECT_EQ(8192, pool.element_to_index(h));
}

TEST(Strided_index_type_collection, handles_stay_valid_and_distinct_across_growth) {
  Pool pool(2);
  std::set<int> handles;
  int first = pool.new_element();
  pool.set_field(first, 0, 1234);
  pool.set_field(first, 1, 5678);
  for (int i = 1; i < 50000; ++i) {
    const int h = pool.new_element();
    pool.set_field(h, 0, i);
    EXPECT_TRUE(handles.insert(h).second);
    EXPECT_EQ(i, pool.element_to_index(h));
  }
  EXPECT_EQ(1234, pool.get_field(first, 0));
  EXPECT_EQ(5678, pool.get_field(first, 1));
  for (int h : handles) {
    EXPECT_GT(h, 0);
    EXPECT_EQ(pool.element_to_index(h), pool.get_field(h, 0));
  }
}

TEST(Strided_index_type_collection, freed_records_are_reused) {
  Pool pool(3);
  const int a = pool.new_element();
  const int b = pool.new_element();
  const int c = pool.new_element();
  pool.set_field(a, 2, 7);

  // The newest record gives its position back to the end.
  pool.delete_element(c);
  const int c2 = pool.new_element();
  EXPECT_EQ(c, c2);
  EXPECT_EQ(2, pool.element_to_index(c2));

  // An older record goes to the free list and comes back with fields reset.
  pool.delete_element(a);
  pool.delete_element(b);
  EXPECT_EQ(1, pool.size());
  EXPECT_EQ(b, pool.new_element());  // most recently freed first
  const int a2 = pool.new_element();
  EXPECT_EQ(a, a2);
  expect_fields(pool, a2, -1);
  EXPECT_EQ(0, pool.element_to_index(a2));
  // Free list exhausted: the next record comes from the end again.
  EXPECT_EQ(3, pool.element_to_index(pool.new_element()));
}

// Records of 3 ints: 21845 to a block, the last int of each block unused.
TEST(Strided_index_type_collection, newest_records_given_back_across_a_block_boundary) {
  Pool pool(2);
  std::vector<int> handles;
  for (int i = 0; i < 21847; ++i) handles.push_back(pool.new_element());
  EXPECT_EQ(65536 + 1, handles[21845]);  // the first record of the second block
  for (int k = 0; k < 3; ++k) pool.delete_element(handles[size_t(21846 - k)]);
  for (int k = 2; k >= 0; --k) {
    const int h = pool.new_element();
    EXPECT_EQ(handles[size_t(21846 - k)], h);
    EXPECT_EQ(21846 - k, pool.element_to_index(h));
  }
}

TEST(Strided_index_type_collection, delete_all_keeps_or_releases_storage) {
  Pool pool(5);
  const int first = pool.new_element();
  pool.new_element();
  pool.delete_all(false);
  EXPECT_EQ(0, pool.size());
  EXPECT_EQ(10922, pool.capacity());
  const int again = pool.new_element();
  EXPECT_EQ(first, again);
  EXPECT_EQ(0, pool.element_to_index(again));

  pool.delete_all(true);
  EXPECT_EQ(0, pool.capacity());
  EXPECT_EQ(28, pool.estimate_memory_size());
  EXPECT_EQ(first, pool.new_element());
}

TEST(Strided_index_type_collection, set_capacity) {
  Pool pool(3);
  EXPECT_EQ(16384, pool.set_capacity(10));
  EXPECT_EQ(16384, pool.set_capacity(16384));
  EXPECT_EQ(32768, pool.set_capacity(16385));
  EXPECT_EQ(32768, pool.set_capacity(5));  // never shrinks
  EXPECT_EQ(0, pool.size());
  EXPECT_THROW(pool.set_capacity(-1), std::invalid_argument);
  // More records than int offsets can address.
  EXPECT_THROW(pool.set_capacity(0x7fffffff), std::invalid_argument);
  EXPECT_EQ(32768, pool.capacity());
}

TEST(Strided_index_type_collection, swap_exchanges_fields_not_positions) {
  Pool pool(2);
  const int a = pool.new_element();
  const int b = pool.new_element();
  pool.set_field(a, 0, 1);
  pool.set_field(a, 1, 2);
  pool.set_field(b, 0, 3);
  pool.set_field(b, 1, 4);
  pool.swap(a, b);
  EXPECT_EQ(3, pool.get_field(a, 0));
  EXPECT_EQ(4, pool.get_field(a, 1));
  EXPECT_EQ(1, pool.get_field(b, 0));
  EXPECT_EQ(0, pool.element_to_index(a));
  pool.swap_field(a, b, 1);
  EXPECT_EQ(2, pool.get_field(a, 1));
  EXPECT_EQ(4, pool.get_field(b, 1));
  EXPECT_EQ(3, pool.get_field(a, 0));
}

// new_elements hands out the records new_element would, in its order: freed
// ones first, then from the end across block boundaries and growth.
TEST(Strided_index_type_collection, new_elements_takes_what_new_element_would) {
  struct Case {
    int stride, before, freed, count;
  };
  const Case cases[] = {
      {3, 0, 0, 5},           // within the first block
      {2, 21840, 0, 10},      // across the first block's end (21845 records of 3 ints)
      {2, 21835, 0, 10},      // up to exactly the block's end
      {3, 100, 4, 2},         // freed records only
      {3, 16380, 3, 20},      // freed records, then across a block and a growth
      {1, 0, 0, 32768 * 3},   // several whole blocks
  };
  for (const Case& c : cases) {
    Pool one(c.stride), bulk(c.stride);
    for (Pool* pool : {&one, &bulk}) {
      std::vector<int> handles;
      for (int i = 0; i < c.before; ++i) handles.push_back(pool->new_element());
      for (int i = 0; i < c.freed; ++i) pool->delete_element(handles[size_t(2 * i)]);
    }
    std::vector<int> expected;
    for (int i = 0; i < c.count; ++i) {
      expected.push_back(one.new_element());
      for (int f = 0; f < c.stride; ++f) one.set_field(expected.back(), f, 7 * i + f);
    }
    std::vector<int> got;
    bulk.new_elements(c.count, [&](int handle, int* fields) {
      for (int f = 0; f < c.stride; ++f) fields[f] = 7 * int(got.size()) + f;
      got.push_back(handle);
    });
    SCOPED_TRACE(testing::Message() << c.stride << " " << c.before << " " << c.freed << " " << c.count);
    ASSERT_EQ(expected, got);
    EXPECT_EQ(one.size(), bulk.size());
    EXPECT_EQ(one.capacity(), bulk.capacity());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(one.element_to_index(got[i]), bulk.element_to_index(got[i]));
      for (int f = 0; f < c.stride; ++f) EXPECT_EQ(one.get_field(got[i], f), bulk.get_field(got[i], f));
    }
    // The end stays where one at a time leaves it.
    const int next = one.new_element();
    EXPECT_EQ(next, bulk.new_element());
    EXPECT_EQ(one.element_to_index(next), bulk.element_to_index(next));
  }
}

TEST(Strided_index_type_collection, validity_and_markers) {
  EXPECT_NE(Pool::impossible_index_2(), Pool::impossible_index_3());
  for (int h : {-1, 0, Pool::impossible_index_2(), Pool::impossible_index_3()})
    EXPECT_FALSE(Pool::is_valid_element(h)) << h;
  for (int h : {1, 65536, -4, 0x7fffffff}) EXPECT_TRUE(Pool::is_valid_element(h)) << h;
  EXPECT_THROW(Pool(0), std::invalid_argument);
  EXPECT_THROW(Pool(65536), std::invalid_argument);
}

TEST(Strided_index_type_collection, estimate_memory_size_counts_storage) {
  Pool pool(3);
  pool.new_element();
  EXPECT_EQ(28 * 1 + 4 * 65536 + 72, pool.estimate_memory_size());
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
