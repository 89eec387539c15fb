/*
 * Searches for the cheapest open path through the stops of a cost matrix, and for the side of each
 * stop that has two. The constructor prepares sides and moves; setup_time_windows swaps in
 * window-aware ones and has to run before the search. sequence_stops then takes either the exact
 * subset programme or the annealing, whose result goes through 2-opt and a side pass. Stateful
 * costs depend on m_current_indices, so it must match the sequence being priced. The m_best
 * members carry the result to the getters.
 */
#include "routing/solve/tsp_solver.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>

#include "routing/solve/tsp_analyzer.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

// Entry i is i!, from 0 to 15; combination refuses a larger n, so the table end is never passed.
const std::uint64_t Tsp_solver::m_factorial[16] = {1ull,
                                                   1ull,
                                                   2ull,
                                                   6ull,
                                                   24ull,
                                                   120ull,
                                                   720ull,
                                                   5040ull,
                                                   40320ull,
                                                   362880ull,
                                                   3628800ull,
                                                   39916800ull,
                                                   479001600ull,
                                                   6227020800ull,
                                                   87178291200ull,
                                                   1307674368000ull};

// Members initialise in header order, so m_evaluator is handed m_current_indices before that
// vector is constructed; the body below fills it.
Tsp_solver::Tsp_solver(const Matrix<double>& matrix, const Route_cancel& cancel, const Route_settings& settings)
    : m_matrix(matrix),
      m_cancel(cancel),
      m_evaluator(matrix, m_current_indices),
      m_preserve_first(settings.preserve_first_stop),
      m_preserve_last(settings.preserve_last_stop),
      m_stop_count(static_cast<int>(settings.stops.size())) {
  int slot = 0;
  // A no_uturn stop takes two matrix slots, so slot and stop number drift apart: with only the
  // second of three stops no_uturn, the stops start at slots 0, 1 and 3.
  for (const Stop& stop : settings.stops) {
    m_current_indices.emplace_back(slot, stop.curb_approach);
    slot += stop.curb_approach == Curb_approach::no_uturn ? 2 : 1;
  }
  m_two_opt_move = std::make_unique<Invert_move>(m_evaluator, m_preserve_first, m_preserve_last);
  // As many columns as stops means no stop has a second slot, so the access list without no-uturn
  // moves is enough.
  set_move_list_(make_moves_(nullptr), m_matrix.columns == m_stop_count ? Tsp_sequential_move_list::c_tsp_access_list
                                                           : Tsp_sequential_move_list::c_tsp_no_uturn_access_list);
}

Tsp_solver::~Tsp_solver() = default;

// Positions in the returned vector should stay put, because set_move_list_ passes it on together
// with an access list of integers. With info each move is wrapped, and the three static moves are
// added at the end.
std::vector<std::unique_ptr<Tsp_move>> Tsp_solver::make_moves_(const Time_window_info* info) const {
  std::vector<std::unique_ptr<Tsp_move>> moves;
  const auto add = [&](std::unique_ptr<Tsp_move> move) {
    moves.push_back(info != nullptr ? std::make_unique<Time_window_move>(std::move(move), *info) : std::move(move));
  };
  add(std::make_unique<Swap_move>(m_evaluator, m_preserve_first, m_preserve_last));
  add(std::make_unique<Invert_move>(m_evaluator, m_preserve_first, m_preserve_last));
  add(std::make_unique<Transpose_move>(m_evaluator, m_preserve_first, m_preserve_last));
  add(std::make_unique<Nouturn_swap_move>(m_evaluator, m_preserve_first, m_preserve_last));
  add(std::make_unique<Nouturn_invert_move>(m_evaluator, m_preserve_first, m_preserve_last));
  add(std::make_unique<Nouturn_transpose_move>(m_evaluator, m_preserve_first, m_preserve_last));
  if (info != nullptr) {
    add(std::make_unique<Nouturn_swap_static_move>(m_evaluator, m_preserve_first, m_preserve_last));
    add(std::make_unique<Nouturn_invert_static_move>(m_evaluator, m_preserve_first, m_preserve_last));
    add(std::make_unique<Nouturn_transpose_static_move>(m_evaluator, m_preserve_first, m_preserve_last));
  }
  return moves;
}

void Tsp_solver::set_move_list_(std::vector<std::unique_ptr<Tsp_move>> moves, const std::vector<int>& access_list) {
  m_move_list =
      std::make_unique<Tsp_sequential_move_list>(m_index_distribution, m_random_engine, std::move(moves), access_list);
}

void Tsp_solver::setup_time_windows(const Time_window_info& info, bool fixed_sequence) {
  const int n = m_stop_count;
  // The annealing needs two free positions to draw from.
  bool fixed = fixed_sequence || (n == 2 && (m_preserve_first || m_preserve_last)) ||
               (n == 3 && m_preserve_first && m_preserve_last);
  // Time_window_move takes ownership of the inner move, hence a new Invert_move here.
  m_two_opt_move = std::make_unique<Time_window_move>(
      std::make_unique<Invert_move>(m_evaluator, m_preserve_first, m_preserve_last), info);
  // With None_move inside, this object prices a sequence as it stands; compute_cost and the
  // getters rely on that. Its being non-null is also the flag for time-window mode.
  m_time_window_move = std::make_unique<Time_window_move>(
      std::make_unique<None_move>(m_evaluator, m_preserve_first, m_preserve_last), info);
  std::vector<std::unique_ptr<Tsp_move>> moves = make_moves_(&info);
  m_fixed_sequence = fixed;
  // Clearing the preserve flags widens the annealing's range to all positions. With two stops and
  // the first preserved, the range would be 1 to 1 and no move could be drawn; cleared, it is 0 to
  // 1 and sides can still change.
  if (fixed) {
    m_preserve_first = false;
    m_preserve_last = false;
    // None_move replaces the inversion, so the 2-opt pass does not reverse a fixed sequence.
    m_two_opt_move = std::make_unique<Time_window_move>(std::make_unique<None_move>(m_evaluator, false, false), info);
    set_move_list_(std::move(moves), Tsp_sequential_move_list::c_fixed_sequence_time_window_no_uturn_access_list);
  } else {
    set_move_list_(std::move(moves), m_matrix.columns == m_stop_count
                                         ? Tsp_sequential_move_list::c_tsp_time_window_access_list
                                         : Tsp_sequential_move_list::c_tsp_time_window_no_uturn_access_list);
  }
}

std::vector<int> Tsp_solver::sequence_stops() {
  // Held-Karp adds up single legs and knows nothing of arrival times, so time windows force the
  // annealing even for a few stops.
  if (m_stop_count > max_held_karp_stops || m_time_window_move != nullptr) return simulated_annealing_sequence();
  return held_karp_sequence();
}

const std::vector<int>& Tsp_solver::find_best_curb_approaches() { return simulated_annealing_sequence(); }

std::vector<Curb_approach> Tsp_solver::get_best_curb_approaches() const {
  std::vector<Curb_approach> approaches;
  for (const Tsp_index& x : m_best_indices) {
    // The annealing keeps no_uturn in the index and tells the side by is_first. Held-Karp has
    // already written left_side or right_side, which the other branch passes through.
    if (x.curb_approach == Curb_approach::no_uturn) {
      approaches.push_back(x.is_first ? Curb_approach::left_side : Curb_approach::right_side);
    } else {
      approaches.push_back(x.curb_approach);
    }
  }
  return approaches;
}

double Tsp_solver::get_violation() const {
  if (m_time_window_move == nullptr) return 0.0;
  // The evaluation must come first, since the lateness is read back from the move object. It
  // prices m_best_sequence with the sides in m_current_indices, which the side pass leaves equal
  // to m_best_indices.
  m_time_window_move->test_move(m_best_sequence, -1.0, -1, -1);
  return m_time_window_move->get_violation();
}

std::optional<double> Tsp_solver::get_output_start_time() const {
  if (m_time_window_move == nullptr) return std::nullopt;
  m_time_window_move->test_move(m_best_sequence, -1.0, -1, -1);
  return m_time_window_move->get_start_time();
}

unsigned Tsp_solver::combination(unsigned n, unsigned k) const {
  // The product k! (n-k)! never exceeds n!, so 64 bits hold it up to n = 15: 15 over 7 is
  // 1307674368000 / (5040 x 40320) = 6435.
  if (n < k || n > 15) return 0;
  return static_cast<unsigned>(m_factorial[n] / (m_factorial[k] * m_factorial[n - k]));
}

// Appends the k-element subsets of n stops as bit masks in rising order, leaving out those without
// stop 0 when the first stop is preserved. Needs k of at least 1: a zero mask would make the
// division below divide by zero.
void Tsp_solver::generate_integer_subsets(int n, int k, std::vector<unsigned>& out) const {
  const unsigned count = combination(static_cast<unsigned>(n), static_cast<unsigned>(k));
  unsigned v = (1u << k) - 1u;
  for (unsigned c = 0; c < count; ++c) {
    if (!m_preserve_first || (v & 1u) != 0) out.push_back(v);
    // The next larger integer with k bits set.
    const unsigned t = (v | (v - 1u)) + 1u;
    // Moves the lowest run of ones up and refills from the bottom. For v = 6 (0110), t is 8, 8 / 2
    // halved less 1 gives 1, and the next mask is 9 (1001).
    v = t | ((((t & (0u - t)) / (v & (0u - v))) >> 1) - 1u);
  }
}

const std::vector<int>& Tsp_solver::held_karp_sequence() {
  const int n = m_stop_count;
  if (n < 1 || n > max_held_karp_stops) {
    throw std::runtime_error("Tsp_solver::held_karp_sequence: Held-Karp takes 1 to 15 stops.");
  }
  held_karp_(1.0);
  if (!(m_best_cost < tsp_unreachable)) {
    // No tour below the mark: none joins the stops, or every one's sum
    // overflows. Over legs a sixteenth of their size no sum of at most 15
    // does, so a tour found there is one of finite legs.
    held_karp_(1.0 / 16);
    if (m_best_cost < tsp_unreachable) throw Tsp_unsummable_tour();
    Tsp_analyzer::throw_non_traversable_stops(m_evaluator);
  }
  return m_best_sequence;
}

void Tsp_solver::held_karp_(double scale) {
  const int n = m_stop_count;
  m_best_cost = tsp_unreachable;
  m_best_sequence.clear();
  // Key (S, k, s) = S << 5 | k << 1 | s; sizes in 64 bits.
  const std::uint64_t entries = std::uint64_t{1} << (n + 5);
  std::vector<double> cost;
  std::vector<unsigned char> predecessor;
  try {
    // The zeros are meaningful: one-stop sets are never computed below, so a path may start at any
    // stop and side for free.
    cost.assign(static_cast<std::size_t>(entries), 0.0);
    predecessor.assign(static_cast<std::size_t>(entries), 0);
  } catch (const std::bad_alloc&) {
    throw std::runtime_error("Tsp_solver::held_karp_sequence: the tables of 9 x 2^(n+5) bytes cannot be allocated.");
  }
  // The stateless values, read once: w[(i, si), (k, sk)].
  const int sides = 2 * n;
  // Row is the leaving stop and side, column the reached one. With 3 stops, from stop 1 side 1 to
  // stop 2 side 0 is 3 x 6 + 4 = 22.
  std::vector<double> w(static_cast<std::size_t>(sides * sides));
  for (int i = 0; i < n; ++i) {
    for (int si = 0; si < 2; ++si) {
      for (int k = 0; k < n; ++k) {
        for (int sk = 0; sk < 2; ++sk) {
          const double leg = m_evaluator.get_stateless_matrix_value(i, k, si == 1, sk == 1);
          // Only reachable legs are scaled; a scaled mark would fall below tsp_unreachable and
          // pass for a real leg.
          w[static_cast<std::size_t>((2 * i + si) * sides + 2 * k + sk)] = leg < tsp_unreachable ? leg * scale : leg;
        }
      }
    }
  }
  const bool single_slot = m_matrix.columns == n;
  const auto key = [](unsigned set, int k, int s) {
    return (static_cast<std::size_t>(set) << 5) | (static_cast<std::size_t>(k) << 1) | static_cast<std::size_t>(s);
  };
  std::vector<unsigned> subsets;
  // Sizes must rise, because each set of m stops reads the finished costs of its subsets of m - 1
  // stops.
  for (int m = 2; m <= n; ++m) {
    subsets.clear();
    generate_integer_subsets(n, m, subsets);
    // A preserved first stop may not end a longer path. Marking those entries leaves the set
    // holding just stop 0 as the only start, as sets without stop 0 are not generated.
    if (m_preserve_first) {
      for (unsigned set : subsets) {
        cost[key(set, 0, 0)] = tsp_unreachable;
        cost[key(set, 0, 1)] = tsp_unreachable;
      }
    }
    for (unsigned set : subsets) {
      for (int k = m_preserve_first ? 1 : 0; k < n; ++k) {
        if (((set >> k) & 1u) == 0) continue;
        const unsigned rest = set & ~(1u << k);
        if (single_slot) {
          // Both sides cost the same and equal sums take side 1: one pass
          // over side 1, stored for both.
          double best = tsp_unreachable;
          unsigned char back = 0;
          // Clearing the lowest set bit visits each stop of rest once as the predecessor.
          for (unsigned r = rest; r != 0; r &= r - 1u) {
            const int i = __builtin_ctz(r);
            const double candidate = cost[key(rest, i, 1)] + w[static_cast<std::size_t>((2 * i + 1) * sides + 2 * k + 1)];
            if (candidate < best) {
              best = candidate;
              back = static_cast<unsigned char>((i << 1) | 1);
            }
          }
          cost[key(set, k, 0)] = cost[key(set, k, 1)] = best;
          predecessor[key(set, k, 0)] = predecessor[key(set, k, 1)] = back;
          continue;
        }
        for (int s = 0; s < 2; ++s) {
          double best = tsp_unreachable;
          unsigned char back = 0;
          for (unsigned r = rest; r != 0; r &= r - 1u) {
            const int i = __builtin_ctz(r);
            const double a = cost[key(rest, i, 0)] + w[static_cast<std::size_t>((2 * i) * sides + 2 * k + s)];
            const double b = cost[key(rest, i, 1)] + w[static_cast<std::size_t>((2 * i + 1) * sides + 2 * k + s)];
            // Ties go to side 1, the same choice the single-slot pass makes.
            const int side = a < b ? 0 : 1;
            const double candidate = side == 0 ? a : b;
            if (candidate < best) {
              best = candidate;
              // Stop and side fit the low 5 bits of a key: stop 3 on side 1 gives 7, and the
              // largest value is 14 x 2 + 1 = 29.
              back = static_cast<unsigned char>((i << 1) | side);
            }
          }
          cost[key(set, k, s)] = best;
          predecessor[key(set, k, s)] = back;
        }
      }
    }
  }
  // The path's last stop is settled only here: a preserved last stop reads the entries for n - 1,
  // otherwise the cheapest end wins.
  const unsigned full = (1u << n) - 1u;
  std::size_t end = 0;
  if (m_preserve_last) {
    const int side = cost[key(full, n - 1, 0)] < cost[key(full, n - 1, 1)] ? 0 : 1;
    end = key(full, n - 1, side);
    m_best_cost = cost[end];
  } else {
    for (int k = 0; k < n; ++k) {
      const int side = cost[key(full, k, 0)] < cost[key(full, k, 1)] ? 0 : 1;
      if (cost[key(full, k, side)] < m_best_cost) {
        m_best_cost = cost[key(full, k, side)];
        end = key(full, k, side);
      }
    }
  }
  std::vector<Curb_approach> side_list;
  std::size_t e = end;
  // Walks back from the end: remove the current stop from the set and join the rest with the
  // predecessor byte to get the previous key. Without a reachable tour the sequence is
  // meaningless, which is why held_karp_sequence checks m_best_cost first.
  for (int step = 0; step < n; ++step) {
    const int stop = static_cast<int>((e >> 1) & 15u);
    m_best_sequence.push_back(stop);
    side_list.push_back((e & 1u) == 0 ? Curb_approach::left_side : Curb_approach::right_side);
    const std::size_t set = (e >> 5) & ~(std::size_t{1} << stop);
    e = static_cast<std::size_t>(predecessor[e]) | (set << 5);
  }
  std::reverse(m_best_sequence.begin(), m_best_sequence.end());
  std::reverse(side_list.begin(), side_list.end());
  m_best_indices = m_current_indices;
  // side_list runs by position, m_best_indices by stop number: for the sequence 2, 0, 1 the first
  // side belongs to stop 2.
  for (std::size_t j = 0; j < m_best_sequence.size(); ++j) {
    const std::size_t q = static_cast<std::size_t>(m_best_sequence[j]);
    if (m_current_indices[q].curb_approach == Curb_approach::no_uturn) m_best_indices[q] = Tsp_index(0, side_list[j]);
  }
}

const std::vector<int>& Tsp_solver::simulated_annealing_sequence() {
  const int n = m_stop_count;
  const int lo = m_preserve_first ? 1 : 0;
  const int hi = m_preserve_last ? n - 2 : n - 1;
  // Must be set before the start is constructed, which may draw from this range. The max keeps the
  // range valid when no position is free, as with one preserved last stop, where hi is -1.
  m_index_distribution.param(lo, std::max(lo, hi));
  const int moves_per_step = 20 * n;
  m_working_sequence = construct_starting_solution();
  const double cost = compute_cost(m_working_sequence);
  m_current_cost = cost;
  // Written as a negation so that a NaN cost is refused too.
  if (!(cost < tsp_unreachable)) refuse_starting_solution_(m_working_sequence);
  m_best_cost = cost;
  m_best_sequence = m_working_sequence;
  m_best_indices = m_current_indices;
  // Starting heat follows the tour's cost: 20 stops and cost 4000 give 300. Cooling by 0.995 then
  // takes about 1736 steps of 400 moves to reach 0.05. A zero cost skips the loop.
  m_temperature = (1.5 / n) * cost;
  // Fewer than two movable positions: no move can be drawn (the draw of a
  // second, different position would never end).
  const bool movable = hi > lo;
  while (movable && m_temperature > 0.05) {
    if (m_cancel.is_cancelled()) throw Ruvalo_exception(Exception_value::cancelled_by_caller, {});
    for (int k = 0; k < moves_per_step; ++k) {
      // next_move only prices a candidate; the sequence and sides change when make_move is called,
      // so a rejected candidate needs no undo.
      const double d = m_move_list->next_move(m_working_sequence, m_current_cost);
      if (d < m_current_cost) {
        m_current_cost = d;
        m_move_list->make_move(m_working_sequence, m_current_indices);
        if (d < m_best_cost) {
          m_best_cost = d;
          m_best_sequence = m_working_sequence;
          m_best_indices = m_current_indices;
        }
      } else if (d < tsp_unreachable) {
        // A rise of 30 is accepted with probability 0.90 at temperature 300, but 0.05 at 10. The
        // random number is drawn only in this branch, so moving the draw would change the stream
        // and the results.
        const double p = std::exp(-(d - m_current_cost) / m_temperature);
        const double u = m_unit_distribution(m_random_engine);
        if (p > u) {
          m_current_cost = d;
          m_move_list->make_move(m_working_sequence, m_current_indices);
        }
      }
    }
    adjust_temperature(0.995);
  }
  // The sides must be restored before the cost is computed. Recomputing from scratch also drops
  // rounding gathered by the step-by-step costs.
  m_current_indices = m_best_indices;
  m_best_cost = compute_cost(m_best_sequence);
  post_process_two_opt();
  post_process_curb_approach();
  return m_best_sequence;
}

std::vector<int> Tsp_solver::construct_starting_solution() {
  if (!m_fixed_sequence) {
    std::vector<int> forced =
        Tsp_analyzer::analyze_matrix(m_evaluator, m_current_indices, m_preserve_first, m_preserve_last);
    if (!forced.empty()) return forced;
  }
  // With only the last stop preserved, the draw ends at n - 2, so the tour cannot start at its own
  // last stop.
  const int start = m_preserve_first || m_fixed_sequence ? 0 : m_index_distribution(m_random_engine);
  if (m_matrix.columns == m_stop_count) {
    return Tsp_analyzer::nearest_neighbor_tour(m_evaluator, start, m_preserve_last);
  }
  bool ok = true;
  auto tour = Tsp_analyzer::curb_aware_nearest_neighbor(m_evaluator, start, m_preserve_last, ok, {});
  if (!ok) Tsp_analyzer::throw_non_traversable_stops(m_evaluator);
  // The flips have to reach m_current_indices before the caller prices this tour and copies the
  // sides as the best ones.
  for (int s = 0; s < m_stop_count; ++s) {
    if (tour.second[static_cast<std::size_t>(s)]) m_current_indices[static_cast<std::size_t>(s)].flip();
  }
  return tour.first;
}

void Tsp_solver::refuse_starting_solution_(const std::vector<int>& sequence) const {
  // Tests each leg with the sides as held. If all are traversable, the sum itself must have passed
  // the mark.
  for (std::size_t k = 1; k < sequence.size(); ++k) {
    if (!m_evaluator.is_stateful_traversable(sequence[k - 1], false, sequence[k], false)) {
      Tsp_analyzer::throw_non_traversable_stops(m_evaluator);
    }
  }
  throw Tsp_unsummable_tour();
}

// Prices an open path, with no leg back to the start: 2, 0, 1 costs 2 to 0 plus 0 to 1. Fewer than
// two stops cost 0 without time windows.
double Tsp_solver::compute_cost(const std::vector<int>& sequence) const {
  if (m_time_window_move != nullptr) return m_time_window_move->test_move(sequence, -1.0, -1, -1);
  double cost = 0.0;
  for (std::size_t k = 1; k < sequence.size(); ++k) {
    cost += m_evaluator.get_stateful_matrix_value(sequence[k - 1], sequence[k]);
  }
  return cost;
}

// Expects m_current_indices to equal m_best_indices already; the annealing restores them just
// before the call.
void Tsp_solver::post_process_two_opt() {
  m_current_cost = m_best_cost;
  m_working_sequence = m_best_sequence;
  const int n = m_stop_count;
  const int first = m_preserve_first ? 1 : 0;
  const int end = m_preserve_last ? n - 1 : n;
  for (bool changed = true; changed;) {
    changed = false;
    // Preserved ends stay outside the pairs: for 5 stops with both preserved, they are (1,2),
    // (1,3) and (2,3).
    for (int a = first; a + 1 < end; ++a) {
      for (int b = a + 1; b < end; ++b) {
        const double x = m_two_opt_move->test_move(m_working_sequence, m_current_cost, a, b);
        // Requiring a strict fall keeps equal-cost moves from repeating the passes forever.
        if (x < m_current_cost) {
          m_two_opt_move->make_move(m_working_sequence, m_current_indices, a, b);
          m_current_cost = x;
          m_best_sequence = m_working_sequence;
          m_best_indices = m_current_indices;
          changed = true;
        }
      }
    }
  }
  m_best_cost = compute_cost(m_best_sequence);
}

void Tsp_solver::post_process_curb_approach() {
  m_current_cost = m_best_cost;
  m_working_sequence = m_best_sequence;
  m_current_indices = m_best_indices;
  const int n = m_stop_count;
  for (bool changed = true; changed;) {
    changed = false;
    for (int p = 0; p < n; ++p) {
      const int q = m_working_sequence[static_cast<std::size_t>(p)];
      Tsp_index& state = m_current_indices[static_cast<std::size_t>(q)];
      double c = m_current_cost;
      if (m_time_window_move != nullptr) {
        // The flip is a trial: test_move sees it through the shared sides, and the second flip
        // undoes it before the comparison.
        state.flip();
        c = m_time_window_move->test_move(m_working_sequence, -1.0, -1, -1);
        state.flip();
      } else {
        if (p > 0) {
          const int before = m_working_sequence[static_cast<std::size_t>(p - 1)];
          // Only the two legs touching q can change. At cost 100, legs going from 10 to 7 and from
          // 12 to 13 give 98, so the flip is kept.
          c += m_evaluator.get_stateful_matrix_value(before, false, q, true) -
               m_evaluator.get_stateful_matrix_value(before, q);
        }
        if (p < n - 1) {
          const int after = m_working_sequence[static_cast<std::size_t>(p + 1)];
          c += m_evaluator.get_stateful_matrix_value(q, true, after, false) -
               m_evaluator.get_stateful_matrix_value(q, after);
        }
      }
      if (c < m_current_cost) {
        state.flip();
        m_current_cost = c;
        m_best_sequence = m_working_sequence;
        m_best_indices = m_current_indices;
        changed = true;
      }
    }
  }
  m_best_cost = compute_cost(m_best_sequence);
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
