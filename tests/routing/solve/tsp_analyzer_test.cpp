// The matrix analysis of stop sequencing on the solver's own state vector:
// forced sides, a stop that can only start the route, dead stops and too
// many end stops, and the helpers of the start tours.
#include "routing/solve/tsp_analyzer.h"

#include <gtest/gtest.h>

#include "routing/solve/tsp_solver.h"
#include "tests/routing/solve/tsp_test_matrix.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using C = Curb_approach;

// The analysis, on the solver's own state vector.
struct Analysis_fixture {
  explicit Analysis_fixture(const std::vector<C>& approaches, unsigned seed)
      : settings(Tsp_test::settings_with(approaches)),
        matrix(Tsp_test::random_matrix(Tsp_test::slot_count(settings), seed)) {
    for (int q = 0, slot = 0; q < static_cast<int>(approaches.size()); ++q) {
      indices.emplace_back(slot, approaches[static_cast<std::size_t>(q)]);
      slot += approaches[static_cast<std::size_t>(q)] == C::no_uturn ? 2 : 1;
    }
  }
  void cut_slot(int slot) {
    for (int k = 0; k < matrix.rows; ++k) {
      matrix.set_value(slot, k, tsp_unreachable);
      matrix.set_value(k, slot, tsp_unreachable);
    }
  }
  void cut_column(int slot) {
    for (int k = 0; k < matrix.rows; ++k) matrix.set_value(k, slot, tsp_unreachable);
  }
  Route_settings settings;
  Dense_matrix<double> matrix;
  std::vector<Tsp_index> indices;
};

TEST(Tsp_analyzer, a_no_uturn_stop_usable_from_its_second_slot_only_is_fixed_to_the_right_side) {
  Analysis_fixture f({C::either_side, C::no_uturn, C::either_side, C::either_side}, 70);
  f.cut_slot(1);  // stop 1's left side
  const Tsp_cost_evaluator evaluator(f.matrix, f.indices);
  EXPECT_TRUE(Tsp_analyzer::analyze_matrix(evaluator, f.indices, false, false).empty());
  const Tsp_index& x = f.indices[1];
  EXPECT_EQ(x.curb_approach, C::right_side);
  EXPECT_FALSE(x.is_first);
  EXPECT_EQ(x.first_index, 2);
  EXPECT_EQ(x.current_index, 2);
  // Through the annealing the stop reports that side.
  Route_cancel cancel;
  Tsp_solver solver(f.matrix, cancel, f.settings);
  solver.find_best_curb_approaches();
  EXPECT_EQ(solver.get_best_curb_approaches()[1], C::right_side);
}

TEST(Tsp_analyzer, a_stop_nobody_reaches_starts_the_route) {
  Analysis_fixture f({C::either_side, C::either_side, C::no_uturn, C::either_side, C::either_side}, 71);
  f.cut_column(2);  // stop 2, both sides: left but never entered
  f.cut_column(3);
  const Tsp_cost_evaluator evaluator(f.matrix, f.indices);
  const std::vector<int> order = Tsp_analyzer::analyze_matrix(evaluator, f.indices, false, false);
  ASSERT_EQ(order.size(), 5u);
  EXPECT_EQ(order.front(), 2);
  EXPECT_TRUE(Tsp_test::is_permutation_of_stops(order, 5));
  Route_cancel cancel;
  Tsp_solver solver(f.matrix, cancel, f.settings);
  const std::vector<int> best = solver.find_best_curb_approaches();
  EXPECT_EQ(best.front(), 2);
  EXPECT_LT(solver.get_best_cost(), tsp_unreachable);
}

TEST(Tsp_analyzer, dead_stops_and_three_end_stops_are_not_traversable) {
  {
    Analysis_fixture f({C::either_side, C::either_side, C::either_side, C::either_side}, 72);
    f.cut_slot(2);
    const Tsp_cost_evaluator evaluator(f.matrix, f.indices);
    EXPECT_THROW(Tsp_analyzer::analyze_matrix(evaluator, f.indices, false, false), Ruvalo_exception);
  }
  {
    Analysis_fixture f(std::vector<C>(6, C::either_side), 73);
    for (int slot : {1, 2, 4}) f.cut_column(slot);  // three stops that can only start
    const Tsp_cost_evaluator evaluator(f.matrix, f.indices);
    try {
      Tsp_analyzer::analyze_matrix(evaluator, f.indices, false, false);
      FAIL() << "no exception";
    } catch (const Ruvalo_exception& e) {
      EXPECT_EQ(e.value, Exception_value::invalid_path);
      EXPECT_FALSE(e.conditions.empty());
    }
  }
}

// Stops whose whole order is forced (a stop reaches only later ones) are
// chained from both ends; each stop is placed once.
TEST(Tsp_analyzer, chains_met_from_both_ends_place_every_stop_once) {
  struct Case {
    int n;
    bool skip_second;  // no leg from stop 0 to stop 2
    std::vector<int> expected;
  };
  const Case cases[] = {{3, false, {0, 1, 2}}, {3, true, {0, 1, 2}}, {6, false, {0, 1, 2, 3, 4, 5}},
                        {17, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}}};
  for (const Case& c : cases) {
    Dense_matrix<double> m(c.n, c.n, tsp_unreachable);
    for (int a = 0; a < c.n; ++a) {
      m.set_value(a, a, 0.0);
      for (int b = a + 1; b < c.n; ++b) m.set_value(a, b, b == a + 1 ? 1.0 : 10.0 + b);
    }
    if (c.skip_second) m.set_value(0, 2, tsp_unreachable);
    std::vector<Tsp_index> indices;
    for (int q = 0; q < c.n; ++q) indices.emplace_back(q, C::either_side);
    const Tsp_cost_evaluator evaluator(m, indices);
    EXPECT_EQ(Tsp_analyzer::analyze_matrix(evaluator, indices, false, false), c.expected) << c.n;
    // The annealing starts from that order (17 stops) and keeps it.
    const Route_settings settings = Tsp_test::settings_with(std::vector<C>(static_cast<std::size_t>(c.n), C::either_side));
    Route_cancel cancel;
    Tsp_solver solver(m, cancel, settings);
    EXPECT_EQ(solver.sequence_stops(), c.expected) << c.n;
    EXPECT_EQ(solver.get_best_cost(), c.n - 1.0);
  }
}

TEST(Tsp_analyzer, reverses_tabu_and_tours_that_cannot_go_on) {
  EXPECT_TRUE(Tsp_analyzer::is_reverse({}, {}));
  EXPECT_TRUE(Tsp_analyzer::is_reverse({1, 2, 3}, {3, 2, 1}));
  EXPECT_FALSE(Tsp_analyzer::is_reverse({1, 2}, {2, 1, 0}));
  EXPECT_FALSE(Tsp_analyzer::is_reverse({1, 2, 3}, {1, 2, 3}));
  Analysis_fixture f({C::either_side, C::no_uturn, C::either_side}, 74);
  const Tsp_cost_evaluator evaluator(f.matrix, f.indices);
  EXPECT_EQ(Tsp_analyzer::generate_tabu(evaluator, {2}), (std::vector<bool>{false, false, true}));
  bool ok = true;
  const auto tour = Tsp_analyzer::curb_aware_nearest_neighbor(evaluator, 0, false, ok, {});
  EXPECT_TRUE(ok);
  EXPECT_TRUE(Tsp_test::is_permutation_of_stops(tour.first, 3));
  f.cut_column(0);
  f.cut_column(1);
  f.cut_column(2);
  f.cut_column(3);
  const auto stuck = Tsp_analyzer::curb_aware_nearest_neighbor(evaluator, 0, false, ok, {});
  EXPECT_FALSE(ok);
  EXPECT_EQ(stuck.first, (std::vector<int>{0, -1, -1}));
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
