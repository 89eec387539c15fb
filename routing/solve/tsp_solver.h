// Ruvalo::Tsp_solver: the order in which a route visits its stops, and the
// side from which each no_uturn stop is reached, from a filled stop-to-stop
// cost matrix (slots as in tsp_cost_evaluator.h). Up to 15 stops without
// time windows: Held-Karp's exact dynamic programme over subsets and sides
// (Held and Karp 1962); otherwise simulated annealing over a cyclic list of
// moves from a constructed start, polished by 2-opt and a side pass.
// Deterministic: its own MT19937 seeded with 5489. One solver per solve, on
// the solve's thread; it borrows the matrix and the cancel flag.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <vector>

#include "routing/solve/matrix.h"
#include "routing/solve/route_settings.h"
#include "routing/solve/ruvalo_exception.h"
#include "routing/solve/tsp_cost_evaluator.h"
#include "routing/solve/tsp_moves.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

/// A tour through finite legs whose cost passes the largest finite double:
/// the sums overflow, which is not "no path" (the solve refuses it as the
/// costs' refusal, Unsummable_costs).
class Tsp_unsummable_tour : public std::overflow_error {
 public:
  Tsp_unsummable_tour() : std::overflow_error("Tsp_solver: a tour of finite legs costs more than the largest double") {}
};

class Tsp_solver {
 public:
  /// The most stops Held-Karp takes: a stop number fits the 4 bits of a
  /// table key and of a predecessor byte, and the tables (9 x 2^(n+5)
  /// bytes) stay at 9 MiB.
  static constexpr int max_held_karp_stops = 15;

  /// Reads the stop count, each stop's requested curb approach and the two
  /// preserve flags of the settings; borrows the matrix and the cancel flag.
  /// Requires: one matrix slot per stop, two for a no_uturn stop (left side
  /// first), in stop order.
  Tsp_solver(const Matrix<double>& matrix, const Route_cancel& cancel, const Route_settings& settings);
  Tsp_solver(const Tsp_solver&) = delete;
  Tsp_solver& operator=(const Tsp_solver&) = delete;
  ~Tsp_solver();

  /// Switches to time-window costs (route duration plus twice the total
  /// lateness); fixed_sequence: only sides may change. At most once, before
  /// the search.
  void setup_time_windows(const Time_window_info& info, bool fixed_sequence);

  /// The best visiting order, a permutation of the stop numbers. Throws
  /// Ruvalo_exception invalid_path (conditions 22) when the stops cannot be
  /// connected, Tsp_unsummable_tour when they can but no tour's cost (under
  /// Held-Karp), or not the constructed start's (under the annealing),
  /// stays below the largest double, cancelled_by_caller when the cancel flag is seen during the
  /// annealing, std::runtime_error when the Held-Karp tables cannot be had.
  /// One search per solver.
  std::vector<int> sequence_stops();
  /// The annealing whatever the stop count (fixed-sequence mode); throws as
  /// sequence_stops.
  const std::vector<int>& find_best_curb_approaches();
  /// Per stop in stop order: left_side or right_side for a no_uturn stop,
  /// the held approach for the others (a side the analysis fixed).
  std::vector<Curb_approach> get_best_curb_approaches() const;

  double get_best_cost() const { return m_best_cost; }
  /// The total lateness of the best sequence (0 without time windows).
  double get_violation() const;
  /// The route start time of the best sequence in impedance units since
  /// the epoch (empty without time windows).
  std::optional<double> get_output_start_time() const;

  static const std::uint64_t m_factorial[16];

 private:
  const std::vector<int>& held_karp_sequence();
  /// Held-Karp over the legs times `scale` (unreachable legs stay so): the
  /// best sequence, its sides and cost.
  void held_karp_(double scale);
  /// A constructed start that costs the unreachable mark or more: through a
  /// leg without path (invalid_path), else its finite legs overflow.
  [[noreturn]] void refuse_starting_solution_(const std::vector<int>& sequence) const;
  const std::vector<int>& simulated_annealing_sequence();
  std::vector<int> construct_starting_solution();
  void post_process_two_opt();
  void post_process_curb_approach();
  double compute_cost(const std::vector<int>& sequence) const;
  void adjust_temperature(double factor) { m_temperature *= factor; }
  unsigned combination(unsigned n, unsigned k) const;
  void generate_integer_subsets(int n, int k, std::vector<unsigned>& out) const;
  /// The move set: six moves, or nine each inside a Time_window_move.
  std::vector<std::unique_ptr<Tsp_move>> make_moves_(const Time_window_info* info) const;
  void set_move_list_(std::vector<std::unique_ptr<Tsp_move>> moves, const std::vector<int>& access_list);

  const Matrix<double>& m_matrix;
  const Route_cancel& m_cancel;
  std::vector<int> m_best_sequence;
  std::vector<int> m_working_sequence;
  Tsp_cost_evaluator m_evaluator;
  std::unique_ptr<Tsp_move_list> m_move_list;
  bool m_preserve_first;
  bool m_preserve_last;
  bool m_fixed_sequence = false;
  double m_temperature = tsp_unreachable;
  double m_best_cost = tsp_unreachable;
  double m_current_cost = tsp_unreachable;
  int m_stop_count;
  Tsp_unit_distribution m_unit_distribution;
  Tsp_integer_distribution m_index_distribution{0, 2147483647};
  std::mt19937 m_random_engine{5489u};
  std::vector<Tsp_index> m_current_indices;
  std::vector<Tsp_index> m_best_indices;
  std::unique_ptr<Time_window_move> m_time_window_move;  // null without time windows
  std::unique_ptr<Tsp_move> m_two_opt_move;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
