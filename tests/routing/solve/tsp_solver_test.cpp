// Stop sequencing: Held-Karp's orders and sides against brute force over
// every permutation and side choice (up to 8 stops), its tie rules on an
// all-zero matrix, the annealing's exact repetition and quality, the
// non-traversable report, the cancel flag.
#include "routing/solve/tsp_solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "tests/routing/solve/tsp_test_matrix.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using C = Curb_approach;

// The seed picks the random matrix and also names the case in a failure's trace.
struct Sequence_case {
  std::vector<C> approaches;
  bool preserve_first;
  bool preserve_last;
  unsigned seed;
};

// Sizes stay small because the reference tries everything: the last row alone has 7! = 5040 orders
// with the last stop fixed, times 2^8 side choices, or 1290240 sums. The left_side stop has a
// single slot and must come back as left_side.
const Sequence_case sequence_cases[] = {
    {{C::either_side, C::either_side}, false, false, 1},
    {{C::no_uturn, C::either_side, C::no_uturn}, false, false, 2},
    {{C::either_side, C::either_side, C::either_side, C::either_side, C::either_side}, false, false, 3},
    {{C::either_side, C::no_uturn, C::either_side, C::no_uturn, C::left_side, C::either_side}, false, false, 4},
    {{C::no_uturn, C::either_side, C::no_uturn, C::either_side, C::either_side, C::no_uturn}, true, false, 5},
    {{C::either_side, C::no_uturn, C::either_side, C::either_side, C::no_uturn, C::either_side, C::no_uturn},
     false,
     true,
     6},
    {{C::no_uturn, C::either_side, C::either_side, C::no_uturn, C::either_side, C::either_side, C::either_side,
      C::no_uturn},
     true,
     true,
     7},
    {std::vector<C>(8, C::either_side), false, false, 8},
    {std::vector<C>(8, C::no_uturn), false, true, 9},
};

TEST(Tsp_solver, held_karp_finds_the_brute_force_optimum) {
  for (const Sequence_case& c : sequence_cases) {
    SCOPED_TRACE("seed " + std::to_string(c.seed));
    const Route_settings settings = Tsp_test::settings_with(c.approaches, c.preserve_first, c.preserve_last);
    const Dense_matrix<double> matrix = Tsp_test::random_matrix(Tsp_test::slot_count(settings), c.seed);
    const double best = Tsp_test::brute_force_best(settings, matrix);
    Route_cancel cancel;
    Tsp_solver solver(matrix, cancel, settings);
    // With no time windows and at most 15 stops, sequence_stops takes the exact Held-Karp way; a
    // larger problem would be annealed and could miss the optimum.
    const std::vector<int> order = solver.sequence_stops();
    const int n = static_cast<int>(c.approaches.size());
    // Stops the test here on a wrong order, since front() of an empty vector is undefined and the
    // costs below index by stop.
    ASSERT_TRUE(Tsp_test::is_permutation_of_stops(order, n));
    if (c.preserve_first) {
      EXPECT_EQ(order.front(), 0);
    }
    if (c.preserve_last) {
      EXPECT_EQ(order.back(), n - 1);
    }
    const std::vector<C> sides = solver.get_best_curb_approaches();
    ASSERT_EQ(sides.size(), c.approaches.size());
    for (std::size_t q = 0; q < sides.size(); ++q) {
      // A no_uturn stop must be settled on one of its two sides, while any other approach is
      // returned as it was asked for.
      if (c.approaches[q] == C::no_uturn) {
        EXPECT_TRUE(sides[q] == C::left_side || sides[q] == C::right_side);
      } else {
        EXPECT_EQ(sides[q], c.approaches[q]);
      }
    }
    // Costs are compared, not orders, because different tours may tie. The first check adds up the
    // returned order and sides afresh, the second holds the solver's own figure to the same
    // optimum.
    EXPECT_NEAR(Tsp_test::sequence_cost(settings, matrix, order, sides), best, 1e-9);
    EXPECT_NEAR(solver.get_best_cost(), best, 1e-9);
    // Without time windows there is no lateness to report and no start time to give.
    EXPECT_EQ(solver.get_violation(), 0.0);
    EXPECT_FALSE(solver.get_output_start_time().has_value());
  }
}

TEST(Tsp_solver, held_karp_ties_take_the_lower_predecessor_side_1_and_the_lowest_last_stop) {
  struct Tie_case {
    bool preserve_first, preserve_last;
    std::vector<int> order;
  };
  // All orders cost 0, so the tie rules alone decide, read from the end backwards. In the first
  // case the lowest last stop is 0, its lowest possible predecessor 1, then 2, then 3. Preserving
  // the first stop holds 0 back for the front, so 1 ends the order; preserving the last puts 3
  // there, with 0 before it.
  const Tie_case cases[] = {{false, false, {3, 2, 1, 0}}, {true, false, {0, 3, 2, 1}}, {false, true, {2, 1, 0, 3}}};
  for (const Tie_case& c : cases) {
    const Route_settings settings =
        Tsp_test::settings_with({C::either_side, C::either_side, C::no_uturn, C::either_side}, c.preserve_first,
                                c.preserve_last);
    // Five slots for four stops, as stop 2 has two.
    const Dense_matrix<double> zero(5, 5, 0.0);
    Route_cancel cancel;
    Tsp_solver solver(zero, cancel, settings);
    EXPECT_EQ(solver.sequence_stops(), c.order);
    // Both sides of stop 2 tie as well, and the second slot, right_side, has to win.
    EXPECT_EQ(solver.get_best_curb_approaches()[2], C::right_side);
  }
}

TEST(Tsp_solver, held_karp_is_never_above_the_annealing) {
  for (unsigned seed : {21u, 22u}) {
    // Twelve stops are too many to try every order (12! is 479001600), so here the two methods
    // check each other.
    std::vector<C> approaches(12, C::either_side);
    approaches[3] = approaches[7] = C::no_uturn;
    const Route_settings settings = Tsp_test::settings_with(approaches);
    const Dense_matrix<double> matrix = Tsp_test::random_matrix(Tsp_test::slot_count(settings), seed);
    Route_cancel cancel;
    Tsp_solver exact(matrix, cancel, settings), annealed(matrix, cancel, settings);
    const std::vector<int> order = exact.sequence_stops();
    // find_best_curb_approaches anneals even at this size, where sequence_stops would choose
    // Held-Karp.
    const std::vector<int> other = annealed.find_best_curb_approaches();
    // The allowance is for rounding only: the two methods may add the same legs in a different
    // order.
    EXPECT_LE(exact.get_best_cost(), annealed.get_best_cost() + 1e-9);
    EXPECT_NEAR(Tsp_test::sequence_cost(settings, matrix, order, exact.get_best_curb_approaches()),
                exact.get_best_cost(), 1e-9);
    EXPECT_NEAR(Tsp_test::sequence_cost(settings, matrix, other, annealed.get_best_curb_approaches()),
                annealed.get_best_cost(), 1e-9);
  }
}

TEST(Tsp_solver, annealing_repeats_exactly_and_keeps_the_preserved_ends) {
  for (int flags = 0; flags < 4; ++flags) {
    const bool first = (flags & 1) != 0, last = (flags & 2) != 0;
    // Eighteen stops are past Held-Karp's limit, so sequence_stops anneals. Stops 0, 3, 6, 9, 12
    // and 15 get two slots, 24 in all, which makes the preserved first stop a two-sided one and
    // the preserved last stop single-slot.
    std::vector<C> approaches(18, C::either_side);
    for (std::size_t q = 0; q < approaches.size(); q += 3) approaches[q] = C::no_uturn;
    const Route_settings settings = Tsp_test::settings_with(approaches, first, last);
    const Dense_matrix<double> matrix = Tsp_test::random_matrix(Tsp_test::slot_count(settings), 40u + flags);
    Route_cancel cancel;
    Tsp_solver a(matrix, cancel, settings), b(matrix, cancel, settings);
    const std::vector<int> order = a.sequence_stops();
    // Both solvers must draw the same random numbers, so this fails if the draws ever depend on
    // the clock or on a state that solvers share. The costs are compared exactly for the same
    // reason.
    EXPECT_EQ(b.sequence_stops(), order);
    EXPECT_EQ(a.get_best_curb_approaches(), b.get_best_curb_approaches());
    EXPECT_EQ(a.get_best_cost(), b.get_best_cost());
    ASSERT_TRUE(Tsp_test::is_permutation_of_stops(order, 18));
    if (first) {
      EXPECT_EQ(order.front(), 0);
    }
    if (last) {
      EXPECT_EQ(order.back(), 17);
    }
    // The legs are added up afresh, so a reported cost that no longer fits the final order or
    // sides shows here.
    EXPECT_NEAR(Tsp_test::sequence_cost(settings, matrix, order, a.get_best_curb_approaches()), a.get_best_cost(),
                1e-9);
  }
}

// Sides change only with reorders (and in the final side pass), so the
// optimum is asked of single-slot problems.
TEST(Tsp_solver, annealing_reaches_the_optimum_of_small_problems) {
  // Annealing does not promise the optimum in general, but its runs repeat exactly, so a seed
  // either passes each time or fails each time. A change to the draws or their order can change
  // which seeds pass.
  for (unsigned seed : {31u, 32u, 33u}) {
    const Route_settings settings = Tsp_test::settings_with(std::vector<C>(8, C::either_side));
    const Dense_matrix<double> matrix = Tsp_test::random_matrix(Tsp_test::slot_count(settings), seed);
    Route_cancel cancel;
    Tsp_solver solver(matrix, cancel, settings);
    solver.find_best_curb_approaches();
    EXPECT_NEAR(solver.get_best_cost(), Tsp_test::brute_force_best(settings, matrix), 1e-9) << "seed " << seed;
  }
}

// Windows that bind nothing: open from 0 with no end, and no service time. With start_times false
// the list stays empty, which means that no start was given; with it true, all stops carry 1000,
// so the expected start does not depend on which one comes first.
Time_window_info loose_windows(int n, bool start_times) {
  Time_window_info info;
  const std::size_t k = static_cast<std::size_t>(n);
  if (start_times) info.stop_start_times.assign(k, 1000.0);
  info.time_window_starts.assign(k, 0.0);
  info.time_window_ends.assign(k, tsp_unreachable);
  info.stop_added_costs.assign(k, 0.0);
  return info;
}

TEST(Tsp_solver, time_windows_always_anneal_and_loose_ones_cost_the_legs) {
  for (bool start_times : {false, true}) {
    const Route_settings settings = Tsp_test::settings_with(std::vector<C>(6, C::either_side), true, false);
    const Dense_matrix<double> matrix = Tsp_test::random_matrix(6, 80);
    Route_cancel cancel;
    Tsp_solver solver(matrix, cancel, settings);
    // The windows have to be set before solving. They are also what sends six stops to the
    // annealing instead of Held-Karp.
    solver.setup_time_windows(loose_windows(6, start_times), false);
    const std::vector<int> order = solver.sequence_stops();
    EXPECT_EQ(order.front(), 0);
    EXPECT_NEAR(solver.get_best_cost(), Tsp_test::brute_force_best(settings, matrix), 1e-9);
    EXPECT_EQ(solver.get_violation(), 0.0);
    ASSERT_TRUE(solver.get_output_start_time().has_value());
    // The start comes from the list where there is one; otherwise nothing calls for a later start,
    // and it is 0.
    EXPECT_EQ(*solver.get_output_start_time(), start_times ? 1000.0 : 0.0);
  }
  // A window that cannot be met: the lateness is reported, not doubled.
  const Route_settings settings = Tsp_test::settings_with(std::vector<C>(4, C::either_side), true, true);
  const Dense_matrix<double> matrix(4, 4, 10.0);
  Time_window_info info = loose_windows(4, true);
  // All legs cost 10, so whichever way the two middle stops go, stop 3 is reached at 1000 + 3 * 10
  // = 1030, which is 20 after its window ends.
  info.time_window_ends[3] = 1010.0;
  Route_cancel cancel;
  Tsp_solver solver(matrix, cancel, settings);
  solver.setup_time_windows(info, false);
  solver.sequence_stops();
  EXPECT_DOUBLE_EQ(solver.get_violation(), 20.0);
  // The cost does count the lateness twice: 30 for the legs plus 40 makes 70.
  EXPECT_DOUBLE_EQ(solver.get_best_cost(), 30.0 + 2 * 20.0);
}

TEST(Tsp_solver, a_fixed_sequence_only_chooses_sides) {
  for (unsigned seed : {90u, 91u, 92u}) {
    // Both ends preserved with three stops: fixed, whatever the caller says.
    // As the route task builds it, the matrix holds the legs of the given
    // order only (slots 0-1 of stop 0, 2-3 of stop 1, 4 of stop 2).
    const Route_settings settings = Tsp_test::settings_with({C::no_uturn, C::no_uturn, C::either_side}, true, true);
    const Dense_matrix<double> full = Tsp_test::random_matrix(Tsp_test::slot_count(settings), seed);
    // Cells outside the given order stay unreachable, so a solver that tried another order would
    // meet legs with no path.
    Dense_matrix<double> matrix(5, 5, tsp_unreachable);
    for (int from : {0, 1}) {
      for (int to : {2, 3}) matrix.set_value(from, to, full.get_value(from, to));
    }
    for (int from : {2, 3}) matrix.set_value(from, 4, full.get_value(from, 4));
    Route_cancel cancel;
    Tsp_solver solver(matrix, cancel, settings);
    solver.setup_time_windows(loose_windows(3, false), false);
    // The order must come back untouched; only the sides of stops 0 and 1 are open.
    EXPECT_EQ(solver.find_best_curb_approaches(), (std::vector<int>{0, 1, 2}));
    double best = tsp_unreachable;
    // Two sides for each of the first two stops make four choices to compare; the third stop has
    // the one slot.
    for (C a : {C::left_side, C::right_side}) {
      for (C b : {C::left_side, C::right_side}) {
        best = std::min(best, Tsp_test::sequence_cost(settings, matrix, {0, 1, 2}, {a, b, C::either_side}));
      }
    }
    EXPECT_NEAR(Tsp_test::sequence_cost(settings, matrix, {0, 1, 2}, solver.get_best_curb_approaches()), best, 1e-9)
        << "seed " << seed;
  }
}

// Runs a solve that must fail and gathers the stop pairs it names. A set drops repeats, so callers
// count distinct pairs; an exception of another type passes through and fails the test.
std::set<std::pair<int, int>> non_traversable_pairs_of(Tsp_solver& solver) {
  try {
    solver.sequence_stops();
  } catch (const Ruvalo_exception& e) {
    EXPECT_EQ(e.value, Exception_value::invalid_path);
    std::set<std::pair<int, int>> pairs;
    for (const Solve_condition& c : e.conditions) {
      EXPECT_EQ(c.code, Solve_code::no_path_between_stops);
      pairs.insert({c.details.at(0), c.details.at(1)});
    }
    return pairs;
  }
  // ADD_FAILURE and not FAIL, because FAIL returns without a value and this function has to return
  // one.
  ADD_FAILURE() << "no exception";
  return {};
}

TEST(Tsp_solver, unconnected_stops_are_reported_pair_by_pair) {
  // One size for each method, as both have to report the same way.
  for (int n : {5, 16}) {
    SCOPED_TRACE("stops " + std::to_string(n));
    const Route_settings settings = Tsp_test::settings_with(std::vector<C>(static_cast<std::size_t>(n), C::either_side));
    Dense_matrix<double> matrix = Tsp_test::random_matrix(n, 50);
    for (int k = 0; k < n; ++k) {
      matrix.set_value(3, k, tsp_unreachable);
      matrix.set_value(k, 3, tsp_unreachable);
    }
    Route_cancel cancel;
    Tsp_solver solver(matrix, cancel, settings);
    const auto pairs = non_traversable_pairs_of(solver);
    // Row 3 and column 3 have n cells each and share [3, 3]: 9 pairs for 5 stops, 31 for 16. With
    // single-slot stops, a slot's number is its stop's number.
    EXPECT_EQ(pairs.size(), static_cast<std::size_t>(2 * n - 1));
    EXPECT_EQ(pairs.count({3, 0}) + pairs.count({0, 3}) + pairs.count({3, 3}), 3u);
  }
  // Unreachable diagonal cells are reported too, [i, i].
  const Route_settings settings = Tsp_test::settings_with(std::vector<C>(4, C::either_side));
  Dense_matrix<double> matrix(4, 4, tsp_unreachable);
  matrix.set_value(0, 1, 1.0);
  Route_cancel cancel;
  Tsp_solver solver(matrix, cancel, settings);
  const auto pairs = non_traversable_pairs_of(solver);
  // All 16 cells but [0, 1].
  EXPECT_EQ(pairs.size(), 15u);
  EXPECT_EQ(pairs.count({2, 2}), 1u);
  EXPECT_EQ(pairs.count({0, 1}), 0u);
}

// Every leg 10^308: every tour's sum overflows, which is not "no path"
// (Held-Karp for 5 stops, the annealing's start for 16); one cheap path
// through the 5 among them is the answer.
TEST(Tsp_solver, tours_whose_sums_overflow_are_told_from_unconnected_stops) {
  for (int n : {5, 16}) {
    SCOPED_TRACE("stops " + std::to_string(n));
    const auto size = static_cast<std::size_t>(n);
    const Route_settings settings = Tsp_test::settings_with(std::vector<C>(size, C::either_side));
    Dense_matrix<double> matrix(n, n, tsp_unreachable);
    // Each leg is finite, but two of them already add up to more than the largest double, about
    // 1.8 * 10^308.
    for (int r = 0; r < n; ++r) {
      for (int c = 0; c < n; ++c) matrix.set_value(r, c, r == c ? 0.0 : 1e308);
    }
    Route_cancel cancel;
    Tsp_solver solver(matrix, cancel, settings);
    EXPECT_THROW(solver.sequence_stops(), Tsp_unsummable_tour);
    if (n != 5) continue;
    // Only the steps from k - 1 to k become cheap. Any other order has at least one leg of 10^308,
    // so 0 to 4 in turn, at 4 * 1, is the one best tour.
    for (int k = 1; k < n; ++k) matrix.set_value(k - 1, k, 1.0);
    Tsp_solver cheap(matrix, cancel, settings);
    EXPECT_EQ(cheap.sequence_stops(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(cheap.get_best_cost(), 4.0);
  }
}

TEST(Tsp_solver, the_cancel_flag_ends_the_annealing_only_once_a_step_runs) {
  const Route_settings settings = Tsp_test::settings_with(std::vector<C>(16, C::either_side));
  Route_cancel cancel;
  // The flag is set before any solve and stays set for all three solvers below.
  cancel.cancel();
  const Dense_matrix<double> matrix = Tsp_test::random_matrix(16, 60);
  Tsp_solver solver(matrix, cancel, settings);
  try {
    solver.sequence_stops();
    // FAIL returns from the test and does not throw, so the handler below cannot swallow it.
    FAIL() << "no exception";
  } catch (const Ruvalo_exception& e) {
    EXPECT_EQ(e.value, Exception_value::cancelled_by_caller);
    // A cancelled solve has no stop pairs to report, unlike one that finds no path.
    EXPECT_TRUE(e.conditions.empty());
  }
  // All costs 0: the start temperature is 0, no step runs, the flag is not read.
  const Dense_matrix<double> zero(16, 16, 0.0);
  Tsp_solver idle(zero, cancel, settings);
  EXPECT_TRUE(Tsp_test::is_permutation_of_stops(idle.sequence_stops(), 16));
  // Held-Karp does not look at the flag.
  const Route_settings fifteen = Tsp_test::settings_with(std::vector<C>(15, C::either_side));
  const Dense_matrix<double> small = Tsp_test::random_matrix(15, 61);
  Tsp_solver exact(small, cancel, fifteen);
  EXPECT_TRUE(Tsp_test::is_permutation_of_stops(exact.sequence_stops(), 15));
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
