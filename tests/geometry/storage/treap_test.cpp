/*
 * Drives Treap through its public calls and compares the results with known lists, links and
 * priorities. Most tests attach a Key_comparator, which orders the elements and records what the
 * treap notifies, then add, search or delete by node handle. A handle of -1 stands for no node,
 * and a treap argument of -1 for the default treap, which exists without create_treap. After
 * larger changes check_treap walks the tree and the linked list separately and requires them to
 * agree. Random tests use fixed seeds, so a failure repeats.
 */
#include "geometry/storage/treap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "geometry/core/geometry_exception.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

// Orders elements, which index `keys`, by their keys (descending when asked),
// and records the notifications it gets.
class Key_comparator : public Treap::Comparator {
 public:
  // Without keys an element is its own key. The vector is held by address, so it must outlive the
  // comparator, but it may grow while the treap is in use, as the mixed operations test does.
  explicit Key_comparator(const std::vector<double>* keys = nullptr, bool descending = false)
      : keys_(keys), descending_(descending) {}

  // A negative result places the element before the node, a positive one after it. Descending
  // order flips the sign: key 5 against key 3 gives 1, returned as -1, so 5 comes first.
  int compare(const Treap& treap, int element, int node) override {
    const double a = key_(element), b = key_(treap.get_element(node));
    const int c = a < b ? -1 : a > b ? 1 : 0;
    return descending_ ? -c : c;
  }
  void on_delete(int element) override { deleted.push_back(element); }
  void on_set(int element) override { set.push_back(element); }
  void on_end_search(int element) override { not_found.push_back(element); }
  void on_add_unique_element_failed(int element) override { refused.push_back(element); }

  // Elements in the order they were notified, one list for each kind of notification. They are
  // never cleared here, so a test compares the whole history since the comparator was made.
  std::vector<int> deleted, set, not_found, refused;

 private:
  double key_(int element) const { return keys_ ? (*keys_)[element] : element; }
  const std::vector<double>* keys_;
  bool descending_;
};

// Searches by a bare key instead of an element. The key is a double so that it can fall between
// integer elements, such as 4.5 between 3 and 5.
class Moniker : public Treap::Moniker_comparator {
 public:
  explicit Moniker(double key) : key_(key) {}
  int compare(const Treap& treap, int node) override {
    const int e = treap.get_element(node);
    return key_ < e ? -1 : key_ > e ? 1 : 0;
  }

 private:
  double key_;
};

// The treap shares ownership with the caller, who can read the recorded notifications from the
// returned pointer after the treap has run.
std::shared_ptr<Key_comparator> attach_comparator(Treap& treap) {
  auto comparator = std::make_shared<Key_comparator>();
  treap.set_comparator(comparator);
  return comparator;
}

// Follows only the list links from the first node, so its result does not depend on the shape of
// the tree.
std::vector<int> list_elements(const Treap& t, int treap) {
  std::vector<int> result;
  for (int n = t.get_first(treap); n != -1; n = t.get_next(n)) result.push_back(t.get_element(n));
  return result;
}

// Checks every invariant: the in-order walk equals the list (both ways), the
// parent links, the heap order of priorities when balanced, and the size.
void check_treap(const Treap& t, int treap, bool balanced) {
  std::vector<int> in_order;
  // Holds the nodes whose left subtree is being walked. An explicit stack is used instead of
  // recursion because an unbalanced treap can be as deep as it has nodes.
  std::vector<int> stack;
  for (int node = t.get_root(treap); node != -1 || !stack.empty();) {
    if (node != -1) {
      stack.push_back(node);
      node = t.get_left(node);
      continue;
    }
    // There is nothing further left, so the node on top is next in order. Its right subtree
    // follows, before any node still on the stack.
    node = stack.back();
    stack.pop_back();
    in_order.push_back(node);
    for (int child : {t.get_left(node), t.get_right(node)}) {
      if (child == -1) continue;
      EXPECT_EQ(node, t.get_parent(child));
      // Equal priorities are allowed between parent and child. Unbalanced treaps are exempt, since
      // their shape comes from insertion order alone.
      EXPECT_TRUE(!balanced || t.get_priority(node) <= t.get_priority(child));
    }
    node = t.get_right(node);
  }
  std::vector<int> listed;
  int prev = -1;
  for (int n = t.get_first(treap); n != -1; n = t.get_next(n)) {
    // Each node must point back to the one just visited, and the first one to -1, which is the
    // initial value of prev.
    EXPECT_EQ(prev, t.get_prev(n));
    listed.push_back(n);
    prev = n;
  }
  EXPECT_EQ(prev, t.get_last(treap));
  // Compares node handles, not elements, so two nodes with equal elements cannot be exchanged
  // unnoticed.
  EXPECT_EQ(in_order, listed);
  EXPECT_EQ(static_cast<int>(listed.size()), t.size(treap));
  const int root = t.get_root(treap);
  EXPECT_TRUE(root == -1 || t.get_parent(root) == -1);
}

TEST(Treap, priorities_follow_the_generator) {
  Treap t;
  attach_comparator(t);
  // Each new node takes the next priority of a sequence that starts the same in every Treap, which
  // is why exact numbers can be expected below.
  const int a = t.add_element(1, -1);
  const int b = t.add_element(2, -1);
  const int c = t.add_element(3, -1);
  EXPECT_EQ(208990440, t.get_priority(a));
  EXPECT_EQ(715223809, t.get_priority(b));
  EXPECT_EQ(193885606, t.get_priority(c));
  EXPECT_EQ(c, t.get_root(-1));  // smallest priority rises to the top
  check_treap(t, -1, true);
  // After two skipped creations (none for a count below one) a node takes
  // the third priority.
  Treap skipping;
  attach_comparator(skipping);
  skipping.skip_priorities(0);
  skipping.skip_priorities(-3);
  skipping.skip_priorities(2);
  EXPECT_EQ(193885606, skipping.get_priority(skipping.add_element(1, -1)));
  // A long skip lands where as many single skips do, on either side of the
  // count where it stops stepping one by one.
  for (const int count : {1, 31, 32, 33, 64, 1000, 197405}) {
    Treap jumped, stepped;
    attach_comparator(jumped);
    attach_comparator(stepped);
    // Both start five priorities in, so the long skip is also tried from a state other than the
    // initial one.
    jumped.skip_priorities(5);
    stepped.skip_priorities(5);
    jumped.skip_priorities(count);
    // Advances in pieces of at most 16, which stay below the counts of 31 to 33 tried around the
    // switch. A count of 33 is taken as 16, 16 and 1.
    for (int left = count; left > 0; left -= 16) stepped.skip_priorities(std::min(left, 16));
    EXPECT_EQ(stepped.get_priority(stepped.add_element(1, -1)), jumped.get_priority(jumped.add_element(1, -1)))
        << count;
  }
}

TEST(Treap, list_order_and_navigation) {
  Treap t;
  attach_comparator(t);
  // Reading the default treap before anything was added is allowed and shows it as empty.
  EXPECT_EQ(-1, t.get_first(-1));
  EXPECT_EQ(0, t.size(-1));
  // Added as 3, 1, 2, so the last one must be linked between two existing nodes rather than at an
  // end.
  const int three = t.add_element(3, -1);
  const int one = t.add_element(1, -1);
  const int two = t.add_element(2, -1);
  EXPECT_EQ(one, t.get_first(-1));
  EXPECT_EQ(three, t.get_last(-1));
  EXPECT_EQ(3, t.size(-1));
  EXPECT_EQ(two, t.get_next(one));
  EXPECT_EQ(three, t.get_next(two));
  EXPECT_EQ(-1, t.get_next(three));
  EXPECT_EQ(-1, t.get_treap_data(-1));
}

TEST(Treap, equal_elements_and_unique_insertion) {
  Treap t;
  auto comparator = attach_comparator(t);
  t.add_element(1, -1);
  const int first_two = t.add_element(2, -1);
  t.add_element(3, -1);
  const int second_two = t.add_element(2, -1);
  EXPECT_EQ(second_two, t.get_next(first_two));  // after the existing equal one
  // A plain add_element accepts an equal element and leaves no duplicate recorded.
  EXPECT_EQ(-1, t.get_duplicate_element(-1));

  // A refused insertion has three effects: it returns -1, it leaves the existing equal node
  // available through get_duplicate_element, and it tells the comparator which element was
  // refused.
  EXPECT_EQ(-1, t.add_unique_element(3, -1));
  EXPECT_EQ(3, t.get_element(t.get_duplicate_element(-1)));
  EXPECT_EQ(std::vector<int>{3}, comparator->refused);
  EXPECT_EQ((std::vector<int>{1, 2, 2, 3}), list_elements(t, -1));
  EXPECT_NE(-1, t.add_unique_element(4, -1));
  check_treap(t, -1, true);
}

TEST(Treap, search_and_bounds) {
  Treap t;
  auto comparator = attach_comparator(t);
  const int one = t.add_element(1, -1);
  const int three = t.add_element(3, -1);
  const int five = t.add_element(5, -1);
  EXPECT_EQ(three, t.search(3, -1));
  EXPECT_EQ(-1, t.search(2, -1));
  EXPECT_EQ(std::vector<int>{2}, comparator->not_found);

  // The lower bound is the last node not above the key, the upper bound the first node not below
  // it. For key 2 among 1, 3, 5 these are the nodes of 1 and 3; for key 3 both are the node of 3.
  // Beyond either end the missing bound is -1.
  struct Case {
    double key;
    int lower, upper;
  } const cases[] = {
      {0, -1, one}, {1, one, one}, {2, one, three}, {3, three, three}, {4.5, three, five}, {6, five, -1},
  };
  for (const Case& c : cases) {
    Moniker moniker(c.key);
    EXPECT_EQ(c.lower, t.search_lower_bound(moniker, -1)) << c.key;
    EXPECT_EQ(c.upper, t.search_upper_bound(moniker, -1)) << c.key;
  }
  // The moniker does the comparing, so this treap needs no comparator for a bound search.
  Treap empty;
  Moniker moniker(1);
  EXPECT_EQ(-1, empty.search_lower_bound(moniker, -1));
}

TEST(Treap, deleting_the_only_node_empties_the_treap) {
  for (bool balanced : {true, false}) {
    Treap t;
    t.set_balancing(balanced);
    auto comparator = attach_comparator(t);
    const int node = t.add_element(7, -1);
    t.delete_node(node, -1);
    EXPECT_EQ(-1, t.get_root(-1));
    EXPECT_EQ(-1, t.get_first(-1));
    EXPECT_EQ(-1, t.get_last(-1));
    EXPECT_EQ(0, t.size(-1));
    // The notification carries the element, 7, and not the handle of the node.
    EXPECT_EQ(std::vector<int>{7}, comparator->deleted);
  }
}

TEST(Treap, add_biggest_element) {
  Treap t;  // no comparator needed: nothing is compared
  const int a = t.add_biggest_element(10, -1);
  EXPECT_EQ(a, t.get_root(-1));
  EXPECT_EQ(a, t.get_first(-1));
  EXPECT_EQ(a, t.get_last(-1));
  // Nothing checks the order here, so the caller must pass elements that are not below the last
  // one.
  for (int e = 11; e < 200; ++e) t.add_biggest_element(e, -1);
  std::vector<int> expected;
  for (int e = 10; e < 200; ++e) expected.push_back(e);
  EXPECT_EQ(expected, list_elements(t, -1));
  // Appending still places nodes by priority, so the tree has to satisfy the heap order too.
  check_treap(t, -1, true);
}

TEST(Treap, add_element_at_position_lands_between_neighbours) {
  Treap t;
  auto comparator = attach_comparator(t);
  // Thrown while the treap is empty; the same call is repeated below with nodes present, where no
  // neighbour is given either.
  EXPECT_THROW(t.add_element_at_position(-1, -1, 1, false, false, -1), Geometry_exception);
  std::vector<int> nodes;
  for (int e = 0; e < 64; e += 2) nodes.push_back(t.add_element(e, -1));
  try {
    t.add_element_at_position(-1, -1, 1, false, false, -1);
    ADD_FAILURE();
  } catch (const Geometry_exception& e) {
    EXPECT_EQ(Geometry_exception::bad_argument, e.reason);
  }
  // Odd elements go between their even neighbours, or at either end.
  for (int i = 0; i + 1 < static_cast<int>(nodes.size()); ++i)
    t.add_element_at_position(nodes[i], nodes[i + 1], 2 * i + 1, false, i % 2 == 0, -1);
  // With no previous node the new one becomes the first, and with no next node, in the call below,
  // it becomes the last.
  t.add_element_at_position(-1, nodes.front(), -1, false, false, -1);
  t.add_element_at_position(nodes.back(), -1, 63, false, true, -1);
  std::vector<int> expected;
  for (int e = -1; e < 64; ++e) expected.push_back(e);
  EXPECT_EQ(expected, list_elements(t, -1));
  check_treap(t, -1, true);

  // An equal neighbour refuses a unique insertion when compared.
  EXPECT_EQ(-1, t.add_element_at_position(nodes[2], nodes[3], 6, true, true, -1));
  // nodes[3] holds 6, because the even elements were added in order from 0. By now 5 lies between
  // nodes[2] and nodes[3], so the refusal does not need them to be adjacent.
  EXPECT_EQ(nodes[3], t.get_duplicate_element(-1));
  EXPECT_EQ(std::vector<int>{6}, comparator->refused);
  Treap empty;
  attach_comparator(empty);
  const int other = empty.create_treap(5);
  EXPECT_THROW(empty.add_element_at_position(-1, 1, 1, false, false, other), Geometry_exception);
  EXPECT_EQ(-1, empty.get_root(-1));  // the failure made no default treap
}

// Keys in random order, a descending comparator and random removals: the list
// stays sorted and every invariant holds, balanced or not.
TEST(Treap, order_under_comparator_with_removals) {
  for (bool balanced : {true, false}) {
    SCOPED_TRACE(balanced);
    std::mt19937 random(7);
    std::vector<double> keys(600);
    // Keys run from 0 to 150 in steps of 0.5. That is 301 possible values for 600 elements, so
    // some keys must be equal.
    for (double& k : keys) k = std::uniform_int_distribution<int>(0, 300)(random) * 0.5;
    Treap t;
    t.set_balancing(balanced);
    auto comparator = std::make_shared<Key_comparator>(&keys, true);
    t.set_comparator(comparator);
    const int treap = t.create_treap(99);
    std::vector<int> nodes;
    for (int e = 0; e < static_cast<int>(keys.size()); ++e) nodes.push_back(t.add_element(e, treap));
    // After the shuffle the first 400 handles are the ones to delete and the last 200 are the
    // survivors.
    std::shuffle(nodes.begin(), nodes.end(), random);
    for (int i = 0; i < 400; ++i) {
      t.delete_node(nodes[i], treap);
      if (i % 50 == 0) check_treap(t, treap, balanced);
    }
    check_treap(t, treap, balanced);
    std::vector<double> listed;
    for (int e : list_elements(t, treap)) listed.push_back(keys[e]);
    EXPECT_EQ(200u, listed.size());
    // Read backwards, a descending list is ascending. Equal neighbours pass.
    EXPECT_TRUE(std::is_sorted(listed.rbegin(), listed.rend()));
    // Surviving handles still hold their elements: nodes never trade them.
    for (int i = 400; i < 600; ++i) EXPECT_TRUE(t.is_valid_node(nodes[i]));
    EXPECT_EQ(99, t.get_treap_data(treap));
    EXPECT_EQ(400u, comparator->deleted.size());
  }
}

TEST(Treap, balancing_bounds_the_depth) {
  Treap balanced, plain;
  plain.set_balancing(false);
  attach_comparator(balanced);
  attach_comparator(plain);
  for (int e = 1; e <= 1000; ++e) {
    balanced.add_element(e, -1);
    plain.add_element(e, -1);
  }
  // Ascending elements without balancing form a single chain, one level for each element.
  EXPECT_EQ(1000, plain.get_max_depth(-1));
  // The priorities are the same on every run, so this bound cannot fail by chance.
  EXPECT_LT(balanced.get_max_depth(-1), 40);
  EXPECT_EQ(0, Treap().get_max_depth(-1));
}

TEST(Treap, same_operations_build_the_same_tree) {
  Treap a, b;
  attach_comparator(a);
  attach_comparator(b);
  for (Treap* t : {&a, &b}) {
    for (int e : {5, 3, 8, 1, 4, 7, 9}) t->add_element(e, -1);
    t->delete_node(t->search(3, -1), -1);
  }
  // The shapes contain handles as well as elements, so both treaps must also hand out and reuse
  // node handles alike.
  std::vector<int> shape_a, shape_b;
  for (Treap* t : {&a, &b}) {
    std::vector<int>& shape = t == &a ? shape_a : shape_b;
    for (int n = t->get_first(-1); n != -1; n = t->get_next(n))
      shape.insert(shape.end(), {t->get_element(n), t->get_left(n), t->get_right(n), t->get_parent(n)});
  }
  EXPECT_EQ(shape_a, shape_b);
}

// A long mix of every kind of insertion, deletion and skipped priority on two
// treaps sharing a pool, with many equal keys: the trees (every handle's
// links and priority, and the roots) must be those recorded from the
// rotation-by-rotation forms of insertion and deletion.
TEST(Treap, mixed_operations_build_the_recorded_trees) {
  std::mt19937 random(11);
  // Uniform in 0 to n - 1; n must be at least 1.
  const auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  std::vector<double> keys;
  Treap t;
  t.set_comparator(std::make_shared<Key_comparator>(&keys));
  const int treaps[2] = {t.create_treap(0), t.create_treap(1)};
  std::vector<int> live[2];
  uint64_t digest = 1469598103934665603ull;
  // Mixes in the eight bytes of the value, lowest first, by xor and multiplication. The
  // multiplication makes the order of values matter, and its unsigned overflow wraps as intended.
  // A missing link, -1, widens to eight bytes of 0xff.
  const auto fold = [&](int64_t v) {
    for (int b = 0; b < 8; ++b) digest = (digest ^ uint64_t((v >> (8 * b)) & 0xff)) * 1099511628211ull;
  };
  // The returned index is the element. A key stays in the vector even when its insertion is
  // refused or its node deleted, so elements are never renumbered.
  const auto new_key = [&](double k) {
    keys.push_back(k);
    return int(keys.size()) - 1;
  };
  for (int step = 0; step < 4000; ++step) {
    const int w = below(2), treap = treaps[w];
    std::vector<int>& nodes = live[w];
    // With no nodes only the three insertions that need no neighbour can be drawn.
    const int op = nodes.empty() ? below(3) : below(7);
    int made = -1;
    if (op == 0 || op == 1) {
      const int e = new_key(below(120));
      made = op == 0 ? t.add_element(e, treap) : t.add_unique_element(e, treap);
    } else if (op == 2) {
      const int last = t.get_last(treap);
      // The key is that of the last node plus 0 or 1, so it is never smaller than the biggest one
      // present.
      made = t.add_biggest_element(new_key((last == -1 ? 0 : keys[t.get_element(last)]) + below(2)), treap);
    } else if (op == 3 || op == 4) {
      // Next to a node, or at either end, with a neighbour's key.
      const int at = nodes[below(int(nodes.size()))];
      const bool before = below(2) == 0;
      const int previous = before ? t.get_prev(at) : at;
      const int next = before ? at : t.get_next(at);
      // Takes the key of the previous or the next node, whichever is drawn and exists. It
      // therefore equals one neighbour's key, and the order holds at that position.
      const int e = new_key(keys[t.get_element(below(2) == 0 && previous != -1 ? previous : next != -1 ? next : at)]);
      made = t.add_element_at_position(previous, next, e, below(2) == 0, op == 3, treap);
    } else if (op == 5) {
      const int i = below(int(nodes.size()));
      t.delete_node(nodes[i], treap);
      // Fills the gap with the last handle, since the order of this vector does not matter. The
      // node must be deleted first, while its handle is still there.
      nodes[i] = nodes.back();
      nodes.pop_back();
    } else {
      t.skip_priorities(below(4));
    }
    if (made != -1) nodes.push_back(made);
    // Checks and digests after every 50th step, the last time at step 3999, so the final trees are
    // covered.
    if (step % 50 != 49) continue;
    for (const int h : treaps) {
      check_treap(t, h, true);
      fold(t.get_root(h));
      for (int n = t.get_first(h); n != -1; n = t.get_next(n))
        for (const int v : {n, t.get_left(n), t.get_right(n), t.get_parent(n), t.get_priority(n)}) fold(v);
    }
  }
  EXPECT_GT(live[0].size() + live[1].size(), 500u);
  // The digest depends on every draw above. Adding, removing or reordering a call to below changes
  // the operations and with them this value.
  EXPECT_EQ(5170238143587549694ull, digest);
}

TEST(Treap, treaps_share_one_pool) {
  Treap t;
  attach_comparator(t);
  const int odd = t.create_treap(1);
  const int even = t.create_treap(2);
  for (int e = 0; e < 10; ++e) t.add_element(e, e % 2 ? odd : even);
  EXPECT_EQ((std::vector<int>{1, 3, 5, 7, 9}), list_elements(t, odd));
  EXPECT_EQ((std::vector<int>{0, 2, 4, 6, 8}), list_elements(t, even));
  const int kept = t.get_first(even);
  t.delete_treap(odd);  // frees the header only
  // The surviving treap keeps its handles and elements when the header of another one in the same
  // pool is freed.
  EXPECT_EQ(0, t.get_element(kept));
  EXPECT_EQ((std::vector<int>{0, 2, 4, 6, 8}), list_elements(t, even));
  t.clear();
  EXPECT_EQ(-1, t.get_root(-1));
  EXPECT_NE(-1, t.add_element(1, -1));
  EXPECT_EQ(1, t.size(-1));
}

TEST(Treap, set_element_and_modification_stamp) {
  Treap t;
  auto comparator = attach_comparator(t);
  EXPECT_EQ(0, t.get_modification_stamp());
  const int node = t.add_element(4, -1);
  // A change adds -0x7fffffff to a stamp that is not negative and leaves a negative one alone. So
  // 0 becomes -2147483647, and the 5 set below becomes -2147483642. The sign alone tells that the
  // treap changed since the stamp was set.
  EXPECT_EQ(-0x7fffffff, t.get_modification_stamp());
  t.set_modification_stamp(5);
  t.search(4, -1);
  EXPECT_EQ(5, t.get_modification_stamp());  // searching changes nothing
  t.set_element(node, 6);
  // on_set receives the element being replaced, 4, not the new one.
  EXPECT_EQ(std::vector<int>{4}, comparator->set);
  EXPECT_EQ(6, t.get_element(node));
  EXPECT_EQ(5 - 0x7fffffff, t.get_modification_stamp());
  t.delete_node(node, -1);
  EXPECT_EQ(5 - 0x7fffffff, t.get_modification_stamp());  // stays negative
}

TEST(Treap, notifications_can_be_switched_off) {
  class Quiet : public Key_comparator {
   public:
    Quiet() { set_notify(false); }
  };
  Treap t;
  auto quiet = std::make_shared<Quiet>();
  t.set_comparator(quiet);
  const int node = t.add_element(1, -1);
  // This call and the next three would each trigger one kind of notification: refused, not found,
  // set and deleted.
  t.add_unique_element(1, -1);
  t.search(2, -1);
  t.set_element(node, 1);
  t.delete_node(node, -1);
  EXPECT_TRUE(quiet->refused.empty() && quiet->not_found.empty() && quiet->set.empty() && quiet->deleted.empty());
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
