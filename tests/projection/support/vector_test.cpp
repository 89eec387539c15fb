/*
 * Checks a growable array of fixed-size elements reached through untyped pointers, here filled
 * with int. The tests append or insert in order, then look at length, capacity and contents. One
 * comparison rule serves insertion, search and sorting, so all three agree on the order. The
 * fixture owns the vector and destroys it after each test.
 */
#include "projection/support/vector.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Kaldo_pelltide::Projection;

// Comparing twice instead of subtracting avoids overflow: for INT_MIN and 1, a - b would not fit
// in an int.
int compare_ints(const void* key, const void* element) {
  const int a = *static_cast<const int*>(key), b = *static_cast<const int*>(element);
  return (a > b) - (a < b);
}

std::vector<int> contents(const pe_vector_t* v) {
  std::vector<int> out;
  for (int i = 0; i < pe_vector_length(v); ++i) out.push_back(*static_cast<int*>(pe_vector_get_ptr(v, i)));
  return out;
}

struct Vector_fixture : testing::Test {
  pe_vector_t* v = nullptr;
  void TearDown() override { pe_vector_destroy(v); }
};

using Pe_vector = Vector_fixture;

TEST_F(Pe_vector, grows_linearly_by_its_step) {
  v = pe_vector_create(4, 0, 16);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(pe_vector_capacity(v), 0);
  for (int i = 0; i < 17; ++i) {
    ASSERT_EQ(pe_vector_add(v, &i), 0);
    // Capacity starts at 0 and grows by 16 when full: the first element makes it 16, the 17th 32.
    EXPECT_EQ(pe_vector_capacity(v), i < 16 ? 16 : 32);
  }
  EXPECT_EQ(pe_vector_length(v), 17);
  EXPECT_EQ(pe_vector_elemsize(v), 4);
}

TEST_F(Pe_vector, fixed_capacity_refuses_to_grow) {
  v = pe_vector_create(sizeof(int), 2, 0);
  int x = 1;
  EXPECT_EQ(pe_vector_add(v, &x), 0);
  EXPECT_EQ(pe_vector_add(v, &x), 0);
  EXPECT_EQ(pe_vector_add(v, &x), -1);
  EXPECT_EQ(pe_vector_insert(v, &x, &x, compare_ints), 0);  // replacement needs no room
  x = 0;
  // 0 is not in the vector yet, so unlike the 1 above it needs a third slot, and the fixed
  // capacity of two refuses.
  EXPECT_EQ(pe_vector_insert(v, &x, &x, compare_ints), -1);
  EXPECT_EQ(pe_vector_length(v), 2);
}

TEST_F(Pe_vector, ordered_insertion_replaces_equal_elements) {
  v = pe_vector_create(sizeof(int), 3, 2);
  // The second 3 replaces the first, so four insertions fill just three slots.
  for (int x : {5, 1, 3, 3}) ASSERT_EQ(pe_vector_insert(v, &x, &x, compare_ints), 0);
  EXPECT_EQ(contents(v), (std::vector<int>{1, 3, 5}));
  // Full: growing leaves the gap at the front.
  int zero = 0;
  ASSERT_EQ(pe_vector_insert(v, &zero, &zero, compare_ints), 0);
  // The three full slots grow by the step of 2.
  EXPECT_EQ(pe_vector_capacity(v), 5);
  EXPECT_EQ(contents(v), (std::vector<int>{0, 1, 3, 5}));
  int key = 3, found = 0;
  EXPECT_EQ(pe_vector_find(v, &key, &found, 1, compare_ints), &found);
  EXPECT_EQ(found, 3);
  key = 4;
  EXPECT_EQ(pe_vector_find_ptr(v, &key, 1, compare_ints), nullptr);
  EXPECT_EQ(pe_vector_find_del(v, &key, 0, compare_ints), -1);
  key = 1;
  EXPECT_EQ(pe_vector_find_del(v, &key, 0, compare_ints), 0);
  EXPECT_EQ(contents(v), (std::vector<int>{0, 3, 5}));
}

TEST_F(Pe_vector, deletion_and_index_bounds) {
  v = pe_vector_create(sizeof(int), 4, 4);
  for (int x : {10, 20, 30, 40}) pe_vector_add(v, &x);
  EXPECT_EQ(pe_vector_get_ptr(v, 4), nullptr);
  EXPECT_EQ(pe_vector_get_ptr(v, -1), nullptr);
  EXPECT_EQ(pe_vector_del(v, -1), -1);
  EXPECT_EQ(pe_vector_del(v, 4), -1);
  // A pointer into the middle of element 2 removes element 2.
  const char* inside = static_cast<char*>(pe_vector_get_ptr(v, 2)) + 1;
  EXPECT_EQ(pe_vector_del_ptr(v, inside), 0);
  EXPECT_EQ(contents(v), (std::vector<int>{10, 20, 40}));
  // After the deletion 40 is element 2 and the last one; four bytes on is the end of the used
  // part, which is no element.
  EXPECT_EQ(pe_vector_del_ptr(v, static_cast<char*>(pe_vector_get_ptr(v, 2)) + 4), -1);
  EXPECT_EQ(pe_vector_del(v, 2), 0);  // last element: only the length drops
  EXPECT_EQ(contents(v), (std::vector<int>{10, 20}));
  int x = 99, out = 0;
  EXPECT_EQ(pe_vector_set(v, 1, &x), 0);
  EXPECT_EQ(pe_vector_set(v, 2, &x), -1);
  EXPECT_EQ(pe_vector_get(v, 1, &out), &out);
  EXPECT_EQ(out, 99);
  EXPECT_EQ(pe_vector_get(v, 1, nullptr), nullptr);
  EXPECT_EQ(pe_vector_empty(v), v);
  EXPECT_EQ(pe_vector_length(v), 0);
  // Emptying resets the length only and keeps the capacity.
  EXPECT_EQ(pe_vector_capacity(v), 4);
}

int sort_calls = 0;
int counting_compare(const void* a, const void* b) {
  ++sort_calls;
  return compare_ints(a, b);
}

TEST_F(Pe_vector, sort_and_null_arguments) {
  v = pe_vector_create(sizeof(int), 1, 4);
  int x = 7;
  pe_vector_add(v, &x);
  pe_vector_sort(v, counting_compare);
  // One element needs no comparison. The counter is never reset, so this check has to come before
  // the sort further down.
  EXPECT_EQ(sort_calls, 0);
  for (int y : {3, 9, 1}) pe_vector_add(v, &y);
  pe_vector_sort(v, counting_compare);
  EXPECT_EQ(contents(v), (std::vector<int>{1, 3, 7, 9}));

  EXPECT_EQ(pe_vector_create(0, 4, 4), nullptr);
  EXPECT_EQ(pe_vector_capacity(nullptr), 0);
  EXPECT_EQ(pe_vector_length(nullptr), 0);
  EXPECT_EQ(pe_vector_elemsize(nullptr), 0);
  EXPECT_EQ(pe_vector_add(nullptr, &x), -1);
  EXPECT_EQ(pe_vector_add(v, nullptr), -1);
  pe_vector_destroy(nullptr);
}

}  // namespace
