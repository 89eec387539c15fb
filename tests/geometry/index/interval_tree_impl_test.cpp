/*
 * Exercises Interval_tree_impl in its dynamic and fixed forms, largely through the same cases.
 * Intervals are added between start_construction and end_construction and are known afterwards by
 * the order of adding. A fixed tree can be searched at once, while a dynamic one finds only what
 * insert has put in. Query results pass through the drain helper, which sorts them, so the tests
 * depend on the indexes found and not on traversal order.
 */
#include "geometry/index/interval_tree_impl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <vector>

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

// Collects the remaining results. The extra next() checks that an exhausted iterator goes on
// returning -1.
std::vector<int> interval_tree_impl_drain(Interval_tree_impl::Interval_tree_iterator_impl& it) {
  std::vector<int> out;
  for (int i = it.next(); i != -1; i = it.next()) out.push_back(i);
  EXPECT_EQ(it.next(), -1);
  std::sort(out.begin(), out.end());
  return out;
}

// A tree of the given intervals, every one searchable.
std::unique_ptr<Interval_tree_impl> make_tree(bool dynamic, const std::vector<Envelope_1D>& intervals) {
  auto tree = std::make_unique<Interval_tree_impl>(dynamic);
  tree->start_construction();
  for (const Envelope_1D& iv : intervals) tree->add_interval(iv);
  tree->end_construction();
  if (dynamic)
    for (int i = 0; i < int(intervals.size()); ++i) tree->insert(i);
  return tree;
}

// The expected indexes are listed in rising order, to match the sorted drain.
struct Query_case {
  std::vector<Envelope_1D> intervals;
  Envelope_1D query;
  double tolerance;
  std::vector<int> expected;
};

TEST(Interval_tree_impl, queries_are_closed_and_widened_by_the_tolerance) {
  // With tolerance 0.25 the query [1.25, 2] starts at 1.0 and touches [0, 1]; with 0.2 it starts
  // at 1.05 and misses.
  const std::vector<Query_case> cases = {
      {{{0, 1}, {1, 2}}, {1, 1}, 0.0, {0, 1}},
      {{{0, 1}, {1, 2}}, {1.5, 1.5}, 0.0, {1}},
      {{{0, 1}}, {1.25, 2}, 0.25, {0}},
      {{{0, 1}}, {1.25, 2}, 0.2, {}},
      {{{2, 2}}, {2, 2}, 0.0, {0}},
      {{{0, 10}, {3, 4}, {5, 6}, {-5, -1}}, {4.5, 4.6}, 0.0, {0}},
      {{{0, 10}, {3, 4}, {5, 6}, {-5, -1}}, {-20, 20}, 0.0, {0, 1, 2, 3}},
      {{}, {0, 1}, 0.0, {}},
  };
  for (bool dynamic : {true, false}) {
    for (const Query_case& c : cases) {
      auto tree = make_tree(dynamic, c.intervals);
      auto it = tree->get_iterator(c.query, c.tolerance);
      EXPECT_EQ(interval_tree_impl_drain(*it), c.expected) << "dynamic " << dynamic << " query " << c.query;
      EXPECT_TRUE(tree->check_validation_());
    }
  }
}

TEST(Interval_tree_impl, add_interval_normalizes_two_bounds) {
  Interval_tree_impl tree(false);
  tree.start_construction();
  tree.add_interval(5, 1);
  tree.end_construction();
  // The bounds 5 and 1 are stored as [1, 5], so 1.0 hits the lower end and 0.5 misses.
  EXPECT_EQ(interval_tree_impl_drain(*tree.get_iterator(1.0, 0.0)), std::vector<int>{0});
  EXPECT_EQ(interval_tree_impl_drain(*tree.get_iterator(0.5, 0.0)), std::vector<int>{});
}

TEST(Interval_tree_impl, shared_end_values_report_each_interval_once) {
  std::vector<Envelope_1D> intervals;
  for (int k = 0; k < 1000; ++k) intervals.emplace_back(0.0, double(k));
  for (bool dynamic : {true, false}) {
    auto tree = make_tree(dynamic, intervals);
    const std::vector<int> found = interval_tree_impl_drain(*tree->get_iterator(Envelope_1D(-1, 2000), 0.0));
    ASSERT_EQ(found.size(), 1000u);
    for (int k = 0; k < 1000; ++k) EXPECT_EQ(found[k], k);
    // 500.5 lies in [0, k] for k from 501 to 999, which makes 499.
    EXPECT_EQ(interval_tree_impl_drain(*tree->get_iterator(500.5, 0.0)).size(), 499u);
  }
}

TEST(Interval_tree_impl, dynamic_remove_and_reset) {
  auto tree = make_tree(true, {{0, 1}, {2, 3}, {0.5, 2.5}});
  EXPECT_EQ(tree->size(), 3);
  tree->remove(2);
  EXPECT_EQ(tree->size(), 2);
  // The query meets all three intervals, so the absence of 2 shows that the removal took effect.
  EXPECT_EQ(interval_tree_impl_drain(*tree->get_iterator(Envelope_1D(0.8, 2.2), 0.0)), (std::vector<int>{0, 1}));
  EXPECT_THROW(tree->remove(2), std::invalid_argument);
  tree->remove(0);
  tree->remove(1);
  EXPECT_EQ(tree->size(), 0);
  EXPECT_EQ(interval_tree_impl_drain(*tree->get_iterator(Envelope_1D(-10, 10), 0.0)), std::vector<int>{});
  tree->insert(2);  // the skeleton survives
  // Interval 0 also covers 1.0, but it was removed and stays out.
  EXPECT_EQ(interval_tree_impl_drain(*tree->get_iterator(1.0, 0.0)), std::vector<int>{2});
  // Resetting takes out the active intervals but keeps the known ones: insert(0) works below
  // without a new construction.
  tree->reset();
  EXPECT_EQ(tree->size(), 0);
  EXPECT_EQ(interval_tree_impl_drain(*tree->get_iterator(1.0, 0.0)), std::vector<int>{});
  EXPECT_THROW(tree->remove(2), std::invalid_argument);
  tree->insert(0);
  EXPECT_EQ(interval_tree_impl_drain(*tree->get_iterator(1.0, 0.0)), std::vector<int>{0});
}

TEST(Interval_tree_impl, calls_in_the_wrong_state_are_refused) {
  Interval_tree_impl fresh(true);
  // Getting an iterator before construction succeeds; the refusal comes only with next().
  auto early = fresh.get_iterator();
  EXPECT_THROW(early->next(), std::runtime_error);
  EXPECT_THROW(fresh.end_construction(), std::runtime_error);
  EXPECT_THROW(fresh.add_interval(0, 1), std::runtime_error);
  fresh.start_construction();
  fresh.add_interval(0, 1);
  auto during = fresh.get_iterator(0.5, 0.0);
  EXPECT_THROW(during->next(), std::runtime_error);
  EXPECT_THROW(fresh.insert(0), std::runtime_error);
  fresh.end_construction();
  EXPECT_THROW(fresh.add_interval(0, 1), std::runtime_error);
  EXPECT_EQ(fresh.get_iterator()->next(), -1);  // no query bound yet

  // A fixed tree keeps its contents after construction: insert, remove and reset are all refused.
  auto fixed = make_tree(false, {{0, 1}});
  EXPECT_THROW(fixed->insert(0), std::runtime_error);
  EXPECT_THROW(fixed->remove(0), std::runtime_error);
  EXPECT_THROW(fixed->reset(), std::runtime_error);
}

// Random intervals toggled in and out; every query equals a linear scan.
TEST(Interval_tree_impl, random_queries_match_brute_force) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> pos(0.0, 100.0), len(0.0, 8.0);
  std::uniform_int_distribution<int> grid(0, 20);  // many equal end values
  for (bool dynamic : {true, false}) {
    for (int round = 0; round < 4; ++round) {
      const int n = 300;
      std::vector<Envelope_1D> intervals;
      for (int i = 0; i < n; ++i) {
        // Odd rounds draw starts in multiples of 5 from 0 to 100 and lengths of 0, 5 or 10, which
        // gives many shared ends and some intervals of no length.
        const double a = round % 2 ? grid(rng) * 5.0 : pos(rng);
        intervals.emplace_back(a, a + (round % 2 ? grid(rng) % 3 * 5.0 : len(rng)));
      }
      auto tree = make_tree(dynamic, intervals);
      // Mirrors which intervals are active. They all start inserted, and in a fixed tree that
      // never changes.
      std::vector<bool> in(n, true);
      auto it = tree->get_iterator();
      for (int q = 0; q < 200; ++q) {
        if (dynamic) {
          const int i = int(rng() % n);
          if (in[i])
            tree->remove(i);
          else
            tree->insert(i);
          in[i] = !in[i];
        }
        // Every third query is widened by 1, and even q collapses the query to a point, so points
        // and ranges both meet both tolerances.
        const double a = pos(rng), tol = q % 3 ? 0.0 : 1.0;
        const Envelope_1D query(a, a + len(rng) * (q % 2));
        std::vector<int> expected;
        for (int i = 0; i < n; ++i)
          if (in[i] && intervals[i].vmin <= query.vmax + tol && intervals[i].vmax >= query.vmin - tol)
            expected.push_back(i);
        // A dynamic tree has just changed, so the reused iterator is bound anew before it is read.
        it->reset_iterator(query, tol);
        ASSERT_EQ(interval_tree_impl_drain(*it), expected)
            << "dynamic " << dynamic << " round " << round << " query " << q;
      }
      EXPECT_TRUE(tree->check_validation_());
    }
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
