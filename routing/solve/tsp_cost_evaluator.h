// Ruvalo::Tsp_index and Ruvalo::Tsp_cost_evaluator: the per-stop state of
// stop sequencing (through which matrix slot a stop is served) and the
// look-ups of a stop-to-stop cost matrix by stop and side. A no_uturn stop
// owns two consecutive slots (left side first), every other stop one. The
// evaluator borrows the matrix and the state vector and reads both at every
// call, so the solver's flips take effect at once. Single-threaded.
#pragma once

#include <limits>
#include <vector>

#include "routing/solve/matrix.h"
#include "routing/solve/route_settings.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

/// Invariants: last_index == first_index + 1 for a two-slot stop, else
/// last_index == first_index; current_index == (is_first ? first_index :
/// last_index).
struct Tsp_index {
  bool is_first = true;
  Curb_approach curb_approach = Curb_approach::either_side;
  int first_index = 0;
  int last_index = 0;
  int current_index = 0;

  Tsp_index() = default;
  /// The stop served through slot `slot` (and slot + 1 for no_uturn).
  Tsp_index(int slot, Curb_approach approach)
      : curb_approach(approach),
        first_index(slot),
        last_index(approach == Curb_approach::no_uturn ? slot + 1 : slot),
        current_index(slot) {}

  /// Serves the stop through its other slot (no cost change for one slot).
  void flip() {
    current_index = is_first ? last_index : first_index;
    is_first = !is_first;
  }
};

/// The largest finite double: no path between two slots.
constexpr double tsp_unreachable = std::numeric_limits<double>::max();

class Tsp_cost_evaluator {
 public:
  /// Borrows both; they must outlive the evaluator.
  Tsp_cost_evaluator(const Matrix<double>& matrix, const std::vector<Tsp_index>& indices)
      : m_matrix(matrix), m_indices(indices) {}

  int get_stop_count() const { return static_cast<int>(m_indices.size()); }

  /// Through the stops' current slots, or their other slot where flagged.
  /// Requires: stops in 0..n-1 (no range checks).
  double get_stateful_matrix_value(int from, bool flip_from, int to, bool flip_to) const {
    return m_matrix.get_value(stateful_slot_(from, flip_from), stateful_slot_(to, flip_to));
  }
  double get_stateful_matrix_value(int from, int to) const {
    return m_matrix.get_value(m_indices[static_cast<std::size_t>(from)].current_index,
                              m_indices[static_cast<std::size_t>(to)].current_index);
  }
  /// Through side 0 (first slot) or side 1 (last slot), whatever the state.
  double get_stateless_matrix_value(int from, int to, bool from_last, bool to_last) const {
    return m_matrix.get_value(stateless_slot_(from, from_last), stateless_slot_(to, to_last));
  }
  bool is_stateless_traversable(int from, int to, bool from_last, bool to_last) const {
    return get_stateless_matrix_value(from, to, from_last, to_last) < tsp_unreachable;
  }
  bool is_stateful_traversable(int from, bool flip_from, int to, bool flip_to) const {
    return get_stateful_matrix_value(from, flip_from, to, flip_to) < tsp_unreachable;
  }

  const Matrix<double>& m_matrix;
  const std::vector<Tsp_index>& m_indices;

 private:
  int stateful_slot_(int stop, bool flip) const {
    const Tsp_index& x = m_indices[static_cast<std::size_t>(stop)];
    return flip ? (x.is_first ? x.last_index : x.first_index) : x.current_index;
  }
  int stateless_slot_(int stop, bool last) const {
    const Tsp_index& x = m_indices[static_cast<std::size_t>(stop)];
    return last ? x.last_index : x.first_index;
  }
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
