// The route task's stop sequence and curb approach step on a generated
// network: the given order without no_uturn stops, the side of a no_uturn
// stop from the sums of its legs (left on a tie), a no_uturn first stop,
// a no_uturn stop nothing reaches, the time-window branch agreeing with the
// plain one under loose windows, and the best sequence against brute force
// over the origin-destination matrix of the expanded stops.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <unordered_set>
#include <vector>

#include "routing/solve/od_search.h"
#include "tests/routing/route_task_test_access.h"
#include "tests/routing/route_test_network.h"
#include "tests/routing/route_test_stops.h"
#include "tests/routing/solve/tsp_test_matrix.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using View = Geodatabase::Transportation_network_view;
using C = Curb_approach;

// Fills the matrix before the search, so a pair for which the search writes no cost keeps this
// value. Adding a finite leg to it still gives a huge sum, and adding two of them gives infinity,
// so such a side loses to a reachable one.
constexpr double sequence_unreachable = std::numeric_limits<double>::max();

// The stops in `settings_` are the shared state: `add_stops` appends to them, `run` passes them to
// the sequence step, and `assigned` reads the sides back from them. `expanded_matrix` prices the
// same stops independently, to supply the expected values. Each test gets a fresh fixture, so only
// tests that loop over several stop sets have to clear the stops.
class Stop_sequence_cases : public ::testing::Test {
 protected:
  Stop_sequence_cases() : view_(net_.network, 3) {
    settings_.impedance_attribute_name = Network_index_gen::view_attributes[Route_test::minutes_attribute];
    settings_.use_hierarchy = false;
  }

  // Appends without clearing. The assigned approach starts as `either_side`, so a `left_side` or
  // `right_side` found there after `run` was written by the sequence step.
  void add_stops(const std::vector<C>& approaches, unsigned seed) {
    std::mt19937 rng(seed);
    for (C a : approaches) {
      Stop stop = Route_test::random_edge_stop(view_, net_.model, rng);
      stop.curb_approach = a;
      stop.assigned_curb_approach = C::either_side;
      settings_.stops.push_back(stop);
    }
  }
  // Without an argument the default info has no time windows, which takes the plain branch.
  std::vector<int> run(const Time_window_info& info = Time_window_info()) {
    std::vector<int> sequence;
    Route_task_test_access::stop_sequence(settings_, view_, std::unordered_set<std::int64_t>(), info, cancel_,
                                          sequence);
    return sequence;
  }
  // The matrix over the expanded stops, as the sequencing sees it.
  Dense_matrix<double> expanded_matrix() {
    // A no_uturn stop takes two neighbouring slots, left before right, and any other stop takes
    // one. With approaches either, no_uturn, right the slots are 0, then 1 and 2, then 3; the
    // tests index the matrix by this layout.
    std::vector<Stop> expanded;
    for (const Stop& s : settings_.stops) {
      if (s.curb_approach != C::no_uturn) {
        expanded.push_back(s);
        continue;
      }
      for (C side : {C::left_side, C::right_side}) {
        expanded.push_back(s);
        expanded.back().curb_approach = side;
      }
    }
    const int slots = static_cast<int>(expanded.size());
    Dense_matrix<double> m(slots, slots, sequence_unreachable);
    OD_search::Search_settings search;
    search.impedance_attribute_id = Route_test::minutes_attribute;
    // The impedance is in minutes, hence 60 seconds per unit.
    search.seconds_per_impedance_unit = 60.0;
    OD_search(view_, cancel_).populate_matrix(expanded, expanded, search, {}, m);
    return m;
  }
  std::vector<C> assigned() const {
    std::vector<C> a;
    for (const Stop& s : settings_.stops) a.push_back(s.assigned_curb_approach);
    return a;
  }

  // Must stay declared before `view_`: members are initialised in declaration order, and the
  // constructor builds the view from `net_.network`.
  Route_test::Test_network net_;
  View view_;
  Route_settings settings_;
  Route_cancel cancel_;
};

TEST_F(Stop_sequence_cases, without_no_uturn_stops_the_order_and_approaches_stay) {
  add_stops({C::left_side, C::either_side, C::right_side}, 1);
  EXPECT_EQ(run(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(assigned(), (std::vector<C>{C::left_side, C::either_side, C::right_side}));
}

TEST_F(Stop_sequence_cases, a_no_uturn_stop_takes_the_side_of_the_cheaper_legs) {
  for (unsigned seed : {2u, 3u, 4u, 5u}) {
    settings_.stops.clear();
    add_stops({C::either_side, C::no_uturn, C::right_side}, seed);
    const Dense_matrix<double> m = expanded_matrix();  // slots: A 0, B 1-2, C 3
    // Each side is priced by the leg into the stop plus the leg out of it. The comparison below is
    // strict, so equal sums give the left side.
    const double left = m.get_value(0, 1) + m.get_value(1, 3), right = m.get_value(0, 2) + m.get_value(2, 3);
    run();
    EXPECT_EQ(assigned(), (std::vector<C>{C::either_side, right < left ? C::right_side : C::left_side,
                                          C::right_side}))
        << "seed " << seed;
  }
}

TEST_F(Stop_sequence_cases, a_no_uturn_first_stop_starts_on_either_side) {
  add_stops({C::no_uturn, C::either_side}, 6);
  const Dense_matrix<double> m = expanded_matrix();  // slots: A 0-1, B 2
  run();
  // Nothing leads into the first stop, so only its outgoing leg decides: slot 0 (left) or slot 1
  // (right) to slot 2.
  EXPECT_EQ(settings_.stops[0].assigned_curb_approach,
            m.get_value(1, 2) < m.get_value(0, 2) ? C::right_side : C::left_side);
}

TEST_F(Stop_sequence_cases, a_no_uturn_stop_nothing_reaches_ends_the_solve) {
  add_stops({C::either_side, C::no_uturn, C::either_side}, 7);
  settings_.stops[1].network_location = Network_location();  // neither side can be searched
  for (bool windows : {false, true}) {
    // A value other than -1 shows that the failed solve resets the sequence. It is set again for
    // each pass because the previous pass cleared it.
    for (Stop& s : settings_.stops) s.sequence = 5;
    Time_window_info info;
    if (windows) info = Time_window_info{{}, {0, 0, 0}, {1e300, 1e300, 1e300}, {0, 0, 0}};
    try {
      run(info);
      FAIL() << "no exception";
    } catch (const Ruvalo_exception& e) {
      EXPECT_EQ(e.value, Exception_value::invalid_path);
      // The condition names both ends of the first leg that fails, from stop 0 to stop 1.
      EXPECT_EQ(conditions_text(e.conditions), "22:0,1");
      EXPECT_EQ(settings_.stops[2].sequence, -1);
    }
  }
}

TEST_F(Stop_sequence_cases, loose_time_windows_choose_the_sides_of_the_plain_legs) {
  for (unsigned seed : {8u, 9u}) {
    settings_.stops.clear();
    add_stops({C::no_uturn, C::either_side, C::no_uturn, C::no_uturn, C::either_side}, seed);
    run();
    // Saved before the second `run`, which writes its sides to the same stops.
    const std::vector<C> plain = assigned();
    const Time_window_info info{{}, std::vector<double>(5, 0.0), std::vector<double>(5, 1e300),
                                std::vector<double>(5, 0.0)};
    EXPECT_EQ(run(info), (std::vector<int>{0, 1, 2, 3, 4}));
    const Dense_matrix<double> m = expanded_matrix();
    const std::vector<int> order = {0, 1, 2, 3, 4};
    // Costs are compared rather than sides, since different sides can tie. The matrix depends on
    // `curb_approach` and not on the assigned side, so one matrix prices both results.
    EXPECT_NEAR(Tsp_test::sequence_cost(settings_, m, order, assigned()),
                Tsp_test::sequence_cost(settings_, m, order, plain), 1e-9)
        << "seed " << seed;
  }
}

TEST_F(Stop_sequence_cases, the_best_sequence_is_the_optimum_over_the_expanded_matrix) {
  struct Best_case {
    std::vector<C> approaches;
    bool first, last;
  };
  const Best_case cases[] = {{{C::either_side, C::no_uturn, C::either_side}, false, false},
                             {{C::either_side, C::no_uturn, C::either_side, C::no_uturn, C::left_side}, true, false},
                             {{C::no_uturn, C::either_side, C::right_side, C::either_side, C::no_uturn}, true, true}};
  unsigned seed = 11;
  for (const Best_case& c : cases) {
    settings_.stops.clear();
    add_stops(c.approaches, seed++);
    settings_.find_best_sequence = true;
    settings_.preserve_first_stop = c.first;
    settings_.preserve_last_stop = c.last;
    const std::vector<int> order = run();
    const int n = static_cast<int>(c.approaches.size());
    // Fatal on failure, so `front()`, `back()` and the cost sum below work on a complete order.
    ASSERT_TRUE(Tsp_test::is_permutation_of_stops(order, n));
    if (c.first) {
      EXPECT_EQ(order.front(), 0);
    }
    if (c.last) {
      EXPECT_EQ(order.back(), n - 1);
    }
    for (std::size_t q = 0; q < c.approaches.size(); ++q) {
      if (c.approaches[q] == C::no_uturn) {
        // A no_uturn stop must end with a definite side, while any other stop keeps the approach
        // it was given.
        EXPECT_NE(settings_.stops[q].assigned_curb_approach, C::no_uturn);
      } else {
        EXPECT_EQ(settings_.stops[q].assigned_curb_approach, c.approaches[q]);
      }
    }
    const Dense_matrix<double> m = expanded_matrix();
    // Several orders may share the lowest cost, so the test checks the cost and not the order
    // itself. Brute force receives the same settings, including the flags that hold the first and
    // last stops in place.
    EXPECT_NEAR(Tsp_test::sequence_cost(settings_, m, order, assigned()), Tsp_test::brute_force_best(settings_, m),
                1e-9);
  }
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
