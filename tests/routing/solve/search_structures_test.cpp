// The cost matrices and the search queue: defaults, the dense size limit,
// sparse cells, the 4-ary heap's pop order with ties (as a plain heap's),
// popped elements (in drained blocks too), record keys, element addresses
// across blocks, and search states that point to their parents.
#include "routing/solve/priority_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "routing/solve/matrix.h"
#include "routing/solve/od_search.h"
#include "routing/solve/shortest_path_search.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

constexpr double unreachable = std::numeric_limits<double>::max();

TEST(Dense_matrix, default_cells_and_size_limit) {
  Dense_matrix<double> m(3, 3, unreachable);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) EXPECT_EQ(m.get_value(r, c), unreachable);
  }
  m.set_value(2, 1, 4.0);
  EXPECT_EQ(m.values[7], 4.0);
  // 2^29 cells, 2^32 cells (0 in 32 bits), a negative dimension.
  for (auto size : {std::make_pair(65536, 8192), std::make_pair(65536, 65536), std::make_pair(-1, 4)}) {
    EXPECT_THROW(Dense_matrix<double>(size.first, size.second, 0.0), std::length_error);
  }
}

TEST(Sparse_matrix, missing_cells_read_the_default) {
  Sparse_matrix<double> m(4, 4, unreachable);
  EXPECT_EQ(&m.get_value(0, 0), &m.default_value);
  m.set_value(1, 2, 3.0);
  m.set_value(1, 2, 5.0);
  EXPECT_EQ(m.get_value(1, 2), 5.0);
  EXPECT_EQ(&m.get_value(1, 3), &m.default_value);
  m.set_value(2, 0, unreachable);
  EXPECT_EQ(m.cells.at(2).count(0), 1u);
  const Matrix<double>& base = m;
  EXPECT_EQ(base.get_value(1, 2), 5.0);
}

struct Test_record {
  int key = 0;
  int tag = 0;
};
struct Test_record_hash {
  std::size_t operator()(const Test_record& r) const { return static_cast<std::size_t>(r.key); }
};
struct Test_record_equal {
  bool operator()(const Test_record& a, const Test_record& b) const { return a.key == b.key; }
};
using Test_queue = Priority_queue<Test_record, Test_record_hash, Test_record_equal, double>;

TEST(Priority_queue, pop_order_with_ties) {
  // Ties go to whichever element sits higher in the heap, not to the first
  // pushed: once 1 is popped, the last element (4, priority 1.0) fills the
  // root and stays there, since its child 2 (also 1.0) is not strictly
  // smaller.
  Test_queue q;
  const double priorities[] = {2.0, 1.0, 1.0, 3.0, 1.0, 0.5};
  for (int k = 0; k < 6; ++k) q.push({k, 0}, priorities[k]);
  std::vector<int> order;
  while (!q.empty()) order.push_back(q.pop()->record.key);
  EXPECT_EQ(order, (std::vector<int>{5, 1, 4, 2, 0, 3}));
}

// The 4-ary heap as a plain scan over the children finds the least one (the
// first of equal ones): the queue must pop in exactly its order, ties and
// unordered (NaN) priorities too.
struct Reference_heap {
  std::vector<std::pair<double, int>> entries;  // priority, key
  void sift_up(std::size_t i) {
    const auto moving = entries[i];
    while (i > 0 && moving.first < entries[(i - 1) / 4].first) {
      entries[i] = entries[(i - 1) / 4];
      i = (i - 1) / 4;
    }
    entries[i] = moving;
  }
  void push(double priority, int key) {
    entries.emplace_back(priority, key);
    sift_up(entries.size() - 1);
  }
  void decrease(int key, double priority) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].second != key) continue;
      entries[i].first = priority;
      sift_up(i);
      return;
    }
  }
  int pop() {
    const int top = entries.front().second;
    const auto moving = entries.back();
    entries.pop_back();
    if (entries.empty()) return top;
    std::size_t i = 0;
    for (;;) {
      const std::size_t first = 4 * i + 1;
      if (first >= entries.size()) break;
      std::size_t k = first;
      for (std::size_t m = first + 1; m < std::min(first + 4, entries.size()); ++m) {
        if (entries[m].first < entries[k].first) k = m;
      }
      if (!(entries[k].first < moving.first)) break;
      entries[i] = entries[k];
      i = k;
    }
    entries[i] = moving;
    return top;
  }
};

TEST(Priority_queue, pop_order_as_the_plain_heap) {
  for (const bool with_nan : {false, true}) {
    Test_queue q;
    Reference_heap reference;
    std::mt19937 rng(with_nan ? 11 : 5);
    std::vector<Test_queue::Element_info*> elements;
    std::vector<int> queued;  // keys in the heap
    std::vector<int> order, expected;
    const auto priority = [&] {
      // Few values, so that ties are common; now and then a NaN.
      if (with_nan && rng() % 50 == 0) return std::numeric_limits<double>::quiet_NaN();
      return static_cast<double>(rng() % 8);
    };
    for (int step = 0; step < 30000; ++step) {
      const unsigned what = rng() % 8;
      if (what < 4 || queued.empty()) {
        const int key = static_cast<int>(elements.size());
        const double p = priority();
        elements.push_back(q.push({key, 0}, p));
        reference.push(p, key);
        queued.push_back(key);
      } else if (what < 7) {
        order.push_back(q.pop()->record.key);
        expected.push_back(reference.pop());
        queued.erase(std::find(queued.begin(), queued.end(), order.back()));
      } else {
        const int key = queued[rng() % queued.size()];
        Test_queue::Element_info* e = elements[static_cast<std::size_t>(key)];
        const double p = e->priority - 1.0;
        if (!(p < e->priority)) continue;
        q.decrease_priority(e, p);
        reference.decrease(key, p);
      }
    }
    while (!q.empty()) {
      order.push_back(q.pop()->record.key);
      expected.push_back(reference.pop());
    }
    EXPECT_EQ(order, expected) << (with_nan ? "with NaN priorities" : "without NaN");
  }
}

TEST(Priority_queue, popped_elements_and_decrease) {
  Test_queue q;
  Test_queue::Element_info* a = q.push({1, 7}, 4.0);
  Test_queue::Element_info* b = q.push({2, 0}, 6.0);
  EXPECT_EQ(q.pop(), a);
  EXPECT_LT(a->heap_index, 0);
  EXPECT_GE(b->heap_index, 0);
  q.decrease_priority(a, 1.0);  // stays out of the heap
  EXPECT_EQ(a->priority, 1.0);
  EXPECT_EQ(q.find({1, 99}), a);  // found by key, whatever the other fields
  EXPECT_EQ(a->record.tag, 7);
  q.decrease_priority(b, 2.0);
  EXPECT_EQ(q.pop(), b);
  EXPECT_TRUE(q.empty());
  EXPECT_EQ(q.find({3, 0}), nullptr);
}

TEST(Priority_queue, many_elements_across_blocks) {
  Test_queue q;
  std::mt19937 rng(3);
  std::vector<Test_queue::Element_info*> elements;
  std::vector<double> expected;
  for (int k = 0; k < 20000; ++k) {
    const double p = static_cast<double>(rng() % 1000);
    elements.push_back(q.push({k, k}, p));
    expected.push_back(p);
  }
  for (int k = 0; k < 20000; k += 7) {
    expected[static_cast<std::size_t>(k)] -= 0.5;
    q.decrease_priority(elements[static_cast<std::size_t>(k)], expected[static_cast<std::size_t>(k)]);
  }
  std::sort(expected.begin(), expected.end());
  std::vector<double> popped;
  while (!q.empty()) popped.push_back(q.pop()->priority);
  EXPECT_EQ(popped, expected);
  for (int k = 0; k < 20000; ++k) EXPECT_EQ(elements[static_cast<std::size_t>(k)]->record.tag, k);
  EXPECT_EQ(q.element_count(), 20000u);
  q.clear();
  EXPECT_EQ(q.element_count(), 0u);
  EXPECT_EQ(q.find({5, 0}), nullptr);
}

TEST(Priority_queue, direct_slots_and_the_map_beside_them) {
  // Keys 0 to 7 have direct slots; keys past them, and a second record of
  // a key already held, go to the map; both survive a clear.
  struct Both_equal {
    bool operator()(const Test_record& a, const Test_record& b) const { return a.key == b.key && a.tag == b.tag; }
  };
  Priority_queue<Test_record, Test_record_hash, Both_equal, double> q;
  q.set_direct_keys(8);
  for (int round = 0; round < 2; ++round) {
    const std::vector<Test_record> records = {{3, 0}, {9, 0}, {3, 1}, {0, 0}, {7, 2}, {3, 2}, {12, 1}};
    std::vector<const void*> pushed;
    for (std::size_t k = 0; k < records.size(); ++k) {
      pushed.push_back(q.push(records[k], static_cast<double>(records.size() - k)));
    }
    for (std::size_t k = 0; k < records.size(); ++k) EXPECT_EQ(q.find(records[k]), pushed[k]) << k;
    EXPECT_EQ(q.find({3, 5}), nullptr);
    EXPECT_EQ(q.find({5, 0}), nullptr);
    EXPECT_EQ(q.find({8, 0}), nullptr);
    EXPECT_EQ(q.pop(), pushed.back());
    q.clear();
    for (const Test_record& r : records) EXPECT_EQ(q.find(r), nullptr);
  }
}

TEST(Priority_queue, drained_blocks_keep_their_elements_apart) {
  // Once all of a block's elements have left the heap, their heap places,
  // decrease_priority() and find() must still hold for them, reached
  // through direct slots and through the map (keys past the direct ones,
  // and second records of a key), beside queued ones.
  struct Both_equal {
    bool operator()(const Test_record& a, const Test_record& b) const { return a.key == b.key && a.tag == b.tag; }
  };
  using Queue = Priority_queue<Test_record, Test_record_hash, Both_equal, double>;
  Queue q;
  q.set_direct_keys(2000);
  // The first block empties the heap before it fills: it keeps its
  // positions for the elements still to come.
  Queue::Element_info* const first = q.push({2600, 9}, -1.0);
  ASSERT_EQ(q.pop(), first);
  std::vector<Queue::Element_info*> elements;
  std::vector<double> priorities;
  for (int k = 0; k < 3000; ++k) {
    // Past the first blocks, some elements stay queued behind the rest.
    const double p = k >= 1024 && k % 97 == 0 ? 10000.0 + k : k;
    elements.push_back(q.push({k % 2500, k / 2500}, p));
    priorities.push_back(p);
  }
  const auto order_by_priority = [&](std::vector<std::size_t> ks) {
    std::sort(ks.begin(), ks.end(), [&](std::size_t a, std::size_t b) { return priorities[a] < priorities[b]; });
    return ks;
  };
  std::vector<std::size_t> all(elements.size());
  for (std::size_t k = 0; k < all.size(); ++k) all[k] = k;
  const std::vector<std::size_t> expected = order_by_priority(all);
  for (std::size_t i = 0; i < 1500; ++i) ASSERT_EQ(q.pop(), elements[expected[i]]) << i;
  std::vector<std::size_t> queued(expected.begin() + 1500, expected.end());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(elements[expected[i]]->heap_index < 0, i < 1500) << i;
  q.decrease_priority(elements[3], -5.0);  // popped: stays out
  EXPECT_EQ(elements[3]->priority, -5.0);
  EXPECT_LT(elements[3]->heap_index, 0);
  for (const std::size_t k : queued) {
    if (priorities[k] >= 10000.0) {
      priorities[k] = -static_cast<double>(k);
      q.decrease_priority(elements[k], priorities[k]);
    }
  }
  for (std::size_t k = 0; k < elements.size(); ++k) {
    EXPECT_EQ(q.find({static_cast<int>(k % 2500), static_cast<int>(k / 2500)}), elements[k]) << k;
  }
  for (const std::size_t k : order_by_priority(queued)) ASSERT_EQ(q.pop(), elements[k]) << k;
  EXPECT_TRUE(q.empty());
  EXPECT_LT(first->heap_index, 0);
  EXPECT_EQ(q.find({2600, 9}), first);
}

// Written as a caller of the declared queue and records would write it:
// both searches' records name their parent by a pointer to the element of
// this very queue type, and an element knows its heap place, -1 once popped.
TEST(Priority_queue, search_states_linked_by_pointer) {
  using S = Shortest_path_search;
  using Queue = Priority_queue<S::Search_record, S::Search_record_hash, S::Search_record_equal, double>;
  static_assert(std::is_same<decltype(S::Search_record::parent), Queue::Element_info*>::value, "");
  static_assert(std::is_same<OD_search::Search_record, S::Search_record>::value, "");
  static_assert(std::is_same<decltype(Queue::Element_info::heap_index), std::int32_t>::value, "");
  Queue q;
  S::Search_record seed;
  seed.edge_id = 7;
  seed.junction_id = 3;
  EXPECT_EQ(seed.parent, nullptr);
  Queue::Element_info* const root = q.push(seed, 1.0);
  EXPECT_EQ(root->heap_index, 0);
  EXPECT_EQ(static_cast<void*>(root), static_cast<void*>(&root->record));
  ASSERT_EQ(q.pop(), root);
  EXPECT_EQ(root->heap_index, -1);
  // A chain of states, each reached from the one before, across blocks.
  Queue::Element_info* last = root;
  std::vector<Queue::Element_info*> chain{root};
  for (int k = 1; k < 300; ++k) {
    S::Search_record next;
    next.edge_id = 7 + 2 * k;
    next.junction_id = 3 + k;
    next.parent = last;
    // Falling priorities: each push rises to the root.
    Queue::Element_info* const e = q.push(next, 1000.0 - k);
    EXPECT_EQ(e->heap_index, 0) << k;
    if (k > 1) {
      EXPECT_GT(chain.back()->heap_index, 0) << k;  // moved down
    }
    EXPECT_EQ(q.find(next), e);
    chain.push_back(last = e);
  }
  // Every queued element's place holds it: popping in order clears them.
  for (std::size_t k = chain.size() - 1; k > 0; --k) {
    Queue::Element_info* const top = q.pop();
    ASSERT_EQ(top, chain[k]);
    EXPECT_EQ(top->heap_index, -1);
    for (std::size_t m = 1; m < k; ++m) EXPECT_GE(chain[m]->heap_index, 0) << m;
  }
  EXPECT_TRUE(q.empty());
  // Walked back, the parents give the chain from its end to the seed.
  std::size_t steps = 0;
  for (const Queue::Element_info* e = last; e != nullptr; e = e->record.parent) {
    EXPECT_EQ(e, chain[chain.size() - 1 - steps]);
    ++steps;
  }
  EXPECT_EQ(steps, chain.size());
  // Lowering a popped state stores its priority but leaves it out.
  q.decrease_priority(chain[5], -1.0);
  EXPECT_EQ(chain[5]->priority, -1.0);
  EXPECT_EQ(chain[5]->heap_index, -1);
  EXPECT_TRUE(q.empty());
}

TEST(Shortest_path_search, record_keys) {
  using S = Shortest_path_search;
  S::Search_record seed, reached, other_parent, in_turn;
  S::Element first{}, second{};
  seed.edge_id = reached.edge_id = other_parent.edge_id = in_turn.edge_id = 9;
  reached.parent = &first;
  other_parent.parent = &second;
  other_parent.cost = 3.0;
  other_parent.junction_id = 4;
  in_turn.parent = &first;
  in_turn.turn_start_edge_id = 5;
  const S::Search_record_equal equal;
  EXPECT_FALSE(equal(seed, reached));
  EXPECT_TRUE(equal(reached, other_parent));
  EXPECT_FALSE(equal(reached, in_turn));
  EXPECT_EQ(S::Search_record_hash()(seed), S::Search_record_hash()(in_turn));
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
