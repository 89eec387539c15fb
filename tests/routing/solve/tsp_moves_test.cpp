// The sequencing moves on random asymmetric matrices with two-slot stops:
// for every move, position pair and preserve flags, the incremental price
// equals the cost of the sequence the move makes, and swizzle_index names
// where each stop of the new sequence came from and whether it was flipped;
// then the edge cases of the transposition and the draws.
#include "routing/solve/tsp_moves.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/routing/solve/tsp_test_matrix.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

// Sums the legs of an open path: no leg leads back from the last stop, and a sequence of one stop
// costs 0. Each leg is read for the slots the stops are on at the time of the call, so the same
// order can cost something else after a flip.
double moves_test_stateful_cost(const Tsp_cost_evaluator& evaluator, const std::vector<int>& s) {
  double total = 0.0;
  for (std::size_t k = 1; k < s.size(); ++k) total += evaluator.get_stateful_matrix_value(s[k - 1], s[k]);
  return total;
}

// One row per move type. A plain function pointer is enough for make because the instances of
// make_move_of share one signature whatever type they build.
struct Move_case {
  const char* name;
  std::unique_ptr<Tsp_move> (*make)(const Tsp_cost_evaluator&, bool, bool);
  bool priced;  // false: the static moves, priced only under time windows
};

// Gives a constructor an address the table can hold, and returns the move as its base so that one
// loop can drive them all.
template <typename M>
std::unique_ptr<Tsp_move> make_move_of(const Tsp_cost_evaluator& e, bool first, bool last) {
  return std::make_unique<M>(e, first, last);
}

const Move_case move_cases[] = {
    {"swap", make_move_of<Swap_move>, true},
    {"invert", make_move_of<Invert_move>, true},
    {"transpose", make_move_of<Transpose_move>, true},
    {"nouturn swap", make_move_of<Nouturn_swap_move>, true},
    {"nouturn invert", make_move_of<Nouturn_invert_move>, true},
    {"nouturn transpose", make_move_of<Nouturn_transpose_move>, true},
    {"nouturn swap static", make_move_of<Nouturn_swap_static_move>, false},
    {"nouturn invert static", make_move_of<Nouturn_invert_static_move>, false},
    {"nouturn transpose static", make_move_of<Nouturn_transpose_static_move>, false},
};

TEST(Tsp_moves, prices_and_swizzles_agree_with_the_sequences_they_make) {
  // Four two-slot stops and three single-slot ones, so the matrix has 4 * 2 + 3 = 11 slots.
  const std::vector<Curb_approach> approaches = {Curb_approach::no_uturn, Curb_approach::either_side,
                                                 Curb_approach::no_uturn, Curb_approach::right_side,
                                                 Curb_approach::no_uturn, Curb_approach::either_side,
                                                 Curb_approach::no_uturn};
  const Route_settings settings = Tsp_test::settings_with(approaches);
  const Dense_matrix<double> matrix = Tsp_test::random_matrix(Tsp_test::slot_count(settings), 7);
  const int n = static_cast<int>(approaches.size());
  std::vector<Tsp_index> indices;
  // Slots are handed out in stop order, the way slot_count adds them up: stops 0 to 6 begin at
  // slots 0, 2, 3, 5, 6, 8 and 9. An index built out of step with this would read another stop's
  // costs.
  for (int q = 0, slot = 0; q < n; ++q) {
    indices.emplace_back(slot, approaches[static_cast<std::size_t>(q)]);
    slot += approaches[static_cast<std::size_t>(q)] == Curb_approach::no_uturn ? 2 : 1;
  }
  indices[2].flip();  // a stop already on its second slot
  const Tsp_cost_evaluator evaluator(matrix, indices);
  // Deliberately not 0, 1, 2 and so on: position 0 holds stop 3, so a move that confuses a
  // position with the stop standing there gives a wrong sequence or price.
  const std::vector<int> start = {3, 0, 6, 1, 4, 2, 5};
  for (const Move_case& c : move_cases) {
    for (int flags = 0; flags < 4; ++flags) {
      const bool first = (flags & 1) != 0, last = (flags & 2) != 0;
      const auto move = c.make(evaluator, first, last);
      // A preserved end is left out of the positions a move may touch. With n = 7 the pairs run
      // over 0 to 6 without flags and over 1 to 5 with both, which is 21 and 10 pairs.
      const int lo = first ? 1 : 0, hi = last ? n - 2 : n - 1;
      for (int i = lo; i <= hi; ++i) {
        for (int j = i + 1; j <= hi; ++j) {
          SCOPED_TRACE(std::string(c.name) + " first " + std::to_string(first) + " last " + std::to_string(last) +
                       " i " + std::to_string(i) + " j " + std::to_string(j));
          std::vector<Tsp_index> before_states = indices;
          const double before = moves_test_stateful_cost(evaluator, start);
          // The price is asked before make_move runs, since it has to be worked out from the order
          // and sides as they stand before the move.
          const double priced = move->test_move(start, before, i, j);
          std::vector<int> s = start;
          // An alias, not a copy: the evaluator was built on indices, so flips made through states
          // show in the cost summed after the move. With a copy, the moves that flip stops would
          // be compared against the old sides.
          std::vector<Tsp_index>& states = indices;
          move->make_move(s, states, i, j);
          if (c.priced) {
            EXPECT_NEAR(priced, moves_test_stateful_cost(evaluator, s), 1e-9);
          } else {
            // A static move leaves the order alone and hands back the cost it was given; what it
            // may change is the side of a stop, which the swizzle checks below still cover.
            EXPECT_EQ(priced, before);
            EXPECT_EQ(s, start);
          }
          if (first) {
            EXPECT_EQ(s.front(), start.front());
          }
          if (last) {
            EXPECT_EQ(s.back(), start.back());
          }
          // Starts at 1 because each swizzle also describes the stop before a; position 0 is
          // covered as the previous stop of a = 1. For a swap of positions 1 and 3, a = 2 comes
          // from position 2 and its previous stop from position 3.
          for (int a = 1; a < n; ++a) {
            const Tsp_swizzle z = move->swizzle_index(a, i, j);
            ASSERT_EQ(s[static_cast<std::size_t>(a)], start[static_cast<std::size_t>(z.position)]) << "a " << a;
            ASSERT_EQ(s[static_cast<std::size_t>(a - 1)], start[static_cast<std::size_t>(z.previous)]) << "a " << a;
            const auto flipped = [&](int stop) {
              return states[static_cast<std::size_t>(stop)].is_first !=
                     before_states[static_cast<std::size_t>(stop)].is_first;
            };
            // A single-slot stop flips without effect: only two-slot stops
            // must agree.
            const auto two_slot = [&](int stop) { return approaches[static_cast<std::size_t>(stop)] == Curb_approach::no_uturn; };
            if (two_slot(s[static_cast<std::size_t>(a)])) {
              EXPECT_EQ(z.flipped, flipped(s[static_cast<std::size_t>(a)])) << "a " << a;
            }
            if (two_slot(s[static_cast<std::size_t>(a - 1)])) {
              EXPECT_EQ(z.previous_flipped, flipped(s[static_cast<std::size_t>(a - 1)])) << "a " << a;
            }
          }
          // Puts the sides back through the alias, so that each pair starts from the same states
          // and a failure can be repeated from its trace alone.
          states = before_states;
        }
      }
    }
  }
}

TEST(Tsp_moves, transposing_a_block_already_at_the_end_changes_nothing) {
  const Route_settings settings = Tsp_test::settings_with(std::vector<Curb_approach>(5, Curb_approach::no_uturn));
  const Dense_matrix<double> matrix = Tsp_test::random_matrix(10, 3);
  std::vector<Tsp_index> indices;
  for (int q = 0; q < 5; ++q) indices.emplace_back(2 * q, Curb_approach::no_uturn);
  const Tsp_cost_evaluator evaluator(matrix, indices);
  for (bool last : {false, true}) {
    // The last position a move may use: 4 of the five stops, or 3 when the last stop is preserved.
    // The block from 1 to j then has nothing behind it to change places with.
    const int j = last ? 3 : 4;
    // The list's elements are const and a unique_ptr cannot be copied, so the loop has to bind
    // them by reference.
    for (const auto& move : {make_move_of<Transpose_move>(evaluator, false, last),
                             make_move_of<Nouturn_transpose_move>(evaluator, false, last)}) {
      std::vector<int> s = {0, 1, 2, 3, 4};
      std::vector<Tsp_index> states = indices;
      // 42 is not the cost of this sequence; getting exactly 42 back shows that the given cost is
      // returned with no leg added or taken away.
      EXPECT_EQ(move->test_move(s, 42.0, 1, j), 42.0);
      move->make_move(s, states, 1, j);
      EXPECT_EQ(s, (std::vector<int>{0, 1, 2, 3, 4}));
      for (int q = 0; q < 5; ++q) EXPECT_TRUE(states[static_cast<std::size_t>(q)].is_first);
      EXPECT_EQ(move->get_start_time_index(0, j), 0);
    }
  }
}

TEST(Tsp_moves, time_windows_price_waits_lateness_and_service_from_scratch) {
  // Three single-slot stops, 10 units per leg 0 -> 1 -> 2.
  Dense_matrix<double> matrix(3, 3, 10.0);
  const std::vector<Tsp_index> indices = {Tsp_index(0, Curb_approach::either_side),
                                          Tsp_index(1, Curb_approach::either_side),
                                          Tsp_index(2, Curb_approach::either_side)};
  const Tsp_cost_evaluator evaluator(matrix, indices);
  constexpr double open = tsp_unreachable;
  // An empty start_times leaves the start open for the pricing to choose, which is not the same as
  // a list of zeros. The last three fields are the expected results.
  struct Window_case {
    const char* name;
    std::vector<double> start_times, window_starts, window_ends, added_costs;
    double cost, violation, start;
  };
  // Two rows traced. With the first window ending at 5, the route leaves at 5, reaches stop 1 at
  // 15, waits until 30 and ends at 40: 40 - 5 = 35. With service times it leaves stop 0 at 3,
  // arrives at 13, waits until 30, leaves at 37, arrives at 47 and ends at 51.
  const Window_case cases[] = {
      {"no windows: the legs", {}, {0, 0, 0}, {open, open, open}, {0, 0, 0}, 20, 0, 0},
      {"no windows, a start time", {5, 5, 5}, {0, 0, 0}, {open, open, open}, {0, 0, 0}, 20, 0, 5},
      {"a wait at stop 1 after a start time", {0, 0, 0}, {0, 30, 0}, {open, open, open}, {0, 0, 0}, 40, 0, 0},
      {"the wait moves the start instead", {}, {0, 30, 0}, {open, open, open}, {0, 0, 0}, 20, 0, 20},
      {"the first window's end bounds the move", {}, {0, 30, 0}, {5, open, open}, {0, 0, 0}, 35, 0, 5},
      {"lateness counts twice", {0, 0, 0}, {0, 30, 0}, {open, 5, open}, {0, 0, 0}, 90, 25, 0},
      {"late without a start time", {}, {0, 0, 0}, {open, 15, 4}, {0, 0, 0}, 20 + 2 * 16, 16, 0},
      {"service times", {0, 0, 0}, {0, 30, 0}, {open, open, open}, {3, 7, 4}, 51, 0, 0},
  };
  for (const Window_case& c : cases) {
    SCOPED_TRACE(c.name);
    const Time_window_info info{c.start_times, c.window_starts, c.window_ends, c.added_costs};
    const Time_window_move priced(std::make_unique<None_move>(evaluator, false, false), info);
    // The -1.0 passed as the current cost must not show in the result. The violation and start
    // time describe the sequence priced last, so they are read after this call.
    EXPECT_DOUBLE_EQ(priced.test_move({0, 1, 2}, -1.0, -1, -1), c.cost);
    EXPECT_DOUBLE_EQ(priced.get_violation(), c.violation);
    ASSERT_TRUE(priced.get_start_time().has_value());
    EXPECT_DOUBLE_EQ(*priced.get_start_time(), c.start);
  }
  // Around a move, the sequence after it is priced, with the start time
  // taken at the stop that becomes first.
  const Time_window_info info{{0, 100, 200}, {0, 0, 0}, {open, open, open}, {0, 0, 0}};
  const Time_window_move swap(std::make_unique<Swap_move>(evaluator, false, false), info);
  // The swap makes 2, 1, 0: two legs of 10, and the start time 200 that belongs to stop 2.
  EXPECT_DOUBLE_EQ(swap.test_move({0, 1, 2}, 12345.0, 0, 2), 20.0);
  EXPECT_DOUBLE_EQ(*swap.get_start_time(), 200.0);
}

TEST(Tsp_moves, the_draws_follow_the_engine_seeded_with_5489) {
  std::mt19937 engine(5489u);
  std::mt19937 reference(5489u);
  reference.discard(9999);
  EXPECT_EQ(reference(), 4123659995u);  // the standard's check value
  // A range of one value takes one word; [0, 4294967295] the word itself.
  Tsp_integer_distribution one(7, 7);
  EXPECT_EQ(one(engine), 7);
  // The one-value draw above used up a word, so the copy skips one to stay level with the engine.
  std::mt19937 copy(5489u);
  copy.discard(1);
  Tsp_integer_distribution wide(0, 9);
  // Ten values share the 32-bit range: scale is 429496729, words from 4294967290 up are drawn
  // again, and the rest divide into 0 to 9 evenly. A plain remainder would give other draws.
  const std::uint32_t scale = 4294967295u / 10u;
  std::uint32_t word = 0;
  do {
    word = copy();
  } while (word >= 10u * scale);
  EXPECT_EQ(wide(engine), static_cast<int>(word / scale));
  Tsp_unit_distribution unit;
  for (int k = 0; k < 1000; ++k) {
    const double u = unit(engine);
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
  }
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
