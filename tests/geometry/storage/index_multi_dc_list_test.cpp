/*
 * Exercises a container of many doubly linked int lists whose nodes come from one shared pool.
 * Lists and nodes are both named by int handles, with -1 for none. A list carries one int of its
 * own data and is itself linked to the other lists, newest first. The tests change lists by
 * adding, inserting, deleting and clearing, then walk them with index_multi_dc_list_values, which
 * also verifies the back links, the last node and the stored size.
 */
#include "geometry/storage/index_multi_dc_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

// The list's values front to back, checking the links both ways and the size.
std::vector<int> index_multi_dc_list_values(const Index_multi_dc_list& lists, int list) {
  std::vector<int> forward;
  // Starting at -1 demands that the first node has no predecessor and, for an empty list, that
  // get_last is -1 as well.
  int prev = -1;
  for (int node = lists.get_first(list); node != -1; node = lists.get_next(node)) {
    EXPECT_EQ(prev, lists.get_prev(node));
    forward.push_back(lists.get_data(node));
    prev = node;
  }
  EXPECT_EQ(prev, lists.get_last(list));
  EXPECT_EQ(static_cast<int>(forward.size()), lists.get_list_size(list));
  return forward;
}

TEST(Index_multi_dc_list, insert_before_first_middle_and_at_end) {
  Index_multi_dc_list lists;
  const int list = lists.create_list(42);
  EXPECT_TRUE(lists.is_empty(list));
  const int two = lists.add_element(list, 2);
  const int four = lists.add_element(list, 4);
  // The new value goes in front of the given node, so inserting before the head must also move
  // get_first.
  const int one = lists.insert_element(list, two, 1);
  EXPECT_EQ(one, lists.get_first(list));
  EXPECT_EQ(-1, lists.get_prev(one));
  lists.insert_element(list, four, 3);
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), index_multi_dc_list_values(lists, list));
  EXPECT_EQ(42, lists.get_list_data(list));
  lists.set_list_data(list, 7);
  EXPECT_EQ(7, lists.get_list_data(list));
}

TEST(Index_multi_dc_list, delete_element_returns_follower) {
  Index_multi_dc_list lists;
  const int list = lists.create_list(0);
  const int a = lists.add_element(list, 1);
  const int b = lists.add_element(list, 2);
  const int c = lists.add_element(list, 3);
  // The follower is returned so that a loop can delete while it walks; -1 says that the tail was
  // removed.
  EXPECT_EQ(c, lists.delete_element(list, b));
  EXPECT_EQ((std::vector<int>{1, 3}), index_multi_dc_list_values(lists, list));
  EXPECT_EQ(-1, lists.delete_element(list, c));
  EXPECT_EQ(-1, lists.delete_element(list, a));
  EXPECT_EQ(-1, lists.get_first(list));
  EXPECT_EQ(-1, lists.get_last(list));
  EXPECT_EQ(0, lists.get_list_size(list));
  // Without an argument is_empty asks about elements: the list still exists here, but holds none.
  EXPECT_TRUE(lists.is_empty());
}

TEST(Index_multi_dc_list, lists_are_chained_newest_first) {
  Index_multi_dc_list lists;
  EXPECT_EQ(-1, lists.get_first_list());
  const int a = lists.create_list(1);
  const int b = lists.create_list(2);
  const int c = lists.create_list(3);
  EXPECT_EQ(c, lists.get_first_list());
  EXPECT_EQ(b, lists.get_next_list(c));
  EXPECT_EQ(a, lists.get_next_list(b));
  EXPECT_EQ(-1, lists.get_next_list(a));
  EXPECT_EQ(c, lists.get_prev_list(b));

  lists.add_element(b, 5);
  // The result is the next list in the chain, and the element 5 is freed along with its list, so
  // the container counts as empty although a and c remain.
  EXPECT_EQ(a, lists.delete_list(b));  // unlinks the middle list
  EXPECT_EQ(a, lists.get_next_list(c));
  EXPECT_EQ(c, lists.get_prev_list(a));
  EXPECT_TRUE(lists.is_empty());
  EXPECT_EQ(a, lists.delete_list(c));  // the head moves on
  EXPECT_EQ(a, lists.get_first_list());
  EXPECT_EQ(-1, lists.delete_list(a));
  EXPECT_EQ(-1, lists.get_first_list());
}

TEST(Index_multi_dc_list, clear_list_and_clear_all) {
  Index_multi_dc_list lists;
  const int a = lists.create_list(0);
  const int b = lists.create_list(0);
  for (int i = 0; i < 5; ++i) lists.add_element(a, i);
  lists.add_element(b, 9);
  // Clearing one list frees its nodes only; the handle stays valid and b keeps its element.
  lists.clear(a);
  EXPECT_TRUE(lists.is_empty(a));
  EXPECT_EQ(0, lists.get_list_size(a));
  EXPECT_EQ((std::vector<int>{9}), index_multi_dc_list_values(lists, b));
  lists.add_element(a, 8);  // the list stays usable
  EXPECT_EQ((std::vector<int>{8}), index_multi_dc_list_values(lists, a));

  // Clearing everything removes the lists too, so a and b must not be used after this.
  lists.clear();
  EXPECT_TRUE(lists.is_empty());
  EXPECT_EQ(-1, lists.get_first_list());
  const int c = lists.create_list(0);
  lists.add_element(c, 1);
  EXPECT_EQ((std::vector<int>{1}), index_multi_dc_list_values(lists, c));
}

TEST(Index_multi_dc_list, store_list_records_the_owner) {
  // With true each node records the list it belongs to, which get_list then returns.
  Index_multi_dc_list lists(true);
  const int a = lists.create_list(0);
  const int b = lists.create_list(0);
  const int in_a = lists.add_element(a, 1);
  // Passing -1 as the node to insert before works on an empty list, and this route must record the
  // owner just as add_element does.
  const int in_b = lists.insert_element(b, -1, 2);
  EXPECT_EQ(a, lists.get_list(in_a));
  EXPECT_EQ(b, lists.get_list(in_b));
}

TEST(Index_multi_dc_list, freed_nodes_are_reused_across_lists) {
  Index_multi_dc_list lists;
  const int a = lists.create_list(0);
  const int b = lists.create_list(0);
  const int n = lists.add_element(a, 1);
  lists.add_element(a, 2);
  lists.delete_element(a, n);
  const int m = lists.add_element(b, 3);
  // The freed index is handed out again, now for a node of b. A node handle is therefore good only
  // until its element is deleted.
  EXPECT_EQ(n, m);
  EXPECT_EQ((std::vector<int>{2}), index_multi_dc_list_values(lists, a));
  EXPECT_EQ((std::vector<int>{3}), index_multi_dc_list_values(lists, b));
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
