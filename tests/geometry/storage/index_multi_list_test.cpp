/*
 * Exercises a container of many int lists that are walked forward from get_first until -1, with
 * all nodes drawn from a common pool. Lists may also be chained to each other, newest first,
 * unless the constructor is told otherwise. The usual pattern is to build lists with make_list,
 * change them, compare the values, and then append once more. That last append matters because a
 * wrong last node stays invisible in a forward walk until something is linked behind it.
 */
#include "geometry/storage/index_multi_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

// Returns the values front to back; an empty list gives an empty vector.
std::vector<int> index_multi_list_values(const Index_multi_list& lists, int list) {
  std::vector<int> result;
  for (int node = lists.get_first(list); node != -1; node = lists.get_next(node))
    result.push_back(lists.get_element(node));
  return result;
}

// A list of the given values; their nodes go to nodes when given.
int make_list(Index_multi_list& lists, const std::vector<int>& items, std::vector<int>* nodes = nullptr) {
  const int list = lists.create_list();
  for (int v : items) {
    const int node = lists.add_element(list, v);
    if (nodes) nodes->push_back(node);
  }
  return list;
}

TEST(Index_multi_list, delete_element_keeps_first_and_last) {
  struct Case {
    int erase;  // position in {1, 2, 3}
    std::vector<int> left;
  } const cases[] = {{0, {2, 3}}, {1, {1, 3}}, {2, {1, 2}}};
  for (const Case& c : cases) {
    // Both overloads must give the same list: one is told the preceding node, the other gets just
    // the node to remove.
    for (bool with_previous : {true, false}) {
      SCOPED_TRACE(c.erase);
      Index_multi_list lists;
      std::vector<int> nodes;
      const int list = make_list(lists, {1, 2, 3}, &nodes);
      if (with_previous) {
        // The head has no predecessor, which is passed as -1.
        lists.delete_element(list, c.erase == 0 ? -1 : nodes[c.erase - 1], nodes[c.erase]);
      } else {
        lists.delete_element(list, nodes[c.erase]);
      }
      EXPECT_EQ(c.left, index_multi_list_values(lists, list));
      // Appending after the change checks that the last node is right.
      lists.add_element(list, 4);
      std::vector<int> expected = c.left;
      expected.push_back(4);
      EXPECT_EQ(expected, index_multi_list_values(lists, list));
    }
  }
}

TEST(Index_multi_list, deleting_the_only_node_empties_the_list) {
  Index_multi_list lists;
  std::vector<int> nodes;
  const int list = make_list(lists, {5}, &nodes);
  EXPECT_EQ(5, lists.get_first_element(list));
  // First and last must both be reset here, or the 6 added below would be linked behind a deleted
  // node.
  lists.delete_element(list, nodes[0]);
  EXPECT_TRUE(lists.is_empty(list));
  EXPECT_TRUE(lists.is_empty());
  lists.add_element(list, 6);
  EXPECT_EQ((std::vector<int>{6}), index_multi_list_values(lists, list));
}

TEST(Index_multi_list, concatenate_lists) {
  struct Case {
    // Either side may be empty. The last node then comes from the side that has nodes: from b for
    // {} and {3, 4}, from a for {1, 2} and {}.
    std::vector<int> first, second;
  } const cases[] = {{{1, 2}, {3, 4}}, {{1, 2}, {}}, {{}, {3, 4}}, {{}, {}}};
  for (const Case& c : cases) {
    Index_multi_list lists;
    const int a = make_list(lists, c.first);
    // Being newer, b heads the chain of lists, so the concatenation has to move that head back to
    // a.
    const int b = make_list(lists, c.second);
    EXPECT_EQ(a, lists.concatenate_lists(a, b));
    std::vector<int> expected = c.first;
    expected.insert(expected.end(), c.second.begin(), c.second.end());
    EXPECT_EQ(expected, index_multi_list_values(lists, a));
    EXPECT_EQ(a, lists.get_first_list());  // b left the chain
    EXPECT_EQ(-1, lists.get_next_list(a));
    lists.add_element(a, 9);
    expected.push_back(9);
    EXPECT_EQ(expected, index_multi_list_values(lists, a));
  }
}

TEST(Index_multi_list, chain_and_delete_list) {
  Index_multi_list lists;
  const int a = make_list(lists, {1});
  const int b = make_list(lists, {2, 3});
  const int c = make_list(lists, {});
  EXPECT_EQ(c, lists.get_first_list());
  EXPECT_EQ(b, lists.get_next_list(c));
  // The chain runs c, b, a; removing the middle list must join c to a and leave the elements of a
  // untouched.
  lists.delete_list(b);
  EXPECT_EQ(a, lists.get_next_list(c));
  EXPECT_EQ((std::vector<int>{1}), index_multi_list_values(lists, a));
  // b's nodes went back to the pool and are reused.
  const int d = make_list(lists, {7, 8});
  EXPECT_EQ((std::vector<int>{7, 8}), index_multi_list_values(lists, d));
  EXPECT_EQ((std::vector<int>{1}), index_multi_list_values(lists, a));

  lists.clear();
  EXPECT_TRUE(lists.is_empty());
  EXPECT_EQ(-1, lists.get_first_list());
  EXPECT_EQ(28 + 28 + 64, lists.estimate_memory_size());  // memory released
}

TEST(Index_multi_list, without_chaining) {
  Index_multi_list lists(false);
  const int a = make_list(lists, {1, 2});
  const int b = make_list(lists, {3});
  // With chaining off the lists exist but cannot be enumerated, so the caller has to keep their
  // handles.
  EXPECT_EQ(-1, lists.get_first_list());
  lists.concatenate_lists(a, b);
  EXPECT_EQ((std::vector<int>{1, 2, 3}), index_multi_list_values(lists, a));
  // Overwrites the value in its node and leaves the links alone: the list becomes 0, 2, 3.
  lists.set_element(lists.get_first(a), 0);
  EXPECT_EQ(0, lists.get_first_element(a));
  // The nodes of b moved into a when the two were joined, so deleting a alone empties the
  // container.
  lists.delete_list(a);
  EXPECT_TRUE(lists.is_empty());
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
